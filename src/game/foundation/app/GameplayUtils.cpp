#include "game/foundation/app/GameplayUtils.h"

#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {
namespace {

struct PauseState {
    float CurrentTimeScale = 1;  ///< to restore
};

}  // namespace

void GameplayUtils::PauseGame() {
    engine::Time& time = engine::App().World().Time();
    if (time.Scale() > 0) engine::App().State<PauseState>().CurrentTimeScale = time.Scale();
    time.SetScale(0);
    SoundManager::instance().SetGameSoundMuted(true);
}

void GameplayUtils::ResumeGame() {
    SoundManager::instance().SetGameSoundMuted(false);
    engine::App().World().Time().SetScale(engine::App().State<PauseState>().CurrentTimeScale);
}

bool GameplayUtils::OnPause() {
    return engine::App().World().Time().Scale() == 0;
}

}  // namespace game
