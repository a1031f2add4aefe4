#pragma once

#include <functional>
#include <string>
#include <thread>

namespace support {

/// A web server on 127.0.0.1 that serves one connection at a time from a thread of its own.
class LoopbackServer {
public:
    enum class Security { Plain, SelfSigned };
    /// From the whole text of a request to that of the response. An empty one leaves the client waiting.
    using Handler = std::function<std::string(const std::string& request)>;

    explicit LoopbackServer(Handler handler, Security security = Security::Plain);
    ~LoopbackServer();

    std::string Url(const std::string& path) const { return origin + path; }
    static std::string Response(int status, const std::string& body);

private:
    int listener;
    std::string origin;
    std::thread thread;
};

}  // namespace support
