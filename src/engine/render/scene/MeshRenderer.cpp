#include "engine/render/scene/MeshRenderer.h"

#include "engine/core/Fields.h"

namespace engine {

REGISTER_TYPE(MeshRenderer);

void MeshRenderer::Describe(Fields<MeshRenderer>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Mesh", &MeshRenderer::Mesh);
}

engine::Mesh& MeshRenderer::RuntimeMesh() {
    if (!own) {
        own = std::make_shared<engine::Mesh>();
        own->Name = Owner().Name;
        own->Dynamic = true;
    }
    Mesh = own;
    return *own;
}

Bounds MeshRenderer::WorldBounds() const {
    return Mesh ? Mesh->LocalBounds().Transformed(Owner().LocalToWorld()) : Bounds{};
}

void MeshRenderer::Gather(FrameItems& items) {
    if (!Mesh || Mesh->Indices.empty() || Mesh->LocalBounds().Empty()) return;
    const Mat4& place = Owner().LocalToWorld();
    Submit(items, {.Shape = Mesh,
                   .Materials = Materials,
                   .Transform = place,
                   .WorldBounds = Mesh->LocalBounds().Transformed(place)});
}

}  // namespace engine
