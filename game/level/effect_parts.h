#pragma once
// Pieces that make a pooled effect read as one event: several particle systems started together
// after the same delay with a ripple spreading on the water under them, a flip-book played across a
// particle's life, and floor patches that splat in and soak away. Every copy builds what it needs
// (its own material) when it is made, so handing it out during play allocates nothing.

#include <vector>

#include "engine/core/object.h"

namespace tb {
class ParticleSystem;
class Renderer;
}  // namespace tb

namespace tb::game {

// Starts its particle systems together and spreads a flat ring (a quad lying in the object's
// x-z plane) outwards while fading it.
class EffectBurst : public Component {
    TB_COMPONENT(EffectBurst)
public:
    std::vector<Ref<ParticleSystem>> _systems;
    Ref<Renderer> _ring;  // optional
    float _ringLifetime = 1.2f;
    float _ringStartSize = 0.6f, _ringEndSize = 4.5f;
    Color _ringColor = Color::white();

    void Awake() override;
    void Update() override;
    void Play(float delay);
    void Stop();

private:
    float _clock = 0;  // seconds since the effect started; negative while it waits
    bool _running = false;
    void ShowRing(float t);
};

// Steps a particle system's texture through a sheet of frames (read row by row from the top left)
// over the life of its first particle.
class FlipBook : public Component {
    TB_COMPONENT(FlipBook)
public:
    Ref<ParticleSystem> _particle;
    int _columns = 4, _rows = 4;

    void Awake() override;
    void LateUpdate() override;
    int frame() const { return _frame; }

private:
    int _frame = -1;
};

// A patch on the ground that grows quickly to full size when switched on, holds, and fades out over
// the end of its life.
class FloorPatch : public Component {
    TB_COMPONENT(FloorPatch)
public:
    Ref<Renderer> _patch;
    Color _color = Color::white();
    float _size = 2;
    float _growTime = 0.2f;
    float _lifetime = 12, _fadeTime = 3;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float _age = 0;
    void Show();
};

}  // namespace tb::game
