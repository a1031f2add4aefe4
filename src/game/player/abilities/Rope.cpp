/*
 * Draws a rope from the hand to a fixed point, a moving object or, on a miss, a point in the air.
 * Each shot sets the target and goes through Begin, which builds the coil once; OnFrame then moves
 * the state on by the time since startTime. A hit ends in a straight line that is held until
 * Decrease or Disable is called, while a miss reels in by itself. The points are in the rope's own
 * space, so Place has to keep it at the hand and turned to the end.
 */
#include "game/player/abilities/Rope.h"

#include <cmath>

#include "engine/core/Fields.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/scene/World.h"

namespace game {
namespace {

constexpr float kShortest = 1;  ///< metres: a target this near is not worth a rope

}  // namespace

REGISTER_TYPE(Rope);

float CPoint::x() const {
    return r * std::cos(phi);
}

float CPoint::y() const {
    return r * std::sin(phi);
}

void CPoint::SetR(float radius) {
    r = std::max(radius, 0.0f);
}

void RopePointsMaker::CreateCurve(float distance) {
    points.clear();
    const float length = std::min(distance, maxL);
    // The taper is the same for every length, so a shorter rope starts with a thinner coil: about
    // 0.1 m wide in radius at 20 m, 0.025 m at 5 m.
    const float k = std::tan(maxR / maxL);
    CPoint point;
    points.push_back(point);
    const int steps = static_cast<int>(std::floor(length / dz));
    for (int i = 1; i <= steps; ++i) {
        point.z += dz;
        point.phi += phiSpeed;
        // Summing dz can carry z slightly past the length; SetR then keeps the radius at zero
        // instead of letting it turn negative.
        point.SetR(k * (length - point.z));
        points.push_back(point);
    }
    // Closes the curve on the axis at the full distance. At 30 m the first 20 m coil and the last
    // 10 m are one straight piece.
    points.push_back({0, 0, distance});
}

std::vector<engine::Vec3> RopePointsMaker::straighteningPoints(float progress) const {
    std::vector<engine::Vec3> out;
    out.reserve(points.size());
    for (const CPoint& point : points) out.push_back(point.decreaseR(progress).ToVector3());
    return out;
}

void Rope::Describe(engine::Fields<Rope>& fields) {
    fields.Add("HookPlaceholder", &Rope::HookPlaceholder);
    fields.Add("increasingTime", &Rope::increasingTime);
    fields.Add("straighteningTime", &Rope::straighteningTime);
    fields.Add("dragDecreasingTime", &Rope::dragDecreasingTime);
}

void Rope::OnCreate() {
    lr = Get<engine::LineRenderer>();
    if (lr) {
        lr->UseWorldSpace = false;
        lr->SetEnabled(false);
    }
    state = State::disabled;
    ShowChildren(false);
}

void Rope::ShowChildren(bool shown) {
    for (const auto& child : Owner().Children()) child->SetActive(shown);
}

bool Rope::RopeEnabled() const {
    return lr && lr->Enabled();
}

engine::Vec3 Rope::End() const {
    // The offset is added along the world's axes and does not turn with the target.
    if (const engine::Object* moving = movingTarget.Get()) return moving->Position() + offset;
    return staticTarget;
}

void Rope::Place() {
    if (HookPlaceholder) SetPosition(HookPlaceholder->Position());
    const engine::Vec3 end = End();
    // With the end exactly at the hand there is no direction to look in, so the old rotation
    // stays.
    if (engine::SqrDistance(end, Position()) > 0) Owner().LookAt(end);
}

void Rope::Begin(float incTime, float strTime) {
    increasingTime = incTime;
    straighteningTime = strTime;
    Place();
    // Measured after Place, which has just moved the rope to the hand. The coil keeps this length
    // even if the target moves while it plays.
    maker.CreateCurve(engine::Distance(Position(), End()));
    startTime = World().Time().Now();
    if (lr) {
        lr->SetPositions(maker.straighteningPoints(0));
        lr->SetEnabled(true);
    }
    ShowChildren(true);
    state = State::increasing;
    SetRopeExpandProgress(0);
}

void Rope::ShootTarget(const engine::Vec3& target, float incTime, float strTime) {
    movingTarget = nullptr;
    staticTarget = target;
    if (HookPlaceholder) SetPosition(HookPlaceholder->Position());
    // Leaves before Begin, so the state and the line stay as they were.
    if (engine::Distance(Position(), target) <= kShortest) return;
    failShoot = false;
    Begin(incTime, strTime);
}

void Rope::ShootMovingTarget(engine::Object& target, const engine::Vec3& targetOffset, float incTime, float strTime) {
    movingTarget = target;
    offset = targetOffset;
    failShoot = false;
    Begin(incTime, strTime);
}

void Rope::ShootFail(const engine::Vec3& direction, float maxDistance, float incTime, float strTime) {
    failShoot = true;
    if (HookPlaceholder) SetPosition(HookPlaceholder->Position());
    // The end hangs off the hand, so that a miss trails along with the hero.
    movingTarget = Owner();
    offset = direction * maxDistance;
    Begin(incTime, strTime);
}

void Rope::Disable() {
    state = State::disabled;
    if (lr) lr->SetEnabled(false);
    ShowChildren(false);
}

void Rope::Decrease() {
    state = State::dragDecreasing;
    startTime = World().Time().Now();
}

void Rope::SetRopeExpandProgress(float n) {
    if (lr) lr->Properties().SetFloat("_Progress", n);
}

void Rope::OnFrame() {
    if (state == State::disabled || !lr) return;
    Place();
    const double now = World().Time().Now();
    switch (state) {
        case State::increasing: {
            t = engine::Clamp01(static_cast<float>((now - startTime) / increasingTime));
            SetRopeExpandProgress(t);
            if (t >= 1) state = State::straightening;
            break;
        }
        case State::straightening: {
            // startTime still marks the shot, so the first phase is taken off: with both times at
            // 0.5 s, 0.75 s after the shot gives 0.5 and halves each radius.
            t = engine::Clamp01(static_cast<float>((now - startTime - increasingTime) / straighteningTime));
            lr->SetPositions(maker.straighteningPoints(t));
            if (t >= 1) {
                state = failShoot ? State::dragDecreasing : State::decreasing;
                // Reeling in counts from its own start, as it does in Decrease.
                if (failShoot) startTime = now;
                lr->SetPositions(std::vector<engine::Vec3>{engine::kZero, Owner().InverseTransformPoint(End())});
            }
            break;
        }
        case State::decreasing:
            // The held line has no time limit; its far point is set anew each frame to follow a
            // moving end.
            lr->SetPositions(std::vector<engine::Vec3>{engine::kZero, Owner().InverseTransformPoint(End())});
            break;
        case State::dragDecreasing: {
            t = engine::Clamp01(static_cast<float>((now - startTime) / dragDecreasingTime));
            SetRopeExpandProgress(1 - t);
            if (t >= 1) Disable();
            break;
        }
        default: break;
    }
}

}  // namespace game
