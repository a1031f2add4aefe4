#include "game/combat/TrainingDummy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/scene/World.h"

namespace game {
namespace {

/// How far over it lies: its sack rests on the ground rather than sinking into it.
constexpr float kLyingAngle = 80;
/// Degrees a second of sway it comes up with, past upright, as a post on a spring does.
constexpr float kRiseSway = 70;
/// A hit reported farther than this from the dummy (a blast's centre) puffs at its chest instead.
constexpr float kChaffReach = 2;

}  // namespace

REGISTER_TYPE(TrainingDummy);

void TrainingDummy::Describe(engine::Fields<TrainingDummy>& fields) {
    fields.Extends<HitEntity>();
    fields.Add("Body", &TrainingDummy::Body);
    fields.Add("Chaff", &TrainingDummy::Chaff);
    fields.Add("ChaffCount", &TrainingDummy::ChaffCount);
    fields.Add("RockPerDamage", &TrainingDummy::RockPerDamage);
    fields.Add("MaxRock", &TrainingDummy::MaxRock);
    fields.Add("Stiffness", &TrainingDummy::Stiffness);
    fields.Add("Damping", &TrainingDummy::Damping);
    fields.Add("FallTime", &TrainingDummy::FallTime);
    fields.Add("LieTime", &TrainingDummy::LieTime);
    fields.Add("RiseTime", &TrainingDummy::RiseTime);
}

float TrainingDummy::Lean() const {
    return std::max(kLyingAngle * down, engine::Length(rock));
}

engine::Vec3 TrainingDummy::PushOf(const engine::Vec3& hitPos, const engine::Vec3& hitVector,
                                   const HitEntity* owner) const {
    engine::Vec3 push = engine::Flat(hitVector);
    if (engine::SqrLength(push) < 1e-6f && hitPos != engine::kZero) push = engine::Flat(Position() - hitPos);
    if (engine::SqrLength(push) < 1e-6f && owner) push = engine::Flat(Position() - owner->Position());
    push = engine::Flat(Owner().InverseTransformDirection(push));
    // Nothing to go by: it goes over backwards.
    return engine::SqrLength(push) < 1e-6f ? -engine::kForward : engine::Normalized(push);
}

void TrainingDummy::OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
                          const engine::Vec3& hitVector, float defenceReduction) {
    if (IsDead()) return;
    const engine::Vec3 push = PushOf(hitPos, hitVector, owner);
    // The axis a lean towards `push` turns about.
    fallAxis = engine::Normalized(engine::Cross(engine::kUp, push));
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (!IsDead()) {
        const float swing = std::min(LastDamage * RockPerDamage, MaxRock * std::sqrt(Stiffness));
        rockSpeed += fallAxis * swing;
    }
    const engine::Vec3 chest = Position() + NPCShootVectorOffset();
    const bool near = hitPos != engine::kZero && engine::Distance(hitPos, chest) < kChaffReach;
    Puff(near ? hitPos : chest);
}

void TrainingDummy::Puff(const engine::Vec3& at) {
    if (!Chaff || ChaffCount <= 0) return;
    if (chaffSystems.empty()) {
        for (engine::ParticleSystem* system : Chaff->FindAllInChildren<engine::ParticleSystem>(true))
            chaffSystems.emplace_back(system);
    }
    for (const auto& system : chaffSystems)
        if (system) system->Emit({.Position = at}, ChaffCount);
}

void TrainingDummy::OnDie() {
    if (IsDead()) return;
    HitEntity::OnDie();
    phase = Phase::Falling;
    phaseTime = 0;
    rockSpeed = engine::kZero;
}

void TrainingDummy::OnDisable() {
    // Switched off while it was down, it is back up, whole, when it is next switched on.
    if (IsDead()) Resurrect(false);
    // Up again, its next fall is no longer the kick's that felled it, should fists do it.
    KilledByAbillity = WeaponNameList::None;
    StandUpright();
    rockSpeed = engine::kZero;
    Pose();
}

void TrainingDummy::StandUpright() {
    phase = Phase::Standing;
    phaseTime = 0;
    down = 0;
    rock = engine::kZero;
}

void TrainingDummy::OnStep() {
    const float dt = World().Time().Delta();
    phaseTime += dt;
    switch (phase) {
        case Phase::Standing: {
            rockSpeed += (-Stiffness * rock - Damping * rockSpeed) * dt;
            rock = engine::ClampLength(rock + rockSpeed * dt, MaxRock);
            break;
        }
        case Phase::Falling: {
            // Slow to start and quick at the end, as a thing tipping over falls; the rock it had fades as it goes.
            const float t = std::min(phaseTime / FallTime, 1.0f);
            down = t * t;
            rock *= 1 - t;
            if (t >= 1) {
                phase = Phase::Lying;
                phaseTime = 0;
                rock = engine::kZero;
            }
            break;
        }
        case Phase::Lying:
            if (phaseTime >= LieTime) {
                phase = Phase::Rising;
                phaseTime = 0;
            }
            break;
        case Phase::Rising: {
            const float t = std::min(phaseTime / RiseTime, 1.0f);
            down = 1 - engine::SmoothStep(0, 1, t);
            if (t >= 1) {
                StandUpright();
                rockSpeed = -fallAxis * kRiseSway;
                Resurrect(false);
                KilledByAbillity = WeaponNameList::None;
            }
            break;
        }
    }
    Pose();
}

void TrainingDummy::Pose() {
    if (!Body) return;
    const float rockAngle = engine::Length(rock);
    engine::Quat lean = engine::AngleAxis(kLyingAngle * down, fallAxis);
    if (rockAngle > 1e-3f) lean = lean * engine::AngleAxis(rockAngle, rock / rockAngle);
    Body->SetLocalRotation(lean);
}

}  // namespace game
