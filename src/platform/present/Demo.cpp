/*
 * Builds a fixed show scene out of generated meshes: ground, road, two cars, a helicopter, props,
 * an explosion and an interface. BuildPresentationDemo makes everything in one pass, sharing the
 * meshes of the wheels and the repeated props, and hands the moving parts to a DemoMotion
 * component, which turns the rotors and replays the burst from then on. The spawn helpers build a
 * root object with mesh children, so placing the root places the whole model.
 */
#include "platform/present/Demo.h"

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace engine {

namespace {

// Keeps the demo alive: rotors turn, the burst repeats.
class DemoMotion : public Behaviour {
public:
    // These stay null until BuildPresentationDemo fills them in after AddComponent, so Update
    // tests each one before use.
    Transform* rotor = nullptr;
    Transform* tailRotor = nullptr;
    ParticleSystem* burst = nullptr;

protected:
    void Update() override {
        // Scaled by the frame time, so the speed does not depend on the frame rate: 720 degrees a
        // second is two turns, or 12 degrees in a frame of 1/60 s.
        if (rotor) rotor->Rotate({0, 720 * Time::deltaTime(), 0});
        if (tailRotor) tailRotor->Rotate({1200 * Time::deltaTime(), 0, 0}, Space::Self);
        if (burst && !burst->IsAlive()) burst->Play();
    }
};

// Stand-in models: a few primitives each, enough to show lighting, fog, batching and moving
// parts. A game brings its own models.
const Color kTyre{0.12f, 0.12f, 0.12f, 1};
const Color kDark{0.18f, 0.18f, 0.2f, 1};

std::shared_ptr<Mesh> Plane(float size, const Color& color) {
    return MeshBuilder().Plane({0, 0, 0}, size, size, 1, 1, color).Build("Plane");
}

/// A car: a body with a cabin on four wheels.
GameObject* SpawnCar(const Color& body, const std::shared_ptr<Mesh>& wheel, std::string name) {
    GameObject* root = GameObject::Create(std::move(name));
    // The colour is baked into the mesh, so each call builds its own body. The heights stack: the
    // body box spans 0.3 to 0.8 and the cabin 0.8 to 1.3.
    auto mesh = MeshBuilder()
                    .Box({0, 0.55f, 0}, {1.8f, 0.5f, 3.8f}, body)
                    .Box({0, 1.05f, -0.35f}, {1.5f, 0.5f, 1.6f}, kDark)
                    .Build("DemoCarBody");
    SpawnMesh(mesh, "Body", &root->transform());
    // The wheel radius and the hub height are both 0.38, so the tyres touch y = 0 and a car is
    // placed with its root on the ground.
    for (const Vector3& at : {Vector3(0.95f, 0.38f, 1.25f), Vector3(-0.95f, 0.38f, 1.25f),
                              Vector3(0.95f, 0.38f, -1.25f), Vector3(-0.95f, 0.38f, -1.25f)})
        SpawnMesh(wheel, "Wheel", &root->transform())->transform().SetLocalPosition(at);
    return root;
}

/// A helicopter: a body, "Rotor" (spun about y) and "TailRotor" (spun about x).
GameObject* SpawnHelicopter(const Color& body, std::string name) {
    GameObject* root = GameObject::Create(std::move(name));
    // The pose shapes only the sphere; without ResetPose it would apply to the tail boom too. The
    // hull reaches back to z = -1.3 and the boom starts at -0.8, so they overlap and leave no gap.
    auto hull = MeshBuilder()
                    .Pose({0, 1.4f, 0.3f}, kIdentityRotation, {1.1f, 1.0f, 1.6f})
                    .Icosphere({0, 0, 0}, 1.0f, 1, body)
                    .ResetPose()
                    .Box({0, 1.6f, -2.3f}, {0.3f, 0.3f, 3.0f}, body)
                    .Build("DemoHelicopterBody");
    SpawnMesh(hull, "Body", &root->transform());
    auto rotor = MeshBuilder()
                     .Box({0, 0, 0}, {7.0f, 0.05f, 0.3f}, kDark)
                     .Box({0, 0, 0}, {0.3f, 0.05f, 7.0f}, kDark)
                     .Build("DemoRotor");
    // Both rotors share one mesh. The names matter: BuildPresentationDemo finds the two by them.
    SpawnMesh(rotor, "Rotor", &root->transform())->transform().SetLocalPosition({0, 2.7f, 0.3f});
    GameObject* tail = SpawnMesh(rotor, "TailRotor", &root->transform());
    tail->transform().SetLocalPosition({0.2f, 2.1f, -3.7f});
    tail->transform().SetLocalRotation(Quat::Euler(0, 0, 90));
    tail->transform().SetLocalScale({0.2f, 1, 0.2f});
    return root;
}

}  // namespace

void BuildPresentationDemo(Scene&) {
    // These settings are static, so they stay in force after this call. Fog is full at 140, while
    // the ground ends 186 behind the camera and 214 ahead of it, so its edge is hidden.
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.62f, 0.78f, 0.93f, 1};
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 140;

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 55;
    camObj->transform().SetPosition({0, 7, -14});
    camObj->transform().LookAt(Vector3(0, 1, 6));

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, 30, 0});

    SpawnMesh(Plane(400, Color(0.33f, 0.62f, 0.28f)), "Ground");
    // A unit plane scaled to 9 by 120 around z = 40 runs from -20 to 100, so it starts behind the
    // camera at z = -14. The lift of 0.02 keeps it from flickering against the ground, which lies
    // at 0.
    GameObject* road = SpawnMesh(Plane(1, Color(0.35f, 0.35f, 0.38f)), "Road");
    road->transform().SetPosition({0, 0.02f, 40});
    road->transform().SetLocalScale({9, 1, 120});

    const auto wheel = MeshBuilder()
                           .Pose(Vec3::zero, Quat::Euler(0, 0, 90))
                           .Cylinder({0, 0, 0}, 0.38f, 0.3f, 10, kTyre)
                           .Build("DemoWheel");
    GameObject* player = SpawnCar({0.85f, 0.20f, 0.15f, 1}, wheel, "PlayerCar");
    player->transform().SetPosition({-1.8f, 0, 2});
    GameObject* rival = SpawnCar({0.15f, 0.35f, 0.85f, 1}, wheel, "EnemyCar");
    rival->transform().SetPosition({2.2f, 0, 9});
    rival->transform().SetEulerAngles({0, -12, 0});

    GameObject* heli = SpawnHelicopter({0.30f, 0.36f, 0.22f, 1}, "Helicopter");
    heli->transform().SetPosition({-5, 6, 20});
    heli->transform().SetEulerAngles({8, 35, 0});

    // Props: each mesh is built once, so its copies draw as one batch.
    const auto tree = MeshBuilder()
                          .Cylinder({0, 0.75f, 0}, 0.2f, 1.5f, 6, Color(0.45f, 0.3f, 0.15f))
                          .Cone({0, 1.2f, 0}, 1.2f, 1.8f, 7, Color(0.2f, 0.55f, 0.25f))
                          .Build("DemoTree");
    const auto rock = MeshBuilder()
                          .Pose({0, 0.35f, 0}, kIdentityRotation, {1.2f, 0.7f, 0.9f})
                          .Icosphere({0, 0, 0}, 0.6f, 0, Color(0.5f, 0.5f, 0.52f))
                          .Build("DemoRock");
    const auto barrel =
        MeshBuilder().Cylinder({0, 0.5f, 0}, 0.4f, 1.0f, 10, Color(0.8f, 0.15f, 0.1f)).Build("DemoBarrel");
    const auto crate =
        MeshBuilder().Box({0, 0.5f, 0}, {1, 1, 1}, Color(0.7f, 0.5f, 0.25f)).Build("DemoCrate");
    const auto cone =
        MeshBuilder().Cone({0, 0, 0}, 0.2f, 0.7f, 8, Color(1.0f, 0.5f, 0.05f)).Build("DemoCone");
    // Stood on edge by the quarter turn about x, so its round face looks along the road. Its
    // centre is 0.5 up and it is spawned another 0.2 higher, so with a radius of 0.4 the rim
    // hovers 0.3 above the ground.
    const auto coin = MeshBuilder()
                          .Pose({0, 0.5f, 0}, Quat::Euler(90, 0, 0))
                          .Cylinder({0, 0, 0}, 0.4f, 0.1f, 12, Color(1.0f, 0.82f, 0.1f))
                          .Build("DemoCoin");
    const std::array<Vector3, 10> trees = {{{-8, 0, 6}, {-10, 0, 14}, {-7, 0, 24}, {9, 0, 5}, {11, 0, 16},
                                            {8, 0, 28}, {-12, 0, 34}, {12, 0, 40}, {-9, 0, 46}, {10, 0, 54}}};
    for (const Vector3& at : trees) SpawnMesh(tree, "Tree")->transform().SetPosition(at);
    SpawnMesh(rock, "Rock")->transform().SetPosition({6, 0, 3});
    SpawnMesh(rock, "Rock")->transform().SetPosition({-6, 0, 12});
    SpawnMesh(barrel, "Barrel")->transform().SetPosition({3.5f, 0, 4});
    SpawnMesh(crate, "Crate")->transform().SetPosition({-4, 0, 7});
    for (int i = 0; i < 4; ++i)
        SpawnMesh(cone, "Cone")->transform().SetPosition({4.4f, 0, 12.0f + 3.0f * static_cast<float>(i)});
    SpawnMesh(coin, "Coin")->transform().SetPosition({0, 0.2f, 6});

    GameObject* blast = GameObject::Create("Explosion");
    blast->transform().SetPosition({2.2f, 1.2f, 9});
    auto* burst = blast->AddComponent<ParticleSystem>();
    burst->main.burstCount = 90;
    burst->main.duration = 1.2f;
    burst->main.startSpeed = {2, 6};
    burst->main.startSize = {0.5f, 1.1f};
    burst->main.gravityModifier = 0.2f;
    burst->main.damping = 1.5f;
    burst->Emit(90);
    burst->Play();
    auto* label = GameObject::Create("DamageText");
    label->transform().SetPosition({2.2f, 3.6f, 9});
    auto* tm = label->AddComponent<TextMesh>();
    tm->text = "-25";
    tm->color = {1, 0.9f, 0.2f, 1};
    tm->characterSize = 1.2f;

    auto* motion = GameObject::Create("DemoMotion")->AddComponent<DemoMotion>();
    motion->rotor = heli->transform().Find("Rotor");
    motion->tailRotor = heli->transform().Find("TailRotor");
    motion->burst = burst;

    // Interface.
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>();
    auto* title = GameObject::Create("Title", &ui->transform())->AddComponent<Text>();
    title->text = "RUMBLOW";
    title->fontSize = 44;
    // Anchor is a point of the parent and pivot a point of the element, both as fractions, with
    // position the offset between them: on a canvas 1280 wide the title spans 640 - 200 = 440 to
    // 840.
    title->anchor = {0.5f, 0};
    title->pivot = {0.5f, 0};
    title->position = {0, 16};
    title->size = {400, 56};

    auto* barBack = GameObject::Create("HealthBarBack", &ui->transform())->AddComponent<Image>();
    barBack->color = {0.1f, 0.1f, 0.1f, 0.8f};
    barBack->anchor = {0, 0};
    barBack->pivot = {0, 0};
    barBack->position = {20, 24};
    barBack->size = {260, 28};
    // A child of the dark back image and of the same size, so the part left unfilled shows the
    // back: 0.7 of 260 is 182 filled and 78 dark.
    auto* bar = GameObject::Create("HealthBar", &barBack->transform())->AddComponent<Image>();
    bar->color = {0.2f, 0.85f, 0.3f, 1};
    bar->filled = true;
    bar->fillAmount = 0.7f;
    bar->anchor = {0, 0};
    bar->pivot = {0, 0};
    bar->size = {260, 28};

    auto* fire = GameObject::Create("FireButton", &ui->transform())->AddComponent<Button>();
    fire->label = "FIRE";
    fire->anchor = {1, 1};
    fire->pivot = {1, 1};
    // Negative because the anchor is the far corner: on a canvas of 1280 by 720 the button spans
    // 1050 to 1250 and 600 to 690.
    fire->position = {-30, -30};
    fire->size = {200, 90};
    fire->normalColor = {0.90f, 0.25f, 0.15f, 1};
    fire->shortcutKey = KeyCode::Space;
    fire->gamepadButton = GamepadButton::South;

    auto* stick = GameObject::Create("Joystick", &ui->transform())->AddComponent<FloatingJoystick>();
    stick->position = {0, 0};
}

}  // namespace engine
