/*
 * Switches the widgets of the on-screen control layouts when a layout opens or closes. Most
 * layouts reach their widgets through references that may be unset, while the car layout searches
 * its own children. Layouts with a get-out button hide it on opening and start a routine that
 * shows it after a delay; they keep the routine's handle so that closing, disabling or reopening
 * can stop it. The tank, helicopter and mech panels register themselves on creation, which is how
 * Instance finds them. The sub-panel controller passes opening on to whichever sub-panel is
 * current.
 */
#include "game/input/panels/ControlPanel.h"

#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/ui/Image.h"
#include "game/foundation/Instances.h"
#include "game/input/touch/ControlButtonManager.h"
#include "game/input/touch/JoyPad.h"
#include "game/input/touch/Joystick.h"
#include "game/input/touch/TouchPad.h"

namespace game {

REGISTER_TYPE(ControlPanel);
REGISTER_TYPE(SubPanel);
REGISTER_TYPE(CharacterControlPanel);
REGISTER_TYPE(CharacterFlyControlPanel);
REGISTER_TYPE(CarControlPanel);
REGISTER_TYPE(BikeControlPanel);
REGISTER_TYPE(TankControlPanel);
REGISTER_TYPE(HelicopterControlPanel);
REGISTER_TYPE(MechControlPanel);
REGISTER_TYPE(SubPanelsController);

namespace {

// Skips an unset reference, so a layout that lacks one of the widgets still opens and closes.
template <class T>
void Switch(const engine::Ref<T>& widget, bool on) {
    if (widget) widget->SetEnabled(on);
}

void Show(const engine::Ref<engine::Object>& object, bool shown) {
    if (object) object->SetActive(shown);
}

/// Shows the get-out button once the getting in has played.
engine::Routine ShowAfter(engine::Ref<engine::Object> button, float seconds) {
    // The reference was passed by value, so the routine holds its own copy across the wait; Show
    // tests it again afterwards.
    co_await engine::Seconds(seconds);
    Show(button, true);
}

}  // namespace

void ControlPanel::Describe(engine::Fields<ControlPanel>& fields) {
    fields.Add("ControlsType", &ControlPanel::ControlsType);
}

void CharacterControlPanel::Describe(engine::Fields<CharacterControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("AimJoystick", &CharacterControlPanel::AimJoystick);
    fields.Add("RotatePad", &CharacterControlPanel::RotatePad);
    fields.Add("MoveJoystick", &CharacterControlPanel::MoveJoystick);
}

void CharacterControlPanel::OnOpen() {
    // Opening starts with looking rather than aiming, even if the aim pad was on when the panel
    // was last used.
    Switch(AimJoystick, false);
    Switch(RotatePad, true);
    Switch(MoveJoystick, true);
}

void CharacterControlPanel::OnClose() {
    Switch(AimJoystick, false);
    Switch(RotatePad, false);
    Switch(MoveJoystick, false);
}

void CarControlPanel::OnOpen() {
    Switch(true);
}

void CarControlPanel::OnClose() {
    Switch(false);
}

// Finds the sticks and pads anew at each call, so widgets added below the panel later are covered
// too. Inside this class the name hides the free Switch template, hence the direct calls to
// SetEnabled.
void CarControlPanel::Switch(bool on) {
    for (Joystick* stick : Owner().FindAllInChildren<Joystick>(true)) stick->SetEnabled(on);
    for (JoyPad* pad : Owner().FindAllInChildren<JoyPad>(true)) pad->SetEnabled(on);
}

void BikeControlPanel::Describe(engine::Fields<BikeControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("Joysticks", &BikeControlPanel::Joysticks);
    fields.Add("ButtonManager", &BikeControlPanel::ButtonManager);
    fields.Add("GetOutButton", &BikeControlPanel::GetOutButton);
    fields.Add("GetInAnimationLength", &BikeControlPanel::GetInAnimationLength);
}

void BikeControlPanel::OnOpen() {
    for (const auto& stick : Joysticks) Switch(stick, true);
    Switch(ButtonManager, true);
    Show(GetOutButton, false);
    // Reopening restarts the wait. With a length of 1 second, a panel opened at 0 and again at 0.6
    // shows the button at 1.6; without the stop, the first routine would show it at 1.0.
    showing.Stop();
    showing = Start(ShowAfter(GetOutButton, GetInAnimationLength));
}

void BikeControlPanel::OnClose() {
    for (const auto& stick : Joysticks) Switch(stick, false);
    Switch(ButtonManager, false);
    // A routine still waiting would otherwise bring the button back after the panel has closed.
    showing.Stop();
    Show(GetOutButton, false);
}

void BikeControlPanel::OnDisable() {
    // Only OnOpen starts the wait, so enabling the panel again does not resume it.
    showing.Stop();
}

void TankControlPanel::Describe(engine::Fields<TankControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("ReloadIndicator", &TankControlPanel::ReloadIndicator);
    fields.Add("GetOutButton", &TankControlPanel::GetOutButton);
    fields.Add("GetInAnimationLength", &TankControlPanel::GetInAnimationLength);
}

TankControlPanel& TankControlPanel::Instance() {
    TankControlPanel* panel = Instances::Find<TankControlPanel>();
    // Reached before the panel's OnCreate has run or after its OnDestroy, so callers need a panel
    // that exists.
    if (!panel) throw std::runtime_error("TankControlPanel is not initialized");
    return *panel;
}

void TankControlPanel::OnCreate() {
    // The first panel registered keeps the place; a second one changes nothing here and is not
    // what Instance returns.
    Instances::Register(*this);
}

void TankControlPanel::OnDestroy() {
    // Removes the entry only if it refers to this panel, so destroying a second one leaves the
    // first registered.
    Instances::Unregister(*this);
}

void TankControlPanel::OnOpen() {
    Show(GetOutButton, false);
    showing.Stop();
    showing = Start(ShowAfter(GetOutButton, GetInAnimationLength));
}

void TankControlPanel::OnClose() {
    showing.Stop();
    Show(GetOutButton, false);
}

void TankControlPanel::OnDisable() {
    showing.Stop();
}

// GetInAnimationLength is not among the fields because it is a compile-time constant for this
// panel, unlike for the tank and the mech.
void HelicopterControlPanel::Describe(engine::Fields<HelicopterControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("AimJoystick", &HelicopterControlPanel::AimJoystick);
    fields.Add("RotatePad", &HelicopterControlPanel::RotatePad);
    fields.Add("MoveJoystick", &HelicopterControlPanel::MoveJoystick);
    fields.Add("ReloadIndicator", &HelicopterControlPanel::ReloadIndicator);
    fields.Add("GetOutButton", &HelicopterControlPanel::GetOutButton);
}

HelicopterControlPanel& HelicopterControlPanel::Instance() {
    HelicopterControlPanel* panel = Instances::Find<HelicopterControlPanel>();
    if (!panel) throw std::runtime_error("HelicopterControlPanel is not initialized");
    return *panel;
}

void HelicopterControlPanel::OnCreate() {
    Instances::Register(*this);
}

void HelicopterControlPanel::OnDestroy() {
    Instances::Unregister(*this);
}

void HelicopterControlPanel::OnOpen() {
    Switch(AimJoystick, false);
    Show(GetOutButton, false);
    Switch(RotatePad, true);
    Switch(MoveJoystick, true);
    showing.Stop();
    // The button appears 5 seconds after the latest opening.
    showing = Start(ShowAfter(GetOutButton, GetInAnimationLength));
}

void HelicopterControlPanel::OnClose() {
    showing.Stop();
    Switch(AimJoystick, false);
    Show(GetOutButton, false);
    Switch(RotatePad, false);
    Switch(MoveJoystick, false);
}

void HelicopterControlPanel::OnDisable() {
    showing.Stop();
}

void MechControlPanel::Describe(engine::Fields<MechControlPanel>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("AimJoystick", &MechControlPanel::AimJoystick);
    fields.Add("RotatePad", &MechControlPanel::RotatePad);
    fields.Add("MoveJoystick", &MechControlPanel::MoveJoystick);
    fields.Add("ReloadIndicator", &MechControlPanel::ReloadIndicator);
    fields.Add("GetOutButton", &MechControlPanel::GetOutButton);
    fields.Add("RotateRight", &MechControlPanel::RotateRight);
    fields.Add("RotateLeft", &MechControlPanel::RotateLeft);
    fields.Add("isBigFoot", &MechControlPanel::isBigFoot);
    fields.Add("GetInAnimationLength", &MechControlPanel::GetInAnimationLength);
}

MechControlPanel& MechControlPanel::Instance() {
    MechControlPanel* panel = Instances::Find<MechControlPanel>();
    if (!panel) throw std::runtime_error("MechControlPanel is not initialized");
    return *panel;
}

void MechControlPanel::OnCreate() {
    Instances::Register(*this);
}

void MechControlPanel::OnDestroy() {
    Instances::Unregister(*this);
}

void MechControlPanel::OnOpen() {
    Switch(AimJoystick, false);
    Switch(RotatePad, true);
    Switch(MoveJoystick, true);
    Show(GetOutButton, false);
    showing.Stop();
    showing = Start(ShowAfter(GetOutButton, GetInAnimationLength));
}

void MechControlPanel::OnClose() {
    showing.Stop();
    Switch(AimJoystick, false);
    Switch(RotatePad, false);
    Switch(MoveJoystick, false);
    Show(GetOutButton, false);
    // OnOpen does not touch the turn buttons, so this keeps them from still being shown at the
    // next opening.
    EnableToSideRotationButtons(false);
}

void MechControlPanel::OnDisable() {
    showing.Stop();
}

// Does not look at isBigFoot: the caller decides whether the buttons apply.
void MechControlPanel::EnableToSideRotationButtons(bool enable) {
    Show(RotateLeft, enable);
    Show(RotateRight, enable);
}

void SubPanelsController::Describe(engine::Fields<SubPanelsController>& fields) {
    fields.Extends<ControlPanel>();
    fields.Add("ControlPanels", &SubPanelsController::ControlPanels);
    fields.Add("IndexForFirstPanel", &SubPanelsController::IndexForFirstPanel);
}

void SubPanelsController::OnOpen() {
    for (size_t i = 0; i < ControlPanels.size(); ++i) {
        // Sets every sub-panel, not just the current one, so whatever was active before, at most
        // one is left shown. An index outside the list hides them all.
        Show(ControlPanels[i], static_cast<int>(i) == currentPanelIndex);
    }
    // The negative test has to come before the cast to size_t below, which would turn -1 into a
    // huge index.
    if (currentPanelIndex < 0 || currentPanelIndex >= static_cast<int>(ControlPanels.size())) return;
    const engine::Ref<engine::Object>& current = ControlPanels[static_cast<size_t>(currentPanelIndex)];
    // An entry may be unset, or an object without a ControlPanel; the latter is shown but has
    // nothing to open.
    if (ControlPanel* panel = current ? current->Get<ControlPanel>() : nullptr) panel->OnOpen();
}

void SubPanelsController::OnOpen(int index) {
    // A negative index is no sub-panel either.
    if (index == currentPanelIndex || index < 0 || index >= static_cast<int>(ControlPanels.size())) return;
    if (currentPanelIndex >= 0 && currentPanelIndex < static_cast<int>(ControlPanels.size())) {
        const engine::Ref<engine::Object>& old = ControlPanels[static_cast<size_t>(currentPanelIndex)];
        // The old sub-panel closes while its object is still active and is hidden only afterwards.
        // Going from 0 to 1 runs: close 0, hide 0, show 1, open 1.
        if (ControlPanel* panel = old ? old->Get<ControlPanel>() : nullptr) panel->OnClose();
        Show(old, false);
    }
    const engine::Ref<engine::Object>& next = ControlPanels[static_cast<size_t>(index)];
    // Shown before it is opened, because OnOpen may start a routine on the panel and OnDisable
    // stops such routines.
    Show(next, true);
    if (ControlPanel* panel = next ? next->Get<ControlPanel>() : nullptr) panel->OnOpen();
    // Recorded even when the entry is unset, so asking for the same index again returns early.
    currentPanelIndex = index;
}

}  // namespace game
