// The start of a headless game against a remote-config server that never answers: the frame loop
// must not wait on the request, so the remote settings' fall-back lets the game go on.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "app/GameHost.h"
#include "framework/LocalConfigServer.h"
#include "framework/RemoteManager.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "save/TempDir.h"

namespace {

using namespace OrvaneRumblow;
using namespace OrvaneRumblow::App;
using Clock = std::chrono::steady_clock;

TEST(StartupInProcess, ASilentServerDoesNotHoldAHeadlessStartPastTheFallBack) {
    testing_support::LocalConfigServer server;
    server.Answer(200, R"({"configs":{"base_car_stats":{"topSpeed":35.0}}})");
    server.Hold();
    testing_support::TempDir data;
    const std::string settingsFile = data.path() + "/user-settings.json";
    // A time-out far past the fall-back, so only the fall-back can let the game go on.
    std::ofstream(settingsFile) << R"({"remote_config_url":")" << server.Url()
                                << R"(","remote_config_timeout_seconds":60})";

    Options options;
    options.headless = true;
    options.autoplay = true;
    options.frames = 600;  // ten seconds of game time: the fall-back is due after five
    options.dataDir = data.path() + "/data";
    options.settingsFile = settingsFile;

    engine::ResetStaticState();
    const Clock::time_point start = Clock::now();
    std::optional<double> wentOnAfter;
    std::string carStatsInForce;
    RemoteManager::remoteDataLoaded.Add([&] {
        if (wentOnAfter) return;
        wentOnAfter = std::chrono::duration<double>(Clock::now() - start).count();
        carStatsInForce = RemoteManager::Instance().GetRemoteJsonByKey("base_car_stats");
        server.Release();  // the late answer is not this test's business; let the game quit promptly
    });
    GameObserver observer;
    observer.printLine = [](const std::string&) {};
    RunGame(options, &observer);
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    server.Release();

    ASSERT_TRUE(wentOnAfter) << "the remote settings never arrived";
    // The person waiting is owed five seconds at most; the margin only absorbs a busy machine,
    // and stays well under the request's own time-out.
    EXPECT_LT(*wentOnAfter, 6.5);
    EXPECT_EQ(carStatsInForce, RemoteManager::ShippedRemoteObjects()[0].defaultValues)
        << "it went on with defaults";
    EXPECT_TRUE(server.WaitForRequests(1));
}

}  // namespace
