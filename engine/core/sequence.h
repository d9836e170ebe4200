#pragma once
// Sequences: routines on C++20 coroutines that suspend and resume on a later frame.
//
//   Sequence LevelManager::Intro() {
//       _busy = true;
//       auto pause = WaitForSeconds(1.5f);
//       co_await pause;
//       Sequence title = ShowTitle();  // another sequence, run to its end
//       co_await std::move(title);
//       auto ready = WaitUntil([this] { return _ready; });
//       co_await ready;
//       _busy = false;
//   }
//   StartSequence(Intro());
//
// Always name the awaiter before awaiting it. GCC 12 destroys the captures of a lambda inside a
// temporary awaiter twice when the temporary is the operand of co_await (a use-after-free);
// scripts/checks/coroutine-awaiters.sh refuses that form.
//
// A sequence runs synchronously up to its first wait. Waits are checked once per frame after the
// per-frame calls (time, real time, a condition, the next frame), after each fixed step
// (WaitForFixedUpdate) or at the end of the frame (WaitForEndOfFrame). A sequence started by a
// component stops when that component's object is deactivated or destroyed; a stopped sequence's
// locals are destroyed, so RAII cleanup inside sequences is safe.

#include <coroutine>
#include <cstdint>
#include <functional>

#include "engine/core/object.h"

namespace tb {

enum class WaitKind : uint8_t {
    None,
    NextFrame,
    Seconds,
    Realtime,
    EndOfFrame,
    FixedStep,
    Until,
    While,
    Child
};

struct SequenceWait {
    WaitKind kind = WaitKind::None;
    int frame = 0;      // frame in which the wait began
    int fixedStep = 0;  // fixed step count when the wait began
    double until = 0;   // time for Seconds / Realtime
    std::function<bool()> condition;
};

class Sequence {
public:
    struct promise_type {
        SequenceWait wait;
        std::coroutine_handle<promise_type> continuation;  // the parent awaiting this one
        uint64_t id = 0;
        bool done = false;
        bool stopped = false;

        Sequence get_return_object() {
            return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Sequence& operator=(Sequence&& o) noexcept;
    Sequence(const Sequence&) = delete;
    ~Sequence();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }
    bool valid() const { return static_cast<bool>(handle_); }

    // co_await on a sequence starts it as a child and resumes the parent once it has finished.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume() noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{Release()}; }
    // A named child: GCC 12 destroys the captures of a temporary awaiter twice, so this code base
    // names every awaiter before awaiting it. Awaiting uses the named sequence up.
    ChildAwaiter operator co_await() & { return ChildAwaiter{Release()}; }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    SequenceWait wait;
    bool await_ready() noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() noexcept {}
};
}  // namespace detail

// Resume after 'seconds' of scaled time (at the earliest on the next frame).
detail::WaitAwaiter WaitForSeconds(float seconds);
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
detail::WaitAwaiter WaitForEndOfFrame();
detail::WaitAwaiter WaitForFixedUpdate();
detail::WaitAwaiter NextFrame();
// Polled once per frame from the next frame on.
detail::WaitAwaiter WaitUntil(std::function<bool()> condition);
detail::WaitAwaiter WaitWhile(std::function<bool()> condition);

// Sequences owned by no component (services, tests). They run until they finish or are stopped.
Component::SequenceHandle StartGlobalSequence(Sequence sequence);
void StopGlobalSequence(Component::SequenceHandle& handle);
bool IsSequenceRunning(Component::SequenceHandle handle);

}  // namespace tb
