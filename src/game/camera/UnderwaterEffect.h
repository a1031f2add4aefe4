#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class MultiCamera;

/// The look under water: while the camera is below the water's surface that the hero's sensor reports, thick fog
/// and a clear colour of `FogColor`; above it again, the scene's own fog and sky.
class UnderwaterEffect : public engine::Component {
public:
    static constexpr float kBelowSurface = 0.1f;  ///< metres the camera must be under the surface
    static constexpr float kNoSurface = -1000;

    engine::Color FogColor{0.1f, 0.32f, 0.38f, 1};
    float FogDensity = 0;         ///< not read
    float FogStartDistance = 30;  ///< metres at which the fog hides all; it begins at a quarter of that

    static void Describe(engine::Fields<UnderwaterEffect>& fields);
    static UnderwaterEffect* Instance();

    /// The height of the water's surface over the hero, reported each physics step while there is one.
    void SetDepth(float d) { depth = d; }
    bool EffectEnabled() const { return effectEnabled; }

    void UnderwaterCameraEffect();
    void EnableEffect();
    void DisableEffect();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnAfterFrame() override;

private:
    /// The scene's own haze, to give back.
    struct NormalFog {
        bool Fog = true;
        engine::Color Colour;
        float Start = 0;
        float End = 0;
    };

    NormalFog noramalColor;
    engine::Ref<MultiCamera> gameCamera;
    float depth = kNoSurface;
    bool effectEnabled = false;
};

/// Gives each physics layer its own draw distance, as a share of the main camera's far distance, and gives them
/// again when the quality changes the far distance.
class CullDistancesHelper : public engine::Component {
public:
    std::vector<float> cullLayerDistancesCoefficients;

    static void Describe(engine::Fields<CullDistancesHelper>& fields);

    void Apply();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace game
