/*
 * Checks how pooled effects are handed out, placed, filtered by the stored options and hidden
 * again. The templates are bare objects, so the results depend on the manager and its pools and
 * not on how the effects look. Each test builds the manager through MakeEffects, requests effects
 * and then inspects the pool slots. Stored options are written before that build, and slot 1 is
 * the first to be used.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/particles.h"
#include "game/level/instance_manager.h"
#include "tests/game/level/level_fixture.h"

namespace tb::game::test {
namespace {

class EffectPoolsTest : public LevelFixture {
protected:
    static GameObject* ParticleTemplate(const char* name) {
        GameObject* t = GameObject::CreateTemplate(name);
        // With playOnAwake off, a copy that is found playing was started by the manager and not by
        // being switched on.
        t->AddComponent<ParticleSystem>()->playOnAwake = false;
        return t;
    }
    // The manager with every pool filled from small templates and a sea whose top is at height 2.
    InstanceManager* MakeEffects() {
        GameObject* go = GameObject::Create("Effects");
        // Kept inactive while the templates are assigned and switched on only afterwards, so the
        // manager does not start up with empty pools.
        go->SetActive(false);
        effects = go->AddComponent<InstanceManager>();
        effects->_WaterSplash._prefab = ParticleTemplate("Splash");
        effects->_Blood._prefab = ParticleTemplate("Blood");
        effects->_sharkPoison._prefab = ParticleTemplate("Poison");
        effects->_BloodFloor._prefab = GameObject::CreateTemplate("BloodFloor");
        effects->_WaterFloor._prefab = GameObject::CreateTemplate("WaterFloor");
        GameObject* gore = GameObject::CreateTemplate("Gore");
        auto* burst = gore->AddComponent<GorePrefab>();
        for (int i = 0; i < 3; ++i) {
            GameObject* piece = GameObject::CreateTemplate("Piece");
            piece->transform()->SetParent(gore->transform(), false);
            // Each piece rests at its own index along x, so piece 2 belongs at (2, 0, 0). The
            // burst test checks for that place.
            piece->transform()->SetLocalPosition({static_cast<float>(i), 0, 0});
            burst->_joints.emplace_back(piece);
        }
        effects->_gore = gore;
        go->SetActive(true);

        MakeSeaLevel();
        Step();
        return effects;
    }
    static int ActiveCount(const InstancePool& pool) {
        int n = 0;
        // An empty slot counts as not showing.
        for (GameObject* go : pool._pool) n += go && go->activeSelf();
        return n;
    }

    InstanceManager* effects = nullptr;
};

TEST_F(EffectPoolsTest, CopiesAreHandedOutInTurnAndTheSixthReusesTheFirst) {
    MakeEffects();
    InstancePool& splashes = effects->_WaterSplash;
    ASSERT_EQ(splashes._pool.size(), 5u);
    EXPECT_EQ(ActiveCount(splashes), 0);
    std::vector<GameObject*> handed;
    // The requests go to slots 1, 2, 3, 4, 0 and then 1 again. The sixth moves the first copy to x
    // = 5, so the first pointer reports that place and not 0.
    for (int i = 0; i < 6; ++i)
        handed.push_back(splashes.InstantiatePool({float(i), 0, 0}, Quaternion::identity()));
    EXPECT_EQ(handed[0], splashes._pool[1]);  // the ring starts after copy 0
    EXPECT_EQ(handed[5], handed[0]);
    EXPECT_EQ(handed[0]->transform()->position(), Vector3(5, 0, 0));
    EXPECT_EQ(ActiveCount(splashes), 5);
    // Five pools of five copies: splash, blood, poison, blood floor and water floor. The gore
    // bursts are not among these children.
    EXPECT_EQ(GameObject::Find("Prefab_Pool")->transform()->childCount(), 25);  // every pool shares it
}

// Remembers where its object was each time it switched on.
class PlaceRecorder : public Component {
    TB_COMPONENT(PlaceRecorder)
public:
    std::vector<Vector3> seen;
    // Reading the position at this moment shows whether the copy was moved before it was switched
    // on or after.
    void OnEnable() override { seen.push_back(transform()->position()); }
};

TEST_F(EffectPoolsTest, ACopySwitchesOnAtItsNewPlaceEvenWhenStillShowing) {
    MakeEffects();
    InstancePool& puddles = effects->_WaterFloor;
    // Added while the copy is still off, so nothing is recorded before the first hand-out.
    auto* recorder = puddles._pool[1]->AddComponent<PlaceRecorder>();
    for (int i = 0; i < 6; ++i) puddles.InstantiatePool({float(i), -10, 0}, Quaternion::identity());
    ASSERT_TRUE(puddles._pool[1]->activeSelf());
    // Slot 1 serves the first and the sixth request. The second entry exists only because the
    // copy, still active, is switched off before being moved and switched on again; activating an
    // active object would not call OnEnable.
    EXPECT_EQ(recorder->seen, (std::vector<Vector3>{{0, -10, 0}, {5, -10, 0}}));
}

TEST_F(EffectPoolsTest, SplashesSitOneAboveTheSeaOrAtOneWhenDry) {
    MakeEffects();
    effects->InstantiateWaterSplash({3, -1, 4}, 0.25f);
    GameObject* wet = effects->_WaterSplash._pool[1];
    // The sea top at 2 plus 1 gives 3, and the requested height of -1 is not used. At x = 300
    // there is no water, so the splash goes to height 1.
    EXPECT_EQ(wet->transform()->position(), Vector3(3, 3, 4));
    auto* particle = wet->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(particle->startDelay, 0.25f);
    EXPECT_TRUE(particle->isPlaying());
    effects->InstantiateWaterSplash({300, -1, 4}, 0);
    EXPECT_EQ(effects->_WaterSplash._pool[2]->transform()->position(), Vector3(300, 1, 4));
}

// "_Gore" 0 none, 1 blood, 2 blood and pieces; "_WetEffects" 0 puddles, anything else none.
TEST_F(EffectPoolsTest, GoreAndWetEffectOptionsChooseWhatShows) {
    struct Case {
        int gore, wet;
        int blood, bloodFloor, waterFloor, pieces;
    };
    // In the last case gore 2 still shows blood and pieces, but wet option 1 removes the blood on
    // the floor as well as the puddle. With gore 0 the puddle remains, as it does not depend on
    // gore.
    for (Case c :
         {Case{0, 0, 0, 0, 1, 0}, Case{1, 0, 1, 1, 1, 0}, Case{2, 0, 1, 1, 1, 1}, Case{2, 1, 1, 0, 0, 1}}) {
        SCOPED_TRACE(c.gore * 10 + c.wet);
        // Each case needs a new engine and empty settings, or copies left showing by the last case
        // would be counted. The options must be written after SetUp, which installs a fresh store,
        // and before the manager is built.
        TearDown();
        SetUp();
        StoredSettings::SetInt(StoredKeys::Gore, c.gore);
        StoredSettings::SetInt(StoredKeys::WetEffects, c.wet);
        MakeEffects();
        effects->InstantiateBlood({1, 2, 3});
        effects->InstantiateWaterPuddle({4, 2, 5});
        effects->InstantiateGore({0, 0, 0}, 90);
        EXPECT_EQ(ActiveCount(effects->_Blood), c.blood);
        EXPECT_EQ(ActiveCount(effects->_BloodFloor), c.bloodFloor);
        EXPECT_EQ(ActiveCount(effects->_WaterFloor), c.waterFloor);
        int bursts = 0;
        for (GorePrefab* g : effects->_gores) bursts += g->gameObject()->activeSelf();
        EXPECT_EQ(bursts, c.pieces);
        if (c.bloodFloor) {
            // The patch keeps the x and z of the request, but its height of 2 is replaced by -10.
            EXPECT_EQ(effects->_BloodFloor._pool[1]->transform()->position(), Vector3(1, -10, 3));
        }
    }
}

TEST_F(EffectPoolsTest, GoreBurstRestoresItsPiecesAndHidesAfterTenSeconds) {
    MakeEffects();
    ASSERT_EQ(effects->_gores.size(), 5u);
    GorePrefab* burst = effects->_gores[1];
    Transform* piece = burst->_joints[2]->transform();
    // The burst must put its pieces back when it is reused, or they would start where the last one
    // left them.
    piece->SetLocalPosition({9, 9, 9});  // thrown by an earlier burst
    effects->InstantiateGore({10, 0, 0}, 90);
    EXPECT_TRUE(burst->gameObject()->activeSelf());
    EXPECT_EQ(piece->localPosition(), Vector3(2, 0, 0));
    // The second argument is a turn about the vertical axis, in degrees.
    EXPECT_QUAT_NEAR(burst->transform()->rotation(), Quaternion::Euler(0, 90, 0), 0.01f);
    int shown = 0;
    for (GameObject* p : burst->_joints) shown += p->activeSelf();
    // Asks for at least one piece, since a burst need not show all three.
    EXPECT_GE(shown, 1);
    Time::SetTimeScale(0);  // paused: it stays
    Simulate(11);
    EXPECT_TRUE(burst->gameObject()->activeSelf());
    Time::SetTimeScale(1);
    // The eleven paused seconds count for nothing, as the timer follows scaled time. After 9.5 s
    // the burst still shows, and at 10.5 s it has passed its ten seconds and is gone.
    Simulate(9.5f);
    EXPECT_TRUE(burst->gameObject()->activeSelf());
    Simulate(1);
    EXPECT_FALSE(burst->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tb::game::test
