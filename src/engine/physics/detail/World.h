#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/detail/Bullet.h"
#include "engine/physics/detail/Shapes.h"

namespace engine {

class Rigidbody;
class WheelCollider;
class Joint;

namespace detail {

struct Holder;
struct BodySlot;

/// A collider as the world holds it.
struct ColliderSlot {
    Collider* Of = nullptr;
    Lifetime Life;
    uint64_t Id = 0;
    Object* Owner = nullptr;
    std::unique_ptr<BuiltShape> Shape;
    Holder* In = nullptr;
    int Child = -1;            ///< in the holder's compound
    BodySlot* Body = nullptr;  ///< the body it belongs to, for a trigger too
    bool Trigger = false;
    btTransform Local = btTransform::getIdentity();  ///< in the holder's frame
    struct Impl* World = nullptr;
};

/// One Bullet object: a body's compound, a sector of static colliders, or one mesh or trigger.
struct Holder {
    enum class Kind { Body, Sector, Single };
    Kind Is = Kind::Single;
    std::unique_ptr<btCollisionObject> Object;
    std::unique_ptr<btCompoundShape> Compound;
    std::vector<ColliderSlot*> Parts;
    BodySlot* Body = nullptr;
    bool Trigger = false;
    bool Dynamic = false;  ///< a body that is not kinematic
    LayerMask Layers = 0;
    LayerMask Meets = 0;
    uint64_t Id = 0;
    int64_t Touched = -1;  ///< the step it last moved in, or was made
    int64_t Sector = 0;
    bool Dirty = false;  ///< its compound changed since its box was last measured

    btTransform PartPose(const ColliderSlot& part) const { return Object->getWorldTransform() * part.Local; }
};

struct Hit {
    ColliderSlot* Part = nullptr;
    Vec3 Point{0}, Normal{0};
    float Distance = 0;
    int Triangle = -1;  ///< of a mesh, as Bullet numbers them, where a sphere cast met one
};

struct BodySlot {
    Rigidbody* Of = nullptr;
    Lifetime Life;
    uint64_t Id = 0;
    engine::Object* Owner = nullptr;
    btRigidBody* Rigid = nullptr;  ///< owned by its frame
    Holder Frame;                  ///< holds the compound
    std::unique_ptr<btEmptyShape> Empty;
    std::vector<ColliderSlot*> Parts;
    std::vector<ColliderSlot*> Triggers;
    std::vector<WheelCollider*> Wheels;
    int Depth = 0;                  ///< of its object in the tree: parents are written back before their children
    Vec3 Com = kZero;               ///< in the object's frame, metres
    float Thinnest = 1;             ///< of its parts, for the sweep
    btTransform Previous, Current;  ///< the last two stepped poses of the object, for drawing between them
    bool Interpolating = false;
    Vec3 VelocityBefore = kZero;
    /// Where this step's sweep stopped it, and the impulse that took its speed into what it met: reported as the
    /// contact it is, since the manifolds of the step were found before it got there.
    struct Stop {
        ColliderSlot* Own = nullptr;
        struct Hit Met;
        float Impulse = 0;
    };
    std::optional<Stop> Swept;
    Vec3 SpinBefore = kZero;  ///< radians a second, with `VelocityBefore`: a turning body's corners move faster
    /// What its wheels stood on when last looked for, after a step so that the game reads the present.
    struct Ground {
        WheelCollider* Wheel = nullptr;
        struct Hit Found;
        bool Grounded = false;
    };
    std::vector<Ground> Grounds;
    int64_t Probed = -1;
    uint64_t ProbedRemovals = 0;
    bool MassDirty = true;
    bool InWorld = false;
    bool Placed = false;  ///< its object was put somewhere by game code since the body was last placed from it
    /// The bodies joined to it, directly or through others, share this (the id of one of them), and do not meet one
    /// another; 0 for a body joined to none.
    uint64_t Figure = 0;
};

struct JointSlot {
    Joint* Of = nullptr;
    Lifetime Life;
    std::unique_ptr<btTypedConstraint> Constraint;
    BodySlot* A = nullptr;
    BodySlot* B = nullptr;
    /// Its object's pose in the connected body's object (in the world when there is none), as the two stood when the
    /// joint first came on: the pose they were made in, which its rest and limits count from. It is kept while they
    /// leave the world and come back posed otherwise, as a pooled ragdoll posed as the person it stands in for: taken
    /// from that pose, a knee bent in a stride could never straighten, and a leg raised in a jump would lie raised.
    std::optional<btTransform> Made;
    const Rigidbody* MadeWith = nullptr;  ///< the connected body it was taken against
    /// Where the joint's anchor stood in the other body's object as the two bodies entered the world (by their ids;
    /// 0 for the world): a limb is held where its posed skeleton put it, as a chest that a bent spine carried off the
    /// hips, and not pulled back at once to where it was made.
    struct Socket {
        uint64_t A = 0, B = 0;
        btVector3 InA;
    };
    std::optional<Socket> Entered;
};

struct Watch {
    BodySlot* Body = nullptr;
    std::vector<ColliderSlot*> Colliders;
    bool Moved = false;
};

class Dispatcher : public btCollisionDispatcher {
public:
    Dispatcher(btCollisionConfiguration* configuration, Impl& world)
        : btCollisionDispatcher(configuration), world(world) {}
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

private:
    Impl& world;
};

/// How a box meets a triangle of a mesh: a thin one at several points a step rather than one. Met at one, a thin plate
/// sliding over the street rocks on it, digs in and sinks through, a triangle having no inside to push it back out
/// of. A big box is left at one: turned about its first point to find more, a car's hull finds points deep in the
/// street that throw it up and wreck it.
class ThinBoxOnTriangle : public btConvexConvexAlgorithm::CreateFunc {
public:
    using CreateFunc::CreateFunc;
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info,
                                                   const btCollisionObjectWrapper* a,
                                                   const btCollisionObjectWrapper* b) override;
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// What a query may see.
struct Filter {
    LayerMask Mask = kAllLayers;
    bool Triggers = true;
    const BodySlot* Skip = nullptr;
    uint64_t SkipFigure = 0;  ///< the bodies of this jointed figure are passed through
};

/// Two sides that touch, by id, and the face of each: a body meets each face of a mesh as a contact of its own.
struct ContactKey {
    uint64_t A = 0, B = 0;
    int FaceA = 0, FaceB = 0;
    bool operator<(const ContactKey& other) const {
        return std::tie(A, B, FaceA, FaceB) < std::tie(other.A, other.B, other.FaceA, other.FaceB);
    }
};

struct Impl {
    Physics& Owner;
    btDefaultCollisionConfiguration Configuration;
    btGjkEpaPenetrationDepthSolver Penetration;
    /// Thin boxes on triangles are met at several points a step (see the constructor).
    ThinBoxOnTriangle BoxOnTriangle{&Penetration};
    Dispatcher Dispatch;
    btDbvtBroadphase Broadphase;
    btSequentialImpulseConstraintSolver Solver;
    PairFilter Pairs;
    std::unique_ptr<btDiscreteDynamicsWorld> World;

    std::array<LayerMask, layers::kCount> Meets{};
    Vec3 Gravity{0, -9.81f, 0};
    int64_t Step = 0;
    uint64_t NextId = 1;
    bool Writing = false;   ///< the physics itself is moving objects
    uint64_t Removals = 0;  ///< of colliders, which makes what wheels stood on stale

    std::unordered_map<const Collider*, std::unique_ptr<ColliderSlot>> Colliders;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodySlot>> Bodies;
    std::vector<BodySlot*> BodyList;  ///< parents first, then in the order they came, for a stable step
    std::map<int64_t, std::unique_ptr<Holder>> Sectors;
    std::unordered_map<const ColliderSlot*, std::unique_ptr<Holder>> Singles;
    std::unordered_map<const Joint*, std::unique_ptr<JointSlot>> Joints;
    /// The joints in the order they came: constraints are added in it, and the solver's result depends on their order,
    /// so it must not follow the addresses that order the map.
    std::vector<JointSlot*> JointList;
    std::unordered_map<const WheelCollider*, BodySlot*> Wheels;
    std::unordered_map<Object*, Watch> Watched;
    std::vector<Ref<Object>> Moved;
    std::vector<Ref<Collider>> DirtyColliders;
    std::vector<Ref<Rigidbody>> DirtyBodies;
    std::vector<Ref<WheelCollider>> DirtyWheels;
    std::vector<Ref<Joint>> DirtyJoints;
    bool FiguresDirty = false;  ///< a joint was made or undone since the figures were last counted

    struct TriggerState {
        Ref<Collider> Trigger, Other;
        int64_t Seen = 0;
    };
    struct ContactState {
        Ref<Object> ReceiverA, ReceiverB;
        Ref<Collider> ColliderA, ColliderB;  ///< the first point's
        Ref<Rigidbody> BodyA, BodyB;
        int64_t Seen = 0;
    };
    std::map<std::pair<uint64_t, uint64_t>, TriggerState> TriggerPairs;
    std::map<ContactKey, ContactState> ContactPairs;

    explicit Impl(Physics& owner);
    ~Impl();

    // Keeping up with the scene.
    void Sync();
    BodySlot* EnsureBody(Rigidbody& body);
    void DropBody(const Rigidbody* body);
    void Place(Collider& collider);
    void Unplace(ColliderSlot& slot);
    void DropCollider(const Collider* collider);
    void Rebuild(BodySlot& body);
    void Teleport(BodySlot& body);
    void MovePart(ColliderSlot& slot);
    JointSlot& SlotOf(Joint& joint);
    /// Keeps the pose of a joint's object in its connected body's object, or in the world, unless kept already.
    void KeepMadePose(Joint& joint);
    void SyncJoint(Joint& joint);
    void DropJoint(const Joint* joint);
    /// Counts again which bodies hang together through joints.
    void CountFigures();
    void WatchObject(Object& object, BodySlot* body, ColliderSlot* collider);
    void Unwatch(Object& object, const BodySlot* body, const ColliderSlot* collider);
    void Forget(uint64_t id);
    bool Collide(int a, int b) const { return (Meets[a] >> b) & 1U; }
    void RefreshMasks(Holder& holder);

    // Stepping.
    void Simulate(float step);
    void ProbeWheels(BodySlot& body);
    void StepWheels(BodySlot& body, float step);
    void Sweep(BodySlot& body, const btTransform& from);
    void WriteBack();
    void Report();
    void Interpolate(float fraction);

    // Queries.
    bool Passes(const ColliderSlot& part, const Filter& filter) const;
    template <class Visit>
    void Candidates(const Holder& holder, const btVector3& low, const btVector3& high, Visit&& visit) const;
    std::vector<Hit> Cast(const Vec3& from, const Vec3& direction, float distance, float radius, const Filter& filter,
                          bool all);
    std::vector<ColliderSlot*> Overlap(const btConvexShape& shape, const btTransform& pose, const Filter& filter,
                                       const Vec3* sphereCenter, float sphereRadius);

    Holder* HolderOf(const btCollisionObject* object) const { return static_cast<Holder*>(object->getUserPointer()); }
};

}  // namespace detail
}  // namespace engine
