/*
 * Answers HTTP or HTTPS requests on a loopback port that the system picks. The constructor opens
 * the listener, works out the origin for Url and starts a thread that accepts clients one after
 * another. Serve gathers the bytes of a connection until IsWhole finds a full request, then writes
 * what the handler returns. The handler therefore runs on the server's thread, not the test's.
 */
#include "support/LoopbackServer.h"

#include <csignal>

#include <fmt/format.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <unistd.h>

namespace support {
namespace {

using TlsContext = std::shared_ptr<SSL_CTX>;

/// A certificate with nothing wrong but that nobody vouches for it.
TlsContext SelfSignedContext() {
    const std::shared_ptr<EVP_PKEY> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    const std::shared_ptr<X509> certificate(X509_new(), &X509_free);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    // An issuer equal to the subject, with a signature by the certificate's own key, is what makes
    // it self-signed.
    X509_set_issuer_name(certificate.get(), name);
    // Valid from an hour before now to an hour after, in seconds, so it is not refused for its
    // dates.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 3600);
    X509_set_pubkey(certificate.get(), key.get());
    X509_sign(certificate.get(), key.get(), EVP_sha256());

    TlsContext context(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free);
    SSL_CTX_use_certificate(context.get(), certificate.get());
    SSL_CTX_use_PrivateKey(context.get(), key.get());
    return context;
}

bool IsWhole(const std::string& request) {
    constexpr std::string_view kLength = "Content-Length:";
    const size_t blankLine = request.find("\r\n\r\n");
    if (blankLine == std::string::npos) return false;
    const size_t header = request.find(kLength);
    // A missing header gives npos, which is never below blankLine, so the body counts as empty.
    // With the blank line at 40 and a length of 5, the request is whole at 49 bytes.
    const size_t length = header < blankLine ? std::stoul(request.substr(header + kLength.size())) : 0;
    return request.size() >= blankLine + 4 + length;
}

/// Reads until the client hangs up.
void Serve(int socket, const TlsContext& tls, const LoopbackServer::Handler& handler) {
    BIO* stream = BIO_new_socket(socket, BIO_CLOSE);
    // The 0 makes this the server's side of TLS. The TLS layer sits on top of the socket's, and
    // BIO_free_all later frees both and closes the socket.
    if (tls) stream = BIO_push(BIO_new_ssl(tls.get(), 0), stream);
    std::string request;
    char buffer[4096];
    for (int count; (count = BIO_read(stream, buffer, sizeof buffer)) > 0;) {
        request.append(buffer, count);
        if (!IsWhole(request)) continue;
        const std::string response = handler(request);
        BIO_write(stream, response.data(), static_cast<int>(response.size()));
    }
    BIO_free_all(stream);
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handler, Security security) : listener(socket(AF_INET, SOCK_STREAM, 0)) {
    setenv("no_proxy", "127.0.0.1", 1);
    // Otherwise writing to a client that has already hung up could end the whole test program.
    std::signal(SIGPIPE, SIG_IGN);

    sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    socklen_t size = sizeof address;
    // The port was left at 0, so bind takes a free one, and getsockname writes it back into
    // `address` for the origin.
    if (bind(listener, generic, size) != 0 || listen(listener, SOMAXCONN) != 0 ||
        getsockname(listener, generic, &size) != 0) {
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    const TlsContext tls = security == Security::SelfSigned ? SelfSignedContext() : nullptr;
    origin = fmt::format("{}://127.0.0.1:{}", tls ? "https" : "http", ntohs(address.sin_port));
    thread = std::thread([this, tls, handler = std::move(handler)] {
        for (int client; (client = accept(listener, nullptr, nullptr)) >= 0;) Serve(client, tls, handler);
    });
}

LoopbackServer::~LoopbackServer() {
    // Shutting the listener down wakes the thread from accept with an error, which ends its loop.
    // The join also waits for a client still being served to hang up, and closing comes last
    // because the thread uses the descriptor until then.
    shutdown(listener, SHUT_RDWR);
    thread.join();
    close(listener);
}

std::string LoopbackServer::Response(int status, const std::string& body) {
    return fmt::format("HTTP/1.1 {} -\r\nContent-Length: {}\r\nConnection: close\r\n\r\n{}", status, body.size(), body);
}

}  // namespace support
