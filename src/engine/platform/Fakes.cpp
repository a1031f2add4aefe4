/*
 * Lets a test drive time and network replies by hand: the clock moves on Advance or Set, and HTTP
 * answers arrive on Poll.
 */
#include "engine/platform/Fakes.h"

#include <cmath>

namespace engine {

void FakeClock::Advance(double seconds) {
    elapsed += seconds;
    // Rounds to the nearest tick: 0.5 seconds adds 5,000,000.
    now += std::llround(seconds * kTicksPerSecond);
}

void FakeClock::Set(const DateTime& local) {
    now = local.ToFileTime();
    utcOffset = local.UtcOffset;
}

bool FakeDevice::OpenLink(const std::string& url) {
    OpenedLinks.push_back(url);
    return true;
}

std::shared_ptr<const HttpReply> FakeHttp::Send(const HttpRequest& request) {
    Requests.push_back(request);
    return waiting.emplace_back(request, std::make_shared<HttpReply>()).second;
}

void FakeHttp::Poll() {
    // Emptying the queue first lets Server send new requests, which wait for the next poll.
    for (const auto& [request, reply] : std::exchange(waiting, {})) {
        *reply = Server ? Server(request) : HttpReply{.Error = "Couldn't connect to server"};
        reply->Done = true;
    }
}

}  // namespace engine
