/*
 * Creates the main camera object with a lens and a follow component that sits 5.5 above and 11
 * behind its target, then returns the follow component so the caller can aim it.
 */
#include "content/race/ChaseCamera.h"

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
    camera->farClipPlane = 1500;
    camera->backgroundColor = c_desertSky;
    auto* follow = obj->AddComponent<Simple3dCamera>();
    follow->_cameraOffset = {0, 5.5f, -11};
    follow->_rotateSpeed = 60;
    return *follow;
}

}  // namespace OrvaneRumblow::Content
