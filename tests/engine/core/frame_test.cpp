/*
 * Pins down the order in which component callbacks run within and across frames. Recorder writes
 * each callback with its id into gLog, and the tests step the frame loop and compare the log.
 * Creation, activation and disabling call back at once, while Start, the updates and destruction
 * wait for a Step. gLog is shared by the tests, so SetUp clears it, and tests clear it again
 * between phases to see just the new events.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

test::EventLog gLog;

// The id tells recorders apart in the log, so "Start R" and "Start S" can be counted separately.
class Recorder : public Component {
    TB_COMPONENT(Recorder)
public:
    std::string id = "R";
    void Awake() override { gLog.Add("Awake " + id); }
    void OnEnable() override { gLog.Add("OnEnable " + id); }
    void Start() override { gLog.Add("Start " + id); }
    void FixedUpdate() override { gLog.Add("FixedUpdate " + id); }
    void Update() override { gLog.Add("Update " + id); }
    void LateUpdate() override { gLog.Add("LateUpdate " + id); }
    void OnDisable() override { gLog.Add("OnDisable " + id); }
    void OnDestroy() override { gLog.Add("OnDestroy " + id); }
};

// Awake runs inside AddComponent, so the id must be right from construction.
class SpawnedRecorder : public Recorder {
    TB_COMPONENT(SpawnedRecorder)
public:
    SpawnedRecorder() { id = "S"; }
};

// Spawns a recorder from its Update, once.
class Spawner : public Component {
    TB_COMPONENT(Spawner)
public:
    bool done = false;
    void Update() override {
        if (done) return;
        // Without this flag each frame would spawn another recorder and the counts for S would
        // keep growing.
        done = true;
        GameObject::Create("Spawned")->AddComponent<SpawnedRecorder>();
    }
};

class FrameTest : public test::CoreFixture {
protected:
    void SetUp() override {
        // As long as a fixed step, so a frame at normal time scale runs FixedUpdate exactly once
        // and whole logs can be compared.
        frameTime = 0.02;  // one fixed step per frame
        test::CoreFixture::SetUp();
        gLog.Clear();
    }
};

TEST_F(FrameTest, CallbacksRunInFrameOrder) {
    GameObject::Create("A")->AddComponent<Recorder>();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"Awake R", "OnEnable R"}));  // inside creation
    Step();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"Awake R", "OnEnable R", "Start R", "FixedUpdate R",
                                                     "Update R", "LateUpdate R"}));
    gLog.Clear();
    Step();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"FixedUpdate R", "Update R", "LateUpdate R"}));
}

// The spawned recorder wakes at once, inside AddComponent, but joins the updates only in the next
// frame, where Start comes first. Its Update count is therefore 1 after two Steps, not 2.
TEST_F(FrameTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    GameObject::Create("Spawner")->AddComponent<Spawner>();
    Step();
    EXPECT_EQ(gLog.Count("Awake S"), 1);
    EXPECT_EQ(gLog.Count("Start S"), 0);
    EXPECT_EQ(gLog.Count("Update S"), 0);
    Step();
    EXPECT_LT(gLog.IndexOf("Start S"), gLog.IndexOf("FixedUpdate S"));
    EXPECT_EQ(gLog.Count("Update S"), 1);
}

TEST_F(FrameTest, FreshSceneStartsBeforeItsFirstFixedStep) {
    SceneManager::Register({-1, "rec", [] { GameObject::Create("A")->AddComponent<Recorder>(); }});
    // Only requests the switch. The scene's objects are made at the end of the next Step, too late
    // for that frame's Start.
    SceneManager::LoadScene("rec");
    Step();  // the switch happens at the end of this frame
    EXPECT_EQ(gLog.Count("Start R"), 0);
    Step();
    EXPECT_LT(gLog.IndexOf("Start R"), gLog.IndexOf("FixedUpdate R"));
}

TEST_F(FrameTest, DisableAndDestroyCalls) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>();
    Step();
    gLog.Clear();
    go->SetActive(false);
    Step();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"OnDisable R"}));
    gLog.Clear();
    go->SetActive(true);
    // The object is active again but its component is switched off, so the log holds one OnEnable
    // from SetActive and one OnDisable from this call.
    r->SetEnabled(false);
    Step();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"OnEnable R", "OnDisable R"}));
    gLog.Clear();
    // OnDisable was already sent, so destruction must not send it a second time.
    Object::Destroy(go);
    Step();
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"OnDestroy R"}));  // already disabled
}

// Being inactive is inherited: the child is never switched off itself, yet its recorder stays
// asleep because of the parent. Activating the parent wakes it inside SetActive, without a Step.
TEST_F(FrameTest, InactiveObjectsAwakeOnlyWhenActivated) {
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>();
    EXPECT_TRUE(gLog.events.empty());
    parent->SetActive(true);
    EXPECT_EQ(gLog.events, (std::vector<std::string>{"Awake R", "OnEnable R"}));
}

TEST_F(FrameTest, TimeScaleZeroFreezesScaledTimeAndFixedSteps) {
    GameObject::Create("A")->AddComponent<Recorder>();
    Step(5);
    EXPECT_EQ(gLog.Count("FixedUpdate R"), 5);
    Time::SetTimeScale(0);
    float frozen = Time::time();
    Step(5);
    EXPECT_EQ(gLog.Count("FixedUpdate R"), 5);
    EXPECT_EQ(gLog.Count("Update R"), 10);  // per-frame calls go on
    EXPECT_FLOAT_EQ(Time::time(), frozen);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    // Ten frames of 0.02 s: unscaled time counts the five frozen ones too.
    EXPECT_NEAR(Time::unscaledTime(), 0.2f, 1e-5f);
    // Static state, put back so that later tests run at normal speed.
    Time::SetTimeScale(1);
}

TEST_F(FrameTest, FixedStepsFollowTheAccumulator) {
    // Shorter than a fixed step, so a frame runs one step or none and the remainder carries over.
    // Sixty frames make 1 s, which holds 50 steps of 0.02 s, leaving ten frames without one.
    frameTime = 1.0 / 60.0;
    GameObject::Create("A")->AddComponent<Recorder>();
    Step(60);
    EXPECT_EQ(gLog.Count("FixedUpdate R"), 50);  // 1 s at 0.02 s per step
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_EQ(Time::frameCount(), 60);
}

}  // namespace
}  // namespace tb
