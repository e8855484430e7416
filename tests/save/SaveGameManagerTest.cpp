/*
 * Runs the save manager's start-up, save and load against files in a test folder and compares the
 * text on disk, the log and the live records that callers hold. A typical test starts the game,
 * changes a record, saves it by id, then relaunches and starts again, so that what it reads must
 * have come from the files. A file written before StartGame stands for what an earlier launch left
 * behind. The parameterized part damages one record's file at a time and follows it through being
 * set aside, replaced from the backup or by defaults, and launched once more.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "SaveTestSupport.h"
#include "platform/storage/FileStore.h"
#include "save/CarDataObject.h"
#include "save/CurrencyDataObject.h"
#include "save/GameStatisticsDataObject.h"
#include "save/PlayerDataObject.h"
#include "save/ProgressionDataObject.h"
#include "save/UpgradeDataObject.h"

namespace {

using namespace OrvaneRumblow;
using LocalSaveGameBlock::SaveFile;
using LocalSaveGameBlock::SaveFileTypeMismatch;
using engine::LogLevel;

class SaveGameManagerTest : public testing_support::SaveFixture {};

// Compared with the file as one whole string, so the order of the keys and the form of the numbers
// (0.0 against 0) count too; a field added to the record or moved within it has to be repeated
// here.
const char* const c_playerDefault =
    R"({"CountryCode":"","PlayerName":"","RemoteConfigGUID":"","InstallVersion":"","CurrentVersion":"",)"
    R"("InstallDateUTC":"","TotalPlayTime":0.0,"TotalSessions":0,"TotalPlayTimeLastSessionStart":0.0,)"
    R"("FeedbackGivenStatus":0,"StarRatingGiven":-1,"TermsAndConditionsOk":false,"ControlTutorialShown":-1,)"
    R"("TotalPlayTimeWhenPrompted":0.0,"DaysRetained":[]})";

TEST_F(SaveGameManagerTest, FirstStartWritesEveryRecordsDefaults) {
    StartGame();

    EXPECT_EQ(dir.Read("PlayerData"), c_playerDefault);
    // "hotrod" comes from the record's constructor, while start-up gives "placeholder_id" its
    // MachineGun and saves the result, so both are in the file after the first launch.
    EXPECT_EQ(dir.Read("CarData"),
              R"({"carStates":{"hotrod":{"unlocked":false,"installedTuningParts":{}},)"
              R"("placeholder_id":{"unlocked":false,"installedTuningParts":{"MachineGun":4}}}})");
    // Record 3 is never saved: its file keeps the defaults, the level lives in memory only.
    EXPECT_EQ(dir.Read("UpgradeData"), R"({"tuningPartUpgradeLevels":{}})");
    EXPECT_EQ(dir.Read("ProgressData"), R"({"PlayerLevel":0,"PassiveSkillLevels":[0,0,0,0,0,0,0,0,0,0,0,0],"Xp":0,"TopStage":0})");
    // A pattern, since the energy date depends on when the test runs. regex_match has to cover the
    // whole text, so an extra or missing key still fails. Item2 starts at -1, one below the first
    // stage, so that stage 0 of run 0 still counts as not yet credited.
    EXPECT_TRUE(std::regex_match(dir.Read("CurrencyData"),
                                 std::regex(R"(\{"Energy":20,"EnergyObtainedDate":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d","Coins":0,"Gems":0,)"
                                            R"("LastCreditedStage":\{"Item1":0,"Item2":-1\},"Purchases":\[\]\})")))
        << dir.Read("CurrencyData");
    EXPECT_EQ(dir.Read("GameStatisticsData"),
              R"({"RunsStarted":0,"RunsInSessions":[],"StageEnded":[],"AbilitesPicked":[],)"
              R"("LastCompletedRun":0})");

    int created = 0;
    for (const auto& m : log.Messages(LogLevel::Info)) created += m.rfind("file did not Exist ", 0) == 0;
    EXPECT_EQ(created, 6);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "file did not Exist GameStatisticsData"));
    EXPECT_EQ(Saves().GetSavefile<UpgradeDataObject>(3)->GetTuningPartLevel(TuningPartId::MachineGun), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SaveGameManagerTest, TheEnergyDateIsStoredAsTheMomentOfCreation) {
    using CommonUtilsBlock::DateTime;
    const double before = DateTime::Now().ClockSeconds();
    StartGame();
    const double after = DateTime::Now().ClockSeconds();
    const double stored = Saves().GetSavefile<CurrencyDataObject>(5)->EnergyObtainedDate().ClockSeconds();
    // The saved form of a date has no fractions of a second, so the lower bound is rounded down:
    // with 100.7 before the start, a stored 100 passes.
    EXPECT_GE(stored, std::floor(before));
    EXPECT_LE(stored, after);
}

TEST_F(SaveGameManagerTest, ChangesSurviveARelaunchAndRaiseTheirEventsWhileLoading) {
    StartGame();
    auto currency = Saves().GetSavefile<CurrencyDataObject>(5);
    currency->SetCoins(1234);
    currency->SetEnergyObtainedDate({2024, 5, 1, 13, 45, 10, 0});
    ASSERT_TRUE(Saves().SaveGame(5));
    EXPECT_EQ(dir.Read("CurrencyData"), R"({"Energy":20,"EnergyObtainedDate":"2024-05-01T13:45:10","Coins":1234,"Gems":0,)"
                                        R"("LastCreditedStage":{"Item1":0,"Item2":-1},"Purchases":[]})");

    Relaunch();
    std::vector<int> coinEvents;
    // The listener has to be in place before StartGame, because loading itself sets the coins and
    // raises the event. One entry is expected: the loaded 1234, with no event for the
    // constructor's 0.
    CurrencyDataObject::coinAmountChanged.Add([&](int c) { coinEvents.push_back(c); });
    StartGame();
    EXPECT_EQ(Saves().GetSavefile<CurrencyDataObject>(5)->Coins(), 1234);
    EXPECT_EQ(coinEvents, std::vector<int>{1234});
    // The starter part is not added twice.
    EXPECT_EQ(Saves().GetSavefile<CarDataObject>(2)->GetCarState("placeholder_id").installedTuningParts.size(), 1u);
}

TEST_F(SaveGameManagerTest, AFileWithoutSomeKeysKeepsTheConstructorsValues) {
    // Each file here has at least one key its record knows; a file with none is treated as
    // unreadable, as the NoKeys and OnlyForeignKeys cases below show. "Unknown" is passed over,
    // and an absent key leaves the constructor's value, such as -1 for StarRatingGiven.
    dir.Write("PlayerData", R"({"CountryCode":"DE","DaysRetained":[0,3],"Unknown":5})");
    dir.Write("ProgressData", R"({"PassiveSkillLevels":[2,1],"Xp":40})");
    dir.Write("CarData", R"({"carStates":{"placeholder_id":{"installedTuningParts":{"Magnet":1}}}})");
    StartGame();

    auto player = Saves().GetSavefile<PlayerDataObject>(1);
    EXPECT_EQ(player->CountryCode, "DE");
    EXPECT_EQ(player->StarRatingGiven, -1);
    EXPECT_EQ(player->ControlTutorialShown, -1);
    EXPECT_EQ(player->DaysRetained, (std::vector<int>{0, 3}));
    auto progress = Saves().GetSavefile<ProgressionDataObject>(4);
    EXPECT_EQ(progress->PassiveSkillLevels, (std::vector<int>{2, 1}));  // replaced, not filled up
    EXPECT_EQ(progress->Xp(), 40);
    auto car = Saves().GetSavefile<CarDataObject>(2);
    ASSERT_EQ(car->carStates.size(), 2u);  // the constructor's "hotrod" stays, in front
    EXPECT_EQ(car->carStates.begin()->first, "hotrod");
    // Magnet is read from the file, where slot 1 is Front, and comes first; the MachineGun is
    // missing there, so start-up appends it. The cars are thus merged into what the record holds,
    // unlike the list of skill levels above.
    EXPECT_EQ(car->GetInstalledTuningParts("placeholder_id"),
              (std::vector<std::pair<TuningPartId, TuningPartSlotId>>{{TuningPartId::Magnet, TuningPartSlotId::Front},
                                                                       {TuningPartId::MachineGun, TuningPartSlotId::Roof}}));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

TEST_F(SaveGameManagerTest, UnknownIdsAndWrongTypesAreReported) {
    StartGame();
    EXPECT_FALSE(Saves().SaveGame(7));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to find save file with ID 7 for saving"));
    EXPECT_FALSE(dir.Exists("7"));

    // An unknown id gives null and an error in the log, but a known id asked for with the wrong
    // type throws: id 2 exists and holds the car record.
    EXPECT_EQ(Saves().GetSavefile<PlayerDataObject>(9), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No save file of type PlayerDataObject found with id 9"));
    EXPECT_THROW((void)Saves().GetSavefile<PlayerDataObject>(2), SaveFileTypeMismatch);
}

TEST_F(SaveGameManagerTest, TheLiveRecordIsTheOneEveryCallerSees) {
    StartGame();
    auto a = Saves().GetSavefile<ProgressionDataObject>(4);
    Saves().GetSavefile<ProgressionDataObject>(4)->TopStage = 6;
    EXPECT_EQ(a->TopStage, 6);
}

// A second start-up registration (a second scene with the managers in it) must not put a fresh
// copy from the file in place of the record callers already hold: their later changes would be
// left out of every save, and a stage recorded into the old copy would be missing from the file.
TEST_F(SaveGameManagerTest, ARecordRegisteredAgainStaysTheObjectCallersHold) {
    StartGame();
    auto stats = Saves().GetSavefile<GameStatisticsDataObject>(6);
    auto progress = Saves().GetSavefile<ProgressionDataObject>(4);
    // Not saved before the second StartGame: the file still has no stage, so a reload from it
    // would lose this one.
    stats->StageCleared(0, 41);
    StartGame();

    EXPECT_EQ(Saves().GetSavefile<GameStatisticsDataObject>(6).get(), stats.get());
    EXPECT_EQ(Saves().GetSavefile<ProgressionDataObject>(4).get(), progress.get());
    // Recorded through the pointer from before the second start, then saved by id. The file ends
    // up with both stages, 0 and 1, which needs the manager to write this very object.
    stats->StageCleared(1, 52);
    ASSERT_TRUE(Saves().SaveGame(6));
    const auto onDisk = LocalSaveGameBlock::SaveGameManager::DeserializeSaveFile<GameStatisticsDataObject>(
        dir.Read("GameStatisticsData"));
    ASSERT_NE(onDisk, nullptr);
    EXPECT_EQ(onDisk->StageEnded().size(), 2u) << dir.Read("GameStatisticsData");
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "Save file 6 (GameStatisticsData) is already registered; its live record is kept"))
        << "a second registration is worth a look";

    // A different record type under a taken id is refused, and the registered one stays.
    EXPECT_FALSE(Saves().InitializeSaveFile<PlayerDataObject>(6, SaveFile("Other", nullptr)));
    EXPECT_EQ(Saves().GetSavefile<GameStatisticsDataObject>(6).get(), stats.get());
    EXPECT_FALSE(dir.Exists("Other"));
}

TEST_F(SaveGameManagerTest, SavingKeepsThePreviousVersionAsBackup) {
    StartGame();
    const std::string first = dir.Read("ProgressData");
    Saves().GetSavefile<ProgressionDataObject>(4)->TopStage = 3;
    ASSERT_TRUE(Saves().SaveGame(4));
    // The backup holds the file as it was before this save, here the defaults from the first
    // start, so it is one save behind the record.
    EXPECT_EQ(dir.Read("ProgressData.bak"), first);
    EXPECT_NE(dir.Read("ProgressData"), first);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_FALSE(engine::storage::IsTemporaryName(entry.path().filename().string())) << entry.path();
}

// ---- unusable files

struct BadFileCase {
    std::string name;
    std::string file;
    std::string content;
    // False removes the .bak file before the launch, which leaves defaults as the one way to get a
    // record.
    bool withBackup;
};
void PrintTo(const BadFileCase& c, std::ostream* os) { *os << c.name; }

class UnusableSaveFile : public testing_support::SaveFixture, public testing::WithParamInterface<BadFileCase> {};

TEST_P(UnusableSaveFile, IsKeptByteForByteAndTheGameStillGetsARecord) {
    const BadFileCase& c = GetParam();
    // A good earlier save, so there is a backup to fall back to.
    StartGame();
    // Four records move away from their defaults, so a record restored from the backup can be told
    // from one started afresh: 77 gems against 0, stage 9 against 0.
    Saves().GetSavefile<CurrencyDataObject>(5)->SetGems(77);
    Saves().GetSavefile<ProgressionDataObject>(4)->TopStage = 9;
    Saves().GetSavefile<PlayerDataObject>(1)->CountryCode = "FI";
    Saves().GetSavefile<GameStatisticsDataObject>(6)->StartNextRun(1);
    for (int id = 1; id <= 6; ++id) ASSERT_TRUE(Saves().SaveGame(id));
    // The first round of saves puts the changed values in the file and leaves the older version in
    // .bak. The second, with nothing changed, brings .bak up to the same version; after one round
    // a restore would bring back 0 gems.
    const std::string good = dir.Read(c.file);
    for (int id = 1; id <= 6; ++id) ASSERT_TRUE(Saves().SaveGame(id));  // the backup now equals `good`
    if (!c.withBackup) std::filesystem::remove(dir.File(c.file + ".bak"));
    dir.Write(c.file, c.content);

    Relaunch();
    log.Clear();
    StartGame();

    EXPECT_TRUE(log.Contains(LogLevel::Error, "Exception while deserializing savefile: " + dir.File(c.file) + ". e: "));
    const auto aside = FilesWith(c.file + ".unreadable-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(dir.Read(aside[0]), c.content);
    // Every record is there and the file is a good one again.
    EXPECT_NE(Saves().GetSavefile<PlayerDataObject>(1), nullptr);
    EXPECT_NE(Saves().GetSavefile<CarDataObject>(2), nullptr);
    EXPECT_NE(Saves().GetSavefile<UpgradeDataObject>(3), nullptr);
    EXPECT_NE(Saves().GetSavefile<ProgressionDataObject>(4), nullptr);
    EXPECT_NE(Saves().GetSavefile<CurrencyDataObject>(5), nullptr);
    EXPECT_NE(Saves().GetSavefile<GameStatisticsDataObject>(6), nullptr);
    if (c.withBackup) {
        EXPECT_EQ(dir.Read(c.file), good);
        EXPECT_EQ(dir.Read(c.file + ".bak"), good)
            << "the backup is never replaced by a file that did not load";
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "restored from its backup"));
    } else {
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "starts again from defaults"));
        EXPECT_NE(dir.Read(c.file), c.content);
    }
    if (c.file == "CurrencyData") { EXPECT_EQ(Saves().GetSavefile<CurrencyDataObject>(5)->Gems(), c.withBackup ? 77 : 0); }
    if (c.file == "ProgressData") {
        EXPECT_EQ(Saves().GetSavefile<ProgressionDataObject>(4)->TopStage, c.withBackup ? 9 : 0);
    }

    // The next launch loads cleanly.
    Relaunch();
    log.Clear();
    StartGame();
    EXPECT_FALSE(log.Contains("Exception while deserializing savefile"));
}

// Builds 6 files x 2 backup states x 8 contents = 96 cases. Each content has to make loading fail
// for whichever record it is written to.
std::vector<BadFileCase> BadFiles() {
    std::vector<BadFileCase> cases;
    // Well-formed JSON under a key the record does know, with a value that does not fit, such as
    // text for the number TotalSessions. The load has to fail rather than keep the default for
    // that key.
    const std::vector<std::pair<std::string, std::string>> wrongTypes = {
        {"PlayerData", R"({"TotalSessions":"three"})"},
        {"CarData", R"({"carStates":{"hotrod":{"installedTuningParts":{"Rocket":1}}}})"},
        {"UpgradeData", R"({"tuningPartUpgradeLevels":[1,2]})"},
        {"ProgressData", R"({"PassiveSkillLevels":[1.5]})"},
        {"CurrencyData", R"({"EnergyObtainedDate":"yesterday"})"},
        {"GameStatisticsData", R"({"StageEnded":[{"Item1":1,"Item2":7}]})"},
    };
    for (const auto& [file, wrongTyped] : wrongTypes) {
        for (bool backup : {true, false}) {
            const std::string suffix = backup ? "_WithBackup" : "_NoBackup";
            // An ordinary literal, not a raw one, since \xff has to become a single byte, one that
            // never occurs in UTF-8 text.
            cases.push_back({file + "_Garbage" + suffix, file, "{\"Coins\":12,,,\xff", backup});
            cases.push_back({file + "_Truncated" + suffix, file, R"({"carStates":{"hotrod":{"unlo)", backup});
            cases.push_back({file + "_Empty" + suffix, file, "", backup});
            cases.push_back({file + "_Null" + suffix, file, "null", backup});
            // Valid JSON, but no save of this record: loading it as defaults would lose the player's
            // progress and, at the next save, the backup too.
            cases.push_back({file + "_NoKeys" + suffix, file, "{}", backup});
            cases.push_back(
                {file + "_OnlyForeignKeys" + suffix, file, R"({"pad":"xxxxxxxx","Unknown":5})", backup});
            cases.push_back({file + "_Array" + suffix, file, "[1,2]", backup});
            cases.push_back({file + "_WrongType" + suffix, file, wrongTyped, backup});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, UnusableSaveFile, testing::ValuesIn(BadFiles()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
