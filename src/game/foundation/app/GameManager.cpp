/*
 * Registers the manager on creation and finds it again for callers. The debug switch lives in
 * application state, so it can be read and set without a manager.
 */
#include "game/foundation/app/GameManager.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"

namespace game {
namespace {

struct DebugFlags {
    bool ShowDebugs = false;
};

}  // namespace

REGISTER_TYPE(GameManager);

void GameManager::Describe(engine::Fields<GameManager>& fields) {
    fields.Add("IsTransformersGame", &GameManager::IsTransformersGame);
    fields.Add("TransformationTypes", &GameManager::TransformationTypes);
}

GameManager* GameManager::Instance() {
    // The search below serves calls made before OnCreate has registered a manager; its result is
    // not registered, so such calls search again.
    if (GameManager* registered = Instances::Find<GameManager>()) return registered;
    return engine::App().World().FindOfType<GameManager>();
}

bool GameManager::ShowDebugs() {
    return engine::App().State<DebugFlags>().ShowDebugs;
}

void GameManager::SetShowDebugs(bool show) {
    engine::App().State<DebugFlags>().ShowDebugs = show;
}

void GameManager::OnCreate() {
    Instances::Register(*this);
}

}  // namespace game
