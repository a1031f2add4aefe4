#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class LineRenderer;
}

namespace game {

/// A point about the rope's own z axis: radius, angle in radians, distance along.
struct CPoint {
    float r = 0;
    float phi = 0;
    float z = 0;

    float x() const;
    float y() const;
    CPoint decreaseR(float progress) const { return {r * (1 - progress), phi, z}; }
    void SetR(float radius);
    engine::Vec3 ToVector3() const { return {x(), y(), z}; }
};

/// The spiral a shot rope makes on its way out, narrowing to the end.
class RopePointsMaker {
public:
    float phiSpeed = 0.6283185f;  ///< radians a step
    float maxR = 0.1f;            ///< metres
    float maxL = 20;              ///< metres of rope that coil
    float dz = 0.1f;              ///< metres a step

    void CreateCurve(float distance);
    /// The curve with each radius shrunk by `progress` (0 to 1).
    std::vector<engine::Vec3> straighteningPoints(float progress) const;
    const std::vector<CPoint>& Points() const { return points; }

private:
    std::vector<CPoint> points;
};

/// The rope's line from the hero's hand to what it holds: it coils out, straightens, holds and reels in. The rope
/// object's children are shown with the line and hidden with it.
class Rope : public engine::Component {
public:
    enum class State { disabled, increasing, straightening, decreasing, dragDecreasing, fail };

    engine::Ref<engine::Object> HookPlaceholder;
    float increasingTime = 0.5f;
    float straighteningTime = 0.5f;
    float dragDecreasingTime = 0.1f;

    static void Describe(engine::Fields<Rope>& fields);

    bool RopeEnabled() const;
    State CurrentState() const { return state; }
    void ShootTarget(const engine::Vec3& target, float incTime, float strTime);
    void ShootMovingTarget(engine::Object& target, const engine::Vec3& offset, float incTime, float strTime);
    void ShootFail(const engine::Vec3& direction, float maxDistance, float incTime, float strTime);
    void Disable();
    void Decrease();
    engine::Vec3 End() const;

protected:
    void OnCreate() override;
    void OnFrame() override;

private:
    void Begin(float incTime, float strTime);
    /// What hangs on the line (the point the hand reaches for) is out only while the line is.
    void ShowChildren(bool shown);
    void Place();
    void SetRopeExpandProgress(float n);

    State state = State::disabled;
    double startTime = 0;
    bool failShoot = false;
    engine::Vec3 staticTarget = engine::kZero;
    engine::Ref<engine::Object> movingTarget;
    engine::Vec3 offset = engine::kZero;
    engine::Ref<engine::LineRenderer> lr;
    RopePointsMaker maker;
    float t = 0;
};

}  // namespace game
