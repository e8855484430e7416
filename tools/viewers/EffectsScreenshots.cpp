// Developer tool, run under a virtual X display: the track's moving decorations and the race's
// image pass, each in a frame or two — the poison river and a turbo ramp half a second apart
// (their textures scroll), a coin and a fuel can spinning, the player's car with its shadow on
// the road and in the air, and the race view with and without the post-process pass.
//   effects_screenshots <out-dir> [gles]
// With "gles" the window draws through OpenGL ES 3.0, as a phone does.

#include <cstdio>
#include <cstring>
#include <string>

#include "common/Simple3dCamera.h"
#include "common/SurfaceEffects.h"
#include "content/race/ChaseCamera.h"
#include "content/track/Atmosphere.h"
#include "content/track/TrackProps.h"
#include "content/vehicles/VehicleTemplates.h"
#include "framework/RemoteManager.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/present/Presentation.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "records/PhysicsLayers.h"

namespace {

using engine::GameObject;
using engine::Vector3;

GameObject* Prop(const char* name, const Vector3& at, float yaw = 0) {
    const engine::Template* t = OrvaneRumblow::Content::FindTrackPropTemplate(name);
    if (!t) return nullptr;
    GameObject* o = engine::Instantiate(*t);
    o->transform().SetPosition(at);
    o->transform().SetRotation(engine::Quat::Euler(0, yaw, 0));
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    OrvaneRumblow::RegisterPhysicsLayers();
    const std::string out = argc > 1 ? argv[1] : ".";
    const bool gles = argc > 2 && std::strcmp(argv[2], "gles") == 0;
    const std::string suffix = gles ? "_gles" : "";
    engine::World world;
    auto presentation = engine::Presentation::CreateCaptureWindow(1280, 720, gles);
    if (!presentation) {
        std::fprintf(stderr, "no %s window\n", gles ? "OpenGL ES" : "OpenGL");
        return 2;
    }
    world.AddSystem(*presentation);
    OrvaneRumblow::Content::ApplyDesertAtmosphere();
    auto& remote = OrvaneRumblow::RemoteManager::Instance();
    OrvaneRumblow::RemoteManager::dataFetched = true;
    remote.remoteObjects = OrvaneRumblow::RemoteManager::ShippedRemoteObjects();
    for (auto& o : remote.remoteObjects) o.json = o.defaultValues;

    // A stretch of road on the sand.
    world.BeginBuild();
    GameObject* ground = GameObject::Create("Road");
    ground->SetLayer(engine::LayerMask::NameToLayer("Track"));
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>(Vector3(400, 1, 400));
    engine::MeshBuilder b;
    b.Plane({0, 0.5f, 0}, 400, 400, 1, 1, engine::Color(0.85f, 0.62f, 0.38f));
    b.Plane({0, 0.505f, 0}, 12, 400, 1, 1, engine::Color(0.30f, 0.26f, 0.24f));
    ground->AddComponent<engine::MeshRenderer>(
        b.Build("Ground"), std::make_shared<engine::Material>("Ground", engine::ShaderKind::Unlit));
    world.EndBuild();

    Prop("poisonRiver", {0, 0, 14});
    Prop("Jumper", {-3.5f, 0, 24});
    Prop("Coin", {2.5f, 0.6f, 8});
    Prop("Coin", {3.5f, 0.6f, 10});
    Prop("FuelCan", {-2.5f, 0, 8});
    GameObject* car = engine::Instantiate(OrvaneRumblow::Content::PlayerCarTemplate());
    car->transform().SetPosition({0, 0.3f, 2});

    auto& follow = OrvaneRumblow::Content::CreateChaseCamera();
    GameObject& cam = follow.gameObject();
    follow.SetEnabled(false);  // a still view, so two frames differ only by what animates
    cam.transform().SetPosition({0, 5, 0});
    cam.transform().LookAt(Vector3(0, 0.5f, 15));

    const float dt = 1.0f / 60.0f;
    auto run = [&](int frames) {
        for (int i = 0; i < frames && presentation->PumpEvents(); ++i) world.Frame(dt);
    };
    auto save = [&](const std::string& name) {
        presentation->SaveScreenshot(out + "/" + name + suffix + ".png");
        std::printf("%s: %d draw calls, %.2f ms render\n", name.c_str(), presentation->lastFrame().drawCalls,
                    presentation->lastFrame().renderSeconds * 1000);
    };
    run(60);
    save("effects_a");
    run(30);
    save("effects_b");
    auto* post = cam.GetComponent<PostProcess>();
    post->applyEffect = false;
    run(2);
    save("effects_post_off");
    post->applyEffect = true;

    // Close behind the car, and with the car lifted 3 m over the road: its shadow shrinks.
    cam.transform().SetPosition({3.5f, 3.5f, -5});
    cam.transform().LookAt(Vector3(0, 0.5f, 2));
    run(20);
    save("shadow_ground");
    auto* rb = car->GetComponent<engine::Rigidbody>();
    car->transform().SetPosition({0, 3.3f, 2});
    rb->SetUseGravity(false);
    rb->SetVelocity(Vector3(0));
    run(3);
    save("shadow_air");
    world.RemoveSystem(*presentation);
    return 0;
}
