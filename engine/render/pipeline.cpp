// The frame's drawing: cameras in depth order; per camera the pre-render callbacks, culling, the
// per-object callbacks, the sun's shadow map, the clear or sky, opaque draws batched into instanced
// calls, transparent draws back to front, and the image-effect chain.

#include "engine/render/pipeline.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"
#include "engine/core/profile.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_item.h"
#include "engine/render/graphics.h"
#include "engine/render/lighting.h"
#include "engine/render/program.h"
#include "engine/render/renderer.h"

namespace tb {
namespace {

// Points with Dot(n, p) + d >= 0 are on the inner side. The normal is left unnormalised, which is
// fine for a sign test because both sides of the comparison scale alike.
struct Plane {
    Vector3 n;
    float d;
};

struct Frustum {
    Plane planes[6];
    // Takes the planes straight from a view-projection matrix. A clip-space point is inside when
    // -w <= x, y, z <= w, so each plane is the w row plus or minus one of the others, in the order
    // left, right, bottom, top, near, far. The planes come out in the space the matrix maps from,
    // here world space.
    explicit Frustum(const Matrix4x4& m) {
        Vector4 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2), r3 = m.GetRow(3);
        Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
        for (int i = 0; i < 6; ++i) planes[i] = {{p[i].x, p[i].y, p[i].z}, p[i].w};
    }
    bool Intersects(const Bounds& b) const {
        for (auto& p : planes) {
            // Half the box's extent measured along the plane normal. If even the corner furthest
            // inwards is behind one plane, the whole box is outside. A box near a frustum corner
            // can pass without being visible, so the test may keep too much but does not drop a
            // visible box.
            float r = b.extents.x * std::fabs(p.n.x) + b.extents.y * std::fabs(p.n.y) +
                      b.extents.z * std::fabs(p.n.z);
            if (Vector3::Dot(p.n, b.center) + p.d + r < 0) return false;
        }
        return true;
    }
};

// Per-render scratch lists; nested renders (a camera rendered from another's callback) get their own.
struct Scratch {
    // Collect fills items, then Sort copies each drawable one into opaque or transparent; the
    // shadow pass uses items alone.
    std::vector<DrawItem> items, opaque, transparent;
    std::vector<Renderer*> visible;
    // Sixteen floats per item, in the order of the list being drawn.
    std::vector<float> instances;
    std::vector<Camera::Callback> callbacks;
    std::vector<ImageEffect> chain;
};

// The GL state last set through DrawBatch and ApplyState, so that repeated values cost no call.
// The defaults match no real value, so after Reset each state is issued again. Code that changes
// GL directly must call Reset afterwards, or later draws skip calls they need.
struct GlCache {
    unsigned program = ~0u;
    // Compared by address alone: values changed on the same material are not uploaded again until
    // a Reset or a program switch.
    const Material* material = nullptr;
    int blend = -1, zWrite = -1, zTest = -1, cull = -1;
    void Reset() { *this = GlCache{}; }
};

// Everything the pipeline keeps between calls. GL names start at 0 and are created on first use,
// and ReleasePipeline sets them back to 0 so that they can be made again.
struct PipelineState {
    std::vector<std::unique_ptr<Scratch>> scratch;
    int depth = 0;
    // The camera being rendered and where its final image goes. RenderCamera saves and restores
    // these three around itself, so nested renders unwind properly.
    Camera* current = nullptr;
    RenderTexture* finalTarget = nullptr;
    bool finalIsScreen = true;
    unsigned instanceVbo = 0;
    size_t instanceBytes = 0;
    unsigned emptyVao = 0;
    // Sun shadows
    unsigned shadowFbo = 0, shadowDepth = 0;
    int shadowSize = 0;
    TexturePtr shadowTexture;
    // The frame whose shadow map is already drawn; -1 means none yet.
    int shadowFrame = -1;
    bool shadowsOn = false;
    unsigned shadowProgram = 0;
    int shadowViewProjLoc = -1;
    GlCache cache;
    // Counters go into building while a frame is drawn and are copied to stats at its end, so
    // readers see a finished frame.
    RenderStats stats, building;
    // The frame's camera list, kept so that drawing a frame allocates nothing once warmed up.
    std::vector<Camera*> cameras;
    std::vector<Ref<Camera>> cameraRefs;
};

PipelineState& S() {
    static PipelineState s;
    return s;
}

// Hands out the scratch for the current nesting depth, adding one when the depth is new. The lists
// sit behind unique_ptr, so a reference held by an outer render stays valid when the vector grows.
// Each call must be matched by one decrement of depth.
Scratch& PushScratch() {
    auto& s = S();
    if (static_cast<int>(s.scratch.size()) <= s.depth) s.scratch.push_back(std::make_unique<Scratch>());
    Scratch& sc = *s.scratch[static_cast<size_t>(s.depth++)];
    // Clearing keeps the capacity. The callbacks and chain lists are not cleared here;
    // RenderCamera empties them itself.
    sc.items.clear(), sc.opaque.clear(), sc.transparent.clear(), sc.visible.clear(), sc.instances.clear();
    return sc;
}

void ApplyState(const ShaderState& st) {
    auto& c = S().cache;
    int blend = static_cast<int>(st.blend);
    if (c.blend != blend) {
        c.blend = blend;
        if (st.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            glEnable(GL_BLEND);
            // For a source of 0.8 with alpha 0.5 over 0.3, Alpha gives 0.4 + 0.15 = 0.55 and
            // Additive gives 0.4 + 0.3 = 0.7. Alpha uses a separate factor for the alpha channel,
            // so coverage adds up instead of being multiplied by itself.
            if (st.blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            if (st.blend == BlendMode::Additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            // The source colour already contains its alpha, so it is added whole and only the
            // destination is scaled down.
            if (st.blend == BlendMode::Premultiplied) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
    }
    // The assignment inside the call updates the cache and picks the GL value in one step; the
    // next line does the same.
    if (c.zWrite != st.zWrite) glDepthMask((c.zWrite = st.zWrite) ? GL_TRUE : GL_FALSE);
    if (c.zTest != st.zTest) (c.zTest = st.zTest) ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    int cull = static_cast<int>(st.cull);
    if (c.cull != cull) {
        c.cull = cull;
        if (st.cull == CullMode::Off) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(st.cull == CullMode::Back ? GL_BACK : GL_FRONT);
        }
    }
}

// Uploads every item's model matrix in order; batch i then reads from its first item's slot.
void UploadInstances(const std::vector<DrawItem>& items, Scratch& sc) {
    sc.instances.resize(items.size() * 16);
    // 64 bytes is one 4x4 float matrix, matching the 16 floats reserved per item.
    for (size_t i = 0; i < items.size(); ++i) std::memcpy(&sc.instances[i * 16], items[i].model.data(), 64);
    auto& s = S();
    if (!s.instanceVbo) glGenBuffers(1, &s.instanceVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceVbo);
    size_t bytes = sc.instances.size() * sizeof(float);
    // Orphan the old storage so the driver need not wait for draws still reading it.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(std::max(bytes, s.instanceBytes)), nullptr,
                 GL_STREAM_DRAW);
    // The buffer only grows. After a list of 100 items (6400 bytes), a list of 10 still allocates
    // 6400 and fills the first 640.
    s.instanceBytes = std::max(bytes, s.instanceBytes);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), sc.instances.data());
}

// Points the instance matrix at slot 'first' of the uploaded buffer. The draw call used has no
// base-instance argument, so the start is put into the attribute offsets: for first = 5, column 2
// begins at 5 * 64 + 2 * 16 = 352 bytes.
void BindInstances(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, S().instanceVbo);
    // A mat4 attribute takes four consecutive locations, one vec4 column each.
    for (unsigned c = 0; c < 4; ++c) {
        glEnableVertexAttribArray(Attrib::Model0 + c);
        glVertexAttribPointer(Attrib::Model0 + c, 4, GL_FLOAT, GL_FALSE, 64,
                              reinterpret_cast<const void*>(first * 64 + c * 16));
        // Divisor 1 advances the matrix once per instance instead of once per vertex.
        glVertexAttribDivisor(Attrib::Model0 + c, 1);
    }
}

// Only neighbours in a list are compared, so how well items batch depends on the sort before it.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.material == b.material;
}

// Draws items[begin, end) that share mesh, sub-mesh and material as one instanced call.
void DrawBatch(const std::vector<DrawItem>& items, size_t begin, size_t end, bool shadowPass) {
    auto& s = S();
    const DrawItem& first = items[begin];
    // In the shadow pass the caller has already bound the program and state, and the items'
    // materials are null, so none of this may run.
    if (!shadowPass) {
        const Material* m = first.material;
        Shader::Program* program = m->shader() ? m->shader()->ProgramFor(m->keywordBits()) : nullptr;
        if (!program) return;
        if (s.cache.program != program->gl) {
            glUseProgram(program->gl);
            s.cache.program = program->gl;
            // Uniform values belong to a program, so after a switch the material must be applied
            // again even if it is the same one.
            s.cache.material = nullptr;
        }
        if (s.cache.material != m) {
            ApplyShaderValues(*program, &m->values());
            s.cache.material = m;
        }
        ApplyState(m->shader()->state());
    }
    // Comes before BindInstances, because attribute pointers are recorded in whichever vertex
    // array is bound at the time.
    if (!first.mesh->BindForDraw()) return;
    size_t offset = 0;
    int count = 0;
    first.mesh->SubMeshRange(first.subMesh, offset, count);
    if (count == 0) return;
    BindInstances(begin);
    const int instances = static_cast<int>(end - begin);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<const void*>(offset),
                            instances);
    s.building.drawCalls += 1;
    // Shadow calls are counted in drawCalls as well, so this is a subset and not a separate total.
    if (shadowPass) s.building.shadowDrawCalls += 1;
    // Three indices make a triangle: 36 indices drawn for 10 instances count as 120.
    s.building.triangles += count / 3 * instances;
}

// Uploads the matrices once, then walks the list in runs. With batching, A A A B B becomes the
// ranges [0, 3) and [3, 5); without it each item is its own call. The list must not be reordered
// after the upload, since an item's index is also its matrix slot.
void DrawList(std::vector<DrawItem>& items, Scratch& sc, bool batch, bool shadowPass) {
    if (items.empty()) return;
    TB_PROFILE_ZONE("draw submission");
    UploadInstances(items, sc);
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        if (batch)
            while (j < items.size() && SameBatch(items[i], items[j])) ++j;
        DrawBatch(items, i, j, shadowPass);
        i = j;
    }
    // Leaves no mesh's vertex array bound, so later attribute calls cannot alter it.
    glBindVertexArray(0);
}

// ---------------------------------------------------------------------------------------------
// Sun shadow map

const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 6) in mat4 i_model;
uniform mat4 tb_LightViewProj;
void main() { gl_Position = tb_LightViewProj * (i_model * vec4(a_position, 1.0)); }
)";
// Only depth is written, so the fragment stage has nothing to output.
const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Makes the depth texture and its framebuffer, or keeps them if the size is unchanged. When it has
// to build, it leaves framebuffer 0 bound, so callers must bind their own target afterwards.
bool EnsureShadowTarget(int size) {
    auto& s = S();
    if (s.shadowFbo && s.shadowSize == size) return true;
    if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo), glDeleteTextures(1, &s.shadowDepth);
    glGenTextures(1, &s.shadowDepth);
    glBindTexture(GL_TEXTURE_2D, s.shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    // Turns lookups into depth comparisons: a sample yields how far the reference depth is less
    // than or equal to the stored one, not the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowDepth, 0);
    GLenum none = GL_NONE;
    // The framebuffer has no colour attachment, so colour writes and reads are switched off.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::Errorf("Render: the {}x{} shadow map cannot be made; shadows are off", size, size);
        return false;
    }
    s.shadowSize = size;
    // The texture's own sampler: linear filtering gives hardware 2x2 comparison filtering.
    s.shadowTexture = Texture::WrapExternal(s.shadowDepth, size, size, "sun shadow map");
    s.shadowTexture->SetWrapMode(TextureWrapMode::Clamp);
    s.shadowTexture->SetFilterMode(FilterMode::Bilinear);
    return true;
}

// Publishes all-zero parameters, so the shadow strength is 0. An existing map keeps its size here,
// because asking for 1x1 would throw it away and force a rebuild at the next frame with shadows.
void PublishShadowsOff() {
    Shader::SetGlobalVector("tb_ShadowParams", {0, 0, 0, 0});
    // A shadow sampler still needs a depth texture bound; a 1x1 map keeps drivers quiet.
    if (EnsureShadowTarget(S().shadowSize ? S().shadowSize : 1))
        Shader::SetGlobalTexture("tb_ShadowMap", S().shadowTexture);
}

// Draws the casters' depth as seen from the sun and publishes the matrix and parameters needed to
// sample it. It changes the framebuffer, viewport and GL state, so it has to run before the
// camera's own target is bound.
void RenderShadowMap(const Camera& camera, Light& sun) {
    TB_PROFILE_ZONE("shadow map");
    auto& s = S();
    Scratch& sc = PushScratch();
    // Gives the scratch back on each way out, including the early return.
    struct Pop {
        ~Pop() { --S().depth; }
    } pop;
    const int size = QualitySettings::shadowMapSize();
    if (!EnsureShadowTarget(size)) {
        PublishShadowsOff();
        return;
    }
    const Transform* ct = camera.transform();
    const float distance = std::min(QualitySettings::shadowDistance, camera.farClipPlane);
    // The sphere reaches from the camera to the shadow distance: with a distance of 100 its radius
    // is 50 and its centre lies 50 ahead.
    const float radius = distance * 0.5f;
    Vector3 center = ct->position() + ct->forward() * radius;
    // Fit a light-aligned box around the sphere in front of the camera, snapped to whole texels so
    // the shadows do not shimmer as the camera moves.
    Quaternion lightRot = sun.transform()->rotation();
    // Only the sun's rotation counts, not its position. Flipping z makes the light look down -Z,
    // as the projection expects, so depth along the light is -z.
    Matrix4x4 lightView = Matrix4x4::Scale({1, 1, -1}) * Matrix4x4::Rotate(Quaternion::Inverse(lightRot));
    Vector3 c = lightView.MultiplyPoint3x4(center);
    const float texel = 2 * radius / static_cast<float>(size);
    // With radius 50 and a 2048 map a texel is about 0.0488 units, so c.x = 1.0 snaps down to 20
    // texels, about 0.977. The box then moves only in whole texels and a still edge keeps covering
    // the same ones.
    c.x = std::floor(c.x / texel) * texel, c.y = std::floor(c.y / texel) * texel;
    const float behind = 200.0f;  // casters up to this far towards the sun still cast into the box
    // Near and far are distances along the light. For c.z = -30 and radius 50 they are 30 - 50 -
    // 200 = -220 and 30 + 50 = 80; a negative near plane is valid in an orthographic projection.
    Matrix4x4 lightProj = Matrix4x4::Ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                           -c.z - radius - behind, -c.z + radius);
    Matrix4x4 lightViewProj = lightProj * lightView;
    Frustum frustum(lightViewProj);

    sc.items.clear();
    for (Renderer* r : Renderer::all()) {
        if (!r->castShadows || !r->isActiveAndEnabled()) continue;
        // Tested against the light's box and not the camera's view, so objects off screen can
        // still throw shadows into it.
        if (!frustum.Intersects(r->bounds())) continue;
        size_t before = sc.items.size();
        r->CollectDraws(camera, sc.items);
        // Transparent and non-casting shaders stay out of the map.
        for (size_t i = before; i < sc.items.size(); ++i) {
            const auto* sh = sc.items[i].material->shader().get();
            if (!sh || !sh->state().castsShadows || sh->state().queue >= RenderQueue::Transparent)
                sc.items[i].mesh = nullptr;
        }
    }
    std::erase_if(sc.items, [](const DrawItem& d) { return d.mesh == nullptr; });
    // Puts equal meshes side by side for batching. Material order does not matter, since two
    // materials on one mesh merge into one call once the pointers are cleared below.
    std::sort(sc.items.begin(), sc.items.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.mesh != b.mesh ? a.mesh < b.mesh : a.subMesh < b.subMesh;
    });
    for (auto& d : sc.items) d.material = nullptr;  // shadow batches group by mesh alone

    if (!s.shadowProgram) {
        s.shadowProgram = CompileProgram("sun shadow", kShadowVertex, kShadowFragment);
        s.shadowViewProjLoc =
            s.shadowProgram ? glGetUniformLocation(s.shadowProgram, "tb_LightViewProj") : -1;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glViewport(0, 0, size, size);
    // Set directly and not through ApplyState; the depth mask must also be on before glClear,
    // which obeys it.
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // thin props (leaves, flags) cast from both sides
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depths slightly away from the light, more on steep slopes, so lit surfaces do
    // not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    // Without a program nothing is drawn, and the map stays cleared, with no casters in it.
    if (s.shadowProgram) {
        glUseProgram(s.shadowProgram);
        glUniformMatrix4fv(s.shadowViewProjLoc, 1, GL_FALSE, lightViewProj.data());
        DrawList(sc.items, sc, true, true);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The state above was changed behind the cache's back.
    s.cache.Reset();

    // Clip space to texture space: [-1, 1] to [0, 1].
    Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    Shader::SetGlobalMatrix("tb_ShadowMatrix", bias * lightViewProj);
    const bool soft = sun.shadows == LightShadows::Soft && QualitySettings::shadows == ShadowQuality::All;
    Shader::SetGlobalVector("tb_ShadowParams",
                            {sun.shadowStrength, 1.0f / static_cast<float>(size), 1.0f, soft ? 1.0f : 0.0f});
    Shader::SetGlobalVector("tb_ShadowRange", {center.x, center.y, center.z, radius});
    Shader::SetGlobalVector("tb_ShadowBias", {sun.shadowBias, 0, 0, 0});
    Shader::SetGlobalTexture("tb_ShadowMap", s.shadowTexture);
}

void PublishLight(const Camera& camera) {
    Light* sun = Light::sun();
    if (sun) {
        // The light shines along its forward axis, while shaders receive the direction towards it.
        Vector3 towardsSun = -sun->transform()->forward();
        Color c = sun->color * sun->intensity;
        Shader::SetGlobalVector("tb_SunDir", {towardsSun, 0});
        Shader::SetGlobalVector("tb_SunColor", {c.r, c.g, c.b, 1});
    } else {
        // With no sun the direction is still a valid unit vector, and the black colour removes its
        // contribution.
        Shader::SetGlobalVector("tb_SunDir", {0, 1, 0, 0});
        Shader::SetGlobalVector("tb_SunColor", {0, 0, 0, 1});
    }
    Color sky = RenderSettings::ambientSkyColor * RenderSettings::ambientIntensity;
    Color ground = RenderSettings::ambientGroundColor * RenderSettings::ambientIntensity;
    Shader::SetGlobalColor("tb_AmbientSky", sky);
    Shader::SetGlobalColor("tb_AmbientGround", ground);
    Shader::SetGlobalColor("tb_SkyTop", RenderSettings::skyTopColor);
    Shader::SetGlobalColor("tb_SkyHorizon", RenderSettings::skyHorizonColor);
    Shader::SetGlobalColor("tb_SkyGround", RenderSettings::skyGroundColor);
    // Publishes the fog settings only while no value exists under this name, so one set elsewhere
    // is kept.
    if (!Shader::GetGlobal("_fogDistance")) RenderSettings::PublishFog();

    auto& s = S();
    const bool wantShadows = sun && sun->shadows != LightShadows::None &&
                             QualitySettings::shadows != ShadowQuality::Disable && camera.renderShadows;
    // One shadow map per frame, fitted to the first camera that wants shadows; cameras rendered on
    // demand in the same frame (refraction) reuse it.
    if (wantShadows && s.shadowFrame != Time::frameCount()) {
        s.shadowFrame = Time::frameCount();
        RenderShadowMap(camera, *sun);
        s.shadowsOn = true;
    } else if (!wantShadows) {
        PublishShadowsOff();
    } else if (s.shadowsOn) {
        Shader::SetGlobalTexture("tb_ShadowMap", s.shadowTexture);
    }
}

// Draws one triangle from three vertices with no vertex data, so the program's vertex shader must
// work out the positions from the vertex index. Depth, blend and cull state are left to the
// caller.
void DrawFullScreen(const Shader::Program& program, const ShaderValues* values) {
    auto& s = S();
    // An array with no attributes enabled, so nothing is fetched from a mesh's buffers.
    if (!s.emptyVao) glGenVertexArrays(1, &s.emptyVao);
    glUseProgram(program.gl);
    ApplyShaderValues(program, values);
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    s.building.drawCalls += 1;
    s.cache.Reset();
}

// Drawn after the opaque objects at the far plane: the depth test leaves it only the pixels no
// object covers, where drawing it first would shade every pixel of the screen once more.
void DrawSky() {
    // Looked up once, on the first call, and kept from then on.
    static ShaderPtr sky = Shader::Find("Tidebite/Sky");
    Shader::Program* program = sky ? sky->ProgramFor(0) : nullptr;
    if (!program) return;
    glEnable(GL_DEPTH_TEST);
    // Sky depth equals the cleared far value, which GL_LESS would reject.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    DrawFullScreen(*program, nullptr);
    // Other draws do not set the depth function, so it has to be put back here.
    glDepthFunc(GL_LESS);
}

void Clear(const Camera& camera) {
    // glClear obeys the depth mask, and an earlier draw may have left it off, in which case the
    // old depth would survive.
    glDepthMask(GL_TRUE);
    S().cache.zWrite = 1;
    switch (camera.clearFlags) {
        case CameraClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);  // the sky fills the rest after the opaque objects
            break;
        case CameraClearFlags::SolidColor: {
            Color c = camera.backgroundColor;
            glClearColor(c.r, c.g, c.b, c.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colour already in the target, so this camera draws over what is there with
        // fresh depth.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

// Works in three passes: find the visible renderers, run their callbacks, then gather draws.
// Gathering comes last so that it picks up whatever the callbacks changed.
void Collect(Camera& camera, const Frustum& frustum, Scratch& sc) {
    TB_PROFILE_ZONE("culling");
    const uint32_t mask = camera.cullingMask;
    for (Renderer* r : Renderer::all()) {
        if (!r->isActiveAndEnabled()) continue;
        int layer = r->gameObject()->layer();
        // Bit n of the mask stands for layer n: a mask of 0x100 shows layer 8 only.
        if (!((mask >> layer) & 1u)) continue;
        if (!frustum.Intersects(r->bounds())) continue;
        sc.visible.push_back(r);
    }
    // Callbacks may render other cameras (refraction), which reuse the renderer list but not 'sc'.
    for (Renderer* r : sc.visible) r->RunWillRender(camera);
    for (Renderer* r : sc.visible) {
        r->MarkVisible(Time::frameCount());
        r->CollectDraws(camera, sc.items);
    }
}

// Splits the items into two lists with opposite aims: opaque order saves state changes,
// transparent order must blend correctly. Items without a material or shader are dropped here, so
// DrawBatch can rely on a material.
void Sort(Camera& camera, Scratch& sc) {
    const Vector3 eye = camera.transform()->position();
    const Vector3 fwd = camera.transform()->forward();
    for (auto& d : sc.items) {
        if (!d.material || !d.material->shader()) continue;
        if (d.material->renderQueue() >= RenderQueue::Transparent) {
            // The bounds centre is used because geometry may lie far from its model origin, for
            // example when its points are already in world space.
            Vector3 at = d.renderer ? d.renderer->bounds().center : d.model.GetPosition();
            // Depth along the view direction, not distance: from an eye at the origin looking
            // along +Z, a point at (3, 0, 4) has depth 4, not 5.
            d.depth = Vector3::Dot(at - eye, fwd);
            d.key = sc.transparent.size();  // collection order breaks ties, as a stable sort would
            sc.transparent.push_back(d);
        } else {
            // The model origin is precise enough here, since for opaque items depth only affects
            // speed and not the image.
            d.depth = Vector3::Dot(d.model.GetPosition() - eye, fwd);
            sc.opaque.push_back(d);
        }
    }
    std::sort(sc.opaque.begin(), sc.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        // Address order means nothing in itself; it only brings equal shaders, materials and
        // meshes together.
        if (a.material->shader() != b.material->shader()) return a.material->shader() < b.material->shader();
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        return a.depth < b.depth;  // near first inside a batch, so hidden pixels are rejected early
    });
    // std::sort with a total order: std::stable_sort would take a buffer from the heap every frame.
    std::sort(sc.transparent.begin(), sc.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        int qa = a.material->renderQueue(), qb = b.material->renderQueue();
        if (qa != qb) return qa < qb;
        // The sorting order outranks depth, so a renderer with a higher value is drawn later, on
        // top, even when it is further away. Items without a renderer count as 0.
        int oa = a.renderer ? a.renderer->sortingOrder : 0, ob = b.renderer ? b.renderer->sortingOrder : 0;
        if (oa != ob) return oa < ob;
        // Far first: an item at depth 12 is drawn before one at 5, which then blends over it.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.key < b.key;
    });
}

void PublishCamera(const Camera& camera, int width, int height) {
    Matrix4x4 view = camera.worldToCameraMatrix();
    Matrix4x4 proj = camera.projectionMatrix();
    Matrix4x4 viewProj = proj * view;
    Shader::SetGlobalMatrix("tb_View", view);
    Shader::SetGlobalMatrix("tb_Projection", proj);
    Shader::SetGlobalMatrix("tb_ViewProj", viewProj);
    // Takes clip space back to world space, for shaders that rebuild a position or view ray from a
    // pixel.
    Shader::SetGlobalMatrix("tb_InvViewProj", viewProj.inverse());
    Shader::SetGlobalVector("tb_CameraPos", {camera.transform()->position(), 1});
    Shader::SetGlobalVector("tb_ScreenParams",
                            {static_cast<float>(width), static_cast<float>(height),
                             1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height)});
    Shader::SetGlobalVector("tb_ClipPlanes", {camera.nearClipPlane, camera.farClipPlane, 0, 0});
    // Time at four rates: after 40 seconds it holds 2, 40, 80 and 120.
    Shader::SetGlobalVector("tb_Time",
                            {Time::time() / 20.0f, Time::time(), Time::time() * 2.0f, Time::time() * 3.0f});
}

}  // namespace

namespace render {

Camera* CurrentCamera() {
    return S().current;
}
void SetCurrentCamera(Camera* camera) {
    S().current = camera;
}

// Tells where a null destination leads. Outside any camera render that is the screen; inside one
// it is the current camera's own target.
RenderTexture* FinalTarget(bool& isScreen) {
    auto& s = S();
    if (!s.current) {
        isScreen = true;
        return nullptr;
    }
    isScreen = s.finalIsScreen;
    return s.finalTarget;
}

// Renders one camera from callbacks to final image. It can be entered again from a callback, so it
// saves the outer camera's state, takes its own scratch, and puts everything back at the end.
void RenderCamera(Camera& camera) {
    if (!Display::isOpen() || !camera.gameObject()) return;
    auto& s = S();
    Camera* outerCamera = s.current;
    RenderTexture* outerTarget = s.finalTarget;
    bool outerIsScreen = s.finalIsScreen;
    s.current = &camera;
    s.building.cameras += 1;

    Scratch& sc = PushScratch();
    // Pre-render callbacks (copied: a callback may add or remove others).
    std::vector<Camera::Callback>& callbacks = sc.callbacks;
    callbacks.assign(camera.callbacks().begin(), camera.callbacks().end());
    for (auto& cb : callbacks)
        if (cb.pre && cb.Alive()) cb.pre(camera);

    // Size, target and effects are read after the callbacks, so changes made there already count
    // in this render.
    const int width = camera.pixelWidth(), height = camera.pixelHeight();
    s.finalTarget = camera.targetTexture.get();
    s.finalIsScreen = s.finalTarget == nullptr;
    // True when the camera's size differs from the screen's, such as 960x540 on a 1920x1080
    // display; the image is then drawn offscreen and stretched by the last blit.
    const bool scaled = s.finalIsScreen && (width != Display::width() || height != Display::height());
    const bool effects = camera.hasActiveImageEffects();
    RenderTexture* drawTarget = s.finalTarget;
    // Effects may read depth, so the offscreen image keeps its depth as a texture.
    if (effects || scaled) drawTarget = RenderTexture::GetTemporary(width, height, 24, effects);

    Frustum frustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    Collect(camera, frustum, sc);
    s.building.visibleRenderers += static_cast<int>(sc.visible.size());
    // Shader globals are shared by all cameras. They are published after Collect, because a camera
    // rendered from a callback there leaves its own values behind.
    PublishLight(camera);
    PublishCamera(camera, width, height);
    Sort(camera, sc);

    // Bound only now, since callbacks, nested renders and the shadow pass may each have bound
    // another framebuffer.
    RenderTexture::SetActive(drawTarget);
    s.cache.Reset();
    glFrontFace(GL_CW);  // the world is left-handed: front faces wind clockwise on screen
    Clear(camera);
    s.cache.Reset();
    DrawList(sc.opaque, sc, true, false);
    if (camera.clearFlags == CameraClearFlags::Skybox) DrawSky();
    // Not batched, so each item is its own call in sorted order. DrawSky resets the cache, so the
    // first item sets its state in full.
    DrawList(sc.transparent, sc, false, false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (effects || scaled) {
        RenderTexture* source = drawTarget;
        if (effects) Shader::SetGlobalTexture("_CameraDepthTexture", drawTarget->depthTexture());
        std::vector<ImageEffect>& chain = sc.chain;
        chain.clear();
        for (auto& cb : callbacks)
            if (cb.effect && cb.Alive()) chain.push_back(cb.effect);
        // Reached when the image only needs scaling, or when no effect is alive any more; the
        // picture must still get to the final target.
        if (chain.empty()) {
            Graphics::Blit(source, nullptr);
        } else {
            // Three effects run as drawTarget to A, A to B, B to null. Each source is released as
            // soon as it has been read, and the null destination lets Blit find the camera's final
            // target. After the last effect source is null, so the release below does not free
            // anything twice.
            for (size_t i = 0; i < chain.size(); ++i) {
                const bool last = i + 1 == chain.size();
                RenderTexture* destination = last ? nullptr : RenderTexture::GetTemporary(width, height, 0);
                chain[i](*source, destination);
                RenderTexture::ReleaseTemporary(source);
                source = destination;
            }
        }
        if (source) RenderTexture::ReleaseTemporary(source);
    }

    // Capacity stays for the next frame; what the callbacks hold does not.
    callbacks.clear();
    sc.chain.clear();
    --s.depth;
    s.current = outerCamera;
    s.finalTarget = outerTarget;
    s.finalIsScreen = outerIsScreen;
    s.cache.Reset();
}

// Frees the GL objects and forgets them. With the display closed the names are only zeroed, since
// deleting them needs a live context.
void ReleasePipeline() {
    auto& s = S();
    if (Display::isOpen()) {
        if (s.instanceVbo) glDeleteBuffers(1, &s.instanceVbo);
        if (s.emptyVao) glDeleteVertexArrays(1, &s.emptyVao);
        if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
        if (s.shadowDepth) glDeleteTextures(1, &s.shadowDepth);
        if (s.shadowProgram) glDeleteProgram(s.shadowProgram);
    }
    s.instanceVbo = s.emptyVao = s.shadowFbo = s.shadowDepth = s.shadowProgram = 0;
    s.instanceBytes = 0;
    s.shadowSize = 0;
    s.shadowTexture.reset();
    // Forgets that this frame's map was drawn, so the next camera wanting shadows renders a new
    // one.
    s.shadowFrame = -1;
}

}  // namespace render

// ---------------------------------------------------------------------------------------------
// Graphics

void Graphics::Blit(const RenderTexture* source, RenderTexture* destination, Material* material) {
    // A null source becomes an empty texture pointer, which the other overload replaces with
    // white.
    Blit(source ? source->colorTexture() : TexturePtr(), destination, material);
}

// Draws a full-screen triangle with the source bound as "_MainTex". A null destination means the
// current camera's final target, or the screen outside a camera render, and a null material means
// a plain copy.
void Graphics::Blit(const TexturePtr& source, RenderTexture* destination, Material* material) {
    if (!Display::isOpen()) return;
    static MaterialPtr copy = Material::Create("Hidden/Blit", "blit");
    Material* m = material ? material : copy.get();
    Shader::Program* program = m->shader() ? m->shader()->ProgramFor(m->keywordBits()) : nullptr;
    if (!program) return;
    if (!destination) {
        bool screen = true;
        destination = render::FinalTarget(screen);
    }
    RenderTexture::SetActive(destination);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    ApplyState(m->shader()->state());
    // Repeated because ApplyState may have turned the depth test back on for this shader. With the
    // test off, no depth is written either.
    glDisable(GL_DEPTH_TEST);
    if (source)
        Shader::SetGlobalVector(
            "_MainTex_TexelSize",
            {1.0f / static_cast<float>(source->width()), 1.0f / static_cast<float>(source->height()),
             static_cast<float>(source->width()), static_cast<float>(source->height())});
    auto& s = S();
    if (!s.emptyVao) glGenVertexArrays(1, &s.emptyVao);
    glUseProgram(program->gl);
    ApplyShaderValues(*program, &m->values());
    // The source wins over any "_MainTex" the material holds.
    for (auto& u : program->uniforms)
        if (u.name == "_MainTex" && u.unit >= 0) {
            glActiveTexture(GL_TEXTURE0 + u.unit);
            glBindTexture(GL_TEXTURE_2D, source ? source->glName() : Texture::White()->glName());
        }
    glBindVertexArray(s.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    s.building.drawCalls += 1;
    // The program, textures and state were changed outside the cache.
    s.cache.Reset();
    // Left on so that a later glClear can clear depth.
    glDepthMask(GL_TRUE);
}

// Draws a whole frame: copies the camera list, sorts it by depth, renders each camera and
// publishes the counters. The copy lets callbacks add or remove cameras without disturbing the
// loop.
void Graphics::RenderCameras() {
    auto& s = S();
    s.building = {};
    std::vector<Camera*>& cameras = s.cameras;
    cameras.assign(Camera::allCameras().begin(), Camera::allCameras().end());
    // Insertion sort: stable like std::stable_sort for the few cameras there are, without its buffer.
    for (size_t i = 1; i < cameras.size(); ++i)
        for (size_t j = i; j > 0 && cameras[j]->depth < cameras[j - 1]->depth; --j)
            std::swap(cameras[j], cameras[j - 1]);
    // Handles: a camera's callbacks may destroy a camera still to come.
    s.cameraRefs.assign(cameras.begin(), cameras.end());
    // A handle to a destroyed camera yields null. The enabled check is made just before each
    // render, so a camera switched off by an earlier one is skipped.
    for (auto& ref : s.cameraRefs)
        if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) c->Render();
    RenderTexture::CollectTemporaries();
    S().stats = S().building;
}

// Blocks until the GPU has finished all commands issued so far, so it stalls the caller.
void Graphics::WaitForGpu() {
    if (Display::isOpen()) glFinish();
}

// Counters of the last frame completed by RenderCameras. Cameras rendered on demand between frames
// are not included, because building is cleared when the next frame starts.
const RenderStats& Graphics::stats() {
    return S().stats;
}

}  // namespace tb
