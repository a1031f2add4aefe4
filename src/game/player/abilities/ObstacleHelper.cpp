#include "game/player/abilities/ObstacleHelper.h"

#include <optional>

#include "engine/physics/Physics.h"
#include "engine/scene/Application.h"

namespace game {
namespace {

constexpr float kFaceRayHeight = 0.5f;  ///< metres above the feet that the face is looked for
constexpr float kSteepest = 0.2f;       ///< a face leans back less than this (normal · up)
constexpr float kOverTheEdge = 0.25f;   ///< metres past the face that the top is probed
/// Metres above the feet that a top may lie, below the face's ray: a bench's seat, beyond the backrest that the ray
/// meets. Lower down it is the ground beyond a thin wall, not a top to vault onto.
constexpr float kLowestTop = 0.3f;

/// The nearest solid hit of a ray.
std::optional<engine::RaycastHit> Nearest(const engine::Ray& ray, float length, engine::LayerMask mask,
                                          float maxUp = engine::kInfinity) {
    auto hits = engine::App().State<engine::Physics>().RaycastAll(
        ray, length, {.Mask = mask, .Triggers = engine::QueryTriggers::Ignore});
    std::optional<engine::RaycastHit> best;
    for (const engine::RaycastHit& hit : hits) {
        if (engine::Dot(hit.Normal, engine::kUp) >= maxUp) continue;
        if (!best || hit.Distance < best->Distance) best = hit;
    }
    return best;
}

/// Every layer that bodies meet. The crowns of trees are there for the camera alone: he passes through them, so
/// they are neither a ceiling over a ledge nor its top.
engine::LayerMask SolidLayers() {
    const int crowns = engine::LayerNamed("CameraObstacle");
    return crowns < 0 ? engine::kAllLayers : engine::kAllLayers & ~engine::MaskOf(crowns);
}

}  // namespace

ObstacleType ObstacleHelper::TypeForHeight(float height, float headroom) {
    if (headroom < HeightCharacter) return ObstacleType::None;
    if (height < HeightObstacleLow) return ObstacleType::ObstacleLow;
    if (height < HeightObstacleMid) return ObstacleType::ObstacleMedium;
    if (height < HeightObstacleHigh) return ObstacleType::ObstacleHigh;
    return ObstacleType::None;
}

ObstacleType ObstacleHelper::GetType(const engine::Vec3& ground, const engine::Vec3& wall) {
    const auto ceiling = Nearest({wall, engine::kUp}, engine::Physics::kFarthest, SolidLayers());
    const float headroom = ceiling ? ceiling->Distance : engine::kInfinity;
    return TypeForHeight(wall.y - ground.y, headroom);
}

Obstacle ObstacleHelper::FindObstacle(const engine::Vec3& pos, const engine::Vec3& dir, float maxDistance,
                                      float maxHeight, engine::LayerMask layerMask) {
    const auto face = Nearest({pos + engine::kUp * kFaceRayHeight, dir}, maxDistance, layerMask, kSteepest);
    if (!face) return {};
    const engine::Vec3 probe = face->Point + dir * kOverTheEdge + engine::kUp * maxHeight;
    const auto top = Nearest({probe, engine::kDown}, maxHeight + kFaceRayHeight - kLowestTop, SolidLayers());
    if (!top) return {};
    return {.Type = GetType(pos, top->Point),
            .WallPoint = top->Point,
            .WallNormal = face->Normal,
            .Height = top->Distance,
            .Distance = face->Distance};
}

}  // namespace game
