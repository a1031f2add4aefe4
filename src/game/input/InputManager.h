#pragma once

#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/input/Input.h"

namespace game {

class GameInput;

/// The bus of input slots that the hero, the camera modes, the mechs and the transformation read. The camera director
/// calls `GameUpdate` once a frame, before the active camera mode, and the active preset (a `GameInput` on this
/// object) fills the slots from the virtual axes and buttons. Physics steps therefore see the last frame's values.
class InputManager : public engine::Component {
public:
    static constexpr float DoubleClickTimeout = 0.25f;  ///< seconds, for the presets that tell double clicks

    bool FilterInput = true;
    game::InputPreset InputPreset = game::InputPreset::ThirdPerson;
    bool MobileInput = false;
    bool IsValid = false;  ///< set by the first update

    static void Describe(engine::Fields<InputManager>& fields);

    /// The registered manager; else one under the camera rig's root, made there ("CameraInput") when there is none.
    /// A manager made so has no preset and leaves every slot invalid.
    static InputManager& Instance();
    /// The registered manager, or null; makes nothing.
    static InputManager* Find();

    Input& GetInput(InputType type) { return inputs[static_cast<size_t>(type)]; }
    /// The slot's value while it is valid and of that type; else `defaultValue`.
    template <class T>
    T GetInput(InputType type, T defaultValue) const {
        const Input& slot = inputs[static_cast<size_t>(type)];
        if (!slot.Valid) return defaultValue;
        const T* held = std::get_if<T>(&slot.Value);
        return held ? *held : defaultValue;
    }
    /// Whether the slot was written this frame and holds true.
    bool IsOn(InputType type) const { return GetInput<bool>(type, false); }

    /// The first preset on this object of that kind becomes the active one; none of that kind changes nothing.
    void SetInputPreset(game::InputPreset preset);
    std::array<Input, kInputSlotCount>& GetInputArray() { return inputs; }
    GameInput* GetInputPresetCurrent() const { return currInput.Get(); }
    void EnableInputGroup(InputGroup group, bool status);
    /// Clears every slot's `Valid`.
    void ResetInputArray();

    /// Lets the active preset read the sources and write the slots.
    void GameUpdate();

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    std::array<Input, kInputSlotCount> inputs;
    std::vector<engine::Ref<GameInput>> GameInputs;
    engine::Ref<GameInput> currInput;
};

}  // namespace game
