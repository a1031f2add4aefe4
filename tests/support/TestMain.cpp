#include <gmock/gmock.h>

#include "support/ExpectedLog.h"

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    const engine::LogCapture capture(support::ExpectedLog::Check);
    return RUN_ALL_TESTS();
}
