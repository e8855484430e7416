#pragma once
// The seam between the renderer (which decides what to draw) and a graphics back end (which
// draws it). The OpenGL device lives in GlDevice.cpp; the null device draws nothing but counts,
// so headless runs report the same draw calls a window would make.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Types.h"

namespace engine {

class Mesh;
class Material;

struct FrameUniforms {
    Matrix4x4 view{1.0f};
    Matrix4x4 projection{1.0f};
    Vector3 cameraPosition{0, 0, 0};
    Vector3 lightDirection{0, -1, 0};  ///< the way the light travels
    Color lightColor = Color::White();
    Color ambient{0.4f, 0.4f, 0.4f, 1};
    bool fog = false;
    Color fogColor = Color::White();
    float fogStart = 50, fogEnd = 200;
    float time = 0;
};

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    /// False for the null device.
    [[nodiscard]] virtual bool drawsPixels() const = 0;
    /// Starts the 3D scene into the offscreen frame of `width` × `height` pixels.
    virtual void BeginScene(int width, int height, const Color& clear, const FrameUniforms& uniforms) = 0;
    /// One draw call: `count` copies of the mesh, one model matrix each.
    virtual void DrawInstanced(const Mesh& mesh, const Material& material, const Matrix4x4* models, std::size_t count) = 0;
    /// Ends the 3D scene; with a material, passes the frame through it (one more draw call).
    virtual void EndScene(const Material* fullScreenPass) = 0;
    /// Binds the finished frame for overlays (the UI) to draw on.
    virtual void BeginOverlay() = 0;
    /// Shows the finished frame in the window.
    virtual void Present(int windowWidth, int windowHeight) = 0;
    /// The last finished frame as tightly packed RGBA rows, top row first; false when none.
    virtual bool ReadFrame(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;

    [[nodiscard]] int drawCalls() const { return _drawCalls; }

protected:
    int _drawCalls = 0;
};

std::unique_ptr<RenderDevice> CreateNullDevice();
/// Needs a current OpenGL 3.3 (or ES 3.0) context; nullptr (logged) when shaders fail to build.
std::unique_ptr<RenderDevice> CreateGlDevice(bool gles);

}  // namespace engine
