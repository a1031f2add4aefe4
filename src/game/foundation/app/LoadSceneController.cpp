#include "game/foundation/app/LoadSceneController.h"

#include "engine/core/Enum.h"
#include "engine/scene/World.h"

namespace game {

REGISTER_TYPE(LoadSceneController);

void LoadSceneController::Describe(engine::Fields<LoadSceneController>& fields) {
    fields.Add("SceneToLoad", &LoadSceneController::SceneToLoad);
    fields.Add("Delay", &LoadSceneController::Delay);
    fields.Operation("Load", &LoadSceneController::Load);
}

void LoadSceneController::Load() {
    Start(Loading());
}

engine::Routine LoadSceneController::Loading() {
    co_await engine::Seconds(Delay);
    World().LoadScene(engine::EnumName(SceneToLoad));
}

}  // namespace game
