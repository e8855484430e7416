#include "run/PauseMenu.h"

#include "platform/audio/Audio.h"
#include "run/RacePause.h"
#include "ui/menu/SoundSettings.h"

namespace OrvaneRumblow {

namespace {
// The same switches as the menu's settings page, remembered the same way: a player who turns
// the sound off in a race does not hear it again at the next launch.
void BindToggle(engine::Toggle* toggle, const engine::AudioMixerGroup& group, void (*set)(bool)) {
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!group.muted);
    toggle->onValueChanged.Add([set](bool on) { set(on); });
}
}  // namespace

void PauseMenu::Bind(RacePause& pause) {
    if (_bound) return;
    _bound = true;
    const engine::Ref<RacePause> owner(&pause);
    if (engine::Button* resume = _resumeButton.Get())
        resume->onClick.Add([owner] {
            if (owner) owner->Resume();
        });
    if (engine::Button* quit = _quitButton.Get())
        quit->onClick.Add([owner] {
            if (owner) owner->QuitToMenu();
        });
    BindToggle(_musicToggle.Get(), engine::AudioMixer::Music(), &SoundSettings::SetMusic);
    BindToggle(_soundToggle.Get(), engine::AudioMixer::Sound(), &SoundSettings::SetSfx);
}

}  // namespace OrvaneRumblow
