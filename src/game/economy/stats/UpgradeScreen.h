#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/stats/StatsList.h"
#include "game/foundation/lists/BaseListScriptable.h"

namespace engine {
class Button;
class Image;
class Slider;
class Sprite;
class Template;
class Text;
}  // namespace engine

namespace game {

class PlayerInteractionsManager;
struct StatsMas;
class TabViewController;
class UpgradeList;

/// One tab of the upgrade screen: its stats in the order they are listed, and its icon.
class UpgradeGroup : public BaseListScriptable<StatsList, UpgradeGroup> {
public:
    std::shared_ptr<engine::Sprite> m_Icon;

    static void Describe(engine::Fields<UpgradeGroup>& fields);

    /// Empty when the designer gave none.
    std::vector<StatsList> Stats() const { return m_Details.value_or(std::vector<StatsList>{}); }
};

/// How a stat is shown: its icon, its display name (a localisation key) and the range an item's bonus bar spans.
struct StatIcon {
    std::shared_ptr<engine::Sprite> icon;
    StatsList statType = StatsList::none;
    std::string statShowName;
    float statMinBonusValue = 0;
    float statMaxBonusValue = 0;

    static void Describe(engine::Fields<StatIcon>& fields);
    bool operator==(const StatIcon&) const = default;

    const std::shared_ptr<engine::Sprite>& Icon() const { return icon; }
    StatsList StatType() const { return statType; }
    const std::string& ShowedName() const { return statShowName; }
};

/// The stats' pictures and names.
class StatIconList : public BaseListScriptable<StatIcon, StatIconList> {
public:
    /// The first entry of the stat, or an empty one.
    StatIcon GetDefinition(StatsList stat) const;
};

/// One row of the upgrade screen: a stat's icon, name, spent points and its raise button.
class StatItemView : public engine::Component {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Slider> m_ProgressBar;
    engine::Ref<engine::Text> m_NameLabel;
    engine::Ref<engine::Image> m_PlusBackground;  ///< the plus mark
    engine::Ref<engine::Image> m_BackgroundIcon;
    engine::Ref<engine::Button> m_RaiseButton;

    static void Describe(engine::Fields<StatItemView>& fields);

    void SetIcon(const std::shared_ptr<engine::Sprite>& sprite);
    void SetBackgroundIcon(const std::shared_ptr<engine::Sprite>& sprite);
    void SetIconColor(engine::Color colour);
    /// Translated into the current language.
    void SetName(const std::string& key);
    void SetColorPlus(engine::Color colour);
    /// The bar runs from 0 to `value`.
    void SetMaxProgress(float value);
    void SetProgress(float value);
    void SetActivePlus(bool shown);
};

/// A tab button of the upgrade screen.
class StatGroupButton : public engine::Component {
public:
    engine::Ref<engine::Image> m_Icon;
    engine::Ref<engine::Button> m_Button;
    engine::Ref<engine::Image> m_Background;

    static void Describe(engine::Fields<StatGroupButton>& fields);

    void SetIcon(const std::shared_ptr<engine::Sprite>& sprite);
    void SetIconColor(engine::Color colour);
};

/// The screen where upgrade points are spent: one tab per group of stats, one row per stat, and a raise button that
/// turns a point into the next value of the stat's table.
class UpgradeManager : public engine::Component {
public:
    std::vector<std::shared_ptr<UpgradeGroup>> m_StatGroups;
    std::shared_ptr<StatIconList> m_StatDefenition;
    std::shared_ptr<UpgradeList> m_StatList;
    engine::Ref<TabViewController> m_TabController;
    std::shared_ptr<engine::Template> m_StatGroupButtonObject;
    engine::Ref<engine::Object> m_TabButtonHolder;
    engine::Ref<engine::Object> m_ContentHolder;
    std::shared_ptr<engine::Template> m_StatItemViewObject;
    engine::Color m_ColorCanRaise = engine::kWhite;
    engine::Color m_ColorCanNotRaise = engine::kWhite;
    engine::Color m_ColorIconCanRaise = engine::kWhite;
    engine::Color m_ColorIconCanNotRaise = engine::kWhite;
    std::shared_ptr<engine::Sprite> m_SpriteCanRaise;
    std::shared_ptr<engine::Sprite> m_SpriteCanNotRaise;

    static void Describe(engine::Fields<UpgradeManager>& fields);

    /// A point to spend, and the stat below the end of its table.
    bool CanRaiseStat(const StatsMas& stat) const;
    /// Spends a point on the stat, stores it, and lets the player's stats take the new value.
    void RaiseStat(StatsMas& stat);
    void SetGroup(int index);
    int CurrentGroup() const { return currentGroup; }

private:
    struct Row {
        engine::Ref<StatItemView> View;
        StatsMas* Stat = nullptr;
    };

    void OnEnable() override;
    void OnDisable() override;
    void BuildTabs();
    void BuildRows();
    void RefreshRows();
    void OnSPvalueChange(int value);

    /// The hero's, taken when the screen opens; none outside a game scene.
    engine::Ref<PlayerInteractionsManager> interactionsManager;
    std::vector<engine::Ref<StatGroupButton>> tabs;
    std::vector<Row> rows;
    int currentGroup = 0;
};

}  // namespace game
