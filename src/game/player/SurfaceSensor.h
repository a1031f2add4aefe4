#pragma once

#include <span>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Queries.h"
#include "engine/scene/Component.h"
#include "engine/scene/Layers.h"

namespace engine {
class Collider;
}

namespace game {

class Player;
class UnderwaterEffect;

/// Where a body is against water and ground.
struct SurfaceStatePack {
    bool AboveGround = false;  ///< the downward ray met something that is not water
    bool AboveWater = false;   ///< it met water that the body is not in
    bool InWater = false;      ///< the body is inside a water trigger
    void SetTypePack(bool aboveGround, bool aboveWater, bool inWater) {
        AboveGround = aboveGround;
        AboveWater = aboveWater;
        InWater = inWater;
    }
};

/// Counts the water triggers (layer "Water") that its own trigger collider is inside, and keeps the height of the
/// last one's surface. Heights are world y in metres; -1000 is none known.
class WaterSensor : public engine::Component {
public:
    static constexpr float defaultSurfaceHeight = -1000;

    bool DebugLog = false;

    static void Describe(engine::Fields<WaterSensor>& fields);

    bool InWater() const { return pack.InWater; }
    bool AboveWater() const { return pack.AboveWater; }
    float CurrWaterSurfaceHeight() const { return waterHeight; }
    int WaterTriggersCount() const { return waterTriggersCount; }

    virtual void Init();
    /// Forgets every trigger and height.
    virtual void Reset();
    virtual void CheckSurface();

protected:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnEnable() override;
    void OnStep() override;

    SurfaceStatePack pack;
    float waterHeight = defaultSurfaceHeight;

private:
    int waterTriggersCount = 0;
    engine::Ref<engine::Collider> lastEnteredTrigger;
};

/// What a step's downward ray found: flags and the heights, folded hit by hit in order.
struct SurfaceReading {
    bool AboveGround = false;
    bool AboveWater = false;
    float GroundHeight = WaterSensor::defaultSurfaceHeight;
    float WaterHeight = WaterSensor::defaultSurfaceHeight;
};

/// Folds a ray's hits: the first ground hit of the step sets the ground height and later ones may only raise it;
/// water hits do the same for the water height, unless the body is already in water (then the trigger's height
/// stands). `previous` carries the heights of the last step, kept when nothing new is met.
SurfaceReading FoldSurfaceHits(std::span<const engine::RaycastHit> hits, int waterLayer, bool inWater,
                               const SurfaceReading& previous);

/// Adds a ray straight down from the body that measures the ground and water below it.
class SurfaceSensor : public WaterSensor {
public:
    engine::LayerSet SurfaceLayerMask;
    engine::Vec3 TransformPositionOffset = engine::kZero;  ///< ray origin, from the body's position
    float CheckingRayLenght = 3;                           ///< metres

    static void Describe(engine::Fields<SurfaceSensor>& fields);

    bool AboveGround() const { return pack.AboveGround; }
    /// The motor clears it on its reset.
    void SetAboveGround(bool value) { pack.AboveGround = value; }
    float CurrGroundSurfaceHeight() const { return groundHeight; }
    const SurfaceStatePack& CurrSurfaceStatePack() const { return pack; }

    void Reset() override;
    void CheckSurface() override;

private:
    static constexpr int kMaxHits = 10;

    float groundHeight = defaultSurfaceHeight;
};

/// The hero's surface sensor. It also tells the camera's underwater look where the surface over him lies.
class PlayerSurfaceSensor : public SurfaceSensor {
public:
    engine::Ref<game::Player> player;

    static void Describe(engine::Fields<PlayerSurfaceSensor>& fields);

protected:
    void OnStep() override;

private:
    engine::Ref<UnderwaterEffect> underwaterEffect;  ///< taken once there is one
};

}  // namespace game
