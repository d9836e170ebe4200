#pragma once
// A CPU particle system drawn as camera-facing billboards with its material (vertex colour x texture).
//
// It simulates in the frame's update with scaled time: emission by rate over time and bursts, a
// start delay, lifetime, start speed and size, size and colour over lifetime, gravity, and an
// emitter shape (point, sphere, cone, box) placed by shapePosition in the system's local space.
// Live particles can be read and written (lifetime and size, position, velocity).
// Random draws come from the system's own generator, seeded from the engine's, so runs repeat.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/curve.h"
#include "engine/render/renderer.h"

namespace tb {

enum class ParticleShape { Point, Sphere, Cone, Box };
enum class ParticleSpace { Local, World };

struct Particle {
    Vector3 position;  // in the simulation space
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    float size = 1;  // current size (start size x size over lifetime)
    Color startColor = Color::white();
    Color color = Color::white();
    float rotation = 0;  // degrees about the view axis
};

struct ParticleBurst {
    float time = 0;  // seconds after the start (and the start delay)
    int count = 10;
};

class ParticleSystem final : public Renderer {
    TB_COMPONENT(ParticleSystem)
public:
    ParticleSystem();
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // Settings
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    float startDelay = 0.0f;
    float startLifetimeMin = 1.0f, startLifetimeMax = 1.0f;
    float startSpeedMin = 5.0f, startSpeedMax = 5.0f;
    float startSizeMin = 1.0f, startSizeMax = 1.0f;
    Color startColorA = Color::white(), startColorB = Color::white();  // random between the two
    float startRotationMax = 0.0f;
    float gravityModifier = 0.0f;  // times the world's gravity (9.81 down)
    float drag = 0.0f;             // velocity lost per second, as a fraction
    int maxParticles = 1000;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Cone;
    Vector3 shapePosition;     // emitter centre in local space
    float shapeRadius = 1.0f;  // sphere and cone base
    float shapeAngle = 25.0f;  // cone half-angle, degrees; cones emit along local +Z
    Vector3 shapeBoxSize{1, 1, 1};
    bool emitFromShell = false;
    // Optional over-lifetime shaping (t = 0 at birth, 1 at death); empty curves leave values as born.
    AnimationCurve sizeOverLifetime;
    Color colorOverLifetimeStart = Color::white(), colorOverLifetimeEnd = Color::white();
    bool colorOverLifetime = false;

    // Control
    void Play();
    void Stop(bool clear = false);  // stops emitting; live particles finish unless clear
    void Pause();
    void Clear();
    void Emit(int count);
    void Simulate(float seconds);  // advances now (tests and warm-up)
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return !particles_.empty() || isEmitting(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }

    // Live particles: copy out, change, and write back (fewer than read removes the rest).
    int GetParticles(std::vector<Particle>& out) const;
    void SetParticles(const std::vector<Particle>& particles);
    const std::vector<Particle>& particles() const { return particles_; }

    Bounds bounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    void Step(float dt);
    void Spawn(int count);
    float Random01();
    uint64_t rng_ = 0x9E3779B97F4A7C15ull;
    std::vector<Particle> particles_;
    float time_ = 0, emitAccumulator_ = 0;
    int nextBurst_ = 0;
    bool playing_ = false, paused_ = false, emitting_ = false, awoken_ = false;
    std::shared_ptr<Mesh> billboard_;
    std::vector<Vector3> quadPositions_;
    std::vector<Vector2> quadUVs_;
    std::vector<Color> quadColors_;
    std::vector<uint32_t> quadIndices_;
    std::vector<std::pair<float, uint32_t>> order_;
};

// A strip through points, facing the camera, with width and colour blended from start to end.
class LineRenderer final : public Renderer {
    TB_COMPONENT(LineRenderer)
public:
    LineRenderer();
    std::vector<Vector3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f, endWidth = 0.1f;
    Color startColor = Color::white(), endColor = Color::white();
    void SetPositions(std::span<const Vector3> p) { positions.assign(p.begin(), p.end()); }
    void SetPosition(int index, Vector3 p);
    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n) { positions.resize(static_cast<size_t>(std::max(0, n))); }

    Bounds bounds() const override;
    void CollectDraws(const Camera& camera, std::vector<DrawItem>& out) override;

private:
    std::shared_ptr<Mesh> strip_;
    std::vector<Vector3> v_;
    std::vector<Color> c_;
    std::vector<Vector2> uv_;
    std::vector<uint32_t> idx_;
};

}  // namespace tb
