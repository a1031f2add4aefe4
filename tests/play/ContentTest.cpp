#include <filesystem>
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/scene/Template.h"
#include "game/foundation/localization/LocalizationFileManager.h"
#include "game/foundation/localization/LocalizationUtils.h"
#include "game/foundation/localization/LocalizedText.h"
#include "game/ui/feed/MessageType.h"
#include "support/PlayTest.h"

namespace support {
namespace {

/// The keys that only an object's description has.
const std::set<std::string, std::less<>> kObjectKeys = {"extends",  "model",    "layer", "tag",        "active",
                                                        "position", "rotation", "scale", "components", "children"};

/// Recipes are the baker's; scenes are loaded as scenes.
bool OutsideTemplates(const std::string& path) {
    return path.starts_with("art/") || path.starts_with("scenes/") || path.starts_with(".");
}

/// Any YAML file in a templates folder, or one whose top level describes an object.
bool IsTemplate(engine::Assets& assets, const std::string& path) {
    if (path.starts_with("templates/") || path.find("/templates/") != std::string::npos) return true;
    const engine::Node& file = assets.Yaml(path);
    if (!file.IsMap()) return false;
    return std::ranges::any_of(file.Entries(), [](const auto& entry) { return kObjectKeys.contains(entry.Name()); });
}

/// Every scene and template that the game ships loads, in a game that has the baked content, and takes a few frames
/// without an error; and every text it shows translated has its key in the English and the Russian table. (Each
/// broken file fails on its own, naming itself.)
class ContentTest : public PlayTest {
protected:
    /// Notes the keys of the translated texts in and below `root`.
    void NoteShownTexts(const engine::Object& root, const std::string& file) {
        for (const game::LocalizedText* text : root.FindAllInChildren<game::LocalizedText>(true)) {
            std::vector<std::string> keys;
            game::LocalizationUtils::SplitTextOnKeys(text->KeyString(), keys, true);
            for (const std::string& key : keys) shownKeys.emplace(key, file);
        }
    }

    void NoteShownTexts(const std::string& file) {
        World().VisitRoots([&](engine::Object& root) { NoteShownTexts(root, file); });
    }

    /// Each noted key has a translation in each language.
    void ExpectEveryShownTextTranslated() {
        for (const game::LanguageType language : {game::LanguageType::En, game::LanguageType::Ru}) {
            const std::string table = game::LocalizationFileManager::TablePath(language);
            std::map<std::string, std::string, std::less<>> translations;
            for (const auto& [key, text] : game::LocalizationFileManager::ParseCSVToDict(App().Assets().Bytes(table)))
                translations.emplace(key, text);
            for (const auto& [key, file] : shownKeys) {
                const auto found = translations.find(key);
                EXPECT_TRUE(found != translations.end() && !found->second.empty())
                    << file << " shows '" << key << "', which " << table << " does not translate";
            }
        }
    }

    std::map<std::string, std::string> shownKeys;  ///< and where each was first seen
};

TEST_F(ContentTest, EverySceneLoadsAndPlaysAFewFrames) {
    Launch();
    const std::vector<std::string> scenes = App().Assets().List("scenes", ".yaml");
    ASSERT_FALSE(scenes.empty());
    for (const std::string& path : scenes) {
        const std::string name = std::filesystem::path(path).stem().string();
        SCOPED_TRACE(path);
        try {
            Restart(name);
            // Some scenes move on by themselves (the menu to the first-run benchmark), so the name is read at once.
            ASSERT_NE(World().ActiveScene(), nullptr);
            EXPECT_EQ(World().ActiveScene()->Name(), name);
            NoteShownTexts(path);
            Frames(2);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    ExpectEveryShownTextTranslated();
}

TEST_F(ContentTest, EveryTemplateLoadsAndMakesACopyThatLives) {
    Launch({}, false);
    engine::Assets& assets = App().Assets();
    std::vector<std::string> templates;
    for (const std::string& path : assets.List("", ".yaml")) {
        if (OutsideTemplates(path)) continue;
        try {
            if (IsTemplate(assets, path)) templates.push_back(path);
        } catch (const std::exception& error) {
            ADD_FAILURE() << path << ": " << error.what();
        }
    }
    ASSERT_THAT(templates, testing::Contains("ui/templates/Button.yaml"));
    // The pool keeps copies by their template's name, so two of the game's templates named alike would hand out
    // each other's copies (a police car asked for, an officer's weapons given).
    std::map<std::string, std::string> named;
    for (const std::string& path : templates) {
        if (!path.starts_with("templates/")) continue;
        const auto [first, added] = named.emplace(std::filesystem::path(path).stem().string(), path);
        EXPECT_TRUE(added) << path << " is named as " << first->second << " is";
    }
    for (const std::string& path : templates) {
        SCOPED_TRACE(path);
        try {
            const auto original = assets.Get<engine::Template>(path);
            const engine::Ref<engine::Object> copy(World().Instantiate(*original));
            NoteShownTexts(*copy, path);
            // A copy may end itself: an effect that has played, a second of a kind that lives across scenes.
            Frames(2);
            if (copy) copy->Destroy();
            Frames(1);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
    ExpectEveryShownTextTranslated();
}

// A feed line that the tables lack is worded by its kind's format, so every format with words of its own is in each
// table: without "+{0}" a collectible's progress line was shown as it came and noted as missing.
TEST_F(ContentTest, EveryFeedFormatWithWordsOfItsOwnIsInEachTable) {
    Launch({}, false);
    for (int kind = 0; kind <= static_cast<int>(game::MessageType::VehicleOnFire); ++kind) {
        const std::string format(game::MessageFormat(static_cast<game::MessageType>(kind)));
        if (format != "{0}") shownKeys.emplace(format, "the feed");
    }
    ASSERT_TRUE(shownKeys.contains("+{0}"));
    ExpectEveryShownTextTranslated();
}

}  // namespace
}  // namespace support
