// The game's shader set, compiled on first use. Lighting is stylised for a bright beach: hemisphere
// ambient, a wrapped sun term with soft shadows from the sun's map, a touch of specular, then fog.

#include <string>

#include "engine/render/shader.h"

namespace tb {
namespace {

// Shared pieces ---------------------------------------------------------------------------------

// What every surface vertex stage reads (mesh streams and the per-instance model matrix) and passes on.
const std::string kSurfaceVertexInputs = R"(#version 300 es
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
)";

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

// This vertex stage serves the lit, transparent, unlit and particle shaders, so a change to its
// outputs reaches each of them. The normal transform needs three perpendicular axes with non-zero
// scale: for scale (2,1,1), a normal (1,1,0) is divided to (0.25,1,0) and then multiplied to
// (0.5,1,0), which stays square to the stretched surface. The result is not unit length, so the
// lit fragment stage normalises it again. The constant must stay below kSurfaceVertexInputs,
// because both strings are built at start-up in file order.
const std::string kLitVertex = kSurfaceVertexInputs + R"(void main() {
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
uniform vec4 tb_ShadowBias;    // x: world units towards the sun
uniform vec4 _fogColor;        // rgb, a = on
uniform vec4 _fogDistance;     // start, end, height start, height end

float SunShadow(vec3 world, vec3 n) {
    if (tb_ShadowParams.z < 0.5) return 1.0;
    // Push the lookup off the surface along the normal: no acne on slopes facing away from the sun.
    vec3 p = world + n * (tb_ShadowParams.y * tb_ShadowRange.w * 2.0) + tb_SunDir.xyz * tb_ShadowBias.x;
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
    // Faces turned from the sun get (almost) none of it: skip the four shadow lookups there.
    float shadow = ndl > 0.0 ? SunShadow(world, n) : 1.0;
    vec3 v = normalize(tb_CameraPos.xyz - world);
    vec3 h = normalize(tb_SunDir.xyz + v);
    float specular = pow(max(dot(n, h), 0.0), 48.0) * gloss * step(0.0, ndl);
    vec3 sun = tb_SunColor.rgb * (wrapped * shadow);
    return albedo * (Ambient(n) * 0.55 + sun * 0.75) + tb_SunColor.rgb * specular * shadow;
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

// Assembles the fragment source for both the opaque and the see-through lit shader from the same
// pieces. The two differ only in the alpha written at the end, so a lighting change reaches both.
std::string LitFragment(bool transparent) {
    // The shared inputs go first because GLSL ES requires the #version line before anything else,
    // and the precision statement there must precede the float declarations added below.
    std::string s = kSurfaceInputs;
    // The overlay uniforms sit behind the keyword so the plain variant declares no second sampler.
    // The two dissolve values run in opposite directions, which the mask formulas in main account
    // for.
    s += R"(uniform vec4 _EmissionColor;
uniform float _Glossiness;
uniform float _Cutoff;
#ifdef _SURFACE_OVERLAY_ON
uniform sampler2D _EmissionMap;
uniform float _EmissionStrength;
uniform float _BloodDissolve;  // 0 none .. 1 all of the surface under the first overlay
uniform float _SandDissolve;   // 1 none .. 0 all of the surface under the second overlay
uniform vec4 _BloodColor;
uniform vec4 _SandColor;
#endif
out vec4 o_color;
)";
    // GLSL needs functions declared before use, so the lighting block has to land between the
    // inputs and main.
    s += kLightingFunctions;
    // Each mask sums two sines, so -2..2 becomes 0..1, and an overlay covers the places where its
    // mask lies below a threshold. With _BloodDissolve at 1 the threshold is 0.75, giving full
    // cover for masks up to 0.67 and a soft edge to 0.75; at 0 nothing is covered. The second
    // overlay is mixed after the first and so lies on top of it; facing straight down raises its
    // limit from 0.75 to 1.10. The normal is flipped on back faces before the overlays and
    // lighting use it. The text stops inside the final vec4 call, which the lines below complete.
    s += R"(
#ifdef _SURFACE_OVERLAY_ON
// Two blotchy masks from the texture coordinates (a few sines, no texture fetch), each 0..1; a
// full overlay covers three quarters of the surface, so the skin still shows through.
vec2 OverlayMasks(vec2 uv) {
    vec2 p = uv * vec2(38.0, 21.0);
    float a = sin(p.x + 2.0 * sin(p.y * 0.9)) + sin(p.y * 1.7 + 2.0 * sin(p.x * 0.6));
    float b = sin(p.x * 1.3 - 2.0 * sin(p.y * 1.1)) + sin(p.y * 1.2 + 2.0 * sin(p.x * 0.8));
    return vec2(a, b) * 0.25 + 0.5;
}
#endif

void main() {
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
#ifdef _ALPHATEST_ON
    if (albedo.a < _Cutoff) discard;
#endif
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
#ifdef _SURFACE_OVERLAY_ON
    vec2 masks = OverlayMasks(v_uv);
    // The second overlay settles on the underside first.
    float under = clamp(-n.y, 0.0, 1.0) * 0.35;
    albedo.rgb = mix(albedo.rgb, _BloodColor.rgb, smoothstep(0.0, 0.08, _BloodDissolve * 0.75 - masks.x));
    albedo.rgb = mix(albedo.rgb, _SandColor.rgb, smoothstep(0.0, 0.08, (1.0 - _SandDissolve) * (0.75 + under) - masks.y));
#endif
    vec3 c = Lighting(albedo.rgb, n, v_world, _Glossiness) + _EmissionColor.rgb;
#ifdef _SURFACE_OVERLAY_ON
    c += texture(_EmissionMap, v_uv).rgb * _EmissionStrength;
#endif
    o_color = vec4(ApplyFog(c, v_world), )";
    // The see-through variant keeps texture alpha times _Color alpha times vertex alpha. The
    // opaque one writes 1.0, so a texture's alpha channel never leaks into the render target, even
    // when it was used for the cutout test.
    s += transparent ? "albedo.a" : "1.0";
    // Closes the vec4 call and the main body left open by the block above.
    s += ");\n}\n";
    return s;
}

// Used by the opaque and the see-through unlit shader. It declares the camera and fog uniforms
// itself because it does not include the lighting block, and it applies distance fog only, with no
// height part: start 10 and end 60 give half fog at distance 35. Fog changes the colour but leaves
// alpha alone, so a faded surface keeps its transparency.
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
const std::string kWaterVertex = kSurfaceVertexInputs + R"(uniform vec4 tb_Time;
uniform vec4 _WaveParams;  // height, length, speed, choppiness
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

// Builds the water fragment with its own input list instead of kSurfaceInputs, since it also needs
// the clip position and crest height that kWaterVertex writes. Those declarations must match that
// stage's outputs in name and type or the program will not link.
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
    // Supplies the sun, camera and fog uniforms along with SunShadow, Ambient and ApplyFog for the
    // body below. Water mixes its own light and does not call Lighting, so changes to that
    // function leave the sea as it is.
    s += kLightingFunctions;
    // Vertex colours steer the water: red 1 is shallow and 0 deep, green above 0.75 adds foam, and
    // alpha scales the waves in the vertex stage. Fresnel is (1 - cos)^4, so a view angle with
    // cosine 0.5 gives only 0.06 while a grazing view gives 1, which turns the surface to sky
    // colour and makes it opaque. Foam starts once crest plus 0.35 of the ripple texture passes
    // 0.55: crest 0.6 with ripple 0.5 gives 0.775, about 0.59 foam. With refraction on, the final
    // body is 65% tinted background, sampled at the pixel's screen position and shifted by the
    // normal.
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

// Particles take neither lighting nor fog: texture, vertex colour and _Color are multiplied, alpha
// included. The same source serves both particle shaders, and only their blend mode differs.
const std::string kParticleFragment = kSurfaceInputs + R"(out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv) * v_color * _Color; }
)";

// Covers the screen with one triangle made from the vertex index, so no vertex buffer is read.
// Indices 0, 1 and 2 give (0,0), (2,0) and (0,2), which become clip corners (-1,-1), (3,-1) and
// (-1,3). The part that falls on screen has v_uv exactly in 0..1. The draw must therefore be three
// vertices starting at index 0, and one triangle also avoids a diagonal seam.
const char* kFullScreenVertex = R"(#version 300 es
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

// The sky is drawn after the opaque scene at the far plane, so only the pixels nothing covers pay
// for it. The view ray is found per vertex: far-plane points are affine across the screen, so the
// interpolated ray is exact and the fragment stage needs no matrix.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 tb_InvViewProj;
uniform vec4 tb_CameraPos;
out vec3 v_ray;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec4 clip = vec4(p * 2.0 - 1.0, 1.0, 1.0);
    vec4 far = tb_InvViewProj * clip;
    v_ray = far.xyz / far.w - tb_CameraPos.xyz;
    gl_Position = clip;
}
)";

// The ray arrives with varying length and must be normalised per pixel before its height is used.
// Above the horizon the 0.6 power brings in the top colour quickly; below it the ground colour is
// complete at a height of -0.25. The sun is a tight core plus a wide glow: two degrees off centre,
// the 900th power has already fallen to about 0.58, while the 12th power has barely changed.
const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec3 v_ray;
uniform vec4 tb_SkyTop;
uniform vec4 tb_SkyHorizon;
uniform vec4 tb_SkyGround;
uniform vec4 tb_SunDir;
uniform vec4 tb_SunColor;
out vec4 o_color;
void main() {
    vec3 dir = normalize(v_ray);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(tb_SkyHorizon.rgb, tb_SkyTop.rgb, pow(y, 0.6)) : mix(tb_SkyHorizon.rgb, tb_SkyGround.rgb, clamp(-y * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, tb_SunDir.xyz), 0.0);
    c += tb_SunColor.rgb * (pow(sun, 900.0) * 1.5 + pow(sun, 12.0) * 0.18);
    o_color = vec4(c, 1.0);
}
)";

// A plain copy that keeps the source alpha, unlike the other image effects here, which write 1.0.
const std::string kBlitFragment = kImageEffectInputs + R"(out vec4 o_color;
void main() { o_color = texture(_MainTex, v_uv); }
)";

// The order matters: saturation, then contrast around mid-grey, then brightness, then tint. A grey
// 0.7 with contrast 1.5 and brightness 0.1 becomes 0.2 * 1.5 + 0.5 + 0.1 = 0.9. Saturation 0
// leaves only the luma, and values above 1 push colours away from it. Nothing is clamped in the
// shader.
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

// Distance is measured in texture coordinates, so the darkening is an oval on a wide screen. It
// starts about 0.17 from the centre and is complete at 0.625; the corners, at 0.71, therefore get
// the full _Intensity. The image is mixed towards _Color, so a vignette need not be black.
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

// The luma weights add up to 1, so greys keep their value while pure green drops to 0.587. _Amount
// blends from the untouched image at 0 to full grey at 1.
const std::string kGrayscaleFragment = kImageEffectInputs + R"(uniform float _Amount;
out vec4 o_color;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    o_color = vec4(mix(c, vec3(l), _Amount), 1.0);
}
)";

// Shared by the occlusion and depth-of-field shaders, which paste it after their own header.
// LinearDepth undoes the perspective depth curve and returns distance along the view axis in world
// units: with near 1 and far 3, stored values 0, 0.5 and 1 give 1, 1.5 and 3. It holds only for a
// perspective projection, and tb_ClipPlanes must match the camera that wrote the depth texture.
const std::string kDepthFunctions = R"(
uniform highp sampler2D _CameraDepthTexture;
uniform vec4 tb_ClipPlanes;  // near, far
uniform vec4 tb_ScreenParams;
highp float LinearDepth(vec2 uv) {
    highp float z = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    highp float n = tb_ClipPlanes.x, f = tb_ClipPlanes.y;
    return 2.0 * n * f / (f + n - z * (f - n));
}
)";

// Ambient occlusion: twelve depth samples on a rotated spiral around each pixel; a sample closer to
// the camera than the pixel (within the radius) occludes it.
const std::string kAmbientOcclusionFragment =
    "#version 300 es\nprecision highp float;\nin vec2 v_uv;\nuniform sampler2D _MainTex;\n" +
    kDepthFunctions + R"(
uniform float _Intensity;
uniform float _Radius;
out vec4 o_color;
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    float d = LinearDepth(v_uv);
    if (d > tb_ClipPlanes.y * 0.98) { o_color = vec4(c, 1.0); return; }
    // Radius in uv: the world radius projected at this depth (vertical field of view near 60 degrees).
    float r = _Radius / (d * 1.15);
    float noise = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    // The surface's own depth slope, from the smaller of the forward and backward differences (the
    // larger one may cross an edge): samples are compared with the surface's plane, so a floor seen
    // at a grazing angle does not occlude itself.
    vec2 t = tb_ScreenParams.zw;
    float dxp = LinearDepth(v_uv + vec2(t.x, 0.0)) - d, dxn = d - LinearDepth(v_uv - vec2(t.x, 0.0));
    float dyp = LinearDepth(v_uv + vec2(0.0, t.y)) - d, dyn = d - LinearDepth(v_uv - vec2(0.0, t.y));
    vec2 slope = vec2(abs(dxp) < abs(dxn) ? dxp : dxn, abs(dyp) < abs(dyn) ? dyp : dyn) / t;
    float occlusion = 0.0;
    for (int i = 0; i < 12; ++i) {
        float t = (float(i) + 0.5) / 12.0;
        float a = (float(i) * 2.39996 + noise * 6.2831);
        vec2 offset = vec2(cos(a), sin(a) * tb_ScreenParams.x * tb_ScreenParams.w) * r * t;
        float s = LinearDepth(v_uv + offset);
        float diff = d + dot(slope, offset) - s;
        occlusion += step(0.02 * d, diff) * (1.0 - smoothstep(_Radius * 0.5, _Radius * 2.0, diff));
    }
    float ao = 1.0 - _Intensity * occlusion / 12.0;
    o_color = vec4(c * ao, 1.0);
}
)";

// Bokeh depth of field: a thin-lens circle of confusion per pixel and a golden-angle disc gather in
// which each sample counts only if its own disc reaches this pixel.
const std::string kDepthOfFieldFragment =
    "#version 300 es\nprecision highp float;\nin vec2 v_uv;\nuniform sampler2D _MainTex;\n" +
    kDepthFunctions + R"(
uniform vec4 _Lens;  // f-number, focus distance (m), focal length (m), largest radius (px at 720 lines)
out vec4 o_color;
float CocPixels(float depth) {
    float f = _Lens.z, s = _Lens.y, apertureDiameter = _Lens.z / max(_Lens.x, 0.1);
    float coc = abs(apertureDiameter * f * (depth - s) / (depth * max(s - f, 0.001)));
    float pixels = coc / 0.024 * tb_ScreenParams.y;
    return min(pixels, _Lens.w * tb_ScreenParams.y / 720.0);
}
void main() {
    float centre = CocPixels(LinearDepth(v_uv));
    vec3 sum = texture(_MainTex, v_uv).rgb;
    float weight = 1.0;
    for (int i = 1; i < 24; ++i) {
        float t = sqrt(float(i) / 24.0);
        float a = float(i) * 2.39996;
        vec2 offsetPx = vec2(cos(a), sin(a)) * t * _Lens.w * tb_ScreenParams.y / 720.0;
        vec2 uv = v_uv + offsetPx * tb_ScreenParams.zw;
        float reach = max(CocPixels(LinearDepth(uv)), centre);
        float w = clamp(reach - length(offsetPx) + 1.0, 0.0, 1.0);
        sum += texture(_MainTex, uv).rgb * w;
        weight += w;
    }
    o_color = vec4(sum / weight, 1.0);
}
)";

// Fast approximate anti-aliasing: blends along the local luma edge direction.
const std::string kFxaaFragment = kImageEffectInputs + R"(uniform vec4 _MainTex_TexelSize;
out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 m = texture(_MainTex, v_uv).rgb;
    float lNW = Luma(texture(_MainTex, v_uv + vec2(-1.0, -1.0) * t).rgb);
    float lNE = Luma(texture(_MainTex, v_uv + vec2(1.0, -1.0) * t).rgb);
    float lSW = Luma(texture(_MainTex, v_uv + vec2(-1.0, 1.0) * t).rgb);
    float lSE = Luma(texture(_MainTex, v_uv + vec2(1.0, 1.0) * t).rgb);
    float lM = Luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2(-((lNW + lNE) - (lSW + lSE)), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * t;
    vec3 a = 0.5 * (texture(_MainTex, v_uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(_MainTex, v_uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(_MainTex, v_uv - dir * 0.5).rgb + texture(_MainTex, v_uv + dir * 0.5).rgb);
    float lb = Luma(b);
    o_color = vec4((lb < lMin || lb > lMax) ? a : b, 1.0);
}
)";

// Colour grading: colour balance, exposure, optional ACES filmic curve, contrast, gamma, optional
// saturation and vignette stages. Each stage has an _ON keyword; its _OFF partner selects the variant
// without it (an undeclared keyword picks nothing), so a switched-off stage costs nothing.
const std::string kGradingFragment = kImageEffectInputs + R"(uniform vec4 _Color;  // balance per channel
uniform float _Exposure;
uniform float _Contrast;
uniform float _Gamma;
uniform float _Saturation;
uniform float _VignetteIntensity;
out vec4 o_color;
vec3 Aces(vec3 x) { return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0); }
void main() {
    vec3 c = texture(_MainTex, v_uv).rgb;
    c = max(c + _Color.rgb, 0.0) * _Exposure;
#ifdef ACES_ON
    c = Aces(c);
#endif
    c = (c - 0.5) * _Contrast + 0.5;
    c = pow(max(c, 0.0), vec3(1.0 / max(_Gamma, 0.01)));
#ifdef Saturation_ON
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, _Saturation);
#endif
#ifdef Vignette_ON
    vec2 d = v_uv - 0.5;
    c *= 1.0 - _VignetteIntensity * smoothstep(0.25, 0.8, length(d) * 1.25);
#endif
    o_color = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

// Cheap bloom and blur for phones: a bright pass that also shrinks, a five-tap blur along "offset"
// (in texture coordinates), and a blend that adds the glow over the original "_ColorBuffer".
const std::string kBloomShrinkFragment = kImageEffectInputs + R"(uniform vec4 _MainTex_TexelSize;
uniform float threshold;
uniform float pullup;
out vec4 o_color;
void main() {
    vec2 t = _MainTex_TexelSize.xy;
    vec3 c = 0.25 * (texture(_MainTex, v_uv + vec2(-t.x, -t.y)).rgb + texture(_MainTex, v_uv + vec2(t.x, -t.y)).rgb +
                     texture(_MainTex, v_uv + vec2(-t.x, t.y)).rgb + texture(_MainTex, v_uv + vec2(t.x, t.y)).rgb);
    o_color = vec4(max(c - threshold, 0.0) * pullup, 1.0);
}
)";

// The five weights, 0.4 + 2 * 0.22 + 2 * 0.08, add up to 1, so the blur neither brightens nor
// darkens. One pass smears along a single direction; a blur both ways takes two passes with
// "offset" along each axis in turn.
const std::string kMobileBlurFragment = kImageEffectInputs + R"(uniform vec4 offset;
out vec4 o_color;
void main() {
    vec2 d = offset.xy;
    vec3 c = texture(_MainTex, v_uv).rgb * 0.4 + (texture(_MainTex, v_uv + d * 0.5).rgb + texture(_MainTex, v_uv - d * 0.5).rgb) * 0.22 +
             (texture(_MainTex, v_uv + d).rgb + texture(_MainTex, v_uv - d).rgb) * 0.08;
    o_color = vec4(c, 1.0);
}
)";

// Here _MainTex is the glow and _ColorBuffer the untouched scene, so swapping the two would scale
// the scene instead. Both are read at the same 0..1 coordinates, which lets the glow texture be
// smaller. Intensity 0 returns the scene unchanged.
const std::string kBloomBlendFragment = kImageEffectInputs + R"(uniform sampler2D _ColorBuffer;
uniform float intensity;
out vec4 o_color;
void main() { o_color = vec4(texture(_ColorBuffer, v_uv).rgb + texture(_MainTex, v_uv).rgb * intensity, 1.0); }
)";

}  // namespace

// Creates each built-in shader under its name from the sources above and gives its uniforms
// starting values. The source strings are built during static initialisation, so this must not run
// from another file's static initialiser, where they could still be empty.
void RegisterBuiltinShaders() {
    // _SURFACE_OVERLAY_ON: an emission map and two painted-on overlays; only materials that ask pay for it.
    const std::vector<std::string> litKeywords = {"_ALPHATEST_ON", "_SURFACE_OVERLAY_ON"};
    // The empty braces keep ShaderState's own defaults, and the keyword list names the two #ifdef
    // branches in the lit source that a material can switch on.
    auto lit = Shader::Create("Tidebite/Lit", kLitVertex, LitFragment(false), {}, litKeywords);
    // Gloss scales the specular term directly, so the strongest highlight adds 0.2 of the sun
    // colour.
    lit->SetDefault("_Glossiness", ShaderValue::Of(0.2f));
    // Read only by the cutout variant: alpha below 0.5 is discarded, while exactly 0.5 is kept.
    lit->SetDefault("_Cutoff", ShaderValue::Of(0.5f));
    // This dissolve runs backwards, so 1 means no overlay. A value of 0 would cover about three
    // quarters of every surface that turns the overlay keyword on.
    lit->SetDefault("_SandDissolve", ShaderValue::Of(1.0f));
    // The overlay colours only replace albedo.rgb, so their fourth component is not read.
    lit->SetDefault("_BloodColor", ShaderValue::Of(Vector4{0.55f, 0.02f, 0.03f, 1}));
    lit->SetDefault("_SandColor", ShaderValue::Of(Vector4{0.86f, 0.74f, 0.52f, 1}));
    // Shared by the see-through lit and unlit shaders, so a change here affects both.
    ShaderState transparent{BlendMode::Alpha, false, true, CullMode::Back, RenderQueue::Transparent, false};
    // No keywords are listed, so this variant has neither the cutout nor the overlays, and their
    // defaults are not needed.
    Shader::Create("Tidebite/Transparent", kLitVertex, LitFragment(true), transparent)
        ->SetDefault("_Glossiness", ShaderValue::Of(0.2f));
    Shader::Create("Tidebite/Unlit", kLitVertex, kUnlitFragment, {}, {"_ALPHATEST_ON", "_FOG_ON"})
        ->SetDefault("_Cutoff", ShaderValue::Of(0.5f));
    // Same source as the opaque unlit shader, but without the cutout keyword, hence no _Cutoff
    // default.
    Shader::Create("Tidebite/Unlit Transparent", kLitVertex, kUnlitFragment, transparent, {"_FOG_ON"});
    // The queue value is ten below the other see-through shaders, which gives the sea its own
    // place in the order relative to surfaces and particles blended over it. Culling is off, so
    // the surface also shows from below.
    ShaderState water{BlendMode::Alpha, false, true, CullMode::Off, RenderQueue::Transparent - 10, false};
    // Only the _REFRACTION variant reads _RefractionTex, so a material that turns it on must also
    // supply that texture.
    auto sea = Shader::Create("Tidebite/Water", kWaterVertex, WaterFragment(), water, {"_REFRACTION"});
    // The alpha is the opacity when looking straight down at foam-free water; it rises to 1 at
    // grazing angles and under foam.
    sea->SetDefault("_Color", ShaderValue::Of(Vector4(0.20f, 0.78f, 0.80f, 0.72f)));
    sea->SetDefault("_DeepColor", ShaderValue::Of(Vector4(0.05f, 0.36f, 0.58f, 1.0f)));
    // The alpha caps the foam mix, so even the thickest foam keeps a tenth of the water colour.
    sea->SetDefault("_FoamColor", ShaderValue::Of(Vector4(0.96f, 0.99f, 1.0f, 0.9f)));
    // Height, length, speed and choppiness. The three waves add up to at most 1.75 times the
    // height, here 0.315 units, which is why the vertex stage divides by a * 1.75 to get a crest
    // value within -1..1. The main wave is 9 units long and the other two roughly 5.3 and 3.1.
    // Choppiness only tilts the normals and moves no vertex.
    sea->SetDefault("_WaveParams", ShaderValue::Of(Vector4(0.18f, 9.0f, 1.1f, 1.0f)));
    ShaderState particle{BlendMode::Alpha, false, true, CullMode::Off, RenderQueue::Transparent, false};
    Shader::Create("Tidebite/Particle", kLitVertex, kParticleFragment, particle);
    // Copied from the particle state so the two versions differ in nothing but how they blend.
    ShaderState additive = particle;
    additive.blend = BlendMode::Additive;
    Shader::Create("Tidebite/Particle Additive", kLitVertex, kParticleFragment, additive);
    // Shared by the sky and the image effects below. Blending is opaque, so each pass replaces
    // what its target held at the pixels it draws.
    ShaderState fullScreen{BlendMode::Opaque, false, false, CullMode::Off, RenderQueue::Background, false};
    Shader::Create("Tidebite/Sky", kSkyVertex, kSkyFragment, fullScreen);
    Shader::Create("Hidden/Blit", kFullScreenVertex, kBlitFragment, fullScreen);
    // The four defaults are neutral: until a material changes one, the image passes through
    // unaltered.
    auto adjust = Shader::Create("Hidden/ColorAdjust", kFullScreenVertex, kColorAdjustFragment, fullScreen);
    adjust->SetDefault("_Saturation", ShaderValue::Of(1.0f));
    adjust->SetDefault("_Contrast", ShaderValue::Of(1.0f));
    adjust->SetDefault("_Brightness", ShaderValue::Of(0.0f));
    adjust->SetDefault("_Tint", ShaderValue::Of(Vector4(1, 1, 1, 1)));
    auto vignette = Shader::Create("Hidden/Vignette", kFullScreenVertex, kVignetteFragment, fullScreen);
    // At 0.6 the corners move 60% of the way to _Color, black by default.
    vignette->SetDefault("_Intensity", ShaderValue::Of(0.6f));
    vignette->SetDefault("_Color", ShaderValue::Of(Vector4(0, 0, 0, 1)));
    Shader::Create("Hidden/Grayscale", kFullScreenVertex, kGrayscaleFragment, fullScreen)
        ->SetDefault("_Amount", ShaderValue::Of(1.0f));
    // Intensity and radius have no defaults here, so the material must set both, and the camera's
    // depth texture has to be bound.
    Shader::Create("Hidden/AmbientOcclusion", kFullScreenVertex, kAmbientOcclusionFragment, fullScreen);
    // _Lens must be set by the material. As a worked case, f/2 at 50 mm focused at 2 m gives a
    // point at 4 m a circle of 0.32 mm, or 9.6 pixels on a 720-line image, before the cap in the
    // fourth component applies.
    Shader::Create("Hidden/DepthOfField", kFullScreenVertex, kDepthOfFieldFragment, fullScreen);
    Shader::Create("Hidden/FXAA", kFullScreenVertex, kFxaaFragment, fullScreen);
    auto shrink =
        Shader::Create("Hidden/Mobile Bloom Shrink", kFullScreenVertex, kBloomShrinkFragment, fullScreen);
    // The threshold is subtracted from each channel and the rest multiplied by pullup, so 0.5 and
    // 2 map 0.75 to 0.5 and keep full white at 1. Changing one alone shifts the overall glow
    // strength.
    shrink->SetDefault("threshold", ShaderValue::Of(0.5f));
    shrink->SetDefault("pullup", ShaderValue::Of(2.0f));
    Shader::Create("Hidden/Mobile Blur", kFullScreenVertex, kMobileBlurFragment, fullScreen);
    Shader::Create("Hidden/Mobile Bloom Blend", kFullScreenVertex, kBloomBlendFragment, fullScreen)
        ->SetDefault("intensity", ShaderValue::Of(1.0f));
    // The three keywords match the #ifdef names in the grading source letter for letter; a
    // different spelling would leave that stage out.
    auto grading = Shader::Create("Hidden/BRINE Utilities/GE", kFullScreenVertex, kGradingFragment,
                                  fullScreen, {"ACES_ON", "Saturation_ON", "Vignette_ON"});
    // The balance is added to the image rather than multiplied, so zero, not white, is the neutral
    // value.
    grading->SetDefault("_Color", ShaderValue::Of(Vector4(0, 0, 0, 1)));
    grading->SetDefault("_Exposure", ShaderValue::Of(1.0f));
    grading->SetDefault("_Contrast", ShaderValue::Of(1.0f));
    // The exponent is 1 / gamma, so values above 1 brighten the mid-tones: gamma 2 turns 0.25 into
    // 0.5.
    grading->SetDefault("_Gamma", ShaderValue::Of(1.0f));
    grading->SetDefault("_Saturation", ShaderValue::Of(1.0f));
    // Has an effect only with Vignette_ON, where it halves the brightness of the corners.
    grading->SetDefault("_VignetteIntensity", ShaderValue::Of(0.5f));
}

}  // namespace tb
