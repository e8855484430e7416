#pragma once
// Turns the scene's renderers into device draw calls: culls against the camera, groups renderers
// that share a mesh and a material into one instanced call, draws opaque surfaces, then
// particles, trails and transparent surfaces, then the camera's full-screen pass.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math/Types.h"

namespace engine {

class RenderDevice;
class Mesh;
class Material;

struct RenderStats {
    int drawCalls = 0;
    int batches = 0;        ///< mesh + material groups drawn
    int instances = 0;      ///< renderers drawn
    int culled = 0;         ///< renderers outside the view
    std::int64_t triangles = 0;
};

class Renderer {
public:
    /// Draws the current world's scene into a `width` × `height` frame.
    RenderStats Render(RenderDevice& device, int width, int height);

private:
    struct Batch {
        const Mesh* mesh;
        const Material* material;
        std::vector<Matrix4x4> models;
    };
    std::vector<Batch> _batches;  // reused between frames
};

}  // namespace engine
