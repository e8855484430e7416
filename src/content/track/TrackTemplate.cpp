#include "content/track/TrackTemplate.h"

#include "content/track/TrackProps.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/Spline.h"
#include "track/TrackTuning.h"

namespace OrvaneRumblow::Content {

using namespace OrvaneRumblow::Track;

namespace {

void BuildTrack(engine::GameObject& root) {
    const TrackTuning& tuning = TrackTuning::Shipped();

    engine::GameObject* splineObject = engine::GameObject::Create("Spline", &root.transform());
    auto* spline = splineObject->AddComponent<Spline>();
    auto* road = splineObject->AddComponent<RoadMeshTiling>();
    road->_spline = spline;
    road->reveal = tuning.reveal;

    engine::GameObject* extrusionParent = engine::GameObject::Create("TrackCollision", &root.transform());
    auto* extrusion = splineObject->AddComponent<SplineExtrusion>();
    extrusion->_spline = spline;
    extrusion->_extrusionParent = extrusionParent;

    auto* track = root.AddComponent<RandomTrackController>();
    track->settings = tuning.generator;
    track->_spline = spline;
    track->_roadMeshTiling = road;
    track->_extrusionParent = extrusionParent;
    track->_subLevel1Template = BackdropNearTemplate();
    track->_subLevel2Template = BackdropFarTemplate();

    auto* props = root.AddComponent<RandomPropController>();
    props->settings = tuning.props;
    props->_propSettings = tuning.propSettings;
    for (PropSettings& s : props->_propSettings) {
        if (const engine::Template* t = FindTrackPropTemplate(s.templateName))
            s.templateObject = *t;
        else
            engine::Log::Error("No prop template named {}", s.templateName);
    }
    props->_edgeRockTemplate = EdgeRockTemplate();
    props->_edgeRockFlatTemplate = EdgeRockFlatTemplate();
    props->_fenceStrongTemplate = FenceStrongTemplate();
    props->_fenceWeakTemplate = FenceWeakTemplate();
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
