/*
 * Counts the player's kills into an overall combo and a single-weapon combo, and shows the count
 * on a meter with a slider for the time left. Each kill reported by EntityManager goes through
 * ComboCount, which updates both counts and raises the events that listeners act on. Listeners
 * call back into UpdateComboMeter, which shows the count at once or leaves it pending for OnFrame.
 * OnFrame also ends combos whose window has run out. The last kill's time and weapon are the
 * shared state behind it all.
 */
#include "game/combat/combos/ComboManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/EntityManager.h"
#include "game/combat/HitEntity.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/vehicles/VehicleStatus.h"

namespace game {

REGISTER_TYPE(ComboManager);

namespace {

/// Seconds of combo window for each pedestrian fewer than one.
constexpr float kWindowPedestrianSeconds = 90;
/// Time left below which the meter is taken as run out.
constexpr float kRunOut = 0.001f;

}  // namespace

// More pedestrians mean a shorter window: a limit of 30 with a mult of 1 gives 3 seconds. A limit
// of 0 is taken as 1, which avoids dividing by zero and gives 90.
float ComboWindow(int pedestrianLimit, float mult) {
    return kWindowPedestrianSeconds / static_cast<float>(std::max(1, pedestrianLimit)) * mult;
}

void ComboManager::Describe(engine::Fields<ComboManager>& fields) {
    fields.Add("DebugLog", &ComboManager::DebugLog);
    fields.Add("MaxTimeBetweenKills", &ComboManager::MaxTimeBetweenKills);
    fields.Add("AutoCalculateMaxTime", &ComboManager::AutoCalculateMaxTime);
    fields.Add("AutoCalculateMult", &ComboManager::AutoCalculateMult);
    fields.Add("ComboPanel", &ComboManager::ComboPanel);
    fields.Add("ComboMeterText", &ComboManager::ComboMeterText);
    fields.Add("ComboMeterSlider", &ComboManager::ComboMeterSlider);
    fields.Add("ComboMeterUpdateCooldown", &ComboManager::ComboMeterUpdateCooldown);
}

ComboManager* ComboManager::Instance() {
    return Instances::Find<ComboManager>();
}

void ComboManager::OnCreate() {
    // Done at creation, so that Instance finds the manager by the time other components run their
    // OnStart.
    Instances::Register(*this);
}

void ComboManager::OnStart() {
    if (DebugLog) engine::LogInfo("Combo manager started");
    // The first argument marks the handler as this manager's, which is what RemoveAll goes by in
    // OnDestroy.
    EntityManager::Instance().PlayerKillEvent.Add(this, [this](HitEntity* enemy) {
        if (enemy) ComboCount(*enemy);
    });
    if (PlayerDieManager* deaths = PlayerDieManager::Instance())
        deaths->PlayerDiedEvent.Add(this, &ComboManager::OnPlayerDie);
    if (AutoCalculateMaxTime) {
        maxTimeBetweenKills = ComboWindow(QualityManager::CountPedestrians(), AutoCalculateMult);
        MaxTimeBetweenKills = maxTimeBetweenKills;
    } else {
        maxTimeBetweenKills = MaxTimeBetweenKills;
    }
    if (ComboPanel && ComboMeterText && ComboMeterSlider) {
        UpdateComboMeter(0, {}, true);
    } else {
        // Only the display is lost: UpdateComboMeter returns early without its widgets, while
        // kills are still counted and events raised.
        engine::LogWarning("Some components of ComboManager was NOT be seted. It's may cause some problems.");
    }
}

void ComboManager::OnDestroy() {
    Instances::Unregister(*this);
    // The registry lives as long as the application; a scene's manager must not stay on its list.
    EntityManager::Instance().PlayerKillEvent.RemoveAll(this);
}

// None when any link is missing: manager, body, weapon controller or weapon in hand.
WeaponNameList ComboManager::CurrentWeaponName() const {
    // Asked of the body in play now: after a body swap the first body's weapons are put away.
    PlayerManager* players = PlayerManager::Instance();
    Player* player = players ? players->Player.Get() : nullptr;
    const WeaponController* weapons = player ? player->Get<WeaponController>() : nullptr;
    const Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
    return weapon ? weapon->WeaponNameInList : WeaponNameList::None;
}

void ComboManager::ComboCount(HitEntity& enemy) {
    // A wrecked vehicle is no kill.
    if (dynamic_cast<VehicleStatus*>(&enemy)) return;
    const double now = World().Time().Now();
    WeaponNameList weapon = WeaponNameList::None;
    const bool inWindow = previousKillTime && now - *previousKillTime <= maxTimeBetweenKills;
    // A previous weapon of None marks a fresh start, so the first kill counts although there is no
    // earlier kill time.
    if (inWindow || previousWeapon == WeaponNameList::None) {
        // An ability credited with the kill goes before the weapon in hand.
        weapon = enemy.KilledByAbillity != WeaponNameList::None ? enemy.KilledByAbillity : CurrentWeaponName();
        overallComboInfo.ComboMultiplier += 1;
        overallComboInfo.WeaponNameInList = weapon;
        overallComboInfo.LastVictim = &enemy;
        // Kills with weapons A, A, B make the overall count 1, 2, 3 but the weapon count 1, 2, 1.
        // The comparison needs the former weapon, so previousWeapon is overwritten only
        // afterwards.
        weaponComboInfo.ComboMultiplier = weapon == previousWeapon ? weaponComboInfo.ComboMultiplier + 1 : 1;
        weaponComboInfo.WeaponNameInList = weapon;
        weaponComboInfo.LastVictim = &enemy;
    }
    previousKillTime = now;
    previousWeapon = weapon;
    OverallComboEvent.Raise(overallComboInfo);
    // Kills made while driving count towards the overall combo only.
    const PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!interactions || !interactions->inVehicle) WeaponComboEvent.Raise(weaponComboInfo);
    if (DebugLog) {
        const std::string name(engine::EnumName(weapon));
        engine::LogInfo("{} killed. X{} overallCOMBO by {}", enemy.Owner().Name, overallComboInfo.ComboMultiplier,
                        name);
        engine::LogInfo("{} killed. X{} weaponCOMBO by {}", enemy.Owner().Name, weaponComboInfo.ComboMultiplier, name);
    }
}

void ComboManager::OnFrame() {
    const double now = World().Time().Now();
    // A forgotten kill time counts as long ago.
    const bool runOut = !previousKillTime || now - *previousKillTime > maxTimeBetweenKills;
    const bool running = overallComboInfo.ComboMultiplier > 0 || previousWeapon != WeaponNameList::None;
    if (runOut && running) ResetAllCombos();
    const float left = TimeLeft();
    // Forgetting the kill time makes this branch run once per combo, and lets the next frame reset
    // any count still standing.
    if (left <= kRunOut && previousKillTime) {
        UpdateComboMeter(0, {}, true);
        previousKillTime.reset();
    }
    if (pendingMeter && now - previousComboMeterUpdateTime >= ComboMeterUpdateCooldown) {
        // Must be a copy: ShowComboMeter empties pendingMeter before it uses the name, so a
        // reference into it would dangle.
        const auto [comboMult, weaponName] = *pendingMeter;
        ShowComboMeter(comboMult, weaponName);
        previousComboMeterUpdateTime = now;
    }
    // The window test guards the division. With a 3-second window and a kill 2 seconds ago, the
    // slider stands at a third.
    if (ComboMeterSlider && ComboMeterSlider->Owner().ActiveSelf() && maxTimeBetweenKills > 0)
        ComboMeterSlider->SetValueSilently(left / maxTimeBetweenKills);
}

void ComboManager::OnPlayerDie(float /*deathTime*/) {
    ResetAllCombos();
}

// Also called by a combo controller when its cooldown ends. The overall count stays, and the next
// kill with a weapon starts the weapon count at 1.
void ComboManager::ResetWeaponCombo() {
    weaponComboInfo = {};
    previousWeapon = WeaponNameList::None;
}

void ComboManager::ResetOverallCombo() {
    overallComboInfo = {};
    overallComboMultiplier = 0;
    neededWeapon = WeaponNameList::None;
}

void ComboManager::ResetAllCombos() {
    UpdateComboMeter(0, {}, true);
    ResetWeaponCombo();
    ResetOverallCombo();
}

// Returns 0 both right after a kill and when no kill is remembered, so it cannot tell the two
// apart.
float ComboManager::KillingDellay() const {
    return previousKillTime ? static_cast<float>(World().Time().Now() - *previousKillTime) : 0;
}

float ComboManager::TimeLeft() const {
    if (!previousKillTime) return 0;
    return std::max(0.0f, static_cast<float>(*previousKillTime + maxTimeBetweenKills - World().Time().Now()));
}

void ComboManager::UpdateComboMeter(int comboMult, const std::string& weaponName, bool turnOff) {
    if (!ComboPanel || !ComboMeterText || !ComboMeterSlider) return;
    if (DebugLog) engine::LogInfo("Обновляю стату на экране.");
    const double now = World().Time().Now();
    if (turnOff) {
        // Drops a waiting count, which OnFrame would otherwise show after the meter was switched
        // off.
        pendingMeter.reset();
        ComboPanel->SetActive(false);
        ComboMeterText->Owner().SetActive(false);
        ComboMeterSlider->Owner().SetActive(false);
        ComboMeterText->SetContent({});
    } else if (now - previousComboMeterUpdateTime >= ComboMeterUpdateCooldown) {
        ShowComboMeter(comboMult, weaponName);
    } else {
        // Kills in one frame (one rocket, three gangsters) must end on the last count, not the first.
        pendingMeter.emplace(comboMult, weaponName);
    }
    // Stamped for deferred and switch-off requests too, so the cooldown runs from the latest
    // request. With a cooldown of 0.5, a count shown at 10.0 and another asked for at 10.3, the
    // second appears on the first frame from 10.8.
    previousComboMeterUpdateTime = now;
}

// Does not check the widgets itself. UpdateComboMeter does so before calling it or filling
// pendingMeter, and any new caller must do the same.
void ComboManager::ShowComboMeter(int comboMult, const std::string& weaponName) {
    pendingMeter.reset();
    ComboPanel->SetActive(true);
    ComboMeterText->Owner().SetActive(true);
    ComboMeterSlider->Owner().SetActive(true);
    ComboMeterText->SetContent(fmt::format("X{} COMBO with {}", comboMult, weaponName));
}

}  // namespace game
