#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/physics/Queries.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Object.h"
#include "engine/scene/Subsystem.h"

namespace engine {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;
namespace detail {
struct Impl;
}

/// The rigid-body world: `App().State<Physics>()`. Steps with the frame, then reports triggers and contacts to the
/// objects concerned, in a stable order. Casts and overlaps see every transform written so far, paused or not.
///
/// A layer matrix does all the filtering; every pair of layers collides unless told otherwise, and content can
/// change that in settings/physics.yaml:
///     gravity: [0, -9.81, 0]
///     ignore: [[Sensor, Terrain], [Sensor, Sensor]]   # layer names or numbers
///
/// A trigger reports to its own object; a contact goes to each side's body's object, or to a static collider's own
/// object. Static colliders are merged by sector and sleep; only what moves costs a step anything.
class Physics : public Subsystem, public PoseWatcher {
public:
    /// Metres along x and z; static colliders of one such square are kept together.
    static constexpr float kSectorSize = 100;
    /// A cast asked to go for ever stops here.
    static constexpr float kFarthest = 10000;

    Physics();
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    Vec3 Gravity() const;
    void SetGravity(const Vec3& gravity);

    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool LayersCollide(int a, int b) const;
    /// The layers that `layer` meets.
    LayerMask CollisionMask(int layer) const;

    // Queries. Directions need not be unit length. A cast skips the colliders it starts in, and gives at most one
    // hit for each collider; all-hits lists are nearest first.

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity, const QueryOptions& options = {});
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity, const QueryOptions& options = {});
    std::optional<RaycastHit> Linecast(const Vec3& from, const Vec3& to, const QueryOptions& options = {});
    std::optional<RaycastHit> SphereCast(const Ray& ray, float radius, float maxDistance = kInfinity,
                                         const QueryOptions& options = {});
    std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance = kInfinity,
                                          const QueryOptions& options = {});
    std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, const QueryOptions& options = {});
    std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = kIdentity,
                                      const QueryOptions& options = {});
    /// Between the middles of its two round ends.
    std::vector<Collider*> OverlapCapsule(const Vec3& a, const Vec3& b, float radius, const QueryOptions& options = {});
    Vec3 ClosestPoint(const Vec3& point, const Collider& collider);
    Bounds BoundsOf(const Collider& collider);

    /// What the world holds, for tests and benchmarks.
    struct Counts {
        int Bodies = 0;
        int AwakeBodies = 0;
        int Colliders = 0;
        int BulletObjects = 0;  ///< what the broadphase holds
        int Pairs = 0;
    };
    Counts Count() const;

    // Called by the components.

    void Changed(Collider& collider);
    void Forget(Collider& collider);
    void Changed(Rigidbody& body);
    void Forget(Rigidbody& body);
    void Changed(WheelCollider& wheel);
    void Forget(WheelCollider& wheel);
    void Changed(Joint& joint);
    /// Makes it anew, its rest taken from the poses as they are now.
    void Remake(Joint& joint);
    void Forget(Joint& joint);
    /// Brings the world up to date with the scene, as every step and query does first.
    void Sync();

    detail::Impl& Inner() { return *impl; }

    void Simulate(float step) override;
    void Animate(float delta, float realDelta) override;

private:
    void PoseChanged(Object& object) override;

    std::unique_ptr<detail::Impl> impl;
};

}  // namespace engine
