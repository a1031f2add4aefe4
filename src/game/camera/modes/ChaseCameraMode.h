#pragma once

#include "engine/core/Math.h"
#include "game/camera/CameraMode.h"

namespace game {

/// What the vehicle and flight cameras share as they come in: the table's default set, no speed carried over from
/// before, and the view held behind the target for a moment, as again after a reset.
class ChaseCameraMode : public CameraMode {
public:
    void OnActivate() override;
    void Reset() override;

protected:
    static constexpr float kActivateHold = 1;  ///< seconds the view is held behind the target
    static constexpr float kResetHold = 0.1f;  ///< the same while the player holds the reset

    engine::Vec3 targetVelocity{0};
    float activateTimeout = 0;
};

}  // namespace game
