#include "game/vehicles/weapons/CarWeaponController.h"

#include "engine/core/Fields.h"
#include "game/foundation/Instances.h"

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
    if (instance && instance->WeaponPanel) instance->WeaponPanel->SetActive(active);
}

void CarWeaponController::AddWeapons(const WeaponMap* weapons) {
    if (crosshairTransform) crosshairTransform->SetActive(false);
    weaponsDictionary.clear();
    if (!weapons) return;
    for (const auto& [carWeapon, launchers] : *weapons) {
        for (Weapon* launcher : launchers) weaponsDictionary.emplace(launcher, 0);
    }
}

void CarWeaponController::ClearWeapons() {
    weaponsDictionary.clear();
    if (WeaponPanel) WeaponPanel->SetActive(false);
    if (crosshairTransform) crosshairTransform->SetActive(false);
}

}  // namespace game
