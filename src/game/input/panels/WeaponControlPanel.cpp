/*
 * Keeps the on-screen entries of the car's weapons in step with the states handed in. `Init`
 * builds the lookups from place to entry and from icon type to sprite, `SetWeaponState` replaces
 * the weapon set and shows or hides entries, and the ammunition, shot and overheat calls then
 * update single entries through `EntryAt`. `OnFrame` runs the reload indicators down, while
 * opening and closing switch the sticks and pads below the panel.
 */
#include "game/input/panels/WeaponControlPanel.h"

#include "engine/core/Fields.h"
#include "engine/scene/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/Joystick.h"

namespace game {

REGISTER_TYPE(WeaponIcons);
REGISTER_TYPE(CarWeaponUI);
REGISTER_TYPE(WeaponControlPanel);

void WeaponIcons::Describe(engine::Fields<WeaponIcons>& fields) {
    fields.Add("type", &WeaponIcons::type);
    fields.Add("icon", &WeaponIcons::icon);
}

void CarWeaponUI::Describe(engine::Fields<CarWeaponUI>& fields) {
    fields.Add("detailType", &CarWeaponUI::detailType);
    fields.Add("entry", &CarWeaponUI::entry);
    fields.Add("fireButton", &CarWeaponUI::fireButton);
    fields.Add("reloadIndicator", &CarWeaponUI::reloadIndicator);
    fields.Add("ammoText", &CarWeaponUI::ammoText);
    fields.Add("weaponIconIndicator", &CarWeaponUI::weaponIconIndicator);
    fields.Add("overheatIndicator", &CarWeaponUI::overheatIndicator);
    fields.Add("iconForWeapon", &CarWeaponUI::iconForWeapon);
}

void WeaponControlPanel::Describe(engine::Fields<WeaponControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("weaponIcons", &WeaponControlPanel::weaponIcons);
    fields.Add("WeaponUI", &WeaponControlPanel::WeaponUI);
    fields.Add("CarWeaponOverheatPanel", &WeaponControlPanel::CarWeaponOverheatPanel);
}

void WeaponControlPanel::OnCreate() {
    Init();
}

void WeaponControlPanel::Init() {
    // `OnCreate` and `SetWeaponState` both come here, in either order; without the guard each fire
    // button would get a second click handler.
    if (initialised) return;
    initialised = true;
    for (size_t i = 0; i < WeaponUI.size(); ++i) {
        const CarPlaceType place = WeaponUI[i].detailType;
        // The first entry of a place wins. With two Roof entries at 0 and 3, Roof maps to 0, and a
        // click on entry 3's button also fills the indicator of entry 0.
        entryByPlace.emplace(place, i);
        // Other kinds of selectable get no handler here, so their shots show only if `Shoot` is
        // called from elsewhere.
        if (auto* button = dynamic_cast<engine::Button*>(WeaponUI[i].fireButton.Get())) {
            button->Clicked.Add(this, [this, place] { Shoot(place); });
        }
    }
    for (const WeaponIcons& icon : weaponIcons) spriteByType.emplace(icon.type, icon.icon);
}

CarWeaponUI* WeaponControlPanel::EntryAt(CarPlaceType place) {
    const auto found = entryByPlace.find(place);
    // Points into `WeaponUI`, so it must not be kept across a change to that vector's size.
    return found != entryByPlace.end() ? &WeaponUI[found->second] : nullptr;
}

void WeaponControlPanel::SetWeaponState(const std::vector<CarWeaponState>& weapons) {
    Init();
    weaponsByPlace.clear();
    // The list replaces the earlier one whole: a place left out becomes unarmed, and of two
    // weapons for one place the later counts.
    for (const CarWeaponState& weapon : weapons) weaponsByPlace[weapon.place] = weapon;
    for (CarWeaponUI& entry : WeaponUI) {
        const auto weapon = weaponsByPlace.find(entry.detailType);
        const bool armed = weapon != weaponsByPlace.end();
        if (entry.entry) entry.entry->SetActive(armed);
        // `armed` must be tested first, as the iterator is the end one for an unarmed place and
        // may not be read.
        if (entry.overheatIndicator) entry.overheatIndicator->Owner().SetActive(armed && weapon->second.overheats);
        if (!armed) continue;
        const auto sprite = spriteByType.find(weapon->second.icon);
        // An icon type without a sprite leaves the previous picture in place.
        if (entry.iconForWeapon && sprite != spriteByType.end()) entry.iconForWeapon->Sprite = sprite->second;
    }
}

void WeaponControlPanel::SetAmmo(CarPlaceType detailType, const std::string& ammoStr) {
    if (CarWeaponUI* entry = EntryAt(detailType); entry && entry->ammoText) entry->ammoText->SetContent(ammoStr);
}

void WeaponControlPanel::Shoot(CarPlaceType type) {
    const auto weapon = weaponsByPlace.find(type);
    CarWeaponUI* entry = EntryAt(type);
    // The delay only decides whether the indicator runs at all: 0.5 and 2 seconds both start it at
    // 1 and run down at the same pace.
    if (weapon == weaponsByPlace.end() || weapon->second.attackDelay <= 0 || !entry || !entry->reloadIndicator) return;
    entry->reloadIndicator->SetFillAmount(1);
}

void WeaponControlPanel::OnFrame() {
    // The indicator runs down by one physics step's length each frame, as the gun's reload is shown.
    for (CarWeaponUI& entry : WeaponUI) {
        if (!entry.reloadIndicator || entry.reloadIndicator->FillAmount <= 0) continue;
        // The pace counts frames, not seconds: were the step 0.02, a full indicator would take
        // about 50 frames to empty.
        entry.reloadIndicator->SetFillAmount(entry.reloadIndicator->FillAmount - engine::Time::kStep);
    }
}

void WeaponControlPanel::SetOverheatForWeapon(CarPlaceType place, float rate, bool isOverheated) {
    CarWeaponUI* entry = EntryAt(place);
    if (!entry) return;
    if (entry->overheatIndicator) {
        entry->overheatIndicator->SetFillAmount(rate);
        // Colour and the fire button follow the flag, not the rate, so a weapon at 0.6 that is
        // still flagged as overheated stays blocked.
        entry->overheatIndicator->Colour = isOverheated ? overheatedColor : activeColor;
    }
    if (entry->fireButton) entry->fireButton->SetInteractable(!isOverheated);
}

void WeaponControlPanel::SetOverheatPanel(bool active) {
    if (CarWeaponOverheatPanel) CarWeaponOverheatPanel->SetActive(active);
}

void WeaponControlPanel::OnOpen() {
    isEnabled = true;
    // The search runs on the first opening only; sticks and pads added below the panel later are
    // not switched with it.
    if (!found) {
        found = true;
        for (Joystick* stick : Owner().FindAllInChildren<Joystick>(true)) joysticks.emplace_back(stick);
        for (JoyPad* pad : Owner().FindAllInChildren<JoyPad>(true)) joyPads.emplace_back(pad);
    }
    for (const auto& stick : joysticks) {
        if (stick) stick->SetEnabled(true);
    }
    for (const auto& pad : joyPads) {
        if (pad) pad->SetEnabled(true);
    }
}

void WeaponControlPanel::OnClose() {
    isEnabled = false;
    // Before the first opening these lists are empty, and closing then only hides the entries.
    for (const auto& stick : joysticks) {
        if (stick) stick->SetEnabled(false);
    }
    for (const auto& pad : joyPads) {
        if (pad) pad->SetEnabled(false);
    }
    for (CarWeaponUI& entry : WeaponUI) {
        // `OnOpen` does not bring the entries back; after a reopening they stay hidden until
        // `SetWeaponState` is called.
        if (entry.entry) entry.entry->SetActive(false);
    }
}

}  // namespace game
