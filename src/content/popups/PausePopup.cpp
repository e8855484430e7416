/*
 * Builds the pause popup on a template's root: an oversized backdrop, a panel fitted to the
 * screen, two toggles and two buttons. Both buttons are handed over twice, to the Popup as its
 * positive and negative button and to the PauseMenu beside it, while the toggles go to the
 * PauseMenu alone. No press handlers are attached here.
 */
#include "content/popups/PausePopup.h"

#include "content/scenes/ScreenLook.h"
#include "framework/popups/Popup.h"
#include "platform/GameObject.h"
#include "platform/ui/FitOnScreen.h"
#include "platform/ui/Widgets.h"
#include "run/PauseMenu.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::GameObject;

// Sets only the place and the label, not the on or off state; the caller stores the returned
// toggle on the menu.
engine::Toggle* AddSoundToggle(GameObject& panel, const char* name, const char* label, float y) {
    auto* toggle = Look::Add<engine::Toggle>(panel, name, {-60, y}, {260, 44});
    toggle->label = label;
    return toggle;
}

void BuildPausePopup(GameObject& root) {
    Look::RegisterSprites();
    auto* popup = root.AddComponent<Orvane::Popup>();
    auto* menu = root.AddComponent<PauseMenu>();

    // The race stands still behind it; every press outside the panel stays on the panel.
    auto* backdrop = root.AddComponent<engine::Image>();
    // Far larger than the 520 by 420 panel, so that it reaches past the screen's edges.
    backdrop->size = {4000, 4000};
    backdrop->color = {0, 0, 0, 0.6f};
    backdrop->cornerRadius = 0;
    backdrop->raycastTarget = true;

    GameObject& panel = Look::AddImage(root, "Panel", {0, 0}, {520, 420}, Look::c_panel, 20)->gameObject();
    panel.AddComponent<engine::FitOnScreen>();
    popup->TitleLabel = Look::AddText(panel, "Title", "PAUSED", {0, -160}, {480, 64}, 50, Look::c_gold);

    auto* resume = Look::Add<engine::Button>(panel, "ResumeButton", {0, -72}, {300, 78});
    resume->label = "RESUME";
    resume->fontSize = 34;
    resume->normalColor = Look::c_go;
    resume->pressedColor = Look::c_goPressed;
    resume->shortcutKey = engine::KeyCode::Return;
    resume->gamepadButton = engine::GamepadButton::South;
    menu->_resumeButton = resume;
    popup->PositiveButton = resume;

    menu->_musicToggle = AddSoundToggle(panel, "MusicToggle", "MUSIC", 12);
    menu->_soundToggle = AddSoundToggle(panel, "SoundToggle", "SOUND", 70);

    auto* quit = Look::Add<engine::Button>(panel, "QuitButton", {0, 150}, {300, 70});
    quit->label = "QUIT TO MENU";
    quit->fontSize = 28;
    quit->normalColor = {0.55f, 0.16f, 0.12f, 1};
    quit->pressedColor = {0.4f, 0.1f, 0.08f, 1};
    quit->gamepadButton = engine::GamepadButton::East;
    menu->_quitButton = quit;
    popup->NegativeButton = quit;
}

}  // namespace

// The template is made on the first call and lives to the end of the program, so callers may keep
// the reference.
const engine::Template& PausePopupTemplate() {
    static const engine::Template t("PausePopup", BuildPausePopup);
    return t;
}

}  // namespace OrvaneRumblow::Content
