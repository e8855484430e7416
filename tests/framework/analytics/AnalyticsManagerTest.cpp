/*
 * Logs events, screens and user properties through the analytics manager and reads back the JSON
 * lines that the local Firebase and Kiln services write, to see what reached each of them. A test
 * usually calls StartAnalytics, which runs Init and then frames until the manager reports ready;
 * FirebaseLines and KilnLines flush the service before they read its file. An event logged before
 * the manager is ready is dropped, not kept for later, so the order of Init, frames and LogEvent
 * decides the outcome. Parameterised suites cover provider filters, parameter types and name
 * rules, and the last tests drive the bounded JsonLinesLog queue directly.
 */
#include <gtest/gtest.h>

#include <thread>

#include "AnalyticsTestSupport.h"
#include "platform/analytics/JsonLinesLog.h"

namespace {

using namespace analytics_test;
using Orvane::AnalyticsManager;
using Orvane::AnalyticsProvider;
using Orvane::AnalyticsServiceGoogleFirebase;
using Orvane::AnalyticsValue;
using Orvane::AnalyticsValues;
namespace firebase = engine::analytics::firebase;
namespace kiln = engine::analytics::kiln;

class AnalyticsManagerTest : public AnalyticsFixture {};

// --- provider filters

struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold no
    // spaces or punctuation.
    const char* name;
    // No list at all means no limit, while a list that is present but empty lets the event reach
    // no service.
    AnalyticsManager::ProviderList limit;
    bool reachesFirebase;
    bool reachesKiln;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of a dump
// of its bytes.
void PrintTo(const FilterCase& c, std::ostream* os) { *os << c.name; }

// Adds the parameter through WithParamInterface because AnalyticsFixture already brings in the
// test base class; TestWithParam would add it a second time.
class ProviderFilterTest : public AnalyticsFixture, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ProviderFilterTest, EventReachesOnlyTheListedServices) {
    const FilterCase& c = GetParam();
    AnalyticsManager& m = StartAnalytics();
    ASSERT_TRUE(m.Initialized());
    m.LogEvent("StageCleared", {{"RunId", std::int32_t{1}}}, c.limit);
    // Where nothing was recorded the file may not exist; ReadLines then returns an empty list, so
    // the count is 0 and not an error.
    EXPECT_EQ(EventsNamed(FirebaseLines(), "StageCleared").size(), c.reachesFirebase ? 1u : 0u);
    EXPECT_EQ(EventsNamed(KilnLines(), "StageCleared").size(), c.reachesKiln ? 1u : 0u);
}

// Facebook is a valid provider value with no service behind it here, so naming it alone reaches
// nobody, just as the empty list does.
INSTANTIATE_TEST_SUITE_P(
    Filters, ProviderFilterTest,
    ::testing::Values(FilterCase{"NoList", std::nullopt, true, true},
                      FilterCase{"FirebaseOnly", std::vector{AnalyticsProvider::Firebase}, true, false},
                      FilterCase{"KilnOnly", std::vector{AnalyticsProvider::Kiln}, false, true},
                      FilterCase{"Both", std::vector{AnalyticsProvider::Kiln, AnalyticsProvider::Firebase}, true, true},
                      FilterCase{"ProviderWithoutAdapter", std::vector{AnalyticsProvider::Facebook}, false, false},
                      FilterCase{"EmptyList", std::vector<AnalyticsProvider>{}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- screens

TEST_F(AnalyticsManagerTest, EmptyScreenClassKeepsTheClassLastSet) {
    AnalyticsManager& m = StartAnalytics();
    m.SetScreen("MainMenu", "Menu");
    // The empty class leaves ScreenClass at "Menu" while the name moves on, so the next event must
    // carry the pair Settings and Menu.
    m.SetScreen("Settings", "");
    EXPECT_EQ(m.CurrentScreen, "Settings");
    EXPECT_EQ(m.ScreenClass, "Menu");
    m.LogEvent("RatingGiven", {{"StarAmount", std::int32_t{4}}});
    const auto events = EventsNamed(FirebaseLines(), "RatingGiven");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["screen"], (Json{{"name", "Settings"}, {"class", "Menu"}}));
}

TEST_F(AnalyticsManagerTest, ScreenBeforeInitialisationOnlyUpdatesTheNames) {
    // Init has not been called yet, so SetScreen can change nothing but the manager's own two
    // names.
    AnalyticsManager& m = AnalyticsManager::Instance();
    EXPECT_EQ(m.CurrentScreen, "None");
    EXPECT_EQ(m.ScreenClass, "None");
    m.SetScreen("Race", "Race");
    EXPECT_EQ(m.CurrentScreen, "Race");
    EXPECT_EQ(m.ScreenClass, "Race");
    StartAnalytics();
    m.LogEvent("Heartbeat", {});
    const auto events = EventsNamed(FirebaseLines(), "Heartbeat");
    ASSERT_EQ(events.size(), 1u);
    // Firebase set its own start screen on initialising; the earlier call never reached it.
    EXPECT_EQ(events[0]["screen"], (Json{{"name", "Splash"}, {"class", "Splash"}}));
}

// --- typed parameters

struct ParamCase {
    const char* name;
    AnalyticsValue value;
    Json expected;  // null: the parameter is left out
};
void PrintTo(const ParamCase& c, std::ostream* os) { *os << c.name; }

class FirebaseParameterTest : public AnalyticsFixture, public ::testing::WithParamInterface<ParamCase> {};

TEST_P(FirebaseParameterTest, ValueReachesFirebaseWithItsType) {
    const ParamCase& c = GetParam();
    AnalyticsManager& m = StartAnalytics();
    // P sits between two plain parameters to show that order is kept and that neighbours survive
    // when P is left out. Sorted by name the order would be After, Before, P, and P would be at
    // index 2 instead of 1.
    m.LogEvent("StageFailed", {{"Before", std::int32_t{1}}, {"P", c.value}, {"After", std::string("x")}});
    const auto events = EventsNamed(FirebaseLines(), "StageFailed");
    ASSERT_EQ(events.size(), 1u);
    const Json& params = events[0]["params"];
    // A null expectation means P must be absent, not present with a null value: only Before and
    // After remain, and Param returns null for a name it can't find.
    if (c.expected.is_null()) {
        ASSERT_EQ(params.size(), 2u);
        EXPECT_TRUE(Param(events[0], "P").is_null());
        return;
    }
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[1]["name"], "P");  // order kept
    EXPECT_EQ(params[1]["type"], c.expected["type"]);
    EXPECT_EQ(params[1]["value"], c.expected["value"]);
}

// Firebase lines know int, double and string. 4000000000 is beyond the signed 32-bit maximum of
// 2147483647 and still goes out as an int, but the largest unsigned 64-bit value fits no signed
// 64-bit integer and becomes text. A bool also becomes text, spelled "True". 2.5 and 0.125 are
// exact in binary, so comparing them with == is sound.
INSTANTIATE_TEST_SUITE_P(
    Types, FirebaseParameterTest,
    ::testing::Values(
        ParamCase{"Int32", std::int32_t{-7}, Json{{"type", "int"}, {"value", -7}}},
        ParamCase{"Int8", std::int8_t{5}, Json{{"type", "int"}, {"value", 5}}},
        ParamCase{"UInt32", std::uint32_t{4000000000u}, Json{{"type", "int"}, {"value", 4000000000LL}}},
        ParamCase{"Int64", std::int64_t{1} << 40, Json{{"type", "int"}, {"value", 1LL << 40}}},
        ParamCase{"Single", 2.5f, Json{{"type", "double"}, {"value", 2.5}}},
        ParamCase{"Double", 0.125, Json{{"type", "double"}, {"value", 0.125}}},
        ParamCase{"Text", std::string("Death"), Json{{"type", "string"}, {"value", "Death"}}},
        ParamCase{"UInt64", std::uint64_t{18446744073709551615ull},
                  Json{{"type", "string"}, {"value", "18446744073709551615"}}},
        ParamCase{"Bool", true, Json{{"type", "string"}, {"value", "True"}}},
        ParamCase{"NoValue", std::monostate{}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnalyticsManagerTest, KilnReceivesTheValuesAsGiven) {
    AnalyticsManager& m = StartAnalytics();
    m.LogEvent("StageFailed", {{"RunId", std::int32_t{3}}, {"SessionLength", 2.5f}, {"FailReason", std::string("Death")}});
    const auto events = EventsNamed(KilnLines(), "StageFailed");
    ASSERT_EQ(events.size(), 1u);
    // Kiln keeps the finer type names int32, single and text where Firebase has int, double and
    // string. Json is an ordered type, so the order of the members inside each parameter counts in
    // this comparison too.
    EXPECT_EQ(events[0]["params"], (Json::array({{{"name", "RunId"}, {"type", "int32"}, {"value", 3}},
                                                 {{"name", "SessionLength"}, {"type", "single"}, {"value", 2.5}},
                                                 {{"name", "FailReason"}, {"type", "text"}, {"value", "Death"}}})));
    EXPECT_EQ(events[0]["limit_user_tracking"], true);
}

// --- initialisation

TEST_F(AnalyticsManagerTest, EventInTheFrameOfInitIsLost) {
    AnalyticsManager& m = AnalyticsManager::Instance();
    m.Init();
    // No frame has run since Init, so the services are not ready and this event goes nowhere.
    // StartAnalytics can't be used here because it runs frames straight after Init.
    m.LogEvent("SessionStarted", {{"SessionNumber", std::int32_t{1}}});
    // The limit of 500 passes turns a start that never completes into a failed assertion below
    // instead of a hang.
    for (int i = 0; i < 500 && !m.Initialized(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(m.Initialized());
    m.LogEvent("SessionStarted", {{"SessionNumber", std::int32_t{2}}});
    const auto fb = EventsNamed(FirebaseLines(), "SessionStarted");
    const auto kn = EventsNamed(KilnLines(), "SessionStarted");
    ASSERT_EQ(fb.size(), 1u);
    ASSERT_EQ(kn.size(), 1u);
    // One event with number 2 shows that number 1 was dropped and not delivered late.
    EXPECT_EQ(Param(fb[0], "SessionNumber")["value"], 2);
}

TEST_F(AnalyticsManagerTest, ReadinessIsAnnouncedOnTheMainThreadOnce) {
    const auto mainThread = std::this_thread::get_id();
    std::thread::id checkThread;
    // Set before StartAnalytics because Init leads to the check. The callback notes which thread
    // runs it, and that must not be the main thread.
    firebase::FirebaseApp::SetDependencyCheck([&] {
        checkThread = std::this_thread::get_id();
        return firebase::DependencyStatus::Available;
    });
    std::vector<std::pair<AnalyticsProvider, std::thread::id>> serviceReady;
    int completed = 0;
    // Both handlers are added before the start; added afterwards they would miss the
    // announcements.
    AnalyticsManager::OnServiceInitializeCompleted.Add([&](Orvane::AnalyticsService& s) {
        serviceReady.emplace_back(s.Provider, std::this_thread::get_id());
    });
    AnalyticsManager::OnInitializeCompleted.Add([&] { ++completed; });
    AnalyticsManager& m = StartAnalytics();
    // The manager is ready by now, so these extra frames give a repeated announcement the chance
    // to show up in the counter.
    Frames(5);
    ASSERT_TRUE(m.Initialized());
    EXPECT_NE(checkThread, mainThread);
    ASSERT_EQ(serviceReady.size(), 2u);
    // Kiln reports first and Firebase second. The lookup of service 1 further down relies on the
    // manager listing them in that same order.
    EXPECT_EQ(serviceReady[0].first, AnalyticsProvider::Kiln);
    EXPECT_EQ(serviceReady[1].first, AnalyticsProvider::Firebase);
    // The dependency check ran on another thread, yet its result is announced on the main one, so
    // handlers may touch game state without locks.
    EXPECT_EQ(serviceReady[1].second, mainThread);
    EXPECT_EQ(completed, 1);
    auto* fbService = dynamic_cast<AnalyticsServiceGoogleFirebase*>(m.AnalyticsServices()[1].get());
    ASSERT_NE(fbService, nullptr);
    EXPECT_EQ(fbService->FirebaseApp, firebase::FirebaseApp::DefaultInstance());
    EXPECT_NE(fbService->FirebaseApp, nullptr);
    EXPECT_EQ(kiln::KilnAdsMetaData::Get("gdpr", "consent"), "false");
}

TEST_F(AnalyticsManagerTest, FailedDependencyCheckKeepsAnalyticsDownAndLogsOnce) {
    firebase::FirebaseApp::SetDependencyCheck([] { return firebase::DependencyStatus::UnavailableMissing; });
    AnalyticsManager& m = AnalyticsManager::Instance();
    m.Init();
    // A fixed number of passes replaces StartAnalytics, whose loop would use up all its 500 passes
    // waiting for a readiness that can't come.
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(m.Initialized());
    // Kiln is up by itself, but the manager counts as initialized only when Firebase is too.
    EXPECT_TRUE(m.AnalyticsServices()[0]->Initialized());
    EXPECT_FALSE(m.AnalyticsServices()[1]->Initialized());
    // Comparing the whole list of errors proves both the wording and that nothing was logged twice
    // over the 100 passes.
    EXPECT_EQ(log.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Could not resolve all Firebase dependencies: UnavailableMissing"});
    // The manager holds back the event from Kiln as well, although that service is ready, so not
    // even the folder gets created.
    m.LogEvent("Heartbeat", {});
    EXPECT_FALSE(AnalyticsFolderExists());
}

TEST_F(AnalyticsManagerTest, ConstructorsAndInitialisationLogTheirNames) {
    StartAnalytics();
    for (const char* line : {"AnalyticsServiceKilnAnalytics()", "AnalyticsServiceKilnAnalytics.Initialize()",
                             "AnalyticsServiceGoogleFirebase()", "AnalyticsServiceGoogleFirebase.Initialize()"})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Info, line)) << line;
}

// --- privacy

TEST_F(AnalyticsManagerTest, NothingIsRecordedBeforeTheTermsAreAccepted) {
    // App load and a splash screen that is still waiting for the player's answer.
    kiln::KilnAnalytics::StartupInitialize();
    // Fetching the instance doesn't start it; Init is what the accepted terms trigger, and it
    // stays uncalled until the second half of the test.
    AnalyticsManager& m = AnalyticsManager::Instance();
    Seconds(5);
    m.LogEvent("SessionStarted", {{"SessionNumber", std::int32_t{1}}});
    m.SetProperty("CountryCode", "DE");
    m.SetScreen("Splash", "Loader");
    // Goes around the manager, to show that the services themselves also refuse to record before
    // they are initialized.
    firebase::FirebaseAnalytics::LogEvent("direct", {});
    EXPECT_EQ(kiln::KilnAnalytics::CustomEvent("direct", {}), kiln::AnalyticsResult::NotInitialized);
    // Flushing forces out whatever might be queued, so a missing folder means nothing was taken
    // in, not merely that it had yet to be written.
    engine::analytics::firebase::FirebaseAnalytics::Flush();
    engine::analytics::kiln::KilnAnalytics::Flush();
    EXPECT_FALSE(m.Initialized());
    EXPECT_FALSE(kiln::KilnAnalytics::Initialized());
    EXPECT_FALSE(AnalyticsFolderExists());

    // Accepted: the flow starts.
    StartAnalytics();
    ASSERT_TRUE(m.Initialized());
    m.LogEvent("SessionStarted", {{"SessionNumber", std::int32_t{1}}});
    // The same event was logged before acceptance too; a count of 1 shows that the early one was
    // not kept and sent afterwards.
    EXPECT_EQ(EventsNamed(FirebaseLines(), "SessionStarted").size(), 1u);
    EXPECT_EQ(EventsNamed(KilnLines(), "SessionStarted").size(), 1u);
}

TEST_F(AnalyticsManagerTest, DebugEventToStringListsEntries) {
    // Each entry starts with its own line break, so an event without values ends right after
    // "values: ", trailing space included.
    EXPECT_EQ(AnalyticsManager::DebugEventToString("StageCleared", {{"RunId", std::int32_t{2}}, {"StageTime", 2.5f}}),
              "Event, key: StageCleared, values: \nRunId = 2\nStageTime = 2.5");
    EXPECT_EQ(AnalyticsManager::DebugEventToString("Heartbeat", {}), "Event, key: Heartbeat, values: ");
}

// --- the services' own limits

struct NameCase {
    const char* name;
    std::string eventName;
    bool recorded;
};
void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class EventNameRuleTest : public AnalyticsFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(EventNameRuleTest, BothServicesApplyTheNameRules) {
    const NameCase& c = GetParam();
    StartAnalytics();
    AnalyticsManager::Instance().LogEvent(c.eventName, {{"Day", std::int32_t{1}}});
    // For the empty name EventsNamed would also match a line with no name at all, so a count of 0
    // rules out both.
    EXPECT_EQ(EventsNamed(FirebaseLines(), c.eventName).size(), c.recorded ? 1u : 0u);
    EXPECT_EQ(EventsNamed(KilnLines(), c.eventName).size(), c.recorded ? 1u : 0u);
    if (!c.recorded) {
        // At least two warnings leaves room for one from each service, as both refuse the name.
        EXPECT_GE(log.Count(engine::LogLevel::Warning), 2);
    }
}

// 40 characters pass and 41 fail, which pins the limit. A name must start with a letter and go on
// with letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Names, EventNameRuleTest,
    ::testing::Values(NameCase{"Plain", "DayRetained", true}, NameCase{"Forty", std::string(40, 'a'), true},
                      NameCase{"FortyOne", std::string(41, 'a'), false}, NameCase{"Empty", "", false},
                      NameCase{"LeadingDigit", "1Day", false}, NameCase{"LeadingUnderscore", "_Day", false},
                      NameCase{"Hyphen", "Day-Retained", false}, NameCase{"Space", "Day Retained", false},
                      NameCase{"DigitsAndUnderscores", "Stage_2_Cleared", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Each service guards only its own prefixes: firebase_x still arrives at Kiln and kiln_x at
// Firebase, so one refusal doesn't stop the other delivery.
TEST_F(AnalyticsManagerTest, ReservedPrefixesAreRefusedPerService) {
    StartAnalytics();
    AnalyticsManager& m = AnalyticsManager::Instance();
    m.LogEvent("firebase_x", {});
    m.LogEvent("ga_x", {});
    m.LogEvent("kiln_x", {});
    const auto fb = FirebaseLines();
    const auto kn = KilnLines();
    EXPECT_TRUE(EventsNamed(fb, "firebase_x").empty());
    EXPECT_TRUE(EventsNamed(fb, "ga_x").empty());
    EXPECT_EQ(EventsNamed(fb, "kiln_x").size(), 1u);
    EXPECT_EQ(EventsNamed(kn, "firebase_x").size(), 1u);
    EXPECT_TRUE(EventsNamed(kn, "kiln_x").empty());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped event \"ga_x\""));
}

TEST_F(AnalyticsManagerTest, ParametersBeyondTwentyFiveAreDropped) {
    StartAnalytics();
    AnalyticsValues values;
    // Makes p0 to p25, one more than the 25 allowed. Entries keep the order they were added in, so
    // p25 is the one over the limit; sorted as text it would come before p3.
    for (int i = 0; i < 26; ++i) values["p" + std::to_string(i)] = std::int32_t{i};
    AnalyticsManager::Instance().LogEvent("Many", values);
    const auto fb = EventsNamed(FirebaseLines(), "Many");
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_EQ(fb[0]["params"].size(), 25u);
    EXPECT_TRUE(Param(fb[0], "p25").is_null());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropped parameter \"p25\""));
    // Kiln refuses the whole event, as its SDK does.
    EXPECT_TRUE(EventsNamed(KilnLines(), "Many").empty());
    EXPECT_EQ(kiln::KilnAnalytics::CustomEvent("Many", values), kiln::AnalyticsResult::TooManyItems);
}

TEST_F(AnalyticsManagerTest, UserPropertiesTravelWithLaterEvents) {
    AnalyticsManager& m = StartAnalytics();
    m.SetProperty("CountryCode", "DE");
    m.SetProperty("IsNewUser", "True");
    m.SetProperty("google_thing", "x");
    m.LogEvent("Heartbeat", {});
    const auto events = EventsNamed(FirebaseLines(), "Heartbeat");
    ASSERT_EQ(events.size(), 1u);
    // The exact match shows that google_thing was refused for its prefix and that the other two
    // remain in the order they were set.
    EXPECT_EQ(events[0]["user_properties"], (Json{{"CountryCode", "DE"}, {"IsNewUser", "True"}}));
}

// --- the bounded queue

TEST(JsonLinesLogTest, FullQueueRefusesLinesAndNothingExistsBeforeTheFirst) {
    testing_support::TempDir dir;
    const std::string path = dir.File("sub/events.jsonl");
    {
        // The queue holds 2 lines, a batch is 100 and the interval is 60 s. Two lines never fill a
        // batch and the test ends long before the interval, so only Flush or the destructor
        // writes, which keeps the results independent of timing.
        engine::analytics::JsonLinesLog sink({path, 2, 100, std::chrono::milliseconds(60000)});
        sink.Flush();
        EXPECT_FALSE(std::filesystem::exists(dir.File("sub")));
        EXPECT_TRUE(sink.Enqueue("{\"n\":1}"));
        EXPECT_TRUE(sink.Enqueue("{\"n\":2}"));
        // The writer waits for a full batch or the interval, so the queue is still full.
        EXPECT_FALSE(sink.Enqueue("{\"n\":3}"));
        // Empties the queue to disk, which makes room for the next line.
        sink.Flush();
        EXPECT_EQ(ReadLines(path).size(), 2u);
        EXPECT_TRUE(sink.Enqueue("{\"n\":4}"));
    }
    // Read after the inner block has destroyed the sink. The lines are 1, 2 and 4, since 3 was
    // refused and not put aside.
    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 3u);  // the destructor writes what is queued
    EXPECT_EQ(lines[2]["n"], 4);
}

TEST(JsonLinesLogTest, WriteFailureIsReportedNotSwallowed) {
    testing_support::TempDir dir;
    dir.Write("blocker", "x");  // a file where the folder should be
    // The folder can't be created because a plain file has its name. A batch of 1 and a 10 ms
    // interval let the writer try at once.
    engine::analytics::JsonLinesLog sink({dir.File("blocker/events.jsonl"), 10, 1, std::chrono::milliseconds(10)});
    // Accepting a line only means it was queued; the failure appears when it is written, so errors
    // are collected after the Flush.
    ASSERT_TRUE(sink.Enqueue("{}"));
    sink.Flush();
    const auto errors = sink.TakeWriteErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("1 lines not written"), std::string::npos);
}

}  // namespace
