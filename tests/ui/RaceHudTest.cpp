// The race screen as BuildRaceHud makes it: every piece is there and wired, and the steering
// widgets reach the player's input controller exactly once, whenever the car appears.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>
#include <string>

#include "content/ui/RaceHud.h"
#include "hazards/Collectibles.h"
#include "platform/GameObject.h"
#include "platform/ui/Widgets.h"
#include "progression/AbilityListener.h"
#include "progression/SlotRoller.h"
#include "session/SessionData.h"
#include "support/WorldFixture.h"
#include "ui/CurrentStage.h"
#include "ui/DebugStatsView.h"
#include "ui/Minimap.h"
#include "ui/UIController.h"
#include "vehicles/HumanController.h"

namespace OrvaneRumblow::Content {
namespace {

using engine::GameObject;

class RaceHud : public testing_support::WorldFixture {
protected:
    void BuildHud() {
        canvas = GameObject::Create("Canvas");
        BuildRaceHud(*canvas);
    }
    [[nodiscard]] static engine::Button* Named(engine::Transform& t, const std::string& name) {
        if (t.gameObject().name() == name) return t.gameObject().GetComponent<engine::Button>();
        for (engine::Transform* c : t.children())
            if (engine::Button* b = Named(*c, name)) return b;
        return nullptr;
    }
    [[nodiscard]] engine::Button* ButtonNamed(const char* name) const { return Named(canvas->transform(), name); }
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
    ASSERT_TRUE(coins->_coinText && coins->_coinIcon);
    EXPECT_EQ(coins->_coinText->text, "37") << "a later stage starts from the run's tally";
    auto* ability = canvas->GetComponentInChildren<AbilityListener>();
    ASSERT_NE(ability, nullptr);
    EXPECT_TRUE(ability->_abilityName && ability->_abilityDescription);
    auto* minimap = canvas->GetComponentInChildren<Minimap>();
    ASSERT_NE(minimap, nullptr);
    EXPECT_TRUE(minimap->_firstPlayerIcon && minimap->_imageMovementAnimation);
    EXPECT_GE(minimap->_playerIcons.size(), 4u);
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
    EXPECT_TRUE(ui->_singlePlayerControls->activeSelf());
    EXPECT_FALSE(ui->_twoPlayerControls->activeSelf());
}

enum class Arrival { BeforeTheHud, AfterTheHud, LongAfterTheHud, DuringAFrame };

// Spawns the player's input mid-frame, as the race's set-up does once the track is built: the
// HUD then sees the controller before the controller has started.
class MidFrameSpawner : public engine::Behaviour {
public:
    std::function<void()> spawn;

protected:
    void Update() override {
        if (spawn) std::exchange(spawn, nullptr)();
    }
};

struct BindingCase {
    const char* name;
    Arrival arrival;
};
void PrintTo(const BindingCase& c, std::ostream* os) { *os << c.name; }

class SteeringBinding : public RaceHud, public testing::WithParamInterface<BindingCase> {};

TEST_P(SteeringBinding, EachPressReachesThePlayersControllerOnce) {
    HumanController* controller = nullptr;
    if (GetParam().arrival == Arrival::BeforeTheHud) {
        controller = MakeController();
        Frames(1);  // started, with no buttons to subscribe to
    }
    BuildHud();
    if (GetParam().arrival == Arrival::DuringAFrame)
        GameObject::Create("Spawner")->AddComponent<MidFrameSpawner>()->spawn = [&] { controller = MakeController(); };
    Frames(1);
    if (GetParam().arrival == Arrival::AfterTheHud) controller = MakeController();
    if (GetParam().arrival == Arrival::LongAfterTheHud) {
        Seconds(2);
        controller = MakeController();
    }
    Seconds(0.5f);
    auto* binding = canvas->GetComponentInChildren<HudSteeringBinding>();
    ASSERT_NE(binding, nullptr);
    EXPECT_EQ(binding->boundController(), controller);
    EXPECT_EQ(controller->_floatingJoystick.Get(), binding->_joystick.Get());

    engine::Button* left = ButtonNamed("LeftButton");
    engine::Button* right = ButtonNamed("RightButton");
    ASSERT_TRUE(left && right);
    left->OnPointerDown({});
    left->OnPointerUp({}, true);
    right->OnPointerDown({});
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
    SessionData::Instance().abilities = std::vector<Ability>{poison};
    BuildHud();
    Frames(1);
    auto* listener = canvas->GetComponentInChildren<AbilityListener>();
    engine::Text* name = listener->_abilityName.Get();
    engine::Text* description = listener->_abilityDescription.Get();
    EXPECT_EQ(name->fontSize, 0) << "nothing shows before a choice";

    SlotRoller::abilityChosen.Invoke(static_cast<int>(AbilityId::Poison));
    Seconds(1.5f);
    EXPECT_EQ(name->text, "Poison");
    EXPECT_GT(name->fontSize, 30);
    EXPECT_GT(description->fontSize, 18);
    EXPECT_GT(name->fontSize, description->fontSize);

    Seconds(6);
    EXPECT_EQ(name->fontSize, 0) << "the text has shrunk away";
    EXPECT_EQ(description->fontSize, 0);
}

TEST_F(RaceHud, ControlSwitchFlipsTheSchemeAndTheNextStageKeepsIt) {
    BuildHud();
    Frames(1);
    engine::Button* toggle = ButtonNamed("ControlSchemeSwitch");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->label, ControlSchemeSwitch::c_toJoystickLabel);
    toggle->Click();
    Frames(1);
    auto* ui = canvas->GetComponentInChildren<UIController>();
    EXPECT_TRUE(ui->JoystickActive());
    for (const auto& b : ui->_onScreenButtons) EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(toggle->label, ControlSchemeSwitch::c_toButtonsLabel);

    // The next stage's race screen.
    engine::Destroy(canvas);
    Frames(1);
    BuildHud();
    Frames(1);
    EXPECT_TRUE(canvas->GetComponentInChildren<UIController>()->JoystickActive());
}

}  // namespace
}  // namespace OrvaneRumblow::Content
