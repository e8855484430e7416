/*
 * Copies a stage's look into the engine's shared render settings, where it stays until
 * overwritten, and builds a separate sun object from the same look.
 */
#include "content/track/Atmosphere.h"

#include "platform/GameObject.h"
#include "platform/render/Rendering.h"
#include "track/StageTuning.h"

namespace OrvaneRumblow::Content {

void ApplyDesertAtmosphere() {
    // A default-built look supplies the desert values, so changing StageLook's defaults changes
    // this too.
    ApplyStageAtmosphere(Track::StageLook{});
}

void ApplyStageAtmosphere(const Track::StageLook& look) {
    engine::RenderSettings::fog = true;
    engine::RenderSettings::fogColor = look.fog;
    engine::RenderSettings::fogStartDistance = look.fogStartDistance;
    engine::RenderSettings::fogEndDistance = look.fogEndDistance;
    engine::RenderSettings::ambientLight = look.ambient;
}

engine::GameObject& CreateStageSun(const Track::StageLook& look) {
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->AddComponent<engine::Light>()->color = look.sun;
    sun->transform().SetEulerAngles({look.sunPitch, look.sunYaw, 0});
    return *sun;
}

}  // namespace OrvaneRumblow::Content
