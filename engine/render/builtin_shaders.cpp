// The game's shader set, compiled on first use. Lighting is stylised for a bright beach: hemisphere
// ambient, a wrapped sun term with soft shadows from the sun's map, a touch of specular, then fog.

#include <string>

#include "engine/render/shader.h"

namespace tb {
namespace {

// Shared pieces ---------------------------------------------------------------------------------

// What every surface fragment stage receives from kLitVertex (and the water's vertex stage).
const std::string kSurfaceInputs = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D _MainTex;
uniform vec4 _Color;
)";

// What every full-screen image effect reads: the source image and its coordinates.
const std::string kImageEffectInputs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D _MainTex;
)";

const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 6) in mat4 i_model;
uniform mat4 tb_ViewProj;
uniform vec4 _MainTex_ST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    v_world = world.xyz;
    // Inverse-transpose for rotation x scale without a matrix inverse: divide by each axis' scale squared.
    mat3 m = mat3(i_model);
    vec3 scale2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    v_normal = m * (a_normal / scale2);
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color;
    gl_Position = tb_ViewProj * world;
}
)";

const char* kLightingFunctions = R"(
uniform vec4 tb_SunDir;
uniform vec4 tb_SunColor;
uniform vec4 tb_AmbientSky;
uniform vec4 tb_AmbientGround;
uniform vec4 tb_CameraPos;
uniform mat4 tb_ShadowMatrix;
uniform highp sampler2DShadow tb_ShadowMap;
uniform vec4 tb_ShadowParams;  // strength, texel size, on, soft
uniform vec4 tb_ShadowRange;   // centre xyz, radius
uniform vec4 _fogColor;        // rgb, a = on
uniform vec4 _fogDistance;     // start, end, height start, height end

float SunShadow(vec3 world, vec3 n) {
    if (tb_ShadowParams.z < 0.5) return 1.0;
    // Push the lookup off the surface along the normal: no acne on slopes facing away from the sun.
    vec3 p = world + n * (tb_ShadowParams.y * tb_ShadowRange.w * 2.0) + tb_SunDir.xyz * 0.02;
    vec4 s = tb_ShadowMatrix * vec4(p, 1.0);
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float lit;
    if (tb_ShadowParams.w > 0.5) {
        // Four bilinear comparison taps: a 4x4 texel soft edge for the cost of four lookups.
        float t = tb_ShadowParams.y;
        lit = texture(tb_ShadowMap, s.xyz + vec3(-t, -t, 0.0)) + texture(tb_ShadowMap, s.xyz + vec3(t, -t, 0.0)) +
              texture(tb_ShadowMap, s.xyz + vec3(-t, t, 0.0)) + texture(tb_ShadowMap, s.xyz + vec3(t, t, 0.0));
        lit *= 0.25;
    } else {
        lit = texture(tb_ShadowMap, s.xyz);
    }
    float edge = clamp((distance(world, tb_ShadowRange.xyz) / tb_ShadowRange.w - 0.85) * 6.6, 0.0, 1.0);
    return mix(1.0, mix(lit, 1.0, edge), tb_ShadowParams.x);
}

vec3 Ambient(vec3 n) { return mix(tb_AmbientGround.rgb, tb_AmbientSky.rgb, n.y * 0.5 + 0.5); }

vec3 Lighting(vec3 albedo, vec3 n, vec3 world, float gloss) {
    float ndl = dot(n, tb_SunDir.xyz);
    float wrapped = clamp(ndl * 0.85 + 0.15, 0.0, 1.0);
    float shadow = SunShadow(world, n);
    vec3 v = normalize(tb_CameraPos.xyz - world);
    vec3 h = normalize(tb_SunDir.xyz + v);
    float spec = pow(max(dot(n, h), 0.0), 48.0) * gloss * step(0.0, ndl);
    vec3 sun = tb_SunColor.rgb * (wrapped * shadow);
    return albedo * (Ambient(n) * 0.55 + sun * 0.75) + tb_SunColor.rgb * spec * shadow;
}

vec3 ApplyFog(vec3 color, vec3 world) {
    if (_fogColor.a <= 0.0) return color;
    float d = distance(world, tb_CameraPos.xyz);
    float f = clamp((d - _fogDistance.x) / max(_fogDistance.y - _fogDistance.x, 0.001), 0.0, 1.0);
    float hRange = _fogDistance.w - _fogDistance.z;
    float h = hRange > 0.0 ? clamp((_fogDistance.w - world.y) / hRange, 0.0, 1.0) : 0.0;
    f = 1.0 - (1.0 - f) * (1.0 - h * h);
    return mix(color, _fogColor.rgb, f);
}
)";

std::string LitFragment(bool transparent) {
    std::string s = kSurfaceInputs;
    s += R"(uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Cutoff;
out vec4 o_color;
)";
    s += kLightingFunctions;
    s += R"(
void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
#ifdef _ALPHATEST_ON
    if (albedo.a < _Cutoff) discard;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 c = Lighting(albedo.rgb, n, v_world, _Glossiness) + _EmissionColor.rgb;
    o_color = vec4(ApplyFog(c, v_world), )";
    s += transparent ? "albedo.a" : "1.0";
    s += ");\n}\n";
    return s;
}

const std::string kUnlitFragment = kSurfaceInputs + R"(uniform vec4 tb_CameraPos;
uniform vec4 _fogColor;
uniform vec4 _fogDistance;
uniform float _Cutoff;
out vec4 o_color;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
#ifdef _ALPHATEST_ON
    if (c.a < _Cutoff) discard;
#endif
#ifdef _FOG_ON
    if (_fogColor.a > 0.0) {
        float d = distance(v_world, tb_CameraPos.xyz);
        float f = clamp((d - _fogDistance.x) / max(_fogDistance.y - _fogDistance.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, _fogColor.rgb, f);
    }
#endif
    o_color = c;
}
)";

// Water: waves in the vertex stage, fresnel between the see-through colour and the sky, a sharp sun
// glint and foam on the crests. With _REFRACTION on it looks through "_RefractionTex".
const char* kWaterVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec2 a_uv;
layout(location = 4) in vec4 a_color;
layout(location = 6) in mat4 i_model;
uniform mat4 tb_ViewProj;
uniform vec4 tb_Time;
uniform vec4 _WaveParams;  // height, length, speed, choppiness
uniform vec4 _MainTex_ST;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_clip;
out float v_crest;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    float k = 6.2831 / max(_WaveParams.y, 0.01);
    float t = tb_Time.y * _WaveParams.z;
    vec2 d1 = vec2(0.8, 0.6), d2 = vec2(-0.45, 0.9), d3 = vec2(0.2, -1.0);
    float p1 = dot(d1, world.xz) * k + t, p2 = dot(d2, world.xz) * k * 1.7 + t * 1.3,
          p3 = dot(d3, world.xz) * k * 2.9 + t * 1.9;
    float a = _WaveParams.x;
    float h = a * (sin(p1) + 0.5 * sin(p2) + 0.25 * sin(p3)) * a_color.a;
    vec2 slope = a * k * (d1 * cos(p1) + 0.85 * d2 * cos(p2) + 0.725 * d3 * cos(p3)) * a_color.a;
    world.y += h;
    v_world = world.xyz;
    v_normal = normalize(vec3(-slope.x, 1.0, -slope.y) * vec3(_WaveParams.w, 1.0, _WaveParams.w));
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw + vec2(tb_Time.x, tb_Time.x * 0.7);
    v_color = a_color;
    v_crest = h / max(a * 1.75, 0.0001);
    v_clip = tb_ViewProj * world;
    gl_Position = v_clip;
}
)";

std::string WaterFragment() {
    std::string s = R"(#version 300 es
precision highp float;
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_clip;
in float v_crest;
uniform sampler2D _MainTex;
uniform sampler2D _RefractionTex;
uniform vec4 _Color;       // shallow
uniform vec4 _DeepColor;
uniform vec4 _FoamColor;
uniform vec4 tb_SkyHorizon;
uniform vec4 tb_SkyTop;
out vec4 o_color;
)";
    s += kLightingFunctions;
    s += R"(
void main() {
    vec3 n = normalize(v_normal);
    vec3 v = normalize(tb_CameraPos.xyz - v_world);
    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0);
    vec3 body = mix(_Color.rgb, _DeepColor.rgb, clamp(1.0 - v_color.r, 0.0, 1.0));
#ifdef _REFRACTION
    vec2 screen = v_clip.xy / v_clip.w * 0.5 + 0.5 + n.xz * 0.03;
    body = mix(texture(_RefractionTex, screen).rgb * _Color.rgb * 1.2, body, 0.35);
#endif
    vec3 sky = mix(tb_SkyHorizon.rgb, tb_SkyTop.rgb, clamp(reflect(-v, n).y, 0.0, 1.0));
    float ndl = max(dot(n, tb_SunDir.xyz), 0.0);
    float shadow = SunShadow(v_world, n);
    vec3 c = body * (Ambient(n) * 0.6 + tb_SunColor.rgb * ndl * shadow * 0.5);
    c = mix(c, sky, fresnel * 0.75);
    vec3 h = normalize(tb_SunDir.xyz + v);
    c += tb_SunColor.rgb * pow(max(dot(n, h), 0.0), 220.0) * 2.5 * shadow;
    float ripples = texture(_MainTex, v_uv).r;
    float foam = smoothstep(0.55, 0.95, v_crest + ripples * 0.35) + smoothstep(0.75, 1.0, v_color.g) ;
    c = mix(c, _FoamColor.rgb, clamp(foam, 0.0, 1.0) * _FoamColor.a);
    float alpha = clamp(mix(_Color.a, 1.0, fresnel) + foam, 0.0, 1.0);
    o_color = vec4(ApplyFog(c, v_world), alpha);
}
)";
    return s;
}

const std::string kParticleFragment = kSurfaceInputs + R"(out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color * _Color; }
)";

const char* kFullScreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
uniform mat4 tb_InvViewProj;
uniform vec4 tb_CameraPos;
uniform vec4 tb_SkyTop;
uniform vec4 tb_SkyHorizon;
uniform vec4 tb_SkyGround;
uniform vec4 tb_SunDir;
uniform vec4 tb_SunColor;
out vec4 o_color;
void main() {
    vec4 far = tb_InvViewProj * vec4(v_uv * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - tb_CameraPos.xyz);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(tb_SkyHorizon.rgb, tb_SkyTop.rgb, pow(y, 0.6)) : mix(tb_SkyHorizon.rgb, tb_SkyGround.rgb, clamp(-y * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, tb_SunDir.xyz), 0.0);
    c += tb_SunColor.rgb * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.18);
    o_color = vec4(c, 1.0);
}
)";

const std::string kBlitFragment = kImageEffectInputs + R"(out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv); }
)";

const std::string kColorAdjustFragment = kImageEffectInputs + R"(uniform float _Saturation;
uniform float _Contrast;
uniform float _Brightness;
uniform vec4 _Tint;
out vec4 o_color;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, _Saturation);
    c = (c - 0.5) * _Contrast + 0.5 + _Brightness;
    o_color = vec4(c * _Tint.rgb, 1.0);
}
)";

const std::string kVignetteFragment = kImageEffectInputs + R"(uniform float _Intensity;
uniform vec4 _Color;
out vec4 o_color;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    vec2 d = v_uv - 0.5;
    float v = smoothstep(0.2, 0.75, length(d) * 1.2) * _Intensity;
    o_color = vec4(mix(c, _Color.rgb, v), 1.0);
}
)";

const std::string kGrayscaleFragment = kImageEffectInputs + R"(uniform float _Amount;
out vec4 o_color;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(c, vec3(l), _Amount), 1.0);
}
)";

}  // namespace

void RegisterBuiltinShaders() {
    const std::vector<std::string> litKeywords = {"_ALPHATEST_ON"};
    auto lit = Shader::Create("Tidebite/Lit", kLitVertex, LitFragment(false), {}, litKeywords);
    lit->SetDefault("_Glossiness", ShaderValue::Of(0.2f));
    lit->SetDefault("_Cutoff", ShaderValue::Of(0.5f));
    ShaderState transparent{BlendMode::Alpha, false, true, CullMode::Back, RenderQueue::Transparent, false};
    Shader::Create("Tidebite/Transparent", kLitVertex, LitFragment(true), transparent)
        ->SetDefault("_Glossiness", ShaderValue::Of(0.2f));
    Shader::Create("Tidebite/Unlit", kLitVertex, kUnlitFragment, {}, {"_ALPHATEST_ON", "_FOG_ON"})
        ->SetDefault("_Cutoff", ShaderValue::Of(0.5f));
    Shader::Create("Tidebite/Unlit Transparent", kLitVertex, kUnlitFragment, transparent, {"_FOG_ON"});
    ShaderState water{BlendMode::Alpha, false, true, CullMode::Off, RenderQueue::Transparent - 10, false};
    auto sea = Shader::Create("Tidebite/Water", kWaterVertex, WaterFragment(), water, {"_REFRACTION"});
    sea->SetDefault("_Color", ShaderValue::Of(Vector4(0.20f, 0.78f, 0.80f, 0.72f)));
    sea->SetDefault("_DeepColor", ShaderValue::Of(Vector4(0.05f, 0.36f, 0.58f, 1.0f)));
    sea->SetDefault("_FoamColor", ShaderValue::Of(Vector4(0.96f, 0.99f, 1.0f, 0.9f)));
    sea->SetDefault("_WaveParams", ShaderValue::Of(Vector4(0.18f, 9.0f, 1.1f, 1.0f)));
    ShaderState particle{BlendMode::Alpha, false, true, CullMode::Off, RenderQueue::Transparent, false};
    Shader::Create("Tidebite/Particle", kLitVertex, kParticleFragment, particle);
    ShaderState additive = particle;
    additive.blend = BlendMode::Additive;
    Shader::Create("Tidebite/Particle Additive", kLitVertex, kParticleFragment, additive);
    ShaderState fullScreen{BlendMode::Opaque, false, false, CullMode::Off, RenderQueue::Background, false};
    Shader::Create("Tidebite/Sky", kFullScreenVertex, kSkyFragment, fullScreen);
    Shader::Create("Hidden/Blit", kFullScreenVertex, kBlitFragment, fullScreen);
    auto adjust = Shader::Create("Hidden/ColorAdjust", kFullScreenVertex, kColorAdjustFragment, fullScreen);
    adjust->SetDefault("_Saturation", ShaderValue::Of(1.0f));
    adjust->SetDefault("_Contrast", ShaderValue::Of(1.0f));
    adjust->SetDefault("_Brightness", ShaderValue::Of(0.0f));
    adjust->SetDefault("_Tint", ShaderValue::Of(Vector4(1, 1, 1, 1)));
    auto vignette = Shader::Create("Hidden/Vignette", kFullScreenVertex, kVignetteFragment, fullScreen);
    vignette->SetDefault("_Intensity", ShaderValue::Of(0.6f));
    vignette->SetDefault("_Color", ShaderValue::Of(Vector4(0, 0, 0, 1)));
    Shader::Create("Hidden/Grayscale", kFullScreenVertex, kGrayscaleFragment, fullScreen)
        ->SetDefault("_Amount", ShaderValue::Of(1.0f));
}

}  // namespace tb
