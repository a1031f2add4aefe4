#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/economy/counters/PlayerInfoType.h"

namespace engine {
class Scene;
}

namespace game {

/// The player's progress and wallet: money, gems, experience, level, VIP level, upgrade points and lifetime totals.
/// Each counter keeps to its range, may carry a VIP bonus, and is stored under its name + "PlayerInfo": at once when
/// it has risen by its save step since the last such save, and all together at pauses, at quitting and when the game
/// or menu scene unloads. The one instance lives across scene loads; a later one destroys itself.
class PlayerInfoManager : public engine::Component {
public:
    static constexpr int UniversalMaxValue = 1000000;
    static constexpr int MoneyMaxValue = 2147000000;
    static constexpr int VipLvLmaxValue = 5;
    static constexpr int LevelMaxValue = 50;
    static constexpr float MoneyVipMultipler = 10;  ///< percent per VIP level
    static constexpr float ExpVipMultipler = 20;    ///< percent per VIP level
    static constexpr const char* SavedInfoSubstring = "PlayerInfo";

    using OnInfoValueChanged = engine::Listener<int>;

    /// One counter: its range, bonus and save step, and its value.
    class InfoItem {
    public:
        InfoItem() = default;
        InfoItem(int startValue, int minValue, int maxValue, float vipMultipler, int changeToSave);

        int Value() const { return value; }
        /// A change by the difference, without bonus.
        void SetValue(int newValue) { ChangeCurrentValue(static_cast<int64_t>(newValue) - value, 0); }
        /// Adds `amount`, raised by the bonus at `vipLevel` when that is above 0, and clamps to the range.
        void ChangeCurrentValue(int64_t amount, int vipLevel);
        /// The stored value, clamped, counted as saved.
        void Load(int stored);
        float GetVipMult() const { return vipMultipler; }
        int GetMaxValue() const { return maxValue; }
        bool AvaibleToSave() const { return static_cast<int64_t>(value) - lastSavedValue >= changeToSave; }
        void OnValueSave() { lastSavedValue = value; }
        /// As requested: after the bonus, before clamping.
        int64_t GetLastValueChange() const { return lastValueChange; }

    private:
        int minValue = 0;
        int maxValue = UniversalMaxValue;
        float vipMultipler = 1;
        int changeToSave = 1;
        int value = 0;
        int lastSavedValue = 0;
        int64_t lastValueChange = 0;
    };

    static void Describe(engine::Fields<PlayerInfoManager>& fields);

    /// The live manager, or null before the first scene made one.
    static PlayerInfoManager* Instance();

    // The counters. Writing one is `SetInfoValue`; each needs the manager.
    static int Money() { return Get(PlayerInfoType::Money); }
    static void SetMoney(int value) { Set(PlayerInfoType::Money, value); }
    static int Gems() { return Get(PlayerInfoType::Gems); }
    static void SetGems(int value) { Set(PlayerInfoType::Gems, value); }
    static int Experience() { return Get(PlayerInfoType::Experience); }
    static int Level() { return Get(PlayerInfoType::LvL); }
    static void SetLevel(int value) { Set(PlayerInfoType::LvL, value); }
    static int VipLevel() { return Get(PlayerInfoType::VipLvL); }
    static void SetVipLevel(int value) { Set(PlayerInfoType::VipLvL, value); }
    static int UpgradePoints() { return Get(PlayerInfoType::UpgradePoints); }
    static void SetUpgradePoints(int value) { Set(PlayerInfoType::UpgradePoints, value); }
    static int AllRecievedGems() { return Get(PlayerInfoType::AllReceivedGems); }
    static int TotalReceivedMoney() { return Get(PlayerInfoType::TotalReceivedMoney); }
    static int TotalSpentMoney() { return Get(PlayerInfoType::TotalSpentMoney); }
    static int TotalSpentGems() { return Get(PlayerInfoType::TotalSpentGems); }
    static int TotalExchangedGems() { return Get(PlayerInfoType::TotalExchangedGems); }
    // Minutes played, and minutes in the game scene outside the shop, in the menu and with the shop open; the
    // time tracking writes them.
    static int TotalTimeInGame() { return Get(PlayerInfoType::TotalTimeInGame); }
    static void SetTotalTimeInGame(int value) { Set(PlayerInfoType::TotalTimeInGame, value); }
    static int TotalTimeOnGameScene() { return Get(PlayerInfoType::TotalTimeOnGameScene); }
    static void SetTotalTimeOnGameScene(int value) { Set(PlayerInfoType::TotalTimeOnGameScene, value); }
    static int TotalTimeOnMenuScene() { return Get(PlayerInfoType::TotalTimeOnMenuScene); }
    static void SetTotalTimeOnMenuScene(int value) { Set(PlayerInfoType::TotalTimeOnMenuScene, value); }
    static int TotalTimeOnShopScene() { return Get(PlayerInfoType::TotalTimeOnShopScene); }
    static void SetTotalTimeOnShopScene(int value) { Set(PlayerInfoType::TotalTimeOnShopScene, value); }

    int GetInfoValue(PlayerInfoType type) const;
    /// A change of (value − current) without bonus, then the save check and the listeners.
    void SetInfoValue(PlayerInfoType type, int value);
    /// Adds a signed amount in 64 bits, raised by the VIP bonus when asked, clamps, saves by step and tells.
    void ChangeInfoValue(PlayerInfoType type, int64_t amount, bool useVipMultipler);
    int GetMaxValue(PlayerInfoType type) const;
    float GetVipMult(PlayerInfoType type) const;
    float GetVipMult(PlayerInfoType type, int vipLevel) const;
    int GetVipAmount(PlayerInfoType type, int amount) const;

    void AddOnValueChangedEvent(PlayerInfoType type, const OnInfoValueChanged& listener);
    void RemoveOnValueChangedEvent(PlayerInfoType type, const OnInfoValueChanged& listener);

    /// Callers pass the negative price or number of gems.
    static void AddSpendMoney(int money);
    static void AddSpendGems(int gems);
    static void AddExchangedGems(int gems);

    /// Stores every counter; only the registered manager does.
    void SaveAllInfoValues();
    /// The new game: the counters that do not survive are deleted, the gems become all gems ever received, and a
    /// live manager reloads.
    static void ClearPlayerInfo();

    /// The stored key of a counter.
    static std::string SaveKey(PlayerInfoType type);
    /// The templates of the counters that differ from the default item.
    static const std::map<PlayerInfoType, InfoItem> ItemDefaultValues;
    /// The counters that a new game keeps: the lifetime totals. The gems exchanged start again.
    static const std::vector<PlayerInfoType> NotClearedInfo;
    /// The counter's fresh template: its entry of `ItemDefaultValues`, else the default item.
    static InfoItem DefaultItem(PlayerInfoType type);

private:
    static int Get(PlayerInfoType type);
    static void Set(PlayerInfoType type, int value);

    void OnCreate() override;
    void OnDestroy() override;
    void OnQuit() override;
    void OnPause(bool paused) override;

    void InitInfoDictionary();
    void AfterChange(PlayerInfoType type);
    void SceneLoaded(engine::Scene& scene);
    void SceneUnloaded(engine::Scene& scene);
    void OnPausePanelOpen();
    void CountReceivedGems(int value);
    void CountReceivedMoney(int value);

    std::map<PlayerInfoType, InfoItem> InfoItems;
    std::map<PlayerInfoType, std::vector<OnInfoValueChanged>> infoEvents;
};

}  // namespace game
