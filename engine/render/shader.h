#pragma once
// Shaders, named shader values and the values every shader sees (globals).
//
// A Shader is a GLSL ES 3.00 vertex and fragment source pair with its fixed render state. Keywords
// select variants: each keyword the shader declares and the material enables becomes a `#define`
// at the top of both stages, and each variant is compiled the first time it is drawn.
// Uniforms are matched by name: a material's value wins over a global value of the same name.
// Built-in shaders: "Tidebite/Lit", "Tidebite/Unlit", "Tidebite/Transparent", "Tidebite/Water",
// "Tidebite/Particle", "Tidebite/Particle Additive", "Tidebite/Sky", "Hidden/Blit" and the image
// effects "Hidden/ColorAdjust", "Hidden/Vignette", "Hidden/Grayscale", "Hidden/AmbientOcclusion",
// "Hidden/DepthOfField", "Hidden/FXAA", "Hidden/BRINE Utilities/GE" (colour grading),
// "Hidden/Mobile Bloom Shrink", "Hidden/Mobile Blur" and "Hidden/Mobile Bloom Blend".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace tb {

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied };
enum class CullMode { Off, Back, Front };

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
}  // namespace RenderQueue

struct ShaderState {
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    bool zTest = true;
    CullMode cull = CullMode::Back;
    int queue = RenderQueue::Geometry;
    bool castsShadows = true;  // drawn into the sun's shadow map
};

// One named value: a float, up to four floats (vectors and colours), a 4x4 matrix or a texture.
struct ShaderValue {
    enum class Type : uint8_t { Float, Vector, Matrix, Texture };
    Type type = Type::Float;
    float v[16] = {};
    TexturePtr texture;

    static ShaderValue Of(float f);
    static ShaderValue Of(Vector4 v);
    static ShaderValue Of(const Matrix4x4& m);
    static ShaderValue Of(TexturePtr t);
    Vector4 vector() const { return {v[0], v[1], v[2], v[3]}; }
};

using ShaderValues = std::unordered_map<std::string, ShaderValue>;

class Shader {
public:
    // Registers (or replaces) a shader by name. 'keywords' lists the variant switches it understands.
    static std::shared_ptr<Shader> Create(std::string name, std::string vertexSource,
                                          std::string fragmentSource, ShaderState state = {},
                                          std::vector<std::string> keywords = {});
    // A registered or built-in shader; null (with a logged error naming it) when unknown.
    static std::shared_ptr<Shader> Find(std::string_view name);

    const std::string& name() const { return name_; }
    const ShaderState& state() const { return state_; }
    const std::vector<std::string>& keywords() const { return keywords_; }
    // Values a new material of this shader starts with.
    void SetDefault(std::string name, ShaderValue value) { defaults_[std::move(name)] = std::move(value); }
    const ShaderValues& defaults() const { return defaults_; }
    // False when the variant does not compile (the compiler's log is in the developer log).
    bool IsSupported() const;

    // Global values, seen by every shader unless a material overrides them.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, Vector4 value);
    static void SetGlobalColor(std::string_view name, Color value) { SetGlobalVector(name, value); }
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value);
    static void SetGlobalTexture(std::string_view name, TexturePtr texture);  // null clears it
    static const ShaderValue* GetGlobal(std::string_view name);
    static float GetGlobalFloat(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    static TexturePtr GetGlobalTexture(std::string_view name);
    static void ClearGlobals();

    // Internal (the renderer): the GL program for a keyword set (bit i = keywords()[i]); 0 if it fails.
    struct Program;
    Program* ProgramFor(uint32_t keywordBits) const;

private:
    Shader() = default;
    std::string name_, vertex_, fragment_;
    ShaderState state_;
    std::vector<std::string> keywords_;
    ShaderValues defaults_;
    mutable std::unordered_map<uint32_t, std::unique_ptr<Program>> programs_;
    friend struct ShaderAccess;

public:
    ~Shader();
};

using ShaderPtr = std::shared_ptr<Shader>;

}  // namespace tb
