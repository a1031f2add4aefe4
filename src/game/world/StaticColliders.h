#pragma once

#include "engine/scene/Component.h"

namespace game {

/// Turns a baked collider model into the physics' static shapes: each mesh below it becomes a mesh collider on its
/// own object's layer, and is not drawn.
class StaticColliders : public engine::Component {
private:
    void OnCreate() override;
};

}  // namespace game
