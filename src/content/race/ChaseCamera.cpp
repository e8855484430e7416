#include "content/race/ChaseCamera.h"

#include <memory>

#include "common/CameraEffects.h"
#include "common/CameraOcclusionFade.h"
#include "common/Simple3dCamera.h"
#include "common/SpeedLines.h"
#include "common/SurfaceEffects.h"
#include "content/track/Atmosphere.h"
#include "platform/GameObject.h"
#include "platform/Interpolation.h"
#include "platform/Settings.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content {

namespace {
/// The turbo's streaks, in the camera's frame; off until a boost switches them on.
engine::GameObject& AddSpeedLines(engine::GameObject& camera) {
    engine::GameObject* lines = engine::GameObject::Create("TurboSpeedLines", &camera.transform());
    static const auto material = [] {
        auto m = std::make_shared<engine::Material>("SpeedLines", engine::ShaderKind::Additive);
        m->color = {1, 0.97f, 0.9f, 1};
        return m;
    }();
    lines->AddComponent<engine::MeshRenderer>(nullptr, material);
    lines->AddComponent<SpeedLines>();
    lines->SetActive(false);
    return *lines;
}
}  // namespace

Simple3dCamera& CreateChaseCamera() {
    engine::GameObject* obj = engine::GameObject::Create("Main Camera");
    obj->SetTag("MainCamera");
    auto* camera = obj->AddComponent<engine::Camera>();
    camera->fieldOfView = 60;
    // Landscape (91° across at 16:9) is untouched; a portrait phone still sees the road's sides.
    camera->minHorizontalFieldOfView = 70;
    camera->farClipPlane = 1500;
    camera->backgroundColor = c_desertSky;
    auto* follow = obj->AddComponent<Simple3dCamera>();
    follow->_cameraOffset = {0, 5.5f, -11};
    follow->_rotateSpeed = 60;
    follow->_followTravelDirection = true;
    follow->_snapToNewTarget = true;
    follow->_pivotHeight = 3.5f;
    // Roadside dressing, the finish gate and the hazards are solid to the eye; the road, the cars
    // and the light cardboard boxes that fly about are not worth a jolt of the camera.
    follow->_obstacleLayers = engine::LayerMask::GetMask({"Default", "Hazard"});
    // The follow moves the camera each physics step: drawn between steps like the car, or the
    // view would stand still one frame in six while the car glides.
    obj->AddComponent<engine::InterpolatedTransform>();
    // One cheap pass over the finished frame (a phone can afford it): a touch more colour for
    // the desert's washed-out tones and a soft vignette that holds the eye on the road. The
    // setting post_process turns it off.
    auto* post = obj->AddComponent<PostProcess>();
    post->effectMat = std::make_shared<engine::Material>("RaceGrade", engine::ShaderKind::FullScreen);
    post->effectMat->color = {1.04f, 1.0f, 0.94f, 1};
    post->effectMat->SetFloat("_Intensity", 1);
    post->effectMat->SetFloat("_Saturation", 1.18f);
    post->effectMat->SetFloat("_Vignette", 0.45f);
    post->applyEffect = engine::Settings::GetBool("post_process", true);
    auto* fade = obj->AddComponent<CameraOcclusionFade>();
    fade->_fadeLayers = engine::LayerMask::GetMask({"Default", "Prop", "Hazard"});
    obj->AddComponent<CameraEffects>()->_turboSpeedLines = &AddSpeedLines(*obj);
    return *follow;
}

}  // namespace OrvaneRumblow::Content
