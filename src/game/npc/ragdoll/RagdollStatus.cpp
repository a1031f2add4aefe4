#include "game/npc/ragdoll/RagdollStatus.h"

#include <algorithm>

#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/Player.h"

namespace game {

REGISTER_TYPE(RagdollStatus);

void RagdollStatus::Describe(engine::Fields<RagdollStatus>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("BoneSource", &RagdollStatus::BoneSource);
    fields.Add("WaterSensor", &RagdollStatus::WaterSensor);
}

void RagdollStatus::Init(float maxHp, float currentHp, const game::Defence& defence, engine::Object* rootObject,
                         game::Faction faction) {
    mainRootObject = rootObject;
    corpse = false;
    EntityManager::Instance().RegisterLivingRagdoll(this);
    if (!wakeUper) wakeUper = FindInChildren<RagdollWakeUper>(true);
    Health.Setup(currentHp, maxHp);
    Defence.Set(defence);
    Faction = faction;
    SetDead(false);
    // The body laid down in it now is struck by its own attackers, not by the last one's.
    LastHitOwner = nullptr;
    ForgetAttackers();
    player = rootObject && rootObject->Get<game::Player>();
    canNotWakeUpSpeed = player ? CanNotWakeUpSpeedPlayer : CanNotWakeUpSpeedNpc;
    if (!WaterSensor) WaterSensor = FindInChildren<CharacterWaterSensor>(true);
    if (WaterSensor) WaterSensor->Init(this);

    rigidbodies.clear();
    bonePlaces.clear();
    damageRecievers.clear();
    for (engine::Rigidbody* body : Owner().FindAllInChildren<engine::Rigidbody>(true)) {
        rigidbodies.emplace_back(body);
        const std::string& name = body->Owner().Name;
        if (std::ranges::find(SourcedBonesNames, name) == std::end(SourcedBonesNames)) continue;
        BindBone(*body, faction, name == HeadName ? HeadDamageMultiplier : DefaultDamageMultiplier, name == ChestName);
    }
    laidDownSpeed = 0;
    for (const auto& body : rigidbodies) laidDownSpeed = std::max(laidDownSpeed, engine::Length(body->Velocity()));
    knockedByTheWorld = false;
}

bool RagdollStatus::TakesWorldKnock(float impact) {
    if (!player) return true;
    // The blow's own fall back strikes at about the speed it set the body going, its limbs swinging a little faster.
    if (knockedByTheWorld || impact < laidDownSpeed + RagdollDamageReciever::kKnockThreshold) return false;
    knockedByTheWorld = true;
    return true;
}

void RagdollStatus::BindBone(engine::Rigidbody& body, game::Faction faction, float multiplier, bool sensed) {
    auto* reciever = body.Get<RagdollDamageReciever>();
    if (!reciever) reciever = &body.Owner().Add<RagdollDamageReciever>();
    reciever->RdStatus = this;
    reciever->Faction = faction;
    reciever->SetNPCShootVectorOffset(engine::kZero);
    reciever->rootParent = &Owner();
    reciever->DamageMultiplier = multiplier;
    if (sensed && BoneSource && !reciever->RecieverSensor) {
        auto* pool = Instances::Find<PoolManager>();
        engine::Object* sensor = pool ? pool->GetFromPool(*BoneSource) : nullptr;
        if (sensor) {
            sensor->SetParent(&body.Owner());
            sensor->SetLocalPose(engine::kZero, engine::kIdentity);
            reciever->RecieverSensor = sensor;
        }
    }
    damageRecievers.emplace_back(reciever);
}

void RagdollStatus::DeInit() {
    auto* pool = Instances::Find<PoolManager>();
    for (const auto& reciever : damageRecievers) {
        if (!reciever) continue;
        if (reciever->RecieverSensor) {
            if (!pool || !pool->ReturnToPool(reciever->RecieverSensor.Get())) reciever->RecieverSensor->Destroy();
            reciever->RecieverSensor = nullptr;
        }
        reciever->Destroy();
    }
    damageRecievers.clear();
    rigidbodies.clear();
    bonePlaces.clear();
    // The sensor would drown this ragdoll again for the body it no longer stands for, in its next use as well.
    if (WaterSensor) WaterSensor->Init(nullptr);
    // A ragdoll taken again for a body that cannot get up has no Init, so no wake-up check may find this one.
    wakeUper = nullptr;
    EntityManager::Instance().UnregisterRagdoll(this);
}

void RagdollStatus::LieAsCorpse() {
    corpse = true;
    // The last use's wake-up component stood someone else up: a corpse lies.
    wakeUper = nullptr;
    if (!WaterSensor) WaterSensor = FindInChildren<CharacterWaterSensor>(true);
    if (WaterSensor) WaterSensor->Init(this);
}

void RagdollStatus::Float(float surface) {
    // The hips float, the rest hangs from them.
    engine::Rigidbody* body = HipsBody();
    if (!body) return;
    engine::Object& hips = body->Owner();
    auto* drowning = hips.Get<RagdollDrowning>();
    if (!drowning) {
        drowning = &hips.Add<RagdollDrowning>();
        // The next body laid down in this ragdoll is not floated by it.
        if (auto* pool = Instances::Find<PoolManager>(); pool && pool->IsInUse(Owner())) {
            pool->AddBeforeReturnEvent(&Owner(), {drowning, [drowning](engine::Object&) { drowning->Destroy(); }});
        }
    } else if (drowning->IsInit() && drowning->waterHight == surface) {
        // Already afloat there: stopping it again would only jolt it.
        return;
    }
    drowning->Init(hips, surface);
}

void RagdollStatus::ApplyForce(engine::Rigidbody* bone, const engine::Vec3& force) {
    for (const auto& body : rigidbodies) {
        if (!body) continue;
        const float share = body.Get() == bone ? ToSpecificBodyForceCounter : 1;
        body->AddForce(force * share, engine::ForceMode::VelocityChange);
    }
}

bool RagdollStatus::BonesAtRest() const {
    for (const auto& reciever : damageRecievers) {
        if (reciever && reciever->Magnitude() > canNotWakeUpSpeed) return false;
    }
    return true;
}

bool RagdollStatus::LainTooLong() const {
    // Only the player is shaken free; a person's body waits until it truly rests.
    if (!wakeUper || !wakeUper->IsPlayer()) return false;
    if (World().Time().Now() - wakeUper->KnockdownTime() <= RagdollWakeUper::ForceWakeupTime) return false;
    if (bonePlaces.size() != damageRecievers.size()) return false;
    const float farthest = WedgedWakeUpSpeed * CheckWakeUpAbilityPeriod;
    for (size_t i = 0; i < damageRecievers.size(); ++i) {
        const RagdollDamageReciever* reciever = damageRecievers[i].Get();
        if (reciever && engine::Distance(reciever->Owner().Position(), bonePlaces[i]) > farthest) return false;
    }
    return true;
}

void RagdollStatus::NoteBonePlaces() {
    bonePlaces.clear();
    for (const auto& reciever : damageRecievers)
        bonePlaces.push_back(reciever ? reciever->Owner().Position() : engine::kZero);
}

void RagdollStatus::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                          const engine::Vec3& hitVector, float defenceReduction) {
    HitEntity* main = wakeUper ? wakeUper->OriginHitEntity() : nullptr;
    if (main) main->KilledByAbillity = KilledByAbillity;
    const float before = Health.Current;
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (wakeUper) wakeUper->OnHealthChange(before - Health.Current);
}

void RagdollStatus::OnDie() {
    if (IsDead()) return;
    SetDead(true);
    HitEntity* main = wakeUper ? wakeUper->OriginHitEntity() : nullptr;
    if (main) {
        main->KilledByAbillity = KilledByAbillity;
        const bool hero = dynamic_cast<game::Player*>(main) != nullptr;
        // The hero's armour would take the whole of the killing hit, leaving him alive under a ragdoll that is
        // already dead: he lies for good. With no health left the hit kills him whatever he wears.
        if (hero && !main->Immortal) main->Health.Set(0);
        // The street a blow threw the body on kills it by nobody's hand: the death is the blow's.
        main->Die(Killer());
        // A body that outlives its death blow (armour took it, or it cannot die) lies on in its ragdoll alive: a
        // dead ragdoll would never get it up again. The hero's death goes to his own death sequence, which brings
        // him back: his ragdoll is done with either way.
        if ((!hero || main->Immortal) && !main->IsDead()) {
            SetDead(false);
            return;
        }
    }
    if (wakeUper && !dynamic_cast<game::Player*>(main)) wakeUper->DeInitRagdoll(true, true, false);
}

void RagdollStatus::Drowning(float waterHeight, float /*drowningDamageCounter*/) {
    // The body floats up to the surface its sensor is under, not to the depth at which it drowned, where it hung out
    // of sight.
    const float surface = WaterSensor ? WaterSensor->CurrWaterSurfaceHeight() : waterHeight;
    if (wakeUper) {
        wakeUper->Drowning(surface);
    } else if (corpse) {
        Float(surface);
    }
    if (IsDead()) return;
    OnDie();
    for (const auto& body : rigidbodies) {
        if (body) body->SetVelocity(engine::kZero);
    }
}

engine::Rigidbody* RagdollStatus::HipsBody() const {
    const engine::Object* hips = Owner().Find("metarig/hips");
    if (!hips) hips = Owner().Find("hips");
    return hips ? hips->Get<engine::Rigidbody>() : nullptr;
}

engine::Vec3 RagdollStatus::BodyPosition() const {
    const engine::Rigidbody* body = HipsBody();
    return body ? body->Owner().Position() : Position();
}

void RagdollStatus::OnEnable() {
    (void)Start(CheckWakeUpAbility());
}

engine::Routine RagdollStatus::CheckWakeUpAbility() {
    co_await engine::Seconds(BeginCheckWakeUpAbilityTime);
    while (true) {
        if (wakeUper && wakeUper->CurrentState == RagdollState::Ragdolled && !IsDead() &&
            (BonesAtRest() || LainTooLong())) {
            wakeUper->SetRagdollWakeUpStatus(true);
            co_return;
        }
        if (wakeUper) wakeUper->TryWakeup();
        NoteBonePlaces();
        co_await engine::Seconds(CheckWakeUpAbilityPeriod);
    }
}

}  // namespace game
