#include "engine/core/sequence.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace tb {

// ---------------------------------------------------------------------------------------------
// Coroutine plumbing

Sequence& Sequence::operator=(Sequence&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Sequence::~Sequence() {
    // A sequence that was never started still owns its frame.
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    auto& p = h.promise();
    p.done = true;
    auto parent = p.continuation;
    p.continuation = {};
    if (parent && !parent.promise().stopped && !parent.promise().done) {
        // The parent was waiting for this child: it goes on right away, in this same frame.
        parent.promise().wait = {};
        return parent;
    }
    return std::noop_coroutine();
}

void Sequence::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Errorf("Sequence stopped by an exception: {}", e.what());
    } catch (...) {
        Log::Error("Sequence stopped by an unknown exception");
    }
    stopped = true;
}

bool Sequence::ChildAwaiter::await_suspend(Handle parent) {
    World& w = World::Get();
    // The child belongs to the parent's owner, so stopping the owner stops both.
    Component* owner = nullptr;
    bool owned = false;
    w.FindOwner(parent.promise().id, owner, owned);
    w.Schedule(child, owner, owned);
    // Finished (or failed) without waiting: the parent goes straight on.
    if (child.promise().done || child.promise().stopped) return false;
    child.promise().continuation = parent;
    parent.promise().wait = {WaitKind::Child};
    return true;
}

void detail::WaitAwaiter::await_suspend(Sequence::Handle h) {
    const TimeState& t = World::Get().time;
    wait.frame = t.frameCount;
    wait.fixedStep = t.fixedStepCount;
    if (wait.kind == WaitKind::Seconds) wait.until += t.time;
    if (wait.kind == WaitKind::Realtime) wait.until += t.unscaledTime;
    h.promise().wait = std::move(wait);
}

detail::WaitAwaiter WaitForSeconds(float seconds) {
    return {{WaitKind::Seconds, 0, 0, seconds, {}}};
}
detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {{WaitKind::Realtime, 0, 0, seconds, {}}};
}
detail::WaitAwaiter WaitForEndOfFrame() {
    return {{WaitKind::EndOfFrame}};
}
detail::WaitAwaiter WaitForFixedUpdate() {
    return {{WaitKind::FixedStep}};
}
detail::WaitAwaiter NextFrame() {
    return {{WaitKind::NextFrame}};
}
detail::WaitAwaiter WaitUntil(std::function<bool()> c) {
    return {{WaitKind::Until, 0, 0, 0, std::move(c)}};
}
detail::WaitAwaiter WaitWhile(std::function<bool()> c) {
    return {{WaitKind::While, 0, 0, 0, std::move(c)}};
}

Component::SequenceHandle StartGlobalSequence(Sequence sequence) {
    if (!sequence.valid()) return {};
    return {World::Get().Schedule(sequence.Release(), nullptr, false)};
}

void StopGlobalSequence(Component::SequenceHandle& handle) {
    if (handle) World::Get().Stop(handle.id);
    handle = {};
}

bool IsSequenceRunning(Component::SequenceHandle handle) {
    return handle && World::Get().IsRunning(handle.id);
}

// ---------------------------------------------------------------------------------------------
// The scheduler

uint64_t World::Schedule(Sequence::Handle h, Component* owner) {
    return Schedule(h, owner, owner != nullptr);
}

uint64_t World::Schedule(Sequence::Handle h, Component* owner, bool owned) {
    uint64_t id = nextSequenceId_++;
    h.promise().id = id;
    sequences_.push_back({id, h, Ref<Component>(owner), owned});
    // Runs synchronously up to its first wait.
    h.resume();
    return id;
}

void World::FindOwner(uint64_t id, Component*& owner, bool& owned) const {
    for (auto& s : sequences_)
        if (s.id == id) {
            owner = s.owner.get();
            owned = s.owned;
            return;
        }
}

bool World::IsRunning(uint64_t id) const {
    for (auto& s : sequences_)
        if (s.id == id) return s.handle && !s.handle.promise().done && !s.handle.promise().stopped;
    return false;
}

void World::Stop(uint64_t id) {
    for (auto& s : sequences_) {
        if (s.id != id || !s.handle) continue;
        auto& p = s.handle.promise();
        if (p.stopped || p.done) return;
        p.stopped = true;
        // A parent stops the child it is waiting for.
        for (auto& child : sequences_)
            if (child.handle && child.handle.promise().continuation == s.handle) Stop(child.id);
        return;
    }
}

void World::StopOwnedBy(Component* owner) {
    if (!owner) return;
    for (auto& s : sequences_)
        if (s.owned && s.handle && s.owner.get() == owner) s.handle.promise().stopped = true;
}

// Waits are given in float seconds and time runs in double; without a little slack a 0.1 s wait
// at 60 frames per second would end a frame late because 0.1f is slightly above 6/60.
static constexpr double kWaitSlack = 1e-6;

static bool Due(const SequenceWait& w, WaitKind stage, const TimeState& t) {
    switch (w.kind) {
        case WaitKind::FixedStep:
            return stage == WaitKind::FixedStep && t.fixedStepCount > w.fixedStep;
        case WaitKind::EndOfFrame:
            return stage == WaitKind::EndOfFrame;
        case WaitKind::Child:
            return false;
        default:
            break;
    }
    if (stage != WaitKind::NextFrame || t.frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return t.time >= w.until - kWaitSlack;
        case WaitKind::Realtime:
            return t.unscaledTime >= w.until - kWaitSlack;
        case WaitKind::Until:
            return !w.condition || w.condition();
        case WaitKind::While:
            return !w.condition || !w.condition();
        default:
            return false;
    }
}

void World::ResumeWaiting(WaitKind stage) {
    ++sequenceWalk_;
    // Sequences started while resuming are appended and already ran to their first wait, which
    // cannot be due in the same pass (waits remember the frame and step they began in).
    for (size_t i = 0; i < sequences_.size(); ++i) {
        ScheduledSequence& s = sequences_[i];
        if (!s.handle) continue;
        auto& p = s.handle.promise();
        if (p.done || p.stopped) continue;
        if (s.owned && !s.owner) {
            p.stopped = true;  // its component is gone
            continue;
        }
        if (!Due(p.wait, stage, time)) continue;
        Sequence::Handle h = s.handle;  // the vector may grow during resume
        h.promise().wait = {};
        h.resume();
    }
    --sequenceWalk_;
}

void World::SweepFinished() {
    if (sequenceWalk_) return;
    // Parents stopped mid-wait must not be resumed by a child finishing later; children are stopped with
    // their parent (World::Stop), so destroying every done or stopped frame here is safe.
    for (auto& s : sequences_) {
        if (!s.handle) continue;
        auto& p = s.handle.promise();
        if (p.done || p.stopped) {
            s.handle.destroy();
            s.handle = {};
        }
    }
    std::erase_if(sequences_, [](const ScheduledSequence& s) { return !s.handle; });
}

}  // namespace tb
