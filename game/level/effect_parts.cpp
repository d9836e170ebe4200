/*
 * Drives three pooled effect pieces by rewriting a material and a transform as time passes. Awake
 * first fetches the renderer's own material, so Play, Update and the patch's OnEnable only
 * overwrite values in it. EffectBurst runs from Play until its clock passes the ring's lifetime,
 * FloorPatch restarts its age at each enable, and FlipBook keeps no clock but reads the age of a
 * live particle.
 */
#include "game/level/effect_parts.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "engine/render/renderer.h"

namespace tb::game {

namespace {

// The copy's own material, made once when the copy is made so that tinting it later allocates nothing.
Material* OwnMaterial(Renderer* r) {
    return r && !r->sharedMaterials().empty() ? r->material().get() : nullptr;
}

void Tint(Renderer* r, Color c) {
    if (Material* m = r ? r->material().get() : nullptr) m->SetColor(c);
}

}  // namespace

// ---- EffectBurst

void EffectBurst::Awake() {
    OwnMaterial(_ring);
    Tint(_ring, _ringColor);  // the colour's slot exists from now on: later tints only overwrite it
    ShowRing(-1);
}

void EffectBurst::Play(float delay) {
    for (ParticleSystem* p : _systems)
        if (p) {
            p->startDelay = delay;
            p->Play();
        }
    // Starts below zero to match the particles' startDelay: with a delay of 0.5 the ring stays
    // hidden for half a second.
    _clock = -delay;
    _running = true;
    ShowRing(-1);
}

void EffectBurst::Stop() {
    for (ParticleSystem* p : _systems)
        if (p) p->Stop(true);
    _running = false;
    ShowRing(-1);
}

void EffectBurst::Update() {
    if (!_running) return;
    _clock += Time::deltaTime();
    ShowRing(_clock);
    if (_clock > _ringLifetime) _running = false;
}

void EffectBurst::ShowRing(float t) {
    Renderer* ring = _ring;
    if (!ring) return;
    const bool on = t >= 0 && t <= _ringLifetime;
    ring->SetEnabled(on);
    if (!on) return;
    const float k = t / _ringLifetime;
    const float eased = 1 - (1 - k) * (1 - k);  // spreads fast, then slows as it fades
    // Halfway through, eased is 0.75, so the default ring has a scale of 0.6 + 0.75 * 3.9 = 3.525
    // at half its alpha.
    const float size = Mathf::Lerp(_ringStartSize, _ringEndSize, eased);
    ring->transform()->SetLocalScale({size, 1, size});
    Color c = _ringColor;
    c.a *= 1 - k;
    Tint(ring, c);
}

// ---- FlipBook

void FlipBook::Awake() {
    if (Material* m = OwnMaterial(_particle.get())) m->SetMainTextureScale({1.0f / _columns, 1.0f / _rows});
    _frame = -1;
}

void FlipBook::LateUpdate() {
    ParticleSystem* p = _particle;
    if (!p || p->particleCount() == 0) return;
    const Particle& first = p->particles().front();
    const float age = first.startLifetime > 0 ? 1 - first.remainingLifetime / first.startLifetime : 1;
    const int frames = _columns * _rows;
    // An age of 1 gives 16 on a 4 by 4 sheet, one past the end, hence the clamp to 15.
    const int frame = std::clamp(static_cast<int>(age * frames), 0, frames - 1);
    if (frame == _frame) return;
    _frame = frame;
    // Row 0 is the top of the image, and uv v runs upwards from its bottom.
    const int column = frame % _columns, row = frame / _columns;
    // Frame 5 of a 4 by 4 sheet is column 1, row 1, giving the offset (0.25, 0.5).
    if (Material* m = p->material().get())
        m->SetMainTextureOffset(
            {static_cast<float>(column) / _columns, 1 - static_cast<float>(row + 1) / _rows});
}

// ---- FloorPatch

void FloorPatch::Awake() {
    OwnMaterial(_patch);
    Tint(_patch, _color);
}

void FloorPatch::OnEnable() {
    _age = 0;
    Show();
}

void FloorPatch::Update() {
    _age += Time::deltaTime();
    Show();
}

void FloorPatch::Show() {
    Renderer* patch = _patch;
    if (!patch) return;
    const float grow = _growTime > 0 ? Mathf::Clamp01(_age / _growTime) : 1;
    const float splat = 0.35f + 0.65f * (1 - (1 - grow) * (1 - grow) * (1 - grow));
    patch->transform()->SetLocalScale({_size * splat, 1, _size * splat});
    Color c = _color;
    // With the defaults the fade starts at 9 seconds, and at 10.5 the alpha is halved.
    if (_fadeTime > 0) c.a *= Mathf::Clamp01((_lifetime - _age) / _fadeTime);
    Tint(patch, c);
}

}  // namespace tb::game
