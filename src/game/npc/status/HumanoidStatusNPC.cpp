#include "game/npc/status/HumanoidStatusNPC.h"

#include <algorithm>
#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/Player.h"
#include "game/player/abilities/RopeDragAbility.h"

namespace game {

REGISTER_TYPE(HumanoidStatusNPC);

namespace {
const int kFlinch = engine::Animator::ParameterId("Flinch");
}  // namespace

void HumanoidStatusNPC::Describe(engine::Fields<HumanoidStatusNPC>& fields) {
    fields.Extends<BaseStatusNPC>();
    fields.Add("WaterSensor", &HumanoidStatusNPC::WaterSensor);
    fields.Add("Ragdollable", &HumanoidStatusNPC::Ragdollable);
    fields.Add("Ragdoll", &HumanoidStatusNPC::Ragdoll);
    fields.Add("RagdollDestroyTime", &HumanoidStatusNPC::RagdollDestroyTime);
    fields.Add("IsTransformer", &HumanoidStatusNPC::IsTransformer);
}

void HumanoidStatusNPC::OnCreate() {
    BaseStatusNPC::OnCreate();
    if (!WaterSensor) WaterSensor = FindInChildren<CharacterWaterSensor>();
}

void HumanoidStatusNPC::Init() {
    BaseStatusNPC::Init();
    if (WaterSensor) WaterSensor->Init(this);
    // A blow that landed as the last life ended is not flinched from by the next.
    if (engine::Animator* animator = baseNpc ? baseNpc->NPCAnimator.Get() : nullptr) animator->ResetTrigger(kFlinch);
}

void HumanoidStatusNPC::DeInit() {
    currentRagdoll = nullptr;
    IsInWater = false;
    BaseStatusNPC::DeInit();
}

void HumanoidStatusNPC::OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
                              const engine::Vec3& hitVector, float defenceReduction) {
    if (owner && owner->Faction == Faction::Player) {
        if (FactionsManager* factions = FactionsManager::Find()) factions->PlayerAttackHuman(*this);
    }
    BaseStatusNPC::OnHit(type, owner, damage, hitPoint, hitVector, defenceReduction);
    // Struck and still on his feet, he reels back from the blow.
    if (type == DamageType::MeleeHit && LastDamage > 0 && !Immortal && !IsDead() && !LiesAsRagdoll()) {
        if (engine::Animator* animator = baseNpc ? baseNpc->NPCAnimator.Get() : nullptr) animator->SetTrigger(kFlinch);
    }
}

void HumanoidStatusNPC::KnockOver(bool /*byCollision*/, const engine::Vec3& force) {
    if (Ragdollable) ReplaceOnRagdoll(!IsDead(), force);
}

void HumanoidStatusNPC::Drowning(float waterHeight, float drowningDamageCounter) {
    IsInWater = true;
    // The surface first: a body this hit drowns floats up to it.
    LastWaterHeight = waterHeight;
    OnHit(DamageType::Water, nullptr, drowningDamageCounter * DeductedHpForDrowning, engine::kZero, engine::kZero, 0);
}

void HumanoidStatusNPC::Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) {
    if (!Ragdollable) return;
    if (baseNpc) {
        BaseControllerNPC* controller = nullptr;
        baseNpc->ChangeController(BaseNPC::NPCControllerType::Smart, controller);
        if (auto* smart = dynamic_cast<SmartHumanoidController*>(controller)) {
            smart->AddTarget(source.FindInParents<Player>(), false);
            smart->InitBackToDummyLogic();
        }
    }
    ReplaceOnRagdoll(true);
    // The hips carry the body; the joints bring the rest along.
    if (engine::Rigidbody* body = RagdollHipsBody()) {
        RopeDragAbility::Push(*body, kRopeDragAcross, kRopeDragAcross, engine::kZero, raycastHit, source);
    }
}

engine::Object* HumanoidStatusNPC::GetRagdollHips() const {
    return currentRagdoll ? currentRagdoll->Find(HipsPath) : nullptr;
}

engine::Rigidbody* HumanoidStatusNPC::RagdollHipsBody() const {
    engine::Object* hips = GetRagdollHips();
    return hips ? hips->Get<engine::Rigidbody>() : nullptr;
}

void HumanoidStatusNPC::CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll,
                                             const engine::Vec3& velocity) const {
    static const int smallDynamic = engine::LayerNamed("SmallDynamic");
    ragdoll.SetPosition(model.Position());
    ragdoll.SetRotation(model.Rotation());
    ragdoll.SetLocalScale(model.LocalScale());
    if (smallDynamic >= 0) ragdoll.Layer = smallDynamic;
    if (auto* body = ragdoll.Get<engine::Rigidbody>()) body->SetVelocity(velocity);
    for (const auto& child : ragdoll.Children()) {
        if (engine::Object* twin = model.Find(child->Name)) CopyTransformRecurse(*twin, *child, velocity);
    }
}

engine::Object* HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, const engine::Vec3& force) {
    if (!Ragdoll || currentRagdoll) return nullptr;
    PoolManager& pool = PoolManager::Instance();
    engine::Object* ragdoll = pool.GetFromPool(*RagdollFor(canWakeUp), Position(), Rotation());
    if (ragdoll == nullptr) throw std::runtime_error("Current ragdoll for object " + Owner().Name + " not inited!");
    currentRagdoll = ragdoll;
    pool.AddBeforeReturnEvent(ragdoll, {this, [this](engine::Object& copy) {
                                            if (currentRagdoll.Get() == &copy) currentRagdoll = nullptr;
                                        }});
    const engine::Vec3 velocity = LastHitVector * (std::min(LastDamage, VelocityTreshold) / VelocityReduction);
    ragdoll->SetActive(false);
    engine::Object& model = baseNpc && baseNpc->RootModel ? *baseNpc->RootModel : Owner();
    for (const auto& child : ragdoll->Children()) {
        if (engine::Object* twin = model.Find(child->Name)) CopyTransformRecurse(*twin, *child, velocity);
    }
    ragdoll->SetPose(Position(), Rotation());
    ragdoll->SetActive(true);
    // A body that stands on its feet does not fall by itself: it starts to topple about them the way it was struck,
    // each bone as fast as its height above the feet, and then falls loose.
    const engine::Vec3 push = engine::SqrLength(engine::Flat(force + velocity)) > 1e-6f
                                  ? engine::Normalized(engine::Flat(force + velocity))
                                  : -Forward();
    const engine::Vec3 spin = engine::Cross(engine::kUp, push) * kTopple;
    for (engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>(true)) {
        bone->SetAngularVelocity(spin);
        bone->SetVelocity(velocity + engine::Cross(spin, bone->Owner().Position() - Position()));
    }
    if (engine::Rigidbody* hips = RagdollHipsBody(); hips && engine::SqrLength(force) > 0) {
        hips->AddForce(force, engine::ForceMode::Impulse);
    }
    // One that falls in the water floats there while the player can see it.
    if (IsInWater) {
        if (engine::Object* hips = RagdollHipsObject()) {
            auto* floating = hips->Get<RagdollDrowning>();
            if (!floating) floating = &hips->Add<RagdollDrowning>();
            floating->Init(*hips, LastWaterHeight);
            pool.AddBeforeReturnEvent(ragdoll, {floating, [floating](engine::Object&) { floating->Destroy(); }});
        }
    }
    auto* wakeUper = ragdoll->FindInChildren<RagdollWakeUper>(true);
    if (canWakeUp && wakeUper) {
        wakeUper->Init(Owner(), Health.Max, Health.Current, Defence, Faction);
    } else {
        MarkAsCorpse(*ragdoll);
        if (RagdollDestroyTime > 0) pool.ReturnToPoolWithDelay(ragdoll, RagdollDestroyTime);
    }
    Owner().SetActive(false);
    return ragdoll;
}

std::shared_ptr<engine::Template> HumanoidStatusNPC::RagdollFor(bool canWakeUp) const {
    // A body that dies lies as its death left it (burnt, drowned, blown up) when the game has a ragdoll for that.
    if (!canWakeUp && !IsTransformer) {
        if (const PlayerDieManager* deaths = PlayerDieManager::Instance()) {
            if (engine::TemplateRef specific = deaths->GetSpecificRagdoll(LastDamageType)) return specific;
        }
    }
    return Ragdoll;
}

engine::Object* HumanoidStatusNPC::RagdollHipsObject() const {
    engine::Rigidbody* body = RagdollHipsBody();
    return body ? &body->Owner() : nullptr;
}

void HumanoidStatusNPC::MarkAsCorpse(engine::Object& ragdoll) {
    // Knocked into the water later, the body floats as a drowned one does, and not by its last use's binding.
    if (auto* status = ragdoll.Get<RagdollStatus>()) status->LieAsCorpse();
    // The mark lets kicks and blasts throw the body about; it goes when the ragdoll does, so that the next person
    // laid down alive in it is hurt by them again.
    engine::Object* hips = RagdollHipsObject();
    if (!hips || hips->Get<RagdollMark>()) return;
    RagdollWakeUper::SetupRagdollMark(*hips);
    auto* mark = hips->Get<RagdollMark>();
    PoolManager::Instance().AddBeforeReturnEvent(&ragdoll, {mark, [mark](engine::Object&) { mark->Destroy(); }});
}

void HumanoidStatusNPC::OnDie() {
    if (IsDead()) return;
    if (const HitEntity* killer = Killer(); killer && killer->Faction == Faction::Player) {
        if (FactionsManager* factions = FactionsManager::Find()) factions->CommitedACrime();
    }
    if (!currentRagdoll) {
        // Even one that no knock throws down falls when he dies: a body must lie where he stood.
        ReplaceOnRagdoll(false);
    } else {
        engine::Object* body = currentRagdoll.Get();
        if (auto* wakeUper = body->FindInChildren<RagdollWakeUper>(true)) wakeUper->DeInitRagdoll(true, false, false);
        MarkAsCorpse(*body);
        // The body lies where it fell for a while, then goes, as one that was killed outright does.
        if (RagdollDestroyTime > 0) PoolManager::Instance().ReturnToPoolWithDelay(body, RagdollDestroyTime);
    }
    BaseStatusNPC::OnDie();
}

}  // namespace game
