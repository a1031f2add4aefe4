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
    // Most of a city stands still: its bounds are measured again only when the pose or the mesh changed.
    // The weak pointer keeps another mesh from being taken for the old one at its address.
    const Seen now{Mesh.get(), Mesh->Revision(), Owner().PoseVersion()};
    if (now != seen || seenShape.expired()) {
        seen = now;
        seenShape = Mesh;
        seenBounds = Mesh->LocalBounds().Transformed(place);
    }
    Submit(items, {.Shape = Mesh, .Materials = Materials, .Transform = place, .WorldBounds = seenBounds});
}

}  // namespace engine
