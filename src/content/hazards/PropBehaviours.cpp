#include "content/hazards/PropBehaviours.h"

#include "content/weapons/PowerUpTemplates.h"
#include "content/weapons/WeaponTemplates.h"
#include "hazards/Collectibles.h"
#include "hazards/Hazards.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"
#include "track/TrackTuning.h"
#include "weapons/Effects.h"

namespace OrvaneRumblow::Content {

namespace {

const engine::Template& SmashTemplate() {
    static const engine::Template t("HazardSmash", [](engine::GameObject& root) {
        auto* ps = root.AddComponent<engine::ParticleSystem>();
        ps->main.playOnAwake = true;
        ps->main.duration = 0.1f;
        ps->main.burstCount = 30;
        ps->main.startSpeed = {3, 8};
        ps->main.startSize = {0.3f, 0.6f};
        ps->main.maxParticles = 30;
        auto* sound = root.AddComponent<engine::AudioSource>();
        sound->clip = engine::Clips::Explosion();
        sound->playOnAwake = true;
        engine::Destroy(&root, 2.0f);
    });
    return t;
}

engine::ParticleSystem* PickupSparkle(engine::GameObject& root, engine::Color color) {
    auto* ps = engine::GameObject::Create("Sparkle", &root.transform())->AddComponent<engine::ParticleSystem>();
    ps->main.duration = 0.1f;
    ps->main.burstCount = 12;
    ps->main.startSpeed = {2, 4};
    ps->main.startSize = {0.1f, 0.25f};
    ps->main.startColor = color;
    ps->main.endColor = {color.r, color.g, color.b, 0};
    ps->main.maxParticles = 12;
    return ps;
}

void Collectable(engine::GameObject& root, CollectibleType type) {
    root.SetLayer(engine::LayerMask::NameToLayer("Collectible"));
    auto* item = root.AddComponent<Collectible>();
    item->_collectibleType = type;
    item->_collectParticles = {PickupSparkle(root, type == CollectibleType::Coin ? engine::Color(1, 0.85f, 0.2f, 1)
                                                                                 : engine::Color(0.3f, 0.9f, 0.3f, 1))};
    engine::GameObject* soundObject = engine::GameObject::Create("CollectSound", &root.transform());
    if (type == CollectibleType::Coin) {
        // Coins come in rows: each one rings a different chime from the last.
        auto* chimes = soundObject->AddComponent<PlayRandomSoundClip>();
        chimes->clips = {engine::Clips::CoinChime(0), engine::Clips::CoinChime(1), engine::Clips::CoinChime(2)};
        chimes->volume = 0.5f;
        chimes->volumeRandomizer = 0.05f;
        chimes->pitchRandomizer = 0.02f;
        item->_collectSounds = chimes;
        return;
    }
    auto* sound = soundObject->AddComponent<engine::AudioSource>();
    sound->clip = engine::Clips::FuelPickup();
    sound->volume = 0.6f;
    item->_collectSound = sound;
}

}  // namespace

void AddTrackPropBehaviour(std::string_view name, engine::GameObject& root) {
    // The lethal kinds kill AI cars outright; the player's car, which meets several in a stage
    // and carries its damage into the next, loses a share of its health to each.
    if (name == "HazardSawblades") {
        root.SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        root.AddComponent<Hazard>()->_collisionDamage = 0.2f;
    } else if (name == "obstacleWarningLethal") {
        root.SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        auto* hazard = root.AddComponent<Hazard>();
        hazard->_collisionDamage = 0.15f;
        hazard->_dontCollide = true;
        hazard->_destroyOnCollision = true;
        hazard->_explode = true;
        hazard->_explosionEffect = SmashTemplate();
    } else if (name == "HazardBarrel") {
        // Struck, the barrel bursts and the car drives on through, hurt: a solid barrel would
        // stop the car dead in the one step before it bursts.
        root.SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        auto* hazard = root.AddComponent<Hazard>();
        hazard->_collisionDestroysAIDriver = false;
        hazard->_collisionDamage = 0.1f;
        hazard->_dontCollide = true;
        hazard->_destroyOnCollision = true;
        hazard->_explode = true;
        hazard->_explosionEffect = SmashTemplate();
    } else if (name == "obstacleWarningNonLethal") {
        // A sign in the road is knocked flat by the car that hits it, not a post it wraps round.
        root.SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        auto* hazard = root.AddComponent<Hazard>();
        hazard->_collisionDestroysAIDriver = false;
        hazard->_collisionDamage = 0.05f;
        hazard->_dontCollide = true;
        hazard->_destroyOnCollision = true;
        hazard->_explode = true;
        hazard->_explosionEffect = SmashTemplate();
    } else if (name == "poisonRiver") {
        root.SetLayer(engine::LayerMask::NameToLayer("Hazard"));
        root.AddComponent<PoisonRiver>();
    } else if (name == "PileOfCardboardBoxes") {
        // Each box is its own body; the first knock by a car makes it near weightless, so the
        // boxes fly off and the car keeps almost all its speed.
        root.SetLayer(engine::LayerMask::NameToLayer("Prop"));
        for (int i = 0; i < root.transform().childCount(); ++i) {
            engine::GameObject& box = root.transform().GetChild(i)->gameObject();
            if (!box.GetComponent<engine::Rigidbody>()) continue;
            box.SetLayer(engine::LayerMask::NameToLayer("Prop"));
            auto* light = box.AddComponent<RemoveMassAfterCollision>();
            light->_onlyApplyToSpecificLayers = true;
            light->_applicableLayerNames = {"VehicleBody", "Car"};
            light->_massAfterCollision = 0.5f;
        }
        root.AddComponent<CardboardBoxPile>()->_fallDepth = Track::TrackTuning::Shipped().boxPile.fallDepth;
        // A shot into the pile bursts it in a puff of cardboard.
        auto* prop = root.AddComponent<DestroyableProp>();
        auto* burst = engine::GameObject::Create("Burst", &root.transform())->AddComponent<engine::ParticleSystem>();
        burst->main.duration = 0.1f;
        burst->main.burstCount = 20;
        burst->main.startColor = {0.72f, 0.53f, 0.32f, 1};
        burst->main.endColor = {0.58f, 0.41f, 0.23f, 0};
        burst->main.maxParticles = 20;
        prop->_explosions = {burst};
    } else if (name == "Jumper") {
        // The ramp is road: on the track layer the car's ground check sees it, so the car
        // drives up it under power instead of counting as airborne and being held down.
        root.SetLayer(engine::LayerMask::NameToLayer("Track"));
        // A trigger over its top boosts the car that takes it.
        auto* zone = engine::GameObject::Create("TurboZone", &root.transform());
        zone->AddComponent<engine::BoxCollider>(engine::Vector3(4, 1.5f, 4.5f), engine::Vector3(0, 1, 0))->SetIsTrigger(true);
        zone->AddComponent<TurboSlab>();
    } else if (name == "TurboSlab") {
        root.AddComponent<TurboSlab>();
    } else if (name == "Coin") {
        Collectable(root, CollectibleType::Coin);
    } else if (name == "FuelCan") {
        Collectable(root, CollectibleType::Fuel);
    } else if (name == "PowerUpBox") {
        AddPowerUpPickup(root);
    }
    // The hazard's damage is told by the prop's name, as the track calls it.
    if (auto* hazard = root.GetComponent<Hazard>()) hazard->_kind = std::string(name);
}

}  // namespace OrvaneRumblow::Content
