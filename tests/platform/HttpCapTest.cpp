// What a hostile server can make the HTTP client hold: answers whose headers or framing lines
// never end are refused once past their caps, while an answer within them still arrives. The
// server is a raw socket on 127.0.0.1 that writes whatever a case gives it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>

#include "platform/http/HttpGet.h"

namespace {

using engine::http::Get;
using engine::http::GetRequest;
using engine::http::GetResult;

/// Writes `total` bytes made by repeating `unit` (whole units) to the socket, stopping early when
/// the client has gone.
void SendRepeated(int fd, const std::string& unit, std::size_t total) {
    std::string block;
    while (block.size() < 64 * 1024) block += unit;
    for (std::size_t sent = 0; sent < total; sent += block.size())
        if (::send(fd, block.data(), block.size(), MSG_NOSIGNAL) < 0) return;
}

/// Accepts connections on 127.0.0.1 and answers each with `answer` after reading the request.
class RawServer {
public:
    explicit RawServer(std::function<void(int fd)> answer) : _answer(std::move(answer)) {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
        ::listen(_listen, 4);
        _thread = std::thread([this] {
            for (;;) {
                const int fd = ::accept(_listen, nullptr, nullptr);
                if (fd < 0) return;
                char request[4096];
                [[maybe_unused]] const auto n = ::recv(fd, request, sizeof request, 0);
                ++_accepted;
                if (!_holdOnly) _answer(fd);
                _held.push_back(fd);
            }
        });
    }
    ~RawServer() {
        ::shutdown(_listen, SHUT_RDWR);
        ::close(_listen);
        _thread.join();
        for (int fd : _held) ::close(fd);
    }
    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/config"; }
    [[nodiscard]] int Accepted() const { return _accepted; }
    /// Reads each request and never answers it.
    void Silent() { _holdOnly = true; }

private:
    std::function<void(int fd)> _answer;
    int _listen = -1;
    int _port = 0;
    std::atomic<int> _accepted = 0;
    std::atomic<bool> _holdOnly = false;
    std::vector<int> _held;  // closed when the server goes, so a silent server stays silent
    std::thread _thread;
};

void SendText(int fd, const std::string& text) { ::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

constexpr std::size_t kFiftyMegabytes = 50u << 20;

struct CapCase {
    const char* name;
    std::function<void(int fd)> answer;
    const char* error;  ///< empty: the answer arrives
    const char* body;
};
void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }

class HttpCapTest : public ::testing::TestWithParam<CapCase> {};

TEST_P(HttpCapTest, RefusesWhatNeverEndsAndKeepsWhatFits) {
    const CapCase& c = GetParam();
    RawServer server(c.answer);
    GetRequest request;
    request.url = server.Url();
    request.timeoutSeconds = 30;  // the caps, not the clock, must end these
    const GetResult r = Get(request);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.networkError, *c.error != '\0');
    EXPECT_EQ(r.body, c.body);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HttpCapTest,
    ::testing::Values(
        CapCase{"OneHeaderLineThatNeverEnds",
                [](int fd) {
                    SendText(fd, "HTTP/1.1 200 OK\r\nX-Filler: ");
                    SendRepeated(fd, "a", kFiftyMegabytes);
                },
                "the answer's headers are larger than 65536 bytes", ""},
        CapCase{"HeaderLinesThatNeverEnd",
                [](int fd) {
                    SendText(fd, "HTTP/1.1 200 OK\r\n");
                    SendRepeated(fd, "X-Filler: a\r\n", kFiftyMegabytes);
                },
                "the answer's headers are larger than 65536 bytes", ""},
        CapCase{"StatusLineThatNeverEnds",
                [](int fd) {
                    SendText(fd, "HTTP/1.1 200 ");
                    SendRepeated(fd, "O", kFiftyMegabytes);
                },
                "the answer's headers are larger than 65536 bytes", ""},
        CapCase{"ChunkSizeThatNeverEnds",
                [](int fd) {
                    SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                    SendRepeated(fd, "0", kFiftyMegabytes);
                },
                "the answer has a line longer than 131072 bytes", ""},
        CapCase{"HeadersJustWithinTheCap",
                [](int fd) {
                    // Lines of a length httplib takes, adding up to the cap exactly.
                    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n";
                    const std::string line = "X-Filler: " + std::string(990, 'a') + "\r\n";
                    while (head.size() + line.size() + 2 <= 65536) head += line;
                    head += "X-Last: " + std::string(65536 - head.size() - 12, 'a') + "\r\n\r\n";
                    SendText(fd, head + "{}");
                },
                "", "{}"},
        CapCase{"ChunkedBodyWithinTheCap",
                [](int fd) {
                    SendText(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                                 "2\r\n{}\r\n0\r\n\r\n");
                },
                "", "{}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpStop, AStopRequestEndsAnExchangeWithASilentServer) {
    RawServer server([](int) {});
    server.Silent();
    std::stop_source stop;
    GetRequest request;
    request.url = server.Url();
    request.timeoutSeconds = 600;
    request.stop = stop.get_token();
    std::thread stopper([&] {
        while (server.Accepted() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        stop.request_stop();
    });
    const GetResult r = Get(request);
    stopper.join();
    EXPECT_TRUE(r.networkError);
    EXPECT_EQ(r.error, "stopped before the answer was complete");
}

}  // namespace
