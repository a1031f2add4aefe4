#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// The tower's local pitch after the limits: up to `minLimit` either way for 0 < x < 180, x − 360 up to `maxLimit`
/// either way for 180 < x < 360; exactly 0 or 180 unchanged.
float LimitTurretPitch(float x, float minLimit, float maxLimit);

/// A turret whose tower turns toward the player within range. It never fires.
class EnemyTurrel : public engine::Component {
public:
    bool checkPlayer = true;
    float distance = 10;  ///< metres
    float towerRotateSpeed = 50;
    engine::Ref<engine::Object> tower;
    float minElevationLimit = 10;  ///< degrees
    float maxElevationLimit = 25;  ///< degrees
    engine::Vec3 upVector{0, 1, 0};

    static void Describe(engine::Fields<EnemyTurrel>& fields);

private:
    void OnStart() override;
    void OnFrame() override;

    engine::Ref<engine::Object> playerTransform;
    float sqrDistance = 0;
};

}  // namespace game
