#pragma once

#include <memory>

#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/abilities/IDraggable.h"

namespace engine {
class Template;
}

namespace game {

class CharacterWaterSensor;

/// The health of a person: a crime when the player hurts it, a ragdoll when knocked over or killed, drowning in water.
class HumanoidStatusNPC : public BaseStatusNPC, public IDraggable {
public:
    static constexpr float kRopeDragAcross = 6;  ///< the rope's pull on a body, along and up

    static constexpr float DeductedHpForDrowning = 12;
    static constexpr float VelocityTreshold = 30;
    static constexpr float VelocityReduction = 5;
    static constexpr const char* HipsPath = "metarig/hips";
    static constexpr float kTopple = 2;  ///< radians a second the body starts to fall with

    engine::Ref<CharacterWaterSensor> WaterSensor;  ///< looked up among the children when unset
    bool Ragdollable = true;
    std::shared_ptr<engine::Template> Ragdoll;
    float RagdollDestroyTime = 10;  ///< seconds a corpse lies before it goes
    bool IsTransformer = false;
    float LastWaterHeight = 0;

    static void Describe(engine::Fields<HumanoidStatusNPC>& fields);

    void Init() override;
    void DeInit() override;
    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    void KnockOver(bool byCollision, const engine::Vec3& force) override;
    void Drowning(float waterHeight, float drowningDamageCounter) override;
    /// The rope: the person turns on whoever pulled and is yanked off its feet as a ragdoll that gets up again.
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override;
    /// The NPC hidden and its ragdoll lying in its place, pushed by `force`; one that may wake up stands again once
    /// it has come to rest. Null when it has no ragdoll, lies as one already, or the pool is full.
    virtual engine::Object* ReplaceOnRagdoll(bool canWakeUp, const engine::Vec3& force = engine::kZero);
    engine::Object* GetRagdollHips() const;
    /// The rigid body of the ragdoll's hips bone, which pushes meant for the whole body go to.
    engine::Rigidbody* RagdollHipsBody() const;
    engine::Object* CurrentRagdoll() const { return currentRagdoll.Get(); }
    bool LiesAsRagdoll() const { return currentRagdoll.Get() != nullptr; }

protected:
    void OnCreate() override;
    void OnDie() override;
    void CopyTransformRecurse(engine::Object& model, engine::Object& ragdoll, const engine::Vec3& velocity) const;
    /// The ragdoll template to lie in: the death manager's for the last damage type when the body dies, else its own.
    std::shared_ptr<engine::Template> RagdollFor(bool canWakeUp) const;
    /// The object of the body that carries the ragdoll's hips.
    engine::Object* RagdollHipsObject() const;
    /// Marks the lying body as a corpse, until it goes back to the pool.
    void MarkAsCorpse(engine::Object& ragdoll);

    engine::Ref<engine::Object> currentRagdoll;
    engine::Vec3 ragdollStartVelocity = engine::kZero;
};

}  // namespace game
