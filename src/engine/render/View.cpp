/*
 * Holds the camera's arithmetic between world, view and viewport, along with the field list of
 * Atmosphere and the table of quality levels. View space is left-handed and looks along positive
 * z. The viewport functions take their extents from HalfSize, and Projection has to agree with
 * them, or points would no longer match the drawn picture.
 */
#include "engine/render/View.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Fields.h"

namespace engine {
namespace {

/// Half the view's width and height: at one metre in front of the eye, or in metres for a parallel view.
Vec2 HalfSize(const View& view) {
    // A field of view of 60 degrees gives tan 30, about 0.577, and at an aspect of 16:9 a half
    // width of about 1.026.
    const float halfHeight = view.Orthographic ? view.OrthographicSize : std::tan(glm::radians(view.FieldOfView) / 2);
    return {halfHeight * view.Aspect, halfHeight};
}

}  // namespace

void Atmosphere::Describe(Fields<Atmosphere>& fields) {
    fields.Add("SunAngles", &Atmosphere::SunAngles);
    fields.Add("SunColor", &Atmosphere::SunColor);
    fields.Add("SkyLight", &Atmosphere::SkyLight);
    fields.Add("GroundLight", &Atmosphere::GroundLight);
    fields.Add("Shadows", &Atmosphere::Shadows);
    fields.Add("SkyColor", &Atmosphere::SkyColor);
    fields.Add("CloudCover", &Atmosphere::CloudCover);
    fields.Add("SkyRotation", &Atmosphere::SkyRotation);
    fields.Add("Fog", &Atmosphere::Fog);
    fields.Add("FogColor", &Atmosphere::FogColor);
    fields.Add("FogStart", &Atmosphere::FogStart);
    fields.Add("FogEnd", &Atmosphere::FogEnd);
    fields.Add("Water", &Atmosphere::Water);
    fields.Add("WaterLevel", &Atmosphere::WaterLevel);
    fields.Add("WaterColor", &Atmosphere::WaterColor);
    fields.Add("WaterClearness", &Atmosphere::WaterClearness);
}

RenderQuality RenderQuality::ForLevel(int level, bool software) {
    constexpr std::array<RenderQuality, 4> kOnSoftware{{{512, 36, false, false, 4},
                                                        {1024, 50, false, false, 3},
                                                        {1024, 50, false, true, 2.5f},
                                                        {1024, 56, true, true, 1.5f}}};
    constexpr std::array<RenderQuality, 4> kOnHardware{{{1024, 50, false, false, 2},
                                                        {1024, 50, true, true, 1},
                                                        {2048, 80, true, true, 1},
                                                        {2048, 100, true, true, 0.5f}}};
    // Levels start at kLowest and rows at 0: level 7 takes row 1, and level 3 is clamped to 6 and
    // takes row 0. The range must span as many levels as the tables have rows.
    return (software ? kOnSoftware : kOnHardware)[std::clamp(level, kLowest, kHighest) - kLowest];
}

Mat4 View::WorldToView() const {
    // The translation applies to a point first, then the inverse turn. The conjugate is the
    // inverse only while Rotation has unit length.
    return glm::translate(glm::mat4_cast(glm::conjugate(Rotation)), -Position);
}

Mat4 View::Projection() const {
    if (!Orthographic) return glm::perspectiveLH_NO(glm::radians(FieldOfView), Aspect, Near, Far);
    const float halfWidth = OrthographicSize * Aspect;
    return glm::orthoLH_NO(-halfWidth, halfWidth, -OrthographicSize, OrthographicSize, Near, Far);
}

Vec3 WorldToViewport(const View& view, const Vec3& world) {
    const Vec3 local = glm::conjugate(view.Rotation) * (world - view.Position);
    // The result runs from -1 to 1 between the view's edges. In perspective, a point level with
    // the eye has z = 0 and gets no finite x and y.
    const Vec2 across = Vec2(local) / (view.Orthographic ? 1 : local.z) / HalfSize(view);
    return {Vec2(0.5f) + across / 2.0f, local.z};
}

Vec3 ViewportToWorld(const View& view, const Vec3& viewport) {
    // Undoes WorldToViewport: y = 0.75 is half of the half height, so at 60 degrees and z = 10 it
    // lies about 2.89 metres above the axis.
    const Vec2 across = (2.0f * Vec2(viewport) - 1.0f) * HalfSize(view) * (view.Orthographic ? 1 : viewport.z);
    return view.Position + view.Rotation * Vec3(across, viewport.z);
}

Ray ViewportToRay(const View& view, Vec2 viewport) {
    const Vec3 origin = ViewportToWorld(view, {viewport, view.Near});
    if (view.Orthographic) return {origin, view.Rotation * kForward};
    // Taken at a depth of 1 and not from the origin, so the direction does not depend on Near.
    const Vec2 across = (2.0f * viewport - 1.0f) * HalfSize(view);
    return {origin, Normalized(view.Rotation * Vec3(across, 1))};
}

}  // namespace engine
