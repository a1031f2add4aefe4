#pragma once

#include <stdexcept>

#include "engine/platform/Preferences.h"

struct sqlite3;

namespace engine {

class DamagedPreferences : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The database under `Preferences`. Throws `DamagedPreferences` when the file is at fault, and another
/// `std::runtime_error` when the disk is.
class PreferenceFile {
public:
    explicit PreferenceFile(const std::filesystem::path& path);

    PreferenceMap ReadAll();
    /// In one transaction, stores each of `keys` that `values` has and deletes the others.
    void Write(const std::set<std::string>& keys, const PreferenceMap& values);

private:
    void Open(const std::string& name, int flags);
    void Execute(const char* sql);

    std::unique_ptr<sqlite3, int (*)(sqlite3*)> database;
};

}  // namespace engine
