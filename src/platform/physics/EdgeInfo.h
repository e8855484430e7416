#pragma once
// The internal-edge table of a mesh collider, filled without a tree walk per triangle.
//
// btGenerateInternalEdgeInfo asks the shape's tree for the neighbours of every triangle in turn;
// on a road of some ten thousand triangles that walk was a noticeable share of a whole run. Here
// the neighbours come from a hash of every triangle's corners instead: only a triangle sharing
// two corners with the asking one can give an entry, and those are handed over exactly when the
// tree walk would report them (their quantized leaf boxes overlap the query's) and in the walk's
// order, so Bullet's pairing code makes the same entries in the same order, to the bit.

#include <memory>

class btBvhTriangleMeshShape;
class btManifoldPoint;
class btTriangleShape;
struct btTriangleInfoMap;

namespace engine {

/// Below this many triangles Bullet's own routine is used: a walk of a small tree is cheap and
/// setting up the corner index would cost about what it saves.
inline constexpr int kEdgeInfoGridMinTriangles = 256;

/// Fills `map` and attaches it to `shape`, with the entries btGenerateInternalEdgeInfo would
/// give. Like Bullet's routine, does nothing when the shape already has a table.
void GenerateInternalEdgeInfo(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map);

/// The corner-index path alone, whatever the mesh's size. False, with nothing touched, when the
/// shape is one it cannot stand in for (no quantized tree, a tree walked in another mode, vertex
/// or index types other than float and 32-bit, a tree with a leaf for a triangle the mesh does not
/// have or two leaves for one, or a table already attached).
bool GenerateInternalEdgeInfoByGrid(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map);

/// GenerateInternalEdgeInfo in steps: the corner index first, then `trianglesPerStep` asking
/// triangles a step, the same entries in the same order as in one go. A shape the corner-index
/// path cannot stand in for (or with more than one part) is done whole in the first step.
class InternalEdgeInfoSteps {
public:
    InternalEdgeInfoSteps(btBvhTriangleMeshShape& shape, btTriangleInfoMap& map, int trianglesPerStep);
    ~InternalEdgeInfoSteps();
    InternalEdgeInfoSteps(const InternalEdgeInfoSteps&) = delete;
    InternalEdgeInfoSteps& operator=(const InternalEdgeInfoSteps&) = delete;
    /// True once the table is whole and attached to the shape.
    bool Step();

private:
    struct State;
    std::unique_ptr<State> _state;
};

/// True when the contact point lies clearly farther than the table's edge distance from all three
/// edges of the triangle it was found on (in the mesh's own space, as Bullet keeps both). Bullet's
/// btAdjustInternalEdgeContacts changes only points within that distance of an edge, after a hash
/// lookup and six nearest-point searches; most points of a tyre or box resting on the road are
/// well inside a triangle. The margin over the distance covers float rounding at the road's
/// coordinates, so a point Bullet would move is never passed over.
bool ContactFarFromEdges(const btManifoldPoint& cp, const btTriangleShape& triangle, const btTriangleInfoMap& map);

}  // namespace engine
