/*
 * Lets street props stand without a rigid body until a blow, a rope or their death sets them
 * loose. Contacts, whether on the prop or on a support collider, end in the prop's
 * HandleCollision, which adds up what one body delivers in one step and decides whether the prop
 * gives way. A prop with health also turns the blow into damage, and its death event swaps it for
 * a pooled broken model or, failing that, topples it. Enabling enters a prop in its
 * configuration's list, which the manager walks every step to cap speeds; switching the object off
 * restores the standing pose.
 */
#include "game/world/props/PseudoDynamicObject.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/abilities/RopeDragAbility.h"

namespace game {

REGISTER_TYPE(PdoConfiguration);
REGISTER_TYPE(PseudoDynamicObject);
REGISTER_TYPE(ComplexPseudoDynamicObject);
REGISTER_TYPE(PhysModelPseudoDynamicObject);
REGISTER_TYPE(PseudoDynamicObjectSupport);
REGISTER_TYPE(PDOManager);

void PdoConfiguration::Describe(engine::Fields<PdoConfiguration>& fields) {
    fields.Add("BodyMass", &PdoConfiguration::BodyMass);
    fields.Add("StayImpulse", &PdoConfiguration::StayImpulse);
    fields.Add("MaxVelocity", &PdoConfiguration::MaxVelocity);
}

// Dead references are dropped here as well, so the list does not grow with props that are gone. A
// prop enabled twice is still listed once.
void PdoConfiguration::Add(PseudoDynamicObject& prop) {
    std::erase_if(m_UpdateList, [](const auto& entry) { return !entry; });
    if (std::ranges::find(m_UpdateList, engine::Ref<PseudoDynamicObject>(&prop)) == m_UpdateList.end()) {
        m_UpdateList.emplace_back(&prop);
    }
}

void PdoConfiguration::Remove(PseudoDynamicObject& prop) {
    std::erase_if(m_UpdateList, [&prop](const auto& entry) { return !entry || entry.Get() == &prop; });
}

void PdoConfiguration::CallOnFixedUpdate() {
    const size_t count = m_UpdateList.size();
    // The loop goes by index and checks both the starting count and the current size, so a list
    // that shrinks meanwhile is not read past its end and entries added meanwhile wait for the
    // next step.
    for (size_t i = 0; i < count && i < m_UpdateList.size(); ++i) {
        PseudoDynamicObject* prop = m_UpdateList[i].Get();
        engine::Rigidbody* body = prop ? prop->OwnRigidbody() : nullptr;
        if (body == nullptr) continue;
        const engine::Vec3 velocity = body->Velocity();
        // Comparing squares spares a square root for props under the cap. With a cap of 75, a
        // speed of 100 gives 10000 > 5625 and is scaled down to 75 in the same direction.
        if (engine::SqrLength(velocity) > MaxSqrVelocity())
            body->SetVelocity(engine::Normalized(velocity) * MaxVelocity);
    }
}

void PseudoDynamicObject::Describe(engine::Fields<PseudoDynamicObject>& fields) {
    fields.Add("m_Config", &PseudoDynamicObject::m_Config);
    fields.Add("_turnOnObjects", &PseudoDynamicObject::_turnOnObjects);
    fields.Add("_turnOffObjects", &PseudoDynamicObject::_turnOffObjects);
    fields.Add("m_Animation", &PseudoDynamicObject::m_Animation);
}

// OnEnable does the same capture, and whichever runs first sets started. The pose is thus taken
// once, and a later enabling cannot overwrite it with that of a fallen prop.
void PseudoDynamicObject::OnStart() {
    if (started) return;
    started = true;
    initialPosition = Position();
    initialRotation = Rotation();
    if (!m_Animation) m_Animation = Owner().Get<engine::Animator>();
}

void PseudoDynamicObject::OnEnable() {
    if (!started) {
        // The pose to come back to is the one it was placed with, before anything could push it.
        started = true;
        initialPosition = Position();
        initialRotation = Rotation();
        if (!m_Animation) m_Animation = Owner().Get<engine::Animator>();
    }
    if (m_Animation) m_Animation->SetEnabled(true);
    for (const auto& object : _turnOnObjects) {
        if (object) object->SetActive(false);
    }
    for (const auto& object : _turnOffObjects) {
        if (object) object->SetActive(true);
    }
    if (m_Config) m_Config->Add(*this);
}

void PseudoDynamicObject::OnDisable() {
    if (m_Config) m_Config->Remove(*this);
    // Disabling just this component leaves a tumbling prop as it is. Only when the object itself
    // is off, and a body was added, is the prop put back.
    if (Owner().ActiveInHierarchy() || !ownRigidbody) return;
    ownRigidbody->Destroy();
    ownRigidbody = nullptr;
    // Clearing the flag along with the body lets the next hit add a new one; left set, the prop
    // would ignore every later collision.
    alreadyDynamic = false;
    Owner().SetPose(initialPosition, initialRotation);
    if (m_Animation) m_Animation->SetEnabled(true);
}

// Safe defaults are not needed from the caller: zero vectors simply free the prop to fall. Later
// calls reuse the body and only add their push.
void PseudoDynamicObject::ReplaceOnDynamic(const engine::Vec3& force, const engine::Vec3& direction) {
    // A sign that goes on turning as it tumbles would fight the fall.
    if (m_Animation) m_Animation->SetEnabled(false);
    if (!alreadyDynamic) {
        alreadyDynamic = true;
        ownRigidbody = &Owner().Add<engine::Rigidbody>();
        if (!ownRigidbody) return;
        // Without a configuration the class default applies, a mass of 190.
        ownRigidbody->SetMass(static_cast<float>(m_Config ? m_Config->BodyMass : PdoConfiguration{}.BodyMass));
    }
    if (!ownRigidbody) return;
    ownRigidbody->AddForce(force, engine::ForceMode::Impulse);
    ownRigidbody->AddTorque(direction, engine::ForceMode::Impulse);
}

void PseudoDynamicObject::Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) {
    // The rope needs a body to pull on, so the prop is freed first, without a push of its own.
    ReplaceOnDynamic(engine::kZero, engine::kZero);
    if (ownRigidbody) RopeDragAbility::Push(*ownRigidbody, 1, 1, engine::kZero, raycastHit, source);
}

// A blow is continued only by the same body at the same time stamp; another body, a later step or
// a null body starts from zero. Callers get the state before their touch, so they can tell what it
// adds.
PseudoDynamicObject::Blow PseudoDynamicObject::AddToBlow(const engine::Rigidbody* by, float impulse, float speed) {
    const double now = World().Time().Now();
    if (by == nullptr || blow.By != by || blow.At != now) blow = {by, now, 0, 0};
    const Blow before = blow;
    blow.Impulse += impulse;
    blow.Speed = std::max(blow.Speed, speed);
    return before;
}

void PseudoDynamicObject::HandleCollision(float impulse, const engine::Vec3& relativeVelocity,
                                          engine::Rigidbody* otherBody, const engine::Vec3& /*point*/,
                                          const engine::Vec3& /*normal*/, engine::Object* /*other*/) {
    if (alreadyDynamic || IsDead() || otherBody == nullptr) return;
    const float stay = m_Config ? m_Config->StayImpulse : PdoConfiguration{}.StayImpulse;
    // With StayImpulse at 9000, two touches of 5000 from one car in one step add up: the first
    // sees 0 + 5000 and the prop stands, the second sees 5000 + 5000 and it gives way.
    if (AddToBlow(otherBody, impulse, 0).Impulse + impulse < stay) return;
    // The prop gives way: the car carries on as if it had met nothing, and the prop starts to fall.
    otherBody->SetVelocity(relativeVelocity);
    ReplaceOnDynamic(engine::kZero, engine::kZero);
}

void PseudoDynamicObject::OnContactEnter(const engine::Contact& contact) {
    // The first contact point stands for the whole contact below, so there has to be one.
    if (contact.Points.empty()) return;
    HandleCollision(engine::Length(contact.Impulse), contact.RelativeVelocity, contact.OtherBody,
                    contact.Points.front().Point, contact.Points.front().Normal,
                    contact.Other ? &contact.Other->Owner() : nullptr);
}

void ComplexPseudoDynamicObject::Describe(engine::Fields<ComplexPseudoDynamicObject>& fields) {
    fields.Extends<PseudoDynamicObject>();
    fields.Add("_destroyDelay", &ComplexPseudoDynamicObject::_destroyDelay);
    fields.Add("_physModelPrefab", &ComplexPseudoDynamicObject::_physModelPrefab);
    fields.Add("HitEntity", &ComplexPseudoDynamicObject::HitEntity);
    fields.Add("DamageCoeff", &ComplexPseudoDynamicObject::DamageCoeff);
}

bool ComplexPseudoDynamicObject::IsDead() const {
    return HitEntity && HitEntity->IsDead();
}

void ComplexPseudoDynamicObject::OnStart() {
    PseudoDynamicObject::OnStart();
    // The member HitEntity hides the class of the same name here, hence the game:: qualifier.
    if (!HitEntity) HitEntity = Get<game::HitEntity>();
    // What aims at the prop or measures its way to it does so by the prop's own shape.
    if (HitEntity && !HitEntity->MainCollider) HitEntity->MainCollider = Get<engine::Collider>();
}

void ComplexPseudoDynamicObject::OnEnable() {
    PseudoDynamicObject::OnEnable();
    if (!HitEntity) HitEntity = Get<game::HitEntity>();
    // A scene without pools (a template looked at on its own) has nowhere to keep the broken model: it just falls.
    if (PoolManager* pool = Instances::Find<PoolManager>(); pool && _physModelPrefab)
        pool->InitPoolingPrefab(*_physModelPrefab, 1);
    if (HitEntity) {
        // Paired with the removal in OnDisable, so that switching the prop off and on does not
        // leave two handlers for one death.
        HitEntity->DiedEvent.Add(this, &ComplexPseudoDynamicObject::InitPhysModel);
        // A prop that was broken before it was switched off comes back alive, since a dead one
        // would take no more damage.
        if (HitEntity->IsDead()) HitEntity->Resurrect(true);
    }
    // Without a broken model to swap in, death only topples the prop. Each enabling arms the swap
    // again.
    _isDestroyable = static_cast<bool>(_physModelPrefab);
}

void ComplexPseudoDynamicObject::OnDisable() {
    PseudoDynamicObject::OnDisable();
    if (HitEntity) HitEntity->DiedEvent.Remove(this, &ComplexPseudoDynamicObject::InitPhysModel);
}

void ComplexPseudoDynamicObject::HandleCollision(float impulse, const engine::Vec3& relativeVelocity,
                                                 engine::Rigidbody* otherBody, const engine::Vec3& point,
                                                 const engine::Vec3& normal, engine::Object* other) {
    // Taken before the hit, because OnHit can kill the prop and its death can free it. Comparing
    // with the state afterwards shows whether this very blow felled it.
    const bool standing = !alreadyDynamic && !IsDead();
    if (HitEntity && !HitEntity->IsDead()) {
        // A body moving away does no harm; a negative hit would heal the prop. One that met another of its boxes in
        // this step deals only what this touch is harder by.
        const float speed = std::max(0.0f, engine::Dot(relativeVelocity, normal));
        // Two boxes touched at 12 and then 15 deal 12 and then 3, so the blow totals its hardest
        // touch, 15. The impulse passed is 0, as the base method adds it to the same blow later;
        // it passes speed 0 in turn, and neither disturbs the other's figure.
        const float damage = std::max(0.0f, speed - AddToBlow(otherBody, 0, speed).Speed);
        game::HitEntity* attacker = other ? other->FindInChildren<Player>(true) : nullptr;
        HitEntity->OnHit(DamageType::Collision, attacker, damage, point, engine::Normalized(normal), 0);
    }
    // Broken (or felled) by this very blow, it gives way as a toppled prop does: what hit it carries on, where the
    // step had stopped it dead against a prop that is no longer there.
    if (standing && IsDead() && otherBody) {
        otherBody->SetVelocity(relativeVelocity);
        return;
    }
    // A prop that outlives the damage can still be knocked over by impulse alone.
    PseudoDynamicObject::HandleCollision(impulse, relativeVelocity, otherBody, point, normal, other);
}

void ComplexPseudoDynamicObject::InitPhysModel() {
    if (!_isDestroyable) {
        ReplaceOnDynamic(engine::kZero, engine::kZero);
        return;
    }
    // Disarmed before the swap, so another death before the next enabling topples the prop instead
    // of fetching a second model.
    _isDestroyable = false;
    PoolManager* pool = Instances::Find<PoolManager>();
    // The pose must be read while the prop is still active: switching off a tumbling prop moves it
    // back to its initial place, and the model would appear there.
    engine::Object* model = pool ? pool->GetFromPool(*_physModelPrefab, Position(), Rotation()) : nullptr;
    // A full pool, or none: the prop just falls over.
    if (model == nullptr) {
        ReplaceOnDynamic(engine::kZero, engine::kZero);
        return;
    }
    model->SetLocalScale(Owner().LocalScale());
    Owner().SetActive(false);
    if (auto* broken = model->Get<PhysModelPseudoDynamicObject>()) {
        broken->Destroy(HitEntity ? HitEntity->LastHitVector * DamageCoeff : engine::kZero);
    }
    // A model can only have come from a pool, so pool is not null here.
    pool->ReturnToPoolWithDelay(model, _destroyDelay);
}

void PhysModelPseudoDynamicObject::Describe(engine::Fields<PhysModelPseudoDynamicObject>& /*fields*/) {}

void PhysModelPseudoDynamicObject::OnStart() {
    for (engine::Rigidbody* part : Owner().FindAllInChildren<engine::Rigidbody>(true)) {
        _pdoParts.emplace_back(part);
        // Both lists grow together and entries are never erased, so one index names a part and its
        // pose. Poses are local, which lets the model be reassembled wherever it was last placed.
        _initialTransformParts.push_back({part->Owner().LocalPosition(), part->Owner().LocalRotation()});
    }
}

void PhysModelPseudoDynamicObject::Destroy(const engine::Vec3& force) {
    for (const auto& part : _pdoParts) {
        if (!part) continue;
        part->AddForce(force);
        part->AddTorque(force);
    }
}

// Runs through DeInit. A part that no longer exists is skipped without shifting the others'
// indices.
void PhysModelPseudoDynamicObject::Restore() {
    for (size_t i = 0; i < _pdoParts.size(); ++i) {
        engine::Rigidbody* part = _pdoParts[i].Get();
        if (part == nullptr) continue;
        part->SetVelocity(engine::kZero);
        part->Owner().SetLocalPose(_initialTransformParts[i].Position, _initialTransformParts[i].Rotation);
    }
}

void PseudoDynamicObjectSupport::Describe(engine::Fields<PseudoDynamicObjectSupport>& fields) {
    fields.Add("_mainPDO", &PseudoDynamicObjectSupport::_mainPDO);
}

void PseudoDynamicObjectSupport::OnContactEnter(const engine::Contact& contact) {
    PseudoDynamicObject* main = _mainPDO.Get();
    // Checked ahead of the empty-contact test, so a support set up without its prop is reported on
    // its first contact of any kind.
    if (main == nullptr) throw std::runtime_error("PseudoDynamicObjectSupport without its prop on " + Owner().Name);
    if (contact.Points.empty()) return;
    // The call is virtual, so a prop with health takes damage through its supports too, and
    // touches on several supports count toward one blow.
    main->HandleCollision(engine::Length(contact.Impulse), contact.RelativeVelocity, contact.OtherBody,
                          contact.Points.front().Point, contact.Points.front().Normal,
                          contact.Other ? &contact.Other->Owner() : nullptr);
}

void PDOManager::Describe(engine::Fields<PDOManager>& fields) {
    fields.Add("m_PdoConfigs", &PDOManager::m_PdoConfigs);
}

void PDOManager::OnStep() {
    // Only configurations listed here are capped; props of an unlisted one tumble without a speed
    // limit.
    for (const auto& config : m_PdoConfigs) {
        if (config) config->CallOnFixedUpdate();
    }
}

}  // namespace game
