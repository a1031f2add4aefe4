/*
 * Maps layout types to the panels found below the manager and swaps the shown one, calling the
 * panels' open and close hooks around the change. `OnCreate` registers the instance, fills the map
 * and opens `FirstOpen`; later switches go through the map and `activePanel`. The cursor capture
 * request follows the component's enabled state and the time scale.
 */
#include "game/input/panels/ControlsPanelManager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/input/panels/ControlPanel.h"

namespace game {

REGISTER_TYPE(ControlsPanelManager);

void ControlsPanelManager::Describe(engine::Fields<ControlsPanelManager>& fields) {
    fields.Add("FirstOpen", &ControlsPanelManager::FirstOpen).Required();
}

ControlsPanelManager* ControlsPanelManager::Instance() {
    // Registration happens in `OnCreate`, so until that has run only the lookup by path can find
    // the manager.
    if (auto* registered = Instances::Find<ControlsPanelManager>()) return registered;
    engine::Object* object = engine::App().World().Find(Path);
    return object ? object->Get<ControlsPanelManager>() : nullptr;
}

void ControlsPanelManager::OnCreate() {
    Instances::Register(*this);
    CollectPanels();
    ControlPanel* first = FirstOpen ? FirstOpen->Get<ControlPanel>() : nullptr;
    if (!first) {
        engine::LogError("Check this GameObject for having 'ControlPanel' or 'MenuPanelManager' component. ({})",
                         FirstOpen ? FirstOpen->Path() : Owner().Path());
        throw std::runtime_error("Can't find ControlPanel component or MenuPanelManager");
    }
    for (const auto& [type, panel] : panels) {
        // Only panels directly below the manager are switched off; one nested deeper keeps its own
        // active flag.
        if (panel && panel != first && panel->Owner().Parent() == &Owner()) panel->Owner().SetActive(false);
    }
    first->Owner().SetActive(true);
    first->OnOpen();
    activePanel = first;
}

void ControlsPanelManager::OnDestroy() {
    Instances::Unregister(*this);
}

void ControlsPanelManager::OnEnable() {
    engine::App().Input().RequestCursorCapture(true);
}

void ControlsPanelManager::OnFrame() {
    // A paused game shows its screens over the controls, and those want the mouse free.
    engine::App().Input().RequestCursorCapture(World().Time().Scale() > 0);
}

void ControlsPanelManager::OnDisable() {
    engine::App().Input().RequestCursorCapture(false);
}

void ControlsPanelManager::CollectPanels() {
    panels.clear();
    for (ControlPanel* panel : Owner().FindAllInChildren<ControlPanel>(true)) {
        // Sub-panels belong to their controller. Kept in, one that shares its type with another
        // panel would trip the duplicate check below.
        if (dynamic_cast<SubPanel*>(panel)) continue;
        // On a duplicate, `emplace` keeps the earlier entry, so `at` still leads to the first
        // panel and the message can name both.
        const auto [at, added] = panels.emplace(panel->ControlsType, panel);
        if (!added) {
            throw std::runtime_error(fmt::format("Two control panels of the type {}: {} and {}",
                                                 engine::EnumName(panel->ControlsType), at->second->Owner().Path(),
                                                 panel->Owner().Path()));
        }
    }
}

void ControlsPanelManager::SwitchPanel(ControlsType controlsType) {
    const auto found = panels.find(controlsType);
    if (found == panels.end() || !found->second) {
        throw std::out_of_range(fmt::format("No control panel of the type {}", engine::EnumName(controlsType)));
    }
    ControlPanel& next = *found->second;
    // Keeps the hooks from running again on a panel that is already shown.
    if (activePanel == &next) return;
    if (ControlPanel* old = activePanel.Get()) {
        // Both hooks run while their panel's object is active: the old one closes before it is
        // switched off, the new one opens after it is switched on. During them `ActivePanel()`
        // still returns the old panel.
        old->OnClose();
        old->Owner().SetActive(false);
    }
    next.Owner().SetActive(true);
    next.OnOpen();
    activePanel = &next;
}

void ControlsPanelManager::SwitchSubPanel(ControlsType controlsType, int subPanelIndex) {
    SwitchPanel(controlsType);
    // This runs even when `SwitchPanel` returned early, so asking for the shown type with another
    // index changes just the sub-panel.
    if (auto* controller = dynamic_cast<SubPanelsController*>(activePanel.Get())) controller->OnOpen(subPanelIndex);
}

engine::Object* ControlsPanelManager::GetControlPanel(ControlsType controlsType) {
    // Collecting again finds panels added since `OnCreate` and lets the call work before it.
    // Duplicate types throw here too, but a missing type gives null.
    CollectPanels();
    const auto found = panels.find(controlsType);
    return found != panels.end() && found->second ? &found->second->Owner() : nullptr;
}

}  // namespace game
