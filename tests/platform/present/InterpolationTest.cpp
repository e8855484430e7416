// Bodies step at 50 Hz and frames come at 60: what is drawn must move every frame, follow the
// steps exactly at their ends, and jump (not sweep) when a body is put somewhere by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "PresentFixture.h"
#include "platform/GameObject.h"
#include "platform/Interpolation.h"
#include "platform/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"

namespace {

using namespace engine;

class InterpolationTest : public present_testing::PresentFixture {
protected:
    // A weightless body gliding along +x at a steady speed: every step moves it the same.
    Rigidbody* Glider(float speed = 10.0f) {
        GameObject* o = GameObject::Create("Glider");
        o->AddComponent<SphereCollider>(0.5f);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetUseGravity(false);
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }
    // The x each frame draws at, and the x the physics left, over n frames of 1/60 s.
    struct Track {
        std::vector<float> drawn, stepped;
    };
    Track Run(const Transform& t, int frames) {
        Track out;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            out.drawn.push_back(Interpolation::DrawnPosition(t).x);
            out.stepped.push_back(t.position().x);
        }
        return out;
    }
};

TEST_F(InterpolationTest, ABodySteppingAt50HzIsDrawnMovingEveryFrameAt60) {
    Rigidbody* rb = Glider();
    Frames(3);
    const Track t = Run(rb->transform(), 30);
    int stillSteps = 0, stillDrawn = 0;
    for (std::size_t i = 1; i < t.drawn.size(); ++i) {
        if (t.stepped[i] == t.stepped[i - 1]) ++stillSteps;
        if (!(t.drawn[i] > t.drawn[i - 1])) ++stillDrawn;
        // Between the last two steps, never ahead of the newest one.
        EXPECT_LE(t.drawn[i], t.stepped[i] + 1e-4f) << "frame " << i;
        EXPECT_GE(t.drawn[i], t.stepped[i] - 10.0f * Time::fixedDeltaTime() - 1e-4f) << "frame " << i;
    }
    EXPECT_GT(stillSteps, 3) << "the fixture should show the physics standing still in some frames";
    EXPECT_EQ(stillDrawn, 0);
    // A steady glide is drawn at a steady pace: each frame 10 m/s × 1/60 s.
    for (std::size_t i = 1; i < t.drawn.size(); ++i)
        EXPECT_NEAR(t.drawn[i] - t.drawn[i - 1], 10.0f / 60.0f, 1e-3f) << "frame " << i;
}

TEST_F(InterpolationTest, ChildrenOfABodyAreDrawnWithIt) {
    Rigidbody* rb = Glider();
    GameObject* wheel = GameObject::Create("Wheel", &rb->transform());
    wheel->transform().SetLocalPosition({0, -0.5f, 1});
    Frames(4);
    for (int i = 0; i < 12; ++i) {
        Frames(1);
        const Vector3 body = Interpolation::DrawnPosition(rb->transform());
        const Vector3 child = Interpolation::DrawnPosition(wheel->transform());
        EXPECT_NEAR(child.x - body.x, 0.0f, 1e-4f);
        EXPECT_NEAR(child.z - body.z, 1.0f, 1e-4f);
    }
}

// Each way a body is put somewhere by hand, in the phase of the frame where game code does it.
TEST_F(InterpolationTest, ABodyMovedByHandIsDrawnWhereItWasPut) {
    struct Case {
        const char* name;
        bool deactivate;  // a pooled object given back and taken out again
    };
    for (const Case c : {Case{"teleport", false}, Case{"pool reuse", true}}) {
        SCOPED_TRACE(c.name);
        Rigidbody* rb = Glider();
        Frames(5);
        if (c.deactivate) rb->gameObject().SetActive(false);
        rb->transform().SetPosition({500, 0, 0});
        if (c.deactivate) {
            rb->gameObject().SetActive(true);
            rb->SetVelocity({10, 0, 0});
        }
        // Before any step: exactly where it was put.
        EXPECT_FLOAT_EQ(Interpolation::DrawnPosition(rb->transform()).x, 500.0f);
        // Then from there on, never back towards where it came from.
        const Track t = Run(rb->transform(), 10);
        for (std::size_t i = 0; i < t.drawn.size(); ++i)
            EXPECT_GE(t.drawn[i], 500.0f - 1e-3f) << "frame " << i;
        Destroy(&rb->gameObject());
        Frames(1);
    }
}

TEST_F(InterpolationTest, AnObjectMovedInFixedUpdateIsDrawnBetweenItsSteps) {
    // The chase camera's case: no body, moved by its own FixedUpdate.
    struct Walker : Behaviour {
        void FixedUpdate() override { transform().Translate({1, 0, 0}); }
    };
    GameObject* o = GameObject::Create("Walker");
    o->AddComponent<Walker>();
    auto* smooth = o->AddComponent<InterpolatedTransform>();
    Frames(3);
    const Track t = Run(o->transform(), 12);
    for (std::size_t i = 1; i < t.drawn.size(); ++i) EXPECT_GT(t.drawn[i], t.drawn[i - 1]) << "frame " << i;
    // A jump it reports is drawn at once.
    o->transform().SetPosition({-100, 0, 0});
    smooth->Snap();
    EXPECT_FLOAT_EQ(Interpolation::DrawnPosition(o->transform()).x, -100.0f);
}

TEST_F(InterpolationTest, AnOverlayProjectedThroughTheDrawnCameraStaysOnTheDrawnBody) {
    // A camera riding along with a body, both moved by the steps: the body keeps its place in the
    // picture, and so must a health bar projected onto it.
    struct Rider : Behaviour {
        void FixedUpdate() override {
            transform().Translate({10 * Time::fixedDeltaTime(), 0, 0}, Space::World);
        }
    };
    Rigidbody* rb = Glider(10);
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 2, -8});
    cam->AddComponent<Camera>();
    cam->AddComponent<Rider>();
    cam->AddComponent<InterpolatedTransform>();
    Frames(5);
    float drawnMin = 1e9f, drawnMax = -1e9f, stepMin = 1e9f, stepMax = -1e9f;
    for (int i = 0; i < 24; ++i) {
        Frames(1);
        const Vector3 body = Interpolation::DrawnPosition(rb->transform());
        const float drawn = cam->GetComponent<Camera>()->DrawnWorldToScreenPoint(body).x;
        const float stepped = cam->GetComponent<Camera>()->WorldToScreenPoint(body).x;
        drawnMin = std::min(drawnMin, drawn);
        drawnMax = std::max(drawnMax, drawn);
        stepMin = std::min(stepMin, stepped);
        stepMax = std::max(stepMax, stepped);
    }
    EXPECT_LT(drawnMax - drawnMin, 0.5f) << "points";
    EXPECT_GT(stepMax - stepMin, 2.0f) << "the fixture shows the shake of the undrawn camera";
}

TEST_F(InterpolationTest, SwitchedOffEverythingIsDrawnAtItsLastStep) {
    Rigidbody* rb = Glider();
    Interpolation::SetEnabled(false);
    const Track t = Run(rb->transform(), 12);
    for (std::size_t i = 0; i < t.drawn.size(); ++i) EXPECT_FLOAT_EQ(t.drawn[i], t.stepped[i]);
}

}  // namespace
