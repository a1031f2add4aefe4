/*
 * Eases a turret's tower toward the player each frame while the player is in range, then holds its
 * local pitch within limits. Until a player is found, frames pass without aiming. The range test
 * uses the square taken in OnStart, so a later change to distance has no effect by itself.
 */
#include "game/world/props/EnemyTurrel.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(EnemyTurrel);

// With limits 10 and 25, x = 30 gives 10, 350 becomes -10 and stays, and 300 becomes -60 and ends
// at -25. Limits must not be negative: std::clamp needs low <= high.
float LimitTurretPitch(float x, float minLimit, float maxLimit) {
    if (x > 0 && x < 180) return std::clamp(x, -minLimit, minLimit);
    if (x > 180 && x < 360) return std::clamp(x - 360, -maxLimit, maxLimit);
    return x;
}

void EnemyTurrel::Describe(engine::Fields<EnemyTurrel>& fields) {
    fields.Add("checkPlayer", &EnemyTurrel::checkPlayer);
    fields.Add("distance", &EnemyTurrel::distance);
    fields.Add("towerRotateSpeed", &EnemyTurrel::towerRotateSpeed);
    fields.Add("tower", &EnemyTurrel::tower);
    fields.Add("minElevationLimit", &EnemyTurrel::minElevationLimit);
    fields.Add("maxElevationLimit", &EnemyTurrel::maxElevationLimit);
    fields.Add("upVector", &EnemyTurrel::upVector);
}

void EnemyTurrel::OnStart() {
    sqrDistance = distance * distance;
}

void EnemyTurrel::OnFrame() {
    if (!checkPlayer || !tower) return;
    if (!playerTransform) {
        PlayerManager* players = PlayerManager::Instance();
        if (players && players->Player) playerTransform = &players->Player->Owner();
    }
    if (!playerTransform) return;
    const engine::Vec3 target = playerTransform->Position() + upVector;
    if (engine::SqrDistance(Position(), playerTransform->Position()) > sqrDistance) return;
    const engine::Vec3 toTarget = target - tower->Position();
    if (engine::SqrLength(toTarget) < 1e-6f) return;
    const engine::Quat look = engine::LookRotation(toTarget, engine::kUp);
    // Capped at 1 so that a long frame cannot overshoot: at speed 50, 0.01 s covers half the turn
    // and 0.02 s all of it.
    const float t = engine::Clamp01(World().Time().Delta() * towerRotateSpeed);
    tower->SetRotation(engine::Slerp(tower->Rotation(), look, t));
    engine::Vec3 angles = engine::EulerAngles(tower->LocalRotation());
    angles.x = LimitTurretPitch(engine::Repeat(angles.x, 360), minElevationLimit, maxElevationLimit);
    tower->SetLocalRotation(engine::Euler(angles.x, angles.y, 0));
}

}  // namespace game
