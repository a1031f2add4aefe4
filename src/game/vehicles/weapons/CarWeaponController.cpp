/*
 * Keeps the weapon panel and the screen crosshair in step with the launchers of the car being
 * driven. The static calls find the registered instance and pass the work to it. AddWeapons
 * rebuilds the launcher-to-place map and the panel's states, each frame refreshes ammo and heat
 * from that map, and ClearWeapons empties both. The map holds plain pointers, so once the
 * launchers are given back it has to be emptied before the next frame reads it.
 */
#include "game/vehicles/weapons/CarWeaponController.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/ui/Rect.h"
#include "game/foundation/Instances.h"
#include "game/input/panels/WeaponControlPanel.h"
#include "game/vehicles/weapons/VehicleGuns.h"

namespace game {

REGISTER_TYPE(CarWeaponController);

void CarWeaponController::Describe(engine::Fields<CarWeaponController>& fields) {
    fields.Add("DebugLog", &CarWeaponController::DebugLog);
    fields.Add("WeaponPanel", &CarWeaponController::WeaponPanel);
    fields.Add("crosshairTransform", &CarWeaponController::crosshairTransform);
}

CarWeaponController* CarWeaponController::Instance() {
    return Instances::Find<CarWeaponController>();
}

void CarWeaponController::OnCreate() {
    Instances::Register(*this);
}

void CarWeaponController::OnDestroy() {
    Instances::Unregister(*this);
}

void CarWeaponController::InitWeapons(const WeaponMap* weapons) {
    if (auto* instance = Instance()) instance->AddWeapons(weapons);
}

void CarWeaponController::DeinitWeapons() {
    if (auto* instance = Instance()) instance->ClearWeapons();
}

void CarWeaponController::SetUI(bool active) {
    auto* instance = Instance();
    if (instance && instance->WeaponPanel) instance->WeaponPanel->Owner().SetActive(active);
}

void CarWeaponController::Shot(VehicleLauncher& launcher) {
    auto* instance = Instance();
    if (!instance || !instance->WeaponPanel) return;
    // A launcher that is not in the map, such as one mounted outside the car's panel, is ignored.
    const auto found = instance->weaponsDictionary.find(&launcher);
    if (found != instance->weaponsDictionary.end())
        instance->WeaponPanel->Shoot(static_cast<CarPlaceType>(found->second));
}

size_t CarWeaponController::ShownLaunchers() {
    auto* instance = Instance();
    return instance ? instance->weaponsDictionary.size() : 0;
}

void CarWeaponController::SetCrosshair(bool shown) {
    auto* instance = Instance();
    if (!instance) return;
    instance->crosshairShown = shown;
    if (instance->crosshairTransform) instance->crosshairTransform->SetActive(false);
}

void CarWeaponController::SetCrosshairPosition(const std::optional<engine::Vec3>& screenPoint) {
    auto* instance = Instance();
    if (!instance || !instance->crosshairTransform) return;
    engine::Object& crosshair = *instance->crosshairTransform;
    // Behind the camera there is nothing to show.
    const bool visible = instance->crosshairShown && screenPoint && screenPoint->z > 0;
    crosshair.SetActive(visible);
    if (!visible) return;
    // A rect that has no width on screen is left where it is.
    if (auto* rect = crosshair.Get<engine::Rect>(); rect && rect->ScreenBounds().Width() > 0) {
        const engine::Vec2 target{screenPoint->x, screenPoint->y};
        // Both points go through FromScreen, so the shift is a difference in the rect's own units
        // and brings its centre, not a corner, onto the target.
        rect->Shift(rect->FromScreen(target) - rect->FromScreen(rect->ScreenBounds().Center()));
    }
}

void CarWeaponController::AddWeapons(const WeaponMap* weapons) {
    if (crosshairTransform) crosshairTransform->SetActive(false);
    weaponsDictionary.clear();
    std::vector<CarWeaponState> states;
    bool anyHeats = false;
    if (weapons) {
        for (const auto& [carWeapon, launchers] : *weapons) {
            if (!carWeapon || launchers.empty()) continue;
            for (VehicleLauncher* launcher : launchers) {
                weaponsDictionary.emplace(launcher, static_cast<int>(carWeapon->PlaceType()));
            }
            // The first launcher speaks for the whole weapon: its delay and heat go to the panel,
            // and without a projectile or a blast it gets the machinegun icon.
            const VehicleLauncher* first = launchers.front();
            const bool bullets = first && !first->Projectile && !first->Blast;
            const bool heats = first && first->Heats();
            anyHeats = anyHeats || heats;
            states.push_back({carWeapon->PlaceType(), bullets ? WeaponIconType::Machinegun : WeaponIconType::Launcher,
                              heats, first ? first->AttackDelay : 0});
        }
    }
    // The map is filled even when there is no panel, so ShownLaunchers still counts.
    if (!WeaponPanel) return;
    WeaponPanel->SetWeaponState(states);
    WeaponPanel->SetOverheatPanel(anyHeats);
    ShowAmmoAndHeat();
}

void CarWeaponController::OnFrame() {
    if (!weaponsDictionary.empty()) ShowAmmoAndHeat();
}

void CarWeaponController::ShowAmmoAndHeat() {
    if (!WeaponPanel) return;
    // Each place shows its first launcher: the rounds left in every barrel of it, and that one's heat.
    std::map<int, int> rounds;
    std::map<int, const VehicleLauncher*> shown;
    for (const auto& [launcher, place] : weaponsDictionary) {
        if (!launcher) continue;
        // The first launcher met keeps the place; the map runs in order of address, not of
        // mounting.
        shown.try_emplace(place, launcher);
        // Barrels with 30 and 12 rounds show 42. A negative count is left out, so a place where
        // every launcher reports one gets an empty text instead of a number.
        if (launcher->Ammo() >= 0) rounds[place] += launcher->Ammo();
    }
    for (const auto& [place, launcher] : shown) {
        const auto where = static_cast<CarPlaceType>(place);
        const auto left = rounds.find(place);
        WeaponPanel->SetAmmo(where, left != rounds.end() ? std::to_string(left->second) : std::string());
        if (launcher->Heats()) WeaponPanel->SetOverheatForWeapon(where, launcher->HeatShare(), launcher->Overheated());
    }
}

void CarWeaponController::ClearWeapons() {
    weaponsDictionary.clear();
    // Dropped here so that a later SetCrosshairPosition cannot bring the crosshair back.
    crosshairShown = false;
    if (WeaponPanel) {
        WeaponPanel->SetWeaponState({});
        WeaponPanel->SetOverheatPanel(false);
    }
    if (crosshairTransform) crosshairTransform->SetActive(false);
}

}  // namespace game
