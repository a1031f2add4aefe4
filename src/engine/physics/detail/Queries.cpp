/*
 * Finds what a ray, a moving sphere or a standing shape meets. Both queries take the same path:
 * the broadphase collects holders by their bounds, the holders are sorted by id, Candidates picks
 * parts of each by box, Passes applies the filter, and a closer test decides. Casts work out
 * simple shapes in the part's own space and leave meshes to Bullet; overlaps measure distance for
 * a sphere and ask Bullet for other shapes.
 */
#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/World.h"
#include "engine/scene/Object.h"

namespace engine::detail {
namespace {

using bullet::From;
using bullet::To;

/// Compounds with fewer parts are searched part by part rather than through their tree.
constexpr int kTreeFrom = 8;

struct RayCandidates : btBroadphaseRayCallback {
    std::vector<const Holder*> Found;
    RayCandidates(const btVector3& from, const btVector3& to) {
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            // A zero component would divide by zero, so it gets a huge reciprocal; the signs are
            // read from the reciprocals and must follow them.
            m_rayDirectionInverse[axis] = direction[axis] == 0 ? BT_LARGE_FLOAT : 1 / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < 0;
        }
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        Found.push_back(
            static_cast<const Holder*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        return true;
    }
};

struct BoxCandidates : btBroadphaseAabbCallback {
    std::vector<const Holder*> Found;
    bool process(const btBroadphaseProxy* proxy) override {
        Found.push_back(
            static_cast<const Holder*>(static_cast<btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
        return true;
    }
};

struct Leaves : btDbvt::ICollide {
    std::vector<int>* Found = nullptr;
    // The leaf carries the index of the compound's child, which Candidates uses as an index into
    // Parts; the two must keep the same order.
    void Process(const btDbvtNode* leaf) override { Found->push_back(leaf->dataAsInt); }
};

struct Touching : btCollisionWorld::ContactResultCallback {
    bool Hit = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet may report points still a little apart, with a positive distance; touching or
        // sunk in counts.
        if (point.getDistance() <= 0) Hit = true;
        return 0;
    }
};

/// The nearest hit of a convex cast, and which triangle of a mesh it met: a contact with a mesh is told apart by its
/// face.
struct ClosestTriangle : btCollisionWorld::ClosestConvexResultCallback {
    using ClosestConvexResultCallback::ClosestConvexResultCallback;
    int Triangle = -1;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        // Bullet hands over only hits nearer than the nearest so far.
        Triangle = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        // The base class lowers the closest fraction, against which Bullet measures the next hit.
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};

}  // namespace

bool Impl::Passes(const ColliderSlot& part, const Filter& filter) const {
    // Comes first, because the last line reads the part's owner and a part without a shape cannot
    // be tested.
    if (!part.Life.Alive() || !part.Shape) return false;
    if (part.Trigger && !filter.Triggers) return false;
    if (filter.Skip && part.Body == filter.Skip) return false;
    if (filter.SkipFigure && part.Body && part.Body->Figure == filter.SkipFigure) return false;
    return (filter.Mask & MaskOf(part.Owner->Layer)) != 0;
}

template <class Visit>
void Impl::Candidates(const Holder& holder, const btVector3& low, const btVector3& high, Visit&& visit) const {
    // The single case is asked first, so that Compound is not touched for it.
    if (holder.Is == Holder::Kind::Single || holder.Parts.size() < kTreeFrom ||
        !holder.Compound->getDynamicAabbTree()) {
        for (ColliderSlot* part : holder.Parts) visit(*part);
        return;
    }
    // The box in the compound's own space.
    const btTransform inverse = holder.Object->getWorldTransform().inverse();
    btVector3 localLow, localHigh;
    // A turned box is boxed again and so grows: parts outside the first box may be visited, but
    // none that meet it are missed.
    btTransformAabb(low, high, 0, inverse, localLow, localHigh);
    std::vector<int> found;
    Leaves leaves;
    leaves.Found = &found;
    const btDbvt* tree = holder.Compound->getDynamicAabbTree();
    tree->collideTV(tree->m_root, btDbvtVolume::FromMM(localLow, localHigh), leaves);
    // The tree's order depends on how it was built; index order makes the visits repeatable.
    std::ranges::sort(found);
    for (int index : found) {
        if (index >= 0 && static_cast<size_t>(index) < holder.Parts.size())
            visit(*holder.Parts[static_cast<size_t>(index)]);
    }
}

std::vector<Hit> Impl::Cast(const Vec3& origin, const Vec3& direction, float distance, float radius,
                            const Filter& filter, bool all) {
    std::vector<Hit> hits;
    const Vec3 unit = Normalized(direction);
    if (unit == kZero) return hits;
    distance = std::min(distance, Physics::kFarthest);
    const Vec3 end = origin + unit * distance;
    const btVector3 from = To(origin), to = To(end);
    const btVector3 grow(radius, radius, radius);
    RayCandidates candidates(from, to);
    // Bounds are widened by the radius, so a sphere finds holders that its middle passes by.
    Broadphase.rayTest(from, to, candidates, -grow, grow);
    btVector3 low = from, high = from;
    low.setMin(to);
    high.setMax(to);
    low -= grow;
    high += grow;
    btSphereShape sphere(std::max(radius, 1e-4f));
    const btTransform start(btQuaternion::getIdentity(), from), finish(btQuaternion::getIdentity(), to);

    std::vector<const Holder*> holders = candidates.Found;
    // With the stable sort at the end, hits at equal distance come out by id and then by part.
    std::ranges::sort(holders, [](const Holder* a, const Holder* b) { return a->Id < b->Id; });
    for (const Holder* holder : holders) {
        Candidates(*holder, low, high, [&](ColliderSlot& part) {
            if (!Passes(part, filter)) return;
            const btTransform pose = holder->PartPose(part);
            const Vec3 local = From(pose.invXform(from));
            // What the cast starts in is not in its way.
            if (radius <= 0) {
                // A mesh has no inside, so a ray is never dropped here for one.
                if (Inside(*part.Shape, local)) return;
            } else if (auto nearest = Nearest(*part.Shape, local, radius);
                       nearest && Distance(*nearest, local) < radius) {
                return;
            }
            Hit hit;
            hit.Part = &part;
            if (part.Shape->Is != ColliderShape::Kind::Mesh) {
                // The pose holds no scale, so its transposed basis is its inverse; a direction is
                // turned and not moved.
                const Vec3 localDirection = From(pose.getBasis().transpose() * To(unit));
                const auto found = Intersect(*part.Shape, local, localDirection, distance, radius);
                if (!found) return;
                hit.Distance = found->Distance;
                const Vec3 normal = From(pose.getBasis() * To(found->Normal));
                hit.Normal = Normalized(normal);
                // At the hit the sphere's centre is a radius off the surface. Cast down from
                // height 5 with radius 0.5 onto a floor at 0, the distance is 4.5, the centre
                // stands at 0.5 and the point at 0.
                hit.Point = origin + unit * hit.Distance - hit.Normal * radius;
            } else if (radius <= 0) {
                btCollisionWorld::ClosestRayResultCallback result(from, to);
                result.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
                btCollisionWorld::rayTestSingle(start, finish, holder->Object.get(), part.Shape->Shape.get(), pose,
                                                result);
                if (!result.hasHit()) return;
                // Bullet gives the hit as a share of the way from start to finish: 0.25 of 40
                // metres is 10.
                hit.Distance = result.m_closestHitFraction * distance;
                hit.Point = origin + unit * hit.Distance;
                hit.Normal = Normalized(From(result.m_hitNormalWorld));
            } else {
                ClosestTriangle result(from, to);
                btCollisionWorld::objectQuerySingle(&sphere, start, finish, holder->Object.get(),
                                                    part.Shape->Shape.get(), pose, result, 0);
                if (!result.hasHit()) return;
                hit.Distance = result.m_closestHitFraction * distance;
                hit.Point = From(result.m_hitPointWorld);
                hit.Normal = Normalized(From(result.m_hitNormalWorld));
                hit.Triangle = result.Triangle;
            }
            // The normal faces back against the cast, whichever way the surface was wound.
            if (Dot(hit.Normal, unit) > 0) hit.Normal = -hit.Normal;
            hits.push_back(hit);
        });
    }
    std::ranges::stable_sort(hits, [](const Hit& a, const Hit& b) { return a.Distance < b.Distance; });
    // The nearest is known after the sort, so a cast for one hit still tests all candidates.
    if (!all && hits.size() > 1) hits.resize(1);
    return hits;
}

// Tells which parts a shape standing at a pose touches. With sphereCenter given, the shape serves
// for its bounds and the test is by distance. A part exactly at the radius counts here, while Cast
// does not take it as something it starts in.
std::vector<ColliderSlot*> Impl::Overlap(const btConvexShape& shape, const btTransform& pose, const Filter& filter,
                                         const Vec3* sphereCenter, float sphereRadius) {
    std::vector<ColliderSlot*> found;
    btVector3 low, high;
    shape.getAabb(pose, low, high);
    BoxCandidates candidates;
    Broadphase.aabbTest(low, high, candidates);
    std::vector<const Holder*> holders = candidates.Found;
    std::ranges::sort(holders, [](const Holder* a, const Holder* b) { return a->Id < b->Id; });
    // A bare object that never joins the world: the pair test needs a shape and a pose.
    btCollisionObject query;
    query.setCollisionShape(const_cast<btConvexShape*>(&shape));
    query.setWorldTransform(pose);
    for (const Holder* holder : holders) {
        Candidates(*holder, low, high, [&](ColliderSlot& part) {
            if (!Passes(part, filter)) return;
            const btTransform partPose = holder->PartPose(part);
            if (sphereCenter) {
                const Vec3 local = From(partPose.invXform(To(*sphereCenter)));
                if (auto nearest = Nearest(*part.Shape, local, sphereRadius);
                    nearest && Distance(*nearest, local) <= sphereRadius) {
                    found.push_back(&part);
                }
                return;
            }
            btCollisionObject other;
            other.setCollisionShape(part.Shape->Shape.get());
            other.setWorldTransform(partPose);
            Touching touching;
            World->contactPairTest(&query, &other, touching);
            if (touching.Hit) found.push_back(&part);
        });
    }
    return found;
}

}  // namespace engine::detail
