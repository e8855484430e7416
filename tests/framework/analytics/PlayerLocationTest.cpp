/*
 * Checks how the PlayerLocation component turns the reply of a geolocation server into the
 * CountryCode of the player's save. GeoServer plays that server on the loopback address with one
 * chosen behaviour, good or bad. Each test points the settings at it, loads the save and only then
 * adds the component, after which frames run while the request is answered on other threads.
 * Results are read from the log, the loaded player object, the save file and the server's request
 * count.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/PlayerLocation.h"
#include "platform/Settings.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace {

using namespace analytics_test;
using OrvaneRumblow::PlayerDataObject;
using OrvaneRumblow::PlayerLocation;
using OrvaneRumblow::SaveGameInfo;
using OrvaneRumblow::LocalSaveGameBlock::SaveFile;
using OrvaneRumblow::LocalSaveGameBlock::SaveGameManager;

/// A geolocation server on 127.0.0.1 that answers every request with one behaviour.
class GeoServer {
public:
    enum class Mode { Good, NoCountryCode, Huge, Trickle, NotJson, TooManyRequests };

    // Binds first so that the free port is known, then listens on its own thread and returns only
    // once the server is running, so a request made right after construction finds it.
    explicit GeoServer(Mode mode) {
        // Sends small writes at once instead of gathering them, which the one-byte chunks of
        // Trickle depend on.
        server.set_tcp_nodelay(true);
        server.Get("/json", [this, mode](const httplib::Request&, httplib::Response& res) {
            ++requests;
            switch (mode) {
                case Mode::Good:
                    res.set_content(R"({"status":"success","country":"Germany","countryCode":"DE","query":"1.2.3.4"})",
                                    "application/json");
                    break;
                case Mode::NoCountryCode:
                    res.set_content(R"({"status":"fail","message":"private range","query":"127.0.0.1"})",
                                    "application/json");
                    break;
                case Mode::Huge:
                    // The 10485760 spaces come before a valid object, and leading blanks are legal
                    // JSON, so nothing but the size limit can make the client refuse this reply.
                    res.set_content(std::string(10 * 1024 * 1024, ' ') + R"({"countryCode":"DE"})",
                                    "application/json");
                    break;
                case Mode::Trickle:
                    // The provider runs after the request handler has returned, so it captures
                    // only the server object and the text is static.
                    res.set_chunked_content_provider("application/json", [this](std::size_t, httplib::DataSink& sink) {
                        static const std::string body = R"({"countryCode":"DE"})";
                        for (char c : body) {
                            // Returning false ends the reply, either because the server is
                            // shutting down or because the client has hung up.
                            if (stopping || !sink.write(&c, 1)) return false;
                            // One second per byte, slept in steps of 100 ms so that shutdown is
                            // noticed quickly. The text has 20 bytes, so the full answer takes
                            // about 20 s.
                            for (int i = 0; i < 10 && !stopping; ++i)
                                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        }
                        sink.done();
                        return true;
                    });
                    break;
                case Mode::NotJson:
                    res.set_content("<html>rate limited</html>", "text/html");
                    break;
                case Mode::TooManyRequests:
                    res.status = 429;
                    // The body holds a usable code on purpose: an empty stored code then shows
                    // that the status alone discards the reply.
                    res.set_content(R"({"countryCode":"DE"})", "application/json");
                    break;
            }
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The flag must be set before the join, or a trickling reply would keep the thread busy until
    // its last byte.
    ~GeoServer() {
        stopping = true;
        server.stop();
        thread.join();
    }
    [[nodiscard]] std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/json"; }

    httplib::Server server;
    // Counted on the server's threads and read by the test, hence atomic.
    std::atomic<int> requests{0};
    std::atomic<bool> stopping{false};
    int port = 0;
    std::thread thread;
};

struct LocationCase {
    const char* name;
    GeoServer::Mode mode;
    std::string expectedCode;
    // Also the text the test waits for, so it must be one that is logged at the end of the
    // request.
    std::string expectedLog;
};
void PrintTo(const LocationCase& c, std::ostream* os) { *os << c.name; }

// The TEST_F cases share this fixture but must not call GetParam, which has a value only inside
// TEST_P.
class PlayerLocationTest : public AnalyticsFixture, public ::testing::WithParamInterface<LocationCase> {
protected:
    // Registers the save file with a fresh player object and returns the loaded one. Tests keep
    // the pointer and see the component's change to CountryCode through it.
    std::shared_ptr<PlayerDataObject> LoadPlayer() {
        SaveGameManager& saves = SaveGameManager::Instance();
        saves.InitializeSaveFile<PlayerDataObject>(SaveGameInfo::c_playerDataID,
                                                   SaveFile("PlayerData", std::make_shared<PlayerDataObject>()));
        return saves.GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
    }
    /// Runs frames, pausing a little between them so the worker makes real progress, until
    /// the text is logged or the guard passes; returns the number of frames run.
    int RunUntilLogged(const std::string& text, std::chrono::seconds guard) {
        const auto start = std::chrono::steady_clock::now();
        int frames = 0;
        // The text is looked for before each frame, so 0 comes back if it was already logged. The
        // guard ends the wait without failing; callers check the log themselves.
        while (!log.Contains(text) && std::chrono::steady_clock::now() - start < guard) {
            Frames(1);
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return frames;
    }
    std::string Warnings() const {
        std::string all;
        for (const std::string& m : log.Messages(engine::LogLevel::Warning)) all += "\n  " + m;
        return all;
    }
};

TEST_P(PlayerLocationTest, ReplyDecidesTheStoredCode) {
    const LocationCase& c = GetParam();
    GeoServer server(c.mode);
    engine::Settings::Set("geolocation_url", server.Url());
    // With 1 s the client gives up on the trickling reply well inside the 10 s guard.
    engine::Settings::Set("geolocation_timeout_seconds", "1");
    auto player = LoadPlayer();
    engine::GameObject::Create("PlayerLocation")->AddComponent<PlayerLocation>();

    const int frames = RunUntilLogged(c.expectedLog, std::chrono::seconds(10));
    ASSERT_TRUE(log.Contains(c.expectedLog)) << "not logged within 10 s; warnings were: " << Warnings();
    // The game kept running while the request was out: frames went on before the answer.
    EXPECT_GT(frames, 1);
    EXPECT_EQ(server.requests.load(), 1);
    EXPECT_EQ(player->CountryCode, c.expectedCode);
    // Read back from disk, because the object in memory alone would not show that the code was
    // saved.
    const Json saved = Json::parse(dir.Read("PlayerData"));
    EXPECT_EQ(saved["CountryCode"], c.expectedCode);
    Frames(10);
    EXPECT_EQ(server.requests.load(), 1);  // no retry within the start
}

// "Location json: " is logged for a reply without a country code as well, so that line doesn't
// mean success; the stored code tells the two cases apart.
INSTANTIATE_TEST_SUITE_P(
    Replies, PlayerLocationTest,
    ::testing::Values(LocationCase{"Good", GeoServer::Mode::Good, "DE", "Location json: "},
                      LocationCase{"TenMegabytes", GeoServer::Mode::Huge, "", "the answer is larger than 16384 bytes"},
                      LocationCase{"OneBytePerSecond", GeoServer::Mode::Trickle, "", "no complete answer within"},
                      LocationCase{"NotJson", GeoServer::Mode::NotJson, "", "PlayerLocation: Failed to parse JSON. "},
                      LocationCase{"TooManyRequests", GeoServer::Mode::TooManyRequests, "", "429"},
                      LocationCase{"NoCountryCode", GeoServer::Mode::NoCountryCode, "", "Location json: "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerLocationTest, SlowServerIsCutOffAtTheTimeOut) {
    GeoServer server(GeoServer::Mode::Trickle);
    engine::Settings::Set("geolocation_url", server.Url());
    engine::Settings::Set("geolocation_timeout_seconds", "1");
    LoadPlayer();
    engine::GameObject::Create("PlayerLocation")->AddComponent<PlayerLocation>();
    RunUntilLogged("no complete answer within", std::chrono::seconds(10));
    // Ended by the client's 1 s limit, not by the server's 20 s answer.
    EXPECT_TRUE(log.Contains("no complete answer within 1 s"));
    // The component logs this for a reply it received and could parse, so its absence shows that
    // the partial body was not used.
    EXPECT_FALSE(log.Contains("Location json: "));
}

TEST_F(PlayerLocationTest, UnparsableReplyLogsTheBody) {
    GeoServer server(GeoServer::Mode::NotJson);
    engine::Settings::Set("geolocation_url", server.Url());
    LoadPlayer();
    engine::GameObject::Create("PlayerLocation")->AddComponent<PlayerLocation>();
    RunUntilLogged("failed json string", std::chrono::seconds(10));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "failed json string <html>rate limited</html>"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "PlayerLocation: Failed to parse JSON. "));
}

TEST_F(PlayerLocationTest, StoredCodeMakesNoRequest) {
    GeoServer server(GeoServer::Mode::Good);
    engine::Settings::Set("geolocation_url", server.Url());
    auto player = LoadPlayer();
    // Set before the component exists, as a code already in the save is what keeps it from asking.
    player->CountryCode = "FR";
    engine::GameObject::Create("PlayerLocation")->AddComponent<PlayerLocation>();
    // There is no log line to wait for when nothing happens, so a fixed 50 frames, at least 100 ms
    // in all, give an unwanted request time to arrive.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(server.requests.load(), 0);
    EXPECT_EQ(player->CountryCode, "FR");
}

}  // namespace
