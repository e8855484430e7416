// The difficulty table as stages use it: which row a stage gets, what its handicap multiplies,
// and what happens to rows a designer got wrong.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "framework/RemoteSettingsReader.h"
#include "platform/Log.h"
#include "session/DifficultyTable.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

using namespace OrvaneRumblow;

namespace {

// The fields left out keep the defaults of Difficulty.
Difficulty Row(int track, float handicap) {
    Difficulty d;
    d.trackNumber = track;
    d.handicap = handicap;
    return d;
}

// ---- which row a stage plays with

struct LookupCase {
    const char* name;
    std::vector<Difficulty> rows;
    int stage;
    float factor;  // 1 + the handicap of the row found; 1 when none is
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
class DifficultyLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(DifficultyLookup, StageFindsItsRow) {
    // A copy, because the check edits the table in place and the parameter is const.
    std::vector<Difficulty> rows = GetParam().rows;
    (void)CheckDifficultyRows(rows);
    // The lookup runs on the table as the check left it. The factor identifies the row found,
    // since the rows within a case have different handicaps.
    EXPECT_FLOAT_EQ(EnemyHandicapFactor(DifficultyRowForStage(rows, GetParam().stage)), GetParam().factor);
}

// The factors these rows give are 1, 1.25 and 1.5, so the expected number alone tells which row
// was taken.
const std::vector<Difficulty> kThree = {Row(1, 0), Row(2, 0.25f), Row(3, 0.5f)};

// A stage takes the row with its own number, or else the nearest lower one. Stage 9 of a table
// ending at 3 plays with row 3, 1 + 0.5 = 1.5; stage 2 between rows 1 and 3 plays with row 1, 1 +
// 0.1 = 1.1. With nothing at or below the stage the factor is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, DifficultyLookup,
    ::testing::Values(LookupCase{"FirstStageFirstRow", kThree, 1, 1.0f},
                      LookupCase{"EachStageItsOwnNumber", kThree, 2, 1.25f},
                      LookupCase{"LastRowItself", kThree, 3, 1.5f},
                      LookupCase{"PastTheTableTheLastRow", kThree, 9, 1.5f},
                      LookupCase{"RowsInAnyOrder", {Row(3, 0.5f), Row(1, 0), Row(2, 0.25f)}, 2, 1.25f},
                      LookupCase{"AMissingNumberTakesTheRowBefore", {Row(1, 0.1f), Row(3, 0.5f)}, 2, 1.1f},
                      LookupCase{"BeforeTheFirstRowNoHandicap", {Row(2, 0.3f)}, 1, 1.0f},
                      LookupCase{"EmptyTableNoHandicap", {}, 1, 1.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- rows that make no sense

struct BadRowCase {
    const char* name;
    std::vector<Difficulty> rows;
    // The table expected after the check, held in two parallel lists: entry i of both describes
    // row i, so they must be equally long.
    std::vector<int> keptTracks;
    std::vector<float> keptHandicaps;
    const char* message;  // part of a fault reported
    // A case that trips more than one fault has to say so, as the count is compared exactly.
    std::size_t faults = 1;
};
void PrintTo(const BadRowCase& c, std::ostream* os) { *os << c.name; }
class DifficultyBadRows : public ::testing::TestWithParam<BadRowCase> {};

TEST_P(DifficultyBadRows, RepairedOrDroppedWithAMessage) {
    const BadRowCase& c = GetParam();
    std::vector<Difficulty> rows = c.rows;
    const std::vector<std::string> faults = CheckDifficultyRows(rows);
    // Fatal on a mismatch, because the next line reads faults[0]. Just that first message is
    // matched against the text of the case.
    ASSERT_EQ(faults.size(), c.faults);
    EXPECT_NE(faults[0].find(c.message), std::string::npos) << faults[0];
    // Also fatal, so that the loop cannot index past the end of the expected lists.
    ASSERT_EQ(rows.size(), c.keptTracks.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].trackNumber, c.keptTracks[i]);
        EXPECT_FLOAT_EQ(rows[i].handicap, c.keptHandicaps[i]);
    }
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A bad handicap costs the row its handicap but not its place, while a bad or repeated track
// number costs the whole row. Rows 1 (0.1), 1 (0.9), 2 (0.2) come out as 1 (0.1), 2 (0.2). A gap
// is reported and the rows around it stay. Dropping the sole row, track -1, leaves an empty table,
// which is a second fault.
INSTANTIATE_TEST_SUITE_P(
    Table, DifficultyBadRows,
    ::testing::Values(
        BadRowCase{"NegativeHandicapBecomesZero", {Row(1, 0), Row(2, -0.5f)}, {1, 2}, {0, 0}, "handicap -0.5"},
        BadRowCase{"NaNHandicapBecomesZero", {Row(1, kNaN), Row(2, 0.2f)}, {1, 2}, {0, 0.2f}, "track 1 has handicap"},
        BadRowCase{"InfiniteHandicapBecomesZero", {Row(1, kInf)}, {1}, {0}, "track 1 has handicap"},
        BadRowCase{"DuplicateKeepsTheFirst", {Row(1, 0.1f), Row(1, 0.9f), Row(2, 0.2f)}, {1, 2}, {0.1f, 0.2f},
                   "track number 1 has more than one row"},
        BadRowCase{"TrackZeroIsDropped", {Row(0, 0.4f), Row(1, 0.1f)}, {1}, {0.1f}, "track number 0"},
        BadRowCase{"GapIsNamed", {Row(1, 0), Row(2, 0.1f), Row(4, 0.3f)}, {1, 2, 4}, {0, 0.1f, 0.3f},
                   "track number 3 has no row"},
        BadRowCase{"NoFirstRowIsNamed", {Row(2, 0.1f)}, {2}, {0.1f}, "track number 1 has no row"},
        BadRowCase{"NothingLeftIsSaidToo", {Row(-1, 0.1f)}, {}, {}, "track number -1", 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Guards against false alarms: a handicap of 0 and a table starting at track 1 must pass without a
// message or a lost row.
TEST(DifficultyRows, AGoodTableHasNoFaults) {
    std::vector<Difficulty> rows = kThree;
    EXPECT_TRUE(CheckDifficultyRows(rows).empty());
    EXPECT_EQ(rows.size(), 3u);
}

// ---- the session reads the row of the stage being played

class FixedRemote : public Orvane::IRemoteSettingsReader {
public:
    std::string difficulty;
    engine::Event<> loaded;
    // With the data reported as already there, a session loads its table while it is being
    // created. A test must therefore fill in the difficulty text before its first call of
    // Instance().
    bool DataFetched() const override { return true; }
    engine::Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string& key) override {
        return key == SessionData::c_difficultyKey ? difficulty : "";
    }
};

class SessionDifficulty : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Installed after the base set-up, which resets the process state.
        Orvane::SetRemoteSettingsReader(&remote);
    }
    void TearDown() override {
        // The world goes first, so that a session being destroyed still finds the reader. The
        // pointer is cleared afterwards because the reader dies with the fixture.
        WorldFixture::TearDown();
        Orvane::SetRemoteSettingsReader(nullptr);
    }
    FixedRemote remote;
};

// The stage is the number of finished miniraces plus one. None finished reads row 1, factor 1; one
// finished reads row 2, 1 + 0.4 = 1.4; five finished means stage 6, past the table, which stays on
// row 2.
TEST_F(SessionDifficulty, TheCurrentStageSetsTheHandicap) {
    remote.difficulty = R"([{"trackNumber":1,"handicap":0},{"trackNumber":2,"handicap":0.4}])";
    SessionData& s = SessionData::Instance();
    EXPECT_FLOAT_EQ(s.EnemyHandicap(), 1.0f);
    s.raceData.finishedMiniraces = 1;
    EXPECT_FLOAT_EQ(s.EnemyHandicap(), 1.4f);
    s.raceData.finishedMiniraces = 5;
    EXPECT_FLOAT_EQ(SessionData::CurrentEnemyHandicap(), 1.4f);
}

TEST_F(SessionDifficulty, BadRowsAreLoggedAsErrorsWhenLoaded) {
    remote.difficulty = R"([{"trackNumber":1,"handicap":-2},{"trackNumber":1,"handicap":0.3}])";
    // Must exist before the session does, since the rows are checked during its creation. It hides
    // the fixture's own log of the same name.
    engine::LogCapture log;
    SessionData& s = SessionData::Instance();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "handicap -2"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "more than one row"));
    ASSERT_TRUE(s.difficulties.has_value());
    EXPECT_EQ(s.difficulties->size(), 1u);
    // The first row stays with its -2 turned into 0, giving 1. Had the second row won, the factor
    // would be 1.3.
    EXPECT_FLOAT_EQ(s.EnemyHandicap(), 1.0f);
}

TEST_F(SessionDifficulty, WithoutASessionNothingIsHandicapped) {
    // HasInstance() is asked because Instance() would create the session whose absence is being
    // tested.
    EXPECT_FALSE(SessionData::HasInstance());
    EXPECT_FLOAT_EQ(SessionData::CurrentEnemyHandicap(), 1.0f);
}

}  // namespace
