#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"
#include "game/foundation/pool/IInitable.h"
#include "game/player/abilities/IDraggable.h"

namespace engine {
class Animator;
class Rigidbody;
class Template;
}  // namespace engine

namespace game {

class HitEntity;
class PseudoDynamicObject;

/// Tuning shared by many props.
class PdoConfiguration : public engine::Data<PdoConfiguration> {
public:
    int BodyMass = 190;
    float StayImpulse = 9000;  ///< collision impulses below it leave a prop standing
    float MaxVelocity = 75;    ///< metres a second

    static void Describe(engine::Fields<PdoConfiguration>& fields);

    float MaxSqrVelocity() const { return MaxVelocity * MaxVelocity; }
    void Add(PseudoDynamicObject& prop);
    void Remove(PseudoDynamicObject& prop);
    /// Caps the speed of every tumbling prop of this configuration.
    void CallOnFixedUpdate();

private:
    std::vector<engine::Ref<PseudoDynamicObject>> m_UpdateList;
};

/// A static prop (lamp post, bench, hydrant, bin) that costs no physics until something hits it hard enough; then it
/// becomes a free body and tumbles. When its object is switched off (its sector goes) it stands in its place again.
class PseudoDynamicObject : public engine::Component, public IDraggable {
public:
    std::shared_ptr<PdoConfiguration> m_Config;
    std::vector<engine::Ref<engine::Object>> _turnOnObjects;
    std::vector<engine::Ref<engine::Object>> _turnOffObjects;
    /// The prop's own animation (a turning sign, a swaying flag), found on its object when not set: it stops while
    /// the prop lies knocked over and runs again once it stands in its place.
    engine::Ref<engine::Animator> m_Animation;

    static void Describe(engine::Fields<PseudoDynamicObject>& fields);

    /// Makes it a body (once) and pushes it: `force` an impulse, `direction` an angular impulse.
    void ReplaceOnDynamic(const engine::Vec3& force, const engine::Vec3& direction);
    /// The rope knocks the prop over and pulls it towards `source`.
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override;
    virtual bool IsDead() const { return false; }
    /// A collision of `impulse` from a body moving at `relativeVelocity` relative to the prop.
    virtual void HandleCollision(float impulse, const engine::Vec3& relativeVelocity, engine::Rigidbody* otherBody,
                                 const engine::Vec3& point, const engine::Vec3& normal, engine::Object* other);
    bool AlreadyDynamic() const { return alreadyDynamic; }
    engine::Rigidbody* OwnRigidbody() const { return ownRigidbody.Get(); }

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnContactEnter(const engine::Contact& contact) override;

    engine::Ref<engine::Rigidbody> ownRigidbody;
    bool alreadyDynamic = false;
    bool started = false;
    engine::Vec3 initialPosition = engine::kZero;
    engine::Quat initialRotation = engine::kIdentity;

    /// What one body strikes the prop with in a step, over all the prop's boxes: a car that meets a bench's seat and
    /// backrest at once deals one blow, as it did to a bench of one box.
    struct Blow {
        const engine::Rigidbody* By = nullptr;
        double At = -1;
        float Impulse = 0;  ///< summed over the boxes met
        float Speed = 0;    ///< the hardest of them
    };
    /// Counts a touch into the blow `by` strikes in this step, and returns the blow as it was before it.
    Blow AddToBlow(const engine::Rigidbody* by, float impulse, float speed);

private:
    Blow blow;
};

/// A prop with health: collisions hurt it, and on death it is swapped for a pooled model of loose parts.
class ComplexPseudoDynamicObject : public PseudoDynamicObject {
public:
    float _destroyDelay = 5;
    std::shared_ptr<engine::Template> _physModelPrefab;
    engine::Ref<game::HitEntity> HitEntity;
    float DamageCoeff = 1000;

    static void Describe(engine::Fields<ComplexPseudoDynamicObject>& fields);

    bool IsDead() const override;
    void HandleCollision(float impulse, const engine::Vec3& relativeVelocity, engine::Rigidbody* otherBody,
                         const engine::Vec3& point, const engine::Vec3& normal, engine::Object* other) override;

protected:
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void InitPhysModel();

    bool _isDestroyable = false;
};

/// The broken model of a complex prop: parts that fly apart, put back together when it returns to the pool.
class PhysModelPseudoDynamicObject : public engine::Component, public IInitable {
public:
    static void Describe(engine::Fields<PhysModelPseudoDynamicObject>& fields);

    void Init() override {}
    void DeInit() override { Restore(); }
    void Destroy(const engine::Vec3& force);
    void Restore();

private:
    void OnStart() override;

    struct TransformData {
        engine::Vec3 Position;
        engine::Quat Rotation;
    };
    std::vector<engine::Ref<engine::Rigidbody>> _pdoParts;
    std::vector<TransformData> _initialTransformParts;
};

/// An extra collider of a prop, forwarding its collisions.
class PseudoDynamicObjectSupport : public engine::Component {
public:
    engine::Ref<PseudoDynamicObject> _mainPDO;
    static void Describe(engine::Fields<PseudoDynamicObjectSupport>& fields);

private:
    void OnContactEnter(const engine::Contact& contact) override;
};

/// Caps the speed of tumbling props every physics step.
class PDOManager : public engine::Component {
public:
    std::vector<std::shared_ptr<PdoConfiguration>> m_PdoConfigs;
    static void Describe(engine::Fields<PDOManager>& fields);

private:
    void OnStep() override;
};

}  // namespace game
