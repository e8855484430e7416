/*
 * Exercises the save records on their own, in memory: a record is built, changed through its
 * methods and compared with its JSON text, its getters and the events it raised. Where a test
 * needs a later launch, it serializes the record and reads it back with DeserializeSaveFile,
 * without touching a file. The events are static members of the record types, so a listener hears
 * whichever object of that type changes, including one that is still loading. The statistics tests
 * number runs from 1 and stages from 0.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Json.h"
#include "records/Ability.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/SaveGameManager.h"
#include "save/UpgradeDataObject.h"
#include "support/WorldFixture.h"

namespace {

using namespace OrvaneRumblow;
using engine::LogLevel;
using Orvane::Currency;

class SaveRecordsTest : public testing_support::WorldFixture {};

TEST_F(SaveRecordsTest, AFreshCarRecordHoldsTheHotrod) {
    EXPECT_EQ(engine::json::Serialize(CarDataObject{}),
              R"({"carStates":{"hotrod":{"unlocked":false,"installedTuningParts":{}}}})");
}

TEST_F(SaveRecordsTest, TuningPartsKeepTheirFirstSlotAndOrder) {
    CarDataObject car;
    car.AddTuningPartToCar("placeholder_id", TuningPartId::MachineGun, TuningPartSlotId::Roof);
    car.AddTuningPartToCar("placeholder_id", TuningPartId::CoinBoost, TuningPartSlotId::Back);
    car.AddTuningPartToCar("placeholder_id", TuningPartId::MachineGun, TuningPartSlotId::Front);  // no-op
    using P = std::pair<TuningPartId, TuningPartSlotId>;
    // The third call above asked for Front, but the MachineGun is already installed, so it keeps
    // Roof and its place in front of CoinBoost.
    EXPECT_EQ(car.GetInstalledTuningParts("placeholder_id"),
              (std::vector<P>{{TuningPartId::MachineGun, TuningPartSlotId::Roof},
                              {TuningPartId::CoinBoost, TuningPartSlotId::Back}}));
    car.RemoveTuningPartFromCar("placeholder_id", TuningPartId::MachineGun);
    car.RemoveTuningPartFromCar("placeholder_id", TuningPartId::Wings);  // not installed: nothing
    EXPECT_EQ(car.GetInstalledTuningParts("placeholder_id"),
              (std::vector<P>{{TuningPartId::CoinBoost, TuningPartSlotId::Back}}));
    // Asking about an unknown car gives it an entry.
    EXPECT_TRUE(car.GetInstalledTuningParts("newcar").empty());
    EXPECT_TRUE(car.carStates.contains("newcar"));
}

TEST_F(SaveRecordsTest, TuningLevelsOnlyGoUp) {
    UpgradeDataObject upgrades;
    EXPECT_EQ(upgrades.GetTuningPartLevel(TuningPartId::Magnet), 0);
    EXPECT_TRUE(upgrades.tuningPartUpgradeLevels.contains(TuningPartId::Magnet));  // looked up means stored

    upgrades.SetTuningPartLevel(TuningPartId::Magnet, 2);
    EXPECT_EQ(upgrades.GetTuningPartLevel(TuningPartId::Magnet), 2);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    // Both calls are refused, the equal level as well as the lower one, and each logs an error,
    // hence the two messages expected below.
    upgrades.SetTuningPartLevel(TuningPartId::Magnet, 2);
    upgrades.SetTuningPartLevel(TuningPartId::Magnet, 1);
    EXPECT_EQ(upgrades.GetTuningPartLevel(TuningPartId::Magnet), 2);
    EXPECT_EQ(log.Messages(LogLevel::Error),
              (std::vector<std::string>(2, "Can not set tuning part level lower or same as currently saved level")));
    EXPECT_EQ(engine::json::Serialize(upgrades), R"({"tuningPartUpgradeLevels":{"Magnet":2}})");
}

struct CurrencyCase {
    std::string name;
    Currency::TYPE type;
    int amount;
    int energy, coins, gems;       // after AddCurrency, from 20 / 10 / 5
    // Events carry the new balance and not the difference: 500 coins onto 10 announce 510.
    std::vector<int> energyEvents, coinEvents, gemEvents;
    std::string infoLine;          // logged, or empty
    int amountAfter;               // GetCurrencyAmount(type) afterwards
};
void PrintTo(const CurrencyCase& c, std::ostream* os) { *os << c.name; }

class CurrencyOperations : public testing_support::WorldFixture, public testing::WithParamInterface<CurrencyCase> {};

TEST_P(CurrencyOperations, ChangeTheRightBalanceAndAnnounceIt) {
    const CurrencyCase& c = GetParam();
    CurrencyDataObject wallet;
    wallet.SetCoins(10);
    wallet.SetGems(5);
    std::vector<int> energy, coins, gems;
    // Added after the wallet is set up, so the events for 10 coins and 5 gems are not among those
    // recorded.
    CurrencyDataObject::energyAmountChanged.Add([&](int v) { energy.push_back(v); });
    CurrencyDataObject::coinAmountChanged.Add([&](int v) { coins.push_back(v); });
    CurrencyDataObject::gemAmountChanged.Add([&](int v) { gems.push_back(v); });

    wallet.AddCurrency(c.amount, c.type);

    EXPECT_EQ(wallet.Energy(), c.energy);
    EXPECT_EQ(wallet.Coins(), c.coins);
    EXPECT_EQ(wallet.Gems(), c.gems);
    EXPECT_EQ(energy, c.energyEvents);
    EXPECT_EQ(coins, c.coinEvents);
    EXPECT_EQ(gems, c.gemEvents);
    if (!c.infoLine.empty()) { EXPECT_TRUE(log.Contains(LogLevel::Info, c.infoLine)); }
    EXPECT_EQ(wallet.GetCurrencyAmount(c.type), c.amountAfter);
}

// The energy row starts from the constructor's 20 and adds -1, which gives 19: spending goes
// through AddCurrency too. The last three rows offer 7 of a type without a balance here, so no
// balance moves and no event is raised.
INSTANTIATE_TEST_SUITE_P(
    AllTypes, CurrencyOperations,
    testing::Values(
        CurrencyCase{"EnergyMinusOne", Currency::TYPE::ENERGY, -1, 19, 10, 5, {19}, {}, {}, "", 19},
        CurrencyCase{"Coins", Currency::TYPE::COIN, 500, 20, 510, 5, {}, {510}, {}, "", 510},
        CurrencyCase{"Gems", Currency::TYPE::GEM, 3, 20, 10, 8, {}, {}, {8}, "", 8},
        CurrencyCase{"None", Currency::TYPE::NONE, 7, 20, 10, 5, {}, {}, {},
                     "Error: PlayerDataObject tried to save currencyType NONE.", 0},
        CurrencyCase{"Hard", Currency::TYPE::HARD, 7, 20, 10, 5, {}, {}, {}, "", 0},
        CurrencyCase{"RewardedVideo", Currency::TYPE::REWARDED_VIDEO, 7, 20, 10, 5, {}, {}, {}, "", 0}),
    [](const auto& info) { return info.param.name; });

// A stage's coins go into the wallet once: the record keeps the last stage it credited, saved
// in the same file as the coins, so a stage end that comes round again (read back from the file,
// as after a crash) adds nothing.
TEST_F(SaveRecordsTest, EachStagesCoinsAreCreditedOnce) {
    struct Credit {
        int run, stage, coins;
        bool credited;
        int coinsAfter;
    };
    // The totals follow one wallet: 10 + 40 = 50, + 25 = 75, + 5 = 80, + 0 = 80. Run and stage
    // count together, so stage 0 of run 2 is new although stage 0 of run 1 was credited before. A
    // stage worth 0 coins is still credited, with an event that repeats the total.
    const std::vector<Credit> credits{
        {1, 0, 40, true, 50},   // onto the 10 the wallet held
        {1, 0, 40, false, 50},  // the same stage again
        {1, 1, 25, true, 75},
        {1, 1, 25, false, 75},
        {2, 0, 5, true, 80},    // the next run starts at stage 0 again
        {2, 1, 0, true, 80},
    };
    auto wallet = std::make_shared<CurrencyDataObject>();
    wallet->SetCoins(10);
    std::vector<int> events;
    CurrencyDataObject::coinAmountChanged.Add([&](int c) { events.push_back(c); });
    for (const Credit& c : credits) {
        SCOPED_TRACE("run " + std::to_string(c.run) + " stage " + std::to_string(c.stage));
        // Each credit is tried on the record as read back from its saved form.
        wallet = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<CurrencyDataObject>(
            engine::json::Serialize(*wallet));
        ASSERT_NE(wallet, nullptr);
        // Reading the record back sets its coins and so raises an event of its own; clearing here
        // leaves the one from CreditStageCoins alone.
        events.clear();
        EXPECT_EQ(wallet->CreditStageCoins(c.run, c.stage, c.coins), c.credited);
        EXPECT_EQ(wallet->Coins(), c.coinsAfter);
        EXPECT_EQ(events, c.credited ? std::vector<int>{c.coinsAfter} : std::vector<int>{});
        EXPECT_EQ(wallet->LastCreditedStage(), std::make_pair(c.run, c.stage));
    }
    // A file from before stages were credited has credited none.
    auto older = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<CurrencyDataObject>(
        R"({"Energy":20,"EnergyObtainedDate":"2024-05-01T13:45:10","Coins":7,"Gems":0})");
    ASSERT_NE(older, nullptr);
    // The key LastCreditedStage is absent, so the constructor's run 0, stage -1 stays and stage 0
    // of run 0 counts as new: 7 + 3 = 10 coins.
    EXPECT_TRUE(older->CreditStageCoins(0, 0, 3));
    EXPECT_EQ(older->Coins(), 10);
}

TEST_F(SaveRecordsTest, AskingForCurrencyNoneIsLogged) {
    CurrencyDataObject wallet;
    EXPECT_EQ(wallet.GetCurrencyAmount(Currency::TYPE::NONE), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Error: PlayerDataObject tried to get currencyType NONE."));
}

TEST_F(SaveRecordsTest, XpAnnouncesEveryChangeIncludingLoading) {
    std::vector<int> seen;
    ProgressionDataObject::xpAmountChanged.Add([&](int v) { seen.push_back(v); });
    ProgressionDataObject p;
    p.SetXp(15);
    // Reading the text goes through the setter, so the listener hears 90 from a second object.
    // Neither constructor announces its starting value, which is why just two values are seen.
    auto loaded = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<ProgressionDataObject>(R"({"Xp":90})");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(seen, (std::vector<int>{15, 90}));
    p.PassiveSkillLevels = {1, 2, 0, 4};
    // Adds up the entries there are, 1 + 2 + 0 + 4 = 7; the list need not have the twelve of a new
    // record.
    EXPECT_EQ(p.GetTotalPassiveSkillLevel(), 7);
}

TEST_F(SaveRecordsTest, StatisticsOfOneClearedStageMatchTheSavedForm) {
    GameStatisticsDataObject stats;
    stats.StartNextRun(3);
    stats.StageCleared(0, 41);
    stats.AbilityPicked(static_cast<int>(AbilityId::HPBoost), 1);
    // Stops before LastCompletedRun and the closing brace, so the same text serves for the current
    // form and for the older one that lacks the key. RunsInSessions pairs session 3 with run 1;
    // StageEnded pairs run 1 with stage 0, its race time 41 and a 2 for a cleared stage.
    const std::string runs =
        R"({"RunsStarted":1,"RunsInSessions":[{"Item1":3,"Item2":1}],"StageEnded":[{"Item1":1,"Item2":{"Item1":0,"Item2":41,"Item3":2}}],"AbilitesPicked":[{"Item1":1,"Item2":{"Item1":4,"Item2":1}}])";
    const std::string text = runs + R"(,"LastCompletedRun":0})";
    EXPECT_EQ(engine::json::Serialize(stats), text);
    auto back = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<GameStatisticsDataObject>(text);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(engine::json::Serialize(*back), text);
    // A file from before the completed run was kept reads as no run completed.
    auto older =
        LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<GameStatisticsDataObject>(runs + "}");
    ASSERT_NE(older, nullptr);
    // The older text comes out with LastCompletedRun 0, the constructor's value; since runs count
    // from 1, it matches none of them.
    EXPECT_EQ(engine::json::Serialize(*older), text);
}

TEST_F(SaveRecordsTest, ARunThatClearedEveryStageIsNotCountedAsQuitAtTheNextStart) {
    GameStatisticsDataObject played;
    played.StartNextRun(1);
    for (int stage = 0; stage < 6; ++stage) played.StageCleared(stage, 30 + stage);
    // Marks run 1 as completed. Its last stage entry is a clear, which is also what a run left
    // halfway looks like, as in the next test.
    played.RunCompleted();
    // The next launch reads the record back from its file.
    auto stats = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<GameStatisticsDataObject>(
        engine::json::Serialize(played));
    ASSERT_NE(stats, nullptr);
    std::vector<GameStatisticsDataObject::QuitRun> reported;
    GameStatisticsDataObject::quitRunRecorded.Add([&](const auto& q) { reported.push_back(q); });

    EXPECT_FALSE(stats->QuitLastRunIfEndedEarly());
    EXPECT_EQ(stats->StageEnded().size(), 6u);
    EXPECT_TRUE(reported.empty()) << "no \"Quit\" for a world completed";

    // The mark belongs to that run: the next one, left after its first stage, is quit.
    stats->StartNextRun(2);
    stats->StageCleared(0, 20);
    EXPECT_TRUE(stats->QuitLastRunIfEndedEarly());
    // Run 2 was left after stage 0, so the quit is entered against the stage that follows, 1, with
    // zeros for the rest.
    EXPECT_EQ(stats->StageEnded().back(), (GameStatisticsDataObject::StageEntry{2, {1, 0, 0}}));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].runId, 2);
}

TEST_F(SaveRecordsTest, QuitRunAfterTwoClearedStagesCountsTheNextStageAsQuit) {
    GameStatisticsDataObject stats;
    stats.StartNextRun(1);
    stats.StageCleared(0, 30);
    stats.StageCleared(1, 45);
    std::vector<GameStatisticsDataObject::QuitRun> reported;
    GameStatisticsDataObject::quitRunRecorded.Add([&](const auto& q) { reported.push_back(q); });

    EXPECT_TRUE(stats.QuitLastRunIfEndedEarly());
    ASSERT_EQ(stats.StageEnded().size(), 3u);
    // Stages 0 and 1 were cleared, so the quit counts for stage 2 of run 1; the method appends the
    // entry itself and raises the event once.
    EXPECT_EQ(stats.StageEnded().back(), (GameStatisticsDataObject::StageEntry{1, {2, 0, 0}}));
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].runId, 1);
    EXPECT_EQ(reported[0].stage, 2);
    EXPECT_EQ(reported[0].finalWaypoint, 0);
    EXPECT_EQ(reported[0].failReason, "Quit");
    EXPECT_EQ(reported[0].totalRaceTime, 75);
}

TEST_F(SaveRecordsTest, QuitRunIsNotRecordedAfterALostStage) {
    GameStatisticsDataObject stats;
    stats.StartNextRun(1);
    stats.StageCleared(0, 30);
    stats.StageFailed(1, 12);
    // A failed stage has already ended the run, so there is nothing to quit and no entry joins the
    // two.
    EXPECT_FALSE(stats.QuitLastRunIfEndedEarly());
    EXPECT_EQ(stats.StageEnded().size(), 2u);
}

TEST_F(SaveRecordsTest, QuitRunWithoutAnyEndedStageIsStageZero) {
    GameStatisticsDataObject stats;
    stats.StartNextRun(2);
    EXPECT_TRUE(stats.QuitLastRunIfEndedEarly());
    // No stage has ended, so there is none to count on from and the quit falls on stage 0. The run
    // is 1 although the session is 2.
    EXPECT_EQ(stats.StageEnded().back(), (GameStatisticsDataObject::StageEntry{1, {0, 0, 0}}));
}

TEST_F(SaveRecordsTest, SessionFiguresOnlyCountTheirOwnRuns) {
    GameStatisticsDataObject stats;
    stats.StartNextRun(1);  // run 1
    stats.StageCleared(0, 20);
    stats.StageCleared(1, 25);
    stats.StartNextRun(2);  // run 2
    stats.StageCleared(0, 33);
    stats.StartNextRun(2);  // run 3
    stats.StageFailed(0, 7);
    EXPECT_TRUE(stats.WasPreviousRun());
    EXPECT_EQ(stats.GetCurrentRun(), 3);
    EXPECT_EQ(stats.GetTotalRaceTimeForRun(1), 45);
    EXPECT_EQ(stats.GetTotalRunsInSession(2), 2);
    EXPECT_EQ(stats.GetTotalRunsInSession(5), 0);
    // Gives the highest stage number, not a count: stages 0 and 1 were cleared in session 1, so 1.
    EXPECT_EQ(stats.GetMaxStageReachedInSession(1), 1);
    EXPECT_EQ(stats.GetMaxStageReachedInSession(2), 0);
    // 33 from run 2 and 7 from run 3: the time of a failed stage counts as well.
    EXPECT_EQ(stats.GetTotalRaceTimeInSession(2), 40);
    EXPECT_FALSE(GameStatisticsDataObject{}.WasPreviousRun());
}

}  // namespace
