/*
 * Simulates particles on the CPU and turns them, as well as polylines, into quads that face the
 * camera. Play arms the clock, Update hands frame time to Step, and Step spawns, moves, ages and
 * removes particles in that order; Simulate and Emit drive the same machinery by hand. Particles
 * are stored in simulation space, so whoever reads them applies the transform in Local space and
 * must not in World space. Both renderers rebuild their vertices on each CollectDraws call,
 * because the geometry depends on that camera's position.
 */
#include "engine/render/particles.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/draw_item.h"

namespace tb {
namespace {

constexpr float kGravity = 9.81f;

// A soft round dot: the default particle image.
const TexturePtr& SoftDot() {
    static TexturePtr dot = [] {
        const int n = 32;
        std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
                // Alpha reaches 0 at distance 1 from the centre, so the corners of the square are
                // fully transparent.
                float a = Mathf::Clamp01(1.0f - std::sqrt(dx * dx + dy * dy));
                uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
                p[0] = p[1] = p[2] = 255;
                // Smoothstep flattens the falloff at the centre and the rim: a = 0.5 gives 0.25 *
                // 2 = 0.5, stored as 127.
                p[3] = static_cast<uint8_t>(a * a * (3 - 2 * a) * 255);
            }
        return Texture::FromPixels(n, n, px, true, "particle dot");
    }();
    return dot;
}

// One instance serves every system that has no material of its own, so editing it changes all of
// them.
const MaterialPtr& DefaultParticleMaterial() {
    static MaterialPtr m = [] {
        auto mat = Material::Create("Tidebite/Particle", "default particle");
        mat->SetMainTexture(SoftDot());
        return mat;
    }();
    return m;
}

const MaterialPtr& DefaultLineMaterial() {
    static MaterialPtr m = Material::Create("Tidebite/Particle", "default line");
    return m;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ParticleSystem

ParticleSystem::ParticleSystem() {
    castShadows = false;
    receiveShadows = false;
}

void ParticleSystem::Awake() {
    // Each system draws from its own stream, seeded once from the engine's generator.
    rng_ = Random::NextU64() | 1u;
    // Runs before Play and only fills a gap; a material assigned before Awake is kept.
    if (sharedMaterials().empty()) SetSharedMaterial(DefaultParticleMaterial());
    awoken_ = true;
    if (playOnAwake) Play();
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
}

void ParticleSystem::Update() {
    if (!playing_ || paused_) return;
    Step(Time::deltaTime());
}

// Returns a value in [0, 1): the top 24 bits of the product are divided by 2^24, which a float
// holds exactly. The state must never be 0, since the shifts would then yield 0 forever; Awake
// sets the lowest bit for that reason.
float ParticleSystem::Random01() {
    // xorshift64*: cheap and good enough for visual noise.
    rng_ ^= rng_ >> 12, rng_ ^= rng_ << 25, rng_ ^= rng_ >> 27;
    return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

// Resumes a paused system where it stood, and does nothing while one is already emitting.
// Otherwise the clock restarts at minus startDelay, and particles still alive from an earlier run
// are kept.
void ParticleSystem::Play() {
    if (paused_) {
        paused_ = false;
        return;
    }
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = -startDelay;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
}

// Without clear, living particles finish their lives: playing_ stays true so Update keeps stepping
// them, and Step drops it once the last one is gone.
void ParticleSystem::Stop(bool clear) {
    emitting_ = false;
    paused_ = false;
    if (clear) Clear();
    if (particles_.empty()) playing_ = false;
}

void ParticleSystem::Pause() {
    if (playing_) paused_ = true;
}

void ParticleSystem::Clear() {
    particles_.clear();
}

// Works on a stopped system too: playing_ is raised so the particles move and age, while emitting_
// is left alone and no continuous emission starts.
void ParticleSystem::Emit(int count) {
    Spawn(count);
    if (!particles_.empty()) playing_ = true;
}

// Advances in slices of 1/60 s with a shorter last one: 0.04 s runs as two full steps and one of
// about 0.0067 s. Pausing does not hold it back, because only Update tests paused_.
void ParticleSystem::Simulate(float seconds) {
    if (!playing_) Play();
    const float step = 1.0f / 60.0f;
    for (float t = 0; t < seconds; t += step) Step(std::min(step, seconds - t));
}

void ParticleSystem::Spawn(int count) {
    const Matrix4x4& toWorld = transform()->localToWorldMatrix();
    // Spawns beyond maxParticles are dropped, not postponed; the callers have already counted them
    // as emitted.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        Vector3 pos = shapePosition, dir = Vector3::forward();
        switch (shape) {
            case ParticleShape::Point:
            case ParticleShape::Sphere: {
                Vector3 d;
                // Rejection sampling gives points spread evenly through the unit ball. Near-zero
                // vectors are redrawn too, because they have no usable direction to normalize.
                do d = Vector3(Random01() * 2 - 1, Random01() * 2 - 1, Random01() * 2 - 1);
                while (d.sqrMagnitude() > 1.0f || d.sqrMagnitude() < 1e-6f);
                dir = d.normalized();
                if (shape == ParticleShape::Sphere) pos += (emitFromShell ? dir : d) * shapeRadius;
                break;
            }
            case ParticleShape::Cone: {
                // The square root spreads points evenly over the disc: a quarter of them land
                // within half the radius, matching its share of the area. Emitting from the shell
                // pins them to the rim.
                float a = Random01() * 2 * Mathf::PI, r = emitFromShell ? 1.0f : std::sqrt(Random01());
                Vector2 disc(std::cos(a) * r, std::sin(a) * r);
                // The lean grows with distance from the axis. At shapeAngle 25 the rim leans 25
                // degrees, while r = 0.5 gives a slope of 0.233, about 13 degrees. The clamp keeps
                // the tangent finite.
                float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
                pos += Vector3(disc.x * shapeRadius, disc.y * shapeRadius, 0);
                dir = Vector3(disc.x * spread, disc.y * spread, 1).normalized();
                break;
            }
            case ParticleShape::Box:
                pos += Vector3::Scale(Vector3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f),
                                      shapeBoxSize);
                break;
        }
        Particle p;
        float speed = Mathf::LerpUnclamped(startSpeedMin, startSpeedMax, Random01());
        p.position = pos;
        p.velocity = dir * speed;
        // World particles take the transform once, at birth, and stay behind when the emitter
        // moves. Local ones are left as they are and follow it.
        if (simulationSpace == ParticleSpace::World) {
            p.position = toWorld.MultiplyPoint3x4(pos);
            p.velocity = toWorld.MultiplyVector(p.velocity);
        }
        // The floor keeps the age division in Step away from zero.
        p.startLifetime =
            std::max(0.001f, Mathf::LerpUnclamped(startLifetimeMin, startLifetimeMax, Random01()));
        p.remainingLifetime = p.startLifetime;
        p.startSize = p.size = Mathf::LerpUnclamped(startSizeMin, startSizeMax, Random01());
        p.startColor = p.color = Color::Lerp(startColorA, startColorB, Random01());
        // Degrees, spread evenly on both sides of zero; CollectDraws converts to radians.
        p.rotation = (Random01() * 2 - 1) * startRotationMax;
        particles_.push_back(p);
    }
}

void ParticleSystem::Step(float dt) {
    if (dt <= 0) return;
    // Emission
    if (emitting_) {
        float before = time_;
        time_ += dt;
        if (time_ >= 0) {
            // Only time after the start delay counts. Going from -0.01 to 0.02 in a step of 0.03
            // gives 0.02 s of emission.
            float active = std::min(dt, time_ - std::max(before, 0.0f));
            emitAccumulator_ += rateOverTime * std::max(active, 0.0f);
            // The fraction carries over to later steps. A rate of 10 at 60 steps per second adds
            // about 0.167 each time, so roughly every sixth step spawns one.
            int n = static_cast<int>(emitAccumulator_);
            emitAccumulator_ -= static_cast<float>(n);
            Spawn(n);
            // Stops at the first burst that is not yet due, so bursts must be sorted by time.
            while (nextBurst_ < static_cast<int>(bursts.size()) &&
                   bursts[static_cast<size_t>(nextBurst_)].time <= time_) {
                Spawn(bursts[static_cast<size_t>(nextBurst_)].count);
                ++nextBurst_;
            }
            if (time_ >= duration) {
                if (loop) {
                    // Subtracting keeps the overshoot, so loops do not drift: 5.01 with a duration
                    // of 5 continues at 0.01. The start delay is not repeated.
                    time_ -= duration;
                    nextBurst_ = 0;
                } else {
                    emitting_ = false;
                }
            }
        }
    }
    // Motion and ageing
    Vector3 gravity = Vector3::down() * (kGravity * gravityModifier);
    // Local velocities are in the emitter's axes, so world down has to be turned into them first.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0)
        gravity = transform()->InverseTransformDirection(gravity);
    // Clamped so that strong drag stops a particle instead of reversing it: drag 2 at dt 0.1 keeps
    // 0.8 of the velocity, at dt 0.6 it keeps 0.
    const float keep = Mathf::Clamp01(1.0f - drag * dt);
    const bool sizeCurve = sizeOverLifetime.length() > 0;
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        // Runs from 0 at birth to 1 at death. Size and colour are derived from the start values
        // each time, so the curves do not compound from step to step.
        float t = 1.0f - Mathf::Clamp01(p.remainingLifetime / p.startLifetime);
        if (sizeCurve) p.size = p.startSize * sizeOverLifetime.Evaluate(t);
        if (colorOverLifetime)
            p.color = p.startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!emitting_ && particles_.empty()) playing_ = false;
}

int ParticleSystem::GetParticles(std::vector<Particle>& out) const {
    out.assign(particles_.begin(), particles_.end());
    return static_cast<int>(out.size());
}

// Replaces the whole set, cut to the first maxParticles entries and without expired ones.
// Positions and velocities are taken as simulation space, the same form GetParticles returns.
void ParticleSystem::SetParticles(const std::vector<Particle>& particles) {
    particles_.assign(particles.begin(),
                      particles.begin() + std::min<std::ptrdiff_t>(
                                              static_cast<std::ptrdiff_t>(particles.size()), maxParticles));
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
}

Bounds ParticleSystem::bounds() const {
    const bool local = simulationSpace == ParticleSpace::Local;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    if (particles_.empty()) return Bounds(transform()->position(), Vector3::zero());
    Vector3 first = local ? m.MultiplyPoint3x4(particles_[0].position) : particles_[0].position;
    Vector3 lo = first, hi = first;
    float size = 0;
    for (auto& p : particles_) {
        Vector3 w = local ? m.MultiplyPoint3x4(p.position) : p.position;
        lo = Vector3::Min(lo, w), hi = Vector3::Max(hi, w);
        size = std::max(size, p.size);
    }
    Bounds b;
    // A rotated quad reaches at most about 0.71 of its size from the centre, so padding by the
    // largest full size covers it.
    b.SetMinMax(lo - Vector3::one() * size, hi + Vector3::one() * size);
    return b;
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    if (particles_.empty()) return;
    if (!billboard_) {
        billboard_ = std::make_shared<Mesh>("particles");
        billboard_->MarkDynamic();
    }
    const Transform* ct = camera.transform();
    const Vector3 right = ct->right(), up = ct->up(), eye = ct->position();
    const bool local = simulationSpace == ParticleSpace::Local;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const size_t n = particles_.size();
    quadPositions_.resize(n * 4), quadUVs_.resize(n * 4), quadColors_.resize(n * 4),
        quadIndices_.resize(n * 6);
    // Far particles first so alpha blending layers them correctly.
    auto& order = order_;
    order.resize(n);
    for (size_t i = 0; i < n; ++i) {
        Vector3 w = local ? m.MultiplyPoint3x4(particles_[i].position) : particles_[i].position;
        // Negated squared distance makes an ascending sort put the farthest first: distances 2 and
        // 5 become -4 and -25.
        order[i] = {-(w - eye).sqrMagnitude(), static_cast<uint32_t>(i)};
    }
    std::sort(order.begin(), order.end());
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = particles_[order[k].second];
        Vector3 c = local ? m.MultiplyPoint3x4(p.position) : p.position;
        float h = p.size * 0.5f;
        float rad = p.rotation * Mathf::Deg2Rad, cs = std::cos(rad), sn = std::sin(rad);
        // Turns the camera's right and up axes within the view plane; at 90 degrees r points along
        // up and u along minus right. Size is in world units, so the transform's scale does not
        // affect it.
        Vector3 r = (right * cs + up * sn) * h, u = (up * cs - right * sn) * h;
        size_t v = k * 4;
        quadPositions_[v + 0] = c - r - u, quadPositions_[v + 1] = c - r + u;
        quadPositions_[v + 2] = c + r + u, quadPositions_[v + 3] = c + r - u;
        quadUVs_[v + 0] = {0, 0}, quadUVs_[v + 1] = {0, 1}, quadUVs_[v + 2] = {1, 1},
                     quadUVs_[v + 3] = {1, 0};
        for (int j = 0; j < 4; ++j) quadColors_[v + static_cast<size_t>(j)] = p.color;
        uint32_t b = static_cast<uint32_t>(v);
        uint32_t* idx = &quadIndices_[k * 6];
        idx[0] = b, idx[1] = b + 1, idx[2] = b + 2, idx[3] = b, idx[4] = b + 2, idx[5] = b + 3;
    }
    AppendStreamedDraw(*billboard_, quadPositions_, quadUVs_, quadColors_, quadIndices_, out);
}

// ---------------------------------------------------------------------------------------------
// LineRenderer

LineRenderer::LineRenderer() {
    castShadows = false;
    receiveShadows = false;
    SetSharedMaterial(DefaultLineMaterial());
}

// An index out of range is ignored; the list never grows here.
void LineRenderer::SetPosition(int index, Vector3 p) {
    if (index >= 0 && index < positionCount()) positions[static_cast<size_t>(index)] = p;
}

Bounds LineRenderer::bounds() const {
    if (positions.empty()) return Bounds(transform()->position(), Vector3::zero());
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Vector3 first = useWorldSpace ? positions[0] : m.MultiplyPoint3x4(positions[0]);
    Vector3 lo = first, hi = first;
    for (auto& p : positions) {
        Vector3 w = useWorldSpace ? p : m.MultiplyPoint3x4(p);
        lo = Vector3::Min(lo, w), hi = Vector3::Max(hi, w);
    }
    float pad = std::max(startWidth, endWidth);
    Bounds b;
    b.SetMinMax(lo - Vector3::one() * pad, hi + Vector3::one() * pad);
    return b;
}

void LineRenderer::CollectDraws(const Camera& camera, std::vector<DrawItem>& out) {
    const size_t n = positions.size();
    // A single point has no segment, and n - 1 divides below.
    if (n < 2) return;
    if (!strip_) {
        strip_ = std::make_shared<Mesh>("line");
        strip_->MarkDynamic();
    }
    const Matrix4x4& m = transform()->localToWorldMatrix();
    const Vector3 eye = camera.transform()->position();
    v_.resize(n * 2), c_.resize(n * 2), uv_.resize(n * 2), idx_.resize((n - 1) * 6);
    auto world = [&](size_t i) { return useWorldSpace ? positions[i] : m.MultiplyPoint3x4(positions[i]); };
    for (size_t i = 0; i < n; ++i) {
        Vector3 p = world(i);
        // Inner points take their direction from both neighbours, which smooths the joints; the
        // end points use their one segment.
        Vector3 along = world(std::min(i + 1, n - 1)) - world(i > 0 ? i - 1 : 0);
        // Perpendicular to both the line and the view ray, which turns the ribbon's flat side to
        // the camera.
        Vector3 side = Vector3::Cross(along, p - eye).normalized();
        // Progress goes by index, not by length: with five points the second is at 0.25 however
        // far away it lies.
        float t = static_cast<float>(i) / static_cast<float>(n - 1);
        float w = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
        Color c = Color::Lerp(startColor, endColor, t);
        v_[i * 2] = p - side * w, v_[i * 2 + 1] = p + side * w;
        c_[i * 2] = c_[i * 2 + 1] = c;
        uv_[i * 2] = {t, 0}, uv_[i * 2 + 1] = {t, 1};
    }
    for (size_t i = 0; i + 1 < n; ++i) {
        uint32_t a = static_cast<uint32_t>(i * 2);
        uint32_t* idx = &idx_[i * 6];
        // Neighbouring segments share the two vertices of their common point, so the ribbon has no
        // gaps. Segment 1 starts at a = 2 and uses 2, 3, 5 and 2, 5, 4.
        idx[0] = a, idx[1] = a + 1, idx[2] = a + 3, idx[3] = a, idx[4] = a + 3, idx[5] = a + 2;
    }
    AppendStreamedDraw(*strip_, v_, uv_, c_, idx_, out);
}

}  // namespace tb
