/*
 * Runs the in-game message feed frame by frame against a pool and, in some tests, a localization
 * manager. A registered message becomes a pooled line with its text and colour already set, waits
 * in the queue, moves to the shown lines when the spacing allows, and goes by age or to make room.
 * The fixture uses short times so that each of these steps falls at a predictable moment. Tests
 * without a localization manager see the English formats as filled in. Those with one also check
 * which text serves as the translation key and what is recorded when none is found.
 */
#include <algorithm>
#include <optional>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/ui/Text.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/ui/UiFixture.h"
#include "game/ui/feed/InGameLogManager.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using engine::Object;

/// A table in which a quest's start line and a pickup's line have Russian texts, as do some kinds' formats (one of
/// them with a broken placeholder), an ammunition's and a weapon's name.
const std::filesystem::path& Tables() {
    // Both statics are set up once, on the first call, in this order: the folder must exist before
    // the lambda writes into it. The returned path stays valid for every later fixture because the
    // folder lives until the program ends.
    static const support::TempFolder folder;
    static const bool written = [] {
        // Each row is a key, a semicolon and its text. There is no "{0} money" row here, so an
        // amount of money has neither a line nor a format in English.
        folder.Write("localization/EnLocalizationFile.csv", "+HealthPack;+Health pack\nmm9;9 mm\n{0} ammo;{0} ammo\n");
        // The seconds row asks for argument 1 although a line is filled with argument 0 alone,
        // which makes it the broken placeholder. "'{0}' complete!" is left out on purpose of the
        // tests that need a line with no wording at all.
        folder.Write("localization/RuLocalizationFile.csv",
                     "'Delivery' starting.;Задание «Доставка» началось.\n'{0}' starting.;Начато: «{0}»\n"
                     "+HealthPack;+Аптечка\n{0} money;{0} денег\n{0} ammo;Патроны: {0}\n+{0} EXP;+{0} опыта\n"
                     "mm9;9 мм\nPistol;Пистолет\n'{0}' failed!;«{0}»: провалено!\n+{0} seconds;+{1} с\n");
        return true;
    }();
    static_cast<void>(written);
    return folder.Path();
}

/// The feed on a game screen, with its pool, lines coming up every 0.5 s and staying 2 s.
class Feed : public UiFixture {
protected:
    Feed() : UiFixture(Tables()) {
        World().Create("Pool").Add<PoolManager>();
        Object& panel = Widget("Feed");
        Object& start = Widget("Start", &panel);
        start.Get<engine::Rect>()->Position = {12, 34};
        Object& line = Widget("Line", &panel);
        line.Add<engine::Text>();
        // The sample is only a template, so it is switched off and cannot be taken for a message.
        line.SetActive(false);
        feed = &panel.Add<InGameLogManager>();
        feed->TextSample = line.Get<engine::Text>();
        feed->InGameLogPanel = panel;
        feed->StartTextPosition = start.Get<engine::Rect>();
        // With these times a lone message comes up about 0.5 s after the start and goes at about
        // 2.5 s. MaxMessageCount is not set, so tests run with the feed's own limit unless they
        // change it.
        feed->StartedShowTime = 0.5f;
        feed->MessageLifeTime = 2;
        startObject = &start;
    }

    // Keeps the order of Shown(), which is oldest first, so tests can compare whole sequences.
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& line : feed->Shown()) texts.push_back(line->Get<engine::Text>()->Content);
        return texts;
    }

    InGameLogManager* feed = nullptr;
    // Switching this object off holds the queue back while shown lines keep ageing.
    Object* startObject = nullptr;
};

// The limit of 20 and the lifetime of 100 s keep all ten lines on screen, so the count of shown
// lines can only grow and each rise marks one arrival.
TEST_F(Feed, LinesComeUpOneAtATimeInOrderAndAtTheirSpacing) {
    feed->MaxMessageCount = 20;
    feed->MessageLifeTime = 100;
    for (int i = 0; i < 10; ++i) feed->RegisterNewMessage(MessageType::Money, std::to_string(i));
    EXPECT_EQ(feed->Queued().size(), 10);

    std::vector<double> cameAt;
    size_t shown = 0;
    // Ten lines at 0.5 s need about 5 s, and six seconds of frames leave room to spare.
    for (int frame = 0; frame < 60 * 6; ++frame) {
        Frames();
        ASSERT_LE(feed->Shown().size(), shown + 1) << "one line a frame at most";
        if (feed->Shown().size() > shown) {
            shown = feed->Shown().size();
            cameAt.push_back(World().Time().Now());
        }
    }
    // Stops here if lines are missing, since front() and back() below need a list that is not
    // empty.
    ASSERT_EQ(cameAt.size(), 10);
    // Only a lower bound is checked: a line comes up on a frame, so its gap may run slightly over
    // 0.5 s. The small margin absorbs rounding in the summed frame times.
    for (size_t i = 1; i < cameAt.size(); ++i) EXPECT_GE(cameAt[i] - cameAt[i - 1], 0.5 - 1e-6) << i;
    const auto texts = ShownTexts();
    EXPECT_EQ(texts.front(), "0 money");
    EXPECT_EQ(texts.back(), "9 money");
    // The oldest line still sits at the start mark after nine more have come up.
    EXPECT_EQ(feed->Shown().front()->Get<engine::Rect>()->Position, engine::Vec2(12, 34));
}

// The lines are due at about 0.5, 1.0, 1.5 and 2.0 s. "a" could stay until about 2.5 s, so its
// absence at 2.1 s comes from the limit of three and not from its age.
TEST_F(Feed, TheOldestGoesInTheFrameThatWouldShowAFourthLine) {
    for (const char* text : {"a", "b", "c", "d"}) feed->RegisterNewMessage(MessageType::Item, text);
    Seconds(1.9f);
    EXPECT_THAT(ShownTexts(), testing::ElementsAre("a", "b", "c"));
    Seconds(0.2f);
    EXPECT_THAT(ShownTexts(), testing::ElementsAre("b", "c", "d")) << "the oldest went before its time";
}

// The line comes up at about 0.5 s, is still there at 2.4 s and is gone at 2.7 s, so its 2 s count
// from when it is shown.
TEST_F(Feed, LinesGoAfterTheirLifetime) {
    feed->RegisterNewMessage(MessageType::Item, "x");
    Seconds(0.6f);
    ASSERT_EQ(feed->Shown().size(), 1);
    Seconds(1.8f);
    EXPECT_EQ(feed->Shown().size(), 1);
    Seconds(0.3f);
    EXPECT_TRUE(feed->Shown().empty());
}

TEST_F(Feed, EachKindHasItsFormatAndColour) {
    // The minus comes from the argument and the format adds no sign, whereas the plus in the
    // energy and time lines belongs to the format.
    EXPECT_EQ(FillMessage(MessageType::NegativeMoney, "-150"), "-150 money");
    EXPECT_EQ(MessageColour(MessageType::NegativeMoney), (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(FillMessage(MessageType::Enegry, "20"), "+20 enegry");
    EXPECT_EQ(FillMessage(MessageType::QuestStart, "Delivery"), "'Delivery' starting.");
    EXPECT_EQ(FillMessage(MessageType::AddQuestTime, "15"), "+15 seconds");
    EXPECT_EQ(MessageColour(MessageType::Experience), (engine::Color{0, 0.8f, 0, 1}));

    // The line is still queued here, which shows that text and colour are set at registration and
    // not when it comes up.
    feed->RegisterNewMessage(MessageType::NegativeMoney, "-150");
    const auto& line = *feed->Queued().back()->Get<engine::Text>();
    EXPECT_EQ(line.Content, "-150 money");
    EXPECT_EQ(line.Colour, (engine::Color{1, 0, 0, 1}));
}

TEST_F(Feed, TheWholeFilledInLineIsTheKeyThatIsTranslated) {
    Object& localization = World().Create("Localization");
    localization.Add<LocalizationManager>().ChangeLanguage(LanguageType::Ru);
    feed->RegisterNewMessage(MessageType::QuestStart, "Delivery");
    feed->RegisterNewMessage(MessageType::HealthPack, "HealthPack");
    feed->RegisterNewMessage(MessageType::QuestFinished, "Delivery");
    const auto& queued = feed->Queued();
    EXPECT_EQ(queued[0]->Get<engine::Text>()->Content, "Задание «Доставка» началось.");
    EXPECT_EQ(queued[1]->Get<engine::Text>()->Content, "+Аптечка");
    EXPECT_EQ(queued[2]->Get<engine::Text>()->Content, "'Delivery' complete!") << "untranslated as filled in";
}

// The lookup goes from the whole filled line to the kind's format and last to the filled text
// itself. Only the last step counts as a missing translation.
TEST_F(Feed, ALineTheTableLacksIsItsKindsWordedFormatFilledOrElseShownAsFilledAndNotedAsMissing) {
    struct Case {
        MessageType Kind;
        const char* Argument;
        LanguageType Language;
        const char* Shown;
        bool Noted;  ///< logged and gathered as a missing key
    };
    // For "mm9" in Russian, "mm9 ammo" is not a key, so "{0} ammo" gives "Патроны: {0}" and "mm9"
    // gives "9 мм". "Delivery" and "Rescue" have no row of their own and go into the worded format
    // unchanged.
    const Case cases[] = {
        // No amount is in the table: the kind's format is worded, then filled.
        {MessageType::Money, "250", LanguageType::Ru, "250 денег", false},
        {MessageType::NegativeMoney, "-202", LanguageType::Ru, "-202 денег", false},
        {MessageType::Experience, "40", LanguageType::Ru, "+40 опыта", false},
        // The text it is filled with is worded too when the table has it.
        {MessageType::Bullets, "mm9", LanguageType::Ru, "Патроны: 9 мм", false},
        {MessageType::Bullets, "mm9", LanguageType::En, "9 mm ammo", false},
        {MessageType::QuestFailed, "Delivery", LanguageType::Ru, "«Delivery»: провалено!", false},
        // The whole line, when the table has it, wins over the format.
        {MessageType::QuestStart, "Delivery", LanguageType::Ru, "Задание «Доставка» началось.", false},
        {MessageType::QuestStart, "Rescue", LanguageType::Ru, "Начато: «Rescue»", false},
        // An item's line is its name alone, so its name is the key.
        {MessageType::Item, "Pistol", LanguageType::Ru, "Пистолет", false},
        // Neither the line nor its format: shown as filled, and noted for the translators.
        {MessageType::Money, "250", LanguageType::En, "250 money", true},
        {MessageType::QuestFinished, "Delivery", LanguageType::Ru, "'Delivery' complete!", true},
    };
    LocalizationManager& localization = World().Create("Localization").Add<LocalizationManager>();
    for (const Case& line : cases) {
        localization.ChangeLanguage(line.Language);
        // The optional sets up an expectation just for the rows that are noted, and keeps it alive
        // across the registration below.
        std::optional<support::ExpectedLog> noted;
        if (line.Noted)
            noted.emplace(fmt::format("Not found translation for: '{}'.", line.Shown), engine::LogLevel::Info);
        feed->RegisterNewMessage(line.Kind, line.Argument);
        // No frame runs inside the loop, so nothing leaves the queue and back() is the line just
        // registered.
        EXPECT_EQ(feed->Queued().back()->Get<engine::Text>()->Content, line.Shown) << line.Argument;
    }
    // Repeats a miss from the table above to show that a key already gathered is not added again.
    localization.ChangeLanguage(LanguageType::En);
    feed->RegisterNewMessage(MessageType::Money, "250");
    const std::vector<std::string>& unused = localization.UnusedKeys();
    EXPECT_EQ(std::ranges::count(unused, "250 money"), 1) << "each missing line is gathered once";
    // A line worded through its format is not missing, even though the whole line was not found.
    // Nor may an item's translated name be looked up as if it were a key.
    EXPECT_EQ(std::ranges::count(unused, "-202 money"), 0);
    EXPECT_EQ(std::ranges::count(unused, "Пистолет") + std::ranges::count(unused, "Pistol"), 0);
}

TEST_F(Feed, AFormatWordedWithABrokenPlaceholderLeavesTheLineAsFilled) {
    World().Create("Localization").Add<LocalizationManager>().ChangeLanguage(LanguageType::Ru);
    {
        // The table turns "+{0} seconds" into "+{1} с", which one argument cannot fill. The feed
        // warns and keeps the English line.
        const support::ExpectedLog broken("'+{0} seconds' is worded with a broken placeholder",
                                          engine::LogLevel::Warning);
        feed->RegisterNewMessage(MessageType::AddQuestTime, "15");
    }
    EXPECT_EQ(feed->Queued().back()->Get<engine::Text>()->Content, "+15 seconds");
}

TEST_F(Feed, WhileTheStartIsHiddenNothingComesUpButShownLinesStillGo) {
    feed->RegisterNewMessage(MessageType::Item, "first");
    Seconds(0.6f);
    ASSERT_EQ(feed->Shown().size(), 1);
    startObject->SetActive(false);
    for (int i = 0; i < 3; ++i) feed->RegisterNewMessage(MessageType::Item, "later");
    // Three seconds outlast the 2 s lifetime, so the shown line goes while the three new ones stay
    // queued.
    Seconds(3);
    EXPECT_TRUE(feed->Shown().empty());
    EXPECT_EQ(feed->Queued().size(), 3);

    startObject->SetActive(true);
    // The spacing ran out long ago, so one frame is enough for the first line. The next waits a
    // full 0.5 s: not there after 0.45 s, there after 0.55 s.
    Frames();
    EXPECT_EQ(feed->Shown().size(), 1);
    Seconds(0.45f);
    EXPECT_EQ(feed->Shown().size(), 1) << "the queue drains at the normal spacing";
    Seconds(0.1f);
    EXPECT_EQ(feed->Shown().size(), 2);
}

TEST_F(Feed, APauseFreezesTheFeed) {
    feed->RegisterNewMessage(MessageType::Item, "shown");
    Seconds(0.6f);
    feed->RegisterNewMessage(MessageType::Item, "waiting");
    GameplayUtils::PauseGame();
    // Ten seconds would be enough to end the shown line and bring up the waiting one if either
    // clock ran in a pause.
    Seconds(10);
    EXPECT_THAT(ShownTexts(), testing::ElementsAre("shown"));
    EXPECT_EQ(feed->Queued().size(), 1);
    GameplayUtils::ResumeGame();
    Seconds(0.5f);
    EXPECT_THAT(ShownTexts(), testing::ElementsAre("shown", "waiting"));
}

TEST_F(Feed, AMessageThePoolHasNoLineForIsDropped) {
    PoolConfig config;
    // The limit is set on the sample's own object, the prefab that the feed's lines are made from.
    config.Prefab = feed->TextSample->Owner();
    config.MaximumCount = 2;
    PoolManager::Instance().InitCustomConfig(config);
    feed->RegisterNewMessage(MessageType::Item, "one");
    feed->RegisterNewMessage(MessageType::Item, "two");
    {
        // The third message asks for a line while both are held in the queue, so it is lost at
        // registration and does not come up later when a line is free.
        const support::ExpectedLog full("exceed maximum object count 2", engine::LogLevel::Warning);
        feed->RegisterNewMessage(MessageType::Item, "three");
    }
    EXPECT_EQ(feed->Queued().size(), 2);
    Seconds(1.2f);
    EXPECT_THAT(ShownTexts(), testing::ElementsAre("one", "two"));
}

TEST_F(Feed, WithoutAFeedTheAccessorSaysSo) {
    feed->Owner().Destroy();
    // Gives the destruction a frame to take effect before the accessor is asked.
    Frames();
    EXPECT_FALSE(InGameLogManager::Exists());
    EXPECT_THROW(
        {
            try {
                InGameLogManager::Instance();
            } catch (const std::logic_error& error) {
                EXPECT_STREQ(error.what(), "InGameLogManager is not initialized");
                // Rethrows so that EXPECT_THROW still sees the exception once its message has been
                // checked.
                throw;
            }
        },
        std::logic_error);
}

}  // namespace
}  // namespace game
