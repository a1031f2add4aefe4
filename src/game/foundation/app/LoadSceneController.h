#pragma once

#include "engine/scene/Component.h"
#include "game/foundation/app/Constants.h"

namespace game {

/// Switches to a scene by name, for menu buttons and the benchmark.
///
/// This is the direct switch only; the full one, with the loading screen and the menu state, takes its place.
class LoadSceneController : public engine::Component {
public:
    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    float Delay = 0;  ///< seconds of game time before the switch

    static void Describe(engine::Fields<LoadSceneController>& fields);

    /// Switches, replacing the current scenes, after `Delay`.
    void Load();

private:
    engine::Routine Loading();
};

}  // namespace game
