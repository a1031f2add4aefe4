#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Layers.h"

namespace game {

enum class ObstacleType { None, ObstacleLow, ObstacleMedium, ObstacleHigh };

/// An obstacle ahead of the hero: how tall, where its top is, which way its face looks.
struct Obstacle {
    ObstacleType Type = ObstacleType::None;
    engine::Vec3 WallPoint = engine::kZero;   ///< the top of the obstacle
    engine::Vec3 WallNormal = engine::kZero;  ///< its face's normal
    float Height = 0;                         ///< length of the downward probe to the top
    float Distance = 0;                       ///< metres to the face
};

/// Finds what the hero may vault. Heights are metres above the ground he stands on.
class ObstacleHelper {
public:
    static constexpr float HeightObstacleLow = 1;
    static constexpr float HeightObstacleMid = 1.5f;
    static constexpr float HeightObstacleHigh = 3;
    /// Headroom the hero needs on top.
    static constexpr float HeightCharacter = 2;

    /// The face ahead within `maxDistance` (a ray half a metre up along `dir`), then its top, within `maxHeight` above
    /// the face and no lower than a knee below it.
    static Obstacle FindObstacle(const engine::Vec3& pos, const engine::Vec3& dir, float maxDistance, float maxHeight,
                                 engine::LayerMask layerMask);
    /// By the height of `wall` over `ground`; None when there is no room to stand on top.
    static ObstacleType GetType(const engine::Vec3& ground, const engine::Vec3& wall);
    /// The same rule on the height alone, `headroom` being the free space above the top.
    static ObstacleType TypeForHeight(float height, float headroom);
};

}  // namespace game
