/*
 * Checks the contact and trigger events that components receive, through listeners that record
 * each callback with the other object's name and the step. A test attaches its listeners, lets
 * bodies fall or moves them, and then counts the records by kind. The later tests change the scene
 * from inside a callback, or rebuild it entirely, to check that delivery copes with vanished
 * objects and gives repeatable results.
 */
#include <gtest/gtest.h>

#include "tests/engine/physics/physics_fixture.h"

namespace tb::test {
namespace {

class ContactTest : public PhysicsFixture {};

// The ball falls 5 m, from a centre height of 5.5 to 0.5, in about 1 s. The remaining half second
// of contact is what produces the "stay" records.
TEST_F(ContactTest, LandingReportsBeginStayAndEndOnBothSides) {
    BoxCollider* floor = CreateFloor();
    Rigidbody* ball = CreateSphere({0, 5.5f, 0}, 0.5f, 1.0f, "ball");
    ball->gameObject()->SetTag("Player");
    ContactListener* ballLog = Listen(ball);
    ContactListener* floorLog = Listen(floor);
    Simulate(1.5f);

    ASSERT_EQ(ballLog->Count("enter"), 1);
    const ContactRecord& hit = *ballLog->First("enter");
    EXPECT_EQ(hit.other, "floor");
    // Other minus own velocity, before the impact: the ball fell about 5 m, so about 9.9 m/s.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 5), 0.3f);
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_VEC3_NEAR(hit.contacts[0].normal, Vector3::up(), 1e-3f);  // towards the ball
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.contacts[0].otherCollider, floor);

    ASSERT_EQ(floorLog->Count("enter"), 1);
    const ContactRecord& felt = *floorLog->First("enter");
    EXPECT_EQ(felt.other, "ball");
    // The two sides see the same impact mirrored: velocity and normal change sign, while the step
    // is the same.
    EXPECT_NEAR(felt.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    EXPECT_VEC3_NEAR(felt.contacts[0].normal, Vector3::down(), 1e-3f);
    EXPECT_EQ(felt.step, hit.step);  // same step, delivered together

    EXPECT_GT(ballLog->Count("stay"), 5);
    EXPECT_EQ(ballLog->Count("exit"), 0);

    // Moving the ball away through its transform has to end the contact as well, with one exit on
    // each side.
    ball->transform()->SetPosition({0, 5, 0});
    Step(2);
    EXPECT_EQ(ballLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->Count("exit"), 1);
    // Reads as an implication: if the last record is an exit, it carries no contact points.
    EXPECT_TRUE(ballLog->records.back().contacts.empty() || ballLog->records.back().what != "exit");
}

// The box starts out touching the floor, so the one enter belongs to that first touch. A contact
// lost and found again would add an exit and a second enter.
TEST_F(ContactTest, RestingContactDoesNotFlicker) {
    CreateFloor();
    Rigidbody* box = CreateBox({0, 0.5f, 0});
    ContactListener* log = Listen(box);
    Simulate(3.0f);
    EXPECT_EQ(log->Count("enter"), 1);
    EXPECT_EQ(log->Count("exit"), 0);
}

// The volume spans y = 4 to 6. The ball touches it after falling 0.75 m and leaves after 3.25 m,
// roughly 0.4 s to 0.8 s into the run, which gives many steps of "trigger-stay".
TEST_F(ContactTest, TriggersReportEnterStayAndExitWithoutPushing) {
    auto* zone = GameObject::Create("zone");
    zone->transform()->SetPosition({0, 5, 0});
    auto* volume = zone->AddComponent<BoxCollider>();
    volume->SetSize({4, 2, 4});
    volume->SetIsTrigger(true);
    ContactListener* zoneLog = Listen(volume);
    Rigidbody* ball = CreateSphere({0, 7, 0}, 0.25f, 1.0f, "ball");
    ContactListener* ballLog = Listen(ball);
    Simulate(1.5f);  // falls through the volume

    EXPECT_EQ(zoneLog->Count("trigger-enter"), 1);
    EXPECT_GT(zoneLog->Count("trigger-stay"), 1);
    EXPECT_EQ(zoneLog->Count("trigger-exit"), 1);
    EXPECT_EQ(zoneLog->First("trigger-enter")->other, "ball");
    EXPECT_EQ(ballLog->Count("trigger-enter"), 1);
    EXPECT_EQ(ballLog->First("trigger-enter")->other, "zone");
    EXPECT_EQ(zoneLog->Count("enter"), 0);
    EXPECT_LT(ball->transform()->position().y, 0.0f);  // never stopped
}

// The sensor's radius of 1 reaches past the shark's own box, whose half size is 0.5. It overlaps
// that box all the time and meets the floor before the box does, so a count of 1 shows that its
// own body is left out.
TEST_F(ContactTest, TriggerOnAMovingBodyReportsOthersButNotItsOwnBody) {
    CreateFloor();
    Rigidbody* shark = CreateBox({0, 3, 0}, {1, 1, 1}, 1, "shark");
    auto* jaw = GameObject::Create("jaw", shark->transform());
    jaw->transform()->SetLocalPosition({0, 0, 0});
    auto* sensor = jaw->AddComponent<SphereCollider>();
    sensor->SetRadius(1.0f);
    sensor->SetIsTrigger(true);
    ContactListener* jawLog = Listen(sensor);
    ContactListener* sharkLog = Listen(shark);
    Simulate(1.5f);
    EXPECT_EQ(sensor->attachedRigidbody(), shark);
    EXPECT_EQ(jawLog->Count("trigger-enter"), 1);  // the floor, never the shark itself
    EXPECT_EQ(jawLog->First("trigger-enter")->other, "floor");
    EXPECT_EQ(sharkLog->Count("trigger-enter"), 1);              // the body hears its triggers too
    EXPECT_NEAR(shark->transform()->position().y, 0.5f, 0.03f);  // the sensor does not hold it up
}

TEST_F(ContactTest, LayerMatrixSwitchesCollisionsOffAndOnAgain) {
    BoxCollider* floor = CreateFloor();
    floor->gameObject()->SetLayer(3);
    Rigidbody* box = CreateBox({0, 0.5f, 0});
    box->gameObject()->SetLayer(8);
    Simulate(0.5f);
    ASSERT_NEAR(box->transform()->position().y, 0.5f, 0.03f);

    // The pair is set as (8, 3) and read back as (3, 8), because the order of the layers must not
    // matter.
    Physics::IgnoreLayerCollision(8, 3);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(3, 8));
    Simulate(0.5f);  // the resting pair is dropped too
    EXPECT_LT(box->transform()->position().y, -0.2f);

    Physics::IgnoreLayerCollision(8, 3, false);
    // The first box has already sunk below the floor's surface, so a new one is needed to show
    // that the layers collide again.
    Rigidbody* second = CreateBox({3, 1, 0});
    second->gameObject()->SetLayer(8);
    Simulate(1.0f);
    EXPECT_NEAR(second->transform()->position().y, 0.5f, 0.03f);

    // Moving an object to another layer at run time takes effect too.
    second->gameObject()->SetLayer(9);
    Physics::IgnoreLayerCollision(9, 3);
    Simulate(0.5f);
    EXPECT_LT(second->transform()->position().y, 0.0f);
}

// The leg reaches from local y = -1 to 0, so with the table at y = 1 it stands on the floor from
// the start. The floor must report the child that touches it, not the object that owns the body.
TEST_F(ContactTest, CompoundBodyReportsWhichChildTouched) {
    CreateFloor();
    auto* go = GameObject::Create("table");
    go->transform()->SetPosition({0, 1, 0});
    auto* leg = GameObject::Create("leg", go->transform());
    leg->transform()->SetLocalPosition({0, -0.5f, 0});
    auto* legBox = leg->AddComponent<BoxCollider>();
    legBox->SetSize({0.2f, 1, 0.2f});
    auto* top = GameObject::Create("top", go->transform());
    top->AddComponent<BoxCollider>()->SetSize({2, 0.1f, 2});
    auto* rb = go->AddComponent<Rigidbody>();
    // The table stands on one thin leg and would tip over if it could turn.
    rb->SetConstraints(kFreezeRotation);
    ContactListener* floorLog = Listen(GameObject::Find("floor")->GetComponent<BoxCollider>());
    Simulate(1.0f);
    ASSERT_EQ(floorLog->Count("enter"), 1);
    EXPECT_EQ(floorLog->First("enter")->other, "leg");
    EXPECT_EQ(legBox->attachedRigidbody(), rb);

    // Moving a child collider against its body moves it inside the body: the leg grows longer.
    float before = go->transform()->position().y;
    // The leg's lower end goes from 1 m to 1.5 m below the table's origin, so the body has to rise
    // by 0.5.
    leg->transform()->SetLocalPosition({0, -1.0f, 0});
    Simulate(1.0f);
    EXPECT_NEAR(go->transform()->position().y, before + 0.5f, 0.03f);
}

// Deactivates its own object on its first contact.
class DisableOnContact final : public Component {
    TB_COMPONENT(DisableOnContact)
public:
    void OnCollisionEnter(const Collision&) override { gameObject()->SetActive(false); }
};

// Destroys the object it hit at once, while the events of that step are still being handed out.
class DestroyOther final : public Component {
    TB_COMPONENT(DestroyOther)
public:
    void OnCollisionEnter(const Collision& c) override { Object::DestroyImmediate(c.gameObject); }
};

// The floor must still hear the exit, although the ball is already inactive and no longer takes
// part in the physics.
TEST_F(ContactTest, DisablingAnObjectInItsCallbackEndsItsContacts) {
    BoxCollider* floor = CreateFloor();
    ContactListener* floorLog = Listen(floor);
    Rigidbody* ball = CreateSphere({0, 1, 0}, 0.5f, 1, "ball");
    ball->gameObject()->AddComponent<DisableOnContact>();
    Simulate(1.0f);
    EXPECT_FALSE(ball->gameObject()->activeSelf());
    EXPECT_EQ(floorLog->Count("enter"), 1);
    ASSERT_EQ(floorLog->Count("exit"), 1);
    EXPECT_EQ(floorLog->First("exit")->other, "ball");
}

TEST_F(ContactTest, DestroyingTheOtherObjectInACallbackIsSafe) {
    CreateFloor();
    // Both land in the same step; the first one's callback removes the floor before the second hears it.
    Rigidbody* first = CreateSphere({-2, 1, 0}, 0.5f, 1, "first");
    first->gameObject()->AddComponent<DestroyOther>();
    Rigidbody* second = CreateSphere({2, 1, 0}, 0.5f, 1, "second");
    ContactListener* secondLog = Listen(second);
    Simulate(1.0f);
    EXPECT_EQ(GameObject::Find("floor"), nullptr);
    // The second ball's contact was found in the same step, but its event must be dropped once the
    // floor is gone.
    EXPECT_EQ(secondLog->Count("enter"), 0);
    EXPECT_LT(second->transform()->position().y, 0.0f);  // nothing left to land on
}

TEST_F(ContactTest, SameSceneGivesTheSameEventsAndPosesEveryRun) {
    // Builds the scene from nothing and returns its history as text. The strings hold no pointers
    // into the scene, so the first result outlives the shutdown that begins the second run.
    auto run = [&]() {
        Engine::Shutdown();
        SetUp();
        CreateFloor();
        std::vector<ContactListener*> logs;
        // The balls start alternately at 1.0 and 1.1, so they land at different times, and a
        // spacing of 1.5 keeps spheres of radius 0.5 from touching.
        for (int i = 0; i < 6; ++i)
            logs.push_back(
                Listen(CreateSphere({i * 1.5f, 1.0f + 0.1f * (i % 2), 0}, 0.5f, 1, fmt::format("s{}", i))));
        Simulate(1.0f);
        std::vector<std::string> order;
        for (auto* log : logs) {
            for (auto& r : log->records)
                if (r.what == "enter")
                    order.push_back(fmt::format("{}@{}", log->gameObject()->name(), r.step));
            Vector3 p = log->transform()->position();
            order.push_back(fmt::format("{:a} {:a} {:a}", p.x, p.y, p.z));  // exact, to the last bit
        }
        return order;
    };
    auto first = run();
    // Six balls give one "enter" line and one pose line apiece. This also rules out two empty
    // histories that would compare equal.
    EXPECT_EQ(first.size(), 12u);
    EXPECT_EQ(run(), first);
}

}  // namespace
}  // namespace tb::test
