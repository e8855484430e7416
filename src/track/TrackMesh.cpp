/*
 * Merges several meshes into one and keeps the bounding box in step with the vertices.
 */
#include "track/TrackMesh.h"

#include <algorithm>

namespace OrvaneRumblow::Track {

void TrackMesh::RecalculateBounds() {
    if (vertices.empty()) {
        // No vertices: the box collapses to the origin.
        boundsMin = boundsMax = engine::Vector3(0);
        return;
    }
    boundsMin = boundsMax = vertices.front();
    for (const auto& v : vertices) {
        boundsMin = glm::min(boundsMin, v);
        boundsMax = glm::max(boundsMax, v);
    }
}

void TrackMesh::CombineMeshes(const std::vector<CombineEntry>& entries) {
    vertices.clear();
    colors.clear();
    triangles.clear();
    // Colours are kept only if each mesh present has one per vertex, so the merged list is either
    // full length or empty.
    bool allColored = true;
    for (const auto& e : entries)
        if (e.mesh && e.mesh->colors.size() != e.mesh->vertices.size()) allColored = false;
    for (const auto& e : entries) {
        if (!e.mesh) continue;
        // Taken before this mesh's vertices go in: after a first mesh of 4 vertices, index 2 of
        // the second becomes 6.
        const auto base = static_cast<std::uint32_t>(vertices.size());
        for (const auto& v : e.mesh->vertices) vertices.emplace_back(e.transform * engine::Vector4(v, 1.0f));
        if (allColored) colors.insert(colors.end(), e.mesh->colors.begin(), e.mesh->colors.end());
        for (std::uint32_t i : e.mesh->triangles) triangles.push_back(base + i);
    }
    RecalculateBounds();
    MarkModified();
}

}  // namespace OrvaneRumblow::Track
