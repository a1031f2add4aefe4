/*
 * Runs the screen where upgrade points are spent on stats. Enabling it builds a tab per group,
 * then the rows of the first group; a click on a tab rebuilds the rows, and a click on a row's
 * button spends a point, stores the new count and updates the player. Building makes the objects
 * and wires their buttons, while refreshing only redraws what changes with the points. The stored
 * counts, not the table's copies, decide what a row shows and whether it can be raised.
 */
#include "game/economy/stats/UpgradeScreen.h"

#include <algorithm>

#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/stats/StatsManager.h"
#include "game/economy/stats/UpgradeList.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/ui/shell/TabViewController.h"

namespace game {

REGISTER_TYPE(UpgradeGroup);
REGISTER_TYPE(StatIconList);
REGISTER_TYPE(StatItemView);
REGISTER_TYPE(StatGroupButton);
REGISTER_TYPE(UpgradeManager);

namespace {

/// The last index of a stat's table: the most points it takes.
int TopPoints(const StatsMas& stat) {
    // Six values allow five points, as index 0 is the unspent state. An empty table gives -1,
    // which a count of 0 is not below, so such a stat cannot be raised.
    return static_cast<int>(stat.values.size()) - 1;
}

void RemoveChildren(engine::Object* holder) {
    if (!holder) return;
    for (const auto& child : holder->Children()) child->Destroy();
}

}  // namespace

void UpgradeGroup::Describe(engine::Fields<UpgradeGroup>& fields) {
    fields.Extends<BaseListScriptable<StatsList, UpgradeGroup>>();
    fields.Add("m_Icon", &UpgradeGroup::m_Icon);
}

void StatIcon::Describe(engine::Fields<StatIcon>& fields) {
    fields.Add("icon", &StatIcon::icon);
    fields.Add("statType", &StatIcon::statType);
    fields.Add("statShowName", &StatIcon::statShowName);
    fields.Add("statMinBonusValue", &StatIcon::statMinBonusValue);
    fields.Add("statMaxBonusValue", &StatIcon::statMaxBonusValue);
}

// The first match wins and is returned as a copy. A stat without a definition yields a default
// one, so callers need no null check.
StatIcon StatIconList::GetDefinition(StatsList stat) const {
    for (int i = 0; i < Count(); ++i) {
        if ((*this)[i].statType == stat) return (*this)[i];
    }
    return {};
}

void StatItemView::Describe(engine::Fields<StatItemView>& fields) {
    fields.Add("m_Icon", &StatItemView::m_Icon);
    fields.Add("m_ProgressBar", &StatItemView::m_ProgressBar);
    fields.Add("m_NameLabel", &StatItemView::m_NameLabel);
    fields.Add("m_PlusBackground", &StatItemView::m_PlusBackground);
    fields.Add("m_BackgroundIcon", &StatItemView::m_BackgroundIcon);
    fields.Add("m_RaiseButton", &StatItemView::m_RaiseButton);
}

void StatItemView::SetIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = m_Icon.Get()) image->Sprite = sprite;
}

void StatItemView::SetBackgroundIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = m_BackgroundIcon.Get()) image->Sprite = sprite;
}

void StatItemView::SetIconColor(engine::Color colour) {
    if (engine::Image* image = m_Icon.Get()) image->Colour = colour;
}

void StatItemView::SetName(const std::string& key) {
    engine::Text* label = m_NameLabel.Get();
    if (!label) return;
    LocalizationManager* localization = LocalizationManager::Instance();
    // Without a localization manager the raw key is shown, so the row still has a label.
    if (!localization) {
        label->SetContent(key);
        return;
    }
    label->SetContent(localization->Translate(key));
    // A language may need letters the row's own font lacks.
    if (auto font = localization->GetFontForCurrentLanguage()) label->Font = std::move(font);
}

void StatItemView::SetColorPlus(engine::Color colour) {
    if (engine::Image* image = m_PlusBackground.Get()) image->Colour = colour;
}

void StatItemView::SetMaxProgress(float value) {
    if (engine::Slider* bar = m_ProgressBar.Get()) {
        bar->Min = 0;
        bar->Max = value;
    }
}

void StatItemView::SetProgress(float value) {
    if (engine::Slider* bar = m_ProgressBar.Get()) bar->SetValueSilently(value);
}

// Switches the whole object that carries the image, so whatever hangs below it goes with it.
void StatItemView::SetActivePlus(bool shown) {
    if (engine::Image* image = m_PlusBackground.Get()) image->Owner().SetActive(shown);
}

void StatGroupButton::Describe(engine::Fields<StatGroupButton>& fields) {
    fields.Add("m_Icon", &StatGroupButton::m_Icon);
    fields.Add("m_Button", &StatGroupButton::m_Button);
    fields.Add("m_Background", &StatGroupButton::m_Background);
}

void StatGroupButton::SetIcon(const std::shared_ptr<engine::Sprite>& sprite) {
    if (engine::Image* image = m_Icon.Get()) image->Sprite = sprite;
}

void StatGroupButton::SetIconColor(engine::Color colour) {
    if (engine::Image* image = m_Icon.Get()) image->Colour = colour;
}

void UpgradeManager::Describe(engine::Fields<UpgradeManager>& fields) {
    fields.Add("m_StatGroups", &UpgradeManager::m_StatGroups);
    fields.Add("m_StatDefenition", &UpgradeManager::m_StatDefenition);
    fields.Add("m_StatList", &UpgradeManager::m_StatList);
    fields.Add("m_TabController", &UpgradeManager::m_TabController);
    fields.Add("m_StatGroupButtonObject", &UpgradeManager::m_StatGroupButtonObject);
    fields.Add("m_TabButtonHolder", &UpgradeManager::m_TabButtonHolder);
    fields.Add("m_ContentHolder", &UpgradeManager::m_ContentHolder);
    fields.Add("m_StatItemViewObject", &UpgradeManager::m_StatItemViewObject);
    fields.Add("m_ColorCanRaise", &UpgradeManager::m_ColorCanRaise);
    fields.Add("m_ColorCanNotRaise", &UpgradeManager::m_ColorCanNotRaise);
    fields.Add("m_ColorIconCanRaise", &UpgradeManager::m_ColorIconCanRaise);
    fields.Add("m_ColorIconCanNotRaise", &UpgradeManager::m_ColorIconCanNotRaise);
    fields.Add("m_SpriteCanRaise", &UpgradeManager::m_SpriteCanRaise);
    fields.Add("m_SpriteCanNotRaise", &UpgradeManager::m_SpriteCanNotRaise);
    fields.Operation("SetGroup", &UpgradeManager::SetGroup);
}

// Reads the stored count rather than SpentPoints, which in this list is written only by a raise.
// With six values and a point to spend, a stored 4 can be raised and a stored 5 cannot.
bool UpgradeManager::CanRaiseStat(const StatsMas& stat) const {
    return PlayerInfoManager::UpgradePoints() > 0 && StatsManager::GetStat(stat.stat) < TopPoints(stat);
}

void UpgradeManager::RaiseStat(StatsMas& stat) {
    // Checked again at the click, as the points may have changed since the button was last
    // refreshed.
    if (!CanRaiseStat(stat)) return;
    const int points = StatsManager::GetStat(stat.stat) + 1;
    PlayerInfoManager::Instance()->ChangeInfoValue(PlayerInfoType::UpgradePoints, -1, false);
    // Saving also re-initialises the registered StatsManager, which refills its stamina.
    StatsManager::SaveStat(stat.stat, points);
    // The screen's table and the player's are separate lists: the player's reloads its points and takes the value.
    stat.SpentPoints = points;
    PlayerInteractionsManager* interactions = interactionsManager.Get();
    // With no player present the raise still holds, because the count is already in the profile.
    if (Player* player = interactions ? interactions->Player() : nullptr) {
        player->stats.UpdateSpentPoints();
        player->UpdateStats(true);
    }
    // A redraw set off by the counter change above would come before the new count was stored;
    // this one reads the stored value.
    RefreshRows();
}

void UpgradeManager::OnEnable() {
    interactionsManager = PlayerInteractionsManager::Instance();
    currentGroup = 0;
    // The screen serves the hero of a game scene; elsewhere it stays empty.
    if (!interactionsManager) return;
    // Tabs come before SetGroup, which colours them.
    BuildTabs();
    SetGroup(0);
    // Subscribed last, once there are rows to refresh.
    if (PlayerInfoManager* counters = PlayerInfoManager::Instance())
        counters->AddOnValueChangedEvent(PlayerInfoType::UpgradePoints,
                                         engine::Listener<int>(this, &UpgradeManager::OnSPvalueChange));
}

void UpgradeManager::OnDisable() {
    // A listener made from the same object and method as in OnEnable names the one to take off.
    if (PlayerInfoManager* counters = PlayerInfoManager::Instance())
        counters->RemoveOnValueChangedEvent(PlayerInfoType::UpgradePoints,
                                            engine::Listener<int>(this, &UpgradeManager::OnSPvalueChange));
}

// The new amount is not needed: each row reads the counter again, since gaining the first point or
// spending the last one can switch all of them.
void UpgradeManager::OnSPvalueChange(int) {
    RefreshRows();
}

// Starts by dropping the earlier tabs, so that enabling the screen again does not double them.
void UpgradeManager::BuildTabs() {
    RemoveChildren(m_TabButtonHolder.Get());
    tabs.clear();
    if (TabViewController* controller = m_TabController.Get()) controller->Clear();
    // Without a button template there are no tabs, but SetGroup can still fill the rows.
    if (!m_StatGroupButtonObject) return;
    for (size_t i = 0; i < m_StatGroups.size(); ++i) {
        engine::Object& made = World().Instantiate(*m_StatGroupButtonObject, m_TabButtonHolder.Get());
        auto* tab = made.Get<StatGroupButton>();
        if (!tab) continue;
        if (m_StatGroups[i]) tab->SetIcon(m_StatGroups[i]->m_Icon);
        // Copied for the click handler, which runs long after the loop variable is gone.
        const int index = static_cast<int>(i);
        if (engine::Button* button = tab->m_Button.Get())
            button->Clicked.Add(engine::Listener<>(this, [this, index] { SetGroup(index); }));
        TabViewController* controller = m_TabController.Get();
        engine::Image* background = tab->m_Background.Get();
        // The tabs share one content holder, because choosing a group replaces the rows instead of
        // showing another page.
        if (controller && background && m_ContentHolder)
            controller->AddTabObserver(*background, made, *m_ContentHolder);
        tabs.emplace_back(tab);
    }
    // A lone tab leads nowhere: with one group the row stays out of sight.
    if (engine::Object* holder = m_TabButtonHolder.Get()) holder->SetActive(m_StatGroups.size() > 1);
}

// The index is not checked here; BuildRows answers one out of range with an empty list. Rows must
// be built before the refresh, which walks only what was built.
void UpgradeManager::SetGroup(int index) {
    currentGroup = index;
    if (TabViewController* controller = m_TabController.Get()) controller->m_CurrentTab = index;
    BuildRows();
    RefreshRows();
    // The chosen tab borrows the icon colour of a raisable stat and the others that of one that
    // cannot be raised.
    for (size_t i = 0; i < tabs.size(); ++i) {
        if (StatGroupButton* tab = tabs[i].Get())
            tab->SetIconColor(static_cast<int>(i) == index ? m_ColorIconCanRaise : m_ColorIconCanNotRaise);
    }
}

// Old rows go before the checks, so a missing group, template or stat list leaves the screen empty
// instead of showing the previous group.
void UpgradeManager::BuildRows() {
    RemoveChildren(m_ContentHolder.Get());
    rows.clear();
    if (currentGroup < 0 || currentGroup >= static_cast<int>(m_StatGroups.size()) || !m_StatGroups[currentGroup] ||
        !m_StatItemViewObject || !m_StatList)
        return;
    for (const StatsList stat : m_StatGroups[currentGroup]->Stats()) {
        StatsMas* entry = m_StatList->GetStatMas(stat);
        // A stat in the group but without a table gets no row, as there would be nothing to raise.
        if (!entry) continue;
        engine::Object& made = World().Instantiate(*m_StatItemViewObject, m_ContentHolder.Get());
        auto* view = made.Get<StatItemView>();
        if (!view) continue;
        // Without a definition list the row keeps the icon and name of its template.
        if (m_StatDefenition) {
            const StatIcon definition = m_StatDefenition->GetDefinition(stat);
            view->SetIcon(definition.Icon());
            view->SetName(definition.ShowedName());
        }
        // The handler and the row both keep a plain pointer into the list's Items, so that vector
        // must not grow, shrink or be reordered while rows exist.
        if (engine::Button* button = view->m_RaiseButton.Get())
            button->Clicked.Add(engine::Listener<>(this, [this, entry] { RaiseStat(*entry); }));
        rows.push_back({view, entry});
    }
}

// Redraws the rows in place, so it can run after any change of points without rebuilding them.
void UpgradeManager::RefreshRows() {
    for (const Row& row : rows) {
        StatItemView* view = row.View.Get();
        // The handle is empty once the view has been destroyed, and such a row is passed over.
        if (!view || !row.Stat) continue;
        const bool can = CanRaiseStat(*row.Stat);
        // An empty table would give -1 here; it is raised to 0 so the bar's maximum does not fall
        // below its minimum.
        view->SetMaxProgress(static_cast<float>(std::max(0, TopPoints(*row.Stat))));
        view->SetProgress(static_cast<float>(StatsManager::GetStat(row.Stat->stat)));
        view->SetActivePlus(can);
        // Swapped only when both sprites are set; with just one, a row could lose its background
        // on changing state.
        if (m_SpriteCanRaise && m_SpriteCanNotRaise)
            view->SetBackgroundIcon(can ? m_SpriteCanRaise : m_SpriteCanNotRaise);
        view->SetIconColor(can ? m_ColorIconCanRaise : m_ColorIconCanNotRaise);
        // The button is disabled as well as tinted, and its image is looked up on the button's own
        // object, apart from the row's icon and plus.
        if (engine::Button* button = view->m_RaiseButton.Get()) {
            button->SetInteractable(can);
            if (auto* image = button->Owner().Get<engine::Image>())
                image->Colour = can ? m_ColorCanRaise : m_ColorCanNotRaise;
        }
    }
}

}  // namespace game
