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
    const auto* body = RagdollRoot().Get<engine::Rigidbody>();
    const bool atRest = body == nullptr || engine::Length(body->Velocity()) <= kRestSpeed;
    if (atRest || lying >= ForceWakeupTime) DeInitRagdoll(false, true, false);
}

engine::Object& RagdollWakeUper::RagdollRoot() const {
    engine::Object* at = &Owner();
    const PoolManager& pool = PoolManager::Instance();
    while (at->Parent() && !pool.IsInUse(*at)) at = at->Parent();
    return *at;
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool /*instantly*/) {
    inited = false;
    engine::Object* character = mainObject.Get();
    mainObject = nullptr;
    CurrentState = RagdollState::Animated;
    if (character == nullptr) return;
    PoolManager& pool = PoolManager::Instance();
    engine::Object& ragdoll = RagdollRoot();
    if (mainObjectDead) {
        if (callOnDieEvent && mainHitEntity) mainHitEntity->DiedEvent.Raise();
        if (ragDollDestroyTime > 0) pool.ReturnToPoolWithDelay(&ragdoll, ragDollDestroyTime);
        return;
    }
    // Up where the body lies, facing where it faced, only upright.
    const engine::Vec3 forward = engine::Flat(ragdoll.Forward());
    character->SetPosition(ragdoll.Position());
    if (engine::SqrLength(forward) > 1e-6f) character->LookAt(character->Position() + forward);
    if (mainHitEntity) mainHitEntity->Health.Current = currentHp;
    if (!pool.ReturnToPool(&ragdoll)) ragdoll.SetActive(false);
    character->SetActive(true);
}

}  // namespace game
