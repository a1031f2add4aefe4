#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/navigation/Navigation.h"
#include "engine/navigation/detail/Corridor.h"
#include "engine/scene/Component.h"

namespace engine {

/// How fast to go with `left` metres to the stop: full speed until braking at `acceleration` just stops it there.
/// Metres, seconds.
float ArrivalSpeed(float speed, float acceleration, float left);

/// Finds its way over the navigation mesh. It moves its own object, or, with `UpdatePosition` off, merely advises:
/// each frame it takes its object's position as it finds it, keeps its path however the object was moved, and gives
/// the velocity that would follow the path whether or not the object moved. On a child that its owner puts back to
/// local zero every frame, it steers a car or a body that moves by other means.
///
/// Calls while it is disabled, off the mesh or without one change nothing and return false, zero or its position.
class NavAgent : public Component {
public:
    float Speed = 3.5f;          ///< metres a second
    float AngularSpeed = 120;    ///< degrees a second
    float Acceleration = 8;      ///< metres a second squared, speeding up and braking
    float StoppingDistance = 0;  ///< metres short of the end at which it stops
    float Radius = 0.5f;         ///< metres; it is on the mesh while its object is this near to it, seen from above
    float Height = 2;            ///< metres; and this near, up or down
    int AreaMask = -1;           ///< bit i lets it cross area i (`Navigation::AreaMask`)
    bool UpdatePosition = true;
    bool UpdateRotation = true;  ///< as it moves its object, turns it toward where it goes at `AngularSpeed`

    static void Describe(Fields<NavAgent>& fields);

    /// Sets out for the nearest point of the mesh to `target`, or as near as it can get when the way is shut (a
    /// partial path). Cheap every frame: a target that moves a little drags the path's end along, and a search
    /// otherwise waits for the frame, the old path being followed meanwhile. False, and nothing changes, off the mesh
    /// or with no mesh near `target`. It does not resume a stopped agent.
    bool SetDestination(const Vec3& target);
    /// Looks for the way to its destination again, from where it is, in the frame's search; the path it has is
    /// followed until the new one is found. For an agent whose object strays from its path, as a car does. False, and
    /// nothing changes, off the mesh or without a path; true, changing nothing, while a search is pending.
    bool Repath();
    /// As last asked for.
    const Vec3& Destination() const { return destination; }
    /// A path from where the agent is, now. True for a complete or a partial one.
    bool CalculatePath(const Vec3& target, NavPath& path) const;
    /// Follows a path found before, from wherever the agent is on it, and resumes. False for an invalid path.
    bool SetPath(const NavPath& path);
    void ResetPath();

    bool HasPath() const { return hasPath; }
    bool PathPending() const { return pending; }
    NavPathStatus PathStatus() const { return hasPath ? status : NavPathStatus::Invalid; }
    /// The rest of the path, from where the agent is.
    NavPath Path() const;
    /// The next corner of the path; where the agent is without one.
    Vec3 SteeringTarget() const;
    /// Metres along the path. Infinite while a search is pending or off the mesh with a path, so that the agent never
    /// seems there before it has set out; 0 without a path.
    float RemainingDistance() const;
    /// Toward the next corner at `Speed`, braking to stop `StoppingDistance` short of the end; zero when stopped,
    /// there, or without a path.
    Vec3 DesiredVelocity() const;
    /// As it moved in the last frame.
    Vec3 Velocity() const { return velocity; }

    /// Recovers by itself when its object comes back near the mesh, or a mesh is loaded under it.
    bool IsOnNavMesh() const { return onMesh; }
    /// Its object's position brought onto the mesh.
    Vec3 NextPosition() const;
    /// Moves itself and its object to the nearest point of the mesh within reach of `point`, and sets out for its
    /// destination again.
    bool Warp(const Vec3& point);

    /// A stopped agent keeps its path but neither moves nor advises.
    bool IsStopped() const { return stopped; }
    void SetStopped(bool stop) { stopped = stop; }

    /// Walks the path ahead for `distance` metres. True when an area outside `areas` ends it first: `hit` is where
    /// that area begins. False otherwise, `hit` being `distance` along, or the end of a shorter path, or where the
    /// agent is without a path: a short or missing path is no early end. `hit.Area` is the area there.
    bool SamplePath(uint32_t areas, float distance, NavHit& hit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;

    // The navigation's frame pass.
    void Sense(float delta);
    void Search();
    void Steer(float delta);

    /// Lets go of the polygons of a mesh that is going, keeping its destination for the next.
    void Forget();
    /// Catches up with its object when that moved since the frame pass.
    void Sync();
    bool Ready() const;
    uint32_t Areas() const { return static_cast<uint32_t>(AreaMask); }
    void Follow(const Vec3& position);
    void Mend();
    bool Aim(const Vec3& target);
    void Turn(float delta);

    Navigation* navigation = nullptr;
    Corridor corridor;
    Vec3 destination = kZero;
    Vec3 goal = kZero;  ///< the destination brought onto the mesh
    uint32_t goalPolygon = 0;
    NavPathStatus status = NavPathStatus::Invalid;
    Vec3 seen = kZero;       ///< where its object was, or was put, last
    Vec3 lastFrame = kZero;  ///< where its object was in the last frame pass
    Vec3 velocity = kZero;
    uint64_t meshVersion = 0;
    bool onMesh = false;
    bool hasPath = false;
    bool pending = false;
    bool stopped = false;
};

}  // namespace engine
