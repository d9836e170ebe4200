/*
 * Runs the beach's real effect templates through the level's pools and watches how their parts
 * behave over time. A test asks the manager for an effect, then looks into the pool slot that was
 * handed out, which is 1 for the first request and 2 for the second, and steps time while reading
 * particle counts, scale and alpha. The flip book is tested apart from the pools, with a single
 * particle whose age is set by hand.
 */
#include <gtest/gtest.h>

#include "engine/render/material.h"
#include "engine/render/particles.h"
#include "game/level/effect_parts.h"
#include "game/level/instance_manager.h"
#include "game/scenes/beach_effects.h"
#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

// The beach's own effect templates in the level's pools, over a sea whose top is at height 2.
class BeachEffectsTest : public LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        effects = MakeBeachEffects();
        MakeSeaLevel();
        Step();
    }
    // Passing true includes inactive objects, so the parts of a copy that is switched off are
    // found too.
    static std::vector<ParticleSystem*> Systems(GameObject* copy) {
        return copy->GetComponentsInChildren<ParticleSystem>(true);
    }
    static float Alpha(Renderer* r) { return r->sharedMaterial()->color().a; }

    InstanceManager* effects = nullptr;
};

TEST_F(BeachEffectsTest, SplashPartsStartTogetherAfterTheDelayAndTheRingSpreadsOnTheWater) {
    effects->InstantiateWaterSplash({3, -1, 4}, 0.25f);
    GameObject* splash = effects->_WaterSplash._pool[1];
    auto* burst = splash->GetComponent<EffectBurst>();
    ASSERT_TRUE(burst && burst->_ring);
    Renderer* ring = burst->_ring;
    const std::vector<ParticleSystem*> parts = Systems(splash);
    ASSERT_GE(parts.size(), 3u);
    EXPECT_NEAR(ring->transform()->position().y, 2.0f, 0.1f);  // on the surface, one below the splash
    // At 0.2 s the 0.25 s delay is still running, so nothing may show. The next step reaches 0.35
    // s, when every part must have begun.
    Simulate(0.2f);
    for (ParticleSystem* p : parts) EXPECT_EQ(p->particleCount(), 0) << p->gameObject()->name();
    EXPECT_FALSE(ring->enabled());
    Simulate(0.15f);
    for (ParticleSystem* p : parts) EXPECT_GT(p->particleCount(), 0) << p->gameObject()->name();
    ASSERT_TRUE(ring->enabled());
    const float early = ring->transform()->localScale().x, earlyAlpha = Alpha(ring);
    Simulate(0.5f);
    EXPECT_GT(ring->transform()->localScale().x, early);
    EXPECT_LT(Alpha(ring), earlyAlpha);
    Simulate(1.2f);
    EXPECT_FALSE(ring->enabled());
    EXPECT_FALSE(splash->activeSelf());  // back in the pool

    // A copy handed out again while still running starts over from nothing.
    for (int i = 0; i < 5; ++i) effects->InstantiateWaterSplash({3, -1, 4}, 0.5f);
    // The pool holds five copies and the first splash took slot 1, so these five requests go to
    // slots 2, 3, 4, 0 and 1. No frame has run since, so the zero count comes from the hand-out
    // itself.
    for (ParticleSystem* p : Systems(effects->_WaterSplash._pool[1])) EXPECT_EQ(p->particleCount(), 0);
}

TEST_F(BeachEffectsTest, BloodAndGoreSprayPlayEveryPart) {
    effects->InstantiateBlood({1, 3, 1});
    for (ParticleSystem* p : Systems(effects->_Blood._pool[1]))
        EXPECT_TRUE(p->isPlaying()) << p->gameObject()->name();
    effects->InstantiateGore({0, 0, 0}, 0);
    GorePrefab* gore = effects->_gores[1];
    // The spray's parts are siblings of _particle, so the search starts at their parent. No frame
    // is stepped: the request itself must start them.
    for (ParticleSystem* p : Systems(gore->_particle->transform()->parent()->gameObject()))
        EXPECT_TRUE(p->isPlaying()) << p->gameObject()->name();
}

// Each patch splats in, holds, and soaks away on its own clock: copies do not share a material.
TEST_F(BeachEffectsTest, FloorPatchesGrowInAndFadeOutEachOnItsOwn) {
    effects->InstantiateWaterPuddle({10, 0, 10});
    auto* first = effects->_WaterFloor._pool[1]->GetComponent<FloorPatch>();
    ASSERT_TRUE(first && first->_patch);
    Renderer* a = first->_patch;
    EXPECT_LT(a->transform()->localScale().x, first->_size * 0.5f);
    Simulate(first->_growTime + 0.05f);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, first->_size);
    EXPECT_FLOAT_EQ(Alpha(a), first->_color.a);
    // The growth time and 0.05 s have already passed, so this brings the patch to its lifetime
    // less half its fade, plus 0.05 s. Its alpha should then be about half.
    Simulate(first->_lifetime - first->_fadeTime * 0.5f - first->_growTime);
    effects->InstantiateWaterPuddle({12, 0, 10});
    Renderer* b = effects->_WaterFloor._pool[2]->GetComponent<FloorPatch>()->_patch;
    Step();
    EXPECT_NEAR(Alpha(a), first->_color.a * 0.5f, 0.05f);
    // The second patch is one frame old and already at full alpha: a new patch grows in by scale,
    // not by fading in.
    EXPECT_FLOAT_EQ(Alpha(b), first->_color.a);
    // A whole fade time carries the first patch past its end, while the second has only begun its
    // life.
    Simulate(first->_fadeTime);
    EXPECT_FALSE(a->gameObject()->activeInHierarchy());
    EXPECT_TRUE(b->gameObject()->activeInHierarchy());
}

class FlipBookTest : public GameFixture {};

// Frames are read row by row from the image's top left; uv v runs upwards.
TEST_F(FlipBookTest, ParticleAgePicksTheSheetFrame) {
    GameObject* go = GameObject::Create("Book");
    auto* p = go->AddComponent<ParticleSystem>();
    p->SetSharedMaterial(Material::Create("Tidebite/Particle", "sheet"));
    auto* book = go->AddComponent<FlipBook>();
    book->_particle = p;
    // Called by hand once _particle is set, so that it has a particle system whose material it can
    // copy. A scale of 0.25 each way means a sheet of 4 by 4, or 16 frames.
    book->Awake();  // the copy's own material, scaled to one frame
    EXPECT_EQ(p->sharedMaterial()->mainTextureScale(), Vector2(0.25f, 0.25f));
    struct Case {
        float age;
        int frame;
        Vector2 offset;
    };
    // Age 0.45 gives 0.45 * 16 = 7.2, so frame 7: row 1, column 3. That is u = 3 / 4 = 0.75 and v
    // = 1 - 2 / 4 = 0.5. Age 1 would give 16, one past the end, and is held at 15.
    for (Case c : {Case{0.0f, 0, {0, 0.75f}}, Case{0.3f, 4, {0, 0.5f}}, Case{0.45f, 7, {0.75f, 0.5f}},
                   Case{0.999f, 15, {0.75f, 0}}, Case{1.0f, 15, {0.75f, 0}}}) {
        SCOPED_TRACE(c.age);
        Particle one;
        one.startLifetime = 2;
        one.remainingLifetime = 2 * (1 - c.age);
        p->SetParticles({one});
        // Called directly instead of stepping a frame, which would let the particle age beyond the
        // value under test.
        book->LateUpdate();
        EXPECT_EQ(book->frame(), c.frame);
        EXPECT_EQ(p->sharedMaterial()->mainTextureOffset(), c.offset);
    }
}

}  // namespace
}  // namespace tb::game::test
