#include "run/PauseMenu.h"

#include "platform/audio/Audio.h"
#include "run/RacePause.h"

namespace OrvaneRumblow {

namespace {
void BindToggle(engine::Toggle* toggle, engine::AudioMixerGroup& group) {
    if (!toggle) return;
    toggle->SetIsOnWithoutNotify(!group.muted);
    toggle->onValueChanged.Add([&group](bool on) { group.muted = !on; });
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
    BindToggle(_musicToggle.Get(), engine::AudioMixer::Music());
    BindToggle(_soundToggle.Get(), engine::AudioMixer::Sound());
}

}  // namespace OrvaneRumblow
