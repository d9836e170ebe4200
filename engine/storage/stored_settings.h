#pragma once
// The stored settings: a persistent key-value store of 32-bit integers and texts.
//
// Reads and writes touch only memory and are instant. A writer thread commits the changes to an
// SQLite file (WAL journal, one transaction per commit, whole frames once EndOfFrame is called) every
// commitInterval seconds, and Flush() or closing the store commits the rest, so a crash or power loss
// keeps the file intact and loses at most the last interval's writes. Entries the store could never
// have written (a NULL or blob key, a NULL, blob or real value, an integer beyond 32 bits) are skipped
// on loading, each named in the log, and read as the caller's default. A file that opens but fails its checks
// is moved aside (logged) and the store starts from what could still be read from it. A file that cannot be
// used this run (it cannot be opened, refuses writes, or another copy of the game holds it) is left alone:
// the store then works in memory from what it could read, and says why through status().
//
// All calls come from the main thread. Keys are case-sensitive; an entry holds either an integer or a
// text, and a read of the other kind answers the default (logged once per key).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace tb {

class SettingsStore {
public:
    static constexpr double kDefaultCommitInterval = 0.5;
    static constexpr const char* kFileName = "settings.db";

    // Opens or creates the store file at 'path' (its folder is created when missing).
    static std::unique_ptr<SettingsStore> OpenFile(const std::string& path,
                                                   double commitIntervalSeconds = kDefaultCommitInterval);
    // Moves the store file at 'path' aside ("<path>.reset-<time>", never deleted) so the next
    // OpenFile starts from defaults. True with 'movedTo' empty when there was nothing to move; false
    // with 'error' set, and the file untouched, while another copy of the game uses it.
    static bool MoveAsideForReset(const std::string& path, std::string& movedTo, std::string& error);
    // The null backend: the same behaviour, nothing written anywhere.
    static std::unique_ptr<SettingsStore> InMemory();

    ~SettingsStore();  // commits what is pending
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
    // False only for an empty key (nothing is stored).
    bool SetInt(std::string_view key, int32_t value);
    bool SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Commits every pending change now and waits for it (shutdown, tests). Blocks: never per frame.
    void Flush();
    // Marks the end of a frame (main thread, once a frame; touches memory only). From the first call
    // on, the writer commits whole frames: changes made together, such as a price paid and the item
    // bought, are never split across two commits, so a crash keeps both or neither. A store never
    // told of frames commits changes as they come.
    void EndOfFrame();
    // Logs what the writer thread could not commit since the last call (main thread, once a frame).
    void ReportWriterProblems();

    // The file behind the store; empty for an in-memory one (including a fallback after a failed open).
    const std::string& path() const;
    bool persistent() const { return !path().empty(); }

    enum class State {
        Persistent,      // changes are written to the file
        MemoryFallback,  // a file was asked for but cannot be written this run: nothing is saved
        InMemory,        // no file was asked for
    };
    struct Status {
        State state = State::InMemory;
        std::string path;    // the file asked for (also for a fallback)
        std::string reason;  // why nothing is saved, or why the last commit failed; empty when all is well
    };
    // For the game's screens and the run report. Thread-safe.
    Status status() const;

    struct Impl;

private:
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The store the game uses, reached from anywhere on the main thread. Until one is installed the
// current store is an in-memory one, so code and tests that never open a file still work.
class StoredSettings {
public:
    static void Install(std::unique_ptr<SettingsStore> store);
    // Closes the installed store (committing it) and goes back to a fresh in-memory one.
    static void Close();
    static SettingsStore& Current();

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0) {
        return Current().GetInt(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Current().GetString(key, defaultValue);
    }
    static bool SetInt(std::string_view key, int32_t value) { return Current().SetInt(key, value); }
    static bool SetString(std::string_view key, std::string_view value) {
        return Current().SetString(key, value);
    }
    static bool HasKey(std::string_view key) { return Current().HasKey(key); }
    static void DeleteKey(std::string_view key) { Current().DeleteKey(key); }
    static void Flush() { Current().Flush(); }
};

// $XDG_DATA_HOME/tidebite, else ~/.local/share/tidebite; empty when neither can be found.
std::string DefaultSaveDir();

}  // namespace tb
