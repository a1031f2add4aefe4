#include "game/npc/ragdoll/RagdollWakeUper.h"

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(RagdollWakeUper);

void RagdollWakeUper::Describe(engine::Fields<RagdollWakeUper>& /*fields*/) {}

void RagdollWakeUper::Init(engine::Object& rootObject, float /*maxHp*/, float hp, Faction /*newFaction*/) {
    mainObject = &rootObject;
    mainHitEntity = rootObject.Get<HitEntity>();
    currentHp = hp;
    knockdownTime = World().Time().Now();
    CurrentState = RagdollState::Ragdolled;
    inited = true;
}

void RagdollWakeUper::OnStep() {
    if (!inited || CurrentState != RagdollState::Ragdolled) return;
    const double lying = World().Time().Now() - knockdownTime;
    if (lying < kFirstCheck) return;
    const auto* body = Owner().Get<engine::Rigidbody>();
    const bool atRest = body == nullptr || engine::Length(body->Velocity()) <= kRestSpeed;
    if (atRest || lying >= ForceWakeupTime) DeInitRagdoll(false, true, false);
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool /*instantly*/) {
    inited = false;
    engine::Object* character = mainObject.Get();
    mainObject = nullptr;
    CurrentState = RagdollState::Animated;
    if (character == nullptr) return;
    PoolManager& pool = PoolManager::Instance();
    if (mainObjectDead) {
        if (callOnDieEvent && mainHitEntity) mainHitEntity->DiedEvent.Raise();
        if (ragDollDestroyTime > 0) pool.ReturnToPoolWithDelay(&Owner(), ragDollDestroyTime);
        return;
    }
    // Up where the body lies, facing where it faced, only upright.
    const engine::Vec3 forward = engine::Flat(Owner().Forward());
    character->SetPosition(Owner().Position());
    if (engine::SqrLength(forward) > 1e-6f) character->LookAt(character->Position() + forward);
    if (mainHitEntity) mainHitEntity->Health.Current = currentHp;
    if (!pool.ReturnToPool(&Owner())) Owner().SetActive(false);
    character->SetActive(true);
}

}  // namespace game
