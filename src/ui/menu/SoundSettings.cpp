/*
 * Carries the music and sound switches between the mixer and a JSON file. Loading goes from file
 * to mixer and writes nothing back; a switch starts from the mixer's present state, changes one
 * choice, applies it and then saves both. No copy is kept here, so a mute changed elsewhere is
 * picked up by the next call.
 */
#include "ui/menu/SoundSettings.h"

#include "platform/Application.h"
#include "platform/Json.h"
#include "platform/Log.h"
#include "platform/audio/Audio.h"
#include "platform/storage/FileStore.h"

namespace OrvaneRumblow {

std::string SoundSettings::FilePath() { return engine::Application::persistentDataPath() + "/" + c_fileName; }

void SoundSettings::LoadAndApply() {
    const engine::storage::ReadResult file = engine::storage::ReadWholeFile(FilePath());
    if (!file.exists) return;
    if (!file.ok) {
        engine::Log::Warning("SoundSettings: {} cannot be read ({}); music and sound stay on", FilePath(), file.error);
        return;
    }
    // Parsed into a local first, so a file that fails halfway cannot leave the mixer partly
    // changed.
    SoundChoices choices;
    const std::string error = engine::json::DeserializeInto(file.text, choices);
    if (!error.empty()) {
        engine::Log::Warning("SoundSettings: {} does not parse ({}); music and sound stay on", FilePath(), error);
        return;
    }
    Apply(choices);
}

SoundChoices SoundSettings::Current() {
    return {!engine::AudioMixer::Music().muted, !engine::AudioMixer::Sound().muted};
}

void SoundSettings::Apply(const SoundChoices& choices) {
    engine::AudioMixer::Music().muted = !choices.music;
    engine::AudioMixer::Sound().muted = !choices.sfx;
}

void SoundSettings::SetMusic(bool on) {
    // The file holds both choices, so the other one is taken from the mixer to be written back
    // unchanged.
    SoundChoices choices = Current();
    choices.music = on;
    Apply(choices);
    Save(choices);
}

void SoundSettings::SetSfx(bool on) {
    SoundChoices choices = Current();
    choices.sfx = on;
    Apply(choices);
    Save(choices);
}

void SoundSettings::Save(const SoundChoices& choices) {
    std::string error;
    // When the folder cannot be made, ReplaceFile() is not run and `error` stays empty, which is
    // why the warning has its own text for that case.
    if (!engine::EnsureDirectory(engine::Application::persistentDataPath()) ||
        !engine::storage::ReplaceFile(FilePath(), engine::json::Serialize(choices), error, false))
        engine::Log::Warning("SoundSettings: could not save {}: {}", FilePath(), error.empty() ? "no data folder" : error);
}

}  // namespace OrvaneRumblow
