#include "content/hazards/PropEffects.h"

#include <memory>
#include <vector>

#include "common/MotionEffects.h"
#include "common/SurfaceEffects.h"
#include "platform/math/Mathf.h"
#include "platform/render/Effects.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"

namespace OrvaneRumblow::Content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
namespace Effects = CommonUtilsBlock;

std::shared_ptr<engine::Mesh> Sheet(const char* name, float width, float depth) {
    engine::MeshBuilder b;
    b.Plane({0, 0, 0}, width, depth, 1, 1, Color::White());
    return b.Build(name);
}

// Each river and each ramp gets its own copy of these (the scroller takes its renderer's own),
// so each counts its own scrolled time.
std::shared_ptr<engine::Material> FlowMaterial() {
    auto m = std::make_shared<engine::Material>("PoisonFlow", engine::ShaderKind::Unlit);
    // Pale ripples over the green, big enough to be seen moving on a phone.
    m->SetTexture("_MainTex", "Stripes");
    m->SetTextureScale("_MainTex", {5, 1.5f});
    m->color = {0.75f, 1.0f, 0.45f, 0.3f};
    m->transparent = true;
    return m;
}

std::shared_ptr<engine::Material> TurboMaterial() {
    auto m = std::make_shared<engine::Material>("TurboStripes", engine::ShaderKind::Additive);
    m->SetTexture("_MainTex", "Stripes");
    m->SetTextureScale("_MainTex", {1, 1.5f});
    m->color = {1.0f, 0.55f, 0.1f, 0.45f};
    return m;
}

void RiverLooks(GameObject& root) {
    static const auto mesh = Sheet("PoisonFlow", 10.6f, 2.8f);
    GameObject* flow = GameObject::Create("Flow", &root.transform());
    flow->transform().SetLocalPosition({0, 0.05f, 0});
    flow->AddComponent<engine::MeshRenderer>(mesh, FlowMaterial());
    auto* scroll = flow->AddComponent<Effects::UVScroller>();
    scroll->frameRate = 1.0f / 30.0f;
    scroll->direction = {0.35f, 0.05f};  // along the river, with a slight drift across

    // Now and then a few toxic bubbles break the surface, here and there along the river (each
    // emitter's sphere is small, or bubbles would float in the air above it).
    std::vector<engine::Ref<engine::ParticleSystem>> emitters;
    for (float x : {-3.5f, 0.0f, 3.5f}) {
        GameObject* bubbles = GameObject::Create("Bubbles", &root.transform());
        bubbles->transform().SetLocalPosition({x, 0.1f, 0});
        auto* ps = bubbles->AddComponent<engine::ParticleSystem>();
        ps->main.startLifetime = {0.4f, 0.7f};
        ps->main.startSpeed = {0.2f, 0.5f};
        ps->main.startSize = {0.35f, 0.6f};
        ps->main.endSizeFactor = 1.4f;  // a bubble swells as it rises and pops
        ps->main.coneAngle = 20;
        ps->main.shapeRadius = 1.0f;
        ps->main.startColor = {0.8f, 1.0f, 0.4f, 0.95f};
        ps->main.endColor = {0.5f, 0.9f, 0.2f, 0};
        ps->main.maxParticles = 8;
        emitters.emplace_back(ps);
    }
    auto* interval = root.AddComponent<Effects::ParticleRandomInterval>();
    interval->minWaitTime = 0.5f;
    interval->maxWaitTime = 1.4f;
    interval->minParticles = 1;
    interval->maxParticles = 3;
    interval->ParticleSystems = emitters;
}

void RampLooks(GameObject& root) {
    // Along the deck, just above it: the deck rises 0.5 m over its 4.5 m.
    static const auto mesh = Sheet("TurboStripes", 3.6f, 4.3f);
    GameObject* stripes = GameObject::Create("TurboStripes", &root.transform());
    stripes->transform().SetLocalPosition({0, 0.27f, 0});
    stripes->transform().SetLocalRotation(engine::Quat::Euler(-6.34f, 0, 0));
    stripes->AddComponent<engine::MeshRenderer>(mesh, TurboMaterial());
    auto* scroll = stripes->AddComponent<Effects::UVScroller>();
    scroll->frameRate = 1.0f / 30.0f;
    scroll->direction = {0, -1.2f};  // racing up the ramp, the way the car goes
}

}  // namespace

GameObject& PickupSpinner(GameObject& root) {
    if (engine::Transform* t = root.transform().Find("Spin")) return t->gameObject();
    return *GameObject::Create("Spin", &root.transform());
}

void AddTrackPropEffects(std::string_view name, GameObject& root) {
    if (name == "Coin") {
        auto* spin = PickupSpinner(root).AddComponent<Effects::RotateAroundSelf>();
        spin->_speed = 3;  // 180° a second at 60 frames a second
    } else if (name == "PowerUpBox") {
        // Slower than a coin and breathing, so a box reads as a prize from further away.
        GameObject& box = PickupSpinner(root);
        box.AddComponent<Effects::RotateAroundSelf>()->_speed = 1.5f;
        auto* pulse = box.AddComponent<Effects::ScalePulse>();
        pulse->multiplier = 0.08f;
        pulse->time = 1.0f;
    } else if (name == "FuelCan") {
        GameObject& can = PickupSpinner(root);
        auto* spin = can.AddComponent<Effects::RotateAroundSelfWithPauses>();
        spin->_speed = 2.5f;
        spin->_slowSpeed = 0.3f;
        spin->_minDelay = 1.2f;
        spin->_maxDelay = 2.4f;
        spin->_stopTimeMin = 0.5f;
        spin->_stopTimeMax = 0.9f;
        spin->_shakeSpeed = 30;
        spin->_shakeAmountPerAxis = {0.004f, 0, 0.004f};
        auto* pulse = can.AddComponent<Effects::ScalePulse>();
        pulse->multiplier = 0.1f;
        pulse->time = 1.2f;
    } else if (name == "poisonRiver") {
        RiverLooks(root);
    } else if (name == "Jumper") {
        RampLooks(root);
    }
}

}  // namespace OrvaneRumblow::Content
