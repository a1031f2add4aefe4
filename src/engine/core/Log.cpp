/*
 * Sends each line to the newest live capture, or to the console when there is none. One lock
 * guards the capture list and the console, and it stays held while a sink runs, so a slow sink
 * holds up logging on other threads.
 */
#include "engine/core/Log.h"

#include <mutex>
#include <vector>

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace engine {
namespace {

struct Output {
    Output() { console.set_pattern("%^[%l]%$ %v"); }

    // Recursive, so a sink can open another capture on its own thread without deadlock.
    std::recursive_mutex lock;
    std::vector<LogCapture::Sink*> captures;
    spdlog::logger console{"updraft", std::make_shared<spdlog::sinks::stderr_color_sink_st>()};
};

Output& TheOutput() {
    static Output output;
    return output;
}

}  // namespace

void Log(LogLevel level, std::string_view text) {
    constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::info, spdlog::level::warn, spdlog::level::err};
    Output& output = TheOutput();
    const std::scoped_lock guard(output.lock);
    if (output.captures.empty()) {
        output.console.log(kLevels[static_cast<int>(level)], text);
    } else {
        (*output.captures.back())(level, text);
    }
}

LogCapture::LogCapture(Sink sink) : sink(std::move(sink)) {
    const std::scoped_lock guard(TheOutput().lock);
    // The member's address, not the parameter's; it stays valid because a capture can't be copied
    // or moved.
    TheOutput().captures.push_back(&this->sink);
}

LogCapture::~LogCapture() {
    const std::scoped_lock guard(TheOutput().lock);
    // Found by address, so captures may end in any order.
    std::erase(TheOutput().captures, &sink);
}

}  // namespace engine
