/*
 * Builds the race track's object tree for the current stage and wires its controllers together.
 * TrackTemplate hands out one shared template whose builder, BuildTrack, reads the stage number on
 * each build and takes that stage's tuning and look. The spline is created first, because the road
 * mesh, the collision extrusion and the track controller all point at it. Prop templates are then
 * looked up by name and passed through Tinted, which defers the recolouring of meshes until a prop
 * is built.
 */
#include "content/track/TrackTemplate.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/track/TrackProps.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/Rendering.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/Spline.h"
#include "track/StageTuning.h"
#include "track/TrackTuning.h"

namespace OrvaneRumblow::Content {

using namespace OrvaneRumblow::Track;

namespace {

// A tint paints a kind in its colour: each vertex keeps its brightness (so dark and light parts
// stay apart) and takes the tint's hue, a mid-bright part showing the tint itself. Multiplying
// alone could only darken the desert colours, never turn sandstone to snow or basalt. One copy
// per mesh and tint, shared by every copy of the kind, so it still draws as one batch.
std::shared_ptr<engine::Mesh> Recoloured(const std::shared_ptr<engine::Mesh>& mesh, const engine::Color& tint) {
    // The map owns the recoloured clones but knows a source mesh only by its address, so a source
    // has to stay alive as long as the cache, which lasts until the program ends.
    static std::map<std::pair<const engine::Mesh*, std::string>, std::shared_ptr<engine::Mesh>> cache;
    // Tint alpha is left out of the key because it never reaches the clone: each vertex keeps its
    // own.
    const std::string key = std::to_string(tint.r) + "," + std::to_string(tint.g) + "," + std::to_string(tint.b);
    auto& slot = cache[{mesh.get(), key}];
    if (!slot) {
        slot = mesh->Clone();
        std::vector<engine::Color> colors = mesh->colors();
        for (engine::Color& c : colors) {
            // Weighted luminance over 0.5: a vertex at 0.5 gives 1 and shows the tint itself, one
            // at 0.25 gives 0.5 and shows it at half strength, and pure white reaches the cap of
            // 2.
            const float brightness = std::min(2.0f, (0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b) / 0.5f);
            c = {std::min(1.0f, tint.r * brightness), std::min(1.0f, tint.g * brightness),
                 std::min(1.0f, tint.b * brightness), c.a};
        }
        slot->SetColors(std::move(colors));
    }
    return slot;
}

// Returns a plain copy when the look has no tint under the kind's name. Otherwise the new template
// runs the original builder and then swaps meshes. It captures kind and tint by value, since the
// look belongs to a local of BuildTrack and is gone by the time later props are built.
engine::Template Tinted(const engine::Template& kind, const StageLook& look) {
    const auto it = look.propTints.find(kind.name());
    if (it == look.propTints.end() || !kind.valid()) return kind;
    const engine::Color tint = it->second;
    return engine::Template(kind.name(), [kind, tint](engine::GameObject& root) {
        kind.Build(root);
        // Only the renderer's pointer changes, so the source mesh keeps its colours for stages
        // with another tint.
        for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
            if (r->mesh && !r->mesh->colors().empty()) r->mesh = Recoloured(r->mesh, tint);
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
    // The far layer passes rockDark for the mesa bodies too, where the near layer uses rock.
    track->_subLevel2Template = BackdropFarTemplate({look.groundFar, look.rockDark, look.rockDark, look.rockCap});

    auto* props = root.AddComponent<RandomPropController>();
    props->settings = shipped.props;
    props->_propSettings = stage.propSettings;
    // Iterates by reference so each template lands in the controller's own list. An unknown name
    // is logged and its entry left as it was, and the loop carries on.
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
    // The signs and the portal bypass Tinted, so they look the same on every stage.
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
