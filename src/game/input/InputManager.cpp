/*
 * Owns the input slots and has one active preset refill them. Creation registers the manager,
 * rebuilds the slots, collects the presets on the same object and activates the one the
 * InputPreset field asks for. An update clears the Valid flags if the preset wants that, follows a
 * changed InputPreset field, then hands the slots to the preset. Clearing has to come before
 * writing, or readers would find the new values invalid.
 */
#include "game/input/InputManager.h"

#include "engine/core/Fields.h"
#include "game/foundation/Instances.h"
#include "game/input/CameraInstance.h"
#include "game/input/GameInput.h"

namespace game {

REGISTER_TYPE(InputManager);

namespace {

/// The slots of each group, as a range of indices.
struct SlotRange {
    int First = 0;
    // One below First, so that a loop over an untouched range runs zero times.
    int Last = -1;
};

SlotRange SlotsOf(InputGroup group) {
    switch (group) {
        case InputGroup::CameraMove: return {static_cast<int>(InputType::Pan), static_cast<int>(InputType::Aim)};
        // Slots 6 to 17; slot 18, InputLast, is switched only by the All group.
        case InputGroup::Character: return {static_cast<int>(InputType::Fire), static_cast<int>(InputType::Action)};
        case InputGroup::All: return {0, kInputSlotCount - 1};
        case InputGroup::None: break;
    }
    return {};
}

}  // namespace

void InputManager::Describe(engine::Fields<InputManager>& fields) {
    fields.Add("FilterInput", &InputManager::FilterInput);
    fields.Add("InputPreset", &InputManager::InputPreset);
    fields.Add("MobileInput", &InputManager::MobileInput);
    // Before the camera director, which calls it in its first frame.
    fields.Order(-10);
}

InputManager& InputManager::Instance() {
    if (InputManager* registered = Find()) return *registered;
    return CameraInstance::CreateInstance<InputManager>("CameraInput");
}

InputManager* InputManager::Find() {
    return Instances::Find<InputManager>();
}

void InputManager::OnCreate() {
    Instances::Register(*this);
    for (int i = 0; i < kInputSlotCount; ++i) {
        inputs[static_cast<size_t>(i)] = Input{.Type = static_cast<InputType>(i)};
    }
    GameInputs.clear();
    for (GameInput* preset : Owner().GetAll<GameInput>()) GameInputs.emplace_back(preset);
    // Searches GameInputs, so the list has to be filled first.
    SetInputPreset(InputPreset);
    EnableInputGroup(InputGroup::All, true);
}

void InputManager::OnDestroy() {
    Instances::Unregister(*this);
}

void InputManager::SetInputPreset(game::InputPreset preset) {
    for (const engine::Ref<GameInput>& candidate : GameInputs) {
        if (candidate && candidate->PresetType() == preset) {
            currInput = candidate;
            InputPreset = preset;
            return;
        }
    }
}

void InputManager::EnableInputGroup(InputGroup group, bool status) {
    const SlotRange range = SlotsOf(group);
    for (int i = range.First; i <= range.Last; ++i) inputs[static_cast<size_t>(i)].Enabled = status;
}

void InputManager::ResetInputArray() {
    for (Input& slot : inputs) slot.Valid = false;
}

void InputManager::GameUpdate() {
    IsValid = true;
    GameInput* preset = currInput.Get();
    // A manager made on demand has no preset: its slots stay invalid, and readers get their defaults.
    if (!preset || preset->ResetInputArray()) ResetInputArray();
    if (!preset) return;
    // The field is public and can change without SetInputPreset. When no preset of the new kind
    // exists, the old one stays active and the search repeats next update.
    if (preset->PresetType() != InputPreset) {
        SetInputPreset(InputPreset);
        preset = currInput.Get();
    }
    preset->UpdateInput(inputs);
}

}  // namespace game
