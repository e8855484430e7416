// OpenGL 3.3 core device. The shader sources are written to compile unchanged as GLSL ES 3.00
// (only the first line differs), so a phone build can reuse them.

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Textures.h"

namespace engine {

namespace {

// Carries no version line, because Link puts the header in front. The mat4 a_model takes four
// attribute locations, 4 to 7, one per column, which Upload must match. Texture coordinates are
// scaled before the offset: 1 with scale 2 and offset 0.5 becomes 2.5.
const char* kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in mat4 a_model;
uniform mat4 u_viewProj;
uniform vec4 u_texTransform;  // offset xy, scale zw
out vec3 v_normal;
out vec4 v_color;
out vec2 v_uv;
out vec3 v_worldPos;
void main() {
    vec4 world = a_model * vec4(a_position, 1.0);
    v_worldPos = world.xyz;
    v_normal = mat3(a_model) * a_normal;
    v_color = a_color;
    v_uv = a_uv * u_texTransform.zw + u_texTransform.xy;
    gl_Position = u_viewProj * world;
}
)";

// The override replaces the colour but keeps the alpha. Emission blends from the lit colour (0) to
// the unlit one (1). Fog is linear by distance: with start 10 and end 50, a point 30 away keeps
// half its colour; the 0.001 floor avoids dividing by zero when start equals end.
const char* kSurfaceFragment = R"(
in vec3 v_normal;
in vec4 v_color;
in vec2 v_uv;
in vec3 v_worldPos;
uniform vec4 u_color;
uniform int u_lit;
uniform vec3 u_lightDir;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec4 u_fogColor;
uniform vec3 u_fog;  // start, end, on
uniform vec3 u_cameraPos;
uniform vec4 u_override;  // rgb, on
uniform float u_emission;
uniform sampler2D u_mainTex;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 base = u_color * v_color * texture(u_mainTex, v_uv);
    if (u_override.a > 0.5) base.rgb = u_override.rgb;
    vec3 rgb = base.rgb;
    if (u_lit == 1) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, -u_lightDir), 0.0);
        vec3 lighting = u_ambient + u_lightColor * diffuse;
        rgb = mix(rgb * lighting, rgb, u_emission);
    }
    if (u_fog.z > 0.5) {
        float d = distance(u_cameraPos, v_worldPos);
        float keep = clamp((u_fog.y - d) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
        rgb = mix(u_fogColor.rgb, rgb, keep);
    }
    o_color = vec4(rgb, base.a);
}
)";

// Indices 0, 1, 2 give p = (0,0), (2,0), (0,2), hence clip corners (-1,-1), (3,-1), (-1,3). The
// part inside the screen has v_uv from 0 to 1. The corners run counter-clockwise, a back face
// under BeginScene's settings, so culling must be off for this draw.
const char* kFullScreenVertex = R"(
out vec2 v_uv;
void main() {
    // One triangle that covers the screen, made from the vertex index alone.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Saturation 0 gives grey and 1 leaves the colour alone. For the vignette, dot(d, d) is 0.5 in a
// corner, so a corner is scaled by 1 - u_vignette and the middle of an edge by half that loss.
const char* kFullScreenFragment = R"(
in vec2 v_uv;
uniform sampler2D u_source;
uniform vec4 u_tint;
uniform float u_intensity;
uniform float u_saturation;
uniform float u_vignette;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 c = texture(u_source, v_uv).rgb;
    float grey = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(grey), c, u_saturation);
    c = mix(c, c * u_tint.rgb, u_intensity);
    vec2 d = v_uv - 0.5;
    c *= 1.0 - u_vignette * dot(d, d) * 2.0;
    o_color = vec4(c, 1.0);
}
)";

struct Program {
    GLuint id = 0;
    std::unordered_map<std::string, GLint> locations;
    GLint Loc(const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        const GLint l = glGetUniformLocation(id, name);
        // A name the linked program does not use yields -1, which is cached too; glUniform calls
        // silently ignore that location.
        locations.emplace(name, l);
        return l;
    }
};

// Returns 0 on failure, after logging; GL never gives that name to a real shader, so Link can test
// for it.
GLuint Compile(GLenum type, const std::string& src) {
    const GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        Log::Error("Shader compile failed: {}", buf);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& prog, const std::string& header, const char* vs, const char* fs) {
    // The header goes first because GLSL allows only comments and white space before the version
    // line.
    const GLuint v = Compile(GL_VERTEX_SHADER, header + vs);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, header + fs);
    if (!v || !f) return false;
    prog.id = glCreateProgram();
    glAttachShader(prog.id, v);
    glAttachShader(prog.id, f);
    glLinkProgram(prog.id);
    // Attached shaders are only marked for deletion here; GL frees them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(prog.id, sizeof buf, nullptr, buf);
        Log::Error("Shader link failed: {}", buf);
        // The id stays set after a failed link, so the device's destructor still deletes the
        // program.
        return false;
    }
    return true;
}

// The GPU copy of one Mesh. Upload refills it when version differs from the mesh's own, and
// CollectUnused drops it by lastUsedFrame.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
    std::uint64_t lastUsedFrame = 0;
};

// An offscreen frame; an fbo of 0 means that nothing is allocated.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
};

// Draws the scene into an offscreen target, optionally filters it into a second one, and shows
// whichever was written last. A frame goes BeginScene, DrawInstanced for each batch, EndScene,
// then BeginOverlay, and Present or ReadFrame. Each call, and the destructor, needs the GL context
// to be current.
class GlDevice final : public RenderDevice {
public:
    explicit GlDevice(bool gles) : _gles(gles) {}
    // Also runs after a failed Init, when only some of the objects exist, hence the checks for
    // zero names.
    ~GlDevice() override {
        for (auto& [id, m] : _meshes) Free(m);
        for (auto& [name, tex] : _textures) glDeleteTextures(1, &tex);
        FreeTarget(_scene);
        FreeTarget(_post);
        if (_instanceBuffer) glDeleteBuffers(1, &_instanceBuffer);
        if (_emptyVao) glDeleteVertexArrays(1, &_emptyVao);
        if (_surface.id) glDeleteProgram(_surface.id);
        if (_fullScreen.id) glDeleteProgram(_fullScreen.id);
    }

    bool Init() {
        const std::string header = _gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                                         : "#version 330 core\n";
        if (!Link(_surface, header, kSurfaceVertex, kSurfaceFragment)) return false;
        if (!Link(_fullScreen, header, kFullScreenVertex, kFullScreenFragment)) return false;
        // Must exist before the first Upload, which records this buffer in every mesh's vertex
        // array.
        glGenBuffers(1, &_instanceBuffer);
        // The core profile does not draw without a bound vertex array, even when the shader reads
        // no attributes, as in the full-screen pass.
        glGenVertexArrays(1, &_emptyVao);
        return true;
    }

    bool drawsPixels() const override { return true; }

    void BeginScene(int width, int height, const Color& clear, const FrameUniforms& u) override {
        ++_frame;
        // A minimised window may report a size of zero, and a framebuffer with a zero-sized image
        // is incomplete.
        _width = std::max(1, width);
        _height = std::max(1, height);
        Ensure(_scene, _width, _height);
        // Needed although Ensure may have bound it: when the size is unchanged Ensure returns
        // without binding anything.
        glBindFramebuffer(GL_FRAMEBUFFER, _scene.fbo);
        glViewport(0, 0, _width, _height);
        // glClear obeys the scissor box and the depth mask, so both are reset first; otherwise
        // leftover state could leave parts of the old frame or its depth behind.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(clear.r, clear.g, clear.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // left-handed meshes are clockwise in front; see Mesh.h
        // glUniform calls act on the program in use, so this precedes the uniforms below. It stays
        // in use until EndScene, and DrawInstanced relies on that.
        glUseProgram(_surface.id);
        const Matrix4x4 vp = u.projection * u.view;
        glUniformMatrix4fv(_surface.Loc("u_viewProj"), 1, GL_FALSE, glm::value_ptr(vp));
        glUniform3f(_surface.Loc("u_lightDir"), u.lightDirection.x, u.lightDirection.y, u.lightDirection.z);
        glUniform3f(_surface.Loc("u_lightColor"), u.lightColor.r, u.lightColor.g, u.lightColor.b);
        glUniform3f(_surface.Loc("u_ambient"), u.ambient.r, u.ambient.g, u.ambient.b);
        glUniform4f(_surface.Loc("u_fogColor"), u.fogColor.r, u.fogColor.g, u.fogColor.b, 1);
        glUniform3f(_surface.Loc("u_fog"), u.fogStart, u.fogEnd, u.fog ? 1.0f : 0.0f);
        glUniform3f(_surface.Loc("u_cameraPos"), u.cameraPosition.x, u.cameraPosition.y, u.cameraPosition.z);
        glUniform1i(_surface.Loc("u_mainTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        // Kept because ApplyMaterial rewrites u_fog for each draw and needs the scene's values to
        // switch fog back on.
        _fogOn = u.fog;
        _fogStartEnd = {u.fogStart, u.fogEnd};
    }

    // Draws `count` copies of the mesh, one per matrix in `models`. The matrices are copied into
    // the instance buffer during the call, so the caller may reuse the array afterwards.
    void DrawInstanced(const Mesh& mesh, const Material& mat, const Matrix4x4* models, std::size_t count) override {
        if (count == 0 || mesh.triangleCount() == 0) return;
        GpuMesh& gm = Upload(mesh);
        ApplyMaterial(mat);
        // Bound only after Upload, which leaves GL_ARRAY_BUFFER on another buffer when it refills
        // a mesh; the matrices would otherwise overwrite vertex data.
        glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
        const auto bytes = static_cast<GLsizeiptr>(count * sizeof(Matrix4x4));
        glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_STREAM_DRAW);  // orphan last draw's data
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, models);
        glBindVertexArray(gm.vao);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        glBindVertexArray(0);
        ++_drawCalls;
    }

    void EndScene(const Material* pass) override {
        // Undoes whatever the last material set. The full-screen triangle must not be blended,
        // depth-tested or culled.
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        _shown = &_scene;
        if (pass) {
            // The pass samples the scene's colour texture, and a texture cannot be read while it
            // is being drawn into, so the result needs a second target.
            Ensure(_post, _width, _height);
            glBindFramebuffer(GL_FRAMEBUFFER, _post.fbo);
            glViewport(0, 0, _width, _height);
            glUseProgram(_fullScreen.id);
            glBindTexture(GL_TEXTURE_2D, _scene.color);
            glUniform1i(_fullScreen.Loc("u_source"), 0);
            const Color tint = pass->color;
            glUniform4f(_fullScreen.Loc("u_tint"), tint.r, tint.g, tint.b, tint.a);
            glUniform1f(_fullScreen.Loc("u_intensity"), pass->GetFloat("_Intensity", 1.0f));
            glUniform1f(_fullScreen.Loc("u_saturation"), pass->GetFloat("_Saturation", 1.0f));
            glUniform1f(_fullScreen.Loc("u_vignette"), pass->GetFloat("_Vignette", 0.0f));
            glBindVertexArray(_emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            glBindVertexArray(0);
            ++_drawCalls;
            _shown = &_post;
        }
        glUseProgram(0);
        CollectUnused();
    }

    void BeginOverlay() override {
        // Until the first EndScene there is no finished frame, and the window's own framebuffer is
        // used.
        glBindFramebuffer(GL_FRAMEBUFFER, _shown ? _shown->fbo : 0);
        glViewport(0, 0, _width, _height);
    }

    void Present(int windowWidth, int windowHeight) override {
        if (!_shown) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _shown->fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Stretches the frame to the window when the sizes differ, without keeping its
        // proportions.
        glBlitFramebuffer(0, 0, _shown->width, _shown->height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                          GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }

    // Returns false and leaves the outputs untouched before the first EndScene. Otherwise it fills
    // rgba with w * h * 4 bytes, without the window's scaling.
    bool ReadFrame(std::vector<std::uint8_t>& rgba, int& w, int& h) override {
        if (!_shown) return false;
        w = _shown->width;
        h = _shown->height;
        std::vector<std::uint8_t> raw(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, _shown->fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL rows run bottom-up; images are stored top-down.
        rgba.resize(raw.size());
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Copies rows in reverse: with h = 3, output row 0 comes from raw row 2, and row 2 from
        // raw row 0.
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row, rgba.data() + static_cast<std::size_t>(y) * row);
        return true;
    }

private:
    // Sets each piece of state that a material can change, in every branch, so the result does not
    // depend on which material was drawn before.
    void ApplyMaterial(const Material& m) {
        const bool lit = m.shader == ShaderKind::Lit;
        glUniform1i(_surface.Loc("u_lit"), lit ? 1 : 0);
        glUniform4f(_surface.Loc("u_color"), m.color.r, m.color.g, m.color.b, m.color.a);
        const bool over = m.IsKeywordEnabled("OVERRIDE_TEX_COLOR");
        const Color oc = m.GetColor("_OverrideColor", Color(1, 0.1f, 0.1f, 1));
        glUniform4f(_surface.Loc("u_override"), oc.r, oc.g, oc.b, over ? 1.0f : 0.0f);
        glUniform1f(_surface.Loc("u_emission"), std::clamp(m.GetFloat("_Emission", 0.0f), 0.0f, 1.0f));
        const Vector2 off = m.GetTextureOffset("_MainTex"), sc = m.GetTextureScale("_MainTex");
        glUniform4f(_surface.Loc("u_texTransform"), off.x, off.y, sc.x, sc.y);
        glBindTexture(GL_TEXTURE_2D, Texture(m.GetTexture("_MainTex")));
        // Particles and trails fade with their colour and are not fogged into the sky.
        glUniform3f(_surface.Loc("u_fog"), 0, 0, 0);
        if (_fogOn && (m.shader == ShaderKind::Lit || m.shader == ShaderKind::Unlit)) glUniform3f(_surface.Loc("u_fog"), _fogStartEnd.x, _fogStartEnd.y, 1);
        switch (m.shader) {
            // Blended sprites are still depth-tested, so solid objects hide them, but they write
            // no depth and so do not cut holes in one another. Culling is off to show both sides.
            case ShaderKind::Particles:
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                break;
            case ShaderKind::Additive:
                glEnable(GL_BLEND);
                // Adds the source, weighted by its alpha, to what is there, so overlaps grow
                // brighter and draw order does not matter among additive draws.
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
                glDepthMask(GL_FALSE);
                glDisable(GL_CULL_FACE);
                break;
            default:
                // Transparent surfaces blend without writing depth, like particles, but keep
                // back-face culling.
                if (m.transparent) {
                    glEnable(GL_BLEND);
                    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
                glEnable(GL_CULL_FACE);
                break;
        }
    }

    GLuint Texture(const std::string& name) {
        // An empty name shares the cache entry of "White", so a material without a texture still
        // has something to sample.
        const std::string key = name.empty() ? "White" : name;
        if (auto it = _textures.find(key); it != _textures.end()) return it->second;
        constexpr int n = 64;
        const std::vector<std::uint8_t> px = BuiltInTexturePixels(key, n);
        GLuint tex = 0;
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        // There are no mipmaps, and GL's default minifying filter expects them; without this line
        // the texture would be incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        const GLint wrap = BuiltInTextureClamps(key) ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        _textures[key] = tex;
        return tex;
    }

    // Returns the mesh's GPU copy, building or refilling it only when needed. The reference
    // survives later insertions into the map, and entries are erased only in CollectUnused, at the
    // end of a scene.
    GpuMesh& Upload(const Mesh& mesh) {
        GpuMesh& gm = _meshes[mesh.id()];
        gm.lastUsedFrame = _frame;
        if (gm.vao && gm.version == mesh.version()) return gm;
        if (!gm.vao) {
            glGenVertexArrays(1, &gm.vao);
            glGenBuffers(1, &gm.vbo);
            glGenBuffers(1, &gm.ibo);
            glBindVertexArray(gm.vao);
            glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
            // Twelve floats per vertex, 48 bytes: position at byte 0, normal at 12, colour at 24
            // and texture coordinates at 40. The packing loop below must keep this order.
            constexpr GLsizei stride = sizeof(float) * 12;
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 3));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 6));
            glEnableVertexAttribArray(3);
            glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(float) * 10));
            // An attribute pointer remembers the buffer bound when it is set. All meshes thus read
            // the one instance buffer, whose name stays the same when DrawInstanced replaces its
            // contents.
            glBindBuffer(GL_ARRAY_BUFFER, _instanceBuffer);
            for (GLuint i = 0; i < 4; ++i) {
                glEnableVertexAttribArray(4 + i);
                glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Matrix4x4),
                                      reinterpret_cast<void*>(sizeof(Vector4) * i));
                // Advances once per instance instead of once per vertex, so all vertices of a copy
                // see the same matrix.
                glVertexAttribDivisor(4 + i, 1);
            }
            // The index buffer binding is part of the vertex array's state, so it is made while
            // the array is bound; later draws need only bind the array.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm.ibo);
            glBindVertexArray(0);
        }
        const auto& v = mesh.vertices();
        std::vector<float> data;
        data.reserve(v.size() * 12);
        // Normals, colours and texture coordinates may be missing or shorter than the positions;
        // the gaps are filled with an upward normal, white and (0, 0). Trails, for instance, set
        // no texture coordinates.
        for (std::size_t i = 0; i < v.size(); ++i) {
            const Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3(0, 1, 0);
            const Color c = i < mesh.colors().size() ? mesh.colors()[i] : Color::White();
            const Vector2 t = i < mesh.uv().size() ? mesh.uv()[i] : Vector2(0);
            data.insert(data.end(), {v[i].x, v[i].y, v[i].z, n.x, n.y, n.z, c.r, c.g, c.b, c.a, t.x, t.y});
        }
        glBindVertexArray(gm.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gm.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_DYNAMIC_DRAW);
        // Lands in this mesh's index buffer because its vertex array, bound above, brings that
        // binding with it.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles().size() * sizeof(std::uint32_t)),
                     mesh.triangles().data(), GL_DYNAMIC_DRAW);
        glBindVertexArray(0);
        gm.indexCount = static_cast<GLsizei>(mesh.triangles().size());
        gm.version = mesh.version();
        return gm;
    }

    void Free(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }

    // Meshes not drawn for a few seconds are dropped from the GPU (they are re-uploaded if they
    // come back), so destroyed meshes do not leak buffers.
    void CollectUnused() {
        // Sweeps every 120 frames and frees what has gone unused for more than 300. A mesh last
        // drawn in frame 100 survives the sweep at 480 - 120 = 360 (260 frames idle) and goes at
        // 480 (380 idle).
        if (_frame % 120 != 0) return;
        for (auto it = _meshes.begin(); it != _meshes.end();) {
            if (_frame - it->second.lastUsedFrame > 300) {
                Free(it->second);
                it = _meshes.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Makes the target fit the size, keeping it as it is when it already does. A change of size
    // discards the old contents.
    void Ensure(Target& t, int w, int h) {
        if (t.fbo && t.width == w && t.height == h) return;
        FreeTarget(t);
        t.width = w;
        t.height = h;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        glGenTextures(1, &t.color);
        glBindTexture(GL_TEXTURE_2D, t.color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Keeps linear filtering at the border from mixing in pixels from the opposite edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        // The UI is drawn onto whichever target is shown, so each has depth and stencil.
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) Log::Error("Offscreen frame is incomplete");
    }

    void FreeTarget(Target& t) {
        if (!t.fbo) return;
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
        // Zeroes the names, so a second call does nothing and Ensure knows that it must allocate
        // again.
        t = {};
    }

    bool _gles;
    Program _surface, _fullScreen;
    GLuint _instanceBuffer = 0, _emptyVao = 0;
    std::unordered_map<std::uint64_t, GpuMesh> _meshes;
    std::map<std::string, GLuint> _textures;
    Target _scene, _post;
    // Points at _scene or _post, never at memory of its own; null until the first EndScene, and
    // afterwards still set while the next scene is being drawn.
    const Target* _shown = nullptr;
    int _width = 1, _height = 1;
    std::uint64_t _frame = 0;
    bool _fogOn = false;
    Vector2 _fogStartEnd{0, 0};
};

}  // namespace

// Needs a current GL context. Returns null when a shader fails to compile or link, with the reason
// already logged; the half-built device then frees what it holds.
std::unique_ptr<RenderDevice> CreateGlDevice(bool gles) {
    auto device = std::make_unique<GlDevice>(gles);
    if (!device->Init()) return nullptr;
    return device;
}

}  // namespace engine
