#pragma once

#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"
#include "game/player/abilities/IDraggable.h"

namespace engine {
class Rigidbody;
struct RaycastHit;
}  // namespace engine

namespace game {

class RagdollStatus;

/// A ragdoll's main bone: passes hits, scaled, to the ragdoll's health and pushes the body; hard knocks against
/// the world hurt it too.
class RagdollDamageReciever : public HitEntity, public IDraggable {
public:
    static constexpr float AppliedForceReducer = 20;
    static constexpr float MaxVelocityCounter = 15;
    static constexpr float kKnockThreshold = 6;  ///< metres a second along the contact normal
    static constexpr int kHipsSearchDepth = 20;
    static constexpr float kDragMultiplier = 6;

    engine::Ref<RagdollStatus> RdStatus;
    float DamageMultiplier = 1;
    engine::Ref<engine::Object> RecieverSensor;
    engine::Ref<engine::Object> rootParent;

    static void Describe(engine::Fields<RagdollDamageReciever>& fields);

    float Magnitude() const;
    engine::Rigidbody* BodyPartRigidbody() const { return rigidBody.Get(); }

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// The rope pulls the hips, knocking a body that is getting up back down.
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override;

protected:
    void OnCreate() override;
    void OnContactEnter(const engine::Contact& contact) override;

private:
    engine::Ref<engine::Rigidbody> rigidBody;
};

}  // namespace game
