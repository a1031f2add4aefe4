/*
 * Draws a laser line as a child of the gun's object and keeps its far end on what the ray ahead of
 * it meets. The line comes from the pool, or from a fresh instance when the pool gives none, and
 * `currentLaser` holds it; the code that moves its ends is skipped while that is null. OnFrame
 * asks for a line whenever there is none, so after DeactivateLaser the next frame asks again, and
 * it runs Refresh on a timer.
 */
#include "game/combat/aiming/LaserCrosshair.h"

#include "engine/physics/Physics.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(LaserCrosshair);

namespace {

constexpr int kPrefilledLines = 5;
/// The line starts a metre behind its own origin, inside the barrel.
constexpr engine::Vec3 kLineStart{0, 0, -1};

}  // namespace

// A hit 12.5 along the ray gives {0, 0, 12.5}; no hit gives `endPoint` unchanged.
engine::Vec3 LaserSightEnd(std::optional<float> hitDistance, const engine::Vec3& endPoint) {
    return hitDistance ? engine::Vec3{0, 0, *hitDistance} : endPoint;
}

void LaserCrosshair::Describe(engine::Fields<LaserCrosshair>& fields) {
    fields.Add("LaserPrefab", &LaserCrosshair::LaserPrefab);
    fields.Add("LifeTime", &LaserCrosshair::LifeTime);
    fields.Add("startPoint", &LaserCrosshair::startPoint);
    fields.Add("endPoint", &LaserCrosshair::endPoint);
}

void LaserCrosshair::OnCreate() {
    if (LaserPrefab) {
        if (PoolManager* pool = Instances::Find<PoolManager>()) pool->InitPoolingPrefab(*LaserPrefab, kPrefilledLines);
    }
    if (!currentLaser) InitLaser();
}

void LaserCrosshair::InitLaser() {
    engine::Object* line = nullptr;
    if (LaserPrefab) {
        PoolManager* pool = Instances::Find<PoolManager>();
        line = pool ? pool->GetFromPool(*LaserPrefab, Position(), Rotation()) : nullptr;
        if (!line) line = &World().Instantiate(*LaserPrefab, Position(), Rotation());
    }
    if (!line) return;
    line->SetActive(true);
    line->SetParent(&Owner(), false);
    // Along the barrel.
    line->SetLocalPose(startPoint, engine::kIdentity);
    currentLaser = line->Get<engine::LineRenderer>();
    if (!currentLaser) return;
    // Both points are in the line's own axes, so the line turns with the barrel between refreshes.
    currentLaser->UseWorldSpace = false;
    // DeactivateLaser leaves a pooled line with no points, so the count has to be set before the
    // positions.
    currentLaser->SetPositionCount(2);
    currentLaser->SetPosition(0, kLineStart);
    currentLaser->SetPosition(1, endPoint);
}

void LaserCrosshair::SetMuzzle(engine::Object& muzzlePoint) {
    muzzle = &muzzlePoint;
    // The line's start moves by the muzzle's local z, negated: a muzzle at z 0.4 puts it at -0.4.
    if (currentLaser) currentLaser->SetPosition(0, {0, 0, -muzzlePoint.LocalPosition().z});
}

void LaserCrosshair::SetMuzzle(const engine::Vec3& position) {
    if (currentLaser) currentLaser->SetPosition(0, position);
}

void LaserCrosshair::DeactivateLaser() {
    if (!currentLaser) return;
    engine::Object& line = currentLaser->Owner();
    line.SetParent(nullptr);
    currentLaser->SetPositionCount(0);
    if (PoolManager* pool = Instances::Find<PoolManager>()) pool->ReturnToPool(&line);
    currentLaser = nullptr;
}

void LaserCrosshair::OnFrame() {
    if (!currentLaser) InitLaser();
    timer += World().Time().Delta();
    // The time left over is dropped: with 0.5 and frames of 0.2 the third frame, at 0.6, refreshes
    // and counts from 0 again.
    if (timer <= LifeTime) return;
    timer = 0;
    Refresh();
}

void LaserCrosshair::Refresh() {
    if (!currentLaser) return;
    const engine::Object& line = currentLaser->Owner();
    // The sight passes over what is the shooter's own, as his shots do: the hand that holds the gun, the seat and the
    // vehicle he sits in.
    const HitEntity* shooter = FindInParents<HitEntity>(true);
    // Still empty after a miss, which makes the line end at `endPoint` although the ray looked as
    // far as `kReach`.
    std::optional<float> distance;
    for (const engine::RaycastHit& hit :
         engine::App().State<engine::Physics>().RaycastAll({line.Position(), line.Forward()}, kReach)) {
        if (!hit.Collider || IsShootersOwn(shooter, *hit.Collider)) continue;
        distance = hit.Distance;
        break;
    }
    currentLaser->SetPosition(1, LaserSightEnd(distance, endPoint));
}

}  // namespace game
