#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/npc/controllers/BaseControllerNPC.h"

namespace engine {
class BoxCollider;
}  // namespace engine

namespace game {

class DummyNPCSensor;
class HitEntity;

/// How far a quiet NPC turns toward its goal in one frame: the fraction of the way from its forward to the goal's
/// direction, `rotateSpeed × frameTime / a` capped at 1, where a = 0.5 − 0.5 × dot(direction, forward). 0 when it
/// faces the goal already.
float TurnFraction(const engine::Vec3& forward, const engine::Vec3& direction, float rotateSpeed, float frameTime);

/// Quiet: stands where it was put, or walks to a point, turning toward it; the walk clip moves the body. Any hit makes
/// the NPC a fighter.
class SimpleHumanoidController : public BaseControllerNPC {
public:
    static constexpr float kDefaultStoppingDistance = 1;
    static constexpr float kDefaultRotateSpeed = 1;

    bool DebugLog_SimpleHumanoidController = false;
    float StoppingDistance = kDefaultStoppingDistance;  ///< metres
    float RotateSpeed = kDefaultRotateSpeed;
    engine::Ref<DummyNPCSensor> ObstacleSensor;

    static void Describe(engine::Fields<SimpleHumanoidController>& fields);

    void Init(BaseNPC& npc) override;
    void DeInit() override;
    void SetMovePoint(const engine::Vec3& point) { MovePoint = point; }
    bool IsMoving() const { return isMoving; }
    void BecomeSmartOnHit(HitEntity* disturber);

protected:
    void OnFrame() override;
    bool CanMove() const;

    engine::Vec3 MovePoint = engine::kZero;
    bool isMoving = false;
};

/// Whether the way from `from` to `to`, in the plane, runs into `box` grown by `margin` on every side.
bool LiesAcrossTheWay(const engine::BoxCollider& box, const engine::Vec3& from, const engine::Vec3& to, float margin);

/// The trigger in front of a quiet NPC: anything in it stops the NPC for a second after the last contact, a car only
/// when its body lies across his way.
class DummyNPCSensor : public engine::Component {
public:
    static constexpr float kBlockTime = 1;
    static constexpr float kWayAhead = 0.4f;   ///< metres past the sensor's middle his way is looked along
    static constexpr float kBodyDepth = 0.6f;  ///< metres back from it to his own middle
    static constexpr float kWayMargin = 0.1f;  ///< metres a car's body is taken to reach past its box

    bool CanMove() const { return counter <= 0; }

private:
    void OnTriggerStay(engine::Collider& other) override;
    void OnFrame() override;

    float counter = 0;
};

}  // namespace game
