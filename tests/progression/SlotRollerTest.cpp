/*
 * Tests for the roller that offers up to three abilities and for the listener that shows the text
 * of the chosen one. The fixture installs a fake settings reader, seeds the random generator,
 * loads ten ability records and records the ids sent through the static abilityChosen event. Tests
 * adjust the shared SessionData and the seed first and spawn afterwards, because with the remote
 * data fetched the roll happens while the roller is being spawned. Switching a roller off and on
 * gives a new roll, and Frames or Seconds moves the animations on. Most rules are checked through
 * tables of named cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "framework/RemoteSettingsReader.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "platform/math/Random.h"
#include "platform/ui/Widgets.h"
#include "progression/AbilityListener.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"

using namespace engine;
using namespace OrvaneRumblow;

namespace {

// Stands in for the settings source. It starts as already fetched, so a spawned roller draws at
// once; a test that wants the waiting state clears the flag before spawning.
class FakeRemote : public Orvane::IRemoteSettingsReader {
public:
    bool fetched = true;
    Event<> loaded;
    bool DataFetched() const override { return fetched; }
    Event<>& RemoteDataLoaded() override { return loaded; }
    std::string GetRemoteJsonByKey(const std::string&) override { return {}; }
    // The flag is set before the event fires, so a handler that asks DataFetched during the call
    // already gets true.
    void Apply() {
        fetched = true;
        loaded.Invoke();
    }
};

// Builds a record whose texts follow from the numeric id: id 3 gives "Name3" and "Description3",
// which the info text cases expect literally. The stat list and the increase list hold one entry
// each and belong together by position.
Ability Record(AbilityId id, int maxLevel, float increase = 0.1f) {
    Ability a;
    a.id = id;
    a.name = "Name" + std::to_string(static_cast<int>(id));
    a.description = "Description" + std::to_string(static_cast<int>(id));
    a.maxLevel = maxLevel;
    a.affectedCarStats = {CarStatNames::CriticalHitChance};
    a.increasesPerStat = {increase};
    return a;
}

// Ids run from 0 to count - 1 in order, so a record's index equals its id. Any id from count
// upwards is unknown to the run.
std::vector<Ability> Catalogue(int count, int maxLevel = 3) {
    std::vector<Ability> out;
    for (int i = 0; i < count; ++i) out.push_back(Record(static_cast<AbilityId>(i), maxLevel));
    return out;
}

// Used both to fill the roller's sprite list and to work out the expected sprite, so the two
// cannot drift apart.
std::string SpriteOf(AbilityId id) { return "ability" + std::to_string(static_cast<int>(id)); }

constexpr int kImagesPerColumn = 4;
// Height at which the columns start; they travel down from here and come to rest at 0.
constexpr float kStartY = 300;

// Shared base for the roller and listener tests. It owns the fake reader and the list of reported
// choices.
class SlotRollerTest : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // Must be in place before a roller is spawned, since the roller decides on enabling
        // whether to draw or to wait.
        Orvane::SetRemoteSettingsReader(&remote);
        // A fixed seed makes every run draw the same sequence, which keeps the statistical test
        // repeatable.
        Random::InitState(7);
        SessionData& s = SessionData::Instance();
        s.abilities = Catalogue(10);
        // The event is static, so this catches choices from whichever roller a test spawns, and
        // direct Invoke calls too.
        SlotRoller::abilityChosen.Add([this](int id) { chosen.push_back(id); });
    }
    // The base is torn down while the fake is still installed. The pointer is cleared afterwards,
    // before the member it points to is destroyed.
    void TearDown() override {
        WorldFixture::TearDown();
        Orvane::SetRemoteSettingsReader(nullptr);
    }

    /// The ability popup's roller: one sprite per ability, three columns of stacked images.
    SlotRoller* SpawnRoller() {
        const Template tmpl("ChooseNewAbilityPopup", [](GameObject& root) {
            auto* roller = root.AddComponent<SlotRoller>();
            for (int i = 0; i < 10; ++i) {
                // Ids and sprites are parallel lists: entry i of one belongs to entry i of the
                // other, so both must grow together.
                roller->_abilityIds.push_back(static_cast<AbilityId>(i));
                roller->_abilitySprites.push_back(SpriteOf(static_cast<AbilityId>(i)));
            }
            roller->_titleText = GameObject::Create("Title", &root.transform())->AddComponent<Text>();
            // Pointers to the three separately named image lists let one loop fill them by column
            // number.
            std::array<std::vector<Ref<Image>>*, 3> columns{&roller->_slot1Images, &roller->_slot2Images,
                                                            &roller->_slot3Images};
            for (int c = 0; c < 3; ++c) {
                auto* container = GameObject::Create("Column", &root.transform())->AddComponent<Widget>();
                // Columns stand 200 apart, at x 0, 200 and 400, and share the same starting
                // height.
                container->position = {static_cast<float>(c) * 200, kStartY};
                roller->_slotImageContainers[static_cast<std::size_t>(c)] = container;
                for (int i = 0; i < kImagesPerColumn; ++i)
                    columns[static_cast<std::size_t>(c)]->emplace_back(
                        GameObject::Create("Image", &container->transform())->AddComponent<Image>());
                roller->_abilityNames[static_cast<std::size_t>(c)] =
                    GameObject::Create("Name", &root.transform())->AddComponent<Text>();
                roller->_abilityDescriptions[static_cast<std::size_t>(c)] =
                    GameObject::Create("Description", &root.transform())->AddComponent<Text>();
            }
            roller->_healButton =
                GameObject::Create("Heal", &root.transform())->AddComponent<engine::Button>();
            roller->_healthText = GameObject::Create("Health", &root.transform())->AddComponent<Text>();
        });
        return Instantiate(tmpl)->GetComponent<SlotRoller>();
    }
    // Reduces records to plain numbers and keeps their order, so lists can be compared directly
    // with the tables.
    static std::vector<int> Ids(const std::vector<Ability>& list) {
        std::vector<int> out;
        for (const Ability& a : list) out.push_back(static_cast<int>(a.id));
        return out;
    }
    // Gives the slot that currently offers the ability, or -1 if none does. The answer holds only
    // until the next roll.
    static int SlotOf(const SlotRoller& roller, AbilityId id) {
        const auto& c = roller.AbilityChoices();
        for (std::size_t i = 0; i < c.size(); ++i)
            if (c[i].id == id) return static_cast<int>(i);
        return -1;
    }

    FakeRemote remote;
    // Reported ids in the order they arrived; a heal appears as -1.
    std::vector<int> chosen;
};

// ---- eligibility

struct PoolCase {
    const char* name;
    std::vector<int> maxLevels;  ///< one record per entry, ids 0, 1, 2...
    // Ids taken before the check. Repeating an id takes it again and raises its level.
    std::vector<int> picks;
    // Ids in catalogue order, since the comparison is sensitive to order.
    std::vector<int> expected;
};
// GoogleTest finds this overload by argument lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const PoolCase& c, std::ostream* os) { *os << c.name; }
class EligiblePool : public SlotRollerTest, public ::testing::WithParamInterface<PoolCase> {};

TEST_P(EligiblePool, RecordsTheRunCanStillTake) {
    const PoolCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    // Replaces the fixture's ten records with a present but empty catalogue, which is a different
    // state from having no catalogue at all.
    s.abilities.emplace();
    for (std::size_t i = 0; i < c.maxLevels.size(); ++i)
        s.abilities->push_back(Record(static_cast<AbilityId>(i), c.maxLevels[i]));
    for (int id : c.picks) s.AddActiveAbility(static_cast<AbilityId>(id));
    EXPECT_EQ(Ids(SlotRoller::EligibleAbilities(s)), c.expected);
}

// In AtMaxLevelIsNeverOffered, id 0 allows two levels and is taken twice, so only 1, 2 and 3
// remain. Taken once, it stays in the pool at its old position. The case names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, EligiblePool,
    ::testing::Values(PoolCase{"NothingTakenOffersAllInOrder", {3, 3, 3, 3}, {}, {0, 1, 2, 3}},
                      PoolCase{"AtMaxLevelIsNeverOffered", {2, 3, 3, 3}, {0, 0}, {1, 2, 3}},
                      PoolCase{"BelowMaxLevelIsOfferedAgain", {2, 3, 3, 3}, {0}, {0, 1, 2, 3}},
                      PoolCase{"MaxLevelOneGoesAfterOnePick", {1, 1, 3}, {1}, {0, 2}},
                      PoolCase{"EverythingAtMaxLeavesNothing", {1, 2}, {0, 1, 1}, {}},
                      PoolCase{"NoCatalogueEntries", {}, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotRollerTest, NoCatalogueYetGivesAnEmptyPool) {
    // Leaves the optional without a value, so the pool function has to cope with missing data as
    // well as with an empty list.
    SessionData::Instance().abilities.reset();
    EXPECT_TRUE(SlotRoller::EligibleAbilities(SessionData::Instance()).empty());
}

// ---- draws

struct DrawCase {
    const char* name;
    std::uint64_t seed;
    std::vector<int> maxLevels;
    std::vector<int> picks;
    // The smaller of three and the number of eligible records.
    std::size_t offers;
};
void PrintTo(const DrawCase& c, std::ostream* os) { *os << c.name; }
class Draws : public SlotRollerTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(Draws, DifferentAbilitiesFromTheEligiblePool) {
    const DrawCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    s.abilities.emplace();
    for (std::size_t i = 0; i < c.maxLevels.size(); ++i)
        s.abilities->push_back(Record(static_cast<AbilityId>(i), c.maxLevels[i]));
    for (int id : c.picks) s.AddActiveAbility(static_cast<AbilityId>(id));
    // Taken before the roll as the reference that each offer must belong to.
    const std::vector<int> eligible = Ids(SlotRoller::EligibleAbilities(s));

    // Seeded directly before spawning, so the setup above cannot shift the sequence the roll draws
    // from.
    Random::InitState(c.seed);
    SlotRoller* roller = SpawnRoller();
    const std::vector<int> offered = Ids(roller->AbilityChoices());
    ASSERT_EQ(offered.size(), c.offers);
    // A set drops duplicates, so equal sizes mean that no ability was offered twice.
    EXPECT_EQ(std::set<int>(offered.begin(), offered.end()).size(), offered.size()) << "all different";
    for (int id : offered) EXPECT_NE(std::find(eligible.begin(), eligible.end(), id), eligible.end()) << id;

    // The same seed offers the same roll.
    Destroy(&roller->gameObject());
    // The frame runs before the generator is seeded again, so numbers drawn during it cannot
    // change the second roll.
    Frames(1);
    Random::InitState(c.seed);
    EXPECT_EQ(Ids(SpawnRoller()->AbilityChoices()), offered);
}

// MaxedOnesLeftOut has six records, of which 0 to 3 allow one level and are taken. Ids 4 and 5
// remain, so two slots are filled and the third has no offer.
INSTANTIATE_TEST_SUITE_P(
    Table, Draws,
    ::testing::Values(DrawCase{"TenFresh", 1, std::vector<int>(10, 3), {}, 3},
                      DrawCase{"TenFreshOtherSeed", 99, std::vector<int>(10, 3), {}, 3},
                      DrawCase{"MaxedOnesLeftOut", 5, {1, 1, 1, 1, 1, 3}, {0, 1, 2, 3}, 2},
                      DrawCase{"ExactlyThreeLeft", 3, {1, 1, 3, 3, 3}, {0, 1}, 3},
                      DrawCase{"OneLeft", 4, {1, 1, 1, 3}, {0, 1, 2}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// With ten abilities and 3000 rolls, each pair of slot and id should come up about 300 times. The
// standard deviation is the root of 3000 * 0.1 * 0.9, about 16, so the tolerance of 75 is more
// than four deviations wide. Nothing is picked, so the pool stays at ten throughout.
TEST_F(SlotRollerTest, EachAbilityIsEquallyLikelyInEachSlot) {
    SlotRoller* roller = SpawnRoller();
    constexpr int kRolls = 3000;
    std::map<std::pair<int, int>, int> counts;  // (slot, id)
    for (int r = 0; r < kRolls; ++r) {
        roller->SetEnabled(false);
        // Enabling again starts a fresh roll on the same roller, without building the whole popup
        // anew.
        roller->SetEnabled(true);
        const auto ids = Ids(roller->AbilityChoices());
        ASSERT_EQ(ids.size(), 3u);
        for (int slot = 0; slot < 3; ++slot) ++counts[{slot, ids[static_cast<std::size_t>(slot)]}];
    }
    // Indexing the map creates an entry only for a pair that was seen, so 3 slots times 10 ids
    // gives 30 only if none is missing.
    ASSERT_EQ(counts.size(), 30u) << "every ability turns up in every slot";
    for (auto [key, n] : counts) EXPECT_NEAR(n, kRolls / 10, 75) << "slot " << key.first << " id " << key.second;
}

TEST_F(SlotRollerTest, AnEmptyPoolIsLoggedAndOffersNothing) {
    SessionData::Instance().abilities.emplace();
    SlotRoller* roller = SpawnRoller();
    EXPECT_TRUE(roller->AbilityChoices().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ability pool is empty!"));
    // With no offers, each slot must refuse the choice and send no event.
    for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(roller->ChooseAbility(slot));
    EXPECT_TRUE(chosen.empty());
}

TEST_F(SlotRollerTest, ASlotWithoutAnOfferDoesNothing) {
    SessionData::Instance().abilities = Catalogue(2);
    SlotRoller* roller = SpawnRoller();
    ASSERT_EQ(roller->AbilityChoices().size(), 2u);
    // Two records fill slots 0 and 1, so 2 lies just past the end and -1 just before the start.
    // Both must leave the levels untouched.
    EXPECT_FALSE(roller->ChooseAbility(2));
    EXPECT_FALSE(roller->ChooseAbility(-1));
    EXPECT_TRUE(chosen.empty());
    EXPECT_TRUE(SessionData::Instance().abilityLevels.empty());
    EXPECT_EQ(roller->_abilityDescriptions[2]->text, "") << "nothing to describe";
}

// ---- the columns

TEST_F(SlotRollerTest, ColumnsStopOnTheirOwnChoiceAndFillTheRestFromAllSprites) {
    SlotRoller* roller = SpawnRoller();
    const std::array<const std::vector<Ref<Image>>*, 3> columns{&roller->_slot1Images, &roller->_slot2Images,
                                                               &roller->_slot3Images};
    std::set<std::string> all(roller->_abilitySprites.begin(), roller->_abilitySprites.end());
    for (std::size_t k = 0; k < 3; ++k) {
        // Image 0 is the one the column stops on, so it must carry the sprite of that slot's
        // offer.
        EXPECT_EQ((*columns[k])[0]->sprite, SpriteOf(roller->AbilityChoices()[k].id)) << "column " << k;
        // The other images are filler: any known sprite will do, and repeats are allowed.
        for (int i = 1; i < kImagesPerColumn; ++i) EXPECT_TRUE(all.count((*columns[k])[static_cast<std::size_t>(i)]->sprite));
    }
}

TEST_F(SlotRollerTest, ColumnsSpinPastTheStopThenSettleAndOnlyThenShowNames) {
    SlotRoller* roller = SpawnRoller();
    auto y = [&](int c) { return roller->_slotImageContainers[static_cast<std::size_t>(c)]->position.y; };
    // Each text is followed by a bar, so three empty names read "|||" and a name in the wrong
    // column shows up as a difference.
    auto names = [&] {
        std::string out;
        for (auto& t : roller->_abilityNames) out += t->text + "|";
        return out;
    };
    auto descriptions = [&] {
        std::string out;
        for (auto& t : roller->_abilityDescriptions) out += t->text + "|";
        return out;
    };
    const std::string offered = roller->AbilityChoices()[0].description + "|" +
                                roller->AbilityChoices()[1].description + "|" +
                                roller->AbilityChoices()[2].description + "|";
    EXPECT_EQ(descriptions(), offered) << "what each offer does shows from the draw on";
    Frames(30);
    // After 30 frames the first column is still on its way and has not passed the overshoot limit
    // of -20.
    EXPECT_GT(y(0), -20.0f);
    EXPECT_LT(y(0), kStartY);
    EXPECT_EQ(names(), "|||") << "names stay empty while spinning";
    EXPECT_EQ(descriptions(), offered);
    // This makes 65 frames in all. The second column is now below 0 and moving back, and the names
    // are already filled in, so they appear before the columns come to rest.
    Frames(35);
    EXPECT_GE(y(1), -20.0f);
    EXPECT_LT(y(1), 0.0f) << "settling back from the overshoot";
    EXPECT_EQ(names(), roller->AbilityChoices()[0].name + "|" + roller->AbilityChoices()[1].name + "|" +
                           roller->AbilityChoices()[2].name + "|");
    Frames(20);
    for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(y(c), 0.0f);
    EXPECT_FLOAT_EQ(roller->_slotImageContainers[2]->position.x, 400.0f) << "only y moves";
}

struct TitleCase {
    const char* name;
    // Number of races already completed; the title names the next one, so 2 gives stage 3.
    int finished;
    const char* title;
};
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
class Titles : public SlotRollerTest, public ::testing::WithParamInterface<TitleCase> {};

TEST_P(Titles, NameTheComingStage) {
    SessionData::Instance().raceData.finishedMiniraces = GetParam().finished;
    SlotRoller* roller = SpawnRoller();
    Frames(1);
    EXPECT_EQ(roller->_titleText->text, GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Table, Titles,
                         ::testing::Values(TitleCase{"FirstStage", 0, "PREPARE FOR STAGE 1!"},
                                           TitleCase{"AfterTwoStages", 2, "PREPARE FOR STAGE 3!"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- remote data

TEST_F(SlotRollerTest, WaitsForRemoteDataAndRollsOncePerShowing) {
    // Must be cleared before spawning, otherwise the roller would draw immediately and never add
    // its listener.
    remote.fetched = false;
    SlotRoller* roller = SpawnRoller();
    EXPECT_TRUE(roller->RemoteListenerAdded());
    EXPECT_TRUE(roller->AbilityChoices().empty());
    remote.Apply();
    EXPECT_EQ(roller->AbilityChoices().size(), 3u);
    // The listener goes away with the first roll, which is why the second Apply below cannot
    // replace the offers while the player is looking at them.
    EXPECT_FALSE(roller->RemoteListenerAdded());
    const auto first = Ids(roller->AbilityChoices());
    remote.Apply();
    EXPECT_EQ(Ids(roller->AbilityChoices()), first) << "a later application does not roll again";
}

TEST_F(SlotRollerTest, DisablingWhileWaitingRemovesTheListener) {
    remote.fetched = false;
    SlotRoller* roller = SpawnRoller();
    roller->SetEnabled(false);
    EXPECT_FALSE(roller->RemoteListenerAdded());
    // Checks the event itself as well as the roller's own flag, so a handler left behind would be
    // noticed.
    EXPECT_TRUE(remote.loaded.Empty());
}

// ---- picks

struct PickCase {
    const char* name;
    std::vector<AbilityId> picks;  ///< taken through whichever slot offers them
    // The complete set of expected levels: the number of entries is compared too, so an extra
    // ability fails the test.
    std::vector<std::pair<AbilityId, int>> levels;
    // Counts different abilities, not picks. Taking the same one twice gives level 2 but still one
    // record.
    std::size_t activeRecords;
};
void PrintTo(const PickCase& c, std::ostream* os) { *os << c.name; }
class Picks : public SlotRollerTest, public ::testing::WithParamInterface<PickCase> {};

TEST_P(Picks, JoinTheRunAndRaiseLevels) {
    const PickCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    // The ids are 0 to 2 with three levels each, so table picks must come from those ids and stay
    // below the maximum to be offered again.
    s.abilities = Catalogue(3);  // every roll offers all three
    s.playerBaseMaxHealth = 100;
    s.playerHealth = 100;
    SlotRoller* roller = SpawnRoller();
    std::vector<int> expectedEvents;
    for (AbilityId id : c.picks) {
        roller->SetEnabled(false);
        roller->SetEnabled(true);
        // Looked up after every roll, because the same ability may land in another slot each time.
        const int slot = SlotOf(*roller, id);
        ASSERT_GE(slot, 0);
        EXPECT_TRUE(roller->ChooseAbility(slot));
        expectedEvents.push_back(static_cast<int>(id));
    }
    EXPECT_EQ(chosen, expectedEvents);
    EXPECT_EQ(s.activeAbilities.size(), c.activeRecords);
    EXPECT_EQ(s.abilityLevels.size(), c.levels.size());
    for (auto [id, level] : c.levels) {
        // Checked first because indexing the map with a missing id would insert it.
        ASSERT_TRUE(s.abilityLevels.contains(id));
        EXPECT_EQ(s.abilityLevels[id], level);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Picks,
    ::testing::Values(PickCase{"OnePick", {AbilityId::FastLoader}, {{AbilityId::FastLoader, 1}}, 1},
                      PickCase{"SameTwice", {AbilityId::FastLoader, AbilityId::FastLoader}, {{AbilityId::FastLoader, 2}}, 1},
                      PickCase{"TwoDifferent",
                               {AbilityId::ExtraBarrel, AbilityId::AttackBoost},
                               {{AbilityId::ExtraBarrel, 1}, {AbilityId::AttackBoost, 1}},
                               2}),
    [](const auto& info) { return std::string(info.param.name); });

struct HealthCase {
    const char* name;
    float base;
    float healthBefore;
    int boosts;  ///< HPBoost taken this many times, the last through the roller
    // The expected values compound 10% per level: level 2 on a base of 100 gives a maximum of 121
    // and a bonus of 21. So 80 becomes 101, while 110 + 21 is capped at 121. With a base of -1 the
    // health stays as it was.
    float healthAfter;
};
void PrintTo(const HealthCase& c, std::ostream* os) { *os << c.name; }
class HpBoost : public SlotRollerTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HpBoost, AddsTheWholeBonusAtTheNewLevel) {
    const HealthCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    // Two records share the id but differ in increase. Using 0.5 instead of 0.1 would turn the
    // first case into 150 rather than 110.
    s.abilities = std::vector<Ability>{Record(AbilityId::HPBoost, 5, 0.5f), Record(AbilityId::Poison, 5),
                                       Record(AbilityId::HPBoost, 5, 0.1f), Record(AbilityId::CritMaster, 5)};
    (*s.abilities)[2].name = "HP Boost second record";  // the last HPBoost record sets the increase
    s.playerBaseMaxHealth = c.base;
    // Starts at 1, so one boost fewer than the case asks for is added directly and the last one
    // goes through the roller.
    for (int i = 1; i < c.boosts; ++i) s.AddActiveAbility(AbilityId::HPBoost);
    // Set after the direct boosts, so the case starts from exactly this health whatever those
    // calls did.
    s.playerHealth = c.healthBefore;
    SlotRoller* roller = SpawnRoller();
    int slot = SlotOf(*roller, AbilityId::HPBoost);
    // Rolls again until the boost is offered. The limit of 50 makes a roller that never offers it
    // fail at the check below instead of looping forever.
    for (int tries = 0; slot < 0 && tries < 50; ++tries) {
        roller->SetEnabled(false);
        roller->SetEnabled(true);
        slot = SlotOf(*roller, AbilityId::HPBoost);
    }
    ASSERT_GE(slot, 0);
    ASSERT_TRUE(roller->ChooseAbility(slot));
    EXPECT_NEAR(s.playerHealth, c.healthAfter, 1e-3f);
    EXPECT_EQ(chosen, std::vector<int>{static_cast<int>(AbilityId::HPBoost)});
}

INSTANTIATE_TEST_SUITE_P(Table, HpBoost,
                         ::testing::Values(HealthCase{"FirstTimeFull", 100, 100, 1, 110},
                                           HealthCase{"FirstTimeHurt", 100, 50, 1, 60},
                                           HealthCase{"SecondTimeCapped", 100, 110, 2, 121},
                                           HealthCase{"SecondTimeHurt", 100, 80, 2, 101},
                                           HealthCase{"BeforeTheCarSetItsBase", -1, 0, 1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SlotRollerTest, AnotherPickLeavesHealthAlone) {
    SessionData& s = SessionData::Instance();
    s.abilities = Catalogue(3);
    s.playerBaseMaxHealth = 100;
    // Well below the maximum, so an unwanted health gain would not be hidden by the cap.
    s.playerHealth = 40;
    SlotRoller* roller = SpawnRoller();
    ASSERT_TRUE(roller->ChooseAbility(0));
    EXPECT_FLOAT_EQ(s.playerHealth, 40);
}

struct HealCase {
    const char* name;
    float health;
    float maxHealth;
    // Health plus 40% of the maximum, capped at the maximum. 10 of 150 gains 60 and ends at 70.
    float after;
    const char* healLabel;    ///< on the heal button before the choice
    const char* healthLabel;  ///< beside it
};
void PrintTo(const HealCase& c, std::ostream* os) { *os << c.name; }
class Heals : public SlotRollerTest, public ::testing::WithParamInterface<HealCase> {};

TEST_P(Heals, RestoreFortyPercentAndReportMinusOne) {
    const HealCase& c = GetParam();
    SessionData& s = SessionData::Instance();
    s.playerHealth = c.health;
    s.playerMaxHealth = c.maxHealth;
    SlotRoller* roller = SpawnRoller();
    // The labels are read after one frame and before the heal, so they describe the health the
    // player still has.
    Frames(1);
    EXPECT_EQ(roller->_healButton->label, c.healLabel);
    EXPECT_EQ(roller->_healthText->text, c.healthLabel);
    roller->ChooseHeal();
    EXPECT_FLOAT_EQ(s.playerHealth, c.after);
    EXPECT_EQ(chosen, std::vector<int>{-1});
    EXPECT_TRUE(s.abilityLevels.empty());
}

// The button shows the real gain, not the nominal one: at 90 of 100 only 10 fits, hence "HEAL
// +10". A health of 0.4 reads as 1, so a player who is still alive does not see 0.
INSTANTIATE_TEST_SUITE_P(Table, Heals,
                         ::testing::Values(HealCase{"LowHealth", 30, 100, 70, "HEAL +40", "HP 30/100"},
                                           HealCase{"NearlyFull", 90, 100, 100, "HEAL +10", "HP 90/100"},
                                           HealCase{"BoostedMax", 10, 150, 70, "HEAL +60", "HP 10/150"},
                                           HealCase{"Full", 100, 100, 100, "HEAL +0", "HP 100/100"},
                                           HealCase{"ASliverLeft", 0.4f, 100, 40.4f, "HEAL +40", "HP 1/100"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the info text

class AbilityListenerTest : public SlotRollerTest {
protected:
    // Both texts start inactive and with zero height, so any activation or growth a test sees must
    // come from the listener.
    AbilityListener* SpawnListener() {
        const Template tmpl("AbilityInfo", [](GameObject& root) {
            auto* listener = root.AddComponent<AbilityListener>();
            auto* name = GameObject::Create("Name", &root.transform())->AddComponent<Text>();
            auto* description = GameObject::Create("Description", &root.transform())->AddComponent<Text>();
            name->size.y = 0;
            description->size.y = 0;
            name->gameObject().SetActive(false);
            description->gameObject().SetActive(false);
            listener->_abilityName = name;
            listener->_abilityDescription = description;
        });
        return Instantiate(tmpl)->GetComponent<AbilityListener>();
    }
};

struct InfoCase {
    const char* name;
    int id;
    // Whether both text objects should be active after the choice; for an unknown id they stay
    // hidden and blank.
    bool shown;
    const char* title;
    const char* description;
};
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.name; }
class InfoTexts : public AbilityListenerTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoTexts, NameAndDescribeTheChoice) {
    const InfoCase& c = GetParam();
    // Holds ids 0 to 4, so 3 is found and 8 is not. The heal id -1 has fixed texts of its own.
    SessionData::Instance().abilities = Catalogue(5);
    AbilityListener* listener = SpawnListener();
    // Fired directly, so the listener is tested without a roller.
    SlotRoller::abilityChosen.Invoke(c.id);
    EXPECT_EQ(listener->_abilityName->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(listener->_abilityDescription->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(listener->_abilityName->text, c.title);
    EXPECT_EQ(listener->_abilityDescription->text, c.description);
}

INSTANTIATE_TEST_SUITE_P(Table, InfoTexts,
                         ::testing::Values(InfoCase{"Ability", 3, true, "Name3", "Description3"},
                                           InfoCase{"Heal", -1, true, "Heal", "Hit points restored"},
                                           InfoCase{"UnknownId", 8, false, "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AbilityListenerTest, TextsGrowInStayAndShrinkAway) {
    AbilityListener* listener = SpawnListener();
    SlotRoller::abilityChosen.Invoke(-1);
    Seconds(1.5f);
    EXPECT_NEAR(listener->_abilityName->size.y, 100, 2.5f);
    EXPECT_NEAR(listener->_abilityDescription->size.y, 56, 2.5f);
    // Now 4.5 seconds after the choice: the name must still be close to its full height of 100.
    Seconds(3);
    EXPECT_GT(listener->_abilityName->size.y, 97) << "still shown before five seconds";
    // At 7 seconds both texts must have shrunk to almost nothing. They are hidden by height alone,
    // so the objects remain active.
    Seconds(2.5f);
    EXPECT_LE(listener->_abilityName->size.y, 2.5f);
    EXPECT_LE(listener->_abilityDescription->size.y, 2.5f);
    EXPECT_TRUE(listener->_abilityName->gameObject().activeSelf()) << "left active, near zero height";
}

TEST_F(AbilityListenerTest, ADisabledListenerIgnoresChoices) {
    AbilityListener* listener = SpawnListener();
    // Disabled after spawning, so this shows that a listener that was once enabled stops reacting
    // to the static event.
    listener->SetEnabled(false);
    SlotRoller::abilityChosen.Invoke(-1);
    EXPECT_FALSE(listener->_abilityName->gameObject().activeSelf());
    EXPECT_EQ(listener->_abilityName->text, "");
}

}  // namespace
