/*
 * Keeps one current panel and swaps it for another on request, with a click sound. Buttons wired
 * by path go through PanelAt and then join the same OpenPanel and SwitchPanel that code calls with
 * a pointer. Both close the current panel before they record the new one, so _currentPanelAnimator
 * is what decides whether a request opens, toggles or does nothing.
 */
#include "game/ui/shell/MenuPanelManager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/save/BaseProfile.h"

namespace game {

REGISTER_TYPE(MenuPanelManager);

void MenuPanelManager::Describe(engine::Fields<MenuPanelManager>& fields) {
    fields.Add("FirstOpen", &MenuPanelManager::FirstOpen);
    // Wired calls carry a text, so these two names lead to the variants that take a path.
    fields.Operation("OpenPanel", &MenuPanelManager::OpenPanelAt);
    fields.Operation("SwitchPanel", &MenuPanelManager::SwitchPanelAt);
    fields.Operation("ResetSaves", &MenuPanelManager::ResetSaves);
    fields.Operation("ExitApplication", &MenuPanelManager::ExitApplication);
}

void MenuPanelManager::OnStart() {
    // A panel opened before the start is kept and not replaced by the default one.
    if (FirstOpen && !_currentPanelAnimator) OpenPanel(FirstOpen.Get());
}

void MenuPanelManager::SetOpen(engine::Animator& panel, bool open) {
    if (panel.Controller) panel.SetBool(kOpen, open);
}

void MenuPanelManager::Close(engine::Animator& panel) {
    SetOpen(panel, false);
    panel.Owner().SetActive(false);
}

void MenuPanelManager::OpenPanel(engine::Animator* panel) {
    if (!panel || panel == _currentPanelAnimator.Get()) return;
    // The reference is empty before the first opening, and then there is nothing to close.
    if (_currentPanelAnimator) Close(*_currentPanelAnimator);
    panel->Owner().SetActive(true);
    SetOpen(*panel, true);
    _currentPanelAnimator = panel;
    PlayClick();
}

void MenuPanelManager::SwitchPanel(engine::Animator* panel) {
    if (!panel) return;
    // With FirstOpen as the main page, a first call for a settings panel closes the main page and
    // opens settings; a second call for the same panel lands here and brings the main page back.
    // Asking for FirstOpen while it is current closes and reopens it.
    if (panel == _currentPanelAnimator.Get()) {
        if (!FirstOpen) return;
        Close(*panel);
        FirstOpen->Owner().SetActive(true);
        SetOpen(*FirstOpen, true);
        _currentPanelAnimator = FirstOpen;
    } else {
        if (_currentPanelAnimator) Close(*_currentPanelAnimator);
        SetOpen(*panel, true);
        panel->Owner().SetActive(true);
        _currentPanelAnimator = panel;
    }
    PlayClick();
}

void MenuPanelManager::PlayClick() {
    // A missing or disabled audio source just makes the change silent.
    if (auto* click = Get<engine::AudioSource>(); click && click->IsActiveAndEnabled()) click->Play();
}

engine::Animator* MenuPanelManager::PanelAt(const std::string& path) {
    engine::Object* found = Owner().Find(path);
    engine::Animator* panel = found ? found->Get<engine::Animator>() : nullptr;
    // The null is passed on after the log entry, and both callers' targets ignore it, so a wrong
    // path leaves the current panel open.
    if (!panel) engine::LogError("{}: no panel with an animator at '{}'", Owner().Path(), path);
    return panel;
}

void MenuPanelManager::OpenPanelAt(const std::string& path) {
    OpenPanel(PanelAt(path));
}

void MenuPanelManager::SwitchPanelAt(const std::string& path) {
    SwitchPanel(PanelAt(path));
}

void MenuPanelManager::ResetSaves() {
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    // Both flags are stored after the clearing, so that it cannot wipe them.
    BaseProfile::StoreValue(true, "CarShopReset");
    BaseProfile::StoreValue(true, "ShopReset");
}

void MenuPanelManager::ExitApplication() {
    engine::App().RequestExit();
}

}  // namespace game
