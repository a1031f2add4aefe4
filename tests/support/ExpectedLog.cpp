/*
 * Checks each logged line against the ExpectedLog objects now alive, which list themselves on
 * construction and leave on destruction.
 */
#include "support/ExpectedLog.h"

#include <vector>

#include <gtest/gtest.h>

namespace support {
namespace {

std::vector<ExpectedLog*> waiting;

}  // namespace

ExpectedLog::ExpectedLog(std::string text, engine::LogLevel level) : text(std::move(text)), level(level) {
    waiting.push_back(this);
}

ExpectedLog::~ExpectedLog() {
    std::erase(waiting, this);
    EXPECT_GT(count, 0) << "never logged: " << text;
}

void ExpectedLog::Check(engine::LogLevel level, std::string_view line) {
    for (ExpectedLog* expected : waiting) {
        // The earliest object that matches takes the line alone. While it lives, a second one
        // waiting for the same text is not counted.
        if (expected->level != level || line.find(expected->text) == std::string_view::npos) continue;
        ++expected->count;
        return;
    }
    if (level == engine::LogLevel::Error) {
        ADD_FAILURE() << "logged error: " << line;
    } else {
        fmt::print("{}\n", line);
    }
}

}  // namespace support
