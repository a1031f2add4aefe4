#pragma once

#include "engine/physics/Queries.h"

namespace game {

/// Something the hero's rope can yank: a person, a ragdoll, a vehicle, a loose prop.
class IDraggable {
public:
    virtual ~IDraggable() = default;
    /// `raycastHit` is where the rope holds it; `source` is the hero's body, which it is pulled towards.
    virtual void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) = 0;
};

}  // namespace game
