#pragma once

#include <functional>

#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"

// Stand-ins for the platform's services, for tests and unattended runs.
namespace engine {

/// Moves only when told to.
class FakeClock : public Clock {
public:
    double Monotonic() const override { return elapsed; }
    FileTime Now() const override { return now; }
    int UtcOffset(FileTime /*moment*/) const override { return utcOffset; }

    void Advance(double seconds);
    /// Sets the wall clock and the time zone.
    void Set(const DateTime& local);

private:
    double elapsed = 0;
    FileTime now = DateTime{.Year = 2024, .Month = 5, .Day = 1, .Hour = 12}.ToFileTime();
    int utcOffset = 0;
};

class FakeDevice : public Device {
public:
    DeviceFacts Reported{.MemoryMegabytes = 4096, .Language = "en", .Model = "Test device", .UniqueId = "test-device"};
    bool Online = false;
    bool ScreenKeptAwake = false;
    std::vector<std::string> OpenedLinks;

    const DeviceFacts& Facts() const override { return Reported; }
    bool IsOnline() const override { return Online; }
    void KeepScreenAwake(bool awake) override { ScreenKeptAwake = awake; }
    bool OpenLink(const std::string& url) override;
};

/// Answers each request at the next poll.
class FakeHttp : public Http {
public:
    /// Without one, every request fails to connect.
    std::function<HttpReply(const HttpRequest&)> Server;
    std::vector<HttpRequest> Requests;

    std::shared_ptr<const HttpReply> Send(const HttpRequest& request) override;
    void Poll() override;

private:
    std::vector<std::pair<HttpRequest, std::shared_ptr<HttpReply>>> waiting;
};

}  // namespace engine
