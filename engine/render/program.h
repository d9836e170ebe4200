#pragma once
// Renderer-internal: a compiled shader variant and how values reach its uniforms.

#include <string>
#include <vector>

#include "engine/render/shader.h"

namespace tb {

// Vertex attribute slots shared by every built-in and game shader.
namespace Attrib {
inline constexpr unsigned Position = 0, Normal = 1, Tangent = 2, UV = 3, Color = 4, UV2 = 5;
inline constexpr unsigned Model0 = 6;  // per-instance model matrix, four columns: 6..9
}  // namespace Attrib

struct Shader::Program {
    unsigned gl = 0;
    struct Uniform {
        std::string name;
        int location = -1;
        unsigned type = 0;  // GL type enum
        int unit = -1;      // texture unit for samplers
    };
    std::vector<Uniform> uniforms;
    ~Program();
};

// Compiles and links a program; 0 with the log in the developer log (naming 'what') on failure.
unsigned CompileProgram(const std::string& what, const std::string& vertex, const std::string& fragment);

// Sets every uniform of 'program' from the material's values, then the globals; textures missing
// from both read as white. 'program' must be in use.
void ApplyShaderValues(const Shader::Program& program, const ShaderValues* material);

}  // namespace tb
