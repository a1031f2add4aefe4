/*
 * Turns a camera's settings and its owner's pose into a View, and converts points between world,
 * viewport and screen. The conversions to and from the world build a new View on each call, so a
 * changed setting shows at once. Screen points go by way of viewport points, with PixelRect giving
 * the shift and the scale. While enabled, the camera is listed with Rendering, which asks ViewFor
 * for its View.
 */
#include "engine/render/scene/Camera.h"

#include "engine/assets/Texture.h"
#include "engine/core/Fields.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"

namespace engine {

REGISTER_TYPE(Camera);

void Camera::Describe(Fields<Camera>& fields) {
    fields.Add("Depth", &Camera::Depth);
    fields.Add("Clear", &Camera::Clear);
    fields.Add("Background", &Camera::Background);
    fields.Add("CullingMask", &Camera::CullingMask);
    fields.Add("FieldOfView", &Camera::FieldOfView);
    fields.Add("Near", &Camera::Near);
    fields.Add("Far", &Camera::Far);
    fields.Add("Orthographic", &Camera::Orthographic);
    fields.Add("OrthographicSize", &Camera::OrthographicSize);
    fields.Add("LayerCullDistances", &Camera::LayerCullDistances);
    fields.Add("Target", &Camera::Target);
    fields.Add("Rect", &Camera::Rect);
    fields.Add("Shadows", &Camera::Shadows);
}

Camera* Camera::Main() {
    const Rendering* rendering = App().FindState<Rendering>();
    if (!rendering) return nullptr;
    Camera* main = nullptr;
    for (Camera* camera : rendering->Cameras()) {
        // The strict comparison keeps the first of equal depths in drawing order, so a camera that
        // draws into a texture wins a tie with one that draws to the screen.
        if (camera->Owner().Tag == "MainCamera" && (!main || camera->Depth < main->Depth)) main = camera;
    }
    return main;
}

Vec2 Camera::TargetSize() const {
    if (Target) return {Target->Width(), Target->Height()};
    return App().State<Rendering>().ScreenSize();
}

Vec4 Camera::PixelRect() const {
    const Vec2 size = TargetSize();
    // A Rect of {0.5, 0, 0.5, 1} on 1920 by 1080 gives {960, 0, 960, 1080}.
    return Rect * Vec4(size, size);
}

View Camera::ViewFor(Vec2 targetSize) const {
    // The size is passed in so that Rendering can use one screen size for a whole frame. The right
    // half of 1920 by 1080 has an aspect of 960 / 1080, about 0.89; a height of 0 falls back to 1.
    const Vec2 pixels = Vec2(Rect.z, Rect.w) * targetSize;
    return {.Position = Owner().Position(),
            .Rotation = Owner().Rotation(),
            .FieldOfView = FieldOfView,
            .Orthographic = Orthographic,
            .OrthographicSize = OrthographicSize,
            .Aspect = pixels.y > 0 ? pixels.x / pixels.y : 1,
            .Near = Near,
            .Far = Far,
            .Shadows = Shadows,
            .Clear = Clear,
            .Background = Background,
            .Target = Target,
            .Viewport = Rect};
}

View Camera::GetView() const {
    return ViewFor(TargetSize());
}

Frustum Camera::Frustum() const {
    const View view = GetView();
    return engine::Frustum(view.Projection() * view.WorldToView());
}

float Camera::CullDistance(int layer) const {
    // A negative layer, a list that is too short and an entry of 0 or less all fall back to Far.
    const bool own = layer >= 0 && layer < std::ssize(LayerCullDistances) && LayerCullDistances[layer] > 0;
    return own ? LayerCullDistances[layer] : Far;
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    return WorldToViewport(GetView(), world);
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    return ViewportToWorld(GetView(), viewport);
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& viewport) const {
    const Vec4 rect = PixelRect();
    return {Vec2(rect) + Vec2(viewport) * Vec2(rect.z, rect.w), viewport.z};
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& screen) const {
    const Vec4 rect = PixelRect();
    // In a rectangle that starts at 960 and is 960 wide, screen x 1440 becomes 0.5.
    return {(Vec2(screen) - Vec2(rect)) / Vec2(rect.z, rect.w), screen.z};
}

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
    return ViewportToRay(GetView(), viewport);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
    return ViewportPointToRay(Vec2(ScreenToViewportPoint({screen, 0})));
}

void Camera::OnEnable() {
    App().State<Rendering>().Add(*this);
}

void Camera::OnDisable() {
    // Null when Rendering went first, as its destructor clears the pointer.
    if (listedWith) listedWith->Remove(*this);
}

}  // namespace engine
