#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/combat/HitEntity.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"

namespace engine {
struct Contact;
}

namespace game {

class BaseNPC;

/// The impact of a body on an NPC: the relative velocity along the contact normal (positive as they close), tripled
/// for a big dynamic body and doubled from behind (when dot(forward, relative velocity direction) > 0.2). Its size,
/// whichever its sign, decides a knock-down.
float CollisionImpact(const engine::Vec3& relativeVelocity, const engine::Vec3& normal, const engine::Vec3& forward,
                      bool bigDynamic);
/// Whether an impact is big enough to knock the NPC down.
bool KnocksDown(float impact);
/// The damage an impact does: never negative, for a negative hit would heal.
float CollisionDamage(float impact);

/// What an NPC's death drops, given the player's health and the two drop stats and two draws in [0, 1].
struct DropDecision {
    bool HealthPack = false;
    bool BodyArmor = false;
    bool Money = false;
    bool Energy = false;
};
DropDecision DecideDrop(float playerHealth, float playerMaxHealth, float healthChanceStat, float armorChanceStat,
                        float draw1, float draw2, bool transformerNpc, bool transformersGame);

/// Where a drop meant for `body + offset` lies in the open: the way out from the body is swept with a ball the
/// pickup's size, and the drop stops short of the first wall, car or house in it; where that leaves it hard by the
/// body, the clearest of the other three sides is taken. Only what the hero cannot walk through counts.
engine::Vec3 ClearDropPoint(const engine::Vec3& body, const engine::Vec3& offset);

/// The health of an NPC. Damage becomes alarms and crimes; a big impact or being flung knocks it over; its death
/// drops pickups and gives the NPC back to the pool.
class BaseStatusNPC : public HitEntity, public IInitable {
public:
    static constexpr float AlarmShoutRange = 20;
    static constexpr float OnBackCollisionRelativeForceCouter = 2;
    static constexpr float OnBigDynamicCollisionForceCounter = 3;
    static constexpr float kKnockDownImpact = 10;
    static constexpr float kCollisionDamageFactor = 1;
    static constexpr float MinVelocityToFall = 8;
    static constexpr float CheckSpeedTime = 2;
    static constexpr float MinPlayerHealthProcentForHealthPack = 0.25f;
    static constexpr float kPickupStatScale = 50;

    bool canDropEnergy = false;
    bool isTransformer = false;

    static void Describe(engine::Fields<BaseStatusNPC>& fields);

    game::BaseNPC* BaseNPC() const { return baseNpc.Get(); }

    void Init() override;
    void DeInit() override;
    virtual void OnStatusAlarm(HitEntity* disturber);
    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
    /// The collision of a body with the NPC; knocks it down when hard enough.
    virtual void OnCollision(const engine::Vec3& relativeVelocity, const engine::Vec3& normal,
                             const engine::Vec3& point, engine::Object* other);
    virtual void KnockOver(bool byCollision, const engine::Vec3& force);
    virtual void DropPickup();
    /// Who is to blame for `other` striking the NPC: the driver of a vehicle, the player's body, or nobody.
    static HitEntity* FindCollisionDriver(engine::Object* other);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnStep() override;
    void OnContactEnter(const engine::Contact& contact) override;
    void OnDie() override;
    void SlowUpdate();

    engine::Ref<game::BaseNPC> baseNpc;
    std::optional<SlowUpdateProc> slowUpdateProc;
    engine::Vec3 lastPosition = engine::kZero;
    float checkSpeedTimer = 0;
};

}  // namespace game
