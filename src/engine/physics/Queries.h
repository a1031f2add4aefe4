#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Layers.h"

namespace engine {

class Collider;
class Rigidbody;

enum class QueryTriggers { Hit, Ignore };

/// What a cast or an overlap looks at.
struct QueryOptions {
    LayerMask Mask = kAllLayers;
    QueryTriggers Triggers = QueryTriggers::Hit;
};

/// Where a ray or a swept shape first met a collider. The pointers live as long as the collider does.
struct RaycastHit {
    engine::Collider* Collider = nullptr;
    Rigidbody* Body = nullptr;  ///< null for a static collider
    Vec3 Point = kZero;
    Vec3 Normal = kUp;   ///< of the surface that was hit, facing the cast
    float Distance = 0;  ///< metres along the cast's direction
};

}  // namespace engine
