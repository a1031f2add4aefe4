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
    Start(Switching());
}

engine::Routine LoadSceneController::Switching() {
    if (Delay > 0) co_await engine::Seconds(Delay);
    if (Loader) {
        Loader->LoadScene(Constants::SceneName(SceneToLoad));
        co_return;
    }
    if (MenuState != Constants::MenuState::None) MApplication::instance().SetMenuState(MenuState);
    World().LoadScene(Constants::SceneName(SceneToLoad));
}

}  // namespace game
