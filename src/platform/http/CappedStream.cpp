/*
 * Puts a counting stream between httplib and the socket, for plain and TLS connections alike. For
 * each exchange httplib calls process_socket, which builds the stream on the stack and hands it to
 * httplib's callback, so every read passes through the counter. A refused read sets a flag in the
 * shared ReadGuard and returns −1, which httplib treats as a failed read; the flag tells the
 * requester why. The guard is held by reference and must outlive the client.
 */
#include "platform/http/CappedStream.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>

namespace engine::http {

// Counts in two phases, switched by HeadersRead. Until then a read is cut to what is left of the
// cap: with 65536 allowed and 65000 counted, a request for 4096 bytes asks for 536. A header block
// of exactly the cap passes, as only the next read is refused.
ssize_t CappedStream::read(char* ptr, size_t size) {
    if (!_guard.headersRead) {
        // Never more than the cap's worth, so the header line httplib is growing stops at it.
        if (_guard.counted >= _guard.maxHeaderBytes) {
            _guard.headersTooLarge = true;
            return -1;
        }
        const ssize_t n = _inner.read(ptr, std::min(size, _guard.maxHeaderBytes - _guard.counted));
        if (n > 0) _guard.counted += static_cast<std::size_t>(n);
        return n;
    }
    const ssize_t n = _inner.read(ptr, size);
    // Runs over the bytes just read, and is skipped when n is 0 or an error. The count carries
    // over between reads, so a line split across many small reads is still measured whole. A body
    // without line feeds counts as one line.
    for (ssize_t i = 0; i < n; ++i) {
        if (ptr[i] == '\n') {
            _guard.counted = 0;
        } else if (++_guard.counted > _guard.maxLineBytes) {
            _guard.lineTooLong = true;
            return -1;
        }
    }
    return n;
}

// httplib builds the socket stream and calls the lambda before returning, so the wrapper on the
// lambda's stack lives long enough.
bool CappedClient::process_socket(const Socket& socket, std::function<bool(httplib::Stream& strm)> callback) {
    return httplib::detail::process_client_socket(socket.sock, read_timeout_sec_, read_timeout_usec_,
                                                  write_timeout_sec_, write_timeout_usec_,
                                                  [&](httplib::Stream& strm) {
                                                      CappedStream capped(strm, _guard);
                                                      return callback(capped);
                                                  });
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
namespace {

// 2 s and 500000 µs give 2500. The lower bound matters because poll takes a negative time-out as
// waiting forever; the upper one keeps a huge time-out from overflowing int.
int Milliseconds(time_t sec, time_t usec) {
    const long long ms = static_cast<long long>(sec) * 1000 + static_cast<long long>(usec) / 1000;
    return static_cast<int>(std::clamp<long long>(ms, 0, std::numeric_limits<int>::max()));
}

// A signal restarts the wait. A hang-up or error counts as ready, so the read or write that
// follows reports it at once instead of waiting out the time.
bool Ready(socket_t sock, short events, int timeoutMs) {
    pollfd p{sock, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

// The numeric flags avoid a name lookup. On failure ip and port keep their earlier values.
void AddressOf(const sockaddr_storage& addr, socklen_t len, std::string& ip, int& port) {
    char host[NI_MAXHOST] = {};
    char service[NI_MAXSERV] = {};
    if (::getnameinfo(reinterpret_cast<const sockaddr*>(&addr), len, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

/// httplib keeps its TLS stream inside the library; this one behaves as it does (a TLS read that
/// wants more bytes waits for the socket again, within the read time-out) so the cap can sit
/// between it and the client.
class TlsStream final : public httplib::Stream {
public:
    TlsStream(socket_t sock, SSL* ssl, int readTimeoutMs, int writeTimeoutMs)
        : _sock(sock), _ssl(ssl), _readMs(readTimeoutMs), _writeMs(writeTimeoutMs) {
        // With auto-retry on, SSL_read could block inside OpenSSL for the rest of a record; off,
        // it returns and the wait happens in Ready, under the time-out.
        SSL_clear_mode(ssl, SSL_MODE_AUTO_RETRY);
    }

    bool is_readable() const override { return Ready(_sock, POLLIN, _readMs); }
    bool is_writable() const override { return Ready(_sock, POLLOUT, _writeMs); }

    ssize_t read(char* ptr, size_t size) override {
        const int want = static_cast<int>(std::min<size_t>(size, std::numeric_limits<int>::max()));
        // Bytes OpenSSL has already decrypted do not show up in poll, so they are checked first;
        // otherwise this could wait for data that is already here.
        if (SSL_pending(_ssl) <= 0 && !is_readable()) return -1;
        for (int tries = 0; tries < 1000; ++tries) {
            const int n = SSL_read(_ssl, ptr, want);
            if (n >= 0) return n;
            // Only a record that is still incomplete is worth another try; other errors go back to
            // httplib.
            if (SSL_get_error(_ssl, n) != SSL_ERROR_WANT_READ) return n;
            if (SSL_pending(_ssl) <= 0 && !is_readable()) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    ssize_t write(const char* ptr, size_t size) override {
        const int want = static_cast<int>(std::min<size_t>(size, std::numeric_limits<int>::max()));
        for (int tries = 0; tries < 1000; ++tries) {
            if (!is_writable()) return -1;
            // After a want-write OpenSSL expects the same buffer and length again, so both stay
            // unchanged through the loop.
            const int n = SSL_write(_ssl, ptr, want);
            if (n >= 0) return n;
            if (SSL_get_error(_ssl, n) != SSL_ERROR_WANT_WRITE) return n;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return -1;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getpeername(_sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) AddressOf(addr, len, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (::getsockname(_sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0) AddressOf(addr, len, ip, port);
    }
    socket_t socket() const override { return _sock; }

private:
    socket_t _sock;
    SSL* _ssl;
    int _readMs;
    int _writeMs;
};

}  // namespace

bool CappedTlsClient::process_socket(const Socket& socket, std::function<bool(httplib::Stream& strm)> callback) {
    // Declared before `capped`, which refers to it, and both live until the callback returns.
    TlsStream tls(socket.sock, socket.ssl, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                  Milliseconds(write_timeout_sec_, write_timeout_usec_));
    CappedStream capped(tls, _guard);
    return callback(capped);
}
#endif

}  // namespace engine::http
