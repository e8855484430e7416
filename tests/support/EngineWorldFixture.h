#pragma once
// A fresh world per test, a clean process state, and a capture of everything logged: for the
// engine's own tests, which know nothing of the game (the physics layers are the engine's own
// unless the test installs a table of its own).

#include <gtest/gtest.h>

#include <memory>

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/World.h"

namespace testing_support {

class EngineWorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetStaticState();
        world = std::make_unique<engine::World>();
    }
    void TearDown() override {
        world.reset();
        engine::ResetStaticState();
    }

    /// Runs n frames of 1/60 s.
    void Frames(int n, float dt = 1.0f / 60.0f) { world->RunFrames(n, dt); }
    /// Runs frames of 1/60 s until `s` seconds of unscaled time have passed.
    void Seconds(float s, float dt = 1.0f / 60.0f) { world->RunSeconds(s, dt); }

    engine::LogCapture log;
    std::unique_ptr<engine::World> world;
};

}  // namespace testing_support
