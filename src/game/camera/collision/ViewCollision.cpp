#include "game/camera/collision/ViewCollision.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/config/Config.h"

namespace game {
namespace {

engine::Physics& Physics() {
    return engine::App().State<engine::Physics>();
}

/// Metres per second below which a body stands still to the camera: a parked car, a crate.
constexpr float kStillSpeed = 0.3f;
/// Metres round a point within which a collider holds it.
constexpr float kInside = 0.01f;
/// Metres a body standing by the camera's way keeps from the lens. A parked motorcycle's bars and saddle stand out
/// of its hull's box, and the lens passing by that box with the view's own sphere had them fill the picture's bottom.
constexpr float kRoomFromBodies = 0.8f;

/// A body that will be gone from behind him in a moment: awake and on its way.
bool OnItsWay(const engine::Rigidbody& body) {
    return !body.IsSleeping() && engine::SqrLength(body.Velocity()) >= kStillSpeed * kStillSpeed;
}

engine::QueryOptions OverlapOptions() {
    return {engine::kAllLayers, engine::QueryTriggers::Hit};
}

/// Nearest first, as each of the physics' all-hits lists already is, for hits gathered from several casts.
void SortByDistance(std::vector<engine::RaycastHit>& hits) {
    std::stable_sort(hits.begin(), hits.end(),
                     [](const engine::RaycastHit& a, const engine::RaycastHit& b) { return a.Distance < b.Distance; });
}

/// A sweep's hits with the shells that only the camera meets, awnings and crowns, taken out where its sphere only
/// brushes them with its side, as it passes under an awning's end or by a crown's edge: the line of sight along the
/// sweep does not meet them there, nor does the sphere where the sweep ends, where the camera would stand. A sweep
/// rising past an awning under it touches it on the way while the view runs clear of it; stopped there, the lens came
/// onto his back. One mesh holds a street's shells, so where the line meets the same mesh farther on, the hit moves
/// there. The houses are solid, and what brushes them stays in the way: their insides are no place for the lens.
void DropGrazed(std::vector<engine::RaycastHit>& hits, const engine::Ray& sweep, float radius, float length) {
    const int shells = engine::LayerNamed("CameraObstacle");
    const auto grazable = [shells](const engine::RaycastHit& hit) {
        return hit.Collider && hit.Collider->Owner().Layer == shells &&
               dynamic_cast<const engine::MeshCollider*>(hit.Collider) != nullptr;
    };
    if (std::none_of(hits.begin(), hits.end(), grazable)) return;
    const std::vector<engine::RaycastHit> line = Physics().RaycastAll(sweep, length, CastOptions());
    const std::vector<engine::Collider*> atTheEnd =
        Physics().OverlapSphere(sweep.Origin + sweep.Direction * length, radius, OverlapOptions());
    std::erase_if(hits, [&](engine::RaycastHit& hit) {
        if (!grazable(hit) || std::find(atTheEnd.begin(), atTheEnd.end(), hit.Collider) != atTheEnd.end()) {
            return false;
        }
        const auto crossed = std::find_if(line.begin(), line.end(), [&](const engine::RaycastHit& crossing) {
            return crossing.Collider == hit.Collider;
        });
        if (crossed == line.end()) return true;
        // Met head on, the line crosses it about where the sphere touched it.
        if (crossed->Distance > hit.Distance + 2 * radius) hit.Distance = crossed->Distance - radius;
        return false;
    });
    SortByDistance(hits);
}

}  // namespace

engine::QueryOptions CastOptions() {
    return {engine::kAllLayers & ~engine::MaskOf(engine::layers::kIgnoreRaycast), engine::QueryTriggers::Hit};
}

CollisionClass ViewCollision::GetCollisionClass(const engine::Collider& collider, const std::string& ignoreTag,
                                                const std::string& transparentTag) {
    if (collider.IsTrigger()) return CollisionClass::Trigger;
    const engine::Object& object = collider.Owner();
    const IgnoreCollision* ignore = object.Get<IgnoreCollision>();
    if ((ignore && ignore->IsWorkingForCurrentCamera()) || object.Tag == ignoreTag) return CollisionClass::Ignore;
    if (object.Get<TransparentCollision>() || object.Tag == transparentTag) return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}

CollisionClass ViewCollision::Classify(const engine::Collider& collider, const std::string& ignoreTag,
                                       const std::string& transparentTag, ViewBlockers blockers) {
    if (blockers == ViewBlockers::FixedWorld && !collider.IsTrigger()) {
        if (const engine::Rigidbody* body = collider.AttachedBody(); body && OnItsWay(*body)) {
            return CollisionClass::Ignore;
        }
    }
    return GetCollisionClass(collider, ignoreTag, transparentTag);
}

float ViewCollision::ClearOfStillBodies(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                                        const std::string& ignoreTag, const std::string& transparentTag) {
    float clear = distance;
    for (const engine::RaycastHit& hit :
         Physics().SphereCastAll({cameraTarget, -cameraDir}, kRoomFromBodies, distance, CastOptions())) {
        if (!hit.Collider || hit.Distance >= clear) continue;
        const engine::Rigidbody* body = hit.Collider->AttachedBody();
        if (!body || OnItsWay(*body)) continue;
        if (GetCollisionClass(*hit.Collider, ignoreTag, transparentTag) == CollisionClass::Collision) {
            clear = hit.Distance;
        }
    }
    return clear;
}

void ViewCollision::UpdateTransparency(const engine::Collider& collider) {
    TransparencyManager::Instance().UpdateObject(collider.Owner());
}

float ViewCollision::Nearest(const std::vector<engine::RaycastHit>& hits, float distance, float tolerance,
                             ViewBlockers blockers) const {
    const std::string& ignoreTag = config->GetString(TargetCollision::Ignorecollisiontag);
    const std::string& transparentTag = config->GetString(TargetCollision::Transparentcollisiontag);
    float result = distance;
    float nearest = engine::kInfinity;
    for (const engine::RaycastHit& hit : hits) {
        if (!hit.Collider) continue;
        switch (Classify(*hit.Collider, ignoreTag, transparentTag, blockers)) {
            case CollisionClass::Collision:
                if (hit.Distance < nearest) {
                    nearest = hit.Distance;
                    result = hit.Distance - tolerance;
                }
                break;
            case CollisionClass::IgnoreTransparent: UpdateTransparency(*hit.Collider); break;
            case CollisionClass::Trigger:
            case CollisionClass::Ignore: break;
        }
    }
    return result;
}

float ViewCollision::Clamped(float result, float distance) const {
    return engine::Clamp(result, 0.0f, std::max(distance, 0.0f));
}

float SimpleCollision::Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                               ViewBlockers blockers) {
    const float tolerance = config->GetFloat("RaycastTolerance");
    const std::vector<engine::RaycastHit> hits =
        Physics().RaycastAll({cameraTarget, -cameraDir}, distance + tolerance, CastOptions());
    return Clamped(Nearest(hits, distance, tolerance, blockers), distance);
}

float SphericalCollision::Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                                  ViewBlockers blockers) {
    const float tolerance = config->GetFloat("SphereCastTolerance");
    const float radius = config->GetFloat("SphereCastRadius");
    const std::string& ignoreTag = config->GetString(TargetCollision::Ignorecollisiontag);
    const std::string& transparentTag = config->GetString(TargetCollision::Transparentcollisiontag);
    const engine::Vec3 start = cameraTarget + cameraDir * radius;

    bool blocked = false;
    for (const engine::Collider* touching : Physics().OverlapSphere(start, radius, OverlapOptions())) {
        if (Classify(*touching, ignoreTag, transparentTag, blockers) == CollisionClass::Collision) blocked = true;
    }
    if (!blocked) {
        std::vector<engine::RaycastHit> hits =
            Physics().SphereCastAll({start, -cameraDir}, radius, radius + distance, CastOptions());
        DropGrazed(hits, {start, -cameraDir}, radius, radius + distance);
        return Clamped(Nearest(hits, distance, tolerance, blockers), distance);
    }
    // A sweep skips what its sphere starts in, such as the wall the hero clings to or the crown he stands in, so there
    // a ray looks instead, from a little ahead of the target (out of a crown he stands at the edge of) to as far as
    // the camera would stand, its distances counted from the target: a crown behind him stops the view as a wall does.
    const float ahead = 2 * radius;
    std::vector<engine::RaycastHit> hits = Physics().RaycastAll({cameraTarget + cameraDir * ahead, -cameraDir},
                                                                ahead + distance + tolerance, CastOptions());
    for (engine::RaycastHit& hit : hits) hit.Distance -= ahead;
    // What the ray meets before it is back at the target stands ahead of it, not between it and the camera: the shop
    // front that a view along it leans into, the ray starting beyond its face. It stops the view only when the target
    // lies inside it, as in a crown.
    const std::vector<engine::Collider*> holding = Physics().OverlapSphere(cameraTarget, kInside, OverlapOptions());
    std::erase_if(hits, [&](const engine::RaycastHit& hit) {
        return hit.Distance < 0 && std::find(holding.begin(), holding.end(), hit.Collider) == holding.end();
    });
    const float nearest = Nearest(hits, distance, tolerance, blockers);
    if (nearest < distance) return Clamped(nearest, distance);
    // A ray that starts deep in a crown meets none of its faces on the way out. Looked at from where the camera would
    // stand, something solid lies between it and the look-at point, so the point is inside it. Inside a wall every
    // place back there is in it too, and the view comes in as close as the hero allows. Leaves are another thing: the
    // camera that met the crown's face from its place stands outside it, where it may stay while he passes through,
    // and not in the leaves at his head.
    static const int leaves = engine::LayerNamed("CameraObstacle");
    const engine::Vec3 camera = cameraTarget - cameraDir * distance;
    for (const engine::RaycastHit& hit : Physics().RaycastAll({camera, cameraDir}, distance, CastOptions())) {
        if (hit.Collider && Classify(*hit.Collider, ignoreTag, transparentTag, blockers) == CollisionClass::Collision)
            return hit.Collider->Owner().Layer == leaves ? distance : Clamped(0, distance);
    }
    return distance;
}

float VolumetricCollision::Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                                   ViewBlockers blockers) {
    const float tolerance = config->GetFloat("RaycastTolerance");
    const engine::Vec2 cone = config->GetVector2("ConeRadius");
    const int segments = static_cast<int>(config->GetFloat("ConeSegments"));
    // Not normalised: the rings shrink as the view turns towards the vertical.
    const engine::Vec3 side = engine::Cross(cameraDir, engine::kUp);
    const engine::Vec3 camera = cameraTarget - cameraDir * distance;
    const engine::Vec3 skew[] = {engine::kLeft, engine::kForward, engine::kRight, engine::kBack};
    float length = 0;
    for (int i = 0; i < segments && i < maxRays; ++i) {
        const engine::Quat turn =
            engine::AngleAxis(static_cast<float>(i) / static_cast<float>(segments) * 360.0f, cameraDir);
        const engine::Vec3 near = turn * (side * cone.x);
        const engine::Vec3 far = turn * (side * cone.y);
        const engine::Vec3 along = (camera + far) - (cameraTarget + near);
        rays[static_cast<size_t>(i)].Origin = cameraTarget + near;
        // The first four rays lean towards the world's sides; the others keep no direction and meet nothing.
        if (i < 4) rays[static_cast<size_t>(i)].Direction = along + skew[i];
        length = engine::Length(along);
    }
    hits.clear();
    for (const engine::Ray& ray : rays) {
        if (engine::SqrLength(ray.Direction) == 0) continue;
        for (const engine::RaycastHit& hit : Physics().RaycastAll(ray, tolerance + length, CastOptions())) {
            hits.push_back(hit);
        }
    }
    SortByDistance(hits);
    return Clamped(Nearest(hits, distance, tolerance - offset, blockers), distance);
}

float TargetCollision::CalculateTarget(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget) {
    return Along(targetHead, cameraTarget, config->GetFloat(Targetsphereradius) + 1);
}

float TargetCollision::CalculateTrailingTarget(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget) {
    const float radius = config->GetFloat(Targetsphereradius);
    const float span = engine::Distance(targetHead, cameraTarget);
    return span <= radius + 1 ? 1 : Along(targetHead, cameraTarget, span + radius);
}

float TargetCollision::Along(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget, float length) {
    const std::string& ignoreTag = config->GetString(Ignorecollisiontag);
    const std::string& transparentTag = config->GetString(Transparentcollisiontag);
    const float radius = config->GetFloat(Targetsphereradius);
    const float span = engine::Distance(targetHead, cameraTarget);
    if (span <= 0) return 1;
    hits = engine::App().State<engine::Physics>().RaycastAll({targetHead, (cameraTarget - targetHead) / span}, length,
                                                             CastOptions());
    for (const engine::RaycastHit& hit : hits) {
        if (hit.Collider &&
            ViewCollision::GetCollisionClass(*hit.Collider, ignoreTag, transparentTag) == CollisionClass::Collision) {
            return engine::Clamp01((hit.Distance - radius) / span);
        }
    }
    return 1;
}

}  // namespace game
