/*
 * Materials: a shader plus named values, keywords and an optional queue of their own. Setters
 * write into one map keyed by property name, and getters read it back, giving zero or null for a
 * missing name. Keywords are kept by name and also as bits numbered by the current shader's
 * keyword list, so a change to either the shader or the keywords recomputes the bits. A separate
 * table holds shared materials that can be looked up by name.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/render/render_texture.h"

namespace tb {
namespace {

const ShaderValue* FindValue(const ShaderValues& values, std::string_view name) {
    auto it = values.find(std::string(name));
    return it == values.end() ? nullptr : &it->second;
}

std::unordered_map<std::string, MaterialPtr>& Named() {
    // Filled on first use, by Register or Find. The initialiser must not call either of them,
    // since re-entering a static's initialisation is undefined.
    static std::unordered_map<std::string, MaterialPtr> named = [] {
        std::unordered_map<std::string, MaterialPtr> m;
        m["GE"] = Material::Create("Hidden/BRINE Utilities/GE", "GE");
        return m;
    }();
    return named;
}

}  // namespace

void Material::Register(std::string name, std::shared_ptr<Material> material) {
    Named()[std::move(name)] = std::move(material);
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    auto& named = Named();
    auto it = named.find(std::string(name));
    if (it != named.end()) return it->second;
    Log::Errorf("Material resource '{}' is not known", name);
    return nullptr;
}

Material::Material(ShaderPtr shader, std::string name) : name_(std::move(name)), shader_(std::move(shader)) {
    SetColor("_Color", Color::white());
    SetVector("_MainTex_ST", {1, 1, 0, 0});
    // The shader's defaults go in last, so they win over the white colour and the identity tiling
    // set above.
    if (shader_)
        for (auto& [key, value] : shader_->defaults()) values_[key] = value;
}

std::shared_ptr<Material> Material::Create(std::string_view shaderName, std::string name) {
    ShaderPtr shader = Shader::Find(shaderName);
    // An unknown shader name falls back to this one. If that is not found either, the material has
    // a null shader, which the constructor, renderQueue and RefreshKeywordBits allow for.
    if (!shader) shader = Shader::Find("Tidebite/Unlit");
    return std::make_shared<Material>(std::move(shader), std::move(name));
}

std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

// A null shader is ignored and the old one stays. Values already set are kept, and the new
// shader's defaults are not merged in.
void Material::SetShader(ShaderPtr shader) {
    if (!shader) return;
    shader_ = std::move(shader);
    RefreshKeywordBits();
}

void Material::SetFloat(std::string_view name, float value) {
    values_[std::string(name)] = ShaderValue::Of(value);
}
void Material::SetVector(std::string_view name, Vector4 value) {
    values_[std::string(name)] = ShaderValue::Of(value);
}
void Material::SetMatrix(std::string_view name, const Matrix4x4& value) {
    values_[std::string(name)] = ShaderValue::Of(value);
}
void Material::SetTexture(std::string_view name, TexturePtr texture) {
    values_[std::string(name)] = ShaderValue::Of(std::move(texture));
}
void Material::SetTexture(std::string_view name, const RenderTexture* texture) {
    // A null render texture still stores an entry, so HasProperty is true afterwards while
    // GetTexture returns null.
    SetTexture(name, texture ? texture->colorTexture() : nullptr);
}

float Material::GetFloat(std::string_view name) const {
    auto* v = FindValue(values_, name);
    return v ? v->v[0] : 0.0f;
}

Vector4 Material::GetVector(std::string_view name) const {
    auto* v = FindValue(values_, name);
    return v ? v->vector() : Vector4{};
}

Color Material::GetColor(std::string_view name) const {
    Vector4 v = GetVector(name);
    return {v.x, v.y, v.z, v.w};
}

TexturePtr Material::GetTexture(std::string_view name) const {
    auto* v = FindValue(values_, name);
    return v ? v->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const {
    return FindValue(values_, name) != nullptr;
}

Vector2 Material::mainTextureOffset() const {
    Vector4 st = GetVector("_MainTex_ST");
    // x and y hold the scale, z and w the offset. Each setter below reads the whole vector and
    // writes the other half back unchanged.
    return {st.z, st.w};
}

Vector2 Material::mainTextureScale() const {
    Vector4 st = GetVector("_MainTex_ST");
    return {st.x, st.y};
}

void Material::SetMainTextureOffset(Vector2 offset) {
    Vector4 st = GetVector("_MainTex_ST");
    SetVector("_MainTex_ST", {st.x, st.y, offset.x, offset.y});
}

void Material::SetMainTextureScale(Vector2 scale) {
    Vector4 st = GetVector("_MainTex_ST");
    SetVector("_MainTex_ST", {scale.x, scale.y, st.z, st.w});
}

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps each keyword in the list once.
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    RefreshKeywordBits();
}

void Material::DisableKeyword(std::string_view keyword) {
    std::erase(keywords_, std::string(keyword));
    RefreshKeywordBits();
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

int Material::renderQueue() const {
    // A queue_ of zero or more overrides the shader's queue; a negative one defers to it.
    if (queue_ >= 0) return queue_;
    return shader_ ? shader_->state().queue : RenderQueue::Geometry;
}

// Bit i stands for the shader's i-th declared keyword: with A, B and C declared and A and C
// enabled, the result is 1 + 4 = 5. Keywords past the 32nd get no bit. Enabled names that this
// shader does not declare stay in the list and count again once a shader that declares them is
// set.
void Material::RefreshKeywordBits() {
    keywordBits_ = 0;
    if (!shader_) return;
    auto& declared = shader_->keywords();
    for (size_t i = 0; i < declared.size() && i < 32; ++i)
        if (IsKeywordEnabled(declared[i])) keywordBits_ |= 1u << i;
}

}  // namespace tb
