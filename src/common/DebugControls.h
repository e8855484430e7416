#pragma once
// Developers' keys in the debug build (--debug), never in a player's game: A, S and D slow,
// speed up and reset the game's time; T, Y, U, I, O and P play the random sound clips hung on
// them.

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"

class TimeController : public engine::Behaviour {
public:
    float difference = 0.01f;  ///< time scale change per frame while A or S is held
    /// A key to hold with A, S and D (None: the letters alone). The race sets Shift: A and D
    /// steer the car there.
    engine::KeyCode modifier = engine::KeyCode::None;

protected:
    void Update() override;
};

class AudioTestTrigger : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> PressT, PressY, PressU, PressI, PressO, PressP;

protected:
    void Update() override;
};
