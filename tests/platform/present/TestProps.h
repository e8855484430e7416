#pragma once
// Props for drawing tests, made from the mesh builder's primitives. Each is built once and
// shared, as a game's models are, so copies of one prop draw as one instanced batch.

#include <memory>

#include "platform/render/MeshBuilder.h"

namespace present_testing {

inline std::shared_ptr<engine::Mesh> Tree() {
    static const auto mesh = engine::MeshBuilder()
                                 .Cylinder({0, 0.75f, 0}, 0.2f, 1.5f, 6, {0.45f, 0.3f, 0.15f})
                                 .Cone({0, 1.2f, 0}, 1.2f, 1.8f, 7, {0.2f, 0.55f, 0.25f})
                                 .Build("Tree");
    return mesh;
}

inline std::shared_ptr<engine::Mesh> Rock() {
    static const auto mesh =
        engine::MeshBuilder().Icosphere({0, 0.35f, 0}, 0.6f, 0, {0.5f, 0.5f, 0.52f}).Build("Rock");
    return mesh;
}

inline std::shared_ptr<engine::Mesh> Barrel() {
    static const auto mesh =
        engine::MeshBuilder().Cylinder({0, 0.5f, 0}, 0.4f, 1.0f, 10, {0.8f, 0.15f, 0.1f}).Build("Barrel");
    return mesh;
}

inline std::shared_ptr<engine::Mesh> Crate() {
    static const auto mesh =
        engine::MeshBuilder().Box({0, 0.5f, 0}, {1, 1, 1}, {0.7f, 0.5f, 0.25f}).Build("Crate");
    return mesh;
}

}  // namespace present_testing
