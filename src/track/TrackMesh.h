#pragma once
// The merged road collider's hand-off: the combined triangle mesh on the "Track" layer, kept
// until the physics layer's mesh collider takes it.

#include <memory>

#include "platform/Component.h"
#include "platform/physics/Layers.h"
#include "platform/render/Mesh.h"

namespace OrvaneRumblow::Track {

class TrackMeshCollider : public engine::Behaviour {
public:
    std::shared_ptr<const engine::Mesh> sharedMesh;
};

inline constexpr int c_trackLayer = engine::LayerMask::kTrack;

}  // namespace OrvaneRumblow::Track
