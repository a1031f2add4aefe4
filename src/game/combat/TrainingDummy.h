#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"

namespace engine {
class ParticleSystem;
}

namespace game {

/// A target to try the weapons on: a straw dummy on a post. Each hit rocks it away from the blow and puffs chaff
/// where it struck; with its health gone it topples away from the last blow, lies a while, then stands up again
/// with its health refilled. Only `Body`, the post and what it carries, turns: it pivots at the post's foot.
class TrainingDummy : public HitEntity {
public:
    engine::Ref<engine::Object> Body;
    engine::Ref<engine::Object> Chaff;  ///< its particle systems, and those below it, burst where a hit lands
    int ChaffCount = 10;
    float RockPerDamage = 5;  ///< degrees a second the post swings per point of damage
    float MaxRock = 22;       ///< degrees
    float Stiffness = 90;     ///< of the post's spring, per second squared
    float Damping = 7;        ///< per second
    float FallTime = 0.7f;    ///< seconds from standing to lying
    float LieTime = 3;        ///< seconds it lies before it gets up
    float RiseTime = 1.2f;    ///< seconds from lying to standing

    enum class Phase { Standing, Falling, Lying, Rising };

    static void Describe(engine::Fields<TrainingDummy>& fields);

    Phase CurrentPhase() const { return phase; }
    /// How far the post leans from upright, in degrees.
    float Lean() const;

    void OnHit(DamageType damageType, HitEntity* owner, float damage, const engine::Vec3& hitPos,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;

protected:
    void OnDie() override;
    void OnDisable() override;
    void OnStep() override;

private:
    /// The flat direction a blow pushes the dummy, in its own axes: along the blow, else away from who struck.
    engine::Vec3 PushOf(const engine::Vec3& hitPos, const engine::Vec3& hitVector, const HitEntity* owner) const;
    void StandUpright();
    void Pose();
    void Puff(const engine::Vec3& at);

    std::vector<engine::Ref<engine::ParticleSystem>> chaffSystems;
    Phase phase = Phase::Standing;
    float phaseTime = 0;
    /// The rock: a lean about a flat axis of its own, angle times axis in degrees, and how fast it changes.
    engine::Vec3 rock = engine::kZero;
    engine::Vec3 rockSpeed = engine::kZero;
    /// The axis it falls about, its own, and how far down it is, 0 standing to 1 lying.
    engine::Vec3 fallAxis = engine::kRight;
    float down = 0;
};

}  // namespace game
