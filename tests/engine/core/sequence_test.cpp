/*
 * Checks when coroutine sequences run, wait, resume and stop. Each Runner method writes to an
 * EventLog around its waits, and the tests compare the log after a chosen number of Steps, so both
 * the order of events and the frame they fall in are pinned. StartSequence runs a body up to its
 * first wait; from there only Step moves it on. The fixture must attach the log before any
 * sequence starts, since the bodies use the pointer unchecked.
 */
#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "tests/support/fixtures.h"

namespace tb {
namespace {

class Runner : public Component {
    TB_COMPONENT(Runner)
public:
    test::EventLog* log = nullptr;
    bool flag = false;

    Sequence Seconds(float s) {
        log->Add("begin");
        auto delay = WaitForSeconds(s);
        co_await delay;
        // The frame number lets a test name the exact frame of the resume.
        log->Add("after " + std::to_string(Time::frameCount()));
    }
    Sequence Realtime(float s) {
        auto delay = WaitForSecondsRealtime(s);
        co_await delay;
        log->Add("real");
    }
    Sequence Fixed() {
        auto fixedStep = WaitForFixedUpdate();
        co_await fixedStep;
        // Tells a resume inside the fixed step from one in the ordinary part of the frame.
        log->Add(Time::inFixedTimeStep() ? "fixed in step" : "fixed outside");
    }
    Sequence EndOfFrame() {
        auto frameEnd = WaitForEndOfFrame();
        co_await frameEnd;
        log->Add("end of frame " + std::to_string(Time::frameCount()));
    }
    Sequence Until() {
        // The lambda reads flag through this, so the Runner has to outlive the wait.
        auto flagSet = WaitUntil([this] { return flag; });
        co_await flagSet;
        log->Add("until");
    }
    Sequence Child(int n) {
        log->Add("child start " + std::to_string(n));
        auto nextFrame = NextFrame();
        co_await nextFrame;
        log->Add("child end " + std::to_string(n));
    }
    // The co_return makes this a coroutine although it never waits, which covers a child that ends
    // before its parent could suspend for a frame.
    Sequence Instant() {
        log->Add("instant");
        co_return;
    }
    Sequence Parent() {
        log->Add("parent start");
        Sequence instant = Instant();
        co_await std::move(instant);
        Sequence child = Child(1);
        // Moving the child into the await hands it to the parent's wait, so stopping the parent
        // ends the child too.
        co_await std::move(child);
        log->Add("parent end");
    }
    Sequence Forever() {
        for (;;) {
            log->Add("tick");
            // A wait in every round is what keeps the endless loop from locking up the frame.
            auto nextFrame = NextFrame();
            co_await nextFrame;
        }
    }
};

class SequenceTest : public test::CoreFixture {
protected:
    void SetUp() override {
        // The base set-up comes first because creating an object needs the running engine.
        test::CoreFixture::SetUp();
        runner = GameObject::Create("Runner")->AddComponent<Runner>();
        runner->log = &log;
    }
    test::EventLog log;
    Runner* runner = nullptr;
};

TEST_F(SequenceTest, RunsSynchronouslyToItsFirstWait) {
    runner->StartSequence(runner->Seconds(0.1f));
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin"}));
}

TEST_F(SequenceTest, WaitForSecondsUsesScaledTime) {
    runner->StartSequence(runner->Seconds(0.1f));
    // Frames last 1/60 s, so five fall short of 0.1 s and the sixth reaches it.
    Step(5);  // 0.0833 s
    EXPECT_EQ(log.Count("after 6"), 0);
    Step(1);  // 0.1 s
    EXPECT_EQ(log.events.back(), "after 6");
    // Paused time holds scaled waits but not real-time ones.
    log.Clear();
    Time::SetTimeScale(0);
    runner->StartSequence(runner->Seconds(0.05f));
    runner->StartSequence(runner->Realtime(0.05f));
    // Ten frames are about 0.167 s of real time, well past 0.05 s, while scaled time stands still.
    Step(10);
    EXPECT_EQ(log.events, (std::vector<std::string>{"begin", "real"}));
    Time::SetTimeScale(1);
    // Four frames add 0.067 s of scaled time, enough for the held wait. The third entry is its
    // "after" line, whose frame number is left open.
    Step(4);
    EXPECT_EQ(log.Count("begin"), 1);
    EXPECT_EQ(log.events.size(), 3u);
}

TEST_F(SequenceTest, FixedStepAndEndOfFrameWaits) {
    // Makes the frame long enough for a fixed step to fall inside the very first Step.
    frameTime = 0.02;
    runner->StartSequence(runner->Fixed());
    runner->StartSequence(runner->EndOfFrame());
    Step();
    EXPECT_EQ(log.events, (std::vector<std::string>{"fixed in step", "end of frame 1"}));
}

TEST_F(SequenceTest, WaitUntilPollsEachFrame) {
    runner->StartSequence(runner->Until());
    Step(3);
    EXPECT_TRUE(log.events.empty());
    // Set between frames, so the next poll is the first to see it.
    runner->flag = true;
    Step();
    EXPECT_EQ(log.events, (std::vector<std::string>{"until"}));
}

TEST_F(SequenceTest, NestedSequencesResumeTheParentWhenTheyEnd) {
    runner->StartSequence(runner->Parent());
    // Instant ended without costing a frame: the parent went straight on to its second child
    // inside StartSequence.
    EXPECT_EQ(log.events, (std::vector<std::string>{"parent start", "instant", "child start 1"}));
    Step();
    // The parent resumes in the same frame in which its child ends, not one later.
    EXPECT_EQ(log.events, (std::vector<std::string>{"parent start", "instant", "child start 1", "child end 1",
                                                    "parent end"}));
}

TEST_F(SequenceTest, StoppingEndsASequenceAndItsChild) {
    auto h = runner->StartSequence(runner->Forever());
    Step(2);
    runner->StopSequence(h);
    Step(2);
    // One tick at the start and one for each of the two Steps; the two after the stop add none.
    EXPECT_EQ(log.Count("tick"), 3);
    auto p = runner->StartSequence(runner->Parent());
    // The child is waiting for the next frame at this point and must not resume on its own.
    runner->StopSequence(p);
    Step(2);
    EXPECT_EQ(log.Count("child end 1"), 0);
    EXPECT_EQ(log.Count("parent end"), 0);
}

TEST_F(SequenceTest, DeactivatingOrDestroyingTheObjectStopsItsSequences) {
    runner->StartSequence(runner->Forever());
    Step();
    runner->gameObject()->SetActive(false);
    Step(3);
    // One tick at the start and one from the single Step before the object was switched off.
    EXPECT_EQ(log.Count("tick"), 2);
    runner->gameObject()->SetActive(true);
    Step(3);
    EXPECT_EQ(log.Count("tick"), 2);  // not restarted by reactivation

    // Logs the third tick at once, before any Step.
    runner->StartSequence(runner->Forever());
    Object::Destroy(runner->gameObject());
    Step(3);
    // The destroy lands at the end of the next frame, whose resume still runs: one tick, then none.
    EXPECT_EQ(log.Count("tick"), 4);
}

TEST_F(SequenceTest, AnInactiveObjectCannotStartSequences) {
    test::EventLog dummy;
    runner->gameObject()->SetActive(false);
    // Has to exist before the call below to catch the error it logs.
    LogCapture capture;
    auto h = runner->StartSequence(runner->Forever());
    // The refusal is an empty handle plus one logged error, so callers can test the result.
    EXPECT_FALSE(h);
    EXPECT_EQ(capture.ErrorCount(), 1);
}

}  // namespace
}  // namespace tb
