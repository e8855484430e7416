/*
 * Builds the dynamite and the seeking missile in each of their stages, plus the road box they come
 * from. The stages are chained by reference: the controller put on a car names the two held items,
 * each held item names what it launches, and each launched object names its blast. Templates and
 * meshes are function-local statics, made on first use and shared from then on. Gameplay figures
 * come from PowerUpTuning::Shipped(), while looks and colliders are set here.
 */
#include "content/weapons/PowerUpTemplates.h"

#include "content/weapons/Bursts.h"
#include "hazards/PowerUpPickup.h"
#include "platform/GameObject.h"
#include "platform/audio/Audio.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "vehicles/CarController.h"
#include "weapons/Launchables.h"
#include "weapons/PowerUpController.h"
#include "weapons/PowerUpTuning.h"

namespace OrvaneRumblow::Content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

const Color kDynamiteRed{0.85f, 0.12f, 0.08f, 1};
const Color kFuse{0.95f, 0.9f, 0.75f, 1};
const Color kMissileBody{0.86f, 0.87f, 0.9f, 1};
const Color kMissileNose{0.9f, 0.2f, 0.1f, 1};
const Color kFin{0.25f, 0.27f, 0.3f, 1};

// The spawn point over the bonnet faces backwards: a missile's nose is its negative forward, so
// what leaves from it heads the way the car does.
const Vector3 c_rackPosition{0, 1.2f, 1.15f};
// In the rack's frame, whose +z points to the car's rear: behind the rear bumper, and ahead of
// the front one at the height of a car's body, which is where the missile flies.
const Vector3 c_dropPoint{0, -0.5f, 3.5f};
const Vector3 c_launchPoint{0, -0.45f, -1.5f};

// Three sticks side by side, two dark straps and a fuse. The held item and the dropped charge both
// use this one mesh, so a change here shows on both. The sticks are 0.14 thick and 0.13 apart, so
// they overlap slightly and leave no gap.
std::shared_ptr<engine::Mesh> DynamiteMesh() {
    static const auto mesh = [] {
        engine::MeshBuilder b;
        for (float x : {-0.13f, 0.0f, 0.13f})
            b.Pose({x, 0.12f, 0}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.07f, 0.55f, 8, kDynamiteRed);
        // The pose stays in force until it is changed, so it is reset here; otherwise the straps
        // would take on the last stick's offset and quarter turn.
        b.ResetPose().Box({0, 0.12f, 0.12f}, {0.42f, 0.16f, 0.05f}, Color(0.2f, 0.2f, 0.2f, 1));
        b.Box({0, 0.12f, -0.12f}, {0.42f, 0.16f, 0.05f}, Color(0.2f, 0.2f, 0.2f, 1));
        b.Pose({0, 0.22f, -0.3f}, engine::Quat::Euler(-40, 0, 0)).Cylinder({0, 0, 0}, 0.02f, 0.25f, 5, kFuse);
        return b.Build("Dynamite");
    }();
    return mesh;
}

std::shared_ptr<engine::Mesh> MissileMesh() {
    // Nose towards −z.
    static const auto mesh = [] {
        engine::MeshBuilder b;
        b.Pose({0, 0, 0}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.11f, 0.9f, 10, kMissileBody);
        // The body is 0.9 long and centred, so its front end is at z = -0.45. Turning by -90
        // instead of 90 degrees points the cone's up axis along -z, the way the missile flies.
        b.Pose({0, 0, -0.45f}, engine::Quat::Euler(-90, 0, 0)).Cone({0, 0, 0}, 0.11f, 0.3f, 10, kMissileNose);
        // Two thin plates crossed at the tail give four fins.
        b.ResetPose().Box({0, 0, 0.38f}, {0.5f, 0.03f, 0.16f}, kFin).Box({0, 0, 0.38f}, {0.03f, 0.5f, 0.16f}, kFin);
        return b.Build("SeekingMissile");
    }();
    return mesh;
}

// The blasts' bursts fly up and out and slow down: what would fly into the road is not seen.
engine::ParticleSystem* BlastBurst(GameObject& root, int count, float speed, float size, Color start, Color end,
                                   float life) {
    auto* ps = Burst(root, count, speed, size, start, end, life);
    ps->main.damping = 2.0f;
    ps->main.coneAngle = 100;
    return ps;
}

void Sound(GameObject& root, float volume) {
    auto* source = root.AddComponent<engine::AudioSource>();
    source->clip = engine::Clips::Explosion();
    source->volume = volume;
    source->playOnAwake = true;
}

/// A blast of `radius` metres: a fireball, sparks flying out and smoke that rises and stays.
void Blast(GameObject& root, float radius, float volume) {
    // Speeds and the fireball's and smoke's sizes scale with the radius. For the missile's 2.5 the
    // fireball flies at up to 3.25 m/s with particles up to 1.25 in size, which then grow by 1.4
    // as they fade.
    BlastBurst(root, 70, radius * 1.3f, radius * 0.5f, {1, 0.85f, 0.35f, 1}, {1, 0.3f, 0.05f, 0}, 0.6f)->main.endSizeFactor = 1.4f;
    // Sparks and smoke sit on child objects so that each has a particle system of its own; as
    // children they also go when the root is destroyed.
    auto* sparks = GameObject::Create("Sparks", &root.transform());
    BlastBurst(*sparks, 30, radius * 2.6f, 0.18f, {1, 0.95f, 0.6f, 1}, {1, 0.5f, 0.1f, 0}, 0.6f)->main.gravityModifier = 0.6f;
    auto* smoke = GameObject::Create("Smoke", &root.transform());
    auto* s = BlastBurst(*smoke, 20, radius * 0.6f, radius * 0.3f, {0.45f, 0.42f, 0.4f, 0.6f}, {0.35f, 0.34f, 0.33f, 0}, 1.6f);
    s->main.endSizeFactor = 2.4f;
    // Negative gravity is what makes the smoke rise.
    s->main.gravityModifier = -0.08f;
    Sound(root, volume);
    // The delay has to outlast the longest particle, the smoke at 1.6 s, or the cloud would vanish
    // in mid-air.
    engine::Destroy(&root, 2.5f);
}

}  // namespace

const engine::Template& DynamiteExplosionTemplate() {
    static const engine::Template t("DynamiteExplosion", [](GameObject& root) {
        // The effect is drawn from half the radius that the charge itself is given in
        // DynamiteTemplate, so retuning that radius also resizes the fireball.
        Blast(root, PowerUpTuning::Shipped().dynamite.explosionRadius * 0.5f, 0.9f);
    });
    return t;
}

// Unlike the dynamite's, this blast has a fixed size that does not follow the tuning.
const engine::Template& MissileExplosionTemplate() {
    static const engine::Template t("MissileExplosion", [](GameObject& root) { Blast(root, 2.5f, 0.8f); });
    return t;
}

// The charge once it has left the car. Its body is kinematic and its collider a trigger, so
// physics neither moves it nor makes cars bounce off it; the Dynamite component gets the figures
// for its slide, timer and blast.
const engine::Template& DynamiteTemplate() {
    static const engine::Template t("Dynamite", [](GameObject& root) {
        root.SetLayer(engine::LayerMask::NameToLayer("Projectile"));
        engine::SpawnMesh(DynamiteMesh(), "Look", &root.transform());
        // The fuse burning down.
        GameObject* fuse = GameObject::Create("Fuse", &root.transform());
        // This is the free end of the fuse in DynamiteMesh. The fuse is centred at (0, 0.22,
        // -0.3), 0.25 long and tilted by -40 degrees, so its tip is 0.125 × cos 40 = 0.10 higher
        // and 0.125 × sin 40 = 0.08 further along -z. Move both together.
        fuse->transform().SetLocalPosition({0, 0.32f, -0.38f});
        auto* sparks = fuse->AddComponent<engine::ParticleSystem>();
        sparks->main.playOnAwake = true;
        sparks->main.looping = true;
        sparks->main.emissionRate = 40;
        sparks->main.startLifetime = {0.15f, 0.35f};
        sparks->main.startSpeed = {1, 2.5f};
        sparks->main.startSize = {0.06f, 0.14f};
        sparks->main.startColor = {1, 0.9f, 0.4f, 1};
        sparks->main.endColor = {1, 0.4f, 0.1f, 0};
        sparks->main.coneAngle = 60;
        // At 40 particles a second living at most 0.35 s, about 14 are alive at once, so the cap
        // of 20 does not thin the stream.
        sparks->main.maxParticles = 20;
        root.AddComponent<engine::SphereCollider>(0.4f, Vector3(0, 0.15f, 0))->SetIsTrigger(true);
        root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        const DynamiteTuning& tuning = PowerUpTuning::Shipped().dynamite;
        auto* dynamite = root.AddComponent<Dynamite>();
        dynamite->_explosionTimer = tuning.explosionTimer;
        dynamite->_explosionRadius = tuning.explosionRadius;
        dynamite->_explosionForce = tuning.explosionForce;
        dynamite->_keepVelocity = tuning.keepVelocity;
        dynamite->_slideDeceleration = tuning.slideDeceleration;
        dynamite->_explosionEffect = DynamiteExplosionTemplate();
    });
    return t;
}

// The missile in flight, also a kinematic trigger. Everything on it is laid out for a nose at -z,
// so its exhaust belongs on the +z side.
const engine::Template& SeekingMissileTemplate() {
    static const engine::Template t("SeekingMissile", [](GameObject& root) {
        root.SetLayer(engine::LayerMask::NameToLayer("Projectile"));
        engine::SpawnMesh(MissileMesh(), "Look", &root.transform());
        GameObject* tail = GameObject::Create("Exhaust", &root.transform());
        // Just behind the body's rear end at z = 0.45, so the smoke trail and the flame start
        // outside the mesh.
        tail->transform().SetLocalPosition({0, 0, 0.5f});
        auto* trail = tail->AddComponent<engine::TrailRenderer>();
        trail->time = 0.45f;
        trail->startWidth = 0.3f;
        trail->endWidth = 0.9f;
        trail->startColor = {0.95f, 0.95f, 0.95f, 0.75f};
        trail->endColor = {0.8f, 0.8f, 0.8f, 0};
        trail->minVertexDistance = 0.4f;
        tail->transform().SetLocalRotation(engine::Quat::Euler(90, 0, 0));  // flames out of the back
        auto* flame = tail->AddComponent<engine::ParticleSystem>();
        flame->main.playOnAwake = true;
        flame->main.looping = true;
        flame->main.emissionRate = 60;
        flame->main.startLifetime = {0.05f, 0.12f};
        flame->main.startSpeed = {2, 4};
        flame->main.startSize = {0.18f, 0.3f};
        flame->main.coneAngle = 10;
        // Room enough for the flame: 60 a second for at most 0.12 s is about 7 particles alive.
        flame->main.maxParticles = 12;
        root.AddComponent<engine::SphereCollider>(0.5f)->SetIsTrigger(true);
        root.AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        const SeekingMissileTuning& tuning = PowerUpTuning::Shipped().seekingMissile;
        auto* missile = root.AddComponent<SeekingMissile>();
        missile->_explosionEffect = MissileExplosionTemplate();
        missile->_moveSpeed = tuning.moveSpeed;
        missile->_turnSpeed = tuning.turnSpeed;
        missile->_destructTimer = tuning.destructTimer;
        missile->_heightFromTrack = tuning.heightFromTrack;
        missile->_delayBeforeSeeking = tuning.delayBeforeSeeking;
        missile->_heightCorrectionSpeed = tuning.heightCorrectionSpeed;
    });
    return t;
}

// The dynamite while the car holds it: only the look, a drop point and the item component. It has
// no collider or body, which come with the separate object named in _launchable.
const engine::Template& PowerUpDynamiteTemplate() {
    static const engine::Template t("PowerUpDynamite", [](GameObject& root) {
        engine::SpawnMesh(DynamiteMesh(), "Look", &root.transform());
        GameObject* drop = GameObject::Create("DropPoint", &root.transform());
        drop->transform().SetLocalPosition(c_dropPoint);
        auto* item = root.AddComponent<PowerUpDynamite>();
        item->_launchable = DynamiteTemplate();
        // The drop point is a child object, so it moves and turns with the held item and through
        // it with the car.
        item->_launchableSpawnPosition = drop;
    });
    return t;
}

// The missile while held, built like the dynamite but with its spawn point on the -z side, which
// is ahead of the car once the rack has turned it round.
const engine::Template& PowerUpSeekingMissileTemplate() {
    static const engine::Template t("PowerUpSeekingMissile", [](GameObject& root) {
        engine::SpawnMesh(MissileMesh(), "Look", &root.transform());
        GameObject* launch = GameObject::Create("LaunchPoint", &root.transform());
        launch->transform().SetLocalPosition(c_launchPoint);
        auto* item = root.AddComponent<PowerUpSeekingMissile>();
        item->_launchable = SeekingMissileTemplate();
        item->_launchableSpawnPosition = launch;
    });
    return t;
}

// The box floats: it spans heights 0.35 to 1.45, above a round foot that ends at 0.3.
std::shared_ptr<engine::Mesh> PowerUpBoxMesh() {
    static const auto mesh = [] {
        engine::MeshBuilder b;
        const Color shell{0.55f, 0.2f, 0.85f, 1}, band{1.0f, 0.8f, 0.2f, 1};
        b.Box({0, 0.9f, 0}, {1.1f, 1.1f, 1.1f}, shell);
        // The bands are 1.14 wide against the shell's 1.1, so they stand 2 cm proud and do not
        // flicker against its faces.
        b.Box({0, 0.9f, 0}, {1.14f, 0.22f, 1.14f}, band).Box({0, 0.9f, 0}, {0.22f, 1.14f, 1.14f}, band);
        b.Cylinder({0, 0.15f, 0}, 0.5f, 0.3f, 10, Color(0.2f, 0.2f, 0.24f, 1));
        return b.Build("PowerUpBox");
    }();
    return mesh;
}

void AddPowerUpPickup(GameObject& root) {
    root.SetLayer(engine::LayerMask::NameToLayer("Collectible"));
    GameObject* sparkle = GameObject::Create("Sparkle", &root.transform());
    sparkle->transform().SetLocalPosition({0, 0.9f, 0});
    auto* ps = BlastBurst(*sparkle, 28, 5, 0.35f, {0.8f, 0.5f, 1, 1}, {1, 0.85f, 0.3f, 0}, 0.6f);
    // Burst switches playing on waking on, so it is switched off again here; otherwise the box
    // would sparkle when it appears instead of when it is collected. The pickup gets the system in
    // _collectParticles.
    ps->main.playOnAwake = false;
    auto* sound = root.AddComponent<engine::AudioSource>();
    sound->clip = engine::Clips::Pickup();
    sound->volume = 0.6f;
    sound->pitch = 0.8f;
    auto* pickup = root.AddComponent<PowerUpPickup>();
    pickup->_hideSeconds = PowerUpTuning::Shipped().pickup.hideSeconds;
    pickup->_collectParticles = {ps};
    pickup->_collectSound = sound;
}

// The held items are handed over as templates, so nothing sits on the rack yet when this returns.
PowerUpController* AddPowerUpController(GameObject& carRoot) {
    GameObject* rack = GameObject::Create("PowerUpSpawnPoint", &carRoot.transform());
    rack->transform().SetLocalPosition(c_rackPosition);
    // The half turn gives the rack the frame that c_dropPoint and c_launchPoint are written in.
    // Without it the dynamite would appear in front of the car and the missile behind it.
    rack->transform().SetLocalRotation(engine::Quat::Euler(0, 180, 0));
    auto* controller = carRoot.AddComponent<PowerUpController>();
    controller->_powerUpSpawnPoint = rack;
    controller->_dynamitePowerUp = PowerUpDynamiteTemplate();
    controller->_seekingMissilePowerUp = PowerUpSeekingMissileTemplate();
    return controller;
}

}  // namespace OrvaneRumblow::Content
