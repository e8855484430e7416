// A stage as the loader brings it in: what the player sees when the fade starts to uncover it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/popups/PopupTemplates.h"
#include "content/race/RaceScene.h"
#include "content/scenes/FlowScenes.h"
#include "framework/popups/Popup.h"
#include "framework/popups/PopupManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "progression/SlotRoller.h"
#include "records/Ability.h"
#include "records/PhysicsLayers.h"
#include "run/RaceCoordinator.h"
#include "run/RaceTestSupport.h"
#include "run/SceneLoader.h"
#include "vehicles/VehicleController.h"

namespace {

using namespace OrvaneRumblow;
namespace Vec3 = engine::Vec3;

// Runs the real race scene behind the real loader, with the autopilot on so that no player input
// is needed.
class StageStartTest : public race_testing::RaceFixture {
protected:
    void SetUp() override {
        RaceFixture::SetUp();
        RegisterPhysicsLayers();
        engine::Settings::Set(Content::c_raceAutopilotSetting, "true");
        Content::AddProcessManagers();
        Content::RegisterRaceScene();
        Content::RegisterPopupScene();
        // A scene with a single object stands for the screen the player is leaving. RaceLoader is
        // registered with an empty builder, so loading it adds nothing.
        engine::SceneManager::RegisterScene("Before",
                                            [](engine::Scene&) { engine::GameObject::Create("Screen"); });
        engine::SceneManager::RegisterScene("RaceLoader", [](engine::Scene&) {});
        // Gives the process managers a frame to start in before a test asks for
        // SceneLoader::Instance().
        Frames(1);
    }
    void TearDown() override {
        // Settings outlive a single test, so the autopilot switch is removed here and cannot reach
        // the next one.
        engine::Settings::Clear();
        RaceFixture::TearDown();
    }
    static engine::Image* Curtain() {
        // The argument true includes inactive objects, so the curtain is found even while it is
        // put away.
        for (engine::Image* image : engine::FindObjectsOfType<engine::Image>(true))
            if (image->gameObject().name() == "Curtain") return image;
        return nullptr;
    }
};

TEST_F(StageStartTest, TheFirstUncoveredFrameShowsTheCarFromTheChaseCameraOutsideAnyCollider) {
    // A fixed seed, so random choices come out the same on each run and a failure can be repeated.
    engine::Random::InitState(3);
    engine::SceneManager::SetActiveScene(*engine::SceneManager::LoadScene("Before"));
    // With no finished race the stage is set up without the ability choice; the second test uses 1
    // to get that choice.
    Race().finishedMiniraces = 0;
    SceneLoader& loader = SceneLoader::Instance();
    // The load is a routine that advances with the frames, so the loop below is what drives it and
    // can look at the picture after every step.
    loader.StartRoutine(loader.LoadSceneAsync(Content::c_raceScene, "Before", Content::c_raceScene, 0,
                                              TransitionType::Crossfade, TransitionType::Crossfade));
    engine::Image* curtain = Curtain();
    ASSERT_NE(curtain, nullptr);
    bool covered = false;
    for (int frame = 0; frame < 600; ++frame) {
        Frames(1);
        // Until the race scene exists the curtain says nothing about the stage, so those frames
        // are not judged.
        if (!engine::SceneManager::GetSceneByName(Content::c_raceScene)) continue;
        // Full cover means enabled and practically opaque; the margin of 0.001 allows for rounding
        // in the fade.
        if (curtain->enabled() && curtain->color.a >= 0.999f) {
            covered = true;
            continue;
        }
        // Without this, a load that never drew the curtain would pass as having been uncovered at
        // once.
        ASSERT_TRUE(covered) << "the stage was never covered";
        // Something of the stage shows from here on: the first such frame.
        auto* race = engine::FindObjectOfType<RaceCoordinator>();
        ASSERT_NE(race, nullptr);
        VehicleController* car = race->GetHumanVehicle();
        ASSERT_NE(car, nullptr) << "uncovered before the car was placed (frame " << frame << ")";
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        const engine::Vector3 eye = cam->transform().position();
        std::string inside;
        // A tiny sphere around the eye finds the colliders the camera stands in. Collide makes
        // triggers count too, and the names are gathered so that a failure tells which objects
        // they were.
        for (engine::Collider* c : engine::Physics::OverlapSphere(eye, 0.05f, engine::LayerMask::Everything(),
                                                                  engine::QueryTriggerInteraction::Collide))
            inside += c->gameObject().name() + " ";
        EXPECT_EQ(inside, "");
        // The car's position is raised by 0.8 to aim at its body.
        const engine::Vector3 middle = car->transform().position() + engine::Vector3(0, 0.8f, 0);
        EXPECT_LT(Vec3::Distance(middle, eye), 20.0f);
        // On a phone's landscape screen, inside the picture's inner nine tenths.
        const engine::Vector4 clip =
            cam->projectionMatrix(16.0f / 9.0f) * cam->worldToCameraMatrix() * engine::Vector4(middle, 1);
        // w is positive only in front of the camera. It is checked before the divisions, since a
        // point behind the camera could otherwise divide to a value that looks inside the picture.
        ASSERT_GT(clip.w, 0) << "the car is behind the camera";
        // After division by w the picture runs from -1 to 1. With w = 8, x = 4 gives 0.5 and
        // passes, while x = 7.6 gives 0.95 and fails.
        EXPECT_LT(std::abs(clip.x / clip.w), 0.9f);
        EXPECT_LT(std::abs(clip.y / clip.w), 0.9f) << "the car is out of the picture";
        // Only the first uncovered frame is judged; reaching the end of the loop means that none
        // came within 600 frames.
        return;
    }
    FAIL() << "the stage was never uncovered";
}

// From the second stage on the player first chooses an ability over the stage, and the stage is
// set up once the choice is made, in view: from the choice until the car is placed the camera
// must not stand in what is being built.
TEST_F(StageStartTest, AStageSetUpAfterTheAbilityChoiceIsNeverSeenFromInsideIt) {
    engine::Random::InitState(3);
    engine::SceneManager::SetActiveScene(*engine::SceneManager::LoadScene("Before"));
    Race().finishedMiniraces = 1;
    SceneLoader& loader = SceneLoader::Instance();
    loader.StartRoutine(loader.LoadSceneAsync(Content::c_raceScene, "Before", Content::c_raceScene, 0,
                                              TransitionType::Crossfade, TransitionType::Crossfade));
    // The popup opens some frames into the load, so it is awaited, for 300 frames at most.
    for (int frame = 0; frame < 300 && !Orvane::PopupManager::Instance().GetActivePopup(); ++frame) Frames(1);
    ASSERT_NE(Orvane::PopupManager::Instance().GetActivePopup(), nullptr) << "no ability choice opened";
    Frames(30);
    // The choice is made by hand: the popup is removed and the event raised with the ability's
    // number, so the test does not depend on the roller's buttons or timing.
    Orvane::PopupManager::Instance().GetActivePopup()->Destroy();
    SlotRoller::abilityChosen.Invoke(static_cast<int>(AbilityId::AttackBoost));
    auto* race = engine::FindObjectOfType<RaceCoordinator>();
    ASSERT_NE(race, nullptr);
    for (int frame = 0; frame < 30; ++frame) {
        // Frames of the world: those its build work takes between them show the same picture.
        Frames(1);
        while (world->HasWorkBetweenFrames()) Frames(1);
        engine::Camera* cam = engine::Camera::main();
        ASSERT_NE(cam, nullptr);
        std::string inside;
        // A wider sphere than in the first test, 0.3 against 0.05, so the camera must also keep a
        // little clear of what is being built.
        for (engine::Collider* c : engine::Physics::OverlapSphere(cam->transform().position(), 0.3f,
                                                                  engine::LayerMask::Everything(),
                                                                  engine::QueryTriggerInteraction::Collide))
            inside += c->gameObject().name() + " ";
        // EXPECT lets the loop go on, so one run reports every bad frame and not just the first.
        EXPECT_EQ(inside, "") << "frame " << frame << " after the choice";
        // Stops once the car is placed, but not before frame 11, so at least twelve frames are
        // examined even if the car comes at once. If it never comes, the loop ends after 30 and
        // the last check fails.
        if (race->GetHumanVehicle() && frame > 10) break;
    }
    EXPECT_NE(race->GetHumanVehicle(), nullptr);
}

}  // namespace
