#pragma once

// The one place that brings in Bullet; only the physics' own .cpp files include it.
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/Math.h"

namespace engine::bullet {

inline btVector3 To(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 From(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion To(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat From(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform Pose(const Vec3& position, const Quat& rotation) {
    return btTransform(To(rotation), To(position));
}

}  // namespace engine::bullet
