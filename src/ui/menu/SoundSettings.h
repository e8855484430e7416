#pragma once
// The player's music and sound-effect choices: kept in a small file of their own in the data
// folder so they survive a restart, and applied to the mixer's Music and Sound groups, which is
// what makes them heard (or not). The mixer holds the live state; the file only remembers it.

#include <string>

namespace OrvaneRumblow {

struct SoundChoices {
    bool music = true;
    bool sfx = true;

    template <class V>
    void Reflect(V& v) {
        v("music", music);
        v("sfx", sfx);
    }
    bool operator==(const SoundChoices&) const = default;
};

class SoundSettings {
public:
    static constexpr const char* c_fileName = "sound_settings.json";

    /// Reads the file and mutes the groups it says are off. No file (a first launch) keeps
    /// both on; a file that cannot be read is reported and changes nothing.
    static void LoadAndApply();
    /// What the mixer plays now.
    [[nodiscard]] static SoundChoices Current();
    /// Switches a group and remembers the choice (a failed write is reported; the switch holds
    /// for this launch).
    static void SetMusic(bool on);
    static void SetSfx(bool on);

    [[nodiscard]] static std::string FilePath();

private:
    static void Apply(const SoundChoices& choices);
    static void Save(const SoundChoices& choices);
};

}  // namespace OrvaneRumblow
