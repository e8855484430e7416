#pragma once
// Materials: a shader kind, a main colour and named properties, and shader keywords.
//
// Known properties: "_Color" (the main colour, also `color`), "_MainTex" (texture name and
// offset/scale), "_OverrideColor" (the colour "OVERRIDE_TEX_COLOR" paints the surface with,
// red unless set), "_Emission" (0..1, how much the surface ignores lighting), and for
// full-screen passes "_Intensity", "_Saturation", "_Vignette". Unknown names are kept and read
// back, so game code may store its own values.
//
// Renderers share materials; MeshRenderer::material() gives the renderer its own copy first.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/math/Types.h"

namespace engine {

enum class ShaderKind {
    Lit,         ///< directional light, ambient, fog; vertex colours × colour
    Unlit,       ///< colour × vertex colours, fog
    Particles,   ///< unlit, alpha-blended, no depth writes
    Additive,    ///< unlit, added to what is behind (sparks, muzzle flashes)
    FullScreen,  ///< image pass over the whole frame (tint, saturation, vignette)
};

class Material {
public:
    explicit Material(std::string name = "Material", ShaderKind shader = ShaderKind::Lit);

    std::string name;
    ShaderKind shader;
    Color color = Color::White();
    /// Drawn after opaque surfaces; particles and additive kinds are always transparent.
    bool transparent = false;

    void SetFloat(const std::string& property, float value);
    [[nodiscard]] float GetFloat(const std::string& property, float fallback = 0.0f) const;
    [[nodiscard]] bool HasFloat(const std::string& property) const;
    void SetColor(const std::string& property, const Color& value);
    [[nodiscard]] Color GetColor(const std::string& property, const Color& fallback = Color::White()) const;
    /// A texture by name ("White", "Checker", "Stripes", "Noise" are made in code).
    void SetTexture(const std::string& property, std::string textureName);
    [[nodiscard]] std::string GetTexture(const std::string& property) const;
    void SetTextureOffset(const std::string& property, Vector2 offset);
    [[nodiscard]] Vector2 GetTextureOffset(const std::string& property) const;
    void SetTextureScale(const std::string& property, Vector2 scale);
    [[nodiscard]] Vector2 GetTextureScale(const std::string& property) const;

    void EnableKeyword(const std::string& keyword);
    void DisableKeyword(const std::string& keyword);
    [[nodiscard]] bool IsKeywordEnabled(const std::string& keyword) const;
    [[nodiscard]] const std::set<std::string>& keywords() const { return _keywords; }

    [[nodiscard]] std::shared_ptr<Material> Clone() const;
    [[nodiscard]] bool IsTransparent() const {
        return transparent || shader == ShaderKind::Particles || shader == ShaderKind::Additive;
    }

    /// The material every renderer gets unless told otherwise: lit, white, vertex colours.
    static std::shared_ptr<Material> Default();

private:
    std::map<std::string, float> _floats;
    std::map<std::string, Color> _colors;
    std::map<std::string, std::string> _textures;
    std::map<std::string, Vector2> _offsets;
    std::map<std::string, Vector2> _scales;
    std::set<std::string> _keywords;
};

}  // namespace engine
