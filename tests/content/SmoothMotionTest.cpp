// What a player sees between physics steps: the car and the camera behind it are drawn between
// their last two steps, so the car glides at 60 frames a second without juddering against the
// view; and the track's decorations move on the templates a player meets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "common/MotionEffects.h"
#include "common/Simple3dCamera.h"
#include "common/SurfaceEffects.h"
#include "content/hazards/PropEffects.h"
#include "content/race/ChaseCamera.h"
#include "content/track/TrackProps.h"
#include "content/vehicles/DrivingRun.h"
#include "content/vehicles/VehicleTemplates.h"
#include "hazards/Collectibles.h"
#include "platform/GameObject.h"
#include "platform/Interpolation.h"
#include "platform/audio/Audio.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/present/Presentation.h"
#include "platform/render/Effects.h"
#include "platform/render/Rendering.h"
#include "support/WorldFixture.h"
#include "vehicles/CarController.h"

namespace {

using engine::GameObject;
using engine::Interpolation;
using engine::Vector3;
using namespace OrvaneRumblow;
namespace Vec3 = engine::Vec3;

// A headless world that still draws (counts draw calls), as the window's does.
class SmoothMotionTest : public testing_support::WorldFixture {
protected:
    // The base fixture goes first because the presentation is added to the world it sets up.
    void SetUp() override {
        WorldFixture::SetUp();
        engine::PresentationConfig cfg;
        cfg.headless = true;
        presentation = engine::Presentation::Create(cfg);
        world->AddSystem(*presentation);
    }
    void TearDown() override {
        // The world was handed a reference, so the presentation is taken out of it while both
        // still exist, and is destroyed only after the base fixture has finished.
        world->RemoveSystem(*presentation);
        WorldFixture::TearDown();
        presentation.reset();
    }
    // Owned by the fixture; the tests read its lastFrame() to count draws.
    std::unique_ptr<engine::Presentation> presentation;
};

TEST_F(SmoothMotionTest, TheChaseCameraFollowsTheCarAsDrawnWithoutJudder) {
    world->BeginBuild();
    auto* g = GameObject::Create("Ground");
    g->SetLayer(engine::LayerMask::NameToLayer("Track"));
    g->transform().SetPosition({0, -0.5f, 0});
    // One unit thick and centred at -0.5, so its top lies at height 0. Its length of 2000 spans z
    // from -1000 to 1000, which leaves the car, starting at -900, 1900 units to drive.
    g->AddComponent<engine::BoxCollider>(Vector3(60, 1, 2000));
    world->EndBuild();
    GameObject* obj = engine::Instantiate(Content::PlayerCarTemplate());
    obj->transform().SetPosition({0, 0.1f, -900});
    auto* car = obj->GetComponent<CarController>();
    car->SetCombinedStats(Content::DrivingRun::ShippedPlayerStats());
    car->SetAllowControls(true);
    Simple3dCamera& follow = Content::CreateChaseCamera();
    follow.followTarget = obj;
    // The camera takes two targets: the car itself and the follow point that belongs to it.
    follow.followTargetInfrontOfCar = &car->cameraFollowPoint()->gameObject();
    const engine::Transform& cam = follow.transform();

    // Up to speed first.
    for (int i = 0; i < 240; ++i) {
        // The throttle is pressed again before every frame, here and in the measured stretch. 240
        // frames are four seconds at 60 a second.
        car->ToggleForward(true);
        Frames(1);
    }
    // How far ahead of the camera the car is, frame by frame: as drawn, and as the steps leave
    // it (the camera standing at its last step while the car glides).
    float worstDrawn = 0, worstStepped = 0, travelled = 0;
    // Distance along z, the driving direction. The car's side is its drawn position in both
    // measurements; only the camera position passed in differs.
    auto gap = [&](const Vector3& camera) {
        return (Interpolation::DrawnPosition(obj->transform()) - camera).z;
    };
    // Starting values for the comparison, taken after the run-up so that the acceleration from
    // rest is not counted.
    float lastDrawn = gap(Interpolation::DrawnPosition(cam)), lastStepped = gap(cam.position());
    Vector3 lastCar = Interpolation::DrawnPosition(obj->transform());
    for (int i = 0; i < 60; ++i) {
        car->ToggleForward(true);
        Frames(1);
        const float drawn = gap(Interpolation::DrawnPosition(cam)), stepped = gap(cam.position());
        // Judder is the change of the gap from one frame to the next, not the gap itself: a camera
        // that trails at a constant distance scores 0, however far back it is.
        worstDrawn = std::max(worstDrawn, std::abs(drawn - lastDrawn));
        worstStepped = std::max(worstStepped, std::abs(stepped - lastStepped));
        const Vector3 now = Interpolation::DrawnPosition(obj->transform());
        // Strictly greater, so a frame that repeats the previous drawn position fails.
        EXPECT_GT(now.z, lastCar.z) << "the car is drawn moving every frame (frame " << i << ")";
        travelled += now.z - lastCar.z;
        lastCar = now;
        lastDrawn = drawn;
        lastStepped = stepped;
    }
    const float perFrame = travelled / 60;
    // The limits below are shares of this distance, so they mean little for a slow car. 0.2 units
    // a frame is 12 units a second at 60 frames.
    ASSERT_GT(perFrame, 0.2f) << "the car should be going fast enough to judder";
    // The control measurement: if the stepped camera did not judder here, the next check would
    // prove nothing. With 0.5 units travelled per frame, the stepped gap must jump by more than
    // 0.25 at its worst and the drawn gap by less than 0.075.
    EXPECT_GT(worstStepped, perFrame * 0.5f) << "the fixture shows the judder of an undrawn camera";
    EXPECT_LT(worstDrawn, perFrame * 0.15f) << "as drawn, the car keeps its place in the view";
}

TEST_F(SmoothMotionTest, TheTrackDecorationsMoveOnTheTemplatesAPlayerMeets) {
    auto spawn = [](const char* name) {
        const engine::Template* t = Content::FindTrackPropTemplate(name);
        // ASSERT cannot be used in a lambda that returns a value, so a missing template is noted
        // here and null is returned; the ASSERT after the five spawns then ends the test.
        EXPECT_NE(t, nullptr) << name;
        return t ? engine::Instantiate(*t) : nullptr;
    };
    GameObject* coin = spawn("Coin");
    GameObject* can = spawn("FuelCan");
    GameObject* river = spawn("poisonRiver");
    GameObject* ramp = spawn("Jumper");
    GameObject* box = spawn("PowerUpBox");
    ASSERT_TRUE(coin && can && river && ramp && box);

    // The pickups spin on their model's child; the prop's root, which the prop animator places
    // and grows, stays as it was put.
    GameObject& coinModel = Content::PickupSpinner(*coin);
    ASSERT_NE(coinModel.GetComponent<engine::MeshRenderer>(), nullptr);
    ASSERT_NE(coinModel.GetComponent<CommonUtilsBlock::RotateAroundSelf>(), nullptr);
    GameObject& canModel = Content::PickupSpinner(*can);
    ASSERT_NE(canModel.GetComponent<CommonUtilsBlock::RotateAroundSelfWithPauses>(), nullptr);
    ASSERT_NE(canModel.GetComponent<CommonUtilsBlock::ScalePulse>(), nullptr);
    // The turns are noted before time runs, to be compared with those after the wait.
    const engine::Quaternion coinTurn = coinModel.transform().rotation();
    const engine::Quaternion canTurn = canModel.transform().rotation();
    GameObject& boxModel = Content::PickupSpinner(*box);
    ASSERT_NE(boxModel.GetComponent<engine::MeshRenderer>(), nullptr);
    const engine::Quaternion boxTurn = boxModel.transform().rotation();

    // The river and the ramp move by shifting a texture on a named child, so it is the child's
    // renderer that is fetched.
    auto* flow = river->transform().Find("Flow")->gameObject().GetComponent<engine::MeshRenderer>();
    auto* stripes = ramp->transform().Find("TurboStripes")->gameObject().GetComponent<engine::MeshRenderer>();
    ASSERT_NE(flow, nullptr);
    ASSERT_NE(stripes, nullptr);
    Seconds(1.5f);  // not a whole number of turns
    EXPECT_GT(engine::Quat::Angle(coinTurn, coinModel.transform().rotation()), 1.0f);
    EXPECT_GT(engine::Quat::Angle(canTurn, canModel.transform().rotation()), 1.0f);
    EXPECT_GT(engine::Quat::Angle(boxTurn, boxModel.transform().rotation()), 1.0f);
    // The box and coin roots must still have no rotation at all, and the coin its scale of 1,
    // because the spinning belongs to the model child alone.
    EXPECT_EQ(box->transform().rotation(), engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(coin->transform().rotation(), engine::Quaternion(1, 0, 0, 0));
    EXPECT_EQ(coin->transform().localScale(), Vector3(1));
    // The offset has two components, so it is widened with a zero to take its length. It is read
    // from the shared material, which is therefore where the scrolling has to show.
    EXPECT_GT(Vec3::Magnitude(Vector3(flow->sharedMaterial()->GetTextureOffset("_MainTex"), 0)), 0.1f);
    EXPECT_GT(Vec3::Magnitude(Vector3(stripes->sharedMaterial()->GetTextureOffset("_MainTex"), 0)), 0.1f);
    int bubbles = 0;
    for (auto* ps : river->GetComponentsInChildren<engine::ParticleSystem>()) bubbles += ps->particleCount();
    // The bubbles come at intervals, so none may be alive at the moment of the first count. Up to
    // 120 more frames are allowed, two seconds at 60 a second, and the loop stops at the first
    // particle seen.
    for (int i = 0; i < 120 && bubbles == 0; ++i) {
        Frames(1);
        for (auto* ps : river->GetComponentsInChildren<engine::ParticleSystem>())
            bubbles += ps->particleCount();
    }
    EXPECT_GT(bubbles, 0) << "the river bubbles now and then";
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(SmoothMotionTest, ACollectedCoinHidesItsSpinningModelChimesAndShowsItAgain) {
    // Opened before the coin is made, and silent, so that playing chimes can be counted without a
    // sound device.
    engine::AudioEngine::Open(engine::AudioOutput::Silent);
    GameObject* coin = engine::Instantiate(*Content::FindTrackPropTemplate("Coin"));
    // The renderer sits on the spinning child, not on the coin's root, so hiding the coin has to
    // reach that child.
    auto* model = Content::PickupSpinner(*coin).GetComponent<engine::MeshRenderer>();
    Frames(1);
    GameObject* car = GameObject::Create("Car");
    car->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
    car->AddComponent<engine::SphereCollider>(1.0f);
    auto* rb = car->AddComponent<engine::Rigidbody>();
    // Kinematic, so gravity does not pull it off the coin.
    rb->SetIsKinematic(true);
    Frames(3);
    EXPECT_FALSE(model->enabled()) << "collected: hidden";
    // It rings one of its chimes, each pickup a different one from the last.
    auto* chimes = coin->GetComponent<Collectible>()->_collectSounds.Get();
    ASSERT_NE(chimes, nullptr);
    EXPECT_EQ(chimes->clips.size(), 3u);
    // The car stays on the coin for several frames, yet only one chime plays.
    EXPECT_EQ(chimes->playingCount(), 1);
    // Taken away first, or the coin could be collected again as soon as it came back.
    car->SetActive(false);
    Seconds(1.0f);
    EXPECT_TRUE(model->enabled()) << "shown again after its hide time";
    engine::AudioEngine::Close();
}

TEST_F(SmoothMotionTest, TheRaceCameraCarriesItsImagePassAndItsSwitch) {
    Simple3dCamera& follow = Content::CreateChaseCamera();
    auto* post = follow.GetComponent<PostProcess>();
    ASSERT_NE(post, nullptr);
    ASSERT_NE(follow.GetComponent<engine::InterpolatedTransform>(), nullptr);
    // The pass and its material are looked at only after a frame has run, unlike the two
    // components checked above straight after creation.
    Frames(1);
    auto* pass = follow.GetComponent<engine::FullScreenPass>();
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->material, post->effectMat);
    // Nothing else in the scene is changed between the two counts, so a difference of exactly one
    // is the pass.
    const int with = presentation->lastFrame().drawCalls;
    post->applyEffect = false;
    Frames(1);
    // Switching off empties the pass's material and leaves the component in place, so the pointer
    // can still be read.
    EXPECT_EQ(pass->material, nullptr);
    EXPECT_EQ(presentation->lastFrame().drawCalls, with - 1) << "off, the pass costs no draw";
}

}  // namespace
