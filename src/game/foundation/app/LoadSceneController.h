#pragma once

#include "engine/scene/Component.h"
#include "game/foundation/app/Constants.h"

namespace game {

class AsyncSceneLoader;

/// The scene switch of a button: after `Delay`, through the loader when there is one, otherwise at once.
class LoadSceneController : public engine::Component {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    Constants::MenuState MenuState = Constants::MenuState::None;  ///< for the menu, on the direct path
    engine::Ref<AsyncSceneLoader> Loader;
    float Delay = 0;  ///< seconds of game time

    static void Describe(engine::Fields<LoadSceneController>& fields);

    void Load();

private:
    engine::Routine Switching();
};

}  // namespace game
