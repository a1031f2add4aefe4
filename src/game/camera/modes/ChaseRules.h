#pragma once

#include <optional>

#include "engine/core/Math.h"

namespace game {

class CameraCollision;

// The arithmetic that the chase cameras (third person, vehicle, flight) share.

/// The radius of the dead-zone ellipse, half-axes `deadZone` (sideways, forward), in a direction seen in the
/// camera's own axes.
float DeadZoneRadius(const engine::Vec3& localDirection, engine::Vec2 deadZone);

/// Where a chase point at `chase` must head for a target filtered to `filtered`, when the target has left the
/// dead zone round it: only by the part of the way that lies outside. Empty while it is inside.
/// `toCamera` turns world directions into the camera's own.
std::optional<engine::Vec3> DeadZoneGoal(const engine::Vec3& chase, const engine::Vec3& filtered, engine::Vec2 deadZone,
                                         const engine::Quat& cameraRotation);

/// Whether a dead zone is set: its squared size above the smallest float.
bool HasDeadZone(engine::Vec2 deadZone);

/// The camera's offset from its chase point: `offset.z` along `forward` and `offset.x` along `right`, both flattened,
/// and `offset.y` along `up`.
engine::Vec3 OffsetAlong(const engine::Vec3& offset, const engine::Vec3& forward, const engine::Vec3& right,
                         const engine::Vec3& up);

/// What the collision lets the camera have, and how the mode eases into it.
struct CollisionFollow {
    float collisionDistance = 0;        ///< how far behind the look-at point the camera may stand
    float collisionTargetDist = 1;      ///< the look-at fraction allowed
    float currCollisionTargetDist = 1;  ///< the look-at fraction eased, 1 at the chase point, 0 at the head
    float collisionTargetVelocity = 0;
    /// The look-at fraction that what stands between the head and the look-at point allows on its own, before the
    /// camera's coming in is counted, and the same eased.
    float sideTargetDist = 1;
    float currSideTargetDist = 1;
    float sideTargetVelocity = 0;

    /// Asks the collision (none: nothing is in the way), then eases `targetDistance` and the look-at fraction.
    void Update(CameraCollision* collision, const engine::Vec3& chase, const engine::Vec3& head,
                const engine::Vec3& forward, float distance, float& targetDistance, float deltaTime);
    /// Takes what the collision allows at once, with no easing: for a view that starts anew.
    void Snap(CameraCollision* collision, const engine::Vec3& chase, const engine::Vec3& head,
              const engine::Vec3& forward, float distance, float& targetDistance);
};

/// Where a wall stands right behind him, the view turns aside along it, about the vertical and as little as will do,
/// until the camera has room to stand off his head and see him: there is no seeing him from between him and a shop
/// window he is pressed to. Where no way round gives that room, the way with the most. Only what stays turns it,
/// the fixed world and a car parked: what is on its way, a car going by, only brings the camera in. People, standing
/// or walking, are looked through and do neither.
struct RoomToSeeHim {
    static constexpr float kLeast = 0.9f;  ///< metres off his head the camera must be able to stand in the view wanted

    struct View {
        engine::Vec3 forward;  ///< the view's direction, turned or not
        float distance = 0;    ///< how far behind its look-at point the camera may stand along it
        float turn = 0;        ///< radians about the vertical from the view asked for, positive to the right
        float room = 0;        ///< metres from the camera to his head
        engine::Vec3 camera;   ///< where the camera stands for it, the place `room` is measured from
    };
    /// `base` is the chase point before the mode's offset `offset` (as `OffsetAlong` takes it, turning with the
    /// view); `distance` the distance wanted. Without a collision nothing turns.
    /// `shown` is the turn the view has now.
    View Find(CameraCollision* collision, const engine::Vec3& base, const engine::Vec3& offset,
              const engine::Vec3& head, const engine::Vec3& forward, float distance, float shown = 0);
    /// The view `forward` turned by `turn` radians about the vertical, and what room the collision leaves it; the
    /// walls' alone with `fixedWorldOnly`, what stands still among them.
    static View Turned(CameraCollision* collision, const engine::Vec3& base, const engine::Vec3& offset,
                       const engine::Vec3& head, const engine::Vec3& forward, float distance, float turn,
                       bool fixedWorldOnly = false);

    /// Where the camera stands for `shown`: `placed`, behind the mode's own eased look-at point, unless that is
    /// nearer his head than the place the room was measured at and nearer than `least`; then that place. The eased
    /// point may lie at his head while the room was weighed behind the point over his shoulder, and the same
    /// distance back from his head puts the camera into it.
    static engine::Vec3 NoNearer(const engine::Vec3& placed, const View& shown, const engine::Vec3& head, float least);

    float side = 1;  ///< the way it last turned, tried first so that it does not swap sides in a narrow place
    /// Metres off his head a view turned aside must leave the camera, at least `kLeast`: a mode that fades him out
    /// nearer asks for room enough to see him whole.
    float whole = kLeast;
    /// The view wanted too must leave `whole`, when a way round has that much: on the move, a pier or a post passes
    /// behind him in a moment, and a view kept in close for it sees him from inside his faded body.
    bool wholeWanted = false;
};

/// How far aside the view stands turned, `current` radians, when the room wants `goal`: out at once when more is
/// needed, so the camera never stands in the wall, and back gently towards the player's own view once less will do.
float EaseTurnAside(float current, float goal, float deltaTime);

/// The point looked at: from the chase point `chase` towards the head as the collision pulls the fraction in.
engine::Vec3 LookAtPoint(const engine::Vec3& chase, const engine::Vec3& head, float currCollisionTargetDist);

/// The same for a view over the shoulder: the camera's coming in lifts the point to the head's height, but only what
/// stands between the head and the point draws it across to the head. Drawn across as the camera came in, it would
/// end behind his skull, the back of his head filling the screen.
engine::Vec3 ShoulderLookAtPoint(const engine::Vec3& chase, const engine::Vec3& head, const CollisionFollow& follow);

/// The yaw added in a frame by walking sideways: growing over the first second after the player last turned the
/// view, none for straight forward or back.
float FollowTurn(float rotationInputTimeout, float targetVelocity, float followCoef, engine::Vec2 move,
                 float deltaTime);

/// The pitch (radians) after a frame of levelling towards `defaultDegrees` while moving.
float LevelPitch(float rotY, float defaultDegrees, float rotationInputTimeout, float targetVelocity,
                 float autoYRotation, float deltaTime);

/// A rotation's angle in degrees; 0 for one equal to no rotation by the blend's test, which takes anything within
/// about 0.16 degrees of it for it.
float RotationDegrees(const engine::Quat& rotation);
/// A rotation's angle in degrees, however small.
float ExactDegrees(const engine::Quat& rotation);

/// The rotation `towards` taken only as far as `maxDegrees`.
engine::Quat LimitRotation(const engine::Quat& towards, float maxDegrees);

}  // namespace game
