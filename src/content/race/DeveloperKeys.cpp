/*
 * Sets up the test keys for time and sound in a development build, and does nothing in any other.
 * One object carries the key components, and each sound key points to a child object holding its
 * own set of clips. A separate canvas shows the hint, so hiding it leaves the keys in place.
 */
#include "content/race/DeveloperKeys.h"

#include <utility>
#include <vector>

#include "common/DebugControls.h"
#include "common/SoundEffects.h"
#include "common/SurfaceEffects.h"
#include "platform/Application.h"
#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow::Content {

namespace {

engine::GameObject* SoundSet(engine::GameObject& parent, const char* name,
                             std::vector<std::shared_ptr<engine::AudioClip>> clips, float pitchSpread) {
    // Parented to the keys object, so a set belongs to the object whose trigger points to it.
    engine::GameObject* o = engine::GameObject::Create(name, &parent.transform());
    auto* player = o->AddComponent<PlayRandomSoundClip>();
    player->clips = std::move(clips);
    // Only the pitch spread differs between sets, from 0 for the interface and engine to 0.2 for
    // the impacts; the volume settings are common to them.
    player->pitchRandomizer = pitchSpread;
    player->volumeRandomizer = 0.1f;
    player->volume = 0.8f;
    return o;
}

}  // namespace

void AddDeveloperKeys() {
    if (!engine::Application::isDevelopmentBuild()) return;
    engine::GameObject* keys = engine::GameObject::Create("DeveloperKeys");
    // Plain A, S and D already drive the car in the race, so the time keys need a modifier.
    keys->AddComponent<TimeController>()->modifier = engine::KeyCode::LeftShift;
    auto* sounds = keys->AddComponent<AudioTestTrigger>();
    namespace Clips = engine::Clips;
    sounds->PressT = SoundSet(*keys, "Weapons", {Clips::Gunshot(), Clips::Explosion()}, 0.1f);
    sounds->PressY = SoundSet(*keys, "Pickups", {Clips::Pickup(), Clips::FuelPickup()}, 0.05f);
    sounds->PressU = SoundSet(*keys, "Interface", {Clips::Click()}, 0.0f);
    sounds->PressI = SoundSet(*keys, "Engine", {Clips::EngineHum(), Clips::EngineRev()}, 0.0f);
    sounds->PressO = SoundSet(*keys, "Impacts", {Clips::Explosion(), Clips::Gunshot(), Clips::Click()}, 0.2f);
    sounds->PressP = SoundSet(
        *keys, "Everything",
        {Clips::Gunshot(), Clips::Explosion(), Clips::Pickup(), Clips::FuelPickup(), Clips::Click()}, 0.1f);

    // A line saying what the keys do, at the start of each stage, that clears itself away.
    engine::GameObject* hint = engine::GameObject::Create("DeveloperKeysHint");
    hint->AddComponent<engine::Canvas>()->sortingOrder = 50;
    auto* text = engine::GameObject::Create("Text", &hint->transform())->AddComponent<engine::Text>();
    text->text = "Shift + A / S / D: slower, faster, normal time    T Y U I O P: sounds";
    text->fontSize = 18;
    text->anchor = {0.5f, 1.0f};
    text->pivot = {0.5f, 1.0f};
    text->position = {0, -12};
    text->size = {900, 28};
    // The timer sits on the canvas object, the parent of the text, and not on the keys object.
    hint->AddComponent<AutoHideEffect>()->_autoHideTimer = 6;
}

}  // namespace OrvaneRumblow::Content
