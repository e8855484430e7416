// The race screen's widgets on their own: the race-position strip, the stage label, the layout
// switch, the development overlay and the scrolling strip images.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "records/IRaceVehicleList.h"
#include "session/GameModeSessionData.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "ui/CurrentStage.h"
#include "ui/DebugStatsView.h"
#include "ui/ImageMovementAnimation.h"
#include "ui/LocalPosition.h"
#include "ui/Minimap.h"
#include "ui/UIController.h"
#include "vehicles/VehicleController.h"

namespace OrvaneRumblow {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Ref;

// Matches the whole message, not a part of it, so a case can tell a message logged once from one
// that is missing or repeated.
int CountLines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& e : log.Entries()) n += e.message == text ? 1 : 0;
    return n;
}

// ---- race-position strip

/// Stands in for the race coordinator: the field in the order the test gives.
class RaceOrder : public engine::Behaviour, public IRaceVehicleList {
public:
    std::vector<Ref<VehicleController>> list;
    // Keeps the order of `list`, so the first living vehicle is the leader. A destroyed vehicle's
    // Ref gives null and is left out, which moves those behind it up one place, though its entry
    // stays in `list`.
    [[nodiscard]] std::vector<VehicleController*> GetOrderedVehicles() const override {
        std::vector<VehicleController*> out;
        for (const auto& ref : list)
            if (VehicleController* v = ref.Get()) out.push_back(v);
        return out;
    }
};

// A strip with a leader icon, five small icons and one scrolling dash, fed by a RaceOrder that
// starts empty. Tests add vehicles first and then run a frame, since the strip reads the race
// while frames run.
class MinimapTest : public testing_support::WorldFixture {
protected:
    // The height of an icon level with the leader. The position tests subtract 30 per metre from
    // it.
    static constexpr float c_maxPosY = 276;

    void SetUp() override {
        WorldFixture::SetUp();
        order = GameObject::Create("Race")->AddComponent<RaceOrder>();
        GameObject* strip = GameObject::Create("Strip");
        markings = strip->AddComponent<ImageMovementAnimation>();
        // The dash starts at 50 and drops 2 per step, so it needs about 75 steps to get down to
        // -100. The scrolling test can therefore look for a lower value without meeting the wrap
        // to the top.
        markings->_speed = 2;
        markings->_minPositionY = -100;
        markings->_maxPositionY = 100;
        dash = GameObject::Create("Dash", &strip->transform())->AddComponent<Image>();
        SetLocalPosition(*dash, 0, 50);
        markings->_images.emplace_back(dash);
        minimap = strip->AddComponent<Minimap>();
        minimap->_maxPosY = c_maxPosY;
        minimap->_teamCarSprites = {"car_player", "car_enemy"};
        minimap->_teamColorIconSprites = {"icon_player", "icon_enemy"};
        minimap->_imageMovementAnimation = markings;
        // The leader has an icon of its own outside `_playerIcons`, so N vehicles use N - 1 small
        // icons.
        minimap->_firstPlayerIcon = GameObject::Create("Leader", &strip->transform())->AddComponent<Image>();
        for (int i = 0; i < 5; ++i) {
            auto* icon = GameObject::Create("Icon", &strip->transform())->AddComponent<Image>();
            // A marker no sprite table contains, so a test can tell an icon the strip has left
            // alone from one it has dressed.
            icon->sprite = "unset";
            minimap->_playerIcons.emplace_back(icon);
        }
    }

    /// A vehicle of `team` `behind` metres behind the origin, appended to the race order.
    VehicleController* AddVehicle(int team, float behind) {
        // The race order is the order of the calls, not of the distances: the first vehicle added
        // leads, and the tests put it at 0 so that `behind` is also the distance to the leader.
        auto* v = GameObject::Create("Vehicle")->AddComponent<VehicleController>();
        v->Team = team;
        v->transform().SetPosition({0, 0, -behind});
        order->list.emplace_back(v);
        return v;
    }

    // Counts the small icons by their own switch. The leader's icon is not in this list and is not
    // counted.
    [[nodiscard]] int ActiveIcons() const {
        return static_cast<int>(std::count_if(minimap->_playerIcons.begin(), minimap->_playerIcons.end(),
                                              [](const auto& i) { return i->gameObject().activeSelf(); }));
    }

    RaceOrder* order = nullptr;
    Minimap* minimap = nullptr;
    ImageMovementAnimation* markings = nullptr;
    Image* dash = nullptr;
};

TEST_F(MinimapTest, OneSmallIconPerVehicleBehindTheLeader) {
    // Four vehicles at 0, 5, 10 and 15 metres, the third of them the player's. One leads, which
    // leaves three small icons.
    for (int i = 0; i < 4; ++i) AddVehicle(i == 2 ? c_playerTeam : c_enemyCarTeam, 5.0f * static_cast<float>(i));
    Frames(1);
    EXPECT_EQ(ActiveIcons(), 3);
    // The icons in use must be the first ones in the list, with no gap, as icon k belongs to the
    // vehicle in place k + 1.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(minimap->_playerIcons[static_cast<std::size_t>(k)]->gameObject().activeSelf()) << k;

    // A vehicle leaves the race: its icon goes at once.
    // A vehicle destroyed before the race takes it off the list: its icon goes all the same.
    engine::Destroy(&order->list.back()->gameObject());
    // The list still has four entries, but the last Ref now gives null: three vehicles are left
    // and so two small icons. The second frame leaves time for the strip to read the race after
    // the object has gone.
    Frames(2);
    EXPECT_EQ(ActiveIcons(), 2);
    // With nobody in the race there is not even a leader, and the number of icons must stop at 0.
    order->list.clear();
    Frames(1);
    EXPECT_EQ(ActiveIcons(), 0);
}

TEST_F(MinimapTest, IconsSitThirtyUnitsLowerPerMetreBehind) {
    AddVehicle(c_enemyCarTeam, 0);
    AddVehicle(c_playerTeam, 10);
    AddVehicle(c_enemyCarTeam, 2.5f);
    Frames(1);
    // Ten metres give 276 - 300 = -24 and 2.5 metres give 276 - 75 = 201. Icon 0 belongs to the
    // vehicle ten metres back because it is second in the race order, although the third one is
    // nearer to the leader.
    EXPECT_FLOAT_EQ(LocalY(*minimap->_playerIcons[0]), c_maxPosY - 300);
    EXPECT_FLOAT_EQ(LocalY(*minimap->_playerIcons[1]), c_maxPosY - 75);
    EXPECT_FLOAT_EQ(minimap->_playerIcons[0]->position.x, 0);

    // Positions follow the cars every frame.
    order->list[1]->transform().SetPosition({0, 0, -4});
    Frames(1);
    // The player's car is now four metres behind: 276 - 120 = 156.
    EXPECT_FLOAT_EQ(LocalY(*minimap->_playerIcons[0]), c_maxPosY - 120);
}

TEST_F(MinimapTest, AFloorKeepsVehiclesFarBehindOnTheStrip) {
    // At 30 per metre the vehicle 60 metres back would sit at 276 - 1800 = -1524, so it is held at
    // 10. The one 8 metres back comes to 276 - 240 = 36, above the floor, and must not be moved by
    // it.
    minimap->_minPosY = 10;
    AddVehicle(c_enemyCarTeam, 0);
    AddVehicle(c_playerTeam, 60);
    AddVehicle(c_enemyCarTeam, 8);
    Frames(1);
    EXPECT_FLOAT_EQ(LocalY(*minimap->_playerIcons[0]), 10);
    EXPECT_FLOAT_EQ(LocalY(*minimap->_playerIcons[1]), c_maxPosY - 240) << "within reach it is 30 per metre";
}

TEST_F(MinimapTest, WithoutARaceNoIconShowsUntilOneComes) {
    AddVehicle(c_enemyCarTeam, 0);
    AddVehicle(c_playerTeam, 4);
    // The vehicles are objects of their own and outlive the race object, so copies of their Refs
    // can be handed to the next race.
    const std::vector<Ref<VehicleController>> field = order->list;
    engine::Destroy(&order->gameObject());
    Frames(2);
    EXPECT_EQ(ActiveIcons(), 0) << "the strip must not keep reading a race that is gone";

    // Nobody tells the strip about the new race. It has to find it by itself within one frame, and
    // two vehicles then give one small icon.
    GameObject::Create("NextRace")->AddComponent<RaceOrder>()->list = field;
    Frames(1);
    EXPECT_EQ(ActiveIcons(), 1);
}

TEST_F(MinimapTest, MoreVehiclesThanIconsShowEveryIconAndNoMore) {
    // Nine vehicles mean eight followers for five icons, so the strip has to stop at the end of
    // its icon list as well as at the end of the race order.
    for (int i = 0; i < 9; ++i) AddVehicle(c_enemyCarTeam, static_cast<float>(i));
    Frames(1);
    EXPECT_EQ(ActiveIcons(), 5);
}

TEST_F(MinimapTest, StripStartsScrollingAfterFiveSeconds) {
    AddVehicle(c_playerTeam, 0);
    // The two checks fall at 4.8 and 5.3 seconds, on either side of the five-second start, so
    // neither depends on the exact frame in which scrolling begins.
    Seconds(4.8f);
    EXPECT_FLOAT_EQ(LocalY(*dash), 50) << "the strip stands still at first";
    Seconds(0.5f);
    EXPECT_LT(LocalY(*dash), 50);
}

// One row: the teams of the two vehicles, the size of the sprite tables and the sprites expected
// of each icon.
struct TeamSpriteCase {
    const char* name;
    int leaderTeam;
    int followerTeam;
    bool copterEntries;  ///< the tables have a third, helicopter entry
    const char* leaderSprite;
    const char* followerSprite;
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name in its
// messages instead of the bytes of the struct.
void PrintTo(const TeamSpriteCase& c, std::ostream* os) { *os << c.name; }

class MinimapSprites : public MinimapTest, public testing::WithParamInterface<TeamSpriteCase> {};

TEST_P(MinimapSprites, LeaderShowsACarAndOthersATeamIcon) {
    const TeamSpriteCase& c = GetParam();
    // SetUp gives each table two entries, player and enemy. A row with `copterEntries` adds a
    // third, and this has to happen before the frame in which the strip picks its sprites.
    if (c.copterEntries) {
        minimap->_teamCarSprites.emplace_back("car_copter");
        minimap->_teamColorIconSprites.emplace_back("icon_copter");
    }
    AddVehicle(c.leaderTeam, 0);
    AddVehicle(c.followerTeam, 3);
    Frames(1);
    // The leader's sprite comes from the car table and the follower's from the icon table, so
    // swapped tables would show in any row that names both.
    EXPECT_EQ(minimap->_firstPlayerIcon->sprite, c.leaderSprite);
    EXPECT_EQ(minimap->_playerIcons[0]->sprite, c.followerSprite);
    EXPECT_EQ(minimap->_playerIcons[1]->sprite, "unset") << "icons beyond the list keep their look";
}

// The two helicopter rows differ only in the size of the tables: with two entries a helicopter
// borrows the enemy's look, with three it gets the third. Team 7 has no entry in either table, so
// the follower's icon stays at "unset". The last argument turns each row's name into the test's
// name.
INSTANTIATE_TEST_SUITE_P(
    Teams, MinimapSprites,
    testing::Values(TeamSpriteCase{"PlayerLeads", c_playerTeam, c_enemyCarTeam, false, "car_player", "icon_enemy"},
                    TeamSpriteCase{"EnemyLeads", c_enemyCarTeam, c_playerTeam, false, "car_enemy", "icon_player"},
                    TeamSpriteCase{"HelicopterShowsAsEnemy", c_helicopterTeam, c_helicopterTeam, false, "car_enemy",
                                   "icon_enemy"},
                    TeamSpriteCase{"HelicopterHasItsOwnLook", c_helicopterTeam, c_helicopterTeam, true, "car_copter",
                                   "icon_copter"},
                    TeamSpriteCase{"UnknownTeamKeepsTheLook", 7, 7, false, "", "unset"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- stage label

class StageLabel : public testing_support::WorldFixture {};

TEST_F(StageLabel, ShowsTheStageBeingRacedOutOfTheRun) {
    auto* text = GameObject::Create("Text")->AddComponent<engine::Text>();
    // The totals are in the session before the label's first frame. The stage shown is the number
    // of finished ones plus one, so 0 of 5 reads "Stage 1/5".
    SessionData::Instance().raceData.totalMiniraces = 5;
    SessionData::Instance().raceData.finishedMiniraces = 0;
    GameObject::Create("Stage")->AddComponent<CurrentStage>()->_stageText = text;
    Frames(1);
    EXPECT_EQ(text->text, "Stage 1/5");

    // The last stage, tried through the static function with data of its own and no widget: 4
    // finished + 1 gives "Stage 5/5".
    RaceData later;
    later.totalMiniraces = 5;
    later.finishedMiniraces = 4;
    EXPECT_EQ(CurrentStage::StageLabel(later), "Stage 5/5");
}

// ---- layout switch

enum class Mode { None, Single, Two };

/// What a layout does to a group: switches it off or on, or leaves it as authored.
enum class Want { Off, On, Kept };

// One row: the two switches on the controller, the session's game mode, and what must become of
// each of the five groups.
struct LayoutCase {
    const char* name;
    bool use4P;
    bool cockpit;
    Mode mode;
    Want singleControls, twoControls, singleCamera, twoCameras, fourCameras;
    bool logsMissingMode;
};
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class UILayouts : public testing_support::WorldFixture, public testing::WithParamInterface<LayoutCase> {};

TEST_P(UILayouts, StartSwitchesTheGroupsForTheMode) {
    const LayoutCase& c = GetParam();
    // With Mode::None the session is given no game mode object, which is the case the controller
    // has to report and get past.
    if (c.mode != Mode::None) {
        auto* mode = GameObject::Create("GameMode")->AddComponent<GameModeSessionData>();
        mode->singlePlayer = c.mode == Mode::Single;
        SessionData::Instance().gameModeSessionData = mode;
    }
    // Ties a field of the controller to the group put into it and to the state wanted, so that one
    // loop can author all five groups and another can check them.
    struct Slot {
        Ref<GameObject>* field;
        Want want;
        GameObject* group = nullptr;
    };
    // The fields are filled in after the component is added but before the first frame, which is
    // when the switching is expected.
    auto* ui = GameObject::Create("UI")->AddComponent<UIController>();
    ui->_use4PMode = c.use4P;
    ui->_useCockpitCamera = c.cockpit;
    Slot slots[] = {{&ui->_singlePlayerControls, c.singleControls}, {&ui->_twoPlayerControls, c.twoControls},
                    {&ui->_singlePlayerCamera, c.singleCamera}, {&ui->_twoPlayerCameras, c.twoCameras},
                    {&ui->_fourPlayerCameras, c.fourCameras}};
    for (Slot& slot : slots) {
        slot.group = GameObject::Create("Group");
        // Authored opposite to the wanted state, so every switch is seen; kept groups start on.
        slot.group->SetActive(slot.want != Want::On);
        *slot.field = slot.group;
    }
    Frames(1);
    // A kept group was authored on, so it must still be on. This leaves Want::Off as the one case
    // where a group may be inactive.
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.group->activeSelf(), slot.want != Want::Off) << "group " << (&slot - slots);
    EXPECT_EQ(CountLines(log, UIController::c_noGameModeMessage), c.logsMissingMode ? 1 : 0);
}

// The rows set the precedence: four players come before the cockpit camera, and the cockpit camera
// before the game mode, which is why those rows carry a mode that would choose otherwise. The
// cockpit row leaves the two-player controls as authored, and a missing mode falls back to the
// single-player layout with one log line.
INSTANTIATE_TEST_SUITE_P(
    Modes, UILayouts,
    testing::Values(
        LayoutCase{"FourPlayers", true, false, Mode::Single, Want::Off, Want::Off, Want::Off, Want::Off, Want::On, false},
        LayoutCase{"FourPlayersWinsOverCockpit", true, true, Mode::Two, Want::Off, Want::Off, Want::Off, Want::Off,
                   Want::On, false},
        LayoutCase{"Cockpit", false, true, Mode::Two, Want::On, Want::Kept, Want::Off, Want::Off, Want::Off, false},
        LayoutCase{"NoGameModeUsesSinglePlayer", false, false, Mode::None, Want::On, Want::Off, Want::On, Want::Off,
                   Want::Off, true},
        LayoutCase{"SinglePlayer", false, false, Mode::Single, Want::On, Want::Off, Want::On, Want::Off, Want::Off,
                   false},
        LayoutCase{"TwoPlayers", false, false, Mode::Two, Want::Off, Want::On, Want::Off, Want::On, Want::Off, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ToggleControls : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        joystick = GameObject::Create("Joystick");
        for (int i = 0; i < 3; ++i) buttons.push_back(GameObject::Create("Button"));
        ui = GameObject::Create("UI")->AddComponent<UIController>();
        ui->_joystick = joystick;
        for (GameObject* b : buttons) ui->_onScreenButtons.emplace_back(b);
    }
    // AllButtons(false) means that every button is off, which is more than "not all are on": with
    // a mixed set both calls return false.
    [[nodiscard]] bool AllButtons(bool active) const {
        return std::all_of(buttons.begin(), buttons.end(), [&](GameObject* b) { return b->activeSelf() == active; });
    }
    GameObject* joystick = nullptr;
    std::vector<GameObject*> buttons;
    UIController* ui = nullptr;
};

TEST_F(ToggleControls, StartFlipsFromTheAuthoredScheme) {
    Frames(1);  // joystick authored active: the race starts on buttons
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_TRUE(AllButtons(true));
    // From here each call swaps the two schemes, so the second one must lead back to the state the
    // race started in.
    ui->ToggleControls();
    EXPECT_TRUE(joystick->activeSelf());
    EXPECT_TRUE(AllButtons(false));
    EXPECT_TRUE(ui->JoystickActive());
    ui->ToggleControls();
    EXPECT_FALSE(joystick->activeSelf());
    EXPECT_TRUE(AllButtons(true));
}

TEST_F(ToggleControls, AuthoredButtonsStartOnTheJoystick) {
    // The buttons were created active, so this starts with the joystick off and the buttons on,
    // and the first frame has to swap both.
    joystick->SetActive(false);
    Frames(1);
    EXPECT_TRUE(joystick->activeSelf());
    EXPECT_TRUE(AllButtons(false));
}

TEST_F(ToggleControls, WithoutAJoystickTheButtonsStay) {
    // Clears the controller's reference while the joystick object still exists. The buttons are
    // switched off as well, so they can pass the first check only if the controller turns them on.
    ui->_joystick.Reset();
    for (GameObject* b : buttons) b->SetActive(false);
    Frames(1);
    EXPECT_TRUE(AllButtons(true));
    ui->ToggleControls();
    EXPECT_TRUE(AllButtons(true)) << "the player would be left with nothing to steer with";
}

// ---- development overlay

class DebugOverlay : public testing_support::WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        // The build flag is static and would carry over from one test to the next. Each test here
        // starts as a release, and TearDown puts the flag back for the suites that follow.
        engine::Application::SetDevelopmentBuild(false);
        GameObject* root = GameObject::Create("Overlay");
        // The text sits on a child object, so it can be switched off without switching off the
        // view on the root.
        text = GameObject::Create("Text", &root->transform())->AddComponent<engine::Text>();
        view = root->AddComponent<DebugStatsView>();
        view->_textMesh = text;
    }
    void TearDown() override {
        WorldFixture::TearDown();
        engine::Application::SetDevelopmentBuild(false);
    }
    // Fills in the id, by which a level is looked up, and the name, which is what the overlay
    // prints.
    static Ability MakeAbility(AbilityId id, const char* name) {
        Ability a;
        a.id = id;
        a.name = name;
        return a;
    }
    engine::Text* text = nullptr;
    DebugStatsView* view = nullptr;
};

TEST_F(DebugOverlay, TextsListAbilitiesRaisedPassivesAndStats) {
    PassiveSkill grip, gold, speed;
    grip.name = "Grip";
    gold.name = "Gold";
    speed.name = "TopSpeed";
    // Levels belong to skills by position. Grip has 2 and is listed, Gold has 0 and is left out,
    // and TopSpeed has no entry at index 2, which must count as not raised and not read past the
    // end.
    view->SetPassiveSkills({grip, gold, speed}, {2, 0});  // the third has no saved level
    EXPECT_EQ(view->passiveSkillsText(), "Passives: \nGrip 2\n");

    engine::OrderedMap<AbilityId, int> levels;
    levels[AbilityId::Poison] = 3;
    // Abilities are matched by id and, unlike passives, are listed even without a level: Crit has
    // no entry in the map and shows 0.
    view->SetAbilities({MakeAbility(AbilityId::Poison, "Poison"), MakeAbility(AbilityId::CritMaster, "Crit")}, levels);
    EXPECT_EQ(view->abilitiesText(), "Abilities: \nPoison 3\nCrit 0\n");

    CarStats stats;
    stats.topSpeed = 32.5f;
    stats.acceleration = 18;
    view->SetCarStats(stats);
    EXPECT_EQ(view->carStatsText(), "\nTopSpeed: 32.5 Acceleration: 18");

    view->SetDataToTextMesh();
    // The order is abilities, passives, stats, although the passives were set first. The empty
    // line comes from the newline that ends the passives meeting the one that begins the stats.
    EXPECT_EQ(text->text, "Abilities: \nPoison 3\nCrit 0\nPassives: \nGrip 2\n\nTopSpeed: 32.5 Acceleration: 18");
}

// No car stats have been set here, so nothing may follow the two headings.
TEST_F(DebugOverlay, EmptyListsKeepTheirHeadings) {
    view->SetPassiveSkills({}, {});
    view->SetAbilities({}, {});
    view->SetDataToTextMesh();
    EXPECT_EQ(text->text, "Abilities: \nPassives: \n");
}

TEST_F(DebugOverlay, ShownOnlyInADevelopmentBuild) {
    Frames(1);
    EXPECT_FALSE(text->gameObject().activeSelf());

    engine::Application::SetDevelopmentBuild(true);
    // The first view has already had its first frame as a release, so a second one is built to
    // start under the new flag. Its text is switched off beforehand, so the view has to turn it
    // on.
    GameObject* root = GameObject::Create("Overlay2");
    auto* shown = GameObject::Create("Text", &root->transform())->AddComponent<engine::Text>();
    shown->gameObject().SetActive(false);
    root->AddComponent<DebugStatsView>()->_textMesh = shown;
    Frames(1);
    EXPECT_TRUE(shown->gameObject().activeSelf());
}

TEST_F(DebugOverlay, FeederRefreshesFromThePlayersCarAndTheRun) {
    engine::Application::SetDevelopmentBuild(true);
    SessionData& session = SessionData::Instance();
    session.activeAbilities = {MakeAbility(AbilityId::FastLoader, "Fast Loader")};
    session.abilityLevels[AbilityId::FastLoader] = 2;
    // The enemy is created first and has a top speed of its own, so a feeder that took the first
    // vehicle it found would show 99 instead of 30.
    auto* enemy = GameObject::Create("Enemy")->AddComponent<VehicleController>();
    enemy->Team = c_enemyCarTeam;
    CarStats enemyStats;
    enemyStats.topSpeed = 99;
    enemy->SetCombinedStats(enemyStats);
    auto* car = GameObject::Create("Player")->AddComponent<VehicleController>();
    car->Team = c_playerTeam;
    CarStats stats;
    stats.topSpeed = 30;
    stats.acceleration = 12.5f;
    car->SetCombinedStats(stats);
    GameObject::Create("Feeder")->AddComponent<DebugStatsFeeder>()->_view = view;
    Frames(1);
    EXPECT_EQ(text->text, "Abilities: \nFast Loader 2\nPassives: \n\nTopSpeed: 30 Acceleration: 12.5");

    // A pick during the stage shows up at the next refresh.
    session.abilityLevels[AbilityId::FastLoader] = 3;
    // Long enough for at least one refresh after the first. The feeder may work at intervals, so
    // the new level is not expected in the very next frame.
    Seconds(0.6f);
    EXPECT_EQ(text->text, "Abilities: \nFast Loader 3\nPassives: \n\nTopSpeed: 30 Acceleration: 12.5");
}

TEST_F(DebugOverlay, FeederStaysQuietInARelease) {
    SessionData::Instance().activeAbilities = {MakeAbility(AbilityId::FastLoader, "Fast Loader")};
    // Some text the feeder would overwrite. The second that follows is longer than the 0.6 seconds
    // in which a development build has refreshed.
    text->text = "template";
    GameObject::Create("Feeder")->AddComponent<DebugStatsFeeder>()->_view = view;
    Seconds(1);
    EXPECT_EQ(text->text, "template");
}

// ---- scrolling strip images

class ScrollingImages : public testing_support::WorldFixture {};

TEST_F(ScrollingImages, MoveDownEachFrameAndWrapFromBottomToTop) {
    auto* anim = GameObject::Create("Strip")->AddComponent<ImageMovementAnimation>();
    anim->_speed = 4;
    anim->_minPositionY = -10;
    anim->_maxPositionY = 90;
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    auto* b = GameObject::Create("B")->AddComponent<Image>();
    // Close enough to the bottom to pass it in one step: -8 - 4 = -12 lies below -10. The image
    // then goes to exactly 90, without taking the overshoot of 2 along, and the next step gives
    // 86.
    SetLocalPosition(*a, 7, 50);
    SetLocalPosition(*b, 0, -8);
    anim->_images = {a, b, nullptr};  // a missing image is skipped
    anim->Step();
    EXPECT_FLOAT_EQ(LocalY(*a), 46);
    EXPECT_FLOAT_EQ(a->position.x, 7) << "only y moves";
    EXPECT_FLOAT_EQ(LocalY(*b), 90) << "below the bottom: back to the top";
    anim->Step();
    EXPECT_FLOAT_EQ(LocalY(*b), 86);

    // As a routine it moves once per frame, whatever the frame time.
    anim->StartRoutine(anim->StartAnimation());  // first step at once
    // The two direct steps brought A from 50 to 42, and starting the routine takes the third at
    // once: 38.
    EXPECT_FLOAT_EQ(LocalY(*a), 38);
    // Three frames take off 3 x 4 = 12, from 38 to 26, though these frames last a thirtieth of a
    // second. Movement scaled by the frame time would end elsewhere.
    Frames(3, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(LocalY(*a), 26);
}

TEST_F(ScrollingImages, EndsWithItsObject) {
    auto* anim = GameObject::Create("Strip")->AddComponent<ImageMovementAnimation>();
    anim->_speed = 1;
    // Far below anything reached in these few frames, so a wrap cannot be mistaken for movement.
    anim->_minPositionY = -1000;
    auto* a = GameObject::Create("A")->AddComponent<Image>();
    anim->_images = {a};
    anim->StartRoutine(anim->StartAnimation());
    Frames(2);
    // The height is taken as it stands, not worked out: what counts is that switching the object
    // off ends the routine and the height stays the same for five more frames.
    const float stopped = LocalY(*a);
    anim->gameObject().SetActive(false);
    Frames(5);
    EXPECT_FLOAT_EQ(LocalY(*a), stopped);
}

}  // namespace
}  // namespace OrvaneRumblow
