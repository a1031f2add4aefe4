/*
 * On creation, gives each child renderer's mesh to a new collider on the renderer's own object,
 * then switches the renderer off.
 */
#include "game/world/StaticColliders.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/render/scene/MeshRenderer.h"

namespace game {

REGISTER_TYPE(StaticColliders);

void StaticColliders::OnCreate() {
    for (engine::MeshRenderer* renderer : Owner().FindAllInChildren<engine::MeshRenderer>(true)) {
        // A renderer without a mesh is passed over unchanged.
        if (!renderer->Mesh) continue;
        renderer->Owner().Add<engine::MeshCollider>().SetMesh(renderer->Mesh);
        renderer->SetEnabled(false);
    }
}

}  // namespace game
