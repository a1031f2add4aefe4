#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Queries.h"
#include "engine/scene/Layers.h"

namespace support {

/// The foot of a house front under the middle of the first shop awning along it at least three metres long, searched
/// 40 m either way of where `wall` was met; none when the front has no such awning. An awning is what only the camera
/// meets, a little under three metres up, just off the wall.
inline std::optional<engine::Vec3> UnderAnAwning(engine::Physics& physics, const engine::RaycastHit& wall) {
    const engine::Vec3 out = engine::Normalized(engine::Flat(wall.Normal));
    const engine::Vec3 along = engine::Cross(engine::kUp, out);
    const engine::QueryOptions awnings{.Mask = engine::MaskOf(engine::LayerNamed("CameraObstacle"))};
    std::optional<float> begins;
    for (float side = -40; side < 40; side += 0.5f) {
        const auto hit =
            physics.Raycast({engine::WithY(wall.Point, 5) + along * side + out * 0.7f, engine::kDown}, 4, awnings);
        if (hit && hit->Point.y > 2.5f && hit->Point.y < 3.3f) {
            if (!begins) begins = side;
            continue;
        }
        if (begins && side - *begins > 3) return engine::WithY(wall.Point, 0) + along * ((*begins + side) / 2);
        begins.reset();
    }
    return std::nullopt;
}

}  // namespace support
