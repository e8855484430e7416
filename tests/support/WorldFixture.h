#pragma once
// A fresh world per test, a clean process state, and a capture of everything logged, with the
// game's project settings (its physics layers) in force as the game has them from start-up.

#include "records/PhysicsLayers.h"
#include "support/EngineWorldFixture.h"

namespace testing_support {

class WorldFixture : public EngineWorldFixture {
protected:
    void SetUp() override {
        OrvaneRumblow::RegisterPhysicsLayers();
        EngineWorldFixture::SetUp();
    }
};

}  // namespace testing_support
