#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/economy/items/ItemsTypes.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class HitEntity;

/// A combo so far: whose, how many kills, and the last victim.
struct ComboInfo {
    WeaponNameList WeaponNameInList = WeaponNameList::None;
    int ComboMultiplier = 0;
    engine::Ref<HitEntity> LastVictim;
};

/// The combo window in seconds when it is worked out from the pedestrian limit: 90 s over that limit (at least 1).
float ComboWindow(int pedestrianLimit, float mult);

/// Counts the player's quick kills into an overall combo and one for the weapon (or ability) that made them, shows
/// the combo meter and raises a combo event for each kill.
class ComboManager : public engine::Component {
public:
    using ComboDelegate = engine::Event<const ComboInfo&>;

    bool DebugLog = false;
    float MaxTimeBetweenKills = 3;  ///< seconds, when not worked out
    bool AutoCalculateMaxTime = true;
    float AutoCalculateMult = 1;
    engine::Ref<engine::Object> ComboPanel;
    engine::Ref<engine::Text> ComboMeterText;
    engine::Ref<engine::Slider> ComboMeterSlider;
    float ComboMeterUpdateCooldown = 0.01f;

    ComboDelegate OverallComboEvent;
    ComboDelegate WeaponComboEvent;

    static void Describe(engine::Fields<ComboManager>& fields);
    static ComboManager* Instance();

    /// Every kill whose last hit was the player's.
    void ComboCount(HitEntity& enemy);
    void OnPlayerDie(float deathTime);
    void ResetWeaponCombo();
    void ResetOverallCombo();
    void ResetAllCombos();
    float KillingDellay() const;
    float TimeLeft() const;
    float Window() const { return maxTimeBetweenKills; }
    void UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff);
    const ComboInfo& WeaponComboInfo() const { return weaponComboInfo; }
    const ComboInfo& OverallComboInfo() const { return overallComboInfo; }

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnFrame() override;
    void ShowComboMeter(int comboMult, const std::string& weaponName);
    /// The weapon in the hands of the current body, asked at each kill.
    WeaponNameList CurrentWeaponName() const;

    WeaponNameList previousWeapon = WeaponNameList::None;
    WeaponNameList neededWeapon = WeaponNameList::None;
    float maxTimeBetweenKills = 3;
    std::optional<double> previousKillTime;
    double previousComboMeterUpdateTime = -1e9;
    /// A meter update the cooldown held back; shown once the cooldown has passed, so the last count is the one seen.
    std::optional<std::pair<int, std::string>> pendingMeter;
    int overallComboMultiplier = 0;
    ComboInfo weaponComboInfo;
    ComboInfo overallComboInfo;
};

}  // namespace game
