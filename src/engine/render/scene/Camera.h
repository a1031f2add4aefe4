#pragma once

#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Frustum.h"
#include "engine/render/View.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {

class Rendering;

/// A point of view on the scene, drawn each frame into the screen or a texture. Cameras that draw into textures go
/// first, so that others can show their pictures; then the rest, lowest Depth first.
///
/// Screen points are pixels from the bottom left corner of the screen, or of the target texture; viewport points go
/// from 0 to 1 across the camera's own rectangle. Their z is metres in front of the eye, along its axis. Nothing is
/// clamped: a point behind the camera has a negative z.
class Camera : public Component {
public:
    float Depth = 0;
    ClearMode Clear = ClearMode::Sky;
    Color Background{0, 0, 0, 1};  ///< what ClearMode::Color clears to
    LayerSet CullingMask;          ///< the layers it draws
    float FieldOfView = 60;        ///< vertical, degrees
    float Near = 0.3f;             ///< metres
    float Far = 450;
    bool Orthographic = false;
    float OrthographicSize = 5;  ///< half the height, metres
    /// For each layer, metres from the eye beyond which its things are left out; 0, or no entry, is Far.
    std::vector<float> LayerCullDistances;
    std::shared_ptr<Texture> Target;  ///< none: the screen
    Vec4 Rect{0, 0, 1, 1};            ///< left, bottom, width and height as shares of the target
    bool Shadows = true;

    static void Describe(Fields<Camera>& fields);

    /// The enabled camera tagged "MainCamera" of lowest Depth; null when there is none.
    static Camera* Main();

    /// What it sees now, as the painter takes it.
    View GetView() const;
    /// Pixels of its target: the texture, or the screen.
    Vec2 TargetSize() const;
    /// Its share of the target in pixels: left, bottom, width, height.
    Vec4 PixelRect() const;
    engine::Frustum Frustum() const;
    /// Metres from the eye beyond which things on `layer` are left out.
    float CullDistance(int layer) const;

    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewport) const;
    Vec3 ScreenToViewportPoint(const Vec3& screen) const;
    /// From the near plane, through the point; a unit direction.
    Ray ViewportPointToRay(Vec2 viewport) const;
    Ray ScreenPointToRay(Vec2 screen) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Rendering;

    View ViewFor(Vec2 targetSize) const;

    Rendering* listedWith = nullptr;
    uint64_t listedAs = 0;  ///< when it was listed, to keep the order of equal depths
};

}  // namespace engine
