/*
 * Checks that each sound switch mutes its mixer group, that the choice outlives a restart, and
 * that bad saved data falls back to everything on. A test builds a button with MakeButton or calls
 * the SoundSettings setters, then uses Relaunch and LoadAndApply to bring the stored choices back
 * into the mixer. Relaunch on its own leaves the groups unmuted, so the order of those two calls
 * matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/ui/Widgets.h"
#include "save/SaveTestSupport.h"
#include "ui/menu/SoundSettings.h"
#include "ui/menu/SoundToggleButton.h"

namespace {

using namespace OrvaneRumblow;

class SoundSettingsTest : public testing_support::SaveFixture {
protected:
    template <class T>
    T& MakeButton(bool disabled) {
        auto* row = engine::GameObject::Create("Row");
        // The row stays inactive until its fields are filled in, so that it becomes active with
        // both labels and the disabled flag already in place.
        row->SetActive(false);
        on = engine::GameObject::Create("On", &row->transform())->AddComponent<engine::Button>();
        off = engine::GameObject::Create("Off", &row->transform())->AddComponent<engine::Button>();
        auto* b = row->AddComponent<T>();
        b->_on = &on->gameObject();
        b->_off = &off->gameObject();
        b->_disabled = disabled;
        row->SetActive(true);
        return *b;
    }
    // Each MakeButton call overwrites these two, so they refer to the row built last.
    engine::Button* on = nullptr;
    engine::Button* off = nullptr;
};

struct Group {
    const char* name;
    engine::AudioMixerGroup& (*group)();
    bool music;
};
const Group c_groups[] = {{"music", &engine::AudioMixer::Music, true}, {"sound", &engine::AudioMixer::Sound, false}};

TEST_F(SoundSettingsTest, ASwitchedOffGroupIsMutedAndStaysOffAfterARestart) {
    for (const Group& g : c_groups) {
        SCOPED_TRACE(g.name);
        // The casts give both branches one type; the two button classes are different types, and
        // the conditional could not bind a base reference without them.
        SoundToggleButton& button = g.music ? static_cast<SoundToggleButton&>(MakeButton<MusicButton>(false))
                                            : static_cast<SoundToggleButton&>(MakeButton<SFXButton>(false));
        EXPECT_TRUE(on->gameObject().activeSelf()) << "a first launch plays everything";
        EXPECT_EQ(on->label, "ON");
        button.OnClick();
        EXPECT_TRUE(g.group().muted);
        EXPECT_FALSE(on->gameObject().activeSelf());
        EXPECT_TRUE(off->gameObject().activeSelf());
        EXPECT_LT(g.group().EffectiveVolume(), 1e-6f) << "nothing in the group is heard";

        Relaunch();
        EXPECT_FALSE(g.group().muted) << "a new process starts from the mixer's defaults";
        SoundSettings::LoadAndApply();
        EXPECT_TRUE(g.group().muted) << "the choice survived the restart";
        SoundToggleButton& again = g.music ? static_cast<SoundToggleButton&>(MakeButton<MusicButton>(false))
                                           : static_cast<SoundToggleButton&>(MakeButton<SFXButton>(false));
        EXPECT_TRUE(off->gameObject().activeSelf()) << "the button shows the remembered choice";
        // The second press switches the group back on, so the next pass of the loop starts with
        // both choices on, and the comparison below also covers the group that was not pressed.
        again.OnClick();
        Relaunch();
        SoundSettings::LoadAndApply();
        EXPECT_EQ(SoundSettings::Current(), (SoundChoices{true, true}));
    }
}

TEST_F(SoundSettingsTest, EachSwitchKeepsTheOtherGroupsChoice) {
    SoundSettings::SetMusic(false);
    SoundSettings::SetSfx(false);
    SoundSettings::SetSfx(true);
    Relaunch();
    SoundSettings::LoadAndApply();
    EXPECT_EQ(SoundSettings::Current(), (SoundChoices{false, true}));
}

TEST_F(SoundSettingsTest, ADisabledButtonSaysComingSoonAndCannotBePressed) {
    MusicButton& music = MakeButton<MusicButton>(true);
    EXPECT_EQ(on->label, "COMING SOON!");
    EXPECT_FALSE(on->interactable);
    EXPECT_TRUE(on->gameObject().activeSelf());
    EXPECT_FALSE(off->gameObject().activeSelf());
    // Calling the handler directly goes round the non-interactable widget, so the press has to be
    // refused by the button's own code, with no mute and no file written.
    music.OnClick();
    EXPECT_FALSE(engine::AudioMixer::Music().muted);
    EXPECT_FALSE(dir.Exists(SoundSettings::c_fileName));
}

TEST_F(SoundSettingsTest, AnUnreadableFileKeepsEverythingOnAndSaysSo) {
    // Three ways to be unreadable: text that is not JSON, a known key with a value of the wrong
    // type, and valid JSON that is an array.
    const std::string cases[] = {"{not json", R"({"music":"loud"})", "[]"};
    for (const std::string& content : cases) {
        dir.Write(SoundSettings::c_fileName, content);
        SoundSettings::LoadAndApply();
        EXPECT_EQ(SoundSettings::Current(), (SoundChoices{true, true})) << content;
        EXPECT_TRUE(log.Contains("SoundSettings")) << content;
        // Emptied so that each content has to produce its own message.
        log.Clear();
    }
}

}  // namespace
