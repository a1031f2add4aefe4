#include <cstdlib>

#include <gmock/gmock.h>

#include "support/ExpectedLog.h"

int main(int argc, char** argv) {
    // Sound goes to a device that plays to nothing, never to the machine's own, however the tests are started.
    setenv("ALSOFT_DRIVERS", "null", 1);
    testing::InitGoogleMock(&argc, argv);
    const engine::LogCapture capture(support::ExpectedLog::Check);
    return RUN_ALL_TESTS();
}
