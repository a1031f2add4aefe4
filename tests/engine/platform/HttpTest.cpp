/*
 * Sends real requests to a loopback server and checks what comes back in the reply. Most tests go
 * through one helper that polls until the reply is done; one polls by hand to show that nothing
 * changes otherwise, and the last leaves the polling to the world's frame. The usual handler
 * returns the request's own text as the body, so a test can read there what went over the wire.
 */
#include <thread>

#include <gmock/gmock.h>

#include "engine/platform/Http.h"
#include "engine/scene/Application.h"
#include "engine/scene/Component.h"
#include "engine/scene/World.h"
#include "support/LoopbackServer.h"

namespace engine {
namespace {

using support::LoopbackServer;
using testing::HasSubstr;

// Blocks until the reply is done and sets no limit of its own, so a request that did not finish
// would hang the test. The reply is returned as a copy, since the client ends with this call.
HttpReply Fetch(const HttpRequest& request) {
    const auto http = MakeSystemHttp();
    const auto reply = http->Send(request);
    while (!reply->Done) {
        http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return *reply;
}

std::string Echo(const std::string& request) {
    return LoopbackServer::Response(200, request);
}

TEST(HttpTest, SendsHeadersAndForms) {
    const LoopbackServer server(Echo);
    const HttpReply got = Fetch({.Url = server.Url("/news"), .Headers = {{"X-Game", "updraft"}}});
    EXPECT_TRUE(got.Succeeded());
    EXPECT_THAT(got.Body, testing::AllOf(testing::StartsWith("GET /news "), HasSubstr("X-Game: updraft\r\n")));

    // The & and = inside a value must go out as %26 and %3D, or the server would read b as a field
    // of its own. An empty value still sends its key and equals sign.
    const HttpReply posted = Fetch({.Url = server.Url("/"), .Form = HttpFields{{"a", "1&b=2"}, {"empty", ""}}});
    EXPECT_THAT(posted.Body, testing::AllOf(testing::StartsWith("POST / "), testing::EndsWith("a=1%26b%3D2&empty=")));
}

TEST(HttpTest, AnErrorStatusIsAnAnswerButNoSuccess) {
    const LoopbackServer server([](const std::string&) { return LoopbackServer::Response(404, "gone"); });
    const HttpReply reply = Fetch({.Url = server.Url("/")});
    EXPECT_EQ(reply.Status, 404);
    EXPECT_EQ(reply.Error, "");
    EXPECT_FALSE(reply.Succeeded());
}

TEST(HttpTest, FailuresSayWhy) {
    const LoopbackServer silent([](const std::string&) { return std::string(); });
    const LoopbackServer impostor(Echo, LoopbackServer::Security::SelfSigned);
    // A reason is only a part of the expected error, so the rest of the wording is free to change.
    const std::pair<HttpRequest, const char*> cases[] = {
        {{.Url = silent.Url("/"), .Timeout = 0.1f}, "Timeout"},
        {{.Url = impostor.Url("/")}, "peer certificate"},
        {{.Url = "file:///etc/passwd"}, "Unsupported protocol"},
        {{.Url = silent.Url("/"), .Headers = {{"A", "b\r\nC: d"}}}, "line break"},
    };
    for (const auto& [request, reason] : cases) {
        const HttpReply reply = Fetch(request);
        EXPECT_FALSE(reply.Succeeded());
        EXPECT_THAT(reply.Error, HasSubstr(reason));
    }
}

TEST(HttpTest, AReplyChangesOnlyWhenPolled) {
    const LoopbackServer server(Echo);
    const auto http = MakeSystemHttp();
    const auto reply = http->Send({.Url = server.Url("/")});
    // Gives the answer time to arrive, so that a reply filled in without a poll would already show
    // as done.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(reply->Done);
    // Ends after 5000 polls of at least 1 ms each, so a lost reply fails the check below and does
    // not hang the test.
    for (int poll = 0; poll < 5000 && !reply->Done; ++poll) {
        http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(reply->Succeeded());
}

/// Asks once it is enabled, and keeps what it heard.
class Asker : public Component {
public:
    explicit Asker(std::string url) : Url(std::move(url)) {}

    std::string Url;
    std::string Heard;

private:
    void OnEnable() override { Start(Ask()); }

    Routine Ask() {
        const auto reply = App().Platform().Http->Send({.Url = Url});
        // Keeps the pointer and not the flag, so Done is read afresh at each check.
        const auto answered = [reply] { return reply->Done; };
        co_await Until(answered);
        Heard = reply->Body;
    }
};

TEST(HttpTest, TheFramePollsTheNetworkSoARoutineHearsItsReply) {
    const LoopbackServer server([](const std::string&) { return LoopbackServer::Response(200, "pong"); });
    ApplicationSettings settings;
    settings.Platform.Http = MakeSystemHttp();
    Application app(std::move(settings));
    Asker& asker = app.World().Create("asker").Add<Asker>(server.Url("/"));
    // Nothing here polls the client, so Heard stays empty unless Frame does it and then resumes
    // the routine.
    for (int frame = 0; frame < 5000 && asker.Heard.empty(); ++frame) {
        app.World().Frame(0.001f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(asker.Heard, "pong");
}

}  // namespace
}  // namespace engine
