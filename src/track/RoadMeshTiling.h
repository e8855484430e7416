#pragma once
// Generators that follow the spline: the road pieces the player sees (one per curve, its tiles
// coloured block by block for the reveal) and the plain collision pieces under the extrusion
// parent. Both rebuild on the first Update after the spline's curves change.

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "track/Spline.h"
#include "platform/render/Mesh.h"
#include "track/RoadRevealTuning.h"
#include "track/TrackMesh.h"

namespace OrvaneRumblow::Track {

/// The surfaces a road piece is drawn with.
struct RoadPalette {
    engine::Color asphalt{0.30f, 0.27f, 0.25f, 1};
    engine::Color shoulder{0.78f, 0.63f, 0.42f, 1};
    engine::Color kerbRed{0.80f, 0.17f, 0.12f, 1};
    engine::Color kerbWhite{0.94f, 0.92f, 0.86f, 1};
    engine::Color line{0.96f, 0.82f, 0.30f, 1};
    engine::Color side{0.52f, 0.37f, 0.25f, 1};
    engine::Color ridge{0.86f, 0.67f, 0.44f, 1};
    engine::Color ridgeFlank{0.70f, 0.50f, 0.32f, 1};
};

/// A road piece as built: the mesh carries the reveal's block markers as its vertex colours;
/// `displayColors` are what it is drawn with once the reveal has found its blocks.
struct RoadPieceGeometry {
    std::shared_ptr<engine::Mesh> mesh;
    std::vector<engine::Color> displayColors;
};

/// Swaps a piece's marker colours for its display colours once its reveal has read them, and
/// only then lets the piece be drawn.
class RoadPieceLook : public engine::Behaviour {
public:
    std::vector<engine::Color> displayColors;

protected:
    void LateUpdate() override;
};

/// Frames along the road: location, tangent and right-pointing lateral at a distance.
struct RoadFrame {
    engine::Vector3 location, tangent, lateral;
    float distance = 0;
};

struct RoadGeometrySettings {
    float width = 16;            ///< the track width of the prop placement
    float rowLength = 2;         ///< longest tile along the road, on its longer edge
    int columns = 8;             ///< tiles across
    float kerbWidth = 0.6f;      ///< raised strip inside the outer tiles
    float kerbHeight = 0.18f;
    float skirtDepth = 1.1f;     ///< outer faces going down, so the edge reads as a slab
    float colliderDepth = 1.0f;  ///< depth of the collision pieces' side walls
    /// Strips the collision surface is cut into across the road. A triangle spanning the whole
    /// width has a box as wide as the road where the road runs diagonally, and every tyre over
    /// it was tested against it: on such stretches a wheel met a dozen triangles each step.
    int colliderColumns = 4;
    float shelfHalfWidth = 20;   ///< the sand ridge the road runs on, where the roadside props stand
    float shelfDrop = 0.05f;     ///< the ridge's top below the road surface
    float shelfSlopeWidth = 10;  ///< its flanks run down this far beyond the top
    float shelfSlopeDepth = 9;
};

/// Frames for every curve of the spline: rows[c] runs from the curve's start to its end, no row
/// longer than `rowLength` on either edge of a road `halfWidth` either side, and a curve's last
/// frame is bit-identical to the next curve's first (no seams).
std::vector<std::vector<RoadFrame>> BuildRoadFrames(const Spline& spline, float rowLength, float halfWidth = 8);
/// One road piece: tiles with marker colours (colour = (column + 3·row) mod 12, so tiles of one
/// colour are at least two columns apart) and kerbs; world-space vertices.
RoadPieceGeometry BuildRoadPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s,
                                     const RoadPalette& palette = {});
/// The ridge under one piece: a wide sand strip with sloping flanks, drawn but not revealed.
std::shared_ptr<engine::Mesh> BuildShelfPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s,
                                                  const RoadPalette& palette = {});
/// One collision piece: the road's top surface as a shared-vertex strip plus side walls.
std::shared_ptr<engine::Mesh> BuildColliderPieceMesh(const std::vector<RoadFrame>& rows, const RoadGeometrySettings& s);
/// Vertices each row of a collision piece has (the top edge's points, then two wall corners).
[[nodiscard]] inline std::uint32_t ColliderVerticesPerRow(const RoadGeometrySettings& s) {
    return static_cast<std::uint32_t>(s.colliderColumns < 1 ? 1 : s.colliderColumns) + 3;
}

class RoadMeshTiling : public engine::Behaviour {
public:
    engine::Ref<Spline> _spline;
    RoadGeometrySettings _geometry;
    RoadPalette _palette;
    /// Handed whole to each piece's reveal; the track template fills it from the shipped tuning.
    RoadRevealTuning reveal;

    /// The generated piece objects, in track order.
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& generatedPieces() const { return _pieces; }
    [[nodiscard]] const std::vector<engine::Ref<engine::GameObject>>& shelfPieces() const { return _shelves; }
    /// Builds now (the generator otherwise does it on its next Update).
    void Rebuild();
    /// Builds the pieces' meshes for the spline as it is now between the world's frames
    /// (World::RunBetweenFrames), so that the Rebuild for this spline only has to place them.
    void PrepareAhead();

protected:
    void Update() override;

private:
    struct Prepared {
        std::uint64_t version = 0;
        std::vector<std::vector<RoadFrame>> frames;
        std::vector<RoadPieceGeometry> roads;
        std::vector<std::shared_ptr<engine::Mesh>> shelves;
        std::size_t built = 0;  ///< pieces whose meshes are made
    };
    std::vector<engine::Ref<engine::GameObject>> _pieces, _shelves;
    std::uint64_t _builtVersion = 0;
    std::shared_ptr<Prepared> _prepared;
};

class SplineExtrusion : public engine::Behaviour {
public:
    engine::Ref<Spline> _spline;
    engine::Ref<engine::GameObject> _extrusionParent;
    RoadGeometrySettings _geometry;

    void Rebuild();
    /// As RoadMeshTiling::PrepareAhead, for the collision pieces.
    void PrepareAhead();

protected:
    void Update() override;

private:
    struct Prepared {
        std::uint64_t version = 0;
        std::vector<std::vector<RoadFrame>> frames;
        std::vector<std::shared_ptr<engine::Mesh>> meshes;
        bool framesDone = false;
        std::size_t built = 0;
    };
    std::uint64_t _builtVersion = 0;
    std::shared_ptr<Prepared> _prepared;
};

}  // namespace OrvaneRumblow::Track
