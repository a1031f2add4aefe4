#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"
#include "game/player/AttackState.h"
#include "game/player/abilities/IDraggable.h"

namespace engine {
class AudioClip;
class AudioSource;
class ParticleSystem;
class Rigidbody;
struct Contact;
struct RaycastHit;
}  // namespace engine

namespace game {

class AnimationController;
class RagdollDrowning;
class RagdollWakeUper;
class SurfaceSensor;
class WeaponController;

/// How hard a contact strikes a body, before the knock-down threshold: the approach speed along the contact's
/// normal, tripled for a big dynamic object hitting anyone but the player, doubled from behind.
float CollisionStrength(float approachSpeed, bool bigDynamicHitsNonPlayer, bool fromBehind);
/// Whether a strike knocks the body down. A strike is dealt as its magnitude, so a contact never heals.
bool KnocksDown(float strength, float threshold);
/// The velocity a ragdoll starts with: the last hit's vector scaled by its damage, which counts up to
/// `VelocityTreshold`.
engine::Vec3 RagdollStartVelocity(const engine::Vec3& lastHitVector, float lastDamage);

/// How fast his steps come: twice the larger of the motor's forward and strafe amounts, a quarter of that at a
/// shuffle (0.6 or less), and 0, no steps at all, at 0.1 or less.
float FootstepPace(float forwardAmount, float strafeAmount);
/// One tick of the steps' clock. `timeToClipEnd` is what is left of the last step's clip, run down at `pace`
/// seconds a second; a clock at 0 is stopped. A step sounds at once when a stopped clock starts, and again each
/// time the clip left runs out, which winds the clock up by `clipLength`; a pace of 0 stops it.
struct StepTick {
    float timeToClipEnd = 0;
    bool step = false;
};
StepTick TickSteps(float timeToClipEnd, float pace, float seconds, float clipLength);

/// A humanoid body made of an animated model and a separate ragdoll: it swaps to the ragdoll with the pose copied
/// bone by bone and stands up again through the ragdoll's wake-up component, is knocked down by hard contacts and by
/// speed, drowns, plays its steps, and keeps the attack state that weapons read.
class Human : public HitEntity, public IDraggable {
public:
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float OnCollisionDamageCounter = 1;
    static constexpr float VelocityReduction = 5;
    static constexpr float VelocityTreshold = 35;
    static constexpr float AlarmShoutRange = 20;
    static constexpr float MinVelocityToFall = 22;  ///< metres a second across, measured over a second
    static constexpr float CheckSpeedTime = 2;      ///< seconds after enabling before speed counts
    static constexpr float lowInputMultiplier = 4;
    static constexpr float MinPlayerHealthToHealthPack = 50;
    /// The cosine beyond which a contact's velocity comes from behind.
    static constexpr float kBehindCosine = 0.2f;

    std::vector<std::shared_ptr<engine::AudioClip>> footsteps;
    std::vector<std::shared_ptr<engine::AudioClip>> SwimSplashes;
    float SwimOffset = -1.6f;  ///< metres below the surface the body swims at
    float SwimLerpMult = 5;
    float DamagePerDrow = 10;
    engine::Ref<engine::ParticleSystem> WaterEffect;
    engine::TemplateRef Ragdoll;
    /// The wake-up component put on a ragdoll that may get up; none leaves every ragdoll lying.
    engine::TemplateRef RagdollWakeUper;
    /// Seconds after which a ragdoll that cannot get up is cleared; 0 keeps it.
    float DestroyTime = 0;
    /// When that clearing is due, in game time; 0 for none.
    double DestroyRagdollTime = 0;
    int LayerNumber = 12;  ///< given to every node of the ragdoll
    float OnCollisionKnockingTreshold = 10;
    engine::Ref<engine::Object> rootModel;
    bool IsTransformer = false;
    bool IsSwiming = false;
    bool IsDrowning = false;

    static void Describe(engine::Fields<Human>& fields);

    void Initialization(bool setUpHealth, bool registerIManager) override;
    void InitializationWithoutHPAndAnimator();
    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// Drowning damage: `DamagePerDrow` a second times the multiplier.
    void Drowning(float waterHight, float drowningDamageMult) override;
    /// Kills outright, past the defences: for a body in a vehicle that is destroyed.
    void FastDead(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                  const engine::Vec3& hitVector);

    /// Counted immunities: each request adds one, each release takes one, never below none.
    bool RDCollInvul() const { return rdCollInvulCount > 0; }
    void SetRDCollInvul(bool on);
    bool RDExpInvul() const { return rdExpInvulCount > 0; }
    void SetRDExpInvul(bool on);
    bool RDFullInvul() const { return RDCollInvul() && RDExpInvul(); }
    void SetRDFullInvul(bool on);

    engine::Rigidbody* MainRigidbody() const { return mainRigidbody.Get(); }
    engine::Object* CurrentRagdoll() const { return currentRagdoll.Get(); }
    /// When his ragdoll was last cleared and he stood again, in game time; never, before.
    double RoseAt() const { return roseAt; }
    engine::Object* GetHips() const;
    engine::Object* GetMetarig() const;
    engine::Object* GetRagdollHips() const;
    /// The model whose bones the body poses; `Initialization` looks for one only while none is set.
    void SetRootModel(engine::Object* model) { rootModel = model; }
    game::SurfaceSensor* SurfaceSensor() const;

    /// The archetype of the weapon in hand as a number (0 ranged, 1 grenade, 2 melee); 2 without weapons.
    int GetWeaponType() const;
    /// The kind of the gun in hand, or -1 for none.
    int GetRangedWeaponType() const;
    /// Takes up a weapon of that archetype, when there is one.
    void ChangeTypeOfWeapon(int archetype);
    /// Puts away whatever is in hand for the fists, unless they are in hand already: swimming, on the rope, jumping
    /// up a wall.
    void SwitchToFists();
    /// A weapon that needs no ammunition, or a gun with some left.
    bool CheckWeaponAmmoExist() const;
    /// The weapons aim (true) or are held (false).
    void Aim(bool status);
    /// Attacks with the weapon in hand: at will, at an entity, or along a direction.
    void Attack();
    void Attack(HitEntity& victim);
    void Attack(const engine::Vec3& direction);

    /// Resumes a reload that the ragdoll interrupted.
    void CheckReloadOnWakeUp();
    /// The rope throws the body into a ragdoll that may get up and pulls it.
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override;

    /// Swaps the body for its ragdoll, posed as the body is and moving as the last hit drove it. A ragdoll that may
    /// wake up gets a wake-up component bound to this body; one that cannot is the death ragdoll.
    virtual engine::Object* ReplaceOnRagdoll(bool canWakeUp, bool isDrowning = false);
    virtual engine::Object* ReplaceOnRagdoll(bool canWakeUp, const engine::Vec3& forceVector, bool isDrowning);
    void ClearCurrentRagdoll();
    /// Floats the ragdoll in use with its hips at `waterHeight`, until it is cleared.
    void FloatRagdoll(float waterHeight);
    /// Copies positions, rotations and scales of same-named nodes from `model` down onto `ragdoll`, puts each on
    /// `LayerNumber` and gives each bone `velocity`.
    void CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll, const engine::Vec3& velocity) const;

    /// The footfall marks of the clips, shared with the city's walkers. The body's steps are paced by its speed
    /// (`Footsteps`), so a mark sounds only a step that pace does not: one landing from a standstill.
    void Footstep();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;
    void OnDie() override;

    /// The swap itself; `initRagdoll` is the ragdoll used.
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::Object*& initRagdoll, bool isDrowning);
    /// The death after the flag is set: the reports, the pickup and the body's own end.
    void AfterDeath();
    virtual void OnDieSpecific();
    /// What the body leaves where it dies: money behind it; ahead of it a health kit while the player is low, else
    /// rounds for the gun in its hand.
    virtual void DropPickup();
    /// Pulls the body to swimming depth under the surface at `waterHeight`.
    virtual void Swim(float waterHeight);
    /// Whether this contact may knock the body down at all.
    virtual bool ConsidersContact(const engine::Contact& contact) const;
    virtual void OnCollisionSpecific();
    /// The speed knock-down, every second.
    virtual void VelocityCheck();
    virtual bool IsPlayerBody() const { return false; }
    /// Whether the surface below says the body stands on something or is in water, for its steps.
    bool OnSurfaceForSteps() const;
    /// His steps, or splashes in water, for a step of `seconds`, paced by how fast the motor drives him.
    void Footsteps(float seconds);
    /// The steps' pace now: none off the ground and out of the water.
    float StepPace() const;

    engine::Ref<engine::Rigidbody> mainRigidbody;
    engine::Ref<AnimationController> animController;
    engine::Ref<game::WeaponController> weaponController;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::Object> currentRagdoll;
    double roseAt = -engine::kInfinity;
    engine::Ref<engine::Object> specificRagdoll;
    engine::Ref<RagdollDrowning> ragdollDrowning;
    AttackState attackState;
    int footstepIndex = 0;
    int SplashIndex = 0;
    float timeToClipEnd = 0;

private:
    static constexpr float kSpeedCheckPeriod = 1;

    int rdCollInvulCount = 0;
    int rdExpInvulCount = 0;
    engine::Vec3 lastPosition = engine::kZero;
    float checkSpeedTimer = 0;
    float speedCheckClock = 0;
};

}  // namespace game
