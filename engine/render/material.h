#pragma once
// Materials: a shader with named values (floats, vectors, colours, textures), the main texture's
// offset and scale, keywords that pick shader variants, and a render queue.
//
// Renderers hold materials through std::shared_ptr: a shared material changes every object that
// uses it; Renderer::material() makes the object's own copy first (see Renderer).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"

namespace tb {

class RenderTexture;

class Material {
public:
    explicit Material(ShaderPtr shader, std::string name = {});
    // Shader by name; a missing shader falls back to "Tidebite/Unlit" (the error is logged).
    static std::shared_ptr<Material> Create(std::string_view shaderName, std::string name = {});
    std::shared_ptr<Material> Clone() const;

    // Named material resources that scenes load by name. "GE" is the colour-grading material
    // (shader "Hidden/BRINE Utilities/GE"). Find returns null, with a logged error, for unknown names.
    static void Register(std::string name, std::shared_ptr<Material> material);
    static std::shared_ptr<Material> Find(std::string_view name);

    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const ShaderPtr& shader() const { return shader_; }
    void SetShader(ShaderPtr shader);

    void SetFloat(std::string_view name, float value);
    void SetVector(std::string_view name, Vector4 value);
    void SetColor(std::string_view name, Color value) { SetVector(name, value); }
    void SetMatrix(std::string_view name, const Matrix4x4& value);
    void SetTexture(std::string_view name, TexturePtr texture);
    void SetTexture(std::string_view name, const RenderTexture* texture);
    float GetFloat(std::string_view name) const;
    Vector4 GetVector(std::string_view name) const;
    Color GetColor(std::string_view name) const;
    TexturePtr GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    // "_Color" and "_MainTex" with its "_MainTex_ST" (scale xy, offset zw).
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color c) { SetColor("_Color", c); }
    TexturePtr mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(TexturePtr t) { SetTexture("_MainTex", std::move(t)); }
    Vector2 mainTextureOffset() const;
    Vector2 mainTextureScale() const;
    void SetMainTextureOffset(Vector2 offset);
    void SetMainTextureScale(Vector2 scale);

    // Keywords the shader does not declare are remembered but select nothing.
    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;

    // The shader's queue unless set (-1 resets to the shader's).
    int renderQueue() const;
    void SetRenderQueue(int queue) { queue_ = queue; }

    const ShaderValues& values() const { return values_; }
    uint32_t keywordBits() const { return keywordBits_; }

private:
    void RefreshKeywordBits();
    std::string name_;
    ShaderPtr shader_;
    ShaderValues values_;
    std::vector<std::string> keywords_;
    uint32_t keywordBits_ = 0;
    int queue_ = -1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace tb
