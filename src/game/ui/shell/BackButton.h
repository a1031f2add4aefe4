#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace game {

/// Makes the back key (Escape, the phone's back) press its button when it is the most recently enabled back button
/// still enabled: a dialog's over its panel's. One press clicks one button, even when that click enables or disables
/// others. The button's interactable state is not consulted.
class BackButton : public engine::Component {
public:
    static void Describe(engine::Fields<BackButton>& fields);

    /// The button on the same object.
    engine::Button* GetButton();

    /// The enabled back buttons in the order they were enabled.
    static std::vector<engine::Button*> Buttons();

private:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

    engine::Ref<engine::Button> _button;
};

}  // namespace game
