/*
 * Connects each effect to the Effects subsystem: enabling lists it there, disabling takes it off,
 * and waking and gathering are passed on only while it is listed.
 */
#include "engine/render/effects/EffectRenderer.h"

#include "engine/assets/Mesh.h"
#include "engine/render/effects/Effects.h"
#include "engine/render/scene/FrameItems.h"
#include "engine/scene/Application.h"

namespace engine {

EffectRenderer::EffectRenderer() {
    // Light passes through smoke and sparks.
    CastShadows = false;
}

Bounds EffectRenderer::WorldBounds() const {
    return HasGeometry() ? EffectBounds() : Bounds{};
}

void EffectRenderer::Wake() {
    if (listedWith) listedWith->Wake(*this);
}

void EffectRenderer::Gather(FrameItems& items) {
    if (listedWith) listedWith->Gather(*this, items);
}

void EffectRenderer::OnEnable() {
    Renderer::OnEnable();
    App().State<Effects>().Add(*this);
}

void EffectRenderer::OnDisable() {
    if (listedWith) listedWith->Remove(*this);
    Renderer::OnDisable();
}

void EffectRenderer::SubmitMesh(FrameItems& items, const std::shared_ptr<Mesh>& mesh,
                                const std::shared_ptr<Material>& material) {
    // The vertices are already in the world, so the mesh's local bounds serve as world bounds. The
    // span covers just the caller's one pointer, without copying it.
    Submit(items, {.Shape = mesh,
                   .Materials = std::span(&material, 1),
                   .WorldBounds = mesh->LocalBounds(),
                   .CastShadows = CastShadows});
}

}  // namespace engine
