#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string Url;
    HttpFields Headers;
    /// With a form, even an empty one, the request is a POST; without, a GET.
    std::optional<HttpFields> Form;
    float Timeout = 30;  ///< seconds, for the whole exchange
};

struct HttpReply {
    bool Done = false;
    int Status = 0;  ///< 0 when no server answered
    std::string Body;
    std::string Error;  ///< why no whole answer came; empty when one did, whatever its status

    bool Succeeded() const { return Done && Error.empty() && Status >= 200 && Status < 300; }
};

/// Requests that never block a frame. A routine sends one and waits until the reply is `Done`.
class Http {
public:
    virtual ~Http() = default;

    /// The reply changes only inside `Poll`. Dropping it does not cancel the request.
    virtual std::shared_ptr<const HttpReply> Send(const HttpRequest& request) = 0;
    /// The world calls it at the start of each frame.
    virtual void Poll() = 0;
};

/// The real network: http and https only, with certificates verified.
std::unique_ptr<Http> MakeSystemHttp();

}  // namespace engine
