/*
 * Starts a chase view afresh: activation applies the default configuration and clears the speed,
 * while a reset restarts only the hold.
 */
#include "game/camera/modes/ChaseCameraMode.h"

#include "game/camera/config/Config.h"

namespace game {

void ChaseCameraMode::OnActivate() {
    CameraMode::OnActivate();
    if (config) config->SetCameraMode(DefaultConfiguration);
    targetVelocity = engine::kZero;
    activateTimeout = kActivateHold;
}

void ChaseCameraMode::Reset() {
    activateTimeout = kActivateHold;
}

}  // namespace game
