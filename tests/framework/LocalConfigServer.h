#pragma once
// A remote-configuration server on 127.0.0.1 (ephemeral port) whose answer a test sets, and
// which can hold its answer until the test lets it go.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LocalConfigServer {
public:
    LocalConfigServer() {
        _server.set_tcp_nodelay(true);
        _server.Get("/config", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(_mutex);
            ++_requests;
            _lastUserId = req.get_header_value("X-Rumblow-User-Id");
            _userIdHeaders.push_back(req.has_header("X-Rumblow-User-Id"));
            _changed.notify_all();
            _changed.wait(lock, [this] { return !_hold || _stopping; });
            res.status = _status;
            res.set_content(_body, "application/json");
        });
        _port = _server.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalConfigServer() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _changed.notify_all();
        _server.stop();
        _thread.join();
    }

    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }
    void Answer(int status, std::string body) {
        std::lock_guard lock(_mutex);
        _status = status;
        _body = std::move(body);
    }
    /// Requests wait until Release().
    void Hold() {
        std::lock_guard lock(_mutex);
        _hold = true;
    }
    void Release() {
        {
            std::lock_guard lock(_mutex);
            _hold = false;
        }
        _changed.notify_all();
    }
    /// Waits (real time, bounded) until the server has seen `n` requests.
    bool WaitForRequests(int n) {
        std::unique_lock lock(_mutex);
        // Requests are counted over the server's whole life, so a second launch waits for 2, not
        // 1.
        return _changed.wait_for(lock, std::chrono::seconds(5), [&] { return _requests >= n; });
    }
    [[nodiscard]] std::string LastUserId() {
        std::lock_guard lock(_mutex);
        return _lastUserId;
    }

    /// Requests seen so far.
    [[nodiscard]] int Requests() {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    /// For each request so far, whether it carried a user id at all.
    [[nodiscard]] std::vector<bool> UserIdSent() {
        std::lock_guard lock(_mutex);
        return _userIdHeaders;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _status = 200;
    std::string _body;
    bool _hold = false;
    bool _stopping = false;
    int _requests = 0;
    std::string _lastUserId;
    std::vector<bool> _userIdHeaders;
};

}  // namespace testing_support
