#include "engine/platform/PreferenceFile.h"

#include <limits>

#include <fmt/format.h>
#include <sqlite3.h>
#include <unistd.h>

namespace engine {
namespace {

constexpr int kLockWaitMilliseconds = 250;

void Check(sqlite3* database, int result) {
    if (result == SQLITE_OK || result == SQLITE_ROW || result == SQLITE_DONE) return;
    // Our SQL is fixed, so a plain error means that the table is not the one we made.
    if (result == SQLITE_CORRUPT || result == SQLITE_NOTADB || result == SQLITE_ERROR) {
        throw DamagedPreferences(sqlite3_errmsg(database));
    }
    throw std::runtime_error(sqlite3_errmsg(database));
}

class Statement {
public:
    Statement(sqlite3* database, const char* sql) : database(database) {
        Check(database, sqlite3_prepare_v2(database, sql, -1, &statement, nullptr));
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, int value) { Check(database, sqlite3_bind_int(statement, index, value)); }
    void Bind(int index, float value) { Check(database, sqlite3_bind_double(statement, index, value)); }
    void Bind(int index, const std::string& text) {
        Check(database, sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8));
    }

    /// True with a row to read; false when finished and ready to run again.
    bool Step() {
        const int result = sqlite3_step(statement);
        Check(database, result);
        if (result == SQLITE_DONE) sqlite3_reset(statement);
        return result == SQLITE_ROW;
    }

    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return text ? std::string(text, sqlite3_column_bytes(statement, column)) : std::string();
    }

    Preference Value(int column) const {
        switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER: return sqlite3_column_int(statement, column);
            case SQLITE_FLOAT: return static_cast<float>(sqlite3_column_double(statement, column));
            case SQLITE_NULL: return std::numeric_limits<float>::quiet_NaN();
            default: return Text(column);
        }
    }

private:
    sqlite3* database;
    sqlite3_stmt* statement = nullptr;
};

/// In a folder that cannot be written, no log can be made beside the database, and it only opens as "immutable".
bool IsFrozen(const std::filesystem::path& path) {
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    return access(folder.c_str(), W_OK) != 0 && !std::filesystem::exists(path.string() + "-wal");
}

std::string ImmutableUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    for (const unsigned char byte : path.string()) uri += fmt::format("%{:02x}", byte);
    return uri + "?immutable=1";
}

}  // namespace

PreferenceFile::PreferenceFile(const std::filesystem::path& path) : database(nullptr, &sqlite3_close) {
    if (IsFrozen(path)) {
        Open(ImmutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        return;
    }
    Open(path.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Closing a database folds its log into it, which must not happen to one that turns out to be damaged.
    sqlite3_db_config(database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Holding the lock keeps a second copy of the game off this save, and needs no free space for an index file.
    Execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    Execute("CREATE TABLE IF NOT EXISTS preferences (key TEXT PRIMARY KEY, value) WITHOUT ROWID");
}

void PreferenceFile::Open(const std::string& name, int flags) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(name.c_str(), &opened, flags, nullptr);
    database.reset(opened);
    Check(opened, result);
    sqlite3_busy_timeout(opened, kLockWaitMilliseconds);
}

void PreferenceFile::Execute(const char* sql) {
    Check(database.get(), sqlite3_exec(database.get(), sql, nullptr, nullptr, nullptr));
}

PreferenceMap PreferenceFile::ReadAll() {
    Statement verdict(database.get(), "PRAGMA quick_check");
    while (verdict.Step()) {
        if (verdict.Text(0) != "ok") throw DamagedPreferences(verdict.Text(0));
    }
    PreferenceMap values;
    Statement rows(database.get(), "SELECT key, value FROM preferences");
    while (rows.Step()) values.emplace(rows.Text(0), rows.Value(1));
    sqlite3_db_config(database.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return values;
}

void PreferenceFile::Write(const std::set<std::string>& keys, const PreferenceMap& values) {
    Execute("BEGIN IMMEDIATE");
    try {
        Statement store(database.get(), "REPLACE INTO preferences VALUES (?, ?)");
        Statement erase(database.get(), "DELETE FROM preferences WHERE key = ?");
        for (const std::string& key : keys) {
            const auto found = values.find(key);
            Statement& statement = found != values.end() ? store : erase;
            statement.Bind(1, key);
            if (found != values.end()) std::visit([&](const auto& value) { store.Bind(2, value); }, found->second);
            statement.Step();
        }
        Execute("COMMIT");
    } catch (...) {
        // Fails harmlessly when the error has already ended the transaction.
        sqlite3_exec(database.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

}  // namespace engine
