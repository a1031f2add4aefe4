/*
 * Runs HTTP requests side by side through libcurl's multi interface. Send builds a Transfer,
 * registers its handle and returns a shared reply; Poll moves the transfers forward and fills in
 * the reply of each one that has ended. The map owns the transfers by handle, so a caller may drop
 * its reply while the request goes on.
 */
#include "engine/platform/Http.h"

#include <map>
#include <stdexcept>

#include <curl/curl.h>

namespace engine {
namespace {

constexpr size_t kLargestBody = size_t{256} << 20;
constexpr long kMostRedirects = 8;

/// One request under way.
class Transfer {
public:
    Transfer() : handle(curl_easy_init(), &curl_easy_cleanup) {
        if (!handle) throw std::bad_alloc();
    }

    CURL* Handle() const { return handle.get(); }
    std::shared_ptr<const HttpReply> Reply() const { return reply; }

    /// False when the request cannot be sent as it stands.
    bool Prepare(const HttpRequest& request) {
        for (const auto& [name, value] : request.Headers) {
            const std::string line = name + ": " + value;
            // A line break inside a name or value would end this header early and begin another.
            if (line.find_first_of("\r\n") != std::string::npos) return false;
            // The append returns the head of the list, often the same pointer as before. Without
            // the release, reset would free the list it had just been given.
            headers.reset(curl_slist_append(headers.release(), line.c_str()));
        }
        Set(CURLOPT_URL, request.Url.c_str());
        Set(CURLOPT_PROTOCOLS_STR, "http,https");
        // A request that began on https may not be redirected to plain http, while one that began
        // on http may move either way.
        Set(CURLOPT_REDIR_PROTOCOLS_STR, request.Url.starts_with("https:") ? "https" : "http,https");
        Set(CURLOPT_FOLLOWLOCATION, 1L);
        Set(CURLOPT_MAXREDIRS, kMostRedirects);
        Set(CURLOPT_HTTPHEADER, headers.get());
        // Curl wants whole milliseconds in a long: 30 seconds become 30000.
        Set(CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout * 1000));
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_WRITEFUNCTION, &Receive);
        Set(CURLOPT_WRITEDATA, &body);
        // The encoded form is a temporary, so curl must take its own copy. Setting this option
        // also makes the request a POST, even for empty text.
        if (request.Form) Set(CURLOPT_COPYPOSTFIELDS, Encode(*request.Form).c_str());
        return true;
    }

    void Finish(CURLcode result) {
        // Stays 0 when no response came. A complete 404 answer gives status 404 with an empty
        // error, because curl counts it as a success.
        long status = 0;
        curl_easy_getinfo(Handle(), CURLINFO_RESPONSE_CODE, &status);
        *reply = {true, static_cast<int>(status), std::move(body),
                  result == CURLE_OK ? "" : curl_easy_strerror(result)};
    }

private:
    // The curl function is variadic and converts nothing, so a value must already have the type
    // its option expects, such as 1L for a long.
    template <class Value>
    void Set(CURLoption option, Value value) {
        curl_easy_setopt(Handle(), option, value);
    }

    static size_t Receive(char* bytes, size_t /*one*/, size_t count, void* destination) {
        auto& received = *static_cast<std::string*>(destination);
        // Taking fewer bytes than were offered makes curl abort the transfer, and the reply then
        // carries its error text.
        if (received.size() + count > kLargestBody) return 0;
        received.append(bytes, count);
        return count;
    }

    std::string Escape(const std::string& text) const {
        const std::unique_ptr<char, decltype(&curl_free)> escaped(
            curl_easy_escape(Handle(), text.c_str(), static_cast<int>(text.size())), &curl_free);
        if (!escaped) throw std::bad_alloc();
        return escaped.get();
    }

    std::string Encode(const HttpFields& form) const {
        std::string text;
        // The fields a = "x y" and b = "1&2" become "a=x%20y&b=1%262".
        for (const auto& [name, value] : form) text += (text.empty() ? "" : "&") + Escape(name) + "=" + Escape(value);
        return text;
    }

    // Curl keeps a pointer to this list rather than a copy. Declared before the handle, it is
    // destroyed after it.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers{nullptr, &curl_slist_free_all};
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle;
    std::shared_ptr<HttpReply> reply = std::make_shared<HttpReply>();
    std::string body;
};

class SystemHttp : public Http {
public:
    SystemHttp() {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) multi = curl_multi_init();
        if (!multi) throw std::runtime_error("The network library did not start.");
    }

    ~SystemHttp() override {
        // Handles leave the multi handle before the transfers clean them up, and the multi handle
        // itself goes after both.
        for (const auto& [handle, transfer] : transfers) curl_multi_remove_handle(multi, handle);
        transfers.clear();
        curl_multi_cleanup(multi);
        curl_global_cleanup();
    }

    std::shared_ptr<const HttpReply> Send(const HttpRequest& request) override {
        auto transfer = std::make_unique<Transfer>();
        if (!transfer->Prepare(request)) {
            // This reply is done from the start and never enters the map, so no poll is needed.
            return std::make_shared<HttpReply>(HttpReply{.Done = true, .Error = "A header holds a line break"});
        }
        CURL* handle = transfer->Handle();
        curl_multi_add_handle(multi, handle);
        return (transfers[handle] = std::move(transfer))->Reply();
    }

    void Poll() override {
        if (transfers.empty()) return;
        int left = 0;
        curl_multi_perform(multi, &left);
        while (const CURLMsg* message = curl_multi_info_read(multi, &left)) {
            CURL* handle = message->easy_handle;
            // The message is curl's own and does not outlive the handle's removal, so the result
            // is read first. Erasing comes last because it destroys the handle.
            transfers.at(handle)->Finish(message->data.result);
            curl_multi_remove_handle(multi, handle);
            transfers.erase(handle);
        }
    }

private:
    CURLM* multi = nullptr;
    std::map<CURL*, std::unique_ptr<Transfer>> transfers;
};

}  // namespace

std::unique_ptr<Http> MakeSystemHttp() {
    return std::make_unique<SystemHttp>();
}

}  // namespace engine
