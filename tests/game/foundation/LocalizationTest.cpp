/*
 * Checks the way of a translation from a language table on disk to the text of a label. Tables are
 * parsed into keys and translations, the manager picks a language from the stored choice or the
 * device, and labels follow when a table is ready or the language changes. The fixture writes its
 * own tables, fonts and scenes, and restarts the game on one preferences store to show what lasts
 * between runs. The closing test reads the game's real tables instead.
 */
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/core/Fields.h"
#include "engine/platform/Fakes.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/localization/LocalizationUtils.h"
#include "game/foundation/localization/LocalizedText.h"
#include "game/foundation/save/BaseProfile.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using testing::ElementsAre;

TEST(LocalizationTable, ReadsKeysAndTranslationsLineByLine) {
    using Entries = LocalizationTable;
    // Lines end at `\n` alone, so a carriage return stays in the translation and a blank line of a
    // CRLF file becomes the key `\r`, whereas a line of spaces is skipped. A third column is
    // dropped, a key without a semicolon gets an empty translation, and spaces around a key are
    // kept. A backslash and an `n` stay two characters here.
    const std::pair<std::string, Entries> cases[] = {
        {"A;Alpha\nB;Beta", {{"A", "Alpha"}, {"B", "Beta"}}},
        {"X;one;two\n", {{"X", "one"}}},
        {"\n   \nLonely\n", {{"Lonely", ""}}},
        {"K;Line1\\nLine2", {{"K", "Line1\\nLine2"}}},
        {"A;Alpha\r\nB;Beta\r\n\r\n", {{"A", "Alpha\r"}, {"B", "Beta\r"}, {"\r", ""}}},
        {" A ;x", {{" A ", "x"}}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(LocalizationFileManager::ParseCSVToDict(text), expected);
    try {
        // Both blank lines yield the key `\r`, so the second one is a duplicate.
        LocalizationFileManager::ParseCSVToDict("A;Alpha\r\n\r\nB;Beta\r\n\r\n");
        ADD_FAILURE() << "two blank lines read";
    } catch (const LocalizationError& error) {
        EXPECT_STREQ(error.what(), "Found duplicate key: '\r.'");
    }
    // An empty translation keeps its semicolon, and the last line ends with a line break too.
    EXPECT_EQ(LocalizationFileManager::ParseDictToCSV({{"A", "Alpha"}, {"B", ""}}), "A;Alpha\nB;\n");
}

TEST(LocalizationUtils, SplitsAtTildesDroppingEmptyPieces) {
    std::vector<std::string> keys;
    // Cutting at the tildes gives `A`, an empty piece, a space, `B` and an empty piece. With the
    // flag set to true, the space is dropped as well.
    LocalizationUtils::SplitTextOnKeys("A~~ ~B~", keys, false);
    EXPECT_THAT(keys, ElementsAre("A", " ", "B"));
    keys.clear();
    LocalizationUtils::SplitTextOnKeys("A~~ ~B~", keys, true);
    EXPECT_THAT(keys, ElementsAre("A", "B"));
}

// Holds what outlives one run of the game: the content folder and the preferences. A test calls
// `Run` first, then `Load`, before it may use `Manager`.
class LocalizationTest : public testing::Test {
protected:
    LocalizationTest() {
        // `K` holds a backslash and an `n`, and `R` ends with a carriage return; `Translate` is
        // later expected to turn the first into a line break and to drop the second.
        folder.Write("localization/EnLocalizationFile.csv", "A;Alpha\nB;Beta\nK;Line1\\nLine2\nR;Crlf\r\n");
        folder.Write("localization/RuLocalizationFile.csv", "A;Альфа\nB;Бета\n");
        folder.Write("fonts/Cyrillic.yaml",
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf\n");
        folder.Write(engine::Ui::kDefaultFont,
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf\n");
        folder.Write("fonts/Heading.yaml",
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Medium.ttf\n");
        // Russian alone is given a font, so English has to fall back on the default one.
        folder.Write("scenes/Menu.yaml", R"(
objects:
  Localization:
    components:
      LocalizationManager: {SpecificParameters: [{LanguageType: Ru, LanguageFont: fonts/Cyrillic.yaml}]}
  Title: {components: {Text: {Content: A~ ~B}, LocalizedText: {}}}
)");
        folder.Write("scenes/Other.yaml", "objects:\n  Late: {components: {LocalizationManager: {}}}\n");
    }

    /// A run of the game on a device set to `deviceLanguage`, on the same store as the runs before.
    engine::Application& Run(const std::string& deviceLanguage) {
        // The old game goes before the new one is built, so that two of them do not exist at one
        // time.
        app.reset();
        engine::ApplicationSettings settings;
        settings.ContentRoots = {folder.Path()};
        settings.Platform.Preferences = store;
        auto device = std::make_shared<engine::FakeDevice>();
        device->Reported.Language = deviceLanguage;
        settings.Platform.Device = device;
        app = std::make_unique<engine::Application>(std::move(settings));
        return *app;
    }
    // Steps one frame after the load, since the tests read the manager and the labels straight
    // afterwards.
    void Load(const std::string& scene) {
        app->World().LoadScene(scene);
        app->World().Frame(0.01f);
    }
    // Dereferences the instance, so a scene with the manager must have been loaded before.
    LocalizationManager& Manager() { return *LocalizationManager::Instance(); }
    // Gives the raw stored text, so that tests see the serialized form, `$type` included.
    std::string StoredChoice() { return store->GetString("v1_3_LocalizationCurrentLanguage"); }
    std::shared_ptr<engine::Font> Standard() { return app->Assets().Get<engine::Font>(engine::Ui::kDefaultFont); }
    std::shared_ptr<engine::Font> Cyrillic() { return app->Assets().Get<engine::Font>("fonts/Cyrillic.yaml"); }

    support::TempFolder folder;
    std::shared_ptr<engine::Preferences> store = std::make_shared<engine::Preferences>();
    // Declared last and so destroyed first, while the folder and the store still exist.
    std::unique_ptr<engine::Application> app;
};

TEST_F(LocalizationTest, TranslatesEachKeyOfAJoinedText) {
    Run("en");
    Load("Menu");
    // Each piece is translated on its own and the results are joined. The space is no key of the
    // table yet passes through, and the empty pieces around `~A~` vanish.
    const std::pair<const char*, const char*> cases[] = {
        {"A~B", "AlphaBeta"}, {"A~ ~B", "Alpha Beta"}, {"K", "Line1\nLine2"}, {"R", "Crlf"}, {"~A~", "Alpha"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(Manager().Translate(text), expected) << text;
    Manager().SetLocalizationEnabled(false);
    EXPECT_EQ(Manager().Translate("A"), "A");
}

TEST_F(LocalizationTest, AMissingKeyGivesTheTextBackAndIsRecordedOnce) {
    Run("en");
    Load("Menu");
    const support::ExpectedLog said("Not found translation for: 'C'.", engine::LogLevel::Info);
    // One missing piece gives back the whole text with its tilde, not `AlphaC`. Both calls log the
    // miss, but the key is recorded once.
    EXPECT_EQ(Manager().Translate("A~C"), "A~C");
    EXPECT_EQ(Manager().Translate("C~A"), "C~A");
    EXPECT_EQ(said.Count(), 2);
    EXPECT_THAT(Manager().UnusedKeys(), ElementsAre("C"));
}

TEST_F(LocalizationTest, AFirstStartFollowsTheDeviceAndKeepsTheChoiceAutomatic) {
    Run("de");
    Load("Menu");
    // No table exists for `de`, so English is used. What is stored is `None` and not `En`, which
    // lets the next run follow the device to Russian.
    EXPECT_EQ(Manager().GetCurrentLanguageType(), LanguageType::En);
    EXPECT_EQ(StoredChoice(), R"({"$content":"None","$type":"Managers.Localization.LanguageType"})");
    EXPECT_EQ(Manager().GetLanguageName(LanguageType::None), "Auto");
    EXPECT_THAT(Manager().GetAvailableLanguages(), ElementsAre(LanguageType::En, LanguageType::Ru));

    Run("ru");
    Load("Menu");
    EXPECT_EQ(Manager().GetCurrentLanguageType(), LanguageType::Ru);
    EXPECT_EQ(Manager().Translate("A"), "Альфа");
    EXPECT_EQ(Manager().GetFontForCurrentLanguage(), Cyrillic());
    EXPECT_EQ(Manager().GetFontForLanguage(LanguageType::En), Standard()) << "a language without a font of its own";
    EXPECT_NE(Standard(), nullptr);

    // From here the choice is explicit and stored, so it outweighs the Russian device in the run
    // below.
    Manager().ChangeLanguage(LanguageType::En);
    Run("ru");
    Load("Menu");
    EXPECT_EQ(Manager().GetCurrentLanguageType(), LanguageType::En);
}

TEST_F(LocalizationTest, ABrokenTableStopsTheChangeAndAMissingOneLeavesTextsUntranslated) {
    Run("en");
    Load("Menu");
    int raised = 0;
    engine::Tracked listener;
    LocalizationManager::OnLocalizationIsReady().Add(&listener, [&] { ++raised; });
    folder.Write("localization/RuLocalizationFile.csv", "A;Альфа\nA;Ещё\n");
    std::filesystem::remove(folder.Path() / "localization/EnLocalizationFile.csv");

    Run("en");
    engine::Tracked laterListener;
    LocalizationManager::OnLocalizationIsReady().Add(&laterListener, [&] { ++raised; });
    {
        const support::ExpectedLog said("Localization file for 'En' not find", engine::LogLevel::Warning);
        const support::ExpectedLog info("Not found translation", engine::LogLevel::Info);
        Load("Menu");
        EXPECT_EQ(Manager().Translate("A"), "A");
    }
    // Both listeners are still alive, yet the count is one: the subscription made before the
    // restart did not carry over. The event is raised even though the table is missing.
    EXPECT_EQ(raised, 1);
    try {
        Manager().ChangeLanguage(LanguageType::Ru);
        ADD_FAILURE() << "a table with a key twice was taken";
    } catch (const LocalizationError& error) {
        EXPECT_STREQ(error.what(), "Found duplicate key: 'A.'");
    }
    // The exception comes before the event and before the new choice is stored, so the count and
    // the stored `None` are unchanged.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(StoredChoice(), R"({"$content":"None","$type":"Managers.Localization.LanguageType"})");
    EXPECT_THROW(Manager().GetLanguageName(static_cast<LanguageType>(7)), std::invalid_argument);
}

TEST_F(LocalizationTest, OneManagerLivesAcrossScenesAndALaterOneRemovesItself) {
    Run("en");
    Load("Menu");
    LocalizationManager* first = &Manager();
    Load("Other");
    // A second frame passes before the count, by which time the surplus manager has to be gone.
    app->World().Frame(0.01f);
    EXPECT_EQ(&Manager(), first);
    EXPECT_EQ(app->World().FindAllOfType<LocalizationManager>().size(), 1u);
}

TEST_F(LocalizationTest, ALabelShowsItsDesignedTextUntilTheFirstChangeThenFollowsEachOne) {
    Run("en");
    engine::Object& label = app->World().Create("label");
    // Carries the label through the scene load below, so that it is there before the manager and
    // sees it arrive.
    app->World().Keep(label);
    auto& text = label.Add<engine::Text>();
    text.Content = "A~B";
    const auto heading = app->Assets().Get<engine::Font>("fonts/Heading.yaml");
    text.Font = heading;
    // No manager is loaded yet, so the text stays as it is. The component has to remember `A~B`,
    // since `Content` is overwritten by the first translation and later languages need the keys.
    label.Add<LocalizedText>();
    EXPECT_EQ(text.Content, "A~B");
    Load("Menu");
    EXPECT_EQ(text.Content, "AlphaBeta");
    EXPECT_EQ(text.Font, Standard()) << "a language without a font of its own sets the standard one";
    Manager().ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(text.Content, "АльфаБета");
    EXPECT_EQ(text.Font, Cyrillic());
    Manager().ChangeLanguage(LanguageType::En);
    EXPECT_EQ(text.Font, Standard());
    // Leaves Russian in force for the checks that follow.
    Manager().ChangeLanguage(LanguageType::Ru);

    // The scene's own label was translated when it was enabled, the table being ready.
    EXPECT_EQ(app->World().Find("Title")->Get<engine::Text>()->Content, "Альфа Бета");
    // A disabled label misses the change, so it keeps its Russian text although the language is
    // now English.
    label.Get<LocalizedText>()->SetEnabled(false);
    Manager().ChangeLanguage(LanguageType::En);
    EXPECT_EQ(text.Content, "АльфаБета");
}

TEST_F(LocalizationTest, KeysAskedForCanBeAddedToEveryTable) {
    Run("en");
    Load("Menu");
    const support::ExpectedLog info("Not found translation", engine::LogLevel::Info);
    const support::ExpectedLog written("SaveLocalizationFile: filePath = ", engine::LogLevel::Warning);
    Manager().Translate("Exit");
    // With the switch still off nothing is written, but the key stays recorded, as the second call
    // below writes it.
    Manager().WriteUnusedKeys();
    EXPECT_EQ(written.Count(), 0);
    Manager().WriteUnusedKeysInFiles = true;
    Manager().WriteUnusedKeys();
    // One message for each of the two tables, English and Russian.
    EXPECT_EQ(written.Count(), 2);
    const std::string russian = engine::ReadFile(folder.Path() / "localization/RuLocalizationFile.csv", "ru");
    // The new key is added at the end with an empty translation, and the existing lines stay as
    // they were.
    EXPECT_EQ(russian, "A;Альфа\nB;Бета\nExit;\n");
}

TEST(LocalizationContent, TheTablesOfTheGameReadAndHoldTheSameKeys) {
    engine::Assets assets({UPDRAFT_CONTENT});
    LocalizationFileManager files;
    files.InitLocalizationFiles(assets);
    // Stops the test here if a language is absent, because the loads below dereference their
    // results.
    ASSERT_THAT(files.AvailableLanguages(), ElementsAre(LanguageType::En, LanguageType::Ru));
    const LocalizationTable english =
        LocalizationFileManager::ParseCSVToDict(*files.LoadLocalizationFile(LanguageType::En));
    const LocalizationTable russian =
        LocalizationFileManager::ParseCSVToDict(*files.LoadLocalizationFile(LanguageType::Ru));
    std::vector<std::string> englishKeys;
    std::vector<std::string> russianKeys;
    for (const auto& [key, text] : english) englishKeys.push_back(key);
    for (const auto& [key, text] : russian) {
        russianKeys.push_back(key);
        EXPECT_FALSE(text.empty()) << key;
    }
    // The keys are compared in the order in which the tables give them. Two empty tables would
    // match as well, hence the check that follows.
    EXPECT_EQ(englishKeys, russianKeys);
    EXPECT_FALSE(englishKeys.empty());
}

}  // namespace
}  // namespace game
