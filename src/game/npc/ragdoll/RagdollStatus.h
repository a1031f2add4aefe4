#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Template.h"
#include "game/combat/HitEntity.h"

namespace engine {
class Rigidbody;
}

namespace game {

class CharacterWaterSensor;
class RagdollDamageReciever;
class RagdollWakeUper;

/// A ragdoll's motion: lying as physics, blending its bones into the get-up clip, or playing that clip.
enum class RagdollState { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

/// The health of a body lying as a ragdoll. Its main bones take hits through `RagdollDamageReciever`s; once the
/// bones are at rest it asks its wake-up component to stand the body up. Registered as a living ragdoll between
/// `Init` and `DeInit`.
class RagdollStatus : public HitEntity {
public:
    static constexpr float CanNotWakeUpSpeedPlayer = 0.3f;  ///< metres a second every bone must be under
    static constexpr float CanNotWakeUpSpeedNpc = 0.1f;
    /// Metres a second, on average over a check, that every bone must be under once the body has lain as long as a
    /// stuck player may. A bone wedged against a car that creeps on, or sliding along a kerb, may never come to
    /// rest; the player's body then gets up where it lies rather than lie there for good. One still flung about stays
    /// down, and so does a person's, which waits for rest.
    static constexpr float WedgedWakeUpSpeed = 1;
    static constexpr float BeginCheckWakeUpAbilityTime = 1;
    static constexpr float CheckWakeUpAbilityPeriod = 1;
    static constexpr float HeadDamageMultiplier = 5;
    static constexpr float DefaultDamageMultiplier = 1;
    static constexpr std::string_view HeadName = "head";
    static constexpr std::string_view ChestName = "chest";
    static constexpr float ToSpecificBodyForceCounter = 1.5f;
    /// The bones that take damage.
    static constexpr std::string_view SourcedBonesNames[] = {"hips",        "head",   "chest", "upper_arm.L",
                                                             "upper_arm.R", "shin.L", "shin.R"};

    engine::Ref<RagdollWakeUper> wakeUper;
    engine::TemplateRef BoneSource;  ///< the chest's hit sensor
    engine::Ref<CharacterWaterSensor> WaterSensor;
    std::vector<engine::Ref<RagdollDamageReciever>> damageRecievers;
    float canNotWakeUpSpeed = CanNotWakeUpSpeedNpc;
    engine::Ref<engine::Object> mainRootObject;

    static void Describe(engine::Fields<RagdollStatus>& fields);

    /// Binds the ragdoll to the body it stands in for: health, defence and faction, a receiver on each main bone.
    void Init(float maxHp, float currentHp, const game::Defence& defence, engine::Object* rootObject,
              game::Faction faction);
    /// Unbinds the bones and the water sensor, so that nothing of this use drowns or hurts the body it stood for.
    void DeInit();
    /// Lays the ragdoll down as a corpse: nobody gets up in it, and its water sensor drowns this ragdoll itself, so
    /// that a body knocked into the water once dead floats there as one that drowned does.
    void LieAsCorpse();
    /// Floats the ragdoll by its hips at the surface height `surface`, until it goes back to its pool.
    void Float(float surface);
    /// Every bone gets `force` as a change of velocity, the hit one more.
    void ApplyForce(engine::Rigidbody* bone, const engine::Vec3& force);
    /// Whether every bone moves slower than `canNotWakeUpSpeed`.
    bool BonesAtRest() const;
    /// Whether the player's body has lain longer than a stuck player may and no bone has moved farther since the last
    /// check than `WedgedWakeUpSpeed` allows. Never for a person's body.
    bool LainTooLong() const;
    const std::vector<engine::Ref<engine::Rigidbody>>& Rigidbodies() const { return rigidbodies; }
    /// Whether a knock from the ground or a building at `impact` metres a second hurts the body, noting one that does.
    /// The player's body is hurt by them once a lying, and only by one harder than the blow that threw it down set it
    /// going, by as much again as any knock needs to hurt: the limbs that follow the first down, and the blow's own
    /// fall back, are part of that blow.
    bool TakesWorldKnock(float impact);

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    void Drowning(float waterHeight, float drowningDamageCounter) override;
    /// Its hips, where the body lies: the ragdoll's root stays where the body was swapped for it.
    engine::Vec3 BodyPosition() const override;
    /// The rigid body of the ragdoll's hips bone.
    engine::Rigidbody* HipsBody() const;

protected:
    void OnEnable() override;
    void OnDie() override;

private:
    engine::Routine CheckWakeUpAbility();
    /// Notes where each bone that takes hits is, for the next check's `LainTooLong`.
    void NoteBonePlaces();
    /// Gives `body` a receiver of this ragdoll's hits, `sensed` ones also the hit sensor.
    void BindBone(engine::Rigidbody& body, game::Faction faction, float multiplier, bool sensed);

    std::vector<engine::Ref<engine::Rigidbody>> rigidbodies;
    std::vector<engine::Vec3> bonePlaces;  ///< at the last check, one for each damage receiver
    bool player = false;
    float laidDownSpeed = 0;  ///< metres a second, of its fastest bone as it was laid down
    bool knockedByTheWorld = false;
    bool corpse = false;  ///< laid down dead, with no one to stand up
};

}  // namespace game
