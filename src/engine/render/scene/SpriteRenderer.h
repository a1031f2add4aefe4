#pragma once

#include "engine/assets/Texture.h"
#include "engine/render/scene/Renderer.h"

namespace engine {

class Mesh;

/// A picture on a rectangle: an icon on the map, a sign, a billboard. It lies in its object's x-y plane, centred on
/// it and seen from -z, unless it faces the camera.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Texture> Image;  ///< none: plain
    Color Tint = kWhite;
    Vec2 Size{1, 1};          ///< metres
    bool FaceCamera = false;  ///< turned to each camera that draws it

    /// The first of `Materials`, when there is one, gives the rest of its look; else it is unlit and blended.
    static void Describe(Fields<SpriteRenderer>& fields);

    Bounds WorldBounds() const override;

protected:
    void Gather(FrameItems& items) override;

private:
    Mat4 Placement() const;

    std::shared_ptr<const engine::Mesh> quad;
    std::vector<std::shared_ptr<Material>> look;
};

}  // namespace engine
