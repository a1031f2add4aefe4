#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"
#include "game/player/AttackState.h"

namespace engine {
class Rigidbody;
struct Contact;
}  // namespace engine

namespace game {

class AnimationController;

/// How hard a contact strikes a body, before the knock-down threshold: the approach speed along the contact's
/// normal, tripled for a big dynamic object hitting anyone but the player, doubled from behind.
float CollisionStrength(float approachSpeed, bool bigDynamicHitsNonPlayer, bool fromBehind);
/// Whether a strike knocks the body down. A strike is dealt as its magnitude, so a contact never heals.
bool KnocksDown(float strength, float threshold);

/// A humanoid body made of an animated model and a separate ragdoll: it swaps to the ragdoll with the pose copied
/// bone by bone, is knocked down by hard contacts and by speed, and keeps the attack state that weapons read.
class Human : public HitEntity {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float VelocityReduction = 5;
    static constexpr float VelocityTreshold = 35;
    static constexpr float MinVelocityToFall = 22;  ///< metres a second across, measured over a second
    static constexpr float CheckSpeedTime = 2;      ///< seconds after enabling before speed counts
    /// The cosine beyond which a contact's velocity comes from behind.
    static constexpr float kBehindCosine = 0.2f;

    engine::TemplateRef Ragdoll;
    float DestroyTime = 0;
    int LayerNumber = 12;  ///< given to every node of the ragdoll
    float OnCollisionKnockingTreshold = 10;
    engine::Ref<engine::Object> rootModel;
    bool IsSwiming = false;
    bool IsDrowning = false;
    bool IsInWater = false;

    static void Describe(engine::Fields<Human>& fields);

    void Initialization(bool setUpHealth, bool reg) override;

    bool RDCollInvul() const { return rdCollInvulCount > 0; }
    void SetRDCollInvul(bool on);
    bool RDExpInvul() const { return rdExpInvulCount > 0; }
    void SetRDExpInvul(bool on);

    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }
    engine::Object* CurrentRagdoll() const { return currentRagdoll.Get(); }
    engine::Object* GetHips() const;
    engine::Object* GetRagdollHips() const;
    AttackState& CurrentAttackState() { return attackState; }

    /// Swaps the body for its ragdoll, posed as the body is and moving as the last hit drove it.
    virtual engine::Object* ReplaceOnRagdoll(bool canWakeUp, bool isDrowning = false);
    void ClearCurrentRagdoll();
    /// Copies positions, rotations and scales of same-named nodes from `model` down onto `ragdoll`, puts each on
    /// `LayerNumber` and gives each bone `velocity`.
    void CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll, const engine::Vec3& velocity) const;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;

    /// Whether this contact may knock the body down at all.
    virtual bool ConsidersContact(const engine::Contact& contact) const;
    virtual void OnCollisionSpecific();
    /// The speed knock-down, every second.
    virtual void VelocityCheck();
    virtual bool IsPlayerBody() const { return false; }

    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<AnimationController> animController;
    engine::Ref<engine::Object> currentRagdoll;
    engine::Ref<engine::Object> ownRagdoll;
    AttackState attackState;

private:
    static constexpr float kSpeedCheckPeriod = 1;

    int rdCollInvulCount = 0;
    int rdExpInvulCount = 0;
    engine::Vec3 lastPosition = engine::kZero;
    float checkSpeedTimer = 0;
    float speedCheckClock = 0;
};

}  // namespace game
