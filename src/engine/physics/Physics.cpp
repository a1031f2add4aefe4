/*
 * Puts the engine's own types in front of the Bullet world held in Impl. Changes reported by
 * components only go on dirty lists, and a query calls Sync first so that its answer fits the
 * scene as it stands. Casts and overlaps then share one path: the options become a filter, Impl
 * searches, and the slots it finds are turned back into colliders and bodies. Transforms written
 * by the scene come in through PoseChanged, which marks the body as placed and queues the object.
 */
#include "engine/physics/Physics.h"

#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

using bullet::From;
using bullet::To;

constexpr const char* kSettings = "settings/physics.yaml";

// Text made of digits is taken as the number itself, so 7 gives layer 7, while anything else, -1
// included, is looked up as a name. The upper bound is left to IgnoreLayerCollision, which throws.
int LayerOf(const Node& node) {
    if (node.Text().find_first_not_of("0123456789") == std::string::npos) return node.Int();
    const int layer = LayerNamed(node.Text());
    if (layer < 0) node.Fail(fmt::format("there is no layer '{}'", node.Text()));
    return layer;
}

std::optional<RaycastHit> First(std::vector<RaycastHit> hits) {
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

detail::Filter FilterOf(const QueryOptions& options) {
    detail::Filter filter;
    filter.Mask = options.Mask;
    filter.Triggers = options.Triggers == QueryTriggers::Hit;
    return filter;
}

std::vector<RaycastHit> Hits(const std::vector<detail::Hit>& found) {
    std::vector<RaycastHit> hits;
    hits.reserve(found.size());
    for (const detail::Hit& hit : found) {
        // A static collider's slot has no body, so that pointer is tested before it is followed.
        Rigidbody* body = hit.Part->Body ? hit.Part->Body->Of : nullptr;
        hits.push_back({hit.Part->Of, body, hit.Point, hit.Normal, hit.Distance});
    }
    return hits;
}

std::vector<Collider*> Colliders(const std::vector<detail::ColliderSlot*>& found) {
    std::vector<Collider*> colliders;
    colliders.reserve(found.size());
    for (const detail::ColliderSlot* part : found) colliders.push_back(part->Of);
    return colliders;
}

}  // namespace

// Impl has to exist before the settings are read, because SetGravity and IgnoreLayerCollision
// write into it. Without an application or a settings file its own defaults stand.
Physics::Physics() : impl(std::make_unique<detail::Impl>(*this)) {
    const Application* app = nullptr;
    try {
        app = &App();
    } catch (const std::logic_error&) {
        return;  // made by itself, as a test may
    }
    Assets& assets = app->Assets();
    if (!assets.Exists(kSettings)) return;
    const Node& settings = assets.Yaml(kSettings);
    settings.AllowKeys({"gravity", "ignore"});
    if (const Node* gravity = settings.Find("gravity")) SetGravity(gravity->AsVec3());
    if (const Node* ignore = settings.Find("ignore")) {
        for (const Node& pair : ignore->Items()) {
            if (pair.Items().size() != 2) pair.Fail("an ignored pair names two layers");
            IgnoreLayerCollision(LayerOf(pair.Items()[0]), LayerOf(pair.Items()[1]));
        }
    }
}

// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares that type.
Physics::~Physics() = default;

Vec3 Physics::Gravity() const {
    return impl->Gravity;
}

void Physics::SetGravity(const Vec3& gravity) {
    impl->Gravity = gravity;
    impl->World->setGravity(To(gravity));
    // A Bullet body carries its own gravity, so those that use it are given the new value one by
    // one. The rest are woken too, but keep the gravity they had.
    for (detail::BodySlot* body : impl->BodyList) {
        if (body->Of->UseGravity()) body->Rigid->setGravity(To(gravity));
        body->Rigid->activate(true);
    }
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || b < 0 || a >= layers::kCount || b >= layers::kCount) {
        throw std::out_of_range(fmt::format("there is no layer {} or {}", a, b));
    }
    // Both rows are written to keep the matrix symmetric: ignoring 3 and 5 takes layer 5 out of
    // row 3 and layer 3 out of row 5. With a equal to b the same bit is simply written twice.
    auto& meets = impl->Meets;
    if (ignore) {
        meets[a] &= ~MaskOf(b);
        meets[b] &= ~MaskOf(a);
    } else {
        meets[a] |= MaskOf(b);
        meets[b] |= MaskOf(a);
    }
    // Pairs made before stay until their boxes part, so everything is looked at anew.
    for (auto& [collider, slot] : impl->Colliders) impl->DirtyColliders.emplace_back(slot->Of);
}

bool Physics::LayersCollide(int a, int b) const {
    return impl->Collide(a, b);
}

LayerMask Physics::CollisionMask(int layer) const {
    // A negative layer becomes a huge index in the cast, so at() throws for it just as for one
    // that is too large.
    return impl->Meets.at(static_cast<size_t>(layer));
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, const QueryOptions& options) {
    Sync();
    // A ray is a cast of radius 0. The last argument asks for all hits or, as here, for no more
    // than First will use.
    return First(Hits(impl->Cast(ray.Origin, ray.Direction, maxDistance, 0, FilterOf(options), false)));
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, const QueryOptions& options) {
    Sync();
    return Hits(impl->Cast(ray.Origin, ray.Direction, maxDistance, 0, FilterOf(options), true));
}

std::optional<RaycastHit> Physics::Linecast(const Vec3& from, const Vec3& to, const QueryOptions& options) {
    Sync();
    // The direction is not unit length, so the reach is given separately: from (0, 0, 0) to (3, 0,
    // 4) the cast goes 5 metres.
    return First(Hits(impl->Cast(from, to - from, Distance(from, to), 0, FilterOf(options), false)));
}

std::optional<RaycastHit> Physics::SphereCast(const Ray& ray, float radius, float maxDistance,
                                              const QueryOptions& options) {
    Sync();
    return First(Hits(impl->Cast(ray.Origin, ray.Direction, maxDistance, radius, FilterOf(options), false)));
}

std::vector<RaycastHit> Physics::SphereCastAll(const Ray& ray, float radius, float maxDistance,
                                               const QueryOptions& options) {
    Sync();
    return Hits(impl->Cast(ray.Origin, ray.Direction, maxDistance, radius, FilterOf(options), true));
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& center, float radius, const QueryOptions& options) {
    Sync();
    btSphereShape sphere(radius);
    return Colliders(impl->Overlap(sphere, bullet::Pose(center, kIdentity), FilterOf(options), &center, radius));
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                           const QueryOptions& options) {
    Sync();
    btBoxShape box(To(halfExtents));
    // Bullet gives a new box a collision margin; zero makes the query use the bare half extents.
    box.setMargin(0);
    return Colliders(impl->Overlap(box, bullet::Pose(center, rotation), FilterOf(options), nullptr, 0));
}

std::vector<Collider*> Physics::OverlapCapsule(const Vec3& a, const Vec3& b, float radius,
                                               const QueryOptions& options) {
    Sync();
    const Vec3 axis = b - a;
    const float length = Length(axis);
    // Bullet's capsule height runs between the centres of the round ends and lies along y, hence
    // the plain length and the turn from up. With a at the origin, b at (0, 0, 2) and radius 0.5,
    // the capsule sits at (0, 0, 1) and measures 3 end to end. When a equals b there is no axis to
    // divide out, and the shape is a sphere.
    btCapsuleShape capsule(radius, length);
    const Quat turn = length > 0 ? FromToRotation(kUp, axis / length) : kIdentity;
    return Colliders(impl->Overlap(capsule, bullet::Pose((a + b) / 2.0f, turn), FilterOf(options), nullptr, 0));
}

Vec3 Physics::ClosestPoint(const Vec3& point, const Collider& collider) {
    Sync();
    const auto found = impl->Colliders.find(&collider);
    // A collider that is not in the world has no pose to measure from, so the point comes back
    // unchanged, as it does when Nearest finds nothing.
    if (found == impl->Colliders.end() || !found->second->In) return point;
    const detail::ColliderSlot& slot = *found->second;
    const btTransform pose = slot.In->PartPose(slot);
    const Vec3 local = From(pose.invXform(To(point)));
    const auto nearest = detail::Nearest(*slot.Shape, local, kFarthest);
    return nearest ? From(pose * To(*nearest)) : point;
}

Bounds Physics::BoundsOf(const Collider& collider) {
    Sync();
    const auto found = impl->Colliders.find(&collider);
    if (found == impl->Colliders.end() || !found->second->In) return {};
    const detail::ColliderSlot& slot = *found->second;
    btVector3 low, high;
    // The part's pose is in world space, so the box is aligned to the world's axes and grows as
    // the collider turns.
    slot.Shape->Shape->getAabb(slot.In->PartPose(slot), low, high);
    return {From(low), From(high)};
}

Physics::Counts Physics::Count() const {
    Counts counts;
    counts.Bodies = static_cast<int>(impl->BodyList.size());
    for (const detail::BodySlot* body : impl->BodyList) counts.AwakeBodies += body->Rigid->isActive() ? 1 : 0;
    counts.Colliders = static_cast<int>(impl->Colliders.size());
    counts.BulletObjects = impl->World->getNumCollisionObjects();
    counts.Pairs = impl->Broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
    return counts;
}

void Physics::Changed(Collider& collider) {
    impl->DirtyColliders.emplace_back(collider);
}
void Physics::Forget(Collider& collider) {
    // Forgetting goes straight to Impl and not through a dirty list: the slots are keyed by the
    // component's address, which must not outlive it.
    impl->DropCollider(&collider);
}
void Physics::Changed(Rigidbody& body) {
    impl->DirtyBodies.emplace_back(body);
}
void Physics::Forget(Rigidbody& body) {
    impl->DropBody(&body);
}
void Physics::Changed(WheelCollider& wheel) {
    impl->DirtyWheels.emplace_back(wheel);
}
void Physics::Forget(WheelCollider& wheel) {
    if (auto found = impl->Wheels.find(&wheel); found != impl->Wheels.end()) {
        // The entry may hold a null body. Otherwise the wheel leaves its body's list first, so
        // that no pointer to it stays behind there.
        if (found->second) std::erase(found->second->Wheels, &wheel);
        impl->Wheels.erase(found);
    }
}
void Physics::Changed(Joint& joint) {
    // Coming on for the first time, it stands as it was made: its pose is kept now, before anything moves it, as a
    // ragdoll is posed before its bodies enter the world.
    if (joint.IsActiveAndEnabled()) impl->KeepMadePose(joint);
    impl->DirtyJoints.emplace_back(joint);
}
void Physics::Remake(Joint& joint) {
    detail::JointSlot& slot = impl->SlotOf(joint);
    // Clearing both kept poses is what sets this apart from Changed: the rest is then taken from
    // where the bodies stand now.
    slot.Made.reset();
    slot.Entered.reset();
    impl->DirtyJoints.emplace_back(joint);
}
void Physics::Forget(Joint& joint) {
    impl->DropJoint(&joint);
}

void Physics::Sync() {
    impl->Sync();
}

void Physics::Simulate(float step) {
    impl->Simulate(step);
}

void Physics::Animate(float /*delta*/, float /*realDelta*/) {
    // The deltas go unused; the blend follows the world clock's fraction of a step.
    impl->Interpolate(App().World().Time().StepFraction());
}

void Physics::PoseChanged(Object& object) {
    // Poses written by the physics itself come back through here too, and must not count as the
    // scene placing the body.
    if (impl->Writing) return;
    const auto found = impl->Watched.find(&object);
    if (found == impl->Watched.end()) return;
    // The later word wins: a body put somewhere by its transform forgets a move asked for before.
    if (detail::BodySlot* body = found->second.Body; body && body->Life.Alive()) {
        body->Of->movePosition.reset();
        body->Of->moveRotation.reset();
        body->Placed = true;
    }
    // The flag keeps an object on the list once, however often it is written before the list is
    // worked off. The body part above still runs on each write, since a new move may have been
    // asked for in between.
    if (found->second.Moved) return;
    found->second.Moved = true;
    impl->Moved.emplace_back(object);
}

}  // namespace engine
