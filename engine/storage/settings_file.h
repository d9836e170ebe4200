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

using Value = std::variant<int32_t, std::string>;
using Entries = std::map<std::string, Value, std::less<>>;
// A key mapped to its new value, or to nullopt when it was deleted.
using Changes = std::map<std::string, std::optional<Value>, std::less<>>;

class SettingsFile {
public:
    // Opens or creates the file and loads every entry into 'entries'. A file that cannot be opened,
    // is not a store, or fails its integrity check is renamed aside and a fresh one is made. Null (with
    // a logged reason) when no file can be used, e.g. another process holds it or the folder is read-only.
    static std::unique_ptr<SettingsFile> Open(const std::string& path, Entries& entries);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Writes the changes in one transaction; false with 'error' set when it was rolled back.
    bool Commit(const Changes& changes, std::string& error);

private:
    explicit SettingsFile(sqlite3* db) : db_(db) {}
    sqlite3* db_;
};

}  // namespace tb::storage
