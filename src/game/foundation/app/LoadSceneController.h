#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/foundation/app/Constants.h"

namespace game {

class AsyncSceneLoader;

/// Switches to a scene after a delay, as menu buttons and the benchmark do: through the loading screen when it has
/// one, else at once.
class LoadSceneController : public engine::Component {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    /// The panel the next menu opens on; handed over on the direct path only.
    Constants::MenuState MenuState = Constants::MenuState::None;
    engine::Ref<AsyncSceneLoader> Loader;
    float Delay = 0;  ///< seconds of game time

    static void Describe(engine::Fields<LoadSceneController>& fields);

    void Load();

private:
    engine::Routine LoadAfterDelay();
    void Switch();
};

}  // namespace game
