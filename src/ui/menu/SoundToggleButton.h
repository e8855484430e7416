#pragma once
// The settings page's music and sound buttons: one button object shows while the flag is on,
// the other while it is off; a template that leaves `_disabled` set shows "COMING SOON!" on a
// button that cannot be pressed. MusicButton and SFXButton differ only in the group they switch.

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/ui/Widgets.h"

namespace OrvaneRumblow {

class SoundToggleButton : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _on;
    engine::Ref<engine::GameObject> _off;
    bool _disabled = true;

    /// Bound to both button objects.
    void OnClick();

protected:
    void OnEnable() override;
    [[nodiscard]] virtual bool& Flag() = 0;
    /// What the mixer plays now, and switching it (remembered across launches).
    [[nodiscard]] virtual bool Heard() const = 0;
    virtual void SetHeard(bool on) = 0;

private:
    void Show();
};

class MusicButton : public SoundToggleButton {
public:
    bool musicON = false;

protected:
    bool& Flag() override { return musicON; }
    [[nodiscard]] bool Heard() const override;
    void SetHeard(bool on) override;
};

class SFXButton : public SoundToggleButton {
public:
    bool sfxON = false;

protected:
    bool& Flag() override { return sfxON; }
    [[nodiscard]] bool Heard() const override;
    void SetHeard(bool on) override;
};

}  // namespace OrvaneRumblow
