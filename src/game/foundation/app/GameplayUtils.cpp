#include "game/foundation/app/GameplayUtils.h"

#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/audio/SoundManager.h"

namespace game {
namespace {

/// The time scale to go back to, which belongs to the application that paused.
struct Pause {
    float CurrentTimeScale = 1;
};

engine::Time& Clock() {
    return engine::App().World().Time();
}

}  // namespace

bool GameplayUtils::OnPause() {
    return Clock().Scale() == 0;
}

void GameplayUtils::PauseGame() {
    if (Clock().Scale() > 0) engine::App().State<Pause>().CurrentTimeScale = Clock().Scale();
    Clock().SetScale(0);
    SoundManager::instance().SetGameSoundMuted(true);
}

void GameplayUtils::ResumeGame() {
    SoundManager::instance().SetGameSoundMuted(false);
    Clock().SetScale(engine::App().State<Pause>().CurrentTimeScale);
}

}  // namespace game
