#pragma once

#include <string>

#include "engine/core/Log.h"

namespace support {

/// Any logged error fails the running test, unless one of these is waiting for it. It fails the test itself if no
/// line of its level that contains its text is logged while it lives.
class ExpectedLog {
public:
    explicit ExpectedLog(std::string text, engine::LogLevel level = engine::LogLevel::Error);
    ~ExpectedLog();
    ExpectedLog(const ExpectedLog&) = delete;
    ExpectedLog& operator=(const ExpectedLog&) = delete;

    int Count() const { return count; }

    /// The sink for the whole test program.
    static void Check(engine::LogLevel level, std::string_view line);

private:
    std::string text;
    engine::LogLevel level;
    int count = 0;
};

}  // namespace support
