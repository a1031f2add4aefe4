/*
 * Keeps the raw text of the language tables in memory and parses it into key and translation pairs
 * on demand. InitLocalizationFiles has to run first, since the lookups and bulk edits work on the
 * map it fills. The methods that change keys share one path: parse a language's text, alter the
 * table, join it back into text and save it, which writes the file and then updates the map. A
 * duplicate key is therefore reported when a table is parsed, not when it is loaded.
 */
#include "game/foundation/localization/LocalizationFileManager.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "game/foundation/localization/LocalizationUtils.h"

namespace game {
namespace {

constexpr char kLineBreak = '\n';
constexpr char kFieldSeparator = ';';

std::string LanguageName(LanguageType language) {
    return std::string(engine::EnumName(language));
}

}  // namespace

std::string LocalizationFileManager::TablePath(LanguageType language) {
    return fmt::format("localization/{}LocalizationFile.csv", LanguageName(language));
}

void LocalizationFileManager::InitLocalizationFiles(engine::Assets& assets) {
    files.clear();
    for (const LanguageType language : engine::EnumValues<LanguageType>()) {
        if (language == LanguageType::None) continue;
        const std::string path = TablePath(language);
        if (assets.Exists(path)) files[language] = assets.Bytes(path);
    }
}

std::vector<LanguageType> LocalizationFileManager::AvailableLanguages() const {
    std::vector<LanguageType> languages;
    for (const auto& [language, text] : files) languages.push_back(language);
    return languages;
}

std::optional<std::string> LocalizationFileManager::LoadLocalizationFile(LanguageType language) const {
    const auto found = files.find(language);
    return found == files.end() ? std::nullopt : std::optional<std::string>(found->second);
}

void LocalizationFileManager::FillLanguageDictionary(LanguageType language,
                                                     std::unordered_map<std::string, std::string>& translations) const {
    const std::optional<std::string> text = LoadLocalizationFile(language);
    if (!text) {
        engine::LogWarning("Localization file for '{}' not find", LanguageName(language));
        return;
    }
    // The whole table is parsed before the first insert, so a duplicate key throws with
    // translations untouched. emplace keeps an entry that is already there, so a caller that
    // switches languages has to clear the map first, as LocalizationManager does.
    for (auto& [key, translation] : ParseCSVToDict(*text)) translations.emplace(std::move(key), std::move(translation));
}

LocalizationTable LocalizationFileManager::ParseCSVToDict(std::string_view text) {
    LocalizationTable table;
    // The views point into the caller's text, which outlives this loop; the table's entries own
    // their copies.
    std::unordered_map<std::string_view, bool> seen;
    while (!text.empty()) {
        const size_t end = text.find(kLineBreak);
        const std::string_view line = text.substr(0, end);
        // The last line may lack a line feed. The rest is then consumed whole, because npos + 1
        // would wrap to 0 and the loop would never end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (LocalizationUtils::StringIsWhiteSpaces(line)) continue;
        // "Play;Jouer;note" gives the key "Play" and the translation "Jouer"; "Play" alone gives
        // that key with an empty translation.
        const size_t separator = line.find(kFieldSeparator);
        const std::string_view key = line.substr(0, separator);
        std::string_view translation;
        if (separator != std::string_view::npos) {
            translation = line.substr(separator + 1);
            translation = translation.substr(0, translation.find(kFieldSeparator));
        }
        if (!seen.emplace(key, true).second) throw LocalizationError(fmt::format("Found duplicate key: '{}.'", key));
        table.emplace_back(key, translation);
    }
    return table;
}

std::string LocalizationFileManager::ParseDictToCSV(const LocalizationTable& table) {
    std::string text;
    for (const auto& [key, translation] : table) text += key + kFieldSeparator + translation + kLineBreak;
    return text;
}

bool LocalizationFileManager::SaveLocalizationFile(engine::Assets& assets, LanguageType language,
                                                   const std::string& text) {
    const std::string path = assets.Locate(TablePath(language)).string();
    engine::LogWarning("SaveLocalizationFile: filePath = {}", path);
    // Binary mode writes line feeds as they are; text mode on Windows would add carriage returns,
    // which the parser leaves at the end of a line.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    if (!file) {
        engine::LogError("The table of {} could not be written to {}", LanguageName(language), path);
        return false;
    }
    // Reached only when the stream reports no failure; otherwise lookups keep the earlier text.
    files[language] = text;
    return true;
}

bool LocalizationFileManager::SaveDictAsLocalizationFile(engine::Assets& assets, LanguageType language,
                                                         const LocalizationTable& table) {
    return SaveLocalizationFile(assets, language, ParseDictToCSV(table));
}

void LocalizationFileManager::RefreshLocalizationFiles(engine::Assets& assets, const std::vector<std::string>& keys) {
    // Walks a copy, as each save assigns to files. Tables are saved one by one, so a duplicate key
    // in a later table throws after the earlier ones were handled.
    for (const auto& [language, text] : std::map(files)) {
        LocalizationTable table = ParseCSVToDict(text);
        for (const std::string& key : keys) {
            // Searches the growing table, so a key given twice is added once.
            const bool known = std::ranges::any_of(table, [&](const auto& entry) { return entry.first == key; });
            if (!known) table.emplace_back(key, "");
        }
        SaveDictAsLocalizationFile(assets, language, table);
    }
}

void LocalizationFileManager::RemoveUnusedKeys(engine::Assets& assets, const std::vector<std::string>& usedKeys) {
    for (const auto& [language, text] : std::map(files)) {
        LocalizationTable table = ParseCSVToDict(text);
        // The remaining entries keep their order. An empty usedKeys drops every entry and saves an
        // empty table.
        std::erase_if(table,
                      [&](const auto& entry) { return std::ranges::find(usedKeys, entry.first) == usedKeys.end(); });
        SaveDictAsLocalizationFile(assets, language, table);
    }
}

int LocalizationFileManager::RefreshKeyWithTranslationInAllFiles(
    engine::Assets& assets, const std::string& key, const std::map<LanguageType, std::string>& translations) {
    int written = 0;
    for (const auto& [language, translation] : translations) {
        const auto file = files.find(language);
        // A language without a loaded table is skipped and not counted, so the result can be
        // smaller than the number of translations given.
        if (file == files.end()) continue;
        LocalizationTable table = ParseCSVToDict(file->second);
        const auto entry = std::ranges::find_if(table, [&](const auto& held) { return held.first == key; });
        if (entry == table.end()) {
            table.emplace_back(key, translation);
        } else {
            entry->second = translation;
        }
        if (SaveDictAsLocalizationFile(assets, language, table)) ++written;
    }
    return written;
}

}  // namespace game
