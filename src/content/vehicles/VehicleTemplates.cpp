#include "content/vehicles/VehicleTemplates.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "content/models/Models.h"
#include "content/vehicles/CarLookAndSound.h"
#include "content/weapons/PowerUpTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "hazards/Collectibles.h"
#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "platform/ui/Widgets.h"
#include "session/ReturnToPoolAfter.h"
#include "ui/DamageText.h"
#include "ui/HealthBar.h"
#include "ui/VehicleHealthBar.h"
#include "vehicles/AIController.h"
#include "vehicles/AIVehicleStatsProcessor.h"
#include "vehicles/CarController.h"
#include "vehicles/CopterController.h"
#include "vehicles/HandlingTuning.h"
#include "vehicles/HumanController.h"
#include "vehicles/HumanVehicleStatsProcessor.h"
#include "vehicles/SkidMarks.h"
#include "vehicles/VehicleEffects.h"
#include "weapons/Effects.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::GameObject;
using engine::Vector3;

/// Dent per N·s of a collision's impulse: a firm knock between two cars (some 5000 N·s) bends
/// a panel a quarter of the way in, a few more crumple it.
constexpr float c_dentPercentPerImpulse = 0.005f;

/// How one car kind differs from the others.
struct CarKind {
    const char* carId;            ///< stats record id
    VehicleLook look;
    bool human = false;
    /// rad/s² at full turn, the angular drag (1/s) and the AI's steering limit (degrees across
    /// its lane line): the enemies' come from assets/vehicles/handling.json.
    float turningTorque = HandlingTuning::Shipped().ai.turningTorque;
    float angularDrag = HandlingTuning::Shipped().ai.angularDrag;
    PoolID deathEffect = PoolID::CarExplosionRegular;
    float aiMaxSteeringAngle = HandlingTuning::Shipped().ai.maxSteeringAngle;
};

// One material, created on the first call and returned to every caller, so a change made through
// the pointer reaches all holders.
std::shared_ptr<engine::PhysicMaterial> TyreMaterial() {
    // Multiplied with the road's friction, so the stats' tyreFriction scales the grip directly.
    static auto m = [] {
        auto p = std::make_shared<engine::PhysicMaterial>();
        p->name = "Tyre";
        p->dynamicFriction = 1.2f;
        // On a road with friction 0.5 the pair has 1.2 × 0.5 = 0.6.
        p->frictionCombine = engine::PhysicMaterialCombine::Multiply;
        return p;
    }();
    return m;
}

std::shared_ptr<engine::PhysicMaterial> BodyMaterial() {
    // A body scraping the road or another car slides off it rather than sticking.
    static auto m = [] {
        auto p = std::make_shared<engine::PhysicMaterial>();
        p->name = "CarBody";
        p->dynamicFriction = 0.1f;
        // The lower value of the two surfaces counts, so a body's dynamic friction stays at 0.1 or
        // less whatever it touches.
        p->frictionCombine = engine::PhysicMaterialCombine::Minimum;
        return p;
    }();
    return m;
}

/// The body's dent targets: a point per blend shape of the body mesh, where contacts dent it.
DamageableModel* AddDents(GameObject& body) {
    auto* dents = body.AddComponent<DamageableModel>();
    for (const Models::DentTarget& target : Models::CarDentTargets()) {
        GameObject* point = GameObject::Create("DentPoint", &body.transform());
        point->transform().SetLocalPosition(target.at);
        dents->_blendShapeTriggerPoints.emplace_back(point);
    }
    // Contacts within 0.8 m: the sides' points stay out of reach of the tyres' road contacts.
    dents->_triggerPointRadiusSqr = 0.8f * 0.8f;
    dents->_damageIntensity = c_dentPercentPerImpulse;
    return dents;
}

/// Skid-mark pens and dust under the rear wheels, where a sliding car's tyres scrub.
std::pair<std::vector<engine::Ref<SkidMarkTrail>>, std::vector<engine::Ref<engine::ParticleSystem>>> AddTyreMarksAndDust(
    GameObject& root) {
    std::vector<engine::Ref<SkidMarkTrail>> trails;
    std::vector<engine::Ref<engine::ParticleSystem>> dusts;
    for (float x : {0.95f, -0.95f}) {
        GameObject* foot = GameObject::Create("TyreTrail", &root.transform());
        foot->transform().SetLocalPosition({x, 0.0f, -1.25f});
        trails.emplace_back(foot->AddComponent<SkidMarkTrail>());
        GameObject* dust = GameObject::Create("TyreDust", &root.transform());
        dust->transform().SetLocalPosition({x, 0.15f, -1.45f});
        auto* ps = dust->AddComponent<engine::ParticleSystem>();
        ps->main.looping = true;
        ps->main.emissionRate = 0;
        ps->main.startLifetime = {0.5f, 1.0f};
        ps->main.startSpeed = {0.6f, 2.2f};
        ps->main.startSize = {0.35f, 0.8f};
        ps->main.endSizeFactor = 2.4f;
        ps->main.startColor = {0.78f, 0.68f, 0.52f, 0.5f};
        ps->main.endColor = {0.74f, 0.64f, 0.5f, 0};
        ps->main.coneAngle = 55;
        ps->main.gravityModifier = -0.03f;
        ps->main.damping = 1.8f;
        ps->main.maxParticles = 32;
        dusts.emplace_back(ps);
    }
    return {std::move(trails), std::move(dusts)};
}

/// Everything a car has, whoever drives it; `decorate` adds the kind's own model parts.
void BuildCar(GameObject& root, const CarKind& kind, void (*decorate)(GameObject& model)) {
    root.SetLayer(engine::LayerMask::NameToLayer("Car"));

    GameObject* model = Models::SpawnCar(kind.look, "Model", &root.transform());
    if (decorate) decorate(*model);
    GameObject* bodyModel = model->transform().Find("Body") ? &model->transform().Find("Body")->gameObject() : nullptr;

    GameObject* body = GameObject::Create("BodyCollider", &root.transform());
    body->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
    body->transform().SetLocalPosition({0, 0.78f, 0});
    body->AddComponent<engine::BoxCollider>(Vector3(1.8f, 0.7f, 3.8f))->SetSharedMaterial(BodyMaterial());

    const std::array<Vector3, 4> tyres = {{{0.95f, 0.38f, 1.25f}, {-0.95f, 0.38f, 1.25f}, {0.95f, 0.38f, -1.25f}, {-0.95f, 0.38f, -1.25f}}};
    std::vector<engine::Ref<engine::SphereCollider>> tyreColliders;
    for (const Vector3& at : tyres) {
        GameObject* tyre = GameObject::Create("Tyre", &root.transform());
        tyre->SetLayer(engine::LayerMask::NameToLayer("Car"));
        tyre->transform().SetLocalPosition(at);
        tyreColliders.emplace_back(tyre->AddComponent<engine::SphereCollider>(0.38f));
    }

    // Low and central: the car lands on its wheels and does not tip over in turns.
    GameObject* centerOfMass = GameObject::Create("CenterOfMass", &root.transform());
    centerOfMass->transform().SetLocalPosition({0, 0.15f, 0});
    GameObject* rayOrigin = GameObject::Create("GroundRayOrigin", &root.transform());
    rayOrigin->transform().SetLocalPosition({0, 0.6f, 0});
    GameObject* followPoint = GameObject::Create("CameraFollowPoint", &root.transform());
    followPoint->transform().SetLocalPosition({0, 1.0f, 9});

    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(1000);
    rb->SetDrag(0.05f);
    rb->SetAngularDrag(kind.angularDrag);

    auto* buffs = root.AddComponent<BuffController>();
    auto* ground = root.AddComponent<GroundChecker>();
    ground->_transform = rayOrigin;
    ground->_groundLayerName = "Track";
    // Long enough to see the road under a car thrown off a crest: only a car with no road below
    // at all counts as off the track, and that time adds up over a whole stage.
    ground->_groundCheckLength = 6;
    ground->_groundedLimitSquared = 0.9f * 0.9f;  // 0.6 m above the road when standing, bumps allowed
    ground->_useLocalDownVector = true;
    auto* bounce = root.AddComponent<BounceReducer>();
    bounce->_rb = rb;
    bounce->_maxYVelocityChange = 0.35f;

    auto* physics = root.AddComponent<CarPhysics>();
    physics->_buffController = buffs;
    physics->_turningTorque = kind.turningTorque;
    physics->_turningTorqueAir = 0;
    physics->_allowAirControl = false;
    physics->_tyrePhysicsMaterial = TyreMaterial();
    physics->_tyreColliders = tyreColliders;

    // Exhaust flames while a speed boost lasts.
    GameObject* turboParent = GameObject::Create("TurboEffects", &root.transform());
    for (float x : {-0.5f, 0.5f}) {
        GameObject* flame = GameObject::Create("Flame", &turboParent->transform());
        flame->transform().SetLocalPosition({x, 0.5f, -2.0f});
        flame->transform().SetLocalRotation(engine::Quat::Euler(-90, 0, 0));
        auto* ps = flame->AddComponent<engine::ParticleSystem>();
        ps->main.looping = true;
        ps->main.emissionRate = 40;
        ps->main.startLifetime = {0.15f, 0.3f};
        ps->main.startSpeed = {4, 7};
        ps->main.startSize = {0.25f, 0.45f};
        ps->main.coneAngle = 12;
        ps->main.maxParticles = 24;
    }
    root.AddComponent<TurboEffect>()->_turboEffectsParent = turboParent;
    auto [trails, dusts] = AddTyreMarksAndDust(root);
    AddCarShadowAndEngine(root, *rayOrigin, kind.human);

    auto* amplifier = root.AddComponent<CollisionAmplifier>();
    amplifier->collisionForce = kind.human ? 2000.0f : 0.0f;  // N per m/s: the player's rams shove
    amplifier->onlyApplyToSpecificLayers = true;
    amplifier->applicableLayerNames = {"VehicleBody", "Car"};

    auto* health = root.AddComponent<CarHealth>();
    health->_buffController = buffs;
    health->_deathEffectPool = kind.deathEffect;
    // The player's health is on the HUD; over its car only the floating numbers show, rising
    // with the car the camera follows.
    auto* bar = root.AddComponent<VehicleHealthBar>();
    bar->_showBar = !kind.human;
    bar->_textsRiseWithVehicle = kind.human;
    if (bodyModel) health->_renderer = bodyModel->GetComponent<engine::MeshRenderer>();

    if (kind.human) {
        root.AddComponent<HumanVehicleStatsProcessor>();
        root.AddComponent<CarFuelTank>();
    } else {
        root.AddComponent<AIVehicleStatsProcessor>();
    }

    auto* car = root.AddComponent<CarController>();
    car->_carIdString = kind.carId;
    car->_cameraFollowPoint = followPoint;
    car->_centerOfMass = centerOfMass;
    car->_bodyModel = bodyModel;
    car->_rotateTowardsTrackShapeDuringFlight = true;
    car->_rotateTowardsTrackShapeSpeed = 120;
    car->_enabledTopSpeedVariance = !kind.human;
    // Small surges: a car over its (surged) limit has no drive, and without drive a sliding car
    // cannot turn, so a big drop of the limit in a bend slides it off the road.
    car->_topSpeedVarianceAmount = 1.04f;
    if (bodyModel) car->_damageableModel = AddDents(*bodyModel);
    car->_tyreTrails = std::move(trails);
    car->_tyreDusts = std::move(dusts);
    // The ground ray starts 0.6 m up: under 0.72 m the wheels are pressed on the road.
    car->_skidMarkGroundDistanceSquared = 0.72f * 0.72f;
    // These tyres grip: even the hardest bends take a car no more than 20-30° across its
    // heading, and 35° comes only with a spin, so the marks start well before that.
    car->_skidMarkSlipAngle = 12;
    car->_dustSlipAngle = 8;
    car->_dustFullSlipAngle = 28;
    for (const char* wheel : {"WheelFL", "WheelFR"})
        if (engine::Transform* t = model->transform().Find(wheel)) car->_steeringTyreModels.emplace_back(&t->gameObject());
    if (kind.human) {
        car->_carFuelTank = root.GetComponent<CarFuelTank>();
        auto key = [&root](const char* name, engine::KeyCode code, engine::KeyCode alternate) {
            auto* k = GameObject::Create(name, &root.transform())->AddComponent<KeyboardKey>();
            k->_keyCode = code;
            k->_alternateKeyCode = alternate;
            return k;
        };
        auto* input = root.AddComponent<HumanController>();
        input->_forwardKey = key("ForwardKey", engine::KeyCode::W, engine::KeyCode::UpArrow);
        input->_backKey = key("BackKey", engine::KeyCode::S, engine::KeyCode::DownArrow);
        input->_leftKey = key("LeftKey", engine::KeyCode::A, engine::KeyCode::LeftArrow);
        input->_rightKey = key("RightKey", engine::KeyCode::D, engine::KeyCode::RightArrow);
        input->_actionKey = key("ActionKey", engine::KeyCode::Space, engine::KeyCode::None);
        car->Team = 1;
        // The pick-up sphere pulls coins and fuel in; its radius comes from the stats.
        GameObject* sphere = GameObject::Create("PickUpSphere", &root.transform());
        sphere->SetLayer(engine::LayerMask::NameToLayer("ItemCollider"));
        auto* pickUp = sphere->AddComponent<engine::SphereCollider>(3.0f);
        pickUp->SetIsTrigger(true);
        auto* collector = root.AddComponent<ItemCollector>();
        collector->_carController = car;
        collector->_carFuelTank = car->_carFuelTank;
        collector->_itemCollider = pickUp;
    } else {
        root.AddComponent<Track::AIController>()->maxSteeringAngle = kind.aiMaxSteeringAngle;
        car->Team = 2;
    }
}

void AddMesh(GameObject& parent, const char* name, const std::shared_ptr<engine::Mesh>& mesh) {
    engine::SpawnMesh(mesh, name, &parent.transform());
}

const engine::Color kSteel{0.55f, 0.57f, 0.6f, 1};

void BackCannonParts(GameObject& model) {
    // Built on first use and shared by all cars of this kind. The same holds for the spikes and
    // the popcorn bucket.
    static const std::shared_ptr<engine::Mesh> b = [] {
        engine::MeshBuilder m;
        // The 90° turn about x lays the upright cylinder along the car's length.
        m.Pose({0, 1.35f, -1.2f}, engine::Quat::Euler(90, 0, 0)).Cylinder({0, 0, 0}, 0.22f, 1.6f, 8, kSteel);
        return m.Build("BackCannon");
    }();
    AddMesh(model, "BackCannon", b);
}

void SpikyParts(GameObject& model) {
    static const std::shared_ptr<engine::Mesh> b = [] {
        engine::MeshBuilder m;
        for (float x : {-0.9f, -0.3f, 0.3f, 0.9f}) {
            m.Pose({x, 0.55f, 2.0f}, engine::Quat::Euler(90, 0, 0)).Cone({0, 0, 0}, 0.16f, 0.7f, 6, kSteel);
            // Each pass also sets one side spike. The sign of x picks the side, and the quarter
            // turn about z points the cone outward: x = 0.3 gives a spike on the +x side at z =
            // 0.42.
            m.Pose({x < 0 ? -1.0f : 1.0f, 0.6f, x * 1.4f}, engine::Quat::Euler(0, 0, x < 0 ? 90.0f : -90.0f))
                .Cone({0, 0, 0}, 0.14f, 0.5f, 6, kSteel);
        }
        return m.Build("Spikes");
    }();
    AddMesh(model, "Spikes", b);
}

void PopcornParts(GameObject& model) {
    static const std::shared_ptr<engine::Mesh> b = [] {
        engine::MeshBuilder m;
        m.Cylinder({0, 1.6f, -0.6f}, 0.5f, 0.7f, 10, engine::Color(0.9f, 0.15f, 0.15f, 1));
        // Centres run from x = −0.25 to 0.23 in steps of 0.12, alternating between z = −0.6 and
        // −0.5. With a radius of 0.16 neighbours overlap and read as one heap.
        for (int i = 0; i < 5; ++i)
            m.Icosphere({-0.25f + 0.12f * static_cast<float>(i), 2.0f, -0.6f + 0.1f * static_cast<float>(i % 2)}, 0.16f, 0,
                        engine::Color(1, 0.95f, 0.75f, 1));
        return m.Build("PopcornBucket");
    }();
    AddMesh(model, "PopcornBucket", b);
}

VehicleLook Look(engine::Color body, engine::Color cabin, engine::Color trim) {
    VehicleLook l;
    l.body = body;
    l.cabin = cabin;
    l.trim = trim;
    return l;
}

/// A one-shot burst that goes back to its pool after `seconds`.
void BuildExplosion(GameObject& root, PoolID pool, int count, float speed, float size, float seconds) {
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = true;
    ps->main.duration = 0.2f;
    ps->main.burstCount = count;
    ps->main.startLifetime = {0.5f, 1.1f};
    ps->main.startSpeed = {speed * 0.4f, speed};
    ps->main.startSize = {size * 0.5f, size};
    ps->main.gravityModifier = 0.3f;
    ps->main.damping = 1.5f;
    ps->main.maxParticles = count;
    auto* smoke = GameObject::Create("Smoke", &root.transform())->AddComponent<engine::ParticleSystem>();
    smoke->main.playOnAwake = true;
    smoke->main.duration = 0.3f;
    smoke->main.burstCount = count / 2;
    smoke->main.startLifetime = {1.0f, 1.8f};
    smoke->main.startSpeed = {1, speed * 0.3f};
    smoke->main.startSize = {size, size * 2};
    smoke->main.endSizeFactor = 1.6f;
    smoke->main.startColor = {0.3f, 0.28f, 0.26f, 0.9f};
    smoke->main.endColor = {0.2f, 0.2f, 0.2f, 0};
    smoke->main.gravityModifier = -0.1f;
    smoke->main.maxParticles = count / 2;
    root.AddComponent<ReplayOnHandOut>();
    auto* back = root.AddComponent<ReturnToPoolAfter>();
    back->_pool = pool;
    back->_timer = seconds;
}

}  // namespace

const engine::Template& PlayerCarTemplate() {
    static const engine::Template t("PlayerCar", [](GameObject& root) {
        CarKind kind{"placeholder_id", Look({0.85f, 0.20f, 0.15f, 1}, {0.15f, 0.18f, 0.22f, 1}, {0.95f, 0.80f, 0.20f, 1})};
        kind.human = true;
        kind.turningTorque = 60;
        kind.angularDrag = 8;
        BuildCar(root, kind, nullptr);
        AddPowerUpController(root);  // filled by the power-up boxes on the road
        AddTuningPartSlots(root);  // the saved parts, the roof machine gun among them, go here
    });
    return t;
}

const engine::Template& EnemyCarBackCannonTemplate() {
    static const engine::Template t("EnemyCarBackCannon", [](GameObject& root) {
        // Shares the "EnemyCar" stats record with EnemyCarNull; the two differ in colours, model
        // part and weapon.
        BuildCar(root, CarKind{"EnemyCar", Look({0.25f, 0.35f, 0.75f, 1}, {0.1f, 0.1f, 0.15f, 1}, {0.8f, 0.8f, 0.85f, 1})},
                 BackCannonParts);
        AddEnemyWeapon(root, PoolID::EnemyCarBackCannon);
    });
    return t;
}

const engine::Template& EnemyCarSpikyTemplate() {
    static const engine::Template t("EnemyCarSpiky", [](GameObject& root) {
        // The stats id differs from the template and pool name: this car drives on the
        // "EnemyCarHeavy" record.
        CarKind kind{"EnemyCarHeavy", Look({0.2f, 0.2f, 0.22f, 1}, {0.45f, 0.1f, 0.1f, 1}, {0.7f, 0.7f, 0.7f, 1})};
        BuildCar(root, kind, SpikyParts);
        AddEnemyWeapon(root, PoolID::EnemyCarSpiky);
    });
    return t;
}

const engine::Template& EnemyCarPopcornTemplate() {
    static const engine::Template t("EnemyCarPopcorn", [](GameObject& root) {
        CarKind kind{"EnemyCarFast", Look({0.95f, 0.85f, 0.3f, 1}, {0.8f, 0.15f, 0.15f, 1}, {1, 1, 1, 1})};
        // Set before BuildCar, which copies the kind's values into the components; a later change
        // to the kind would have no effect.
        kind.deathEffect = PoolID::CarExplosionSmall;
        BuildCar(root, kind, PopcornParts);
        AddEnemyWeapon(root, PoolID::EnemyCarPopcorn);
    });
    return t;
}

// The plain enemy: no extra model parts and no weapon added here.
const engine::Template& EnemyCarNullTemplate() {
    static const engine::Template t("EnemyCarNull", [](GameObject& root) {
        BuildCar(root, CarKind{"EnemyCar", Look({0.3f, 0.55f, 0.3f, 1}, {0.15f, 0.2f, 0.15f, 1}, {0.2f, 0.2f, 0.2f, 1})},
                 nullptr);
    });
    return t;
}

const engine::Template& EnemyCopterTemplate() {
    static const engine::Template t("EnemyCopter", [](GameObject& root) {
        root.SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
        GameObject* model = Models::SpawnHelicopter(
            Look({0.35f, 0.4f, 0.3f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.9f, 0.75f, 0.2f, 1}), "Model", &root.transform());
        // The cabin sits on the root: the player's turret aims at a vehicle's origin, and its
        // rays must meet the hull there.
        model->transform().SetLocalPosition({0, -1.4f, 0});
        GameObject* hull = GameObject::Create("BodyCollider", &root.transform());
        hull->SetLayer(engine::LayerMask::NameToLayer("VehicleBody"));
        hull->transform().SetLocalPosition({0, 0.1f, -0.5f});
        hull->AddComponent<engine::BoxCollider>(Vector3(2.0f, 2.0f, 5.0f));
        // Flown by moving its transform; a kinematic body still lets shots and triggers see it.
        auto* rb = root.AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(true);
        rb->SetUseGravity(false);
        auto* buffs = root.AddComponent<BuffController>();
        auto* health = root.AddComponent<CarHealth>();
        health->_buffController = buffs;
        health->_deathEffectPool = PoolID::CopterExplosion;
        root.AddComponent<VehicleHealthBar>();
        if (engine::Transform* b = model->transform().Find("Body")) health->_renderer = b->gameObject().GetComponent<engine::MeshRenderer>();
        root.AddComponent<AIVehicleStatsProcessor>();
        GameObject* followPoint = GameObject::Create("CameraFollowPoint", &root.transform());
        followPoint->transform().SetLocalPosition({0, 0, 9});
        auto* copter = root.AddComponent<CopterController>();
        copter->_carIdString = "EnemyCopter";
        copter->_cameraFollowPoint = followPoint;
        copter->_copterOffset = {0, 9, 0};
        copter->_turnSpeed = 20;
        copter->_mineDropInterval = 4;
        copter->_mineTemplate = HelicopterMineTemplate();
        copter->Team = 0;
        root.AddComponent<Track::AIController>();
    });
    return t;
}

const engine::Template& CarExplosionRegularTemplate() {
    // The pool id handed to BuildExplosion must be the one FindVehiclePoolTemplate maps to this
    // template, because ReturnToPoolAfter uses it to give the object back. The same goes for the
    // two explosions below.
    static const engine::Template t("CarExplosionRegular",
                                    [](GameObject& root) { BuildExplosion(root, PoolID::CarExplosionRegular, 60, 9, 0.9f, 2.5f); });
    return t;
}

const engine::Template& CarExplosionSmallTemplate() {
    static const engine::Template t("CarExplosionSmall",
                                    [](GameObject& root) { BuildExplosion(root, PoolID::CarExplosionSmall, 30, 6, 0.6f, 2.0f); });
    return t;
}

const engine::Template& CopterExplosionTemplate() {
    static const engine::Template t("CopterExplosion",
                                    [](GameObject& root) { BuildExplosion(root, PoolID::CopterExplosion, 80, 12, 1.1f, 3.0f); });
    return t;
}

const engine::Template& HealthBarTemplate() {
    static const engine::Template t("HealthBar", [](GameObject& root) {
        // The fill and the number sit inside the background, laid out from its centre: the bar
        // moves only the background.
        auto* bg = root.AddComponent<engine::Image>();
        bg->size = {128, 26};
        bg->color = {0.08f, 0.08f, 0.08f, 0.85f};
        bg->cornerRadius = 5;
        GameObject* fillObject = GameObject::Create("Fill", &root.transform());
        auto* fill = fillObject->AddComponent<engine::Image>();
        fill->size = {122, 20};
        fill->filled = true;
        fill->fillMethod = engine::Image::FillMethod::Horizontal;
        fill->cornerRadius = 4;
        GameObject* textObject = GameObject::Create("RemainingHealth", &root.transform());
        auto* text = textObject->AddComponent<engine::Text>();
        text->size = {122, 20};
        text->fontSize = 18;
        auto* bar = root.AddComponent<HealthBar>();
        bar->_bg = bg;
        bar->_image = fill;
        bar->_remainingHealthText = text;
    });
    return t;
}

const engine::Template& DamageTextTemplate() {
    static const engine::Template t("DamageText", [](GameObject& root) {
        auto* text = root.AddComponent<engine::Text>();
        text->size = {140, 40};
        text->fontSize = 30;
        root.AddComponent<DamageText>();
    });
    return t;
}

// Returns the address of a static template, valid for the rest of the program and not owned by the
// caller. Ids without a case give null, so callers must check, and a new pooled vehicle or effect
// needs its case here. The player's car has none; DrivingRun instantiates its template directly.
const engine::Template* FindVehiclePoolTemplate(PoolID id) {
    switch (id) {
        case PoolID::HealthBar: return &HealthBarTemplate();
        case PoolID::DamageText: return &DamageTextTemplate();
        case PoolID::CarExplosionRegular: return &CarExplosionRegularTemplate();
        case PoolID::CarExplosionSmall: return &CarExplosionSmallTemplate();
        case PoolID::CopterExplosion: return &CopterExplosionTemplate();
        case PoolID::EnemyCarNull: return &EnemyCarNullTemplate();
        case PoolID::EnemyCarPopcorn: return &EnemyCarPopcornTemplate();
        case PoolID::EnemyCarSpiky: return &EnemyCarSpikyTemplate();
        case PoolID::EnemyCarBackCannon: return &EnemyCarBackCannonTemplate();
        case PoolID::EnemyCopter: return &EnemyCopterTemplate();
        default: return nullptr;
    }
}

}  // namespace OrvaneRumblow::Content
