#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Dropdown;
}

namespace game {

/// The language choice: "AUTO", then each language that has a table, in capitals. The entry's index is the
/// language's value, so choosing one switches to it and stores the choice.
class LanguageView : public engine::Component {
public:
    engine::Ref<engine::Dropdown> languageDropdown;

    static void Describe(engine::Fields<LanguageView>& fields);

    /// Bound to the drop-down's change.
    void SetLanguage(int index);
    /// Fills the drop-down and shows the stored choice.
    void LoadLanguageSettings();

private:
    void OnStart() override;
};

}  // namespace game
