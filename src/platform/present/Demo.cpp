/*
 * Builds a fixed showcase scene from code alone: fog, camera, light, models, a burst, floating
 * text and a small interface. The only thing that changes afterwards is driven by DemoMotion, a
 * component that holds plain pointers to the two rotor transforms and the particle system. It is
 * therefore wired up after the helicopter and the explosion have been created. Interface elements
 * are created with the canvas, or another element, as their parent.
 */
#include "platform/present/Demo.h"

#include <array>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Effects.h"
#include "platform/render/Models.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"

namespace engine {

namespace {

// Keeps the demo alive: rotors turn, the burst repeats.
class DemoMotion : public Behaviour {
public:
    // These pointers are not owned, and nothing here clears them, so the objects behind them have
    // to outlive this component.
    Transform* rotor = nullptr;
    Transform* tailRotor = nullptr;
    ParticleSystem* burst = nullptr;

protected:
    // Angles are scaled by the frame's delta, so the speed does not depend on the frame rate: at
    // 1/60 s the rotor turns by 12 and the tail rotor by 20. The burst is restarted only once it
    // is no longer alive, so plays do not overlap.
    void Update() override {
        if (rotor) rotor->Rotate({0, 720 * Time::deltaTime(), 0});
        if (tailRotor) tailRotor->Rotate({1200 * Time::deltaTime(), 0, 0}, Space::Self);
        if (burst && !burst->IsAlive()) burst->Play();
    }
};

}  // namespace

void BuildPresentationDemo(Scene&) {
    // Fog is global state: these values stay in effect after the scene is built, until something
    // else assigns them.
    RenderSettings::fog = true;
    RenderSettings::fogColor = {0.62f, 0.78f, 0.93f, 1};
    RenderSettings::fogStartDistance = 40;
    RenderSettings::fogEndDistance = 140;

    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->SetTag("MainCamera");
    Camera* cam = camObj->AddComponent<Camera>();
    cam->fieldOfView = 55;
    camObj->transform().SetPosition({0, 7, -14});
    // The aim depends on the position set just before. From (0, 7, -14) to (0, 1, 6) the view
    // drops 6 over a run of 20, about 17 degrees.
    camObj->transform().LookAt(Vector3(0, 1, 6));

    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    sun->transform().SetEulerAngles({50, 30, 0});

    Models::Spawn(Models::Ground(400, Color(0.33f, 0.62f, 0.28f)), "Ground");
    GameObject* road = Models::Spawn(Models::Ground(1, Color(0.35f, 0.35f, 0.38f)), "Road");
    // Raised by 0.02 so that the road and the ground do not lie in one plane and flicker against
    // each other in the depth buffer.
    road->transform().SetPosition({0, 0.02f, 40});
    road->transform().SetLocalScale({9, 1, 120});

    GameObject* player = Models::SpawnCar(VehicleLook{}, "PlayerCar");
    player->transform().SetPosition({-1.8f, 0, 2});
    // Only body and trim are changed; the other fields keep the defaults the player's car uses.
    VehicleLook enemy;
    enemy.body = {0.15f, 0.35f, 0.85f, 1};
    enemy.trim = {0.9f, 0.9f, 0.95f, 1};
    GameObject* rival = Models::SpawnCar(enemy, "EnemyCar");
    rival->transform().SetPosition({2.2f, 0, 9});
    rival->transform().SetEulerAngles({0, -12, 0});

    VehicleLook heliLook;
    heliLook.body = {0.30f, 0.36f, 0.22f, 1};
    GameObject* heli = Models::SpawnHelicopter(heliLook, "Helicopter");
    heli->transform().SetPosition({-5, 6, 20});
    heli->transform().SetEulerAngles({8, 35, 0});

    const std::array<Vector3, 10> trees = {{{-8, 0, 6}, {-10, 0, 14}, {-7, 0, 24}, {9, 0, 5}, {11, 0, 16},
                                            {8, 0, 28}, {-12, 0, 34}, {12, 0, 40}, {-9, 0, 46}, {10, 0, 54}}};
    for (std::size_t i = 0; i < trees.size(); ++i)
        Models::Spawn(Models::Tree(), "Tree", nullptr)->transform().SetPosition(trees[i]);
    Models::Spawn(Models::Rock(), "Rock")->transform().SetPosition({6, 0, 3});
    Models::Spawn(Models::Rock(), "Rock")->transform().SetPosition({-6, 0, 12});
    Models::Spawn(Models::Barrel(), "Barrel")->transform().SetPosition({3.5f, 0, 4});
    Models::Spawn(Models::Crate(), "Crate")->transform().SetPosition({-4, 0, 7});
    // The cones stand in a row at z = 12, 15, 18 and 21.
    for (int i = 0; i < 4; ++i)
        Models::Spawn(Models::TrafficCone(), "Cone")->transform().SetPosition({4.4f, 0, 12.0f + 3.0f * static_cast<float>(i)});
    Models::Spawn(Models::Coin(), "Coin")->transform().SetPosition({0, 0.2f, 6});

    GameObject* blast = GameObject::Create("Explosion");
    // Same x and z as the rival car, so the burst appears on it; the damage text below uses them
    // too, but higher up.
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
    // The names must match the children of the spawned helicopter. If a lookup gives null,
    // DemoMotion skips that rotor and it stands still.
    motion->rotor = heli->transform().Find("Rotor");
    motion->tailRotor = heli->transform().Find("TailRotor");
    motion->burst = burst;

    // Interface.
    GameObject* ui = GameObject::Create("Canvas");
    ui->AddComponent<Canvas>();
    auto* title = GameObject::Create("Title", &ui->transform())->AddComponent<Text>();
    title->text = "RUMBLOW";
    title->fontSize = 44;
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
    // A child of the dark back panel with the same size, so moving the panel moves both.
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
    // Anchor and pivot are both (1, 1), so the negative offset brings the button 30 inwards from
    // that corner on each axis.
    fire->position = {-30, -30};
    fire->size = {200, 90};
    fire->normalColor = {0.90f, 0.25f, 0.15f, 1};
    fire->shortcutKey = KeyCode::Space;
    fire->gamepadButton = GamepadButton::South;

    auto* stick = GameObject::Create("Joystick", &ui->transform())->AddComponent<FloatingJoystick>();
    stick->position = {0, 0};
}

}  // namespace engine
