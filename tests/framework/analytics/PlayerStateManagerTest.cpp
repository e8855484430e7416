/*
 * Checks what PlayerStateManager reports and saves by reading back the Firebase event log and the
 * save files on disk. A test that needs an earlier session registers the records, edits them to
 * look like that session, and only then starts analytics and the manager, because the start works
 * from those values. Two kinds of time are in play: the calendar comes from the fixture's own
 * clock value, while heartbeats and play time advance with the seconds the test runs. Tests that
 * start the game twice destroy the world, reset the static state and install the clock again
 * before loading the records.
 */
#include <gtest/gtest.h>

#include "AnalyticsTestSupport.h"
#include "framework/analytics/PlayerStateManager.h"
#include "platform/Application.h"
#include "platform/Log.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/SaveGameInfo.h"
#include "save/SaveGameManager.h"

namespace {

using namespace analytics_test;
using Orvane::AnalyticsManager;
using Orvane::PlayerStateManager;
using OrvaneRumblow::GameStatisticsDataObject;
using OrvaneRumblow::PlayerDataObject;
using OrvaneRumblow::SaveGameInfo;
using OrvaneRumblow::CommonUtilsBlock::DateTime;
using OrvaneRumblow::LocalSaveGameBlock::SaveFile;
using OrvaneRumblow::LocalSaveGameBlock::SaveGameManager;

// All seven fraction digits are set, so a text form that lost precision would not match the
// 19.1234567Z expected in FirstStartEver.
const DateTime kNow{2026, 12, 20, 3, 14, 19, 1234567, DateTime::Kind::Utc};

// Holds the clock value and the two records the tests edit. The order of use is LoadRecords,
// changes to player and stats, then StartPlayerState.
class PlayerStateFixture : public AnalyticsFixture {
protected:
    void SetUp() override {
        AnalyticsFixture::SetUp();
        // The lambda reads the member at each call, so a test moves the calendar just by assigning
        // now. It has to be installed again after ResetStaticState.
        PlayerStateManager::SetUtcClock([this] { return now; });
    }
    /// Registers records 1 and 6 (from files written by `prepare`, if any) as the start-up does.
    void LoadRecords() {
        SaveGameManager& saves = SaveGameManager::Instance();
        saves.InitializeSaveFile<PlayerDataObject>(SaveGameInfo::c_playerDataID,
                                                   SaveFile("PlayerData", std::make_shared<PlayerDataObject>()));
        saves.InitializeSaveFile<GameStatisticsDataObject>(
            SaveGameInfo::c_gameStatisticsDataID,
            SaveFile("GameStatisticsData", std::make_shared<GameStatisticsDataObject>()));
        // Taken back from the manager so that edits made through player and stats reach the
        // objects the start will read. After a restart LoadRecords must run again, because the old
        // pointers belong to the previous start.
        player = saves.GetSavefile<PlayerDataObject>(SaveGameInfo::c_playerDataID);
        stats = saves.GetSavefile<GameStatisticsDataObject>(SaveGameInfo::c_gameStatisticsDataID);
    }
    // Brings analytics up before Init, so the start's events can be read as soon as this returns,
    // with no further frames. WaitsForAnalyticsBeforeReporting covers the opposite order.
    PlayerStateManager& StartPlayerState() {
        StartAnalytics();
        PlayerStateManager& p = PlayerStateManager::Instance();
        p.Init();
        return p;
    }
    // Reads the whole log on each call, so counts include events from an earlier start in the same
    // test.
    std::vector<Json> Events(const std::string& name) { return EventsNamed(FirebaseLines(), name); }
    // Param gives null for a missing parameter and get<int> then throws, which gtest reports as a
    // failure. A fractional number is cut to its whole part.
    static int IntParam(const Json& e, const std::string& n) { return Param(e, n)["value"].get<int>(); }

    DateTime now = kNow;
    std::shared_ptr<PlayerDataObject> player;
    std::shared_ptr<GameStatisticsDataObject> stats;
};

TEST_F(PlayerStateFixture, FirstStartEver) {
    LoadRecords();
    PlayerStateManager& p = StartPlayerState();
    ASSERT_TRUE(p.IsInit());
    // No session came before this one, so there is nothing to close.
    EXPECT_TRUE(Events("SessionEnded").empty());
    const auto started = Events("SessionStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(IntParam(started[0], "SessionNumber"), 1);
    const auto days = Events("DayRetained");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(IntParam(days[0], "Day"), 0);
    EXPECT_EQ(days[0]["user_properties"]["IsNewUser"], "True");
    EXPECT_EQ(days[0]["user_properties"]["InstallDateUTC"], "2026-12-20T03:14:19.1234567Z");
    EXPECT_EQ(player->InstallDateUTC, "2026-12-20T03:14:19.1234567Z");
    EXPECT_EQ(player->InstallVersion, engine::Application::version());
    EXPECT_EQ(player->CurrentVersion, engine::Application::version());
    EXPECT_EQ(player->DaysRetained, std::vector<int>{0});
}

// Init is called once, before analytics is up. The manager has to finish its start by itself when
// the services become ready.
TEST_F(PlayerStateFixture, WaitsForAnalyticsBeforeReporting) {
    LoadRecords();
    PlayerStateManager& p = PlayerStateManager::Instance();
    p.Init();
    Frames(3);
    EXPECT_FALSE(p.IsInit());
    // The session is not even counted while the manager waits; otherwise a start without analytics
    // would use up a session number.
    EXPECT_EQ(player->TotalSessions, 0);
    // Runs frames until the services are ready. No frame follows before the checks, so the delayed
    // start must be complete by the time this returns.
    StartAnalytics();
    EXPECT_TRUE(p.IsInit());
    EXPECT_EQ(Events("SessionStarted").size(), 1u);
}

TEST_F(PlayerStateFixture, LaterStartReportsThePreviousSession) {
    LoadRecords();
    player->InstallDateUTC = "2026-12-18T03:14:19.0000000Z";
    player->InstallVersion = "0.9.0";
    player->CurrentVersion = "0.9.0";
    player->TotalSessions = 3;
    player->TotalPlayTime = 500;
    // The session length is the play time gained since the last session began: 500 - 200 = 300.
    player->TotalPlayTimeLastSessionStart = 200;
    // Three runs are started, one with the argument 2 and two with 3. The session being closed is
    // number 3, so RunsStarted is 2. The highest stage is 1, and the race time is 30 + 45 + 20 =
    // 95.
    stats->StartNextRun(2);
    stats->StartNextRun(3);
    stats->StageCleared(0, 30);
    stats->StageFailed(1, 45);
    stats->StartNextRun(3);
    stats->StageFailed(0, 20);
    StartPlayerState();
    const auto ended = Events("SessionEnded");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(IntParam(ended[0], "SessionNumber"), 3);
    // The type is checked on its own, because the JSON comparison with 300.0 would also accept the
    // integer 300.
    EXPECT_EQ(Param(ended[0], "SessionLength")["type"], "double");
    EXPECT_EQ(Param(ended[0], "SessionLength")["value"], 300.0);
    EXPECT_EQ(IntParam(ended[0], "RunsStarted"), 2);
    EXPECT_EQ(IntParam(ended[0], "MaxStageReached"), 1);
    EXPECT_EQ(IntParam(ended[0], "TotalRaceTime"), 95);
    const auto started = Events("SessionStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(IntParam(started[0], "SessionNumber"), 4);
    EXPECT_EQ(IntParam(started[0], "TotalPlayTime"), 500);  // + real time since start, under a second here
    // From 18 December 03:14:19 to 20 December 03:14:19.12 is just over 48 hours, which gives day
    // 2.
    EXPECT_EQ(IntParam(Events("DayRetained").at(0), "Day"), 2);
    // Still True in the fourth session, so the property does not simply follow the session count.
    EXPECT_EQ(started[0]["user_properties"]["IsNewUser"], "True");
    EXPECT_TRUE(Events("StageFailed").empty());  // the last run ended with a lost stage
}

TEST_F(PlayerStateFixture, UpdatedAppKeepsTheFirstRecordedVersion) {
    LoadRecords();
    // With both versions already filled in, the start must leave them alone, unlike the first
    // start, which writes the running app's version.
    player->InstallVersion = "0.1.0";
    player->CurrentVersion = "0.1.0";
    player->InstallDateUTC = PlayerStateManager::ToRoundTripText(kNow);
    StartPlayerState();
    EXPECT_EQ(player->CurrentVersion, "0.1.0");
    const auto started = Events("SessionStarted");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["user_properties"]["IsNewUser"], "True");
    EXPECT_EQ(started[0]["user_properties"]["InstallVersion"], "0.1.0");
}

TEST_F(PlayerStateFixture, RunLeftInTheMiddleIsReportedAsQuitAndSaved) {
    LoadRecords();
    // One earlier session is needed, or the start would have no SessionEnded to send and the order
    // check at the end would have nothing to compare.
    player->TotalSessions = 1;
    stats->StartNextRun(1);
    stats->StageCleared(0, 30);
    // Stages 0 and 1 are cleared and nothing ends the run after that, so the player left in stage
    // 2. The race time is that of the cleared stages, 30 + 45 = 75.
    stats->StageCleared(1, 45);
    StartPlayerState();
    const auto failed = Events("StageFailed");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(IntParam(failed[0], "RunId"), 1);
    EXPECT_EQ(IntParam(failed[0], "Stage"), 2);
    EXPECT_EQ(IntParam(failed[0], "FinalWaypoint"), 0);
    EXPECT_EQ(Param(failed[0], "FailReason")["value"], "Quit");
    EXPECT_EQ(IntParam(failed[0], "TotalRaceTime"), 75);
    // The test never asks for a save, so the third entry can be in the file only if the start
    // wrote it. Without that, the same run could be reported as quit again next time.
    const Json saved = Json::parse(dir.Read("GameStatisticsData"));
    ASSERT_EQ(saved["StageEnded"].size(), 3u);
    // The entry added by the start: run 1, then stage 2 with two zeros. ordered_json compares
    // objects in key order, so Item1 to Item3 must also be written in this order.
    EXPECT_EQ(saved["StageEnded"][2], (Json{{"Item1", 1}, {"Item2", {{"Item1", 2}, {"Item2", 0}, {"Item3", 0}}}}));
    // Reported before the session it belongs to ends.
    const auto lines = FirebaseLines();
    // Gives the index of the first line with that name, or the number of lines if there is none,
    // so a missing StageFailed fails the comparison below.
    const auto pos = [&](const std::string& n) {
        return std::find_if(lines.begin(), lines.end(), [&](const Json& j) { return j["name"] == n; }) - lines.begin();
    };
    EXPECT_LT(pos("StageFailed"), pos("SessionEnded"));
}

// --- retention days

struct RetentionCase {
    const char* name;
    // How far the clock is moved past the install date.
    double secondsSinceInstall;
    // Put into DaysRetained before the start, as if earlier starts had sent these days.
    std::vector<int> alreadyReported;
    int expectedDay;  // -1: no event
};
// gtest finds this by argument-dependent lookup and prints the case name instead of the raw bytes
// of the struct.
void PrintTo(const RetentionCase& c, std::ostream* os) { *os << c.name; }

class RetentionTest : public PlayerStateFixture, public ::testing::WithParamInterface<RetentionCase> {};

TEST_P(RetentionTest, ReportsTheWholeDaysSinceInstallOnce) {
    const RetentionCase& c = GetParam();
    LoadRecords();
    // The install date stays at kNow and the clock moves forward instead, so each case is a plain
    // offset in seconds.
    player->InstallDateUTC = PlayerStateManager::ToRoundTripText(kNow);
    player->InstallVersion = player->CurrentVersion = "1";
    player->TotalSessions = 1;
    player->DaysRetained = c.alreadyReported;
    // Must come before StartPlayerState, which works out the day from the clock.
    now = DateTime::FromClockSeconds(kNow.ClockSeconds() + c.secondsSinceInstall, DateTime::Kind::Utc);
    StartPlayerState();
    const auto days = Events("DayRetained");
    if (c.expectedDay < 0) {
        EXPECT_TRUE(days.empty());
        // A start that sends no event must not add the day a second time either.
        EXPECT_EQ(player->DaysRetained, c.alreadyReported);
        return;
    }
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(IntParam(days[0], "Day"), c.expectedDay);
    // The new day goes to the end of the list: {0, 1} becomes {0, 1, 10}.
    EXPECT_EQ(player->DaysRetained.back(), c.expectedDay);
}

// Days are whole blocks of 86400 seconds since the install, not calendar dates: 86399 is still day
// 0 and 86400 is day 1. Ten days and five hours give day 10, and the days passed over since day 1
// are not reported afterwards. Three days and a minute give day 3, which is already in the list,
// so nothing is sent.
INSTANTIATE_TEST_SUITE_P(Days, RetentionTest,
                         ::testing::Values(RetentionCase{"SameMoment", 0, {}, 0},
                                           RetentionCase{"AlmostADay", 86399, {}, 0},
                                           RetentionCase{"OneDay", 86400, {}, 1},
                                           RetentionCase{"TenDaysAndHours", 10 * 86400 + 5 * 3600, {0, 1}, 10},
                                           RetentionCase{"SameDayAgain", 3600, {0}, -1},
                                           RetentionCase{"DayAlreadyReported", 3 * 86400 + 60, {0, 3}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStateFixture, TwoStartsOnTheSameDayReportOnce) {
    LoadRecords();
    StartPlayerState();
    EXPECT_EQ(Events("DayRetained").size(), 1u);
    // Next start: a fresh world, the saved player file, six hours later.
    SaveGameManager::Instance().SaveGame(SaveGameInfo::c_playerDataID);
    world.reset();
    // The reset stands between the two worlds: the old one is gone before it and the new one is
    // created after it, so nothing from the first start carries over except what is on disk.
    engine::ResetStaticState();
    PlayerStateManager::SetUtcClock([this] { return now; });
    world = std::make_unique<engine::World>();
    now = DateTime::FromClockSeconds(kNow.ClockSeconds() + 6 * 3600, DateTime::Kind::Utc);
    LoadRecords();
    // Checked before the manager starts, so the 0 can only have come from the saved file. Six
    // hours later is still day 0, which is why no second event follows.
    EXPECT_EQ(player->DaysRetained, std::vector<int>{0});
    StartPlayerState();
    EXPECT_EQ(Events("DayRetained").size(), 1u);  // only the first start's line
    // The first start had no session to close, so this single line was written by the second
    // start.
    EXPECT_EQ(Events("SessionEnded").size(), 1u);
    EXPECT_EQ(IntParam(Events("SessionStarted").back(), "SessionNumber"), 2);
}

// An install date nobody can read is replaced by the start's time once, with one error, and
// written back: the next start neither reports it again nor loses the retention days.
TEST_F(PlayerStateFixture, AnUnreadableInstallDateIsRepairedOnceAndSaved) {
    LoadRecords();
    // The minutes are given as 1e999, which has the form of a number but cannot be a minute.
    player->InstallDateUTC = "2026-12-20T03:1e999:47.0000000Z";
    player->InstallVersion = player->CurrentVersion = "1";
    player->TotalSessions = 3;
    // Errors are counted from here, so that only those logged by the start itself are compared
    // with 1.
    engine::Log::ResetErrorCount();
    StartPlayerState();
    EXPECT_EQ(engine::Log::ErrorCount(), 1);
    EXPECT_EQ(player->InstallDateUTC, PlayerStateManager::ToRoundTripText(kNow));
    // Read from disk without a save call in the test, so the start must have written the repaired
    // date itself.
    const Json saved = Json::parse(dir.Read("PlayerData"));
    EXPECT_EQ(saved["InstallDateUTC"], PlayerStateManager::ToRoundTripText(kNow));
    const auto days = Events("DayRetained");
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(IntParam(days[0], "Day"), 0);

    // The next start, a day later, from the saved file alone.
    world.reset();
    engine::ResetStaticState();
    PlayerStateManager::SetUtcClock([this] { return now; });
    world = std::make_unique<engine::World>();
    // Exactly one day after the repaired date. Day 1 is right only if that date was read back from
    // the file; a second repair would give day 0 again.
    now = DateTime::FromClockSeconds(kNow.ClockSeconds() + 86400, DateTime::Kind::Utc);
    engine::Log::ResetErrorCount();
    LoadRecords();
    StartPlayerState();
    EXPECT_EQ(engine::Log::ErrorCount(), 0);
    EXPECT_EQ(player->InstallDateUTC, PlayerStateManager::ToRoundTripText(kNow));
    EXPECT_EQ(IntParam(Events("DayRetained").back(), "Day"), 1);
}

// --- heartbeat and play time

struct HeartbeatCase {
    const char* name;
    float timeBetweenHeartbeats;
    // The interval that really applies once the minimum of 15 is enforced, so a setting of 5 beats
    // every 15 seconds.
    float expectedInterval;
};
void PrintTo(const HeartbeatCase& c, std::ostream* os) { *os << c.name; }

class HeartbeatTest : public PlayerStateFixture, public ::testing::WithParamInterface<HeartbeatCase> {};

TEST_P(HeartbeatTest, BeatsAtTheIntervalNeverBelowTheMinimum) {
    const HeartbeatCase& c = GetParam();
    LoadRecords();
    PlayerStateManager& p = PlayerStateManager::Instance();
    // Set before the start, so that the first wait already uses it.
    p.timeBetweenHeartbeats = c.timeBetweenHeartbeats;
    StartPlayerState();
    // The checks fall half a second either side of a beat. With 15 seconds they come at 14.5 with
    // no beat, 15.5 with one and 30.5 with two.
    Seconds(c.expectedInterval - 0.5f);
    EXPECT_TRUE(Events("Heartbeat").empty());
    Seconds(1.0f);
    ASSERT_EQ(Events("Heartbeat").size(), 1u);
    Seconds(c.expectedInterval);
    const auto beats = Events("Heartbeat");
    ASSERT_EQ(beats.size(), 2u);
    EXPECT_EQ(IntParam(beats[1], "SessionNumber"), 1);
    // Each beat saves the player file with the play time counted so far.
    const Json saved = Json::parse(dir.Read("PlayerData"));
    // Both sides are cut to whole seconds before they are compared, so fractions do not matter.
    EXPECT_EQ(static_cast<int>(saved["TotalPlayTime"].get<double>()), IntParam(beats[1], "TotalPlayTime"));
}

INSTANTIATE_TEST_SUITE_P(Intervals, HeartbeatTest,
                         ::testing::Values(HeartbeatCase{"BelowMinimum", 5, 15}, HeartbeatCase{"Minute", 60, 60},
                                           HeartbeatCase{"AtMinimum", 15, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStateFixture, PlayTimeCountsOneSecondAtStartThenEachRealSecond) {
    LoadRecords();
    player->TotalPlayTime = 100;
    player->TotalSessions = 1;
    StartPlayerState();
    // Read from the record rather than taken as 100, because the start may add a fraction of real
    // time to it first.
    const float atStart = player->TotalPlayTimeLastSessionStart;
    EXPECT_FLOAT_EQ(player->TotalPlayTime, atStart + 1);
    // The extra 0.05 keeps the tenth tick clear of frame rounding. One second at the start and ten
    // ticks make 11.
    Seconds(10.05f);
    EXPECT_FLOAT_EQ(player->TotalPlayTime, atStart + 11);
}

// Between heartbeats the play time and the day just retained live only in memory: quitting
// (however the app ends) writes them, so the next start reports the whole session.
TEST_F(PlayerStateFixture, QuittingSavesThePlayTimeSinceTheLastHeartbeat) {
    LoadRecords();
    player->TotalPlayTime = 100;
    player->TotalSessions = 1;
    StartPlayerState();
    Seconds(20.05f);
    ASSERT_TRUE(Events("Heartbeat").empty()) << "quit before the first heartbeat";
    engine::Application::NotifyQuitting();
    const Json saved = Json::parse(dir.Read("PlayerData"));
    // One second counted at the start and twenty ticks make 21, none of which a heartbeat had
    // saved.
    EXPECT_FLOAT_EQ(saved["TotalPlayTime"].get<float>(), player->TotalPlayTimeLastSessionStart + 21);
    EXPECT_EQ(saved["TotalSessions"], 2);
    EXPECT_EQ(saved["DaysRetained"], Json::array({0}));
}

// --- rating prompt

struct RatingCase {
    const char* name;
    // Going by the case names below, 0 is never asked, 1 is feedback sent and 2 is prompt closed.
    int feedbackStatus;
    float secondsSincePrompt;
    bool expected;
};
void PrintTo(const RatingCase& c, std::ostream* os) { *os << c.name; }

class RatingPromptTest : public PlayerStateFixture, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingPromptTest, ThresholdsDependOnEarlierFeedback) {
    const RatingCase& c = GetParam();
    LoadRecords();
    player->FeedbackGivenStatus = c.feedbackStatus;
    // A base other than zero shows that the difference counts: in NeverAsked900 the total is 1900,
    // which would pass the limit of 900 if the total alone were used.
    player->TotalPlayTimeWhenPrompted = 1000;
    player->TotalPlayTime = 1000 + c.secondsSincePrompt;
    PlayerStateManager& p = PlayerStateManager::Instance();
    EXPECT_FALSE(p.ShouldShowRatingPopup());  // no record taken yet
    p.Init();                                 // takes the record; analytics is not needed for the answer
    EXPECT_EQ(p.ShouldShowRatingPopup(), c.expected);
}

// Both limits are exclusive: status 0 needs more than 900 seconds since the last prompt and status
// 2 more than 3600. Status 1 and the unknown 3 give no prompt even after 100000.
INSTANTIATE_TEST_SUITE_P(Thresholds, RatingPromptTest,
                         ::testing::Values(RatingCase{"NeverAsked900", 0, 900, false},
                                           RatingCase{"NeverAsked901", 0, 901, true},
                                           RatingCase{"Closed3600", 2, 3600, false},
                                           RatingCase{"Closed3601", 2, 3601, true},
                                           RatingCase{"Closed901", 2, 901, false},
                                           RatingCase{"Sent", 1, 100000, false},
                                           RatingCase{"UnknownStatus", 3, 100000, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerStateFixture, SaveGameStartUpRunsInit) {
    // Must be installed before the SaveGameInfo component is created. The test never calls Init
    // itself, so IsInit can only become true through this hook.
    PlayerStateManager::InstallSaveGameInitializer();
    StartAnalytics();
    engine::GameObject::Create("SaveGameInfo")->AddComponent<SaveGameInfo>();
    Frames(2);
    EXPECT_TRUE(PlayerStateManager::Instance().IsInit());
    EXPECT_EQ(Events("SessionStarted").size(), 1u);
}

}  // namespace
