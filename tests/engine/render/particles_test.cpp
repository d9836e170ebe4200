/*
 * Drives particle systems through fixed stretches of simulated time, or fills them directly with
 * Emit, and checks counts, states, positions and drawn pixels. MakeSystem supplies a system that
 * emits nothing by itself and whose particles live one second without moving, so each test
 * switches on only what it examines. Play is needed for rates and bursts, while Emit adds
 * particles without it.
 */
#include <gtest/gtest.h>

#include "engine/render/particles.h"
#include "tests/engine/render/render_fixture.h"

namespace tb::test {
namespace {

class ParticlesTest : public RenderFixture {
protected:
    ParticleSystem* MakeSystem(bool playOnAwake = false) {
        GameObject* go = GameObject::Create("Particles");
        // Settings go on before Awake runs: add inactive, configure, then activate.
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->playOnAwake = playOnAwake;
        ps->rateOverTime = 0;
        // Equal minimum and maximum take the randomness out, so the times at which particles die
        // can be predicted.
        ps->startLifetimeMin = ps->startLifetimeMax = 1.0f;
        ps->startSpeedMin = ps->startSpeedMax = 0.0f;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(ParticlesTest, RateAndBurstsEmitAfterTheStartDelay) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 30;
    ps->startDelay = 0.5f;
    // Burst times count from the end of the start delay, so this one fires 0.75 seconds after
    // Play.
    ps->bursts = {{0.25f, 12}};
    ps->Play();
    Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0) << "nothing before the delay";
    EXPECT_TRUE(ps->isPlaying());
    Simulate(0.5f);
    // Half a second of 30 per second plus the burst a quarter second in.
    EXPECT_NEAR(ps->particleCount(), 15 + 12, 2);
}

TEST_F(ParticlesTest, ParticlesDieAfterTheirLifetimeAndAStoppedSystemEnds) {
    ParticleSystem* ps = MakeSystem();
    ps->loop = false;
    ps->duration = 0.2f;
    ps->bursts = {{0.0f, 20}};
    ps->Play();
    Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 20);
    EXPECT_FALSE(ps->isEmitting()) << "a one-shot stops emitting after its duration";
    EXPECT_TRUE(ps->isPlaying()) << "but plays while its particles live";
    // This brings the total to 1.2 seconds, past the end of the burst's one-second lives, and the
    // system ends without a call to Stop.
    Simulate(0.7f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, StopClearAndPause) {
    ParticleSystem* ps = MakeSystem();
    ps->rateOverTime = 60;
    ps->Play();
    Simulate(0.5f);
    int alive = ps->particleCount();
    ASSERT_GT(alive, 20);
    ps->Pause();
    Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), alive) << "paused systems neither age nor emit";
    // Play resumes the paused system, so the Stop that follows acts on a running one. It ends
    // emission but keeps the live particles, unlike Stop(true), which removes them at once.
    ps->Play();
    ps->Stop();
    Simulate(0.1f);
    EXPECT_LE(ps->particleCount(), alive) << "stopped systems emit no more";
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticlesTest, GravityPullsAndShapesPlaceParticles) {
    ParticleSystem* ps = MakeSystem();
    ps->transform()->SetPosition({10, 0, 0});
    ps->simulationSpace = ParticleSpace::World;
    ps->shape = ParticleShape::Box;
    ps->shapePosition = {0, 5, 0};
    ps->shapeBoxSize = {2, 2, 2};
    ps->gravityModifier = 1;
    ps->Emit(50);
    // The box is centred on the object's position plus the shape's, (10, 5, 0), and reaches 1 to
    // each side, so x lies in 9 to 11 and y in 4 to 6.
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.position.x, 10, 1.0001f);
        EXPECT_NEAR(p.position.y, 5, 1.0001f);
    }
    Simulate(0.5f);
    // From rest, half a second at 9.81 gives about -4.9.
    for (auto& p : ps->particles()) EXPECT_LT(p.velocity.y, -4.0f);

    ParticleSystem* sphere = MakeSystem();
    sphere->shape = ParticleShape::Sphere;
    sphere->shapeRadius = 2;
    sphere->emitFromShell = true;
    sphere->Emit(30);
    for (auto& p : sphere->particles()) EXPECT_NEAR(p.position.magnitude(), 2.0f, 1e-3f);
}

TEST_F(ParticlesTest, LiveParticlesCanBeReadAndWritten) {
    ParticleSystem* ps = MakeSystem();
    ps->Emit(10);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 10);
    for (auto& p : live) p.remainingLifetime = 5.0f, p.size = 3.0f;
    live.resize(6);
    live[0].remainingLifetime = 0;  // a zero lifetime removes the particle
    // The list replaces the whole set: four of the ten were cut off and one has no lifetime left,
    // which leaves five.
    ps->SetParticles(live);
    EXPECT_EQ(ps->particleCount(), 5);
    // Two seconds outlast the original one-second lifetime, so survivors prove that the written 5
    // was used.
    Simulate(2.0f);
    EXPECT_EQ(ps->particleCount(), 5) << "longer lifetimes hold";
    EXPECT_FLOAT_EQ(ps->particles()[0].size, 3.0f);
}

TEST_F(ParticlesTest, TheSameSeedGivesTheSameParticles) {
    auto run = [&] {
        Engine::Shutdown();
        EngineConfig config;
        config.seed = 77;
        Engine::Init(config);
        ParticleSystem* ps = MakeSystem();
        ps->shape = ParticleShape::Cone;
        ps->startSpeedMin = 1, ps->startSpeedMax = 4;
        ps->Emit(20);
        // Returns a copy of the list, which outlives the engine shutdown at the start of the
        // second run.
        return ps->particles();
    };
    auto a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_VEC3_NEAR(a[i].velocity, b[i].velocity, 1e-6f);
}

TEST_F(ParticlesTest, BillboardsAndLinesAreDrawn) {
    MakeCamera();
    ParticleSystem* ps = MakeSystem();
    auto mat = Material::Create("Tidebite/Particle");
    mat->SetColor(Color::red());
    ps->SetSharedMaterial(mat);
    ps->startSizeMin = ps->startSizeMax = 2.0f;
    ps->shape = ParticleShape::Point;
    ps->Emit(1);
    RenderFrame();
    EXPECT_GT(Centre().r, 150);
    // Removes the red billboard from the centre, where the line is checked next.
    ps->Clear();

    auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
    line->SetPositions(std::vector<Vector3>{{-3, 0, 0}, {3, 0, 0}});
    line->startWidth = line->endWidth = 0.5f;
    line->startColor = line->endColor = Color::green();
    RenderFrame();
    EXPECT_GT(Centre().g, 150);
    EXPECT_LT(Pixel(kWidth / 2, 2).g, 30) << "only a thin strip";
}

}  // namespace
}  // namespace tb::test
