#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"

namespace engine {
class LineRenderer;
}

namespace game {

/// Where a laser sight's line ends, in its own axes: as far along it as the ray went before it hit (not as far as
/// the struck object's origin), or `endPoint` on a miss.
engine::Vec3 LaserSightEnd(std::optional<float> hitDistance, const engine::Vec3& endPoint);

/// The laser sight a tower gun draws from its barrel to what it points at; the length is refreshed every
/// `LifeTime` seconds.
class LaserCrosshair : public engine::Component {
public:
    static constexpr float kReach = 1000;  ///< metres the sight looks

    engine::TemplateRef LaserPrefab;
    float LifeTime = 0.5f;
    engine::Vec3 startPoint = engine::kZero;
    engine::Vec3 endPoint{0, 0, 30};

    static void Describe(engine::Fields<LaserCrosshair>& fields);

    void SetMuzzle(engine::Object& muzzlePoint);
    void SetMuzzle(const engine::Vec3& position);
    void DeactivateLaser();
    engine::LineRenderer* CurrentLaser() const { return currentLaser.Get(); }

private:
    void OnCreate() override;
    void OnFrame() override;
    void InitLaser();
    void Refresh();

    engine::Ref<engine::LineRenderer> currentLaser;
    engine::Ref<engine::Object> muzzle;
    float timer = 0;
};

}  // namespace game
