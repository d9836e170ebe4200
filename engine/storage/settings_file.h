#pragma once
// Internal to the store: the SQLite file behind it (opening with recovery, loading, committing).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct sqlite3;

namespace tb::storage {

class StoreLock;

using Value = std::variant<int32_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;
// A key mapped to its new value, or to nullopt when it was deleted.
using Changes = std::map<std::string, std::optional<Value>, std::less<>>;

class SettingsFile {
public:
    // Opens or creates the file and loads every usable entry into 'entries' (a row the game could
    // never have written is skipped and logged). A file that opens but fails its checks is renamed
    // aside, what can still be read from it is carried into a fresh file, and that one is used.
    //
    // Null when the file cannot be written this run, with the reason (logged) in 'whyNot': it cannot
    // be opened, it refuses writes, another copy of the game holds it, or the folder is unusable. The
    // file is then left as it is, and 'entries' holds whatever could be read from it.
    static std::unique_ptr<SettingsFile> Open(const std::string& path, Entries& entries, std::string& whyNot);
    // Renames the file (and its journal files) to "<path>.reset-<time>" so the next Open starts
    // fresh; nothing is deleted. True with 'movedTo' empty when there was no file. False, with the
    // file left as it is, while another copy of the game holds it or when it cannot be renamed.
    static bool Reset(const std::string& path, std::string& movedTo, std::string& error);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Writes the changes in one transaction; false with 'error' set when it was rolled back.
    bool Commit(const Changes& changes, std::string& error);

private:
    SettingsFile(sqlite3* db, std::unique_ptr<StoreLock> lock);
    sqlite3* db_;
    std::unique_ptr<StoreLock> lock_;
};

}  // namespace tb::storage
