/*
 * Fetches an address with one GET that is bounded in time and size, either blocking or on a
 * network worker. The address is split and checked first, then a client is made whose reads are
 * counted by a ReadGuard. While httplib runs the request, a watchdog thread stops it at the
 * deadline or on a stop request, and the callbacks note what happened in an Exchange. Judge turns
 * that record into the result without touching the network. Failures come back as fields of the
 * result.
 */
#include "platform/http/HttpGet.h"

#include <httplib.h>

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/World.h"
#include "platform/http/CappedStream.h"

namespace engine::http {

namespace {

// Split reports a bad scheme or an empty host in `error`; other faults in the authority leave
// `port` at 0. Get checks both.
struct SplitUrl {
    std::string origin, path, error;
    bool tls = false;
    std::string host;
    int port = 0;  ///< 0: the address cannot be used
};

/// The host and port of an origin's authority ("host", "host:port", "[v6]" or "[v6]:port").
void SplitAuthority(std::string_view authority, SplitUrl& s) {
    std::string_view port;
    // The brackets keep an IPv6 address's colons apart from the port's: "[::1]:8080" gives host
    // "::1" and port 8080. Anything but a colon after the closing bracket leaves the port at 0.
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return;
        s.host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && !rest.starts_with(':')) return;
        port = rest.empty() ? rest : rest.substr(1);
    } else {
        const auto colon = authority.find(':');
        s.host = authority.substr(0, colon);
        if (colon != std::string_view::npos) port = authority.substr(colon + 1);
    }
    if (s.host.empty()) return;
    // "host:" with nothing after the colon gets the default port too. s.tls must be set before
    // this point.
    if (port.empty()) {
        s.port = s.tls ? 443 : 80;
        return;
    }
    int value = 0;
    const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
    // The whole text has to be a number in range: "80x" stops before the end and "70000" is too
    // large, so both leave the port at 0.
    if (ec == std::errc{} && end == port.data() + port.size() && value > 0 && value <= 65535) s.port = value;
}

SplitUrl Split(const std::string& url) {
    SplitUrl s;
    // The comparison is case-sensitive, so a scheme in capitals is refused.
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        s.error = "only http and https addresses are fetched";
        return s;
    }
    const std::size_t authorityStart = url.find("://") + 3;
    const std::size_t pathStart = url.find_first_of("/?#", authorityStart);
    s.origin = url.substr(0, pathStart);
    s.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    // An authority followed directly by "?q=1#top" gets the path "/?q=1": the slash is added here
    // and the fragment, which is not sent to servers, is cut below.
    if (s.path.front() != '/') s.path.insert(0, "/");
    if (const auto hash = s.path.find('#'); hash != std::string::npos) s.path.erase(hash);
    if (s.origin.size() <= authorityStart) s.error = "the address has no host";
    s.tls = url.rfind("https://", 0) == 0;
    // The view points into s.origin, which must not change while SplitAuthority runs.
    SplitAuthority(std::string_view(s.origin).substr(authorityStart), s);
    return s;
}

/// Stops the client at the deadline unless the request finished first. httplib's own
/// time-outs apply per read, so without this a slow trickle would never end. A stop that lands
/// while the request is not yet on its socket (a busy machine) does nothing, so keep stopping
/// until the request gives up. A stop request ends the wait early the same way.
class Watchdog {
public:
    // If the stop was requested before construction, the callback runs right here, ahead of the
    // thread. The flag it sets is then seen by the thread's first check, so no stop is lost.
    Watchdog(httplib::ClientImpl& client, std::chrono::steady_clock::time_point deadline, std::stop_token stop)
        : _onStop(stop,
                  [this] {
                      {
                          std::lock_guard lock(_mutex);
                          _stopped = true;
                      }
                      _done.notify_all();
                  }),
          _thread([this, &client, deadline] {
              std::unique_lock lock(_mutex);
              const auto finished = [this] { return _finished; };
              // Wakes for one of three reasons: finished, stopped or deadline passed. Only a
              // finished request ends the thread without touching the client, so `fired` becomes
              // true for a stop as well as for a time-out.
              if (_done.wait_until(lock, deadline, [this] { return _finished || _stopped; }) && _finished) return;
              _fired = true;
              while (!_finished) {
                  // The lock is released around stop(), so the destructor can set `_finished` even
                  // if that call takes a while.
                  lock.unlock();
                  client.stop();
                  lock.lock();
                  _done.wait_for(lock, std::chrono::milliseconds(50), finished);
              }
          }) {}
    // Setting the flag under the mutex means the thread cannot miss it between its check and its
    // wait. The join ensures that stop() is no longer called once the watchdog is gone, so the
    // client has to outlive it.
    ~Watchdog() {
        {
            std::lock_guard lock(_mutex);
            _finished = true;
        }
        _done.notify_all();
        _thread.join();
    }
    [[nodiscard]] bool fired() {
        std::lock_guard lock(_mutex);
        return _fired;
    }
    [[nodiscard]] bool stopped() {
        std::lock_guard lock(_mutex);
        return _stopped;
    }

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    bool _fired = false;
    bool _stopped = false;
    // Declared before the thread, which its callback wakes; it is unregistered after the join.
    std::stop_callback<std::function<void()>> _onStop;
    std::thread _thread;
};

std::unique_ptr<httplib::ClientImpl> MakeClient(const SplitUrl& url, ReadGuard& guard) {
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    if (url.tls) {
        auto client = std::make_unique<CappedTlsClient>(url.host, url.port, guard);
        client->enable_server_certificate_verification(true);
        return client;
    }
#else
    // Without TLS support an https address gets no client, and Get reports that it cannot be used.
    if (url.tls) return nullptr;
#endif
    return std::make_unique<CappedClient>(url.host, url.port, guard);
}

}  // namespace

// Cuts the query and fragment; an address with neither is returned whole.
std::string ForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

GetResult Get(const GetRequest& request) {
    GetResult out;
    const SplitUrl url = Split(request.url);
    if (!url.error.empty()) {
        out.networkError = true;
        out.error = url.error;
        return out;
    }
    // Declared before the client, which keeps a reference to it, so it is destroyed after the
    // client.
    ReadGuard guard;
    guard.maxHeaderBytes = request.maxHeaderBytes;
    guard.maxLineBytes = request.maxBytes + request.maxHeaderBytes;
    const std::unique_ptr<httplib::ClientImpl> made = url.port ? MakeClient(url, guard) : nullptr;
    if (!made || !made->is_valid()) {
        out.networkError = true;
        out.error = "the address cannot be used";
        return out;
    }
    httplib::ClientImpl& client = *made;
    // Zero or a negative time-out becomes one millisecond.
    const double t = request.timeoutSeconds > 0 ? request.timeoutSeconds : 0.001;
    // 2.5 s becomes 2 s and 500000 µs.
    const auto sec = static_cast<time_t>(t);
    const auto usec = static_cast<time_t>((t - static_cast<double>(sec)) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(false);
    // A redirect is not followed; its 3xx status ends up as an HTTP error in Judge.
    client.set_follow_location(false);

    httplib::Headers headers{{"Accept", "application/json"}};
    for (const auto& [k, v] : request.headers) headers.emplace(k, v);

    // Taken before the request starts, so connecting counts towards the same total as reading.
    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(t));
    Exchange exchange;
    httplib::Result result{nullptr, httplib::Error::Unknown};
    bool watchdogFired = false;
    {
        Watchdog watchdog(client, deadline, request.stop);
        result = client.Get(
            url.path, headers,
            [&](const httplib::Response& response) {
                // Switches the guard from the header cap to the line cap, and has to happen before
                // any of the body is read. A status other than 200 then cancels the request, so
                // its body is not collected.
                guard.HeadersRead();
                exchange.status = response.status;
                return exchange.status == 200;
            },
            [&](const char* data, std::size_t length) {
                // The assignment sets the flag, and its negation returns false, which makes
                // httplib abort. The size is tested before appending, so the body never holds more
                // than maxBytes; exactly maxBytes is accepted.
                if (exchange.body.size() + length > request.maxBytes) return !(exchange.tooLarge = true);
                if (std::chrono::steady_clock::now() > deadline) return !(exchange.tooSlow = true);
                exchange.body.append(data, length);
                return true;
            });
        // Read while the watchdog still exists; the closing brace joins its thread.
        watchdogFired = watchdog.fired();
        exchange.stopped = watchdog.stopped();
    }
    exchange.completed = static_cast<bool>(result);
    exchange.headersTooLarge = guard.headersTooLarge;
    exchange.lineTooLong = guard.lineTooLong;
    exchange.pastDeadline = watchdogFired || std::chrono::steady_clock::now() >= deadline;
    if (!exchange.completed) exchange.failure = httplib::to_string(result.error());
    return Judge(std::move(exchange), t, request.maxBytes, request.maxHeaderBytes);
}

// The order of the tests decides which cause is named. A refused or cancelled request is also
// incomplete, so the specific causes come before httplib's general failure text. The status is
// tested before completeness because Get cancels each non-200 answer itself, and a 404 should be
// reported as such.
GetResult Judge(Exchange exchange, double timeoutSeconds, std::size_t maxBytes, std::size_t maxHeaderBytes) {
    GetResult out;
    out.status = exchange.status;
    // An answer that was complete before the stop took effect is still used.
    if (exchange.stopped && !exchange.completed) {
        out.networkError = true;
        out.error = "stopped before the answer was complete";
    } else if (exchange.headersTooLarge) {
        out.networkError = true;
        out.error = "the answer's headers are larger than " + std::to_string(maxHeaderBytes) + " bytes";
    } else if (exchange.lineTooLong) {
        out.networkError = true;
        out.error = "the answer has a line longer than " + std::to_string(maxBytes + maxHeaderBytes) + " bytes";
    } else if (exchange.tooLarge) {
        out.networkError = true;
        out.error = "the answer is larger than " + std::to_string(maxBytes) + " bytes";
    } else if (exchange.tooSlow || (!exchange.completed && exchange.pastDeadline)) {
        out.networkError = true;
        out.error = fmt::format("no complete answer within {:g} s", timeoutSeconds);
    } else if (exchange.status != 0 && exchange.status != 200) {
        out.httpError = true;
        out.error = "HTTP/1.1 " + std::to_string(exchange.status);
    } else if (!exchange.completed) {
        out.networkError = true;
        out.error = exchange.failure;
    } else {
        out.body = std::move(exchange.body);
    }
    return out;
}

void GetAsync(GetRequest request, std::function<void(GetResult)> onMainThread) {
    World& world = World::Current();
    MainThreadQueue& queue = world.mainThread();
    // A request that brings its own stop token keeps it; others stop with the world's workers.
    if (!request.stop.stop_possible()) request.stop = world.workers().stopToken();
    // The queue outlives the workers (the world joins them first), so posting stays safe.
    world.workers().Spawn([&queue, request = std::move(request), done = std::move(onMainThread)]() mutable {
        GetResult result = Get(request);
        // The callback is only moved on the worker, never called there; it runs when the main
        // thread's queue runs the posted function. It is posted for failures too.
        queue.Post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    }, BackgroundWorkers::Kind::Network);
}

}  // namespace engine::http
