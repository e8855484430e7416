#pragma once
// Generators that follow the spline: the road pieces the player sees (one per curve, its tiles
// coloured block by block for the reveal) and the plain collision pieces under the extrusion
// parent. Both rebuild on the first Update after the spline's curves change.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/math/AnimationCurve.h"
#include "track/Spline.h"
#include "track/TrackMesh.h"

namespace OrvaneRumblow::Track {

/// What a road vertex is drawn as. The reveal reads only red and green (the block marker); the
/// look rides in blue, and the draw adapter turns it into the surface colour.
enum class RoadLook { Asphalt = 1, Shoulder = 2, KerbRed = 3, KerbWhite = 4, Line = 5, Side = 6 };
[[nodiscard]] inline float RoadLookToBlue(RoadLook look) { return static_cast<float>(look) * 0.1f; }
[[nodiscard]] RoadLook RoadLookFromBlue(float blue);

/// Frames along the road: location, tangent and right-pointing lateral at a distance.
struct RoadFrame {
    engine::Vector3 location, tangent, lateral;
    float distance = 0;
};

struct RoadGeometrySettings {
    float width = 16;            ///< the track width of the prop placement
    float rowLength = 2;         ///< tile length along the road (about)
    int columns = 8;             ///< tiles across
    float kerbWidth = 0.6f;      ///< raised strip inside the outer tiles
    float kerbHeight = 0.18f;
    float skirtDepth = 1.1f;     ///< outer faces going down, so the edge reads as a slab
    float colliderDepth = 1.0f;  ///< depth of the collision pieces' side walls
};

/// Frames for every curve of the spline: rows[c] runs from the curve's start to its end, and a
/// curve's last frame is bit-identical to the next curve's first (no seams).
std::vector<std::vector<RoadFrame>> BuildRoadFrames(const Spline& spline, float rowLength);
/// One road piece: tiles with marker colours (colour = (column + 3·row) mod 12, so tiles of one
/// colour are at least two columns apart) and kerbs; world-space vertices.
std::shared_ptr<TrackMesh> BuildRoadPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s);
/// One collision piece: the road's top surface as a shared-vertex strip plus side walls.
std::shared_ptr<TrackMesh> BuildColliderPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s);

class RoadMeshTiling : public engine::Behaviour {
public:
    engine::Ref<Spline> _spline;
    RoadGeometrySettings _geometry;
    // Settings handed to each piece's reveal.
    engine::Vector3 _blockOffsetAtStart{0, 30, 0};
    engine::AnimationCurve _blockAnimationCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    float _triggerDistanceSquared = 3000;

    /// The generated piece objects, in track order.
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& generatedPieces() const { return _pieces; }
    /// Builds now (the generator otherwise does it on its next Update).
    void Rebuild();

protected:
    void Update() override;

private:
    std::vector<engine::Ref<engine::GameObject>> _pieces;
    std::uint64_t _builtVersion = 0;
};

class SplineExtrusion : public engine::Behaviour {
public:
    engine::Ref<Spline> _spline;
    engine::Ref<engine::GameObject> _extrusionParent;
    RoadGeometrySettings _geometry;

    void Rebuild();

protected:
    void Update() override;

private:
    std::uint64_t _builtVersion = 0;
};

}  // namespace OrvaneRumblow::Track
