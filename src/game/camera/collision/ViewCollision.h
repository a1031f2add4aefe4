#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/physics/Queries.h"

namespace engine {
class Collider;
}

namespace game {

class Config;

/// What a collider is to the camera.
enum class CollisionClass {
    Collision = 0,          ///< solid: stops the camera
    Trigger = 1,            ///< never stops it
    Ignore = 2,             ///< the ignore tag, or an `IgnoreCollision` working for the current mode
    IgnoreTransparent = 3,  ///< the see-through tag or a `TransparentCollision`: never stops it, and fades
};

/// What may stop the camera's view.
enum class ViewBlockers {
    All,  ///< everything solid
    /// What stays: the fixed world and bodies at rest, a parked car, a crate. What is on its way, a car driving by,
    /// lets it through. People never stop the view: they are looked through.
    FixedWorld,
};

/// The casts see every layer but the one that ignores casts; overlaps see them all. Triggers are reported too, so
/// that the class can tell them apart.
engine::QueryOptions CastOptions();

/// One way of finding how far behind its look-at point the camera may stand.
class ViewCollision {
public:
    explicit ViewCollision(Config& config) : config(&config) {}
    virtual ~ViewCollision() = default;

    /// The distance behind `cameraTarget`, against `cameraDir` (from the camera towards the target), at which
    /// nothing solid is in the way: at most `distance`, at least 0. Hands what it looks through to the transparency
    /// manager. How near the camera may come to the hero is the caller's to say ("MinDistance"); what may stand in
    /// the way, `blockers`.
    virtual float Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                          ViewBlockers blockers) = 0;

    static CollisionClass GetCollisionClass(const engine::Collider& collider, const std::string& ignoreTag,
                                            const std::string& transparentTag);
    /// Marks the collider's object as seen through in this update.
    static void UpdateTransparency(const engine::Collider& collider);
    /// How far behind `cameraTarget`, against `cameraDir`, the camera may stand before the lens comes within a
    /// little room of a body standing by its way, a parked motorcycle or a crate; at most `distance`. Bodies on the
    /// move, and those it starts by, are left to the view test.
    static float ClearOfStillBodies(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                                    const std::string& ignoreTag, const std::string& transparentTag);

protected:
    /// The collision class, with what moves let through when only the fixed world is weighed.
    static CollisionClass Classify(const engine::Collider& collider, const std::string& ignoreTag,
                                   const std::string& transparentTag, ViewBlockers blockers);
    /// The nearest solid hit's distance less `tolerance`, or `distance` without one; every see-through hit fades.
    float Nearest(const std::vector<engine::RaycastHit>& hits, float distance, float tolerance,
                  ViewBlockers blockers) const;
    float Clamped(float result, float distance) const;

    engine::Ref<Config> config;
};

/// One ray straight back from the look-at point.
class SimpleCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                  ViewBlockers blockers) override;
};

/// A sphere swept back from one radius beyond the look-at point; a ray when the sphere would start inside something.
class SphericalCollision : public ViewCollision {
public:
    using ViewCollision::ViewCollision;
    float Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                  ViewBlockers blockers) override;
};

/// A cone of rays from a ring round the look-at point to a wider ring round the camera.
class VolumetricCollision : public ViewCollision {
public:
    static constexpr int maxRays = 10;
    static constexpr float offset = -0.5f;

    using ViewCollision::ViewCollision;
    float Process(const engine::Vec3& cameraTarget, const engine::Vec3& cameraDir, float distance,
                  ViewBlockers blockers) override;

private:
    std::array<engine::Ray, maxRays> rays{};
    std::vector<engine::RaycastHit> hits;
};

/// How far from the head towards the look-at point that point may lie before it is inside something: a short ray
/// from the head.
class TargetCollision {
public:
    static constexpr const char* Ignorecollisiontag = "IgnoreCollisionTag";
    static constexpr const char* Transparentcollisiontag = "TransparentCollisionTag";
    static constexpr const char* Targetsphereradius = "TargetSphereRadius";

    explicit TargetCollision(Config& config) : config(&config) {}

    /// 0 (at the head) to 1 (at the look-at point).
    float CalculateTarget(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget);
    /// The same for a look-at point farther from the head than that ray reaches: the whole line to it and a radius
    /// beyond it. 1 for a point within the ray's reach, which `CalculateTarget` answers for.
    float CalculateTrailingTarget(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget);

private:
    /// The fraction from a ray of `length` from the head towards the look-at point: the first solid thing on it, less
    /// the radius.
    float Along(const engine::Vec3& targetHead, const engine::Vec3& cameraTarget, float length);

    engine::Ref<Config> config;
    std::vector<engine::RaycastHit> hits;
};

}  // namespace game
