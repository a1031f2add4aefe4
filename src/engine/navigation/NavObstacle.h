#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/navigation/detail/TileCells.h"
#include "engine/scene/Component.h"

namespace engine {

class Navigation;

/// A box that agents go round. It is cut out of the mesh, padded by the walker's radius, wherever it is: also while
/// it moves, the tiles it leaves and enters being rebuilt in the frame once it has moved or turned a little. Only its
/// turn about the vertical counts.
class NavObstacle : public Component {
public:
    Vec3 Center = kZero;  ///< in the object's space
    Vec3 Size = kOne;     ///< metres, before the object's scale

    static void Describe(Fields<NavObstacle>& fields);

    /// The box in the world as it is now.
    Carving Box() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Navigation;

    Navigation* navigation = nullptr;
    std::optional<Carving> carved;  ///< where it was cut out last
};

}  // namespace engine
