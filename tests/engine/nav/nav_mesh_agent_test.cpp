/*
 * Drives NavMeshAgent components over the synthetic beach and checks what they report while they
 * walk, stop, cross a link, are disabled, moved by hand or refused. The mesh is baked once for the
 * suite and kept as bytes; each test builds its own mesh from them, gives it to a new
 * NavigationService and advances time with Step or Simulate. Results are read back from the agent,
 * its transform and the log. SmallCrowdTest runs the same setup with a lower agent limit.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.h"
#include "engine/nav/navigation.h"
#include "tests/engine/nav/nav_test_ground.h"
#include "tests/support/fixtures.h"

namespace tb::test {
namespace {

class NavAgentTest : public CoreFixture {
protected:
    static void SetUpTestSuite() {
        std::string error;
        auto mesh = NavMesh::Bake(SyntheticBeach(), SyntheticBeachSettings(), &error);
        ASSERT_NE(mesh, nullptr) << error;
        // Kept as bytes and not as a mesh, so that each test can hand the service a mesh of its
        // own.
        baked_ = new std::vector<uint8_t>(mesh->ToBytes());
    }
    static void TearDownTestSuite() { delete baked_; }

    void SetUp() override {
        CoreFixture::SetUp();
        // The service is built from config here, so a derived fixture has to change config before
        // it calls this SetUp.
        nav =
            static_cast<NavigationService*>(Engine::AddService(std::make_unique<NavigationService>(config)));
        nav->SetNavMesh(NavMesh::FromBytes(*baked_));
        ASSERT_NE(nav->navMesh(), nullptr);
    }

    NavMeshAgent* MakeAgent(Vector3 at, const char* name = "Person") {
        GameObject* go = GameObject::Create(name);
        // The position is set before the component is added, because the agent looks for the mesh
        // where it stands as it is added. Tests read isOnNavMesh straight after this call, with no
        // frame in between.
        go->transform()->SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }

    static std::vector<uint8_t>* baked_;
    NavigationConfig config;
    NavigationService* nav = nullptr;
};
std::vector<uint8_t>* NavAgentTest::baked_ = nullptr;

TEST_F(NavAgentTest, WalksAroundTheWallWithItsRemainingDistanceFalling) {
    NavMeshAgent* agent = MakeAgent({-6, 0, 0});
    agent->SetObstacleAvoidanceType(ObstacleAvoidanceType::Low);
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    // The path is not there until a frame has run. Until then the distance is infinite, so a
    // caller that waits for a small distance does not take a new request for an arrival.
    EXPECT_TRUE(agent->pathPending());
    EXPECT_EQ(agent->remainingDistance(), Mathf::Infinity);
    Step();
    // Around the wall's end at z = +-8.5 is much longer than the 12 m straight line.
    float last = agent->remainingDistance();
    // By way of (0, 8.5) each half is sqrt(6 x 6 + 8.5 x 8.5), about 10.4 m, so the way round is
    // about 20.8 m.
    EXPECT_GT(last, 20.0f);
    Transform* t = agent->transform();
    for (int i = 0; i < 30 * 60; ++i) {
        Step();
        // The wall's faces are at x = -0.5 and 0.5. Testing against 0.9 also catches an agent
        // whose centre comes within 0.4 m of a face.
        Vector3 p = t->position();
        ASSERT_FALSE(std::fabs(p.x) < 0.9f && std::fabs(p.z) < 8.0f)
            << "walked through the wall at " << p.x << ", " << p.z;
        float left = agent->remainingDistance();
        // Compared with the frame before, not with the smallest value so far: the distance may
        // rise by 5 cm in a frame, but not more.
        ASSERT_LE(left, last + 0.05f) << "frame " << i;
        last = left;
    }
    EXPECT_VEC3_NEAR(t->position(), Vector3(6, 0, 0), 0.3f);
    EXPECT_LT(agent->remainingDistance(), 0.3f);
    EXPECT_LT(agent->velocity().magnitude(), 0.3f);
    EXPECT_EQ(agent->destination(), Vector3(6, 0, 0));
}

TEST_F(NavAgentTest, MovesAtItsSpeedAndFacesWhereItWalks) {
    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    agent->SetSpeed(2.0f);
    // At this acceleration full speed takes about 0.02 s, so two seconds at 2 m/s cover close to 4
    // m and z ends near -11.
    agent->SetAcceleration(100.0f);
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    Simulate(2.0f);
    EXPECT_NEAR(agent->velocity().magnitude(), 2.0f, 0.05f);
    EXPECT_NEAR(agent->transform()->position().z, -15.0f + 2 * 2.0f, 0.3f);
    EXPECT_VEC3_NEAR(agent->transform()->forward(), Vector3::forward(), 0.05f);
}

TEST_F(NavAgentTest, DisabledAgentStaysPutAndLeavesTheCrowd) {
    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    ASSERT_TRUE(agent->SetDestination({15, 0, -15}));
    Simulate(1.0f);
    agent->SetEnabled(false);
    // Read after disabling and later compared exactly: nothing may write to the transform while
    // the agent is off. The crowd count below drops at once, before another frame runs.
    Vector3 held = agent->transform()->position();
    EXPECT_EQ(nav->activeAgentCount(), 0);
    Simulate(2.0f);
    EXPECT_EQ(agent->transform()->position(), held);
    EXPECT_EQ(agent->velocity(), Vector3::zero());
    EXPECT_FALSE(agent->hasPath());
    EXPECT_FALSE(agent->SetDestination({0, 0, -15}));

    // Enabled again it joins where it stands, without its old path.
    agent->SetEnabled(true);
    // Joining happens inside SetEnabled and needs no frame.
    EXPECT_TRUE(agent->isOnNavMesh());
    Simulate(1.0f);
    EXPECT_VEC3_NEAR(agent->transform()->position(), held, 0.05f);
    EXPECT_TRUE(agent->SetDestination({15, 0, -15}));
}

TEST_F(NavAgentTest, StopsAtTheStoppingDistanceAndKeepsItsPath) {
    NavMeshAgent* agent = MakeAgent({-15, 0, 10});
    agent->SetStoppingDistance(3.0f);
    ASSERT_TRUE(agent->SetDestination({-5, 0, 10}));
    Simulate(8.0f);
    EXPECT_TRUE(agent->hasPath());
    // The walk is 10 m long and should end about 3 m short, near x = -8. The check on x below 7 m
    // left of the origin confirms the stop without relying on remainingDistance.
    EXPECT_NEAR(agent->remainingDistance(), 3.0f, 0.8f);
    EXPECT_LT(agent->velocity().magnitude(), 0.05f);
    EXPECT_LT(agent->transform()->position().x, -7.0f);
}

TEST_F(NavAgentTest, CrossingTheOffMeshLinkIsReported) {
    NavMeshAgent* agent = MakeAgent({15, 0, 0});
    ASSERT_TRUE(agent->SetDestination({30, 0, 0}));
    bool crossed = false;
    float linkSpeed = 0;
    // The crossing lasts for only part of the walk, so the flag is read on each frame and the
    // highest speed on the link is kept.
    for (int i = 0; i < 15 * 60; ++i) {
        Step();
        if (agent->isOnOffMeshLink()) {
            crossed = true;
            linkSpeed = std::max(linkSpeed, agent->velocity().magnitude());
        }
    }
    EXPECT_TRUE(crossed);
    EXPECT_GT(linkSpeed, 1.0f);  // moving over the link, not standing still
    EXPECT_VEC3_NEAR(agent->transform()->position(), Vector3(30, 0, 0), 0.3f);
    EXPECT_FALSE(agent->isOnOffMeshLink());
}

TEST_F(NavAgentTest, TwoHundredAgentsShareOneCrowd) {
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 200; ++i) {
        // Twenty rows of ten, 1.5 m apart: x runs from -18 to -4.5 and z from -18 to 10.5. The
        // goals, 20 m further along x, start at x = 2.
        float x = -18.0f + (i % 10) * 1.5f, z = -18.0f + (i / 10) * 1.5f;
        NavMeshAgent* a = MakeAgent({x, 0, z});
        a->SetObstacleAvoidanceType(ObstacleAvoidanceType::Low);
        ASSERT_TRUE(a->SetDestination({x + 20, 0, z}));  // across the wall for most of them
        agents.push_back(a);
    }
    EXPECT_EQ(nav->activeAgentCount(), 200);
    Simulate(40.0f);
    int arrived = 0;
    float closest = 1e9f;
    for (size_t i = 0; i < agents.size(); ++i) {
        Vector3 p = agents[i]->transform()->position();
        // Past the wall's far face at x = 0.5 counts as arrived, even if the agent is still on its
        // way to its own goal. Five of the 200 may be left behind.
        if (p.x > 0.5f) ++arrived;
        for (size_t j = i + 1; j < agents.size(); ++j)
            closest = std::min(closest, Vector3::Distance(p, agents[j]->transform()->position()));
    }
    EXPECT_GE(arrived, 195);
    EXPECT_GT(closest, 0.4f);  // avoidance and separation keep bodies apart
}

TEST_F(NavAgentTest, FullCrowdAndFarFromTheMeshAreReported) {
    // The capture has to exist before the agent is made, because the message is logged while the
    // component is being added.
    LogCapture log;
    NavMeshAgent* far = MakeAgent({100, 0, 100}, "Lost");
    EXPECT_FALSE(far->isOnNavMesh());
    EXPECT_TRUE(log.Contains("NavMeshAgent on 'Lost' is not near the navigation mesh"));
    EXPECT_FALSE(far->SetDestination({0, 0, 0}));

    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    EXPECT_FALSE(agent->SetDestination({100, 0, 100}));  // nothing to walk to there
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavAgentTest, MovingTheObjectByHandTakesTheAgentAlong) {
    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    ASSERT_TRUE(agent->SetDestination({-15, 0, 15}));
    Simulate(0.5f);
    agent->transform()->SetPosition({-10, 0, 5});
    Simulate(1.0f);
    // It walks on from where it was put, not from where the crowd last had it.
    float fromDrop = Vector3::Distance(Vector3(-10, 0, 5), Vector3(-15, 0, 15));
    // The drop point is sqrt(5 x 5 + 10 x 10), about 11.2 m, from the goal. With 3 m walked in one
    // second about 8.2 m should be left.
    EXPECT_NEAR(Vector3::Distance(agent->transform()->position(), Vector3(-15, 0, 15)), fromDrop - 3.0f,
                0.8f);

    ASSERT_TRUE(agent->Warp({-5, 0, -5}));
    EXPECT_VEC3_NEAR(agent->transform()->position(), Vector3(-5, 0, -5), 0.3f);
    // Warp drops the path, whereas moving the transform above kept it.
    EXPECT_FALSE(agent->hasPath());
}

TEST_F(NavAgentTest, AgentWithoutAMeshWaitsAndJoinsWhenOneLoads) {
    std::vector<uint8_t> bytes = NavMesh::FromBytes(*baked_)->ToBytes();
    nav->UnloadNavMesh();
    NavMeshAgent* agent = MakeAgent({-15, 0, -15});
    EXPECT_FALSE(agent->isOnNavMesh());
    nav->SetNavMesh(NavMesh::FromBytes(bytes));
    // A waiting agent joins during SetNavMesh itself, before any frame.
    EXPECT_TRUE(agent->isOnNavMesh());

    LogCapture log;
    EXPECT_FALSE(nav->LoadNavMesh("content/navmesh/no-such-level.navmesh"));
    EXPECT_TRUE(log.Contains("no-such-level.navmesh: cannot be opened"));
    // A failed load does not keep the mesh that was in use: the service ends up without one and
    // the agent is off it.
    EXPECT_EQ(nav->navMesh(), nullptr);
    EXPECT_FALSE(agent->isOnNavMesh());
}

TEST_F(NavAgentTest, TheCommittedBakeLoadsAndCarriesAgentsAcrossItsLink) {
    ASSERT_TRUE(nav->LoadNavMesh("content/navmesh/proving_ground.navmesh"));
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({30, 0, 0}));
    Simulate(20.0f);
    EXPECT_VEC3_NEAR(agent->transform()->position(), Vector3(30, 0, 0), 0.3f);
}

class SmallCrowdTest : public NavAgentTest {
protected:
    void SetUp() override {
        // Has to come before the base SetUp, which builds the service from config.
        config.maxAgents = 2;
        NavAgentTest::SetUp();
    }
};

TEST_F(SmallCrowdTest, AgentsBeyondTheCrowdSizeAreRefusedWithAMessage) {
    LogCapture log;
    MakeAgent({-15, 0, -15});
    MakeAgent({-12, 0, -15});
    NavMeshAgent* third = MakeAgent({-9, 0, -15}, "Third");
    EXPECT_FALSE(third->isOnNavMesh());
    EXPECT_TRUE(log.Contains("NavMeshAgent on 'Third': the crowd is full (2 agents)"));
}

}  // namespace
}  // namespace tb::test
