#include "game/camera/modes/ChaseRules.h"

#include <algorithm>
#include <cmath>

#include "game/camera/collision/CameraCollision.h"
#include "game/camera/utils/Interpolation.h"
#include "game/camera/utils/Math.h"

namespace game {
namespace {

constexpr float kSameRotationDot = 1 - 0.000001f;
constexpr float kFollowTurnRate = 0.2f;
/// Metres beyond the place the collision leaves clear that the camera may still be easing in from: the clear place
/// already stops short of what is in the way, so within this it never stands behind it.
constexpr float kEaseInAtMost = 0.1f;
constexpr float kRoomStep = 10 * engine::kDegToRad;  ///< the first search's step round
constexpr float kRoomFarthest = 170 * engine::kDegToRad;
constexpr int kRoomRefinements = 4;      ///< halvings of the step once a way round is found
constexpr float kRoomBetter = 0.3f;      ///< metres more room for which a cramped view changes
constexpr float kTurnBackRate = 4;       ///< share a second of the way back to the player's view, once there is room
constexpr float kTurnBackDone = 0.005f;  ///< radians from it at which the way back ends

}  // namespace

float DeadZoneRadius(const engine::Vec3& localDirection, engine::Vec2 deadZone) {
    const float angle = std::atan2(localDirection.x, localDirection.z);
    return engine::Length(engine::Vec3{std::sin(angle) * deadZone.x, 0, std::cos(angle) * deadZone.y});
}

bool HasDeadZone(engine::Vec2 deadZone) {
    return engine::SqrLength(deadZone) > engine::kSmallestFloat;
}

std::optional<engine::Vec3> DeadZoneGoal(const engine::Vec3& chase, const engine::Vec3& filtered, engine::Vec2 deadZone,
                                         const engine::Quat& cameraRotation) {
    const engine::Vec3 away = filtered - chase;
    const float length = engine::Length(away);
    if (length <= deadZone.x && length <= deadZone.y) return std::nullopt;
    const engine::Vec3 direction = away / length;
    const float radius = DeadZoneRadius(engine::Inverse(cameraRotation) * direction, deadZone);
    if (length <= radius) return std::nullopt;
    return chase + direction * (length - radius);
}

engine::Vec3 OffsetAlong(const engine::Vec3& offset, const engine::Vec3& forward, const engine::Vec3& right,
                         const engine::Vec3& up) {
    return Math::VectorXZ(forward) * offset.z + Math::VectorXZ(right) * offset.x + up * offset.y;
}

void CollisionFollow::Update(CameraCollision* collision, const engine::Vec3& chase, const engine::Vec3& head,
                             const engine::Vec3& forward, float distance, float& targetDistance, float deltaTime) {
    if (collision) {
        collision->ProcessCollision(chase, head, forward, distance, collisionTargetDist, collisionDistance);
    } else {
        collisionTargetDist = 1;
        collisionDistance = distance;
    }
    sideTargetDist = collisionTargetDist;
    if (distance > 0 && collisionDistance / distance < collisionTargetDist) {
        collisionTargetDist = collisionDistance / distance;
    }
    const float returnSpeed = collision ? collision->GetReturnSpeed() : 1;
    const float clipSpeed = collision ? collision->GetClipSpeed() : 1;
    targetDistance =
        engine::Lerp(targetDistance, collisionDistance, targetDistance <= collisionDistance ? returnSpeed : clipSpeed);
    // What comes in the way at speed, a palm's trunk flown past, would be passed and seen from behind before an
    // eased camera reached it: the camera comes in before it at once and eases only the last few centimetres.
    targetDistance = std::min(targetDistance, collisionDistance + kEaseInAtMost);
    const float easeOut = collision ? collision->GetReturnTargetSpeed() : 0;
    const float easeIn = collision ? collision->GetTargetClipSpeed() : 0;
    currCollisionTargetDist =
        engine::SmoothDamp(currCollisionTargetDist, collisionTargetDist, collisionTargetVelocity,
                           currCollisionTargetDist <= collisionTargetDist ? easeOut : easeIn, deltaTime);
    currSideTargetDist = engine::SmoothDamp(currSideTargetDist, sideTargetDist, sideTargetVelocity,
                                            currSideTargetDist <= sideTargetDist ? easeOut : easeIn, deltaTime);
    // The camera stands back from the eased point, and the collision measured the way back from the point it allows:
    // eased in from farther out, past a trunk that has just come between his head and the chase point, the point would
    // still lie in the trunk and the camera behind it. It comes in at once but for the last few centimetres.
    if (const float span = engine::Distance(chase, head); span > kEaseInAtMost) {
        const float most = sideTargetDist + kEaseInAtMost / span;
        currSideTargetDist = std::min(currSideTargetDist, most);
        currCollisionTargetDist = std::min(currCollisionTargetDist, most);
    }
}

void CollisionFollow::Snap(CameraCollision* collision, const engine::Vec3& chase, const engine::Vec3& head,
                           const engine::Vec3& forward, float distance, float& targetDistance) {
    collisionTargetDist = 1;
    if (collision) {
        collision->ProcessCollision(chase, head, forward, distance, collisionTargetDist, collisionDistance);
    } else {
        collisionDistance = distance;
    }
    sideTargetDist = collisionTargetDist;
    if (distance > 0 && collisionDistance / distance < collisionTargetDist) {
        collisionTargetDist = collisionDistance / distance;
    }
    targetDistance = collisionDistance;
    currCollisionTargetDist = collisionTargetDist;
    collisionTargetVelocity = 0;
    currSideTargetDist = sideTargetDist;
    sideTargetVelocity = 0;
}

RoomToSeeHim::View RoomToSeeHim::Turned(CameraCollision* collision, const engine::Vec3& base,
                                        const engine::Vec3& offset, const engine::Vec3& head,
                                        const engine::Vec3& forward, float distance, float turn, bool fixedWorldOnly) {
    float yaw = 0, pitch = 0;
    Math::ToSpherical(forward, yaw, pitch);
    const engine::Vec3 dir = Math::ToCartesian(yaw + turn, pitch);
    const engine::Vec3 chase = base + OffsetAlong(offset, dir, engine::Cross(engine::kUp, dir), engine::kUp);
    if (!collision) return {dir, distance, turn, distance, chase - dir * distance};
    const engine::Vec3 camera = collision->AllowedCamera(chase, head, dir, distance, fixedWorldOnly);
    return {dir, std::max(engine::Dot(chase - camera, dir), 0.0f), turn, engine::Distance(camera, head), camera};
}

engine::Vec3 RoomToSeeHim::NoNearer(const engine::Vec3& placed, const View& shown, const engine::Vec3& head,
                                    float least) {
    const float kept = std::min(shown.room, least);
    return engine::SqrDistance(placed, head) < kept * kept ? shown.camera : placed;
}

RoomToSeeHim::View RoomToSeeHim::Find(CameraCollision* collision, const engine::Vec3& base, const engine::Vec3& offset,
                                      const engine::Vec3& head, const engine::Vec3& forward, float distance,
                                      float shown) {
    if (!collision) return {forward, distance, 0, distance, base - forward * distance};
    const auto look = [&](float turn) { return Turned(collision, base, offset, head, forward, distance, turn); };
    const View wanted = look(0);
    // Never more than the distance asked for: a short one is the mode's own choice.
    const float least = std::min(kLeast, distance);
    const float enough = std::min(std::max(whole, kLeast), distance);
    // The view wanted will do down to the least room; once turned aside, it comes back only where it has room enough,
    // or it would come back into a place where he is seen from inside his faded body.
    const float needed = shown != 0 || wholeWanted ? enough : least;
    if (wanted.room >= needed - 0.01f) return wanted;
    // Only what stays is a wall to turn from, a parked car as much as a house. A car going by behind him moves on; the
    // camera comes in before it, and the view stays the player's.
    if (Turned(collision, base, offset, head, forward, distance, 0, true).room >= needed - 0.01f) return wanted;
    View best = wanted;
    // Where no way round has room enough, the view shown now is weighed too: it was the best way a moment ago, and
    // dropping it for the view wanted would bring the camera into his head.
    if (shown != 0) {
        const View kept = look(shown);
        if (kept.room > best.room) best = kept;
    }
    for (float turn = kRoomStep; turn <= kRoomFarthest; turn += kRoomStep) {
        for (const float way : {side, -side}) {
            const View seen = look(way * turn);
            if (seen.room >= enough) {
                // Back towards the view wanted while there is still room, so that it turns no more than it must.
                float inside = turn - kRoomStep, found = turn;
                View kept = seen;
                for (int i = 0; i < kRoomRefinements; ++i) {
                    const float middle = (inside + found) / 2;
                    const View between = look(way * middle);
                    if (between.room >= enough) {
                        found = middle;
                        kept = between;
                    } else {
                        inside = middle;
                    }
                }
                side = way;
                return kept;
            }
            if (seen.room > best.room) best = seen;
        }
    }
    if (best.room < wanted.room + kRoomBetter) return wanted;
    side = best.turn < 0 ? -1.0f : 1.0f;
    return best;
}

float EaseTurnAside(float current, float goal, float deltaTime) {
    if (goal * current < 0 || std::abs(goal) >= std::abs(current)) return goal;
    const float eased = current + (goal - current) * engine::Clamp01(deltaTime * kTurnBackRate);
    return std::abs(eased - goal) < kTurnBackDone ? goal : eased;
}

engine::Vec3 LookAtPoint(const engine::Vec3& chase, const engine::Vec3& head, float currCollisionTargetDist) {
    return chase + (head - chase) * engine::Clamp01(1 - currCollisionTargetDist);
}

engine::Vec3 ShoulderLookAtPoint(const engine::Vec3& chase, const engine::Vec3& head, const CollisionFollow& follow) {
    const engine::Vec3 toHead = head - chase;
    const engine::Vec3 up = engine::kUp * toHead.y;
    return chase + up * engine::Clamp01(1 - follow.currCollisionTargetDist) +
           (toHead - up) * engine::Clamp01(1 - follow.currSideTargetDist);
}

float FollowTurn(float rotationInputTimeout, float targetVelocity, float followCoef, engine::Vec2 move,
                 float deltaTime) {
    const engine::Vec2 direction = engine::Normalized(move);
    return engine::Clamp01(rotationInputTimeout) * targetVelocity * followCoef *
           std::sin(std::atan2(direction.x, direction.y)) * deltaTime * kFollowTurnRate;
}

float LevelPitch(float rotY, float defaultDegrees, float rotationInputTimeout, float targetVelocity,
                 float autoYRotation, float deltaTime) {
    float degrees = rotY * Math::kPitchToDegrees;
    const float t = engine::Clamp01(rotationInputTimeout) * engine::Clamp01(targetVelocity * autoYRotation * deltaTime);
    degrees += (defaultDegrees - degrees) * t;
    return degrees * Math::kDegreesToPitch;
}

float RotationDegrees(const engine::Quat& rotation) {
    const float w = std::abs(rotation.w);
    if (w > kSameRotationDot) return 0;
    return 2 * std::acos(std::min(w, 1.0f)) * engine::kRadToDeg;
}

float ExactDegrees(const engine::Quat& rotation) {
    const float sine = engine::Length(engine::Vec3(rotation.x, rotation.y, rotation.z));
    return 2 * std::atan2(sine, std::abs(rotation.w)) * engine::kRadToDeg;
}

engine::Quat LimitRotation(const engine::Quat& towards, float maxDegrees) {
    return engine::RotateTowards(engine::kIdentity, towards, maxDegrees);
}

}  // namespace game
