#pragma once
// Everything the HTTP client reads from a server passes through a CappedStream, so a server the
// game does not control cannot make it hold more than a bounded amount.
//
//  - The status line and headers together are capped. httplib 0.11 as Debian ships it is built
//    once, so CPPHTTPLIB_HEADER_MAX_LENGTH cannot reach its client, which keeps growing a header
//    line for as long as the server sends one.
//  - After the headers, no line may run longer than the body cap and the header cap together:
//    httplib reads chunk sizes and trailers as lines into the same growing buffer. An answer
//    whose body is within its own cap never has a longer line.
//
// The request says when its headers are in (its response handler runs right after them), and
// reads what the stream refused from the same ReadGuard.

#include <httplib.h>

#include <cstddef>

namespace engine::http {

struct ReadGuard {
    std::size_t maxHeaderBytes = 64 * 1024;
    std::size_t maxLineBytes = 64 * 1024;
    /// Set by the request once httplib has handed it the parsed headers.
    bool headersRead = false;
    bool headersTooLarge = false;
    bool lineTooLong = false;
    /// Before the headers are in: bytes of the header block so far; after: bytes since the last
    /// line feed.
    std::size_t counted = 0;

    void HeadersRead() {
        headersRead = true;
        counted = 0;
    }
};

class CappedStream final : public httplib::Stream {
public:
    CappedStream(httplib::Stream& inner, ReadGuard& guard) : _inner(inner), _guard(guard) {}

    bool is_readable() const override { return _inner.is_readable(); }
    bool is_writable() const override { return _inner.is_writable(); }
    ssize_t read(char* ptr, size_t size) override;
    ssize_t write(const char* ptr, size_t size) override { return _inner.write(ptr, size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        _inner.get_remote_ip_and_port(ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        _inner.get_local_ip_and_port(ip, port);
    }
    socket_t socket() const override { return _inner.socket(); }

private:
    httplib::Stream& _inner;
    ReadGuard& _guard;
};

/// httplib's clients with their reads passed through a CappedStream over `guard`.
class CappedClient final : public httplib::ClientImpl {
public:
    CappedClient(const std::string& host, int port, ReadGuard& guard) : ClientImpl(host, port), _guard(guard) {}

private:
    bool process_socket(const Socket& socket, std::function<bool(httplib::Stream& strm)> callback) override;
    ReadGuard& _guard;
};

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
class CappedTlsClient final : public httplib::SSLClient {
public:
    CappedTlsClient(const std::string& host, int port, ReadGuard& guard) : SSLClient(host, port), _guard(guard) {}

private:
    bool process_socket(const Socket& socket, std::function<bool(httplib::Stream& strm)> callback) override;
    ReadGuard& _guard;
};
#endif

}  // namespace engine::http
