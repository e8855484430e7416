#include "content/race/RaceTemplates.h"

#include "common/Simple3dCamera.h"
#include "content/vehicles/VehicleTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "platform/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "run/FinishLineListener.h"
#include "run/ShredderTuning.h"
#include "run/WorldShredder.h"

namespace OrvaneRumblow::Content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector3;

namespace {

const Color kWallDark{0.10f, 0.10f, 0.11f, 1};
const Color kWallPlate{0.17f, 0.16f, 0.16f, 1};
const Color kRust{0.35f, 0.16f, 0.08f, 1};
const Color kTooth{0.62f, 0.60f, 0.56f, 1};
const Color kGlow{0.95f, 0.22f, 0.06f, 1};
const Color kHazardYellow{0.92f, 0.72f, 0.10f, 1};

// Bakes all parts into a single coloured mesh. Positions across the wall are worked out from the
// width w, x runs along the wall and +z is the side facing the player.
std::shared_ptr<engine::Mesh> ShredderMesh() {
    MeshBuilder m;
    const float w = c_shredderWidth;
    // The wall reaches far below the road so that on a downhill it still reads as a wall, not
    // as a floating slab.
    m.Box({0, -6, -1.0f}, {w, 30, 2.0f}, kWallDark);
    // Riveted plates and a rusted band across the face.
    for (int i = 0; i < 6; ++i) {
        // Spreads six plates evenly: at a width of 26 the centres run from -10.8 to 10.8 in steps
        // of 4.32, which leaves gaps of 0.92 between plates 3.4 wide.
        const float x = -w / 2 + 2.2f + static_cast<float>(i) * (w - 4.4f) / 5.0f;
        m.Box({x, 4.5f, 0.05f}, {3.4f, 5.5f, 0.2f}, kWallPlate);
    }
    m.Box({0, 1.3f, 0.1f}, {w, 0.8f, 0.25f}, kRust);
    // Hazard stripes along the top edge.
    for (int i = 0; i < 13; ++i) {
        // Unlike the plates, the stripes have a fixed step and count. Thirteen stripes 2 m apart
        // run from -12 to 12, which fits a width of 26; another width needs another count.
        const float x = -w / 2 + 1 + static_cast<float>(i) * 2;
        m.Pose({x, 9.2f, 0}, engine::Quat::Euler(0, 0, 35)).Box({0, 0, 0}, {0.7f, 1.6f, 0.3f}, i % 2 ? kWallDark : kHazardYellow);
    }
    m.ResetPose();
    // Two grinding drums at road height with rows of teeth pointing forward.
    for (float y : {0.9f, 3.0f}) {
        // The quarter turn about z lays the upright cylinder along the wall. With radius 0.9 the
        // lower drum covers heights 0 to 1.8 and the upper one 2.1 to 3.9, so they don't touch.
        m.Pose({0, y, 0.9f}, engine::Quat::Euler(0, 0, 90)).Cylinder({0, 0, 0}, 0.9f, w - 1, 10, kWallPlate);
        for (int i = 0; i < 16; ++i) {
            const float x = -w / 2 + 1.2f + static_cast<float>(i) * (w - 2.4f) / 15.0f;
            // Odd teeth sit 0.3 above the drum's axis and even ones 0.3 below, giving a zigzag
            // row. The turn about x tips each cone forward.
            m.Pose({x, y + (i % 2 ? 0.3f : -0.3f), 1.7f}, engine::Quat::Euler(90, 0, 0)).Cone({0, 0, 0}, 0.35f, 1.2f, 5, kTooth);
        }
    }
    // A pose stays set on the builder until it is changed. Without this reset the first eye would
    // be placed relative to the last tooth.
    m.ResetPose();
    // Glowing furnace eyes: the one thing on the wall that is bright.
    for (float x : {-6.0f, 6.0f}) {
        m.Box({x, 6.6f, 0.2f}, {3.0f, 0.9f, 0.3f}, kGlow);
        // The brows tilt in opposite directions, so both slope down toward the middle like a
        // scowl. The reset after them keeps the tilt off the next eye and the crown.
        m.Pose({x, 7.3f, 0.25f}, engine::Quat::Euler(0, 0, x < 0 ? -12.0f : 12.0f)).Box({0, 0, 0}, {3.4f, 0.35f, 0.3f}, kWallDark);
        m.ResetPose();
    }
    // Spiked crown.
    for (int i = 0; i < 9; ++i) {
        const float x = -w / 2 + 1.5f + static_cast<float>(i) * (w - 3) / 8.0f;
        m.Cone({x, 9.9f, -1.0f}, 0.6f, 2.2f, 5, kTooth);
    }
    // The finished mesh is shared, so a change to a shape above shows on each shredder made from
    // the template.
    return m.Build("WorldShredder");
}

void AddSparks(GameObject& root) {
    auto* sparks = GameObject::Create("Sparks", &root.transform());
    sparks->transform().SetLocalPosition({0, 1.0f, -1.0f});
    auto* ps = sparks->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = true;
    ps->main.looping = true;
    // At 60 a second and at most 0.7 s of life, about 42 sparks are alive at once, well under the
    // cap of 200. The dust peaks near 50 of its 80. Raise the caps along with the rates or
    // lifetimes.
    ps->main.emissionRate = 60;
    ps->main.startLifetime = {0.3f, 0.7f};
    ps->main.startSpeed = {4, 9};
    ps->main.startSize = {0.08f, 0.2f};
    ps->main.startColor = {1, 0.8f, 0.3f, 1};
    ps->main.endColor = {1, 0.25f, 0.05f, 0};
    ps->main.gravityModifier = 1;
    ps->main.coneAngle = 60;
    // Half the width less 1 m, so 12 at a width of 26: sparks start just inside the wall's ends,
    // while the dust uses the full half width of 13.
    ps->main.shapeRadius = c_shredderWidth / 2 - 1;
    ps->main.maxParticles = 200;
    auto* dust = GameObject::Create("Dust", &root.transform());
    dust->transform().SetLocalPosition({0, 0.5f, -1.5f});
    auto* d = dust->AddComponent<engine::ParticleSystem>();
    d->main.playOnAwake = true;
    d->main.looping = true;
    d->main.emissionRate = 25;
    d->main.startLifetime = {1.0f, 2.0f};
    d->main.startSpeed = {1, 3};
    d->main.startSize = {1.0f, 2.2f};
    d->main.endSizeFactor = 2;
    d->main.startColor = {0.55f, 0.45f, 0.35f, 0.7f};
    d->main.endColor = {0.4f, 0.35f, 0.3f, 0};
    d->main.coneAngle = 70;
    d->main.shapeRadius = c_shredderWidth / 2;
    d->main.maxParticles = 80;
}

/// One burst of the celebration: `count` particles of `color`, thrown up (fireworks high, with
/// gravity; confetti low and slow).
GameObject* Burst(GameObject& parent, const char* name, const Vector3& at, const Color& color, bool firework) {
    auto* obj = GameObject::Create(name, &parent.transform());
    obj->transform().SetLocalPosition(at);
    auto* ps = obj->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.2f;
    ps->main.burstCount = firework ? 90 : 60;
    ps->main.startLifetime = firework ? engine::Vector2{1.0f, 1.6f} : engine::Vector2{1.5f, 2.5f};
    ps->main.startSpeed = firework ? engine::Vector2{6, 11} : engine::Vector2{3, 7};
    ps->main.startSize = firework ? engine::Vector2{0.2f, 0.35f} : engine::Vector2{0.15f, 0.3f};
    ps->main.startColor = color;
    // Same colour with zero alpha, so particles fade out without changing hue.
    ps->main.endColor = {color.r, color.g, color.b, 0};
    ps->main.gravityModifier = firework ? 0.4f : 0.25f;
    ps->main.damping = firework ? 1.2f : 0.8f;
    // A half angle of 180 throws a firework in every direction as a ball, while 35 keeps confetti
    // in an upward fountain.
    ps->main.coneAngle = firework ? 180 : 35;
    // The cap equals the burst, 90 or 60, so it fits whole. It reads burstCount, which must be set
    // before this line.
    ps->main.maxParticles = ps->main.burstCount;
    obj->AddComponent<PlayParticlesOnEnable>();
    // Left switched off; activating the object later is what fires the burst.
    obj->SetActive(false);
    return obj;
}

}  // namespace

void PlayParticlesOnEnable::OnEnable() {
    for (auto* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>()) {
        // Clearing first drops particles left from an earlier showing, so a reused object starts
        // with a fresh burst.
        ps->Clear();
        ps->Play();
    }
}

const engine::Template& WorldShredderTemplate() {
    static const engine::Template t("WorldShredder", [](GameObject& root) {
        static const std::shared_ptr<engine::Mesh> mesh = ShredderMesh();
        engine::GameObject* wall = engine::SpawnMesh(mesh, "Wall", &root.transform());
        wall->transform().SetLocalPosition({0, 0, -2.8f});  // teeth end at the trigger's front face
        AddSparks(root);
        // The shredder starts at the start point with the player's car a few metres ahead, so
        // everything that kills lies behind its origin: the trigger's front face is 1 m back.
        auto* trigger = root.AddComponent<engine::BoxCollider>(Vector3(c_shredderWidth, c_shredderTriggerHeight, 3.0f),
                                                               Vector3(0, 0, -2.5f));
        trigger->SetIsTrigger(true);
        // The wall is only a trigger to the physics, yet solid to the eye: the camera behind the
        // car at the start would otherwise sit behind it and see nothing but its back.
        root.AddComponent<CameraObstacle>();
        auto* shredder = root.AddComponent<WorldShredder>();
        shredder->_roadHalfWidth = 8;
        const ShredderTuning& tuning = ShredderTuning::Shipped();
        shredder->_normalSpeed = tuning.normalSpeed;
        shredder->_catchUpSpeed = tuning.catchUpSpeed;
        shredder->_startCatchingUpWhenBehindInWaypoints = tuning.startCatchingUpWhenBehindInWaypoints;
        shredder->_turnSpeed = tuning.turnSpeed;
    });
    return t;
}

const engine::Template& FinishCelebrationTemplate() {
    static const engine::Template t("FinishCelebration", [](GameObject& root) {
        auto* listener = root.AddComponent<FinishLineListener>();
        const Color gold{1.0f, 0.82f, 0.2f, 1}, red{0.95f, 0.25f, 0.2f, 1}, teal{0.2f, 0.85f, 0.8f, 1},
            white{1, 1, 1, 1};
        FinishLineListener::timedGroup confetti{0, {}};
        confetti.groupObjects.emplace_back(Burst(root, "ConfettiLeft", {-7, 0.5f, 0}, gold, false));
        confetti.groupObjects.emplace_back(Burst(root, "ConfettiRight", {7, 0.5f, 0}, teal, false));
        FinishLineListener::timedGroup rockets{0.5f, {}};
        rockets.groupObjects.emplace_back(Burst(root, "FireworkLeft", {-9, 14, 6}, red, true));
        rockets.groupObjects.emplace_back(Burst(root, "FireworkRight", {9, 15, 6}, gold, true));
        FinishLineListener::timedGroup finale{1.0f, {}};
        finale.groupObjects.emplace_back(Burst(root, "FireworkHigh", {0, 20, 10}, white, true));
        finale.groupObjects.emplace_back(Burst(root, "FireworkTeal", {-4, 17, 12}, teal, true));
        finale.groupObjects.emplace_back(Burst(root, "FireworkRed", {5, 18, 11}, red, true));
        // The list copies the three groups, so they must be complete by this point; a burst added
        // to a local group afterwards would not reach the listener.
        listener->_timedGroups = {confetti, rockets, finale};
        listener->_moveToGoal = true;
    });
    return t;
}

std::vector<PoolInfo> RacePoolInfos() {
    // Nothing here checks for repeats, so an id listed below must not also come from the weapon
    // list if each pool is to keep a single entry.
    std::vector<PoolInfo> infos = WeaponPoolInfos();
    // Starting counts cover a busy wave without growing mid-stage: up to five cars of one kind
    // at once, a health bar each, and a few effects in flight.
    const std::pair<PoolID, int> vehiclePools[] = {
        {PoolID::HealthBar, 12},         {PoolID::DamageText, 16},      {PoolID::CarExplosionRegular, 4},
        {PoolID::CarExplosionSmall, 4},  {PoolID::CopterExplosion, 2},  {PoolID::EnemyCarNull, 5},
        {PoolID::EnemyCarPopcorn, 5},    {PoolID::EnemyCarSpiky, 5},    {PoolID::EnemyCarBackCannon, 5},
        {PoolID::EnemyCopter, 3},
    };
    // An id with no vehicle template is skipped without a message, so a new row in the table also
    // needs a template that the lookup can find.
    for (const auto& [id, count] : vehiclePools)
        if (const engine::Template* t = FindVehiclePoolTemplate(id)) infos.push_back(PoolInfo{id, *t, count, nullptr});
    return infos;
}

}  // namespace OrvaneRumblow::Content
