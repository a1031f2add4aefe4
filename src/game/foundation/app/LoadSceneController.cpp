/*
 * Load starts a routine that waits for the delay and then switches scenes. The switch goes through
 * the loader if there is one, and otherwise straight to the world.
 */
#include "game/foundation/app/LoadSceneController.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/foundation/app/AsyncSceneLoader.h"
#include "game/foundation/app/MApplication.h"

namespace game {

REGISTER_TYPE(LoadSceneController);

void LoadSceneController::Describe(engine::Fields<LoadSceneController>& fields) {
    fields.Add("SceneToLoad", &LoadSceneController::SceneToLoad);
    fields.Add("MenuState", &LoadSceneController::MenuState);
    fields.Add("Loader", &LoadSceneController::Loader);
    fields.Add("Delay", &LoadSceneController::Delay);
    fields.Operation("Load", &LoadSceneController::Load);
}

void LoadSceneController::Load() {
    Start(LoadAfterDelay());
}

engine::Routine LoadSceneController::LoadAfterDelay() {
    // The wait runs on game time, so a time scale of 0 holds it up.
    co_await engine::Seconds(Delay);
    Switch();
}

void LoadSceneController::Switch() {
    const std::string scene = Constants::SceneName(SceneToLoad);
    if (Loader) {
        Loader->LoadScene(scene);
        return;
    }
    // The panel is handed over before the load because MApplication outlives the scene; None
    // leaves an earlier choice in place.
    if (MenuState != Constants::MenuState::None) MApplication::instance().SetMenuState(MenuState);
    World().LoadScene(scene);
}

}  // namespace game
