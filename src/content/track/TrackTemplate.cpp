#include "content/track/TrackTemplate.h"

#include "content/track/TrackProps.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/Spline.h"
#include "platform/render/Material.h"
#include "platform/render/Rendering.h"
#include "track/StageTuning.h"
#include "track/TrackTuning.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

namespace OrvaneRumblow::Content {

using namespace OrvaneRumblow::Track;

namespace {

// One material per kind and tint, shared by every copy, so a tinted kind still draws as one batch.
std::shared_ptr<engine::Material> TintMaterial(const std::string& kind, const engine::Color& tint) {
    static std::map<std::string, std::shared_ptr<engine::Material>> cache;
    const std::string key = kind + "|" + std::to_string(tint.r) + "," + std::to_string(tint.g) + "," +
                            std::to_string(tint.b) + "," + std::to_string(tint.a);
    auto& slot = cache[key];
    if (!slot) {
        slot = engine::Material::Default()->Clone();
        slot->name = "Tint " + kind;
        slot->color = tint;
    }
    return slot;
}

// The kind as authored, then every surface it draws multiplied by the stage's tint.
engine::Template Tinted(const engine::Template& kind, const StageLook& look) {
    const auto it = look.propTints.find(kind.name());
    if (it == look.propTints.end() || !kind.valid()) return kind;
    std::shared_ptr<engine::Material> material = TintMaterial(kind.name(), it->second);
    return engine::Template(kind.name(), [kind, material](engine::GameObject& root) {
        kind.Build(root);
        for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->sharedMaterial() == engine::Material::Default()) r->SetSharedMaterial(material);
    });
}

void BuildTrack(engine::GameObject& root) {
    const TrackTuning& shipped = TrackTuning::Shipped();
    // Built as each stage starts, so the run's state says which stage this is.
    const StageTuning stage = shipped.ForStage(CurrentStageNumber());
    const StageLook& look = stage.look;
    engine::Log::Info("Track: stage {} ({}), {} segments", CurrentStageNumber(), look.name,
                      stage.generator._trackLengthInSegments);

    engine::GameObject* splineObject = engine::GameObject::Create("Spline", &root.transform());
    auto* spline = splineObject->AddComponent<Spline>();
    auto* road = splineObject->AddComponent<RoadMeshTiling>();
    road->_spline = spline;
    road->reveal = shipped.reveal;
    road->_palette = look.road;

    engine::GameObject* extrusionParent = engine::GameObject::Create("TrackCollision", &root.transform());
    auto* extrusion = splineObject->AddComponent<SplineExtrusion>();
    extrusion->_spline = spline;
    extrusion->_extrusionParent = extrusionParent;

    auto* track = root.AddComponent<RandomTrackController>();
    track->settings = stage.generator;
    track->_spline = spline;
    track->_roadMeshTiling = road;
    track->_extrusionParent = extrusionParent;
    track->_subLevel1Template = BackdropNearTemplate({look.groundNear, look.rock, look.rockDark, look.rockCap});
    track->_subLevel2Template = BackdropFarTemplate({look.groundFar, look.rockDark, look.rockDark, look.rockCap});

    auto* props = root.AddComponent<RandomPropController>();
    props->settings = shipped.props;
    props->_propSettings = stage.propSettings;
    for (PropSettings& s : props->_propSettings) {
        if (const engine::Template* t = FindTrackPropTemplate(s.templateName))
            s.templateObject = Tinted(*t, look);
        else
            engine::Log::Error("No prop template named {}", s.templateName);
    }
    props->_edgeRockTemplate = Tinted(EdgeRockTemplate(), look);
    props->_edgeRockFlatTemplate = Tinted(EdgeRockFlatTemplate(), look);
    props->_fenceStrongTemplate = Tinted(FenceStrongTemplate(), look);
    props->_fenceWeakTemplate = Tinted(FenceWeakTemplate(), look);
    props->_arrowSignLeft = ArrowSignLeftTemplate();
    props->_arrowSignRight = ArrowSignRightTemplate();
    props->_portalTemplate = PortalTemplate();
}

}  // namespace

const engine::Template& TrackTemplate() {
    static const engine::Template t("RandomTrack", BuildTrack);
    return t;
}

}  // namespace OrvaneRumblow::Content
