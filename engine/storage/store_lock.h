#pragma once
// Internal to the store: keeps a second copy of the game from writing the same save folder. The first
// process to open a store holds a lock on a file beside it for as long as the store is open; the
// system drops the lock when that process ends, even when it is killed. Stores opened more than once
// within one process share the hold.

#include <chrono>
#include <memory>
#include <string>

namespace tb::storage {

class StoreLock {
public:
    enum class Outcome {
        Held,           // this process may write the store
        HeldElsewhere,  // another process kept the lock for the whole wait
        Unavailable,    // no lock can be taken here (read-only folder...): go on without one
    };

    // Waits up to 'wait' for another process to let go. Null unless the outcome is Held.
    static std::unique_ptr<StoreLock> Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                                              Outcome& outcome);
    ~StoreLock();
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

private:
    explicit StoreLock(std::string lockPath) : lockPath_(std::move(lockPath)) {}
    std::string lockPath_;
};

}  // namespace tb::storage
