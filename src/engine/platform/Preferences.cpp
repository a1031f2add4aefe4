/*
 * Serves reads from a map in memory and carries changes to a database file. Each change also notes
 * its key, and Commit hands the noted keys and the map to PreferenceFile together. Without an open
 * file the store still works in memory, but Commit fails once there are changes. Open batches
 * share a counter that holds commits back.
 */
#include "engine/platform/Preferences.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

template <class T>
T ValueOr(const PreferenceMap& values, std::string_view key, T fallback) {
    const auto found = values.find(key);
    // The type must match exactly: an int 3 asked for with GetFloat gives the fallback, not 3.0.
    const T* value = found != values.end() ? std::get_if<T>(&found->second) : nullptr;
    return value ? *value : fallback;
}

fs::path UnusedNameBeside(const fs::path& file) {
    for (int number = 1;; ++number) {
        fs::path name = fmt::format("{}.damaged-{}", file.string(), number);
        if (!fs::exists(name)) return name;
    }
}

}  // namespace

Preferences::Batch::~Batch() {
    // With two nested batches the counter falls from 2 to 1 and the commit below does nothing; the
    // outer one brings it to 0 and stores.
    --store.openBatches;
    store.Commit();
}

Preferences::Preferences() = default;

Preferences::Preferences(fs::path file) : path(std::move(file)) {
    // The inner try gives a damaged file one more attempt after moving it away. A failure of that
    // attempt, or another kind of runtime error, reaches the outer handler and leaves the file
    // pointer null.
    try {
        try {
            Open();
        } catch (const DamagedPreferences&) {
            SetAside();
            Open();
        }
    } catch (const std::runtime_error& error) {
        // Nothing is written from now on: a fresh game must not replace progress that merely could not be read.
        Report(fmt::format("Progress will not be saved: {} cannot be opened ({}).", path.string(), error.what()));
    }
}

Preferences::~Preferences() {
    Commit();
}

void Preferences::Open() {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    auto opened = std::make_unique<PreferenceFile>(path);
    values = opened->ReadAll();
    // Set only after a full read, since Commit writes to whatever file is held here.
    file = std::move(opened);
}

void Preferences::SetAside() {
    const fs::path aside = UnusedNameBeside(path);
    // SQLite finds the log and index by the database's name, so they must move along with it under
    // matching names.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        if (fs::exists(path.string() + suffix)) fs::rename(path.string() + suffix, aside.string() + suffix);
    }
    Report(fmt::format("The save file was damaged. It is kept as {}, and a new one was started.", aside.string()));
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    return ValueOr(values, key, fallback);
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    return ValueOr(values, key, fallback);
}

std::string Preferences::GetString(std::string_view key, std::string fallback) const {
    return ValueOr(values, key, std::move(fallback));
}

std::vector<std::string> Preferences::Keys() const {
    std::vector<std::string> keys;
    for (const auto& [key, value] : values) keys.push_back(key);
    return keys;
}

void Preferences::Set(const std::string& key, Preference value) {
    const auto found = values.find(key);
    // Equality includes the type, so an int 1 replaced by a float 1 is a change.
    if (found != values.end() && found->second == value) return;
    values[key] = std::move(value);
    changed.insert(key);
}

void Preferences::DeleteKey(const std::string& key) {
    if (values.erase(key) > 0) changed.insert(key);
}

void Preferences::DeleteAll() {
    // The keys are noted before the map is emptied; Write deletes those it no longer finds there.
    for (const auto& [key, value] : values) changed.insert(key);
    values.clear();
}

bool Preferences::Commit() {
    // Inside a batch, true means only that nothing failed: the changes are still waiting.
    if (openBatches > 0 || changed.empty() || path.empty()) return true;
    if (!file) return false;
    try {
        file->Write(changed, values);
    } catch (const std::runtime_error& error) {
        // Only the first of several failures in a row is reported.
        if (!lastCommitFailed)
            Report(fmt::format("Progress could not be saved to {} ({}).", path.string(), error.what()));
        lastCommitFailed = true;
        return false;
    }
    if (lastCommitFailed) problem.clear();
    lastCommitFailed = false;
    changed.clear();
    return true;
}

void Preferences::Report(std::string text) {
    problem = std::move(text);
    Log(LogLevel::Error, problem);
}

}  // namespace engine
