// The autoplay bot's report lines, the choice it makes in an ability popup and the button it
// answers dialogs with.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "app/Autoplay.h"
#include "app/GameHost.h"
#include "framework/popups/Popup.h"
#include "platform/Log.h"
#include "platform/StaticState.h"
#include "run/ResultScreen.h"
#include "save/TempDir.h"

using namespace OrvaneRumblow;
using namespace OrvaneRumblow::App;

namespace {

TEST(AutoplayLines, StageAndRunLinesHaveTheirFixedShape) {
    EXPECT_EQ(FormatStageLine({1, 3, true, 74, 9, 31, 62, 100}),
              "run 1 stage 3 cleared time 74s kills 9 coins 31 hp 62/100");
    EXPECT_EQ(FormatStageLine({2, 1, false, 5, 0, 0, 0, 120}),
              "run 2 stage 1 lost time 5s kills 0 coins 0 hp 0/120");
    EXPECT_EQ(FormatRunLine({1, 3, 6, 2, 201, 25, 80, 130, 2}),
              "run 1 summary stages 3/6 cleared 2 time 201s kills 25 coins 80 wallet 130 skills 2");
}

struct OfferCase {
    const char* name;
    std::vector<AbilityId> offers;
    bool heal;
    float health, maxHealth;
    int expected;  ///< slot, or c_autoplayHealChoice
};
// GoogleTest finds this through the argument's namespace, so it must stay beside the type; a
// failing case then prints its name instead of raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}
class AutoplayChoice : public testing::TestWithParam<OfferCase> {};

TEST_P(AutoplayChoice, TakesWhatHelpsMost) {
    const OfferCase& c = GetParam();
    EXPECT_EQ(ChooseOffer(c.offers, c.heal, c.health, c.maxHealth), c.expected);
}

using A = AbilityId;
// The heal edge is pinned from both sides: 60 of 100 still takes the heal, 61 of 100 takes the
// boost in slot 0. A maximum of 0 gives no usable ratio and counts as healthy, so slot 1 wins
// there although a heal is offered. With no abilities to pick from, the heal choice comes back
// whether or not a heal was offered.
INSTANTIATE_TEST_SUITE_P(
    Autoplay, AutoplayChoice,
    testing::Values(
        OfferCase{"DamageFirst", {A::DodgeMaster, A::AttackBoost, A::Poison}, false, 100, 100, 1},
        OfferCase{"BestOfTheRest", {A::EngineShot, A::Poison, A::DodgeMaster}, false, 100, 100, 1},
        OfferCase{"HealthyIgnoresHeal", {A::DodgeMaster, A::Poison, A::FastLoader}, true, 90, 100, 2},
        OfferCase{"HurtTakesHeal",
                  {A::AttackBoost, A::FastLoader, A::ExtraBarrel},
                  true,
                  40,
                  100,
                  c_autoplayHealChoice},
        OfferCase{"HealAtTheEdgeWastesNothing", {A::AttackBoost}, true, 60, 100, c_autoplayHealChoice},
        OfferCase{"JustAboveTheEdge", {A::AttackBoost}, true, 61, 100, 0},
        OfferCase{
            "HurtWithoutHealWantsHpBoost", {A::AttackBoost, A::HPBoost, A::FastLoader}, false, 30, 100, 1},
        OfferCase{"HealthyHpBoostWaits", {A::HPBoost, A::CritMaster}, false, 80, 100, 1},
        OfferCase{"OnlyHealOffered", {}, true, 100, 100, c_autoplayHealChoice},
        OfferCase{"NothingOffered", {}, false, 100, 100, c_autoplayHealChoice},
        OfferCase{"UnknownMaximumCountsAsHealthy", {A::Poison, A::AttackBoost}, true, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The result is an index into the list. An "OK" wins wherever it stands, as slot 0 of {"OK",
// "Cancel"} shows; without one the last button is taken, and an empty list gives 0.
TEST(AutoplayDialogs, AcceptsWithOkOrTheLastButton) {
    EXPECT_EQ(AcceptingButton({"Terms", "OK"}), 1);
    EXPECT_EQ(AcceptingButton({"OK", "Cancel"}), 0);
    EXPECT_EQ(AcceptingButton({"No", "Yes"}), 1);
    EXPECT_EQ(AcceptingButton({}), 0);
}

}  // namespace

namespace {

// Benchmarks and balancing tools play many games in one process: each must start from a clean
// slate, so the same seed plays alike however many games came before.
TEST(AutoplayInProcess, TheSameSeedPlaysAlikeGameAfterGame) {
    auto play = [](std::uint64_t seed) {
        // Each game gets a data folder of its own, so nothing saved by one game can change the
        // next.
        testing_support::TempDir data;
        Options options;
        options.headless = true;
        options.autoplay = true;
        options.seed = seed;
        options.dataDir = data.path();
        GameObserver observer;
        std::vector<std::string> lines;
        // The lambda holds a reference to the local list, which is fine because the observer is
        // used only while this call is running.
        observer.printLine = [&lines](const std::string& line) { lines.push_back(line); };
        // Reset on both sides of the game: before it to drop what earlier tests left, after it so
        // that later tests don't inherit this game's state.
        engine::ResetStaticState();
        const int code = RunGame(options, &observer);
        engine::ResetStaticState();
        // The game set the log up for itself; the other tests had none.
        engine::Log::Configure("", false);
        engine::Log::SetConsoleLevel(engine::LogLevel::Info);
        // These are EXPECT checks because ASSERT returns without a value, which doesn't compile in
        // a lambda that returns the lines.
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(observer.autoplayFinished);
        EXPECT_EQ(observer.runs.size(), 1u);
        EXPECT_GT(observer.simulatedSeconds, 0);
        // One line is printed per stage and one per run, and nothing else goes through the
        // observer.
        EXPECT_EQ(lines.size(), observer.stages.size() + observer.runs.size());
        return lines;
    };
    // The game with seed 8 is played only to disturb the process between the two games with seed
    // 7, whose report lines must then match text for text.
    const auto first = play(7);
    play(8);
    EXPECT_EQ(play(7), first);
}

// The result screen at the end of a bot's run shows the same run the bot reports: its racing
// time, the enemies the player destroyed and the coins, all counted while the stages were on.
TEST(AutoplayInProcess, TheResultScreenShowsTheRunTheBotReports) {
    testing_support::TempDir data;
    Options options;
    options.headless = true;
    options.autoplay = true;
    options.seed = 7;
    options.dataDir = data.path();
    GameObserver observer;
    observer.printLine = [](const std::string&) {};
    engine::ResetStaticState();
    // What the result screen showed, read as the bot closes it from the menu button.
    std::vector<std::string> shown;
    Orvane::Popup::OnPopupClosed.Add([&shown](Orvane::Popup* popup) {
        const auto* screen = popup ? popup->GetComponent<ResultScreen>() : nullptr;
        if (!screen) return;
        shown = {screen->_runTimeText->text, screen->_killsText->text, screen->_coinAmountText->text};
    });
    const int code = RunGame(options, &observer);
    engine::ResetStaticState();
    engine::Log::Configure("", false);
    engine::Log::SetConsoleLevel(engine::LogLevel::Info);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(observer.runs.size(), 1u);
    const AutoplayRun& run = observer.runs[0];
    ASSERT_GT(run.kills, 0) << "a run worth checking destroys something";
    EXPECT_EQ(shown, (std::vector<std::string>{ResultScreen::RunTimeText(run.seconds),
                                               std::to_string(run.kills), std::to_string(run.coins)}));
}

}  // namespace
