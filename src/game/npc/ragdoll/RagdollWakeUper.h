#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"
#include "game/combat/Defence.h"
#include "game/npc/factions/Faction.h"
#include "game/npc/ragdoll/RagdollStatus.h"

namespace engine {
class Animator;
class AnimatorController;
}  // namespace engine

namespace game {

class HitEntity;
class Human;

/// A bone's pose when the body came to rest, for the blend into the get-up clip.
struct BodyPart {
    engine::Ref<engine::Object> Transform;
    engine::Vec3 StoredPosition = engine::kZero;
    engine::Quat StoredRotation = engine::kIdentity;
};

/// Stands a ragdoll up again: once its bones are at rest it blends them into the get-up clip chosen by how the body
/// lies, plays the clip, and hands the body back to its character (the player or an NPC), which it puts where the
/// ragdoll lay. Lives under the ragdoll's hips.
class RagdollWakeUper : public engine::Component {
public:
    static constexpr float getUpTransTime = 0.05f;  ///< seconds the root takes to settle on the ground
    static constexpr float ForceWakeupTime = 10;    ///< seconds a player may lie stuck before being shaken free
    static constexpr float PushRigidbodiesRadius = 10;
    static constexpr float PushForce = 500;
    static constexpr float PeriodicDamage = 10;
    static constexpr float ResistTimeout = 3;

    float BlendTime = 0.5f;
    engine::LayerSet RayLayerMask;
    std::shared_ptr<engine::AnimatorController> WakeUpAnimController;
    float WakeUpFromChestAnimLength = 2;
    float WakeUpFromBackAnimationLength = 2;

    RagdollState CurrentState = RagdollState::Ragdolled;

    static void Describe(engine::Fields<RagdollWakeUper>& fields);

    /// Binds the ragdoll to `rootObject`, the hidden body it will stand up again, and gives the ragdoll's health
    /// the body's. The body lies from now on: its knock-down time is now, its destroy time is the body's own.
    void Init(engine::Object& rootObject, float maxHp, float currentHp, const game::Defence& newDefence,
              game::Faction newFaction);
    /// True starts getting up from rest; false lies down again and restarts the wait.
    void SetRagdollWakeUpStatus(bool wakeUp);
    /// A player stuck too long is shaken free: things on him pushed away, a little damage, his limbs eased.
    void TryWakeup();
    void OnHealthChange(float amount);
    /// Ends the ragdoll: the body is put where the ragdoll lies and, alive, given back control.
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    void Drowning(float waterDepth);
    bool IsPlayer() const;
    static void SetupRagdollMark(engine::Object& ragdoll);
    void PlaceEntityToRagdollPlace();

    HitEntity* OriginHitEntity() const { return mainHitEntity.Get(); }
    double KnockdownTime() const { return knockdownTime; }
    float RagDollDestroyTime() const { return ragDollDestroyTime; }

private:
    void OnAfterFrame() override;

    engine::Object* RagdollRoot() const;
    engine::Object* Hips() const;
    void StoreBodyParts();
    void LieDown();
    engine::Routine EndAfter(float seconds);

    double rdEndTime = -100;
    engine::Vec3 rdHipPosition = engine::kZero;
    engine::Vec3 rdHeadPosition = engine::kZero;
    engine::Vec3 rdFeetPosition = engine::kZero;
    std::vector<BodyPart> bodyParts;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Object> rootTransform;
    engine::Ref<engine::Object> mainObject;
    engine::Ref<HitEntity> mainHitEntity;
    engine::Ref<Human> mainHuman;
    float currentReplaceTime = 0;
    engine::Ref<RagdollStatus> rdStatus;
    float ragDollDestroyTime = 0;
    double knockdownTime = 0;
    double resistTime = 0;
    bool settled = false;
    bool fromChest = false;  ///< the get-up begun is the one from the chest
    engine::RoutineHandle ending;
};

}  // namespace game
