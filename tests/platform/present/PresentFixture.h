/*
 * Base for tests that need input or drawing without a window. It adds a headless presentation to
 * the engine world, and its gesture helpers queue a pointer event and run a frame, so the result
 * can be checked as soon as they return. A tap therefore takes two frames.
 */
#pragma once
// A headless world with the presentation system plugged in, and a finger to press with.

#include "platform/input/Input.h"
#include "platform/present/Presentation.h"
#include "support/EngineWorldFixture.h"

namespace present_testing {

class PresentFixture : public testing_support::EngineWorldFixture {
protected:
    void SetUp() override {
        EngineWorldFixture::SetUp();
        engine::PresentationConfig cfg;
        cfg.headless = true;
        presentation = engine::Presentation::Create(cfg);
        world->AddSystem(*presentation);
    }
    void TearDown() override {
        // The world was handed a reference while the fixture owns the presentation, so it is
        // detached first and freed last.
        world->RemoveSystem(*presentation);
        EngineWorldFixture::TearDown();
        presentation.reset();
    }

    void Press(engine::Vector2 p, int finger = 0) {
        engine::InputFeed::PointerDown(finger, p);
        Frames(1);
    }
    void Move(engine::Vector2 p, int finger = 0) {
        engine::InputFeed::PointerMove(finger, p);
        Frames(1);
    }
    void Release(engine::Vector2 p, int finger = 0) {
        engine::InputFeed::PointerUp(finger, p);
        Frames(1);
    }
    void Tap(engine::Vector2 p, int finger = 0) {
        Press(p, finger);
        Release(p, finger);
    }
    /// Drags in `steps` moves of one frame each.
    void Drag(engine::Vector2 from, engine::Vector2 to, int steps, int finger = 0) {
        Press(from, finger);
        // From x 0 to 100 in 4 steps the finger visits 25, 50, 75 and 100. With press and release
        // a drag takes steps + 2 frames; zero steps skips the loop and its division.
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)), finger);
        Release(to, finger);
    }

    std::unique_ptr<engine::Presentation> presentation;
};

}  // namespace present_testing
