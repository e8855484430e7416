/*
 * Drives a two-object on/off button whose state lives in a subclass flag. Enabling copies the
 * mixer's state into the flag, a click inverts it and passes it to the mixer through SetHeard(),
 * and Show() makes the two objects match. A disabled button skips all of this and shows only its
 * "on" object.
 */
#include "ui/menu/SoundToggleButton.h"

#include "platform/GameObject.h"
#include "ui/menu/SoundSettings.h"

namespace OrvaneRumblow {

namespace {
engine::Button* ButtonOf(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject* o = obj.Get();
    return o ? o->GetComponent<engine::Button>() : nullptr;
}
}  // namespace

void SoundToggleButton::OnEnable() {
    engine::Button* on = ButtonOf(_on);
    if (_disabled) {
        if (on) {
            on->interactable = false;
            on->label = "COMING SOON!";
        }
        if (engine::GameObject* o = _on.Get()) o->SetActive(true);
        if (engine::GameObject* o = _off.Get()) o->SetActive(false);
        return;
    }
    // The flag follows what the mixer plays (the pause menu switches the same groups).
    Flag() = Heard();
    // Undoes what an earlier enable with `_disabled` set may have left on the button.
    if (on) {
        on->interactable = true;
        on->label = "ON";
    }
    Show();
}

void SoundToggleButton::OnClick() {
    // Neither the flag nor the saved choice may change while the feature is disabled.
    if (_disabled) return;
    Flag() = !Flag();
    SetHeard(Flag());
    Show();
}

void SoundToggleButton::Show() {
    if (engine::GameObject* o = _on.Get()) o->SetActive(Flag());
    if (engine::GameObject* o = _off.Get()) o->SetActive(!Flag());
}

bool MusicButton::Heard() const { return SoundSettings::Current().music; }
void MusicButton::SetHeard(bool on) { SoundSettings::SetMusic(on); }
bool SFXButton::Heard() const { return SoundSettings::Current().sfx; }
void SFXButton::SetHeard(bool on) { SoundSettings::SetSfx(on); }

}  // namespace OrvaneRumblow
