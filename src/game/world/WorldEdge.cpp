/*
 * Each step, finds the body that carries the hero and clamps it to the sector grid's rectangle,
 * shrunk by a margin. `OnStep` reads the position and velocity, `HoldInside` corrects these copies
 * axis by axis, and they are written back to the body only when an axis had to be held.
 */
#include "game/world/WorldEdge.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {
namespace {

/// The body that carries the hero now: his vehicle's while he drives, else his own.
engine::Rigidbody* HeroBody() {
    PlayerInteractionsManager* interactions = PlayerInteractionsManager::Instance();
    if (!interactions) return nullptr;
    if (interactions->IsDrivingAVehicle()) {
        DrivableVehicle* vehicle = interactions->LastDrivableVehicle.Get();
        return vehicle ? vehicle->MainRigidbody() : nullptr;
    }
    const Player* hero = interactions->Player();
    return hero ? hero->MainRigidbody() : nullptr;
}

// Clamps one axis and drops only the outward part of the speed: with `low` 30, a position of 25
// and a speed of -4 become 30 and 0, while a speed of +4 is kept. A value exactly on a limit
// counts as inside.
bool HoldAxis(float& at, float& speed, float low, float high) {
    if (at < low) {
        at = low;
        speed = std::max(speed, 0.0f);
        return true;
    }
    if (at > high) {
        at = high;
        speed = std::min(speed, 0.0f);
        return true;
    }
    return false;
}

}  // namespace

REGISTER_TYPE(WorldEdge);

void WorldEdge::Describe(engine::Fields<WorldEdge>& fields) {
    fields.Add("Margin", &WorldEdge::Margin);
}

bool WorldEdge::HoldInside(engine::Vec3& position, engine::Vec3& velocity, const engine::Vec3& low,
                           const engine::Vec3& high) {
    // Both axes are worked out before the `||`, so in a corner z is clamped even when x was
    // already held.
    const bool heldX = HoldAxis(position.x, velocity.x, low.x, high.x);
    const bool heldZ = HoldAxis(position.z, velocity.z, low.z, high.z);
    return heldX || heldZ;
}

void WorldEdge::OnStep() {
    const SectorManager* sectors = Owner().Get<SectorManager>();
    engine::Rigidbody* body = HeroBody();
    if (!sectors || !body || body->IsKinematic()) return;
    const engine::Vec3 inset(Margin, 0, Margin);
    engine::Vec3 at = body->BodyPosition();
    engine::Vec3 velocity = body->Velocity();
    if (!HoldInside(at, velocity, sectors->StartPoint() + inset, sectors->EndPoint() - inset)) return;
    body->SetVelocity(velocity);
    body->MovePosition(at);
}

}  // namespace game
