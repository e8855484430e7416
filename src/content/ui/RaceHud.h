#pragma once
// The race screen's interface: race-position strip, stage label, the player's health, coin
// counter, the text that confirms a chosen ability, the steering controls with their layout
// switch, and the development stats overlay, all laid out in the safe area.
//
// BuildRaceHud builds it all under the race scene's canvas object (the one the health bars use;
// a Canvas is added when the object has none). Call it from the scene builder. The camera
// groups of the layout switch belong to the scene: set them on the built UIController
// (canvas.GetComponentInChildren<UIController>()) before the next frame, when it applies the
// layout. The player's HumanController is found by itself, whenever its car appears.

#include <vector>

#include "platform/StaticState.h"
#include "platform/World.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {
class HumanController;
class OnScreenButton;
class UIController;
}  // namespace OrvaneRumblow

namespace OrvaneRumblow::Content {

/// Returns the HUD's root, the safe area its panels are laid out in.
engine::GameObject& BuildRaceHud(engine::GameObject& canvas);

/// Puts `w` (a child of the HUD's root) in the top-right corner slot the coin counter leaves free,
/// where the pause button goes.
void PlaceInCornerSlot(engine::Widget& w);

/// Hands the HUD's steering widgets to the player's input controller. The car (and its
/// HumanController) usually appears after the HUD, once the track is built, so this looks for
/// it every frame until it has one. It sets the controller's button and joystick references
/// that are still empty, and a frame later (once the controller has started and made the
/// subscriptions it makes itself) makes sure each button feeds it exactly once.
class HudSteeringBinding : public engine::Behaviour {
public:
    engine::Ref<OnScreenButton> _leftButton, _rightButton, _leftButtonTwoPlayer, _rightButtonTwoPlayer;
    engine::Ref<engine::FloatingJoystick> _joystick;

    [[nodiscard]] HumanController* boundController() const;

protected:
    void LateUpdate() override;

private:
    static constexpr float c_searchInterval = 0.2f;  ///< s of real time between looks for the car's input
    struct Binding {
        engine::Ref<HumanController> controller;
        int framesWaited = 0;
        bool subscribed = false;
    };
    void Bind(HumanController& controller);
    void Subscribe(HumanController& controller);
    std::vector<Binding> _bindings;
    float _nextSearch = 0;
};

/// Makes a text's letters follow its height: the chosen-ability text grows in and shrinks away
/// by its height, while letters are drawn at the font size, so without this the text would stay
/// on screen for the rest of the stage once it had shrunk.
class TextSizeFollowsHeight : public engine::Behaviour {
public:
    static constexpr float c_hiddenBelow = 4;  ///< canvas units of height under which nothing shows

    engine::Ref<engine::Text> _text;
    float _fullHeight = 100;   ///< height at which the letters are full size
    float _fullFontSize = 40;

protected:
    void LateUpdate() override;
};

/// The small button that switches between joystick and left/right buttons; it remembers the
/// player's choice for the following stages of this launch.
class ControlSchemeSwitch : public engine::Behaviour {
public:
    static constexpr const char* c_toJoystickLabel = "JOYSTICK";
    static constexpr const char* c_toButtonsLabel = "BUTTONS";

    engine::Ref<UIController> _uiController;
    engine::Ref<engine::Button> _button;

    /// The scheme the player last picked, for the next race screen.
    [[nodiscard]] static bool playerPrefersJoystick() { return s_prefersJoystick; }
    void Switch();

protected:
    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    static inline bool s_prefersJoystick = false;
    static inline engine::StaticReset _reset{[] { s_prefersJoystick = false; }};
    engine::EventToken _click = 0;
};

}  // namespace OrvaneRumblow::Content
