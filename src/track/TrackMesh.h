#pragma once
// Triangle meshes of the road and its collision geometry, kept on the CPU where the block
// reveal rewrites them each step. A draw adapter mirrors them into the renderer's meshes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Types.h"

namespace OrvaneRumblow::Track {

class TrackMesh {
public:
    explicit TrackMesh(std::string name_ = "TrackMesh") : name(std::move(name_)) {}

    std::string name;
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Color> colors;
    std::vector<std::uint32_t> triangles;  ///< three indices per triangle, clockwise from the front

    engine::Vector3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
    void RecalculateBounds();
    /// Increases with every rewrite; a renderer re-uploads when it changed.
    [[nodiscard]] std::uint64_t version() const { return _version; }
    void MarkModified() { ++_version; }

    struct CombineEntry {
        std::shared_ptr<const TrackMesh> mesh;
        engine::Matrix4x4 transform{1.0f};
    };
    /// One mesh of all entries, each moved by its matrix; colours kept when every entry has them.
    void CombineMeshes(const std::vector<CombineEntry>& entries);

private:
    std::uint64_t _version = 1;
};

/// Holds the mesh an object shows (or, under the extrusion parent, the geometry it collides with).
class TrackMeshFilter : public engine::Behaviour {
public:
    std::shared_ptr<TrackMesh> sharedMesh;
    /// Off for geometry that serves only for collision.
    bool rendererEnabled = true;
};

/// The merged road collider on the "Track" layer, handed to the physics layer as a triangle mesh.
class TrackMeshCollider : public engine::Behaviour {
public:
    std::shared_ptr<const TrackMesh> sharedMesh;
};

/// The physics layer the merged road collider is put on.
inline constexpr const char* c_trackLayerName = "Track";
inline constexpr int c_trackLayer = 8;

}  // namespace OrvaneRumblow::Track
