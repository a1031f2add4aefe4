/*
 * Builds the upgrade screen from asset files written to a temporary folder, and drives it by its
 * buttons and by changes to the player's points. A chosen tab decides which stats get a row, and
 * each row shows a name, a bar and a raise button. The level reached is kept by the stats manager
 * and the points by the player's info, so the tests check both the widgets and those stores. The
 * lists, templates, texts and fonts must be in the folder before the scene starts, as the screen
 * builds its first rows from them.
 */
#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/assets/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/economy/stats/UpgradeScreen.h"
#include "game/foundation/localization/LocalizationManager.h"

namespace game {
namespace {

/// Two tabs: the body's health and stamina, and a fighting stat whose table is only three long. The hero's
/// interactions stand for the game scene the screen belongs to.
constexpr const char* kScreen = R"(  Hero: {components: {PlayerInteractionsManager: {}}}
  Localization:
    components:
      LocalizationManager: {SpecificParameters: [{LanguageType: Ru, LanguageFont: fonts/Cyrillic.yaml}]}
  Screen:
    components:
      Rect: {}
      UpgradeManager:
        m_StatGroups: [data/body.yaml, data/fight.yaml]
        m_StatDefenition: data/icons.yaml
        m_StatList: data/upgrades.yaml
        m_StatGroupButtonObject: templates/tab.yaml
        m_TabButtonHolder: Tabs
        m_ContentHolder: Rows
        m_StatItemViewObject: templates/row.yaml
        m_ColorCanRaise: "#00ff00"
        m_ColorCanNotRaise: "#808080"
    children:
      Tabs: {components: {Rect: {}}}
      Rows: {components: {Rect: {}}}
)";

class UpgradeScreen : public EconomyFixture {
protected:
    // Writes the files first and starts the scene last, because the paths in the scene are
    // resolved against this folder.
    void SetUp() override {
        // The first value belongs to a stat not yet raised, so a table of six allows five raises
        // and one of three allows two. The bars' Max values of 5 and 2 come from this.
        folder.Write("data/upgrades.yaml", R"(Items:
  - {stat: Health, values: [100, 120, 140, 160, 185, 210]}
  - {stat: Stamina, values: [100, 120, 140, 165, 190, 220]}
  - {stat: MeleeWeaponDamage, values: [1, 1.2, 1.5]}
)");
        folder.Write("data/body.yaml", "m_Details: [Health, Stamina]\n");
        folder.Write("data/fight.yaml", "m_Details: [MeleeWeaponDamage]\n");
        // Only Health is given a name to show. The text is a key into the localization files
        // below, where each line holds a key and its translation.
        folder.Write("data/icons.yaml", "m_Details:\n  - {statType: Health, statShowName: Vitality}\n");
        folder.Write("localization/EnLocalizationFile.csv", "Vitality;Vitality\n");
        folder.Write("localization/RuLocalizationFile.csv", "Vitality;Живучесть\n");
        folder.Write(engine::Ui::kDefaultFont,
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf\n");
        // Another font file than the default, so that the language's font can be told from the one
        // used otherwise.
        folder.Write("fonts/Cyrillic.yaml",
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf\n");
        // A dot refers to the object itself: icon, button and background of a tab all sit on one
        // object. The row template instead names its children.
        folder.Write("templates/tab.yaml", R"(components:
  Rect: {}
  Image: {}
  Button: {}
  StatGroupButton: {m_Icon: ., m_Button: ., m_Background: .}
)");
        folder.Write("templates/row.yaml", R"(components:
  Rect: {}
  StatItemView: {m_NameLabel: Name, m_ProgressBar: Bar, m_PlusBackground: Plus, m_RaiseButton: Raise}
children:
  Name: {components: {Rect: {}, Text: {}}}
  Bar: {components: {Rect: {}, Slider: {}}}
  Plus: {components: {Rect: {}, Image: {}}}
  Raise: {components: {Rect: {}, Image: {}, Button: {}}}
)");
        Start(kScreen);
    }
    UpgradeManager& Screen() { return *World().Find("Screen")->Get<UpgradeManager>(); }
    std::vector<StatItemView*> Rows() {
        std::vector<StatItemView*> rows;
        for (const auto& row : World().Find("Screen/Rows")->Children()) {
            // A row replaced by a rebuild may still hang under its parent until its destruction is
            // carried out. Counting it would mix the old tab's rows with the new ones.
            if (!row->BeingDestroyed()) rows.push_back(row->Get<StatItemView>());
        }
        return rows;
    }
    // Both signs must agree, the button taking clicks and the plus being shown. When a test
    // expects false, one of them being off is enough.
    static bool Raisable(const StatItemView& row) {
        return row.m_RaiseButton->Interactable && row.m_PlusBackground->Owner().ActiveSelf();
    }
};

TEST_F(UpgradeScreen, RowsFollowTheChosenTabWithTheirNamesAndPoints) {
    // The first tab is open from the start, without a click.
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0]->m_NameLabel->Content, "Vitality");
    EXPECT_FLOAT_EQ(Rows()[0]->m_ProgressBar->Max, 5);
    EXPECT_EQ(World().Find("Screen/Tabs")->Children().size(), 2u);

    // Goes through the tab's own button, so the link from the button to its group is checked as
    // well.
    World().Find("Screen/Tabs")->Children()[1]->Get<engine::Button>()->Click();
    Frames(1);
    EXPECT_EQ(Screen().CurrentGroup(), 1);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FLOAT_EQ(Rows()[0]->m_ProgressBar->Max, 2);
}

TEST_F(UpgradeScreen, WithoutPointsNothingCanBeRaisedAndAPointOpensTheButtonsAtOnce) {
    for (StatItemView* row : Rows()) EXPECT_FALSE(Raisable(*row));
    // This is m_ColorCanNotRaise from the scene, applied to the image on the raise button.
    EXPECT_EQ(Rows()[0]->m_RaiseButton->Owner().Get<engine::Image>()->Colour, *engine::Color::Parse("#808080"));

    // No frame is run between this and the next line, so the rows must react to the change of
    // points itself and not to a later update.
    PlayerInfoManager::SetUpgradePoints(1);  // bought, say
    for (StatItemView* row : Rows()) EXPECT_TRUE(Raisable(*row));

    // The one point goes to Stamina, the second row. With none left, the buttons of both rows must
    // close, not just the one clicked.
    Rows()[1]->m_RaiseButton->Click();
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 0);
    EXPECT_EQ(StatsManager::GetStat(StatsList::Stamina), 1);
    EXPECT_FLOAT_EQ(Rows()[1]->m_ProgressBar->Value, 1);
    for (StatItemView* row : Rows()) EXPECT_FALSE(Raisable(*row));
    Rows()[0]->m_RaiseButton->Click();
    EXPECT_EQ(StatsManager::GetStat(StatsList::Health), 0) << "a disabled button spends nothing";
}

TEST_F(UpgradeScreen, AStatAtTheEndOfItsTableStaysThereWhateverThePoints) {
    // Level 2 is the last index of the table of three, so no further raise exists. The level is
    // saved before the tab is chosen, so the rows are built with it.
    StatsManager::SaveStat(StatsList::MeleeWeaponDamage, 2);
    PlayerInfoManager::SetUpgradePoints(5);
    Screen().SetGroup(1);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(Raisable(*Rows()[0]));
    EXPECT_FLOAT_EQ(Rows()[0]->m_ProgressBar->Value, 2) << "a full bar";
    StatsMas& melee = *Screen().m_StatList->GetStatMas(StatsList::MeleeWeaponDamage);
    // Called directly, past the disabled button: the screen itself must refuse, and must not take
    // a point for a raise that did not happen.
    Screen().RaiseStat(melee);
    EXPECT_EQ(PlayerInfoManager::UpgradePoints(), 5);
    EXPECT_EQ(StatsManager::GetStat(StatsList::MeleeWeaponDamage), 2);
}

TEST_F(UpgradeScreen, ANameIsShownInTheLanguageAndWithTheFontOfTheLanguage) {
    LocalizationManager& localization = *LocalizationManager::Instance();
    // The language is changed before the group is set, so that the rows built for the group take
    // the new text and font.
    localization.ChangeLanguage(LanguageType::Ru);
    Screen().SetGroup(0);
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0]->m_NameLabel->Content, "Живучесть");
    // Asking for the same asset again gives the same font object, so comparing the two is enough.
    EXPECT_EQ(Rows()[0]->m_NameLabel->Font, World().GetAssets().Get<engine::Font>("fonts/Cyrillic.yaml"));
}

TEST_F(UpgradeScreen, WithoutTheHerosInteractionsTheScreenBuildsNoRows) {
    // As outside a game scene.
    World().Find("Hero")->Destroy();
    // The rows built at the start are removed by hand, so that any row found at the end must be a
    // new one.
    for (StatItemView* row : Rows()) row->Owner().Destroy();
    Frames(1);
    engine::Object& screen = *World().Find("Screen");
    // Switching the screen off and on makes it go through its opening again, this time without the
    // hero.
    screen.SetActive(false);
    screen.SetActive(true);
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
}  // namespace game
