#include "platform/http/HttpGet.h"

#include <httplib.h>

#include <fmt/format.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/World.h"

namespace engine::http {

namespace {

struct SplitUrl {
    std::string origin, path, error;
};

SplitUrl Split(const std::string& url) {
    SplitUrl s;
    if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
        s.error = "only http and https addresses are fetched";
        return s;
    }
    const std::size_t authorityStart = url.find("://") + 3;
    const std::size_t pathStart = url.find_first_of("/?#", authorityStart);
    s.origin = url.substr(0, pathStart);
    s.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (s.path.front() != '/') s.path.insert(0, "/");
    if (const auto hash = s.path.find('#'); hash != std::string::npos) s.path.erase(hash);
    if (s.origin.size() <= authorityStart) s.error = "the address has no host";
    return s;
}

/// Stops the client at the deadline unless the request finished first. httplib's own
/// time-outs apply per read, so without this a slow trickle would never end. A stop that lands
/// while the request is not yet on its socket (a busy machine) does nothing, so keep stopping
/// until the request gives up.
class Watchdog {
public:
    Watchdog(httplib::Client& client, std::chrono::steady_clock::time_point deadline)
        : _thread([this, &client, deadline] {
              std::unique_lock lock(_mutex);
              const auto finished = [this] { return _finished; };
              if (_done.wait_until(lock, deadline, finished)) return;
              _fired = true;
              while (!_finished) {
                  lock.unlock();
                  client.stop();
                  lock.lock();
                  _done.wait_for(lock, std::chrono::milliseconds(50), finished);
              }
          }) {}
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

private:
    std::mutex _mutex;
    std::condition_variable _done;
    bool _finished = false;
    bool _fired = false;
    std::thread _thread;
};

}  // namespace

std::string ForLog(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

GetResult Get(const GetRequest& request) {
    GetResult out;
    const SplitUrl url = Split(request.url);
    if (!url.error.empty()) {
        out.networkError = true;
        out.error = url.error;
        return out;
    }
    httplib::Client client(url.origin);
    if (!client.is_valid()) {
        out.networkError = true;
        out.error = "the address cannot be used";
        return out;
    }
    const double t = request.timeoutSeconds > 0 ? request.timeoutSeconds : 0.001;
    const auto sec = static_cast<time_t>(t);
    const auto usec = static_cast<time_t>((t - static_cast<double>(sec)) * 1e6);
    client.set_connection_timeout(sec, usec);
    client.set_read_timeout(sec, usec);
    client.set_write_timeout(sec, usec);
    client.set_tcp_nodelay(true);
    client.set_keep_alive(false);
    client.set_follow_location(false);
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
    client.enable_server_certificate_verification(true);
#endif

    httplib::Headers headers{{"Accept", "application/json"}};
    for (const auto& [k, v] : request.headers) headers.emplace(k, v);

    const auto deadline =
        std::chrono::steady_clock::now() +
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(t));
    Exchange exchange;
    httplib::Result result{nullptr, httplib::Error::Unknown};
    bool watchdogFired = false;
    {
        Watchdog watchdog(client, deadline);
        result = client.Get(
            url.path, headers,
            [&](const httplib::Response& response) {
                exchange.status = response.status;
                return exchange.status == 200;
            },
            [&](const char* data, std::size_t length) {
                if (exchange.body.size() + length > request.maxBytes) return !(exchange.tooLarge = true);
                if (std::chrono::steady_clock::now() > deadline) return !(exchange.tooSlow = true);
                exchange.body.append(data, length);
                return true;
            });
        watchdogFired = watchdog.fired();
    }
    exchange.completed = static_cast<bool>(result);
    exchange.pastDeadline = watchdogFired || std::chrono::steady_clock::now() >= deadline;
    if (!exchange.completed) exchange.failure = httplib::to_string(result.error());
    return Judge(std::move(exchange), t, request.maxBytes);
}

GetResult Judge(Exchange exchange, double timeoutSeconds, std::size_t maxBytes) {
    GetResult out;
    out.status = exchange.status;
    if (exchange.tooLarge) {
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
    // The queue outlives the workers (the world joins them first), so posting stays safe.
    world.workers().Spawn([&queue, request = std::move(request), done = std::move(onMainThread)]() mutable {
        GetResult result = Get(request);
        queue.Post([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
    }, BackgroundWorkers::Kind::Network);
}

}  // namespace engine::http
