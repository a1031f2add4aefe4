/*
 * Once `Init` has supplied the hips and the water height, each step lifts the hips towards that
 * height and limits their drift, or gives the body back if it is out of the player's sight and its
 * root is in use in the pool.
 */
#include "game/npc/ragdoll/RagdollDrowning.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/PlayerManager.h"

namespace game {

REGISTER_TYPE(RagdollDrowning);
REGISTER_TYPE(RagdollMark);

void RagdollDrowning::Describe(engine::Fields<RagdollDrowning>& fields) {
    fields.Add("waterHight", &RagdollDrowning::waterHight);
}

void RagdollDrowning::Init(engine::Object& newHips, float hight) {
    isInit = true;
    waterHight = hight;
    hips = newHips.Get<engine::Rigidbody>();
    if (hips) hips->SetVelocity(engine::kZero);
}

void RagdollDrowning::OnStep() {
    if (!isInit || !hips) return;
    const PlayerManager* manager = PlayerManager::Instance();
    if (manager && !manager->OnPlayerSignline(hips->Owner())) {
        // Out of sight a drowned body is gone; the hero's own ragdoll stays for his death.
        engine::Object* root = &Owner().Root();
        if (auto* pool = Instances::Find<PoolManager>(); pool && pool->IsInUse(*root)) {
            // Cleared first, so that the pooled body is not floated again before another `Init`.
            isInit = false;
            pool->ReturnToPool(root);
            return;
        }
    }
    const float seconds = World().Time().Delta();
    const engine::Vec3 at = hips->Owner().Position();
    // Half a metre under gives 550 upwards; above the surface the sign turns and the force pulls
    // down.
    hips->AddForce(engine::kUp * (FloatingForce * (waterHight - at.y)));
    engine::Vec3 velocity = hips->Velocity();
    velocity.x = std::clamp(velocity.x, -ClampVelocity, ClampVelocity);
    velocity.z = std::clamp(velocity.z, -ClampVelocity, ClampVelocity);
    hips->SetVelocity(velocity);
    engine::Vec3 spin = hips->AngularVelocity();
    spin.y = 0;
    hips->SetAngularVelocity(spin);
    // Closes part of the gap directly: 1 m under, a 0.02 s step rises 2 cm. The cap at 1 keeps a
    // long step from overshooting the surface.
    hips->Owner().SetPosition({at.x, at.y + (waterHight - at.y) * std::clamp(seconds, 0.0f, 1.0f), at.z});
}

}  // namespace game
