#include "content/race/ChaseCamera.h"

#include "common/CameraOcclusionFade.h"
#include "common/Simple3dCamera.h"
#include "content/track/Atmosphere.h"
#include "platform/GameObject.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content {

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
    auto* fade = obj->AddComponent<CameraOcclusionFade>();
    fade->_fadeLayers = engine::LayerMask::GetMask({"Default", "Prop", "Hazard"});
    return *follow;
}

}  // namespace OrvaneRumblow::Content
