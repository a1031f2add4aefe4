#pragma once

#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/WiredCall.h"

namespace engine {
class Button;
}

namespace game {

/// Clicks its button when its virtual button is pressed, so that a key does what tapping the button does.
class InputButton : public engine::Component {
public:
    std::string InputButtonName;
    engine::Ref<engine::Button> button;  ///< none: the one on its own object

    static void Describe(engine::Fields<InputButton>& fields);

protected:
    void OnFrame() override;
};

/// Makes its wired calls when a finger lands on it.
class ButtonOnDown : public engine::Component, public engine::PointerDownHandler {
public:
    std::vector<engine::WiredCall> OnDownEvents;

    static void Describe(engine::Fields<ButtonOnDown>& fields);
    void OnPointerDown(engine::PointerEvent& event) override;
};

/// Makes its wired calls when the finger that landed on it lifts.
class ButtonOnUp : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
public:
    std::vector<engine::WiredCall> OnUpEvents;

    static void Describe(engine::Fields<ButtonOnUp>& fields);
    /// Takes the press, so that the lift comes back here.
    void OnPointerDown(engine::PointerEvent&) override {}
    void OnPointerUp(engine::PointerEvent& event) override;
};

}  // namespace game
