/*
 * Polls the keyboard in two independent behaviours: one adjusts the global time scale while keys
 * are held, the other plays a sound once per key press.
 */
#include "common/DebugControls.h"

#include <array>
#include <utility>

#include "common/SoundEffects.h"
#include "platform/Time.h"
#include "platform/input/Input.h"

void TimeController::Update() {
    using engine::Input;
    using engine::KeyCode;
    // The pause owns the time scale while it holds; the keys wait for it to end.
    if (engine::Time::paused()) return;
    if (modifier != KeyCode::None && !Input::GetKey(modifier)) return;
    // Held keys act every frame: with difference at 0.01, ten frames of A take the scale from 1 to
    // 0.9. A and S together cancel out, and D, tested last, overrides both.
    if (Input::GetKey(KeyCode::A)) engine::Time::SetTimeScale(engine::Time::timeScale() - difference);
    if (Input::GetKey(KeyCode::S)) engine::Time::SetTimeScale(engine::Time::timeScale() + difference);
    if (Input::GetKey(KeyCode::D)) engine::Time::SetTimeScale(1);
}

void AudioTestTrigger::Update() {
    using engine::KeyCode;
    // Rebuilt on each update, so a reference assigned later works at once; empty ones are skipped
    // below.
    const std::array<std::pair<KeyCode, engine::GameObject*>, 6> keys = {{{KeyCode::T, PressT.Get()},
                                                                          {KeyCode::Y, PressY.Get()},
                                                                          {KeyCode::U, PressU.Get()},
                                                                          {KeyCode::I, PressI.Get()},
                                                                          {KeyCode::O, PressO.Get()},
                                                                          {KeyCode::P, PressP.Get()}}};
    for (const auto& [key, target] : keys) {
        if (!target || !engine::Input::GetKeyDown(key)) continue;
        if (auto* clip = target->GetComponent<PlayRandomSoundClip>()) clip->PlaySound();
    }
}
