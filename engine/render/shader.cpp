/*
 * Keeps the registry of shaders by name and the table of global values, builds GL programs for
 * keyword variants, and loads uniforms before a draw. Shader::Find registers the built-in shaders
 * on its first call and then looks names up. ProgramFor compiles a variant on first request,
 * records its active uniforms and caches the result. ApplyShaderValues walks that recorded list
 * and takes each value from the material first, then from the globals. The registry and the
 * globals are process-wide and take no lock.
 */
#include "engine/render/shader.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/display.h"
#include "engine/render/program.h"

namespace tb {

// Defined with the built-in sources.
void RegisterBuiltinShaders();

namespace {

// Together with std::equal_to<>, is_transparent lets the maps be searched with a string_view
// without building a std::string. This works because the standard guarantees equal hashes for a
// string and a view of the same text.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Registry = std::unordered_map<std::string, ShaderPtr, StringHash, std::equal_to<>>;
using Globals = std::unordered_map<std::string, ShaderValue, StringHash, std::equal_to<>>;

// A function-local static is constructed on first use, so shaders can be registered even while
// other static objects are still being initialised.
Registry& Shaders() {
    static Registry r;
    return r;
}

Globals& GlobalValues() {
    static Globals g;
    return g;
}

// Only a new name allocates a key. An existing entry is assigned in place, so pointers handed out
// by GetGlobal then see the new value.
void SetGlobal(std::string_view name, ShaderValue value) {
    auto& g = GlobalValues();
    auto it = g.find(name);
    if (it == g.end())
        g.emplace(std::string(name), std::move(value));
    else
        it->second = std::move(value);
}

// Returns a shader object the caller must delete, or 0 after logging the compiler's message. A
// message longer than the buffer is cut and still null-terminated.
unsigned CompileStage(const std::string& what, GLenum stage, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Errorf("Shader '{}': the {} stage does not compile: {}", what,
                    stage == GL_VERTEX_SHADER ? "vertex" : "fragment", log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Puts the variant's defines after the #version line (which must stay first).
std::string WithDefines(const std::string& source, const std::string& defines) {
    // For example, "#version 300 es\nvoid main..." with the defines "#define FOG 1\n" becomes the
    // version line, then the define, then "void main...". GLSL allows only comments and white
    // space ahead of #version.
    if (source.rfind("#version", 0) == 0) {
        size_t eol = source.find('\n');
        return source.substr(0, eol + 1) + defines + source.substr(eol + 1);
    }
    return "#version 300 es\n" + defines + source;
}

}  // namespace

// The remaining slots stay zero, so reading a float value back through vector() gives (f, 0, 0,
// 0).
ShaderValue ShaderValue::Of(float f) {
    ShaderValue s;
    s.type = Type::Float;
    s.v[0] = f;
    return s;
}

ShaderValue ShaderValue::Of(Vector4 v) {
    ShaderValue s;
    s.type = Type::Vector;
    s.v[0] = v.x, s.v[1] = v.y, s.v[2] = v.z, s.v[3] = v.w;
    return s;
}

ShaderValue ShaderValue::Of(const Matrix4x4& m) {
    ShaderValue s;
    s.type = Type::Matrix;
    // Copies all sixteen floats in the matrix's own storage order, which is passed to GL
    // untransposed later.
    std::memcpy(s.v, m.data(), sizeof s.v);
    return s;
}

ShaderValue ShaderValue::Of(TexturePtr t) {
    ShaderValue s;
    s.type = Type::Texture;
    s.texture = std::move(t);
    return s;
}

Shader::Program::~Program() {
    // With the display closed there is no context to delete from, so the GL call is skipped.
    if (gl && Display::isOpen()) glDeleteProgram(gl);
}

// Defined here because the map of unique_ptr<Program> needs the complete Program type to destroy
// its entries, and the header only declares it.
Shader::~Shader() = default;

// Returns a linked program that the caller owns, or 0 after the failing step has been logged. Each
// failure path deletes the GL objects made so far.
unsigned CompileProgram(const std::string& what, const std::string& vertex, const std::string& fragment) {
    GLuint vs = CompileStage(what, GL_VERTEX_SHADER, vertex);
    if (!vs) return 0;
    GLuint fs = CompileStage(what, GL_FRAGMENT_SHADER, fragment);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    const char* names[] = {"a_position", "a_normal", "a_tangent", "a_uv", "a_color", "a_uv2", "i_model"};
    // The index in names is the attribute location: a_position gets 0, a_uv gets 3, i_model gets
    // 6. Bindings take effect only at link time, so they must come before glLinkProgram, and
    // vertex set-up has to use the same numbers in every program.
    for (unsigned i = 0; i < 7; ++i) glBindAttribLocation(p, i, names[i]);
    glLinkProgram(p);
    // GL only marks attached shaders for deletion and frees them along with the program, so this
    // is correct whether or not the link succeeded.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Errorf("Shader '{}' does not link: {}", what, log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

std::shared_ptr<Shader> Shader::Create(std::string name, std::string vertexSource, std::string fragmentSource,
                                       ShaderState state, std::vector<std::string> keywords) {
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = name;
    s->vertex_ = std::move(vertexSource);
    s->fragment_ = std::move(fragmentSource);
    s->state_ = state;
    s->keywords_ = std::move(keywords);
    // Replacing an entry does not destroy a shader that others still hold; they keep the earlier
    // object through their shared_ptr. The name is moved only here, after name_ has taken its
    // copy.
    Shaders()[std::move(name)] = s;
    return s;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    // The static initialiser runs once, so the built-in shaders are registered before the first
    // lookup and not again.
    static bool builtins = (RegisterBuiltinShaders(), true);
    (void)builtins;
    auto& r = Shaders();
    auto it = r.find(name);
    if (it != r.end()) return it->second;
    Log::Errorf("Shader '{}' is not known", name);
    return nullptr;
}

// Returns null for a variant that failed. The Program is owned by the cache, so callers must not
// delete it or use it after the shader is gone.
Shader::Program* Shader::ProgramFor(uint32_t keywordBits) const {
    auto it = programs_.find(keywordBits);
    // Failed variants are cached too, with gl = 0, so a broken shader is compiled and logged once
    // and not on every draw.
    if (it != programs_.end()) return it->second->gl ? it->second.get() : nullptr;
    auto program = std::make_unique<Program>();
    std::string defines;
    std::string what = name_;
    // Bit i stands for keywords_[i]: bits 5 (binary 101) define the first and third keywords. The
    // enabled names are also added to the label, so an error log tells which variant failed.
    for (size_t i = 0; i < keywords_.size(); ++i)
        if (keywordBits & (1u << i)) {
            defines += "#define " + keywords_[i] + " 1\n";
            what += " " + keywords_[i];
        }
    program->gl = CompileProgram(what, WithDefines(vertex_, defines), WithDefines(fragment_, defines));
    if (program->gl) {
        GLint count = 0;
        glGetProgramiv(program->gl, GL_ACTIVE_UNIFORMS, &count);
        int unit = 0;
        for (GLint i = 0; i < count; ++i) {
            char buf[128];
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(program->gl, static_cast<GLuint>(i), sizeof buf, nullptr, &size, &type, buf);
            Program::Uniform u;
            u.name = buf;
            // GL reports an array uniform as "name[0]". The suffix is dropped so that values are
            // matched by the plain name, while the location is still queried with the reported
            // one.
            if (auto bracket = u.name.find('['); bracket != std::string::npos) u.name.resize(bracket);
            u.location = glGetUniformLocation(program->gl, buf);
            u.type = type;
            // Samplers get consecutive texture units in the order GL lists them. Other uniforms
            // keep their default unit, which ApplyShaderValues tells apart by its sign.
            if (type == GL_SAMPLER_2D || type == GL_SAMPLER_2D_SHADOW || type == GL_SAMPLER_CUBE)
                u.unit = unit++;
            program->uniforms.push_back(std::move(u));
        }
    }
    Program* p = program->gl ? program.get() : nullptr;
    programs_.emplace(keywordBits, std::move(program));
    return p;
}

bool Shader::IsSupported() const {
    // Asking this compiles the variant without keywords if it has not been built yet, so it needs
    // the context that isOpen checks for first.
    return Display::isOpen() && ProgramFor(0) != nullptr;
}

// The program must already be current, since glUniform calls act on the program in use. A null
// material means only globals are consulted.
void ApplyShaderValues(const Shader::Program& program, const ShaderValues* material) {
    auto& globals = GlobalValues();
    for (auto& u : program.uniforms) {
        const ShaderValue* value = nullptr;
        if (material) {
            auto it = material->find(u.name);
            if (it != material->end()) value = &it->second;
        }
        if (!value) {
            auto it = globals.find(u.name);
            if (it != globals.end()) value = &it->second;
        }
        if (u.unit >= 0) {
            // The unit is selected before glName(), because glName() may upload the texture and
            // bind it on the active unit.
            glActiveTexture(GL_TEXTURE0 + u.unit);
            // A sampler with no value, or with a null texture, reads white, so a shader that
            // multiplies by it is left unchanged.
            const Texture* t = value && value->texture ? value->texture.get() : Texture::White().get();
            glBindTexture(GL_TEXTURE_2D, t->glName());
            glUniform1i(u.location, u.unit);
            continue;
        }
        // Nothing is sent for a missing value, so the uniform keeps what the program last held,
        // which is zero after linking unless the source gives an initial value.
        if (!value) continue;
        const float* v = value->v;
        switch (u.type) {
            case GL_FLOAT:
                glUniform1f(u.location, v[0]);
                break;
            case GL_FLOAT_VEC2:
                glUniform2fv(u.location, 1, v);
                break;
            case GL_FLOAT_VEC3:
                glUniform3fv(u.location, 1, v);
                break;
            case GL_FLOAT_VEC4:
                glUniform4fv(u.location, 1, v);
                break;
            case GL_FLOAT_MAT4:
                glUniformMatrix4fv(u.location, 1, GL_FALSE, v);
                break;
            case GL_INT:
            case GL_BOOL:
                // Integers and booleans are stored as floats and truncated toward zero here: 2.9
                // becomes 2.
                glUniform1i(u.location, static_cast<int>(v[0]));
                break;
            default:
                break;
        }
    }
}

void Shader::SetGlobalFloat(std::string_view name, float value) {
    SetGlobal(name, ShaderValue::Of(value));
}
void Shader::SetGlobalVector(std::string_view name, Vector4 value) {
    SetGlobal(name, ShaderValue::Of(value));
}
void Shader::SetGlobalMatrix(std::string_view name, const Matrix4x4& value) {
    SetGlobal(name, ShaderValue::Of(value));
}
void Shader::SetGlobalTexture(std::string_view name, TexturePtr texture) {
    // A null texture stays in the table as an entry with no texture, which draws as white.
    SetGlobal(name, ShaderValue::Of(std::move(texture)));
}

// Null when the name was never set. The pointer refers into the table: adding other names leaves
// it valid, but ClearGlobals invalidates it.
const ShaderValue* Shader::GetGlobal(std::string_view name) {
    auto& g = GlobalValues();
    auto it = g.find(name);
    return it == g.end() ? nullptr : &it->second;
}

float Shader::GetGlobalFloat(std::string_view name) {
    auto* v = GetGlobal(name);
    // The stored type is not checked, so for a vector this gives its x component.
    return v ? v->v[0] : 0.0f;
}

Vector4 Shader::GetGlobalVector(std::string_view name) {
    auto* v = GetGlobal(name);
    return v ? v->vector() : Vector4{};
}

TexturePtr Shader::GetGlobalTexture(std::string_view name) {
    auto* v = GetGlobal(name);
    // Null both for an unknown name and for a value that is not a texture.
    return v ? v->texture : nullptr;
}

void Shader::ClearGlobals() {
    GlobalValues().clear();
}

}  // namespace tb
