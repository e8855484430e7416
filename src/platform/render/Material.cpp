/*
 * Stores material properties in maps keyed by name, one map per value type, plus a set of
 * keywords. Setters overwrite or add an entry, while getters search without inserting and return a
 * fallback when the name is absent. The main colour is the exception: it lives in a plain field
 * that the colour calls reach through "_Color".
 */
#include "platform/render/Material.h"

namespace engine {

Material::Material(std::string n, ShaderKind s) : name(std::move(n)), shader(s) {}

void Material::SetFloat(const std::string& p, float v) { _floats[p] = v; }
float Material::GetFloat(const std::string& p, float fallback) const {
    auto it = _floats.find(p);
    return it == _floats.end() ? fallback : it->second;
}
bool Material::HasFloat(const std::string& p) const { return _floats.count(p) != 0; }

void Material::SetColor(const std::string& p, const Color& v) {
    if (p == "_Color") color = v;
    else _colors[p] = v;
}
// For "_Color" the fallback is not used, since the main colour always has a value.
Color Material::GetColor(const std::string& p, const Color& fallback) const {
    if (p == "_Color") return color;
    auto it = _colors.find(p);
    return it == _colors.end() ? fallback : it->second;
}

void Material::SetTexture(const std::string& p, std::string t) { _textures[p] = std::move(t); }
std::string Material::GetTexture(const std::string& p) const {
    auto it = _textures.find(p);
    return it == _textures.end() ? std::string() : it->second;
}
void Material::SetTextureOffset(const std::string& p, Vector2 o) { _offsets[p] = o; }
Vector2 Material::GetTextureOffset(const std::string& p) const {
    auto it = _offsets.find(p);
    return it == _offsets.end() ? Vector2(0) : it->second;
}
void Material::SetTextureScale(const std::string& p, Vector2 s) { _scales[p] = s; }
Vector2 Material::GetTextureScale(const std::string& p) const {
    auto it = _scales.find(p);
    // Scale defaults to 1 and offset to 0, which leaves texture coordinates unchanged.
    return it == _scales.end() ? Vector2(1) : it->second;
}

void Material::EnableKeyword(const std::string& k) { _keywords.insert(k); }
void Material::DisableKeyword(const std::string& k) { _keywords.erase(k); }
bool Material::IsKeywordEnabled(const std::string& k) const { return _keywords.count(k) != 0; }

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

// Each call returns the same object, so a change made through one holder shows for all of them;
// Clone it before editing.
std::shared_ptr<Material> Material::Default() {
    static const auto shared = std::make_shared<Material>("Default-VertexLit", ShaderKind::Lit);
    return shared;
}

}  // namespace engine
