/*
 * Builds the objects that track tests start from. MakeTrackObject creates a root with two
 * children, links the components to one another through their fields and hands back plain pointers
 * to them in a TrackParts. MakeRace creates a car and a FakeRace that answers from that car's
 * transform, while MakeStraightSpline fills a given spline with a shape whose length the test
 * chooses. Race and track are not connected here, so a test that needs both has to join them
 * itself.
 */
#pragma once
// A track object wired as the track template wires it, with empty prop templates, and a stand-in
// for the race that says where the player's car and the shredder are.

#include <optional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Template.h"
#include "platform/World.h"
#include "records/RaceProgress.h"
#include "track/RandomPropController.h"
#include "track/RandomTrackController.h"
#include "track/RoadMeshTiling.h"
#include "track/Spline.h"

namespace track_test {

class FakeRace : public engine::Behaviour, public OrvaneRumblow::Track::IRaceProgress {
public:
    engine::Ref<engine::GameObject> car;
    // Starts as a held -1, which differs from an empty optional; assign std::nullopt to make the
    // query return no waypoint at all.
    std::optional<int> shredderWaypoint = -1;
    [[nodiscard]] const engine::Transform* FirstHumanVehicle() const override {
        // Read afresh at every call, so a test may move or replace the car at any time; an unset
        // reference gives nullptr.
        return car ? &car.Get()->transform() : nullptr;
    }
    [[nodiscard]] std::optional<int> ShredderCurrentWaypoint() const override { return shredderWaypoint; }
};

/// A race stand-in with a car object at `carPosition`.
inline FakeRace* MakeRace(const engine::Vector3& carPosition) {
    auto* raceObject = engine::GameObject::Create("Race");
    auto* race = raceObject->AddComponent<FakeRace>();
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->transform().SetPosition(carPosition);
    race->car = car;
    return race;
}

inline engine::Template EmptyTemplate(const std::string& name) {
    return engine::Template(name, [](engine::GameObject&) {});
}

inline void UseEmptyBuiltInTemplates(OrvaneRumblow::Track::RandomPropController& props) {
    props._edgeRockTemplate = EmptyTemplate("EdgeRock");
    props._edgeRockFlatTemplate = EmptyTemplate("EdgeRockFlat");
    props._fenceStrongTemplate = EmptyTemplate("FenceStrong");
    props._fenceWeakTemplate = EmptyTemplate("FenceWeak");
    props._arrowSignLeft = EmptyTemplate("ArrowSignLeft");
    props._arrowSignRight = EmptyTemplate("ArrowSignRight");
    props._portalTemplate = EmptyTemplate("Portal");
}

struct TrackParts {
    engine::GameObject* root = nullptr;
    OrvaneRumblow::Track::Spline* spline = nullptr;
    OrvaneRumblow::Track::RoadMeshTiling* tiling = nullptr;
    OrvaneRumblow::Track::SplineExtrusion* extrusion = nullptr;
    engine::GameObject* extrusionParent = nullptr;
    OrvaneRumblow::Track::RandomTrackController* track = nullptr;
    OrvaneRumblow::Track::RandomPropController* props = nullptr;
};

inline TrackParts MakeTrackObject() {
    using namespace OrvaneRumblow::Track;
    TrackParts p;
    p.root = engine::GameObject::Create("Track");
    engine::GameObject* splineObject = engine::GameObject::Create("Spline", &p.root->transform());
    p.spline = splineObject->AddComponent<Spline>();
    p.tiling = splineObject->AddComponent<RoadMeshTiling>();
    // Tiling, extrusion and track must share this one spline, or they would work from different
    // curves.
    p.tiling->_spline = p.spline;
    p.extrusionParent = engine::GameObject::Create("Extrusion", &p.root->transform());
    p.extrusion = splineObject->AddComponent<SplineExtrusion>();
    p.extrusion->_spline = p.spline;
    p.extrusion->_extrusionParent = p.extrusionParent;
    p.track = p.root->AddComponent<RandomTrackController>();
    p.track->_spline = p.spline;
    p.track->_roadMeshTiling = p.tiling;
    p.track->_extrusionParent = p.extrusionParent;
    p.props = p.root->AddComponent<RandomPropController>();
    UseEmptyBuiltInTemplates(*p.props);
    return p;
}

/// A straight spline along +z of the given length (two nodes).
inline void MakeStraightSpline(OrvaneRumblow::Track::Spline& spline, float length) {
    using namespace OrvaneRumblow::Track;
    // Nodes left from an earlier shape would otherwise stay in front of the two new ones.
    spline.Clear();
    // The second point is absolute and lies a third of the length past its node: for length 30 the
    // points are 10 and 40.
    spline.AddNode(SplineNode({0, 0, 0}, {0, 0, length / 3}));
    spline.AddNode(SplineNode({0, 0, length}, {0, 0, length + length / 3}));
    spline.RefreshCurves();
}

}  // namespace track_test
