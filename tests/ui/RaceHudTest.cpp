// The race screen as BuildRaceHud makes it: every piece is there and wired, and the steering
// widgets reach the player's input controller exactly once, whenever the car appears.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "content/ui/RaceHud.h"
#include "content/weapons/PowerUpTemplates.h"
#include "hazards/Collectibles.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "progression/AbilityListener.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "ui/CurrentStage.h"
#include "ui/DebugStatsView.h"
#include "ui/HudTuning.h"
#include "ui/Minimap.h"
#include "ui/PlayerHealthPanel.h"
#include "ui/PowerUpButton.h"
#include "ui/SafeArea.h"
#include "ui/UIController.h"
#include "vehicles/CarController.h"
#include "vehicles/CarHealth.h"
#include "vehicles/HumanController.h"
#include "weapons/Launchables.h"
#include "weapons/PowerUpController.h"

namespace OrvaneRumblow::Content {
namespace {

using engine::GameObject;

// Builds the real race screen on demand. `canvas` is null until BuildHud has run, so the lookups
// that go through it have to come after that call.
class RaceHud : public testing_support::WorldFixture {
protected:
    // May be called again for a next stage. It then points `canvas` at the new screen and leaves
    // the old one to the test, which has to destroy it first.
    void BuildHud() {
        canvas = GameObject::Create("Canvas");
        BuildRaceHud(*canvas);
    }
    // Searches depth first and returns the first button on an object of that name. An object with
    // the right name but no button gives null, its children are not searched, and the loop in the
    // caller goes on with its siblings.
    [[nodiscard]] static engine::Button* Named(engine::Transform& t, const std::string& name) {
        if (t.gameObject().name() == name) return t.gameObject().GetComponent<engine::Button>();
        for (engine::Transform* c : t.children())
            if (engine::Button* b = Named(*c, name)) return b;
        return nullptr;
    }
    [[nodiscard]] engine::Button* ButtonNamed(const char* name) const { return Named(canvas->transform(), name); }
    // An active controller with listeners on both steering events. Only presses are counted, so a
    // press and its release add 1, and a press delivered twice would add 2.
    HumanController* MakeController() {
        auto* c = GameObject::Create("PlayerInput")->AddComponent<HumanController>();
        c->IsActive = true;
        c->leftEvent.Add([this](bool down) { lefts += down ? 1 : 0; });
        c->rightEvent.Add([this](bool down) { rights += down ? 1 : 0; });
        return c;
    }
    GameObject* canvas = nullptr;
    int lefts = 0;
    int rights = 0;
};

TEST_F(RaceHud, BuildsEveryPieceOfTheRaceScreen) {
    // The session is filled before the screen is built, since the pieces read it as they start.
    SessionData::Instance().raceData.totalMiniraces = 5;
    SessionData::Instance().pickedUpGold = 37;
    BuildHud();
    Frames(1);
    EXPECT_NE(canvas->GetComponent<engine::Canvas>(), nullptr);
    auto* stage = canvas->GetComponentInChildren<CurrentStage>();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->_stageText->text, "Stage 1/5");
    auto* coins = canvas->GetComponentInChildren<CoinCounter>();
    ASSERT_NE(coins, nullptr);
    // Stops the test here if a reference was not wired, because the next line goes through it.
    ASSERT_TRUE(coins->_coinText && coins->_coinIcon);
    EXPECT_EQ(coins->_coinText->text, "37") << "a later stage starts from the run's tally";
    auto* ability = canvas->GetComponentInChildren<AbilityListener>();
    ASSERT_NE(ability, nullptr);
    EXPECT_TRUE(ability->_abilityName && ability->_abilityDescription);
    auto* minimap = canvas->GetComponentInChildren<Minimap>();
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(minimap->_firstPlayerIcon && minimap->_imageMovementAnimation);
    EXPECT_GE(minimap->_playerIcons.size(), 4u);
    // The third entry, index 2, is the helicopter's own. With tables of two entries it would share
    // the enemy's look.
    EXPECT_EQ(Minimap::SpriteIndexForTeam(c_helicopterTeam, minimap->_teamCarSprites.size()), 2)
        << "helicopters have their own look on the strip";
    auto* overlay = canvas->GetComponentInChildren<DebugStatsView>();
    ASSERT_NE(overlay, nullptr);
    EXPECT_NE(canvas->GetComponentInChildren<DebugStatsFeeder>(), nullptr);

    // The race starts on the left/right buttons, with the joystick put away.
    auto* ui = canvas->GetComponentInChildren<UIController>();
    ASSERT_NE(ui, nullptr);
    EXPECT_FALSE(ui->JoystickActive());
    ASSERT_EQ(ui->_onScreenButtons.size(), 4u);
    for (const auto& b : ui->_onScreenButtons) EXPECT_TRUE(b->activeSelf());
    // No game mode was put in the session, so the controller falls back to the single-player
    // layout.
    EXPECT_TRUE(ui->_singlePlayerControls->activeSelf());
    EXPECT_FALSE(ui->_twoPlayerControls->activeSelf());
}

// When the player's input controller turns up, compared with the HUD that has to find it.
enum class Arrival { BeforeTheHud, AfterTheHud, LongAfterTheHud, DuringAFrame };

// Spawns the player's input mid-frame, as the race's set-up does once the track is built: the
// HUD then sees the controller before the controller has started.
class MidFrameSpawner : public engine::Behaviour {
public:
    std::function<void()> spawn;

protected:
    void Update() override {
        // The exchange empties `spawn` before the function runs, so it is called once, however
        // many frames follow.
        if (spawn) std::exchange(spawn, nullptr)();
    }
};

struct BindingCase {
    const char* name;
    Arrival arrival;
};
void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.name; }

// Each arrival must end in the same state, so one test body serves all of them and GetParam()
// decides where the controller is created.
class SteeringBinding : public RaceHud, public testing::WithParamInterface<BindingCase> {};

TEST_P(SteeringBinding, EachPressReachesThePlayersControllerOnce) {
    HumanController* controller = nullptr;
    if (GetParam().arrival == Arrival::BeforeTheHud) {
        controller = MakeController();
        Frames(1);  // started, with no buttons to subscribe to
    }
    // From here `controller` may still be null. It is created by one of the branches below, or by
    // the spawner during the next frame, which writes to the local variable through its captured
    // reference.
    BuildHud();
    if (GetParam().arrival == Arrival::DuringAFrame)
        GameObject::Create("Spawner")->AddComponent<MidFrameSpawner>()->spawn = [&] { controller = MakeController(); };
    Frames(1);
    if (GetParam().arrival == Arrival::AfterTheHud) controller = MakeController();
    if (GetParam().arrival == Arrival::LongAfterTheHud) {
        // Two seconds without any controller: the binding must go on looking and not give up after
        // its first try.
        Seconds(2);
        controller = MakeController();
    }
    // Gives the binding time to find a controller that came late, as it need not look in every
    // frame.
    Seconds(0.5f);
    auto* binding = canvas->GetComponentInChildren<HudSteeringBinding>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->boundController(), controller);
    // Both sides must hold the same joystick, or the controller would read one that nobody
    // touches.
    EXPECT_EQ(controller->_floatingJoystick.Get(), binding->_joystick.Get());

    engine::Button* left = ButtonNamed("LeftButton");
    engine::Button* right = ButtonNamed("RightButton");
    ASSERT_TRUE(left && right);
    left->OnPointerDown({});
    left->OnPointerUp({}, true);
    // The right button is not let go, so that its pressed sprite can be checked below. The left
    // one is released to show that a release is not counted as a press.
    right->OnPointerDown({});
    // Exactly 1, not at least 1: a controller subscribed both by its own start and by the binding
    // would count each press twice.
    EXPECT_EQ(lefts, 1);
    EXPECT_EQ(rights, 1);
    EXPECT_EQ(binding->_rightButton->_visualButtonImage->sprite, binding->_rightButton->_buttonDownSprite);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, SteeringBinding,
                         testing::Values(BindingCase{"ControllerBeforeTheHud", Arrival::BeforeTheHud},
                                         BindingCase{"ControllerRightAfter", Arrival::AfterTheHud},
                                         BindingCase{"CarSpawnedOnceTheTrackIsBuilt", Arrival::LongAfterTheHud},
                                         BindingCase{"SpawnedDuringAFrame", Arrival::DuringAFrame}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceHud, ChosenAbilityTextGrowsInAndGoesAway) {
    Ability poison;
    poison.id = AbilityId::Poison;
    poison.name = "Poison";
    poison.description = "Shots poison";
    // The chosen ability is announced by its id alone, so its name and description have to be
    // found in the session's list.
    SessionData::Instance().abilities = std::vector<Ability>{poison};
    BuildHud();
    Frames(1);
    auto* listener = canvas->GetComponentInChildren<AbilityListener>();
    engine::Text* name = listener->_abilityName.Get();
    engine::Text* description = listener->_abilityDescription.Get();
    EXPECT_EQ(name->fontSize, 0) << "nothing shows before a choice";

    // The event is static and is raised here directly, without rolling the slots. It carries the
    // id as an int.
    SlotRoller::abilityChosen.Invoke(static_cast<int>(AbilityId::Poison));
    // Far enough in for both texts to have grown past the sizes below, and early enough that they
    // have not begun to go.
    Seconds(1.5f);
    EXPECT_EQ(name->text, "Poison");
    EXPECT_GT(name->fontSize, 30);
    EXPECT_GT(description->fontSize, 18);
    EXPECT_GT(name->fontSize, description->fontSize);

    // By now 7.5 seconds have passed since the choice, so growing, standing and shrinking must all
    // be over.
    Seconds(6);
    EXPECT_EQ(name->fontSize, 0) << "the text has shrunk away";
    EXPECT_EQ(description->fontSize, 0);
}

TEST_F(RaceHud, ControlSwitchFlipsTheSchemeAndTheNextStageKeepsIt) {
    BuildHud();
    Frames(1);
    engine::Button* toggle = ButtonNamed("ControlSchemeSwitch");
    ASSERT_NE(toggle, nullptr);
    // The label names the scheme a press leads to, not the one in use: the race starts on the
    // buttons, so it offers the joystick.
    EXPECT_EQ(toggle->label, ControlSchemeSwitch::c_toJoystickLabel);
    toggle->Click();
    Frames(1);
    auto* ui = canvas->GetComponentInChildren<UIController>();
    EXPECT_TRUE(ui->JoystickActive());
    for (const auto& b : ui->_onScreenButtons) EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(toggle->label, ControlSchemeSwitch::c_toButtonsLabel);

    // The next stage's race screen.
    engine::Destroy(canvas);
    // Lets the old screen go before the new one is built, so that the two never run side by side.
    Frames(1);
    BuildHud();
    Frames(1);
    // The new controller starts from the authored scheme again, which showed the buttons in the
    // first stage. The joystick can be up here only if the choice was kept somewhere outside the
    // destroyed canvas.
    EXPECT_TRUE(canvas->GetComponentInChildren<UIController>()->JoystickActive());
}

// ---- layout on screens of every shape

struct ScreenCase {
    const char* name;
    int width, height;
    SafeAreaInsets notch;  ///< canvas units kept clear, as a phone's notch and corners ask
};
void PrintTo(const ScreenCase& c, std::ostream* os) {
    *os << c.name;
}

class HudLayout : public RaceHud, public testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override {
        // The screen size is static, so it is put back for the tests that follow, which expect the
        // usual one.
        engine::Screen::SetSize(960, 540);
        RaceHud::TearDown();
    }
    // The pieces laid out straight in the safe area: each panel with everything drawn inside it.
    static void Panels(engine::Transform& t, std::vector<engine::Widget*>& out) {
        // Inactive objects are skipped with all they contain. An object with a widget is one panel
        // and is not searched further, so its own parts are not reported as overlapping it. An
        // object without a widget is a plain container, and its children are looked at instead.
        for (engine::Transform* c : t.children()) {
            if (!c->gameObject().activeInHierarchy()) continue;
            if (auto* w = c->gameObject().GetComponent<engine::Widget>()) {
                if (w->isActiveAndEnabled()) out.push_back(w);
                continue;
            }
            Panels(*c, out);
        }
    }
};

TEST_P(HudLayout, NoPanelLeavesTheScreenOrCoversAnother) {
    // Set before the screen is built, so that every piece is laid out for this size from the
    // start.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    BuildHud();
    Frames(1);  // the layout switch has put the joystick away
    // The chosen-ability text at its full size, as it shows after a pick.
    auto* listener = canvas->GetComponentInChildren<AbilityListener>();
    // The two lines have no height until an ability is chosen, and an empty rectangle overlaps
    // nothing. At full height a clash with another panel is found.
    listener->_abilityName->size.y = AbilityListener::c_nameHeight;
    listener->_abilityDescription->size.y = AbilityListener::c_descriptionHeight;
    auto* overlay = canvas->GetComponentInChildren<DebugStatsView>();
    // A test run counts as a release, in which the overlay hides its text. It is switched on
    // because developers see it together with everything else.
    overlay->_textMesh->gameObject().SetActive(true);
    // The power-up button, as it shows while the car holds one.
    auto* fire = canvas->GetComponentInChildren<PowerUpButton>();
    ASSERT_NE(fire, nullptr);
    fire->SetEnabled(false);  // nothing is held here: it would hide the button again
    fire->_button->gameObject().SetActive(true);

    auto* safe = canvas->GetComponentInChildren<SafeArea>();
    ASSERT_NE(safe, nullptr);
    // No frame runs between this line and the measurements, so the safe area and the panels'
    // rectangles have to follow the insets at the moment they are asked for.
    safe->insets = GetParam().notch;
    // The race scene puts its pause button in the corner slot; it must cover nothing either.
    auto* pauseSlot = GameObject::Create("PauseButton", &safe->transform())->AddComponent<engine::Button>();
    PlaceInCornerSlot(*pauseSlot);
    std::vector<engine::Widget*> panels;
    Panels(safe->transform(), panels);
    // The joystick is a touch zone over the lower left, drawn only under a finger; the left
    // button it replaces is the panel there.
    std::erase_if(panels,
                  [](engine::Widget* w) { return dynamic_cast<engine::FloatingJoystick*>(w) != nullptr; });
    // Without this the loops below would pass on an empty list, as they would if the screen were
    // built without its panels.
    ASSERT_GE(panels.size(), 11u)
        << "stage, health, coins, pause, switch, strip, two pads, two ability lines, overlay, power-up";

    const engine::UiRect area = safe->SafeRect();
    // Insets are in canvas units and rectangles in pixels. At a scale of 0.5, for example, a top
    // inset of 60 would keep 30 pixels clear.
    const float s = canvas->GetComponent<engine::Canvas>()->scaleFactor();
    EXPECT_NEAR(area.min.y, GetParam().notch.top * s, 0.01f);
    EXPECT_NEAR(static_cast<float>(GetParam().width) - area.max().x, GetParam().notch.right * s, 0.01f);
    auto inside = [&area](const engine::UiRect& r) {
        // A hundredth of a pixel forgives rounding in the scaled coordinates, so a panel flush
        // with the edge still counts as inside.
        const float e = 0.01f;
        return r.min.x >= area.min.x - e && r.min.y >= area.min.y - e && r.max().x <= area.max().x + e &&
               r.max().y <= area.max().y + e;
    };
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const engine::UiRect a = panels[i]->ScreenRect();
        const std::string& an = panels[i]->gameObject().name();
        EXPECT_TRUE(inside(a)) << an << " leaves the screen's safe area: " << a.min.x << "," << a.min.y
                               << " to " << a.max().x << "," << a.max().y;
        // Starting at i + 1 compares each pair once and no panel with itself: 11 panels make 55
        // pairs.
        for (std::size_t j = i + 1; j < panels.size(); ++j) {
            const engine::UiRect b = panels[j]->ScreenRect();
            const engine::UiRect both = a.Intersect(b);
            // Panels overlap only if the shared part has both a width and a height. Two that
            // merely touch along an edge share a strip of size 0 and are allowed.
            EXPECT_FALSE(both.size.x > 0 && both.size.y > 0)
                << an << " and " << panels[j]->gameObject().name() << " overlap by " << both.size.x << " x "
                << both.size.y;
        }
    }
}

// Wide, tall and nearly square screens, with the insets once at the ends of a portrait screen and
// once at the sides of a landscape one.
INSTANTIATE_TEST_SUITE_P(Screens, HudLayout,
                         testing::Values(ScreenCase{"Landscape1280x720", 1280, 720, {}},
                                         ScreenCase{"Portrait720x1280", 720, 1280, {}},
                                         ScreenCase{"PortraitWithANotch", 720, 1280, {0, 60, 0, 30}},
                                         ScreenCase{"WidePhone2400x1080", 2400, 1080, {}},
                                         ScreenCase{"WidePhoneNotchAtTheSide", 2400, 1080, {48, 0, 48, 16}},
                                         ScreenCase{"Tablet1024x768", 1024, 768, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the power-up button

/// The race as the button sees it: the player's car, once there is one.
class PlayerRace : public engine::Behaviour, public IVehicleRace {
public:
    // Null until the test hands over a car, so the button first meets a race without a player.
    engine::Ref<VehicleController> player;
    [[nodiscard]] VehicleController* GetHumanVehicle() const override { return player.Get(); }
    [[nodiscard]] engine::Transform* HealthBarCanvas() const override { return nullptr; }
    void VehicleDestroyed(VehicleController&) override {}
};

struct FireCase {
    const char* name;
    /// Presses and lets go, a frame apart (`frame` runs one).
    std::function<void(engine::Button&, const std::function<void()>& frame)> press;
};
void PrintTo(const FireCase& c, std::ostream* os) { *os << c.name; }
class PowerUpButtonPress : public RaceHud, public ::testing::WithParamInterface<FireCase> {};

TEST_P(PowerUpButtonPress, ShowsWhatIsHeldFiresItAndHides) {
    BuildHud();
    auto* race = GameObject::Create("Race")->AddComponent<PlayerRace>();
    world->BeginBuild();
    GameObject* carObject = GameObject::Create("PlayerCar");
    auto* car = carObject->AddComponent<CarController>();
    auto* powerUps = AddPowerUpController(*carObject);
    world->EndBuild();
    // The race learns of the car only when all its parts are on it, so the button cannot meet a
    // car without its power-up controller.
    race->player = car;
    Frames(2);
    engine::Button* button = ButtonNamed("PowerUpButton");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->gameObject().activeSelf()) << "nothing held, nothing shown";

    powerUps->InstallPowerUp(PowerUpId::SeekingMissile);
    Frames(1);
    ASSERT_TRUE(button->gameObject().activeSelf());
    auto* fire = canvas->GetComponentInChildren<PowerUpButton>();
    EXPECT_EQ(fire->_label->text, PowerUpButton::c_missileLabel);
    EXPECT_EQ(fire->_icon->sprite, PowerUpButton::c_missileSprite);

    // The window applies what the devices sent at the start of each frame.
    auto frame = [this] {
        // Input is applied before the frame runs, so a key fed before this call is already down
        // when the widgets update.
        engine::Input::NewFrame();
        Frames(1);
    };
    GetParam().press(*button, frame);
    // The key and gamepad rows end by feeding a release that has not been applied yet. This frame
    // applies it, and the next two leave time for the shot to appear and the button to hide.
    frame();
    Frames(2);
    // Exactly one missile: a key that is held for a frame and then let go must not fire at both
    // ends.
    EXPECT_EQ(engine::FindObjectsOfType<SeekingMissile>().size(), 1u) << "fired";
    EXPECT_FALSE(powerUps->CanUsePowerUp());
    EXPECT_FALSE(button->gameObject().activeSelf()) << "hidden once fired";

    // A second, different power-up shows that firing hid the button only for the time being and
    // that the label follows what is held.
    powerUps->InstallPowerUp(PowerUpId::Dynamite);
    Frames(1);
    EXPECT_TRUE(button->gameObject().activeSelf());
    EXPECT_EQ(fire->_label->text, PowerUpButton::c_dynamiteLabel);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PowerUpButtonPress,
    ::testing::Values(FireCase{"ATap", [](engine::Button& b, const std::function<void()>&) { b.Click(); }},
                      FireCase{"TheKey",
                               [](engine::Button& b, const std::function<void()>& frame) {
                                   // A fatal assertion leaves only this lambda. The test body goes
                                   // on and then fails at its count of missiles.
                                   ASSERT_NE(b.shortcutKey, engine::KeyCode::None);
                                   engine::InputFeed::Key(b.shortcutKey, true);
                                   frame();
                                   engine::InputFeed::Key(b.shortcutKey, false);
                               }},
                      FireCase{"TheGamepad",
                               [](engine::Button& b, const std::function<void()>& frame) {
                                   ASSERT_TRUE(b.gamepadButton.has_value());
                                   // The pad is announced before its button is pressed, as a real
                                   // one would be.
                                   engine::InputFeed::GamepadConnected(true);
                                   engine::InputFeed::GamepadButtonChanged(*b.gamepadButton, true);
                                   frame();
                                   engine::InputFeed::GamepadButtonChanged(*b.gamepadButton, false);
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RaceHud, TheHudIsDrawnOverTheBarsAndNumbersThatJoinTheCanvasLater) {
    BuildHud();
    Frames(1);
    // A floating bar taken during the race, as the vehicles' bars are.
    auto* bar = GameObject::Create("HealthBar", &canvas->transform())->AddComponent<engine::Image>();
    // The bar is now the last child of the canvas, which by plain child order would put it over
    // the HUD. One frame passes before the drawing order is read.
    Frames(1);
    const auto drawn = canvas->GetComponent<engine::Canvas>()->CollectWidgets();
    auto order = [&drawn](const engine::Widget* w) {
        for (std::size_t i = 0; i < drawn.size(); ++i)
            if (drawn[i].first == w) return static_cast<int>(i);
        // A widget that is not drawn gives -1, which would count as lying below everything. The
        // two assertions further down rule that out before the places are compared.
        return -1;
    };
    const auto* health = canvas->GetComponentInChildren<PlayerHealthPanel>()->_fill.Get();
    ASSERT_GE(order(bar), 0);
    ASSERT_GE(order(health), 0);
    // Widgets are drawn in list order, later ones on top, so the smaller index lies underneath.
    EXPECT_LT(order(bar), order(health));
}

// ---- the player's health

class PlayerHealth : public RaceHud {
protected:
    // A car with health only, no driving. It is marked as the player's, which is how the panel
    // tells it from others, and it starts with full health.
    CarHealth* MakePlayerCar(float maxHP) {
        auto* health = GameObject::Create("PlayerCar")->AddComponent<CarHealth>();
        health->SetPlayerType(true);
        CarStats stats;
        stats.maxHP = maxHP;
        health->SetCarStats(stats);
        return health;
    }
    // Looks the panel up afresh on each call and needs BuildHud to have run.
    PlayerHealthPanel* Panel() const { return canvas->GetComponentInChildren<PlayerHealthPanel>(); }
};

TEST_F(PlayerHealth, TheHudBarFollowsThePlayersCarWheneverItAppears) {
    // No stage finished means that there is no health carried over, so the panel has to wait for
    // the car.
    SessionData::Instance().raceData.finishedMiniraces = 0;
    BuildHud();
    Frames(1);
    PlayerHealthPanel* panel = Panel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->_fill && panel->_healthText);
    Seconds(1);
    CarHealth* car = MakePlayerCar(200);
    // Time for the panel to notice a car that appeared a second after the HUD.
    Seconds(0.5f);
    EXPECT_EQ(panel->playerHealth(), car);
    EXPECT_EQ(panel->_healthText->text, "200/200");
    EXPECT_FLOAT_EQ(panel->_fill->fillAmount, 1);
    EXPECT_FALSE(panel->lowHealth());

    // Undodgeable, so the damage lands whatever the car's chance to dodge: 200 - 50 = 150, and 150
    // / 200 fills 0.75 of the bar.
    car->DealDamage({.damage = 50, .undodgeable = true});
    Frames(1);
    EXPECT_EQ(panel->_healthText->text, "150/200");
    EXPECT_FLOAT_EQ(panel->_fill->fillAmount, 0.75f);
    EXPECT_TRUE(panel->flashing()) << "a hit lights the bar up";
    Seconds(1);
    EXPECT_FALSE(panel->flashing());
    // Three quarters is well above the warning share, so once the flash is over the plain fill
    // colour must be back.
    EXPECT_EQ(panel->_fill->color, panel->_fillColor);
}

// One row: the health left out of 100, whether the bar must warn, and the text beside it.
struct LowCase {
    const char* name;
    float health;  ///< of 100
    bool low;
    const char* text;
};
void PrintTo(const LowCase& c, std::ostream* os) {
    *os << c.name;
}
class PlayerLowHealth : public PlayerHealth, public testing::WithParamInterface<LowCase> {};

TEST_P(PlayerLowHealth, TheBarWarnsAtOrBelowTheShareFromData) {
    BuildHud();
    CarHealth* car = MakePlayerCar(100);
    // The health is reached through damage from 100, so the sliver of 0.4 comes from a hit of
    // 99.6.
    car->DealDamage({.damage = 100 - GetParam().health, .undodgeable = true});
    Seconds(0.5f);
    PlayerHealthPanel* panel = Panel();
    // The share has to come from the shipped tuning data and not from a default in the panel.
    EXPECT_FLOAT_EQ(panel->_lowHealthShare, HudTuning::Shipped().lowHealthShare);
    EXPECT_EQ(panel->lowHealth(), GetParam().low);
    EXPECT_EQ(panel->_healthText->text, GetParam().text);
    if (GetParam().low) {
        // The warning pulses: over a whole pulse the fill's colour changes.
        const engine::Color first = panel->_fill->color;
        bool changed = false;
        // Stops at the first change of colour. Thirty frames are the most the pulse gets to show
        // one.
        for (int i = 0; i < 30 && !changed; ++i) {
            Frames(1);
            changed = !(panel->_fill->color == first);
        }
        EXPECT_TRUE(changed);
        EXPECT_GT(panel->_fill->color.r, panel->_fill->color.g) << "red";
    }
}

// The rows at 31 and 30 enclose the limit and show that the share itself already warns. The last
// one shows that the text rounds up: 0.4 left reads "1/100", because "0" would say the car is
// destroyed.
INSTANTIATE_TEST_SUITE_P(Table, PlayerLowHealth,
                         testing::Values(LowCase{"Healthy", 80, false, "80/100"},
                                         LowCase{"JustAboveTheShare", 31, false, "31/100"},
                                         LowCase{"AtTheShare", 30, true, "30/100"},
                                         LowCase{"ASliverLeftIsNotZero", 0.4f, true, "1/100"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerHealth, ALaterStageShowsTheCarriedHealthBeforeTheCarAppears) {
    SessionData& session = SessionData::Instance();
    // Two finished stages make this a later one, so the panel shows the health stored in the
    // session. No car is created in this test, so the numbers can come from nowhere else.
    session.raceData.finishedMiniraces = 2;
    session.playerHealth = 64;
    session.playerMaxHealth = 120;
    BuildHud();
    Frames(2);
    EXPECT_EQ(Panel()->_healthText->text, "64/120");
}

TEST_F(PlayerHealth, ADestroyedCarShowsZero) {
    BuildHud();
    CarHealth* car = MakePlayerCar(100);
    Seconds(0.5f);
    // Five times what the car has: the text must stop at 0 and not read -400, and the bar must be
    // empty.
    car->DealDamage({.damage = 500, .undodgeable = true});
    Frames(1);
    EXPECT_EQ(Panel()->_healthText->text, "0/100");
    EXPECT_FLOAT_EQ(Panel()->_fill->fillAmount, 0);
}

}  // namespace
}  // namespace OrvaneRumblow::Content
