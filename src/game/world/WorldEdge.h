#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace game {

/// Where the world ends, a little inside the sector grid: past the grid nothing knows where it is (the sectors, and
/// with them the traffic, the people and the pickups), so the hero, on foot, flying or at the wheel, is held at the
/// edge out over the sea. He slides along it and keeps no speed outward. Sits beside the `SectorManager`.
class WorldEdge : public engine::Component {
public:
    /// Metres inside the grid's border: room for the camera behind a hero who faces back to the city.
    float Margin = 30;

    static void Describe(engine::Fields<WorldEdge>& fields);

    /// Puts `position` back within [low, high] in x and z and takes from `velocity` what points out; y is free.
    /// False when it was inside already.
    static bool HoldInside(engine::Vec3& position, engine::Vec3& velocity, const engine::Vec3& low,
                           const engine::Vec3& high);

private:
    void OnStep() override;
};

}  // namespace game
