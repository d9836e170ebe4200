#include "engine/storage/stored_settings.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/storage/settings_file.h"

namespace tb {

using storage::Changes;
using storage::Entries;
using storage::SettingsFile;
using storage::Value;

// The entries live in 'entries' (main thread only). Every change is also recorded in 'pending',
// which the writer thread takes as a whole and commits in one transaction. Once the game marks frame
// ends, changes wait in 'staged' until their frame is over, so no commit holds half a frame.
struct SettingsStore::Impl {
    std::string path;
    std::string requestedPath;
    std::string fallbackReason;  // why a requested file is not used this run
    double commitInterval = kDefaultCommitInterval;
    Entries entries;
    std::unique_ptr<SettingsFile> file;

    // Keys already logged for holding the other kind of value than a read asked for.
    std::set<std::string, std::less<>> wrongKindReported;

    std::mutex mutex;  // guards pending, staged, framed, problems, lastError, failing, stopping
    std::condition_variable wake;
    Changes pending;
    Changes staged;       // this frame's changes, not yet for the writer
    bool framed = false;  // the owner calls EndOfFrame: commits hold whole frames
    std::vector<std::string> problems;
    std::string lastError;  // of the last commit, empty once one succeeds
    bool failing = false;   // the last commit failed; its problem is reported once, not every retry
    bool stopping = false;
    std::mutex fileMutex;  // one commit at a time (writer thread or Flush)
    std::thread writer;

    void Record(std::string_view key, std::optional<Value> value) {
        if (!file) return;
        std::lock_guard lock(mutex);
        (framed ? staged : pending).insert_or_assign(std::string(key), std::move(value));
    }

    // Hands the staged changes to the writer, over any older pending ones. Call with 'mutex' held.
    void PublishStaged() {
        for (auto& [key, value] : staged) pending.insert_or_assign(key, std::move(value));
        staged.clear();
    }

    // Commits what is pending; on failure the changes go back in front of anything newer.
    void CommitPending(bool withStaged = false) {
        std::lock_guard fileLock(fileMutex);
        Changes batch;
        {
            std::lock_guard lock(mutex);
            if (withStaged) PublishStaged();
            batch.swap(pending);
        }
        std::string error;
        bool committed = file->Commit(batch, error);
        std::lock_guard lock(mutex);
        if (committed) {
            failing = false;
            lastError.clear();
            return;
        }
        if (!failing) problems.push_back(error);
        failing = true;
        lastError = error;
        // The failed batch is older than anything set since: lay the newer changes over it.
        batch.merge(pending);
        for (auto& [key, value] : pending) batch.insert_or_assign(key, value);
        pending.swap(batch);
    }

    void WriterLoop() {
        auto interval = std::chrono::duration<double>(commitInterval);
        std::unique_lock lock(mutex);
        while (!stopping) {
            wake.wait_for(lock, interval, [this] { return stopping; });
            if (stopping) break;
            if (pending.empty()) continue;
            lock.unlock();
            CommitPending();
            lock.lock();
        }
    }

    // A read of the other kind answers the default. The game never does that on purpose, so it
    // points to a damaged or foreign store: the log says so, once per key.
    void ReportWrongKind(std::string_view key, const char* holds, const char* wanted) {
        if (wrongKindReported.contains(key)) return;
        wrongKindReported.emplace(key);
        Log::Warningf("Stored settings: entry '{}' holds {} where {} is read; the game uses its default", key,
                      holds, wanted);
    }

    void StartWriter() {
        writer = std::thread([this] { WriterLoop(); });
    }

    void StopWriter() {
        if (!writer.joinable()) return;
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        writer.join();
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

bool SettingsStore::MoveAsideForReset(const std::string& path, std::string& movedTo, std::string& error) {
    return SettingsFile::Reset(path, movedTo, error);
}

std::unique_ptr<SettingsStore> SettingsStore::OpenFile(const std::string& path,
                                                       double commitIntervalSeconds) {
    auto impl = std::make_unique<Impl>();
    impl->commitInterval = commitIntervalSeconds > 0 ? commitIntervalSeconds : kDefaultCommitInterval;
    impl->requestedPath = path;
    impl->file = SettingsFile::Open(path, impl->entries, impl->fallbackReason);
    if (impl->file) {
        impl->path = path;
        impl->StartWriter();
    }
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::move(impl)));
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore(std::make_unique<Impl>()));
}

SettingsStore::~SettingsStore() {
    if (!impl_->file) return;
    impl_->StopWriter();
    impl_->CommitPending(true);
    ReportWriterProblems();
}

int32_t SettingsStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return defaultValue;
    auto* value = std::get_if<int32_t>(&it->second);
    if (!value) impl_->ReportWrongKind(key, "a text", "an integer");
    return value ? *value : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return std::string(defaultValue);
    auto* value = std::get_if<std::string>(&it->second);
    if (!value) impl_->ReportWrongKind(key, "an integer", "a text");
    return value ? *value : std::string(defaultValue);
}

bool SettingsStore::SetInt(std::string_view key, int32_t value) {
    if (key.empty()) return false;
    impl_->entries.insert_or_assign(std::string(key), value);
    impl_->Record(key, value);
    return true;
}

bool SettingsStore::SetString(std::string_view key, std::string_view value) {
    if (key.empty()) return false;
    impl_->entries.insert_or_assign(std::string(key), std::string(value));
    impl_->Record(key, std::string(value));
    return true;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return impl_->entries.contains(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = impl_->entries.find(key);
    if (it == impl_->entries.end()) return;
    impl_->entries.erase(it);
    impl_->Record(key, std::nullopt);
}

void SettingsStore::Flush() {
    if (!impl_->file) return;
    impl_->CommitPending(true);
    ReportWriterProblems();
}

void SettingsStore::EndOfFrame() {
    if (!impl_->file) return;
    std::lock_guard lock(impl_->mutex);
    impl_->framed = true;
    impl_->PublishStaged();
}

void SettingsStore::ReportWriterProblems() {
    std::vector<std::string> problems;
    std::string lastError;  // of the last commit, empty once one succeeds
    {
        std::lock_guard lock(impl_->mutex);
        problems.swap(impl_->problems);
    }
    for (auto& p : problems)
        Log::Errorf("Stored settings: could not write {} ({}); will retry", impl_->path, p);
}

const std::string& SettingsStore::path() const {
    return impl_->path;
}

SettingsStore::Status SettingsStore::status() const {
    if (!impl_->file)
        return {impl_->requestedPath.empty() ? State::InMemory : State::MemoryFallback, impl_->requestedPath,
                impl_->fallbackReason};
    std::lock_guard lock(impl_->mutex);
    return {State::Persistent, impl_->path, impl_->lastError};
}

// ---------------------------------------------------------------------------------------------

namespace {
std::unique_ptr<SettingsStore>& CurrentStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}
}  // namespace

void StoredSettings::Install(std::unique_ptr<SettingsStore> store) {
    CurrentStore() = std::move(store);
}

void StoredSettings::Close() {
    CurrentStore() = SettingsStore::InMemory();
}

SettingsStore& StoredSettings::Current() {
    auto& store = CurrentStore();
    if (!store) store = SettingsStore::InMemory();
    return *store;
}

std::string DefaultSaveDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/tidebite";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/share/tidebite";
    return {};
}

}  // namespace tb
