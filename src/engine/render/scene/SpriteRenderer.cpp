/*
 * Draws a picture as a quad scaled to Size, with a material of its own that is filled in anew at
 * each Gather. WorldBounds and the submitted transform both rest on Placement, except that a
 * sprite facing the camera gets bounds that hold whichever way it is turned.
 */
#include "engine/render/scene/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/Assets.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/scene/World.h"

namespace engine {

REGISTER_TYPE(SpriteRenderer);

void SpriteRenderer::Describe(Fields<SpriteRenderer>& fields) {
    fields.Extends<Renderer>();
    fields.Add("Image", &SpriteRenderer::Image);
    fields.Add("Tint", &SpriteRenderer::Tint);
    fields.Add("Size", &SpriteRenderer::Size);
    fields.Add("FaceCamera", &SpriteRenderer::FaceCamera);
}

Mat4 SpriteRenderer::Placement() const {
    return glm::scale(Owner().LocalToWorld(), {Size, 1});
}

// A facing sprite of 3 by 4 at scale 1 passes its diagonal, 5, on all three axes.
Bounds SpriteRenderer::WorldBounds() const {
    // Turned to the camera it may lie any way round its middle.
    if (FaceCamera) return Bounds::Around(Owner().Position(), Vec3(Length(Size * Vec2(Owner().LossyScale()))));
    return Bounds::Around(kZero, {1, 1, 0}).Transformed(Placement());
}

void SpriteRenderer::Gather(FrameItems& items) {
    if (!quad) quad = World().GetAssets().Get<engine::Mesh>("builtin:Quad");
    if (look.empty()) look.push_back(std::make_shared<Material>());
    Material& drawn = *look[0];
    if (!Materials.empty() && Materials[0]) {
        // Copied, so that the image and tint set below don't alter a material others may share.
        // Starting afresh also keeps Tint from being multiplied in again at the next gather.
        drawn = *Materials[0];
    } else {
        drawn = Material();
        drawn.Shading = ShadingMode::Unlit;
        drawn.Blend = BlendMode::Blended;
        drawn.DoubleSided = true;
    }
    if (Image) drawn.MainTexture = Image;
    drawn.BaseColor = drawn.BaseColor * Tint;
    Submit(items, {.Shape = quad, .Materials = look, .Transform = Placement(), .WorldBounds = WorldBounds()},
           FaceCamera);
}

}  // namespace engine
