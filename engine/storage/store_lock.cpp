#include "engine/storage/store_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <thread>

namespace tb::storage {
namespace {

// POSIX record locks belong to the process, and closing any descriptor of the file drops them, so
// one descriptor per lock file is kept for all of this process's stores.
struct Holder {
    int fd = -1;
    int users = 0;
};

// Never destroyed: a store still open when static objects are torn down at exit (the installed
// one) releases its lock after this file's statics would otherwise be gone.
std::mutex& RegistryMutex() {
    static auto* m = new std::mutex;
    return *m;
}

std::map<std::string, Holder>& Registry() {
    static auto* holders = new std::map<std::string, Holder>;
    return *holders;
}

// 0 when locked, else the errno of the refusal.
int TryLock(int fd) {
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return fcntl(fd, F_SETLK, &whole) == 0 ? 0 : errno;
}

}  // namespace

std::unique_ptr<StoreLock> StoreLock::Acquire(const std::string& lockPath, std::chrono::milliseconds wait,
                                              Outcome& outcome) {
    std::lock_guard guard(RegistryMutex());
    auto& holders = Registry();
    if (auto it = holders.find(lockPath); it != holders.end()) {
        ++it->second.users;
        outcome = Outcome::Held;
        return std::unique_ptr<StoreLock>(new StoreLock(lockPath));
    }
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        outcome = Outcome::Unavailable;
        return nullptr;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    int refusal = TryLock(fd);
    while ((refusal == EACCES || refusal == EAGAIN) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        refusal = TryLock(fd);
    }
    if (refusal != 0) {
        close(fd);
        outcome = refusal == EACCES || refusal == EAGAIN ? Outcome::HeldElsewhere : Outcome::Unavailable;
        return nullptr;
    }
    holders[lockPath] = Holder{fd, 1};
    outcome = Outcome::Held;
    return std::unique_ptr<StoreLock>(new StoreLock(lockPath));
}

StoreLock::~StoreLock() {
    std::lock_guard guard(RegistryMutex());
    auto& holders = Registry();
    auto it = holders.find(lockPath_);
    if (it == holders.end() || --it->second.users > 0) return;
    close(it->second.fd);  // drops the lock
    holders.erase(it);
}

}  // namespace tb::storage
