/*
 * Builds the guns, tuning parts, enemy weapons, mines and hit effects, and lists the pools for
 * cannonballs and their hits. A car gets its equipment through AddTuningPartSlots or
 * AddEnemyWeapon, which add components and mount points to an object that already exists; the rest
 * are templates whose builder fills an empty root. Templates refer to one another directly, but
 * cannonballs and their hit effect are named by PoolID, so those ids must match the entries in
 * WeaponPoolInfos. Meshes and templates are kept in function-local statics and shared by all
 * copies.
 */
#include "content/weapons/WeaponTemplates.h"

#include <map>

#include "content/weapons/Bursts.h"
#include "platform/audio/Audio.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "progression/TuningPartController.h"
#include "vehicles/VehicleController.h"
#include "weapons/EnemyWeapons.h"
#include "weapons/Effects.h"
#include "weapons/Turret.h"

namespace OrvaneRumblow::Content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const Color kGunMetal{0.22f, 0.23f, 0.26f, 1};
const Color kBrass{0.85f, 0.65f, 0.25f, 1};
const Color kCannonBall{0.12f, 0.12f, 0.13f, 1};
const Color kPopcorn{1.0f, 0.93f, 0.7f, 1};

GameObject* Mesh(GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh) {
    return engine::SpawnMesh(mesh, name, &parent.transform());
}

void Sound(GameObject& root, std::shared_ptr<engine::AudioClip> clip, float volume) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->clip = std::move(clip);
    source->volume = volume;
    source->playOnAwake = true;
}

const std::shared_ptr<engine::Mesh>& TurretMesh() {
    static const auto mesh = [] {
        engine::MeshBuilder b;
        b.Cylinder({0, 0.12f, 0}, 0.45f, 0.24f, 12, kGunMetal);
        // The box starts at height 0.22, just below the drum's top at 0.24, so no gap shows. The
        // barrel's pivot at 0.4 in RoofMachineGunTemplate lies inside this box.
        b.Box({0, 0.36f, 0}, {0.5f, 0.28f, 0.6f}, kGunMetal);
        return b.Build("RoofMachineGunBase");
    }();
    return mesh;
}

// The mesh starts at its origin and runs along +z, so turning the gun object swings the barrel
// about its rear end.
const std::shared_ptr<engine::Mesh>& BarrelMesh() {
    static const auto mesh = [] {
        engine::MeshBuilder b;
        b.Pose({0, 0, 0.45f}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.06f, 0.9f, 8, kGunMetal);
        // The brass collar covers z 0.88 to 0.96; the muzzle point set in RoofMachineGunTemplate
        // at 1.0 is just clear of it.
        b.Pose({0, 0, 0.92f}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.08f, 0.08f, 8, kBrass);
        return b.Build("MachineGunBarrel");
    }();
    return mesh;
}

// Each shape is modelled around the origin of the slot it hangs on, not around the car. A new call
// builds a new mesh, so TuningPartTemplate keeps the results.
std::shared_ptr<engine::Mesh> PartMesh(TuningPartId id) {
    engine::MeshBuilder b;
    switch (id) {
        case TuningPartId::Magnet:  // a red horseshoe on the bumper
            b.Box({-0.3f, 0.3f, 0.15f}, {0.18f, 0.5f, 0.3f}, Color(0.85f, 0.1f, 0.1f, 1));
            b.Box({0.3f, 0.3f, 0.15f}, {0.18f, 0.5f, 0.3f}, Color(0.85f, 0.1f, 0.1f, 1));
            b.Box({0, 0.1f, 0.15f}, {0.78f, 0.18f, 0.3f}, Color(0.85f, 0.1f, 0.1f, 1));
            b.Box({-0.3f, 0.6f, 0.15f}, {0.18f, 0.1f, 0.3f}, Color(0.85f, 0.85f, 0.88f, 1));
            b.Box({0.3f, 0.6f, 0.15f}, {0.18f, 0.1f, 0.3f}, Color(0.85f, 0.85f, 0.88f, 1));
            break;
        case TuningPartId::WinterTyres:  // studded chains over the wheels
            // The tyre slot is at the car's own origin, so these four corners are car coordinates
            // and have to follow the wheels if those move.
            for (float x : {-1.0f, 1.0f})
                for (float z : {-1.3f, 1.3f})
                    b.Pose({x, 0.35f, z}, engine::Quat::Euler(0, 0, 90)).Cylinder({0, 0, 0}, 0.4f, 0.3f, 10,
                                                                                   Color(0.75f, 0.85f, 0.95f, 1));
            break;
        case TuningPartId::Wings:  // a rear wing
            b.Box({-0.6f, 0.25f, 0}, {0.08f, 0.5f, 0.2f}, kGunMetal);
            b.Box({0.6f, 0.25f, 0}, {0.08f, 0.5f, 0.2f}, kGunMetal);
            b.Box({0, 0.52f, 0}, {1.7f, 0.06f, 0.45f}, Color(0.1f, 0.1f, 0.12f, 1));
            break;
        case TuningPartId::CoinBoost:  // a gold exhaust drum
            b.Pose({0, 0.3f, -0.2f}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.25f, 0.5f, 10, kBrass);
            break;
        case TuningPartId::FuelBoost:  // a jerrycan on the boot
            b.Box({0, 0.3f, -0.1f}, {0.5f, 0.6f, 0.25f}, Color(0.2f, 0.55f, 0.2f, 1));
            b.Box({0, 0.65f, -0.1f}, {0.2f, 0.1f, 0.1f}, kGunMetal);
            break;
        // An id without a shape of its own still gets something visible, a plain block.
        default:
            b.Box({0, 0.2f, 0}, {0.4f, 0.4f, 0.4f}, kGunMetal);
            break;
    }
    return b.Build("TuningPart" + engine::EnumName(id));
}

// Shared builder of both cannonballs. The collider is a trigger, so a ball reports what it touches
// without pushing it, while its body is a normal one that the launch force can speed up.
void BuildBall(GameObject& root, float radius, Color color, float launchForce) {
    root.SetLayer(engine::LayerMask::NameToLayer("Projectile"));
    engine::MeshBuilder b;
    b.Icosphere({0, 0, 0}, radius, 1, color);
    // The cache is keyed by radius alone, and the colour is baked into the mesh. Each kind of ball
    // therefore needs a radius of its own to keep its colour: 0.25 for the dark ball and 0.16 for
    // the popcorn.
    static std::map<float, std::shared_ptr<engine::Mesh>> meshes;
    auto& mesh = meshes[radius];
    if (!mesh) mesh = b.Build("CannonBall");
    Mesh(root, "Ball", mesh);
    // The trigger is larger than the ball seen: radius 0.25 gives 0.4, and 0.16 gives about 0.26.
    root.AddComponent<engine::SphereCollider>(radius * 1.6f)->SetIsTrigger(true);
    // Balls fly level at 25 m/s (launch force / mass): the turret's lead of speed × distance ×
    // 0.04 is then exactly where the player will be when the ball arrives.
    auto* body = root.AddComponent<engine::Rigidbody>();
    // Mass, launch force and the turret's lead belong together: 50 / 2 = 25 m/s, and 1 / 25 = 0.04
    // s for each metre. Changing one alone makes the shots miss a moving car.
    body->SetMass(2);
    body->SetUseGravity(false);
    auto* trail = root.AddComponent<engine::TrailRenderer>();
    trail->time = 0.25f;
    trail->startWidth = radius * 1.5f;
    trail->startColor = {1, 0.6f, 0.2f, 0.8f};
    trail->endColor = {0.4f, 0.4f, 0.4f, 0};
    auto* ball = root.AddComponent<CannonBall>();
    ball->launchForce = launchForce;
    ball->_destructTimer = 3;
    // The effect is named by pool id rather than by template, so it needs its entry in
    // WeaponPoolInfos.
    ball->_hitEffectPool = PoolID::CannonBallHitEffect;
}

}  // namespace

// The flash and shot sound shared by the roof gun and the enemy cannons.
const engine::Template& MuzzleFlashTemplate() {
    static const engine::Template t("MuzzleFlash", [](GameObject& root) {
        auto* ps = Burst(root, 6, 6, 0.35f, {1, 0.95f, 0.6f, 1}, {1, 0.45f, 0.1f, 0}, 0.08f);
        ps->main.coneAngle = 20;
        // Waking the object starts the sound but not the particles: Burst had switched them on,
        // and this line leaves them to be played explicitly.
        ps->main.playOnAwake = false;
        root.AddComponent<engine::AudioSource>()->clip = engine::Clips::Gunshot();
        root.GetComponent<engine::AudioSource>()->volume = 0.35f;
        root.GetComponent<engine::AudioSource>()->playOnAwake = true;
        // Slightly more than the longest particle life of 0.08 s, so the flash can finish.
        root.AddComponent<DeactivateAfter>()->_seconds = 0.1f;
    });
    return t;
}

const engine::Template& BulletTrailTemplate() {
    static const engine::Template t("BulletTrail", [](GameObject& root) {
        auto* trail = root.AddComponent<engine::TrailRenderer>();
        trail->time = 0.1f;
        trail->startWidth = 0.3f;
        trail->endWidth = 0.05f;
        trail->startColor = {1, 0.9f, 0.5f, 1};
        trail->endColor = {1, 0.6f, 0.2f, 0};
        trail->minVertexDistance = 0.5f;
        auto* tracer = root.AddComponent<BulletTracer>();
        // At this speed the life of 0.3 s covers 45 m, and the trail's 0.1 s of memory draws a
        // streak of up to 15 m.
        tracer->_speed = 150;  // m/s: slow enough to be seen for a few frames
        tracer->_life = 0.3f;
    });
    return t;
}

const engine::Template& BulletHitEffectTemplate() {
    static const engine::Template t("BulletHit", [](GameObject& root) {
        // The effect faces along the hit normal (its forward); particles leave along their
        // object's up, so the sparks and the flash sit on a child turned up onto the normal.
        GameObject* out = GameObject::Create("AlongNormal", &root.transform());
        out->transform().SetLocalRotation(engine::Quat::Euler(90, 0, 0));
        // A white-hot flash, big enough to read at 40 m on a phone, gone in a few frames.
        GameObject* flashObject = GameObject::Create("Flash", &out->transform());
        auto* flash = Burst(*flashObject, 2, 0.3f, 1.3f, {1, 1, 0.85f, 1}, {1, 0.7f, 0.3f, 0}, 0.09f);
        // Burst would let a particle die after half the life, 0.045 s; the narrower range keeps
        // both flash particles up for nearly the full time.
        flash->main.startLifetime = {0.07f, 0.09f};
        flash->main.endSizeFactor = 0.6f;
        flash->main.coneAngle = 5;
        // Fast bright sparks thrown back off the surface, falling as they fade.
        GameObject* sparkObject = GameObject::Create("Sparks", &out->transform());
        auto* sparks = Burst(*sparkObject, 18, 11, 0.22f, {1, 0.95f, 0.6f, 1}, {1, 0.45f, 0.1f, 0}, 0.3f);
        sparks->main.coneAngle = 55;
        sparks->main.gravityModifier = 1.0f;
        sparks->main.damping = 2.0f;
        // A puff of grey dust where the round struck.
        GameObject* puffObject = GameObject::Create("Puff", &out->transform());
        auto* puff = Burst(*puffObject, 4, 1.5f, 0.6f, {0.55f, 0.5f, 0.45f, 0.7f}, {0.4f, 0.4f, 0.4f, 0}, 0.45f);
        puff->main.endSizeFactor = 1.8f;
        puff->main.coneAngle = 40;
        // Has to cover the longest-lived part, the dust at 0.45 s.
        root.AddComponent<DeactivateAfter>()->_seconds = 0.5f;
    });
    return t;
}

// The player's roof gun: one turret with seven hit-scan guns, all children of a single barrel
// object, so that aiming this object turns them together. The guns are made in a loop and then
// assigned to the turret's named fields.
const engine::Template& RoofMachineGunTemplate() {
    static const engine::Template t("RoofMachineGun", [](GameObject& root) {
        Mesh(root, "Base", TurretMesh());
        GameObject* barrel = GameObject::Create("Barrel", &root.transform());
        barrel->transform().SetLocalPosition({0, 0.4f, 0});
        auto* turret = root.AddComponent<HitScanTurret>();
        turret->_weaponId = "MachineGun";
        turret->tuningPartId = TuningPartId::MachineGun;
        turret->_barrel = barrel;
        turret->_muzzleEffect = MuzzleFlashTemplate();
        turret->_bulletTrail = BulletTrailTemplate();
        turret->_hitEffect = BulletHitEffectTemplate();
        turret->_pushBackForce = 40;
        turret->_autoAim = true;
        turret->_onlyShootWhileIdle = false;
        // Forward barrels side by side, diagonal pairs splayed 20° and 40° out.
        struct G {
            const char* name;
            float x, yaw;
        };
        // The order of the rows matters, because the assignments after the loop pick guns by
        // index. Negative yaw is to the left, and in each diagonal pair number 1 is the outer gun
        // at 40° and number 2 the inner one at 20°.
        const G guns[7] = {{"Middle", 0, 0},     {"Left", -0.16f, 0},   {"Right", 0.16f, 0},
                           {"DiagL1", -0.2f, -40}, {"DiagL2", -0.2f, -20}, {"DiagR1", 0.2f, 40},
                           {"DiagR2", 0.2f, 20}};
        engine::Ref<GunBase> made[7];
        for (int i = 0; i < 7; ++i) {
            GameObject* g = GameObject::Create(guns[i].name, &barrel->transform());
            g->transform().SetLocalPosition({guns[i].x, 0, 0.1f});
            // The barrel points at the target car's origin on the road; 1.2° up puts the rays
            // through the body box (0.43 to 1.13 m up) from 10 to 45 m away.
            g->transform().SetLocalEulerAngles({-1.2f, guns[i].yaw, 0});
            Mesh(*g, "Barrel", BarrelMesh());
            GameObject* muzzle = GameObject::Create("Muzzle", &g->transform());
            muzzle->transform().SetLocalPosition({0, 0, 1.0f});
            auto* gun = g->AddComponent<GunHitScan>();
            // Only these layers stop a round. The cars' body boxes are on \"VehicleBody\", while
            // their tyre spheres are on \"Car\" and let it through.
            gun->_layersToHit = {"VehicleBody", "Prop", "Hazard"};
            // One point serves as the start of the ray and the place of the flash, so the two
            // cannot drift apart.
            gun->_bulletSpawnPoint = muzzle;
            gun->_muzzleEffectPosition = muzzle;
            gun->_maxDeviation = 0.015f;
            made[i] = gun;
        }
        // Indices follow the rows of guns above; adding or moving a row means changing these lines
        // too.
        turret->_gunForwardMiddle = made[0];
        turret->_gunForwardLeft = made[1];
        turret->_gunForwardRight = made[2];
        turret->_gunDiagonalLeft1 = made[3];
        turret->_gunDiagonalLeft2 = made[4];
        turret->_gunDiagonalRight1 = made[5];
        turret->_gunDiagonalRight2 = made[6];
    });
    return t;
}

// Returns null for an id with no template, such as None. The pointer stays valid for the rest of
// the run, since the map is filled once and not changed afterwards.
const engine::Template* TuningPartTemplate(TuningPartId id) {
    static const std::map<TuningPartId, engine::Template> templates = [] {
        std::map<TuningPartId, engine::Template> m;
        for (TuningPartId p : {TuningPartId::Magnet, TuningPartId::WinterTyres, TuningPartId::Wings,
                               TuningPartId::CoinBoost, TuningPartId::FuelBoost})
            m.emplace(p, engine::Template(engine::EnumName(p), [p](GameObject& root) {
                          // All five builders come from the same lambda and so share this one map,
                          // which is why it is keyed by part. A part's mesh is built when its
                          // first copy is, then reused.
                          static std::map<TuningPartId, std::shared_ptr<engine::Mesh>> meshes;
                          auto& mesh = meshes[p];
                          if (!mesh) mesh = PartMesh(p);
                          Mesh(root, "Look", mesh);
                          root.AddComponent<TuningPart>()->tuningPartId = p;
                      }));
        return m;
    }();
    // The gun is a complete weapon with its own template, so it is answered before the map, which
    // does not hold it.
    if (id == TuningPartId::MachineGun) return &RoofMachineGunTemplate();
    const auto it = templates.find(id);
    return it == templates.end() ? nullptr : &it->second;
}

// Registers the template of each part and creates one empty mount object per slot; no part is
// fitted here.
TuningPartController* AddTuningPartSlots(GameObject& carRoot) {
    auto* controller = carRoot.AddComponent<TuningPartController>();
    // The result of TuningPartTemplate is dereferenced unchecked, so an id may join this list only
    // once that function knows it.
    for (TuningPartId p : {TuningPartId::MachineGun, TuningPartId::Magnet, TuningPartId::WinterTyres,
                           TuningPartId::Wings, TuningPartId::CoinBoost, TuningPartId::FuelBoost})
        controller->_tuningParts.push_back({p, *TuningPartTemplate(p)});
    struct S {
        TuningPartSlotId id;
        Vector3 at;
    };
    // Positions are in the car's frame, with +z forward: the front slot is at the bumper, the back
    // and side slots behind the cabin.
    for (const S& s : {S{TuningPartSlotId::Roof, {0, 1.45f, -0.2f}}, S{TuningPartSlotId::Front, {0, 0.3f, 2.05f}},
                       S{TuningPartSlotId::Back, {0, 0.9f, -2.0f}}, S{TuningPartSlotId::Side, {0, 1.2f, -1.7f}},
                       S{TuningPartSlotId::Tyres, {0, 0, 0}}}) {
        GameObject* mount = GameObject::Create("Slot" + engine::EnumName(s.id), &carRoot.transform());
        mount->transform().SetLocalPosition(s.at);
        // None and null mark the slot as empty.
        controller->_tuningPartSlots.push_back({s.id, mount, TuningPartId::None, nullptr});
    }
    // The link is made only if the car already has its VehicleController, so that component must
    // be added before this call.
    if (auto* car = carRoot.GetComponent<VehicleController>()) car->_tuningPartController = controller;
    return controller;
}

// Arms an enemy car according to its pool id: ram spikes for the spiky car, a cannon for the
// back-cannon and popcorn cars, and nothing for other kinds.
void AddEnemyWeapon(GameObject& root, PoolID kind) {
    if (kind == PoolID::EnemyCarSpiky) {
        GameObject* spikes = GameObject::Create("RamSpikes", &root.transform());
        spikes->transform().SetLocalPosition({0, 0.55f, 2.2f});
        // The box reaches from z 1.9 to 2.5 and from 0.15 to 0.95 in height. As a trigger it
        // detects the ram but does not shove the other car; the two bodies do that.
        spikes->AddComponent<engine::BoxCollider>(Vector3(2.2f, 0.8f, 0.6f))->SetIsTrigger(true);
        spikes->AddComponent<MeleeWeapon>()->_weaponId = "RamSpikes";
        return;
    }
    if (kind != PoolID::EnemyCarBackCannon && kind != PoolID::EnemyCarPopcorn) return;
    const bool popcorn = kind == PoolID::EnemyCarPopcorn;
    GameObject* turretObj = GameObject::Create("Cannon", &root.transform());
    turretObj->transform().SetLocalPosition(popcorn ? Vector3(0, 1.6f, -0.6f) : Vector3(0, 1.35f, -1.2f));
    GameObject* barrel = GameObject::Create("Barrel", &turretObj->transform());
    // The aim turns the barrel in yaw only, so the balls fly level: the muzzle sits at the
    // height of a car body's middle (0.8 m above the road).
    GameObject* muzzle = GameObject::Create("Muzzle", &barrel->transform());
    // Both mounts end up at the same height: 1.6 - 0.8 for the popcorn car and 1.35 - 0.55 for the
    // other make 0.8. Raising a turret means lowering its muzzle by as much.
    muzzle->transform().SetLocalPosition({0, popcorn ? -0.8f : -0.55f, 1.0f});
    auto* gun = barrel->AddComponent<GunPhysics>();
    gun->_bulletSpawnPoint = muzzle;
    gun->_muzzleEffectPosition = muzzle;
    // The popcorn car fires bursts of three with four times the spread, 0.08 against 0.02; the
    // back cannon fires single, straighter shots.
    gun->shotsPerBurst = popcorn ? 3 : 1;
    gun->bulletsPerShot = 1;
    gun->_maxDeviation = popcorn ? 0.08f : 0.02f;
    auto* turret = turretObj->AddComponent<AITurretPhysics>();
    turret->_gun = gun;
    turret->_barrel = barrel;
    turret->_weaponId = popcorn ? "EnemyMachineGun" : "AIBasicTurret";
    turret->_aimTowardsPlayer = true;
    // The turret asks for its balls by pool id, and the id chosen here decides their size and
    // colour.
    turret->_bulletObjectPoolID = popcorn ? PoolID::PopcornCannonball : PoolID::StandardCannonball;
    turret->_muzzleEffect = MuzzleFlashTemplate();
}

const engine::Template& CannonBallTemplate() {
    static const engine::Template t("CannonBall", [](GameObject& root) { BuildBall(root, 0.25f, kCannonBall, 50); });
    return t;
}

// Differs from the standard ball only in radius and colour. The launch force is the same, so one
// lead calculation suits both.
const engine::Template& PopcornCannonBallTemplate() {
    static const engine::Template t("PopcornCannonBall", [](GameObject& root) { BuildBall(root, 0.16f, kPopcorn, 50); });
    return t;
}

const engine::Template& CannonBallHitEffectTemplate() {
    static const engine::Template t("CannonBallHit", [](GameObject& root) {
        Burst(root, 24, 7, 0.6f, {1, 0.75f, 0.3f, 1}, {0.3f, 0.3f, 0.3f, 0}, 0.6f);
        Sound(root, engine::Clips::Explosion(), 0.6f);
        // This effect comes from a pool, so it is given a DeactivateAfter instead of being
        // destroyed. The delay is twice the longest particle life of 0.6 s.
        root.AddComponent<DeactivateAfter>()->_seconds = 1.2f;
    });
    return t;
}

const engine::Template& MineExplosionTemplate() {
    static const engine::Template t("MineExplosion", [](GameObject& root) {
        Burst(root, 40, 9, 0.8f, {1, 0.7f, 0.25f, 1}, {0.25f, 0.25f, 0.25f, 0}, 0.8f);
        Sound(root, engine::Clips::Explosion(), 0.8f);
        // Mine blasts have no entry in WeaponPoolInfos, so each one is destroyed, well after its
        // last particle has died at 0.8 s.
        engine::Destroy(&root, 2.0f);
    });
    return t;
}

// The mine gets no launch force or speed here and its body is kinematic, so gravity does not pull
// it down; any movement has to come from HelicopterMine.
const engine::Template& HelicopterMineTemplate() {
    static const engine::Template t("HelicopterMine", [](GameObject& root) {
        static const auto mesh = [] {
            engine::MeshBuilder b;
            b.Icosphere({0, 0.25f, 0}, 0.3f, 1, Color(0.2f, 0.22f, 0.2f, 1));
            b.Cylinder({0, 0.55f, 0}, 0.06f, 0.12f, 6, Color(0.9f, 0.1f, 0.1f, 1));
            return b.Build("HelicopterMine");
        }();
        Mesh(root, "Look", mesh);
        // The trigger radius of 0.8 is far beyond the 0.3 of the visible ball, so a car sets the
        // mine off by passing close.
        root.AddComponent<engine::SphereCollider>(0.8f, Vector3(0, 0.3f, 0))->SetIsTrigger(true);
        root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* mine = root.AddComponent<HelicopterMine>();
        mine->_explosionEffect = MineExplosionTemplate();
        // Tyres are on another layer, so it takes a car's body box to set the mine off.
        mine->_triggerLayers = {"VehicleBody"};
        mine->_trackLayer = "Track";
        mine->_weaponId = "EnemyMine";
    });
    return t;
}

// Covers the two balls that AddEnemyWeapon chooses between and the hit effect that BuildBall
// names. A further ball or pooled effect needs its own entry as well as its template.
std::vector<PoolInfo> WeaponPoolInfos() {
    return {PoolInfo{PoolID::StandardCannonball, CannonBallTemplate(), 6, nullptr},
            PoolInfo{PoolID::PopcornCannonball, PopcornCannonBallTemplate(), 12, nullptr},
            PoolInfo{PoolID::CannonBallHitEffect, CannonBallHitEffectTemplate(), 6, nullptr}};
}

}  // namespace OrvaneRumblow::Content
