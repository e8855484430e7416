#include "content/vehicles/CarLookAndSound.h"

#include <memory>

#include "common/SoundEffects.h"
#include "platform/audio/Audio.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Rendering.h"
#include "vehicles/CarPhysics.h"
#include "vehicles/DropShadow.h"
#include "vehicles/EngineSoundFeed.h"

namespace OrvaneRumblow::Content {

namespace {

// One mesh and one material for every car's shadow: all of them draw in a single call.
// At the shadow's resting scale (30) the patch is 3.6 m by 6 m: its soft edge fades out just
// past the body (1.8 m by 3.8 m), so the dark core shows round the wheels.
std::shared_ptr<engine::Mesh> ShadowMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        engine::MeshBuilder b;
        b.Plane({0, 0, 0}, 3.6f / 30.0f, 6.0f / 30.0f, 1, 1, engine::Color::White());
        return b.Build("CarShadow");
    }();
    return mesh;
}

std::shared_ptr<engine::Material> ShadowMaterial() {
    static const std::shared_ptr<engine::Material> material = [] {
        auto m = std::make_shared<engine::Material>("CarShadow", engine::ShaderKind::Unlit);
        m->SetTexture("_MainTex", "SoftDot");
        m->color = {0.04f, 0.02f, 0.01f, 0.85f};
        m->transparent = true;
        return m;
    }();
    return material;
}

engine::AnimationCurve Curve(std::initializer_list<std::pair<float, float>> points) {
    engine::AnimationCurve c;
    for (const auto& [t, v] : points) c.AddKey({t, v});
    return c;
}

}  // namespace

void AddCarShadowAndEngine(engine::GameObject& root, engine::GameObject& rayOrigin, bool human) {
    // Its own checker, looking straight down and further than the car's, so a car high over a
    // crest still has its shadow on the road below; switched off, it looks only when asked.
    auto* look =
        engine::GameObject::Create("ShadowGroundCheck", &root.transform())->AddComponent<GroundChecker>();
    look->_transform = &rayOrigin;
    look->_groundLayerName = "Track";
    look->_groundCheckLength = 20;
    look->_useLocalDownVector = false;
    look->SetEnabled(false);

    engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root.transform());
    shadow->AddComponent<engine::MeshRenderer>(ShadowMesh(), ShadowMaterial());
    shadow->SetActive(false);
    auto* drop = root.AddComponent<DropShadow>();
    drop->_groundCheckerForShadows = look;
    drop->_shadow = shadow;

    if (!human) return;
    auto source = [&root](const char* name, std::shared_ptr<engine::AudioClip> clip) {
        auto* s = engine::GameObject::Create(name, &root.transform())->AddComponent<engine::AudioSource>();
        s->clip = std::move(clip);
        s->loop = true;
        return s;
    };
    auto* feed = root.AddComponent<EngineSoundFeed>();
    auto* sound = root.AddComponent<SimpleCarEngineSound>();
    sound->engineIdle = source("EngineIdle", engine::Clips::EngineHum());
    sound->engineRev = source("EngineRev", engine::Clips::EngineRev());
    // Speeds in m/s: the idle rumble fades out as the car gets going and the rev rises in pitch
    // to the car's top speed (about 30 m/s).
    sound->idleVolCurve = Curve({{0, 0.35f}, {8, 0.2f}, {20, 0.05f}});
    sound->idlePitchCurve = Curve({{0, 0.9f}, {10, 1.15f}});
    sound->revVolCurve = Curve({{0, 0.0f}, {4, 0.18f}, {30, 0.32f}});
    sound->revPitchCurve = Curve({{0, 0.45f}, {30, 1.0f}});
    sound->Lerp = 4;
    feed->_sound = sound;
    feed->_body = root.GetComponent<engine::Rigidbody>();
}

}  // namespace OrvaneRumblow::Content
