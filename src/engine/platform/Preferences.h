#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class PreferenceFile;

using Preference = std::variant<int, float, std::string>;
using PreferenceMap = std::map<std::string, Preference, std::less<>>;

/// The key-value store behind saves and settings. Changes can be read back at once and reach the disk, all or none,
/// at `Commit`. Trouble with the disk is logged and never stops the game.
class Preferences {
public:
    /// Puts off commits until it ends, so that keys which belong together are stored together.
    class Batch {
    public:
        explicit Batch(Preferences& store) : store(store) { ++store.openBatches; }
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Preferences& store;
    };

    /// A store that is kept nowhere.
    Preferences();
    /// A damaged file is set aside under another name, and the store starts empty.
    explicit Preferences(std::filesystem::path file);
    /// Commits.
    ~Preferences();

    /// The fallback answers for a key that is missing or holds another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = {}) const;
    bool HasKey(std::string_view key) const { return values.contains(key); }
    std::vector<std::string> Keys() const;

    void SetInt(const std::string& key, int value) { Set(key, value); }
    void SetFloat(const std::string& key, float value) { Set(key, value); }
    void SetString(const std::string& key, std::string value) { Set(key, std::move(value)); }
    void DeleteKey(const std::string& key);
    void DeleteAll();

    /// False when the disk refused. What it held is intact, and the changes wait for the next commit.
    bool Commit();

    /// What to tell the player about the save file; empty when all is well.
    const std::string& Problem() const { return problem; }

private:
    void Open();
    void SetAside();
    void Set(const std::string& key, Preference value);
    void Report(std::string text);

    std::filesystem::path path;
    std::unique_ptr<PreferenceFile> file;
    PreferenceMap values;
    std::set<std::string> changed;
    int openBatches = 0;
    bool lastCommitFailed = false;
    std::string problem;
};

}  // namespace engine
