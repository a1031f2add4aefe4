/*
 * Tracks what is inside a trigger volume while the volume is active, and builds growth and
 * periodic damage on top of that. Activation switches the sensor on and fills the collider list
 * with an overlap query; trigger reports then add and remove entries, and the step ends a timed
 * area. The growing area resizes a sphere sensor as it steps. The damaging area keeps a second
 * list, of entities resolved from those colliders, and hits it once a period. All three share
 * effectIsActive, which the Activate and Deactivate overrides test before touching their own
 * state.
 */
#include "game/combat/explosions/EffectArea.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/combat/combos/Buffs.h"
#include "game/npc/status/BodyPartDamageReciever.h"

namespace game {

REGISTER_TYPE(EffectArea);
REGISTER_TYPE(EffectGrowingArea);
REGISTER_TYPE(DamageOverTimeArea);

namespace {

/// Metres: the sphere that stands in for a sensor of a shape the area cannot copy.
constexpr float kFallbackRadius = 1;

template <class T>
bool Listed(const std::vector<engine::Ref<T>>& list, const T* item) {
    return std::ranges::any_of(list, [&](const engine::Ref<T>& entry) { return entry.Get() == item; });
}

// References that have gone empty are swept out along with the item.
template <class T>
void Unlist(std::vector<engine::Ref<T>>& list, const T* item) {
    std::erase_if(list, [&](const engine::Ref<T>& entry) { return !entry || entry.Get() == item; });
}

}  // namespace

void EffectArea::Describe(engine::Fields<EffectArea>& fields) {
    fields.Add("DebugLog", &EffectArea::DebugLog);
    fields.Add("TriggerCollider", &EffectArea::TriggerCollider);
    fields.Add("EffectDuration", &EffectArea::EffectDuration);
    fields.Add("AffectedLayers", &EffectArea::AffectedLayers);
    fields.Add("VisualEffects", &EffectArea::VisualEffects);
}

void EffectArea::OnCreate() {
    if (!TriggerCollider) TriggerCollider = Get<engine::Collider>();
    if (TriggerCollider) {
        TriggerCollider->SetIsTrigger(true);
        // The sensor stays off until Activate, so a timed area gathers nothing while it waits.
        TriggerCollider->SetEnabled(false);
    }
    if (VisualEffects) {
        VisualEffects->EffectDuration = EffectDuration;
        VisualEffects->StartEffect();
    }
}

void EffectArea::OnEnable() {
    if (IsPermanent()) Activate();
}

void EffectArea::OnDisable() {
    if (IsPermanent()) Deactivate();
}

// The unqualified call is virtual, so a derived area's own Activate runs. On an area already
// active that call returns early, yet the new initiator is kept and later hits are credited to it.
void EffectArea::Activate(HitEntity* initiator) {
    areaInitiator = initiator;
    Activate();
}

void EffectArea::Activate() {
    if (effectIsActive) return;
    effectIsActive = true;
    activationTime = World().Time().Now();
    if (TriggerCollider) {
        TriggerCollider->SetEnabled(true);
        // Fills the list now instead of waiting for enter reports. If a report for the same
        // collider follows, Admits refuses the duplicate.
        CheckTrigger(*TriggerCollider);
    }
    StartEffect();
    if (VisualEffects) VisualEffects->StartEffect();
}

void EffectArea::Deactivate() {
    if (!effectIsActive) return;
    if (TriggerCollider) TriggerCollider->SetEnabled(false);
    // Emptied outright, so the next activation starts from nothing whether or not exit reports
    // arrive for a disabled sensor.
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (VisualEffects) VisualEffects->StopEffect();
}

// Replaces the earlier list. Colliders already listed as affected stay there, so set this before
// activating.
void EffectArea::SetIgnorable(std::vector<engine::Collider*> colliders) {
    ignoreColliders.assign(colliders.begin(), colliders.end());
}

void EffectArea::StartEffect() {
    if (!DebugLog) return;
    for (const auto& collider : affectedColliders) {
        if (collider) engine::LogInfo("EffectArea {} affects {}", Owner().Name, collider->Owner().Name);
    }
}

void EffectArea::OnStep() {
    // Without the permanence test a duration of 0 would end the area on its first step.
    if (effectIsActive && !IsPermanent() && World().Time().Now() - activationTime >= EffectDuration) Deactivate();
}

bool EffectArea::Ignores(const engine::Collider& collider) const {
    return Listed(ignoreColliders, &collider);
}

bool EffectArea::Admits(const engine::Collider& collider) const {
    return AffectedLayers.Has(collider.Owner().Layer) && !Ignores(collider) && !Listed(affectedColliders, &collider);
}

void EffectArea::OnTriggerEnter(engine::Collider& other) {
    if (effectIsActive && Admits(other)) affectedColliders.emplace_back(&other);
}

// Runs even when the area is inactive or the collider was never listed; removing an absent entry
// changes nothing.
void EffectArea::OnTriggerExit(engine::Collider& other) {
    if (AffectedLayers.Has(other.Owner().Layer)) Unlist(affectedColliders, &other);
}

void EffectArea::CheckTrigger(const engine::Collider& sensor) {
    auto& physics = engine::App().State<engine::Physics>();
    const engine::QueryOptions options{.Mask = AffectedLayers};
    const engine::Vec3 at = Position();
    const engine::ColliderShape shape = sensor.Shape();
    std::vector<engine::Collider*> found;
    const engine::Vec3 centre = at + sensor.Rotation() * shape.Center;
    switch (shape.Is) {
        case engine::ColliderShape::Kind::Sphere: found = physics.OverlapSphere(centre, shape.Radius, options); break;
        case engine::ColliderShape::Kind::Box:
            found = physics.OverlapBox(centre, sensor.WorldBounds().Extents(), sensor.Rotation(), options);
            break;
        case engine::ColliderShape::Kind::Capsule: {
            engine::Vec3 axis = engine::kZero;
            axis[shape.Axis] = 1;
            // Offset from the capsule's middle to the centre of each end sphere. A height of 2 and
            // a radius of 0.5 give 0.5 each way: 1 metre between the centres plus two caps of 0.5
            // make up the full 2.
            const engine::Vec3 half = sensor.Rotation() * axis * (shape.Height / 2 - shape.Radius);
            found = physics.OverlapCapsule(centre + half, centre - half, shape.Radius, options);
            break;
        }
        default: found = physics.OverlapSphere(at, kFallbackRadius, options); break;
    }
    for (engine::Collider* collider : found) {
        // The query already filters by layer; Admits adds the ignore list and the duplicate check.
        // The sensor may overlap its own query, so it is left out by hand.
        if (collider != &sensor && Admits(*collider)) affectedColliders.emplace_back(collider);
    }
}

void EffectGrowingArea::Describe(engine::Fields<EffectGrowingArea>& fields) {
    fields.Extends<EffectArea>();
    fields.Add("DebugLog_EGArea", &EffectGrowingArea::DebugLog_EGArea);
    fields.Add("MinRadius", &EffectGrowingArea::MinRadius);
    fields.Add("MaxRadius", &EffectGrowingArea::MaxRadius);
    fields.Add("GrowPerSecond", &EffectGrowingArea::GrowPerSecond);
    fields.Add("StartFromMin", &EffectGrowingArea::StartFromMin);
}

void EffectGrowingArea::OnCreate() {
    // Must come first: the base resolves an unset TriggerCollider, which the cast below reads. For
    // a sensor that is not a sphere the cast gives null, and the radius is then only a number that
    // changes no collider.
    EffectArea::OnCreate();
    defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    sphereTriggerCollider = dynamic_cast<engine::SphereCollider*>(TriggerCollider.Get());
    SetAreaRadius(defaultRadius);
}

void EffectGrowingArea::SetAreaRadius(float radius) {
    currRadius = radius;
    if (sphereTriggerCollider) sphereTriggerCollider->SetRadius(radius);
}

void EffectGrowingArea::Activate() {
    // Tested here as well as in the base, or a second call would shrink or widen a running area
    // back to its default radius.
    if (effectIsActive) return;
    // Back to the start before the first fill: a reused area must not list what its last use grew over.
    SetAreaRadius(defaultRadius);
    EffectArea::Activate();
}

void EffectGrowingArea::OnStep() {
    EffectArea::OnStep();
    // The base step may just have ended the area, hence the fresh look at the flag. Growth stops
    // once the radius is outside the range: from 1 to 3 at 4 metres a second and steps of 0.25
    // seconds it goes 1, 2, 3, 4 and stays at 4.
    if (!effectIsActive || GrowPerSecond == 0 || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * World().Time().Delta());
}

void DamageOverTimeArea::Describe(engine::Fields<DamageOverTimeArea>& fields) {
    fields.Extends<EffectGrowingArea>();
    fields.Add("DebugLog_DoTArea", &DamageOverTimeArea::DebugLog_DoTArea);
    fields.Add("TicPeriod", &DamageOverTimeArea::TicPeriod);
    fields.Add("DamagePerTic", &DamageOverTimeArea::DamagePerTic);
    fields.Add("DamageType", &DamageOverTimeArea::DamageType);
}

// Limbs that reroute to the same entity all resolve to that one entity. The result is null when no
// entity is found or the part has no target, and callers must allow for that.
HitEntity* DamageOverTimeArea::EntityOf(const engine::Collider& collider) {
    HitEntity* entity = collider.Owner().FindInParents<HitEntity>();
    if (auto* part = dynamic_cast<BodyPartDamageReciever*>(entity)) return part->RerouteEntity.Get();
    return entity;
}

// Refusing duplicates is what makes damage count per entity: a body with three colliders inside
// still takes DamagePerTic once a tick.
void DamageOverTimeArea::AddEntity(HitEntity* entity) {
    // The dead burn no more: one a tick has just killed must not come back with a late trigger report.
    if (!entity || entity->IsDead() || Listed(ignoreHitEntities, entity) || Listed(affectedHitEntities, entity)) return;
    affectedHitEntities.emplace_back(entity);
}

// Consulted only when an entity is about to be listed, so one already burning is not released by
// this.
void DamageOverTimeArea::SetIgnorable(std::vector<HitEntity*> entities) {
    ignoreHitEntities.assign(entities.begin(), entities.end());
}

void DamageOverTimeArea::Activate() {
    if (effectIsActive) return;
    // Far enough in the past that the first active step hits at once for any ordinary period. The
    // guard above keeps a repeated call from winning an extra tick this way.
    lastTicTime = -1e9;
    EffectGrowingArea::Activate();
    // The base's first fill writes colliders straight into the list without passing through
    // OnTriggerEnter, so their entities are gathered here.
    for (const auto& collider : affectedColliders) {
        if (collider) AddEntity(EntityOf(*collider));
    }
}

// Also reached when a timed area expires, since the base step calls Deactivate virtually.
void DamageOverTimeArea::Deactivate() {
    if (!effectIsActive) return;
    EffectGrowingArea::Deactivate();
    affectedHitEntities.clear();
}

void DamageOverTimeArea::OnTriggerEnter(engine::Collider& other) {
    EffectArea::OnTriggerEnter(other);
    // Admits cannot be asked here: the base call has just listed the collider, so it would be
    // refused as a duplicate. The layer and ignore tests are repeated instead.
    if (effectIsActive && AffectedLayers.Has(other.Owner().Layer) && !Ignores(other)) AddEntity(EntityOf(other));
}

void DamageOverTimeArea::OnTriggerExit(engine::Collider& other) {
    // The leaving collider must be off the list before the search below, or it would count as
    // still inside and keep its entity burning.
    EffectArea::OnTriggerExit(other);
    // An entity of several colliders stays listed while any of them is still inside.
    HitEntity* entity = EntityOf(other);
    if (!entity) return;
    const bool stillInside = std::ranges::any_of(
        affectedColliders, [&](const engine::Ref<engine::Collider>& c) { return c && EntityOf(*c) == entity; });
    if (!stillInside) Unlist(affectedHitEntities, entity);
}

void DamageOverTimeArea::OnStep() {
    EffectGrowingArea::OnStep();
    if (!effectIsActive) return;
    const double now = World().Time().Now();
    if (now - lastTicTime < TicPeriod) return;
    // Counts from the actual hit, so missed periods are not made up: with a period of 1, a step
    // arriving 2.5 seconds late still hits once and the next hit waits another full second.
    lastTicTime = now;
    HitAll();
}

void DamageOverTimeArea::HitAll() {
    // A hit may kill, and a death may take an entity away: the pass walks a copy.
    const std::vector<engine::Ref<HitEntity>> victims = affectedHitEntities;
    for (const auto& victim : victims) {
        // An earlier hit in this pass may have removed this victim. Inactive or disabled ones are
        // passed over but stay listed, so they can be hit again once they are back.
        if (!victim || !victim->Owner().ActiveInHierarchy() || !victim->Enabled()) continue;
        // The burn shows on the victim's body.
        victim->OnHit(DamageType, areaInitiator.Get(), DamagePerTic, victim->Position(), engine::kZero, 0);
        if (DebugLog_DoTArea) engine::LogInfo("{} burns {}", Owner().Name, victim->Owner().Name);
    }
    std::erase_if(affectedHitEntities,
                  [](const engine::Ref<HitEntity>& entity) { return !entity || entity->IsDead(); });
}

}  // namespace game
