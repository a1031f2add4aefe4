#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

/// Shows on an on-screen control the key that does the same: a button's key, a stick's four ("W A S D"), the key of
/// one way of an axis (`Axis` towards the sign of `Direction`), or `Otherwise` for what no key drives, such as the
/// mouse's look. Hidden when there is none.
class KeyHint : public engine::Component {
public:
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::Object> Chip;  ///< what the label sits on, hidden with it
    std::string Button;
    std::string Horizontal;
    std::string Vertical;
    std::string Axis;
    float Direction = 1;
    std::string Otherwise;

    static void Describe(engine::Fields<KeyHint>& fields);

    /// What the label shows.
    std::string Hint() const;

protected:
    void OnEnable() override;
};

}  // namespace game
