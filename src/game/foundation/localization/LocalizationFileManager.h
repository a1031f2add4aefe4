#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/foundation/localization/LanguageType.h"

namespace engine {
class Assets;
}

namespace game {

/// A table with a key twice.
class LocalizationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A language's texts in the order of its table: key, then translation.
using LocalizationTable = std::vector<std::pair<std::string, std::string>>;

/// The text tables of the languages: "localization/" + the language's name + "LocalizationFile.csv", one line a
/// text, the key and its translation parted by ";".
class LocalizationFileManager {
public:
    static std::string TablePath(LanguageType language);

    /// Reads the table of every language that has one.
    void InitLocalizationFiles(engine::Assets& assets);
    /// The languages that have a table.
    std::vector<LanguageType> AvailableLanguages() const;
    /// The text of a language's table, when it has one.
    std::optional<std::string> LoadLocalizationFile(LanguageType language) const;
    /// Adds a language's texts to `translations`; without a table it warns and adds nothing. Throws
    /// `LocalizationError` for a key that is there twice.
    void FillLanguageDictionary(LanguageType language,
                                std::unordered_map<std::string, std::string>& translations) const;

    /// Lines are cut at line feeds; those empty or of spaces only are skipped; a line is the key, ";", and the
    /// translation, and anything after a second ";" is dropped. Keys are exact, carriage returns and all.
    static LocalizationTable ParseCSVToDict(std::string_view text);
    static std::string ParseDictToCSV(const LocalizationTable& table);

    // For keeping the tables: these write the files of the content folders.

    /// Writes a language's table where it was read from.
    bool SaveLocalizationFile(engine::Assets& assets, LanguageType language, const std::string& text);
    bool SaveDictAsLocalizationFile(engine::Assets& assets, LanguageType language, const LocalizationTable& table);
    /// Adds each key that a table lacks, with an empty translation, to every table.
    void RefreshLocalizationFiles(engine::Assets& assets, const std::vector<std::string>& keys);
    /// Drops from every table each key that is not in `usedKeys`.
    void RemoveUnusedKeys(engine::Assets& assets, const std::vector<std::string>& usedKeys);
    /// Sets a key's translation in the table of each language given; returns how many tables were written.
    int RefreshKeyWithTranslationInAllFiles(engine::Assets& assets, const std::string& key,
                                            const std::map<LanguageType, std::string>& translations);

private:
    std::map<LanguageType, std::string> files;
};

}  // namespace game
