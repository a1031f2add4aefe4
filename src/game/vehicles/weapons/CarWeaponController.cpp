#include "game/vehicles/weapons/CarWeaponController.h"

#include "engine/core/Fields.h"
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
    const auto found = instance->weaponsDictionary.find(&launcher);
    if (found != instance->weaponsDictionary.end())
        instance->WeaponPanel->Shoot(static_cast<CarPlaceType>(found->second));
}

void CarWeaponController::AddWeapons(const WeaponMap* weapons) {
    if (crosshairTransform) crosshairTransform->SetActive(false);
    weaponsDictionary.clear();
    std::vector<CarWeaponState> states;
    if (weapons) {
        for (const auto& [carWeapon, launchers] : *weapons) {
            if (!carWeapon || launchers.empty()) continue;
            for (VehicleLauncher* launcher : launchers) {
                weaponsDictionary.emplace(launcher, static_cast<int>(carWeapon->Place));
            }
            const VehicleLauncher* first = launchers.front();
            const bool bullets = first && first->ExplosionRadius <= 0;
            states.push_back({carWeapon->Place, bullets ? WeaponIconType::Machinegun : WeaponIconType::Launcher, false,
                              first ? first->AttackDelay : 0});
        }
    }
    if (WeaponPanel) WeaponPanel->SetWeaponState(states);
}

void CarWeaponController::ClearWeapons() {
    weaponsDictionary.clear();
    if (WeaponPanel) WeaponPanel->SetWeaponState({});
    if (crosshairTransform) crosshairTransform->SetActive(false);
}

}  // namespace game
