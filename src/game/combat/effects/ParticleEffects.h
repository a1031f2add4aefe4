#pragma once

#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class Camera;
class ParticleSystem;
}  // namespace engine

namespace game {

/// A one-shot emitter: a particle when enabled, then it stops after a delay and a fade.
class FadeOutParticles : public engine::Component {
public:
    float DelayBeforeFade = 0;      ///< seconds
    float StartedFadeProgress = 1;  ///< seconds of fade

    static void Describe(engine::Fields<FadeOutParticles>& fields);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    engine::Ref<engine::ParticleSystem> emitter;
    float delayTimer = 0;
    float fadeOutProgress = 0;
};

/// One particle when enabled; stops when disabled.
class EmitOnEnable : public engine::Component {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<engine::ParticleSystem> emitter;
};

/// Switches its object off `Delay` seconds after it is enabled; pooled effects end this way.
class DelayedDisableObject : public engine::Component {
public:
    float Delay = 1;

    static void Describe(engine::Fields<DelayedDisableObject>& fields);

protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    float delayTimer = 0;
};

/// Keeps a menu effect moving while the game is paused.
class UnscaledTimeParticle : public engine::Component {
protected:
    void OnEnable() override;
    void OnFrame() override;

private:
    engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};

/// Particle systems that events start and stop.
class TriggerableVFX : public engine::Component {
public:
    bool ShowDebug = false;

    static void Describe(engine::Fields<TriggerableVFX>& fields);

    void StartVFX();
    void StopVFX();
    bool Playing() const { return playing; }

protected:
    void OnStart() override;
    void OnDestroy() override;
    virtual void SetTriggerEvent() {}
    virtual void UnsetTriggerEvent() {}

private:
    std::vector<engine::Ref<engine::ParticleSystem>> ParticleSystems;
    bool playing = false;
};

/// Runs while the hero super flies.
class VFXTriggerableOnFly : public TriggerableVFX {
protected:
    void SetTriggerEvent() override;
    void UnsetTriggerEvent() override;
};

/// The local depth of the speed-line root: from `minZ` at the enabling speed to `maxZ` at the full one (metres a
/// second, compared squared).
float SpeedLineDepth(float speedSquared, float enableSpeed, float maxSpeed, float minZ, float maxZ);

/// Lines streaming past the camera while the hero moves fast.
class SpeedEffect : public engine::Component {
public:
    engine::Ref<engine::Camera> m_SpeedEffectCamera;
    engine::Ref<engine::Object> m_RootLines;
    std::vector<engine::Ref<engine::Object>> lines;
    float minZPos = -8;
    float maxZPos = -4;
    float lineLocalZPos = 10;
    float deltaZ = 0.5f;
    float deltaRot = 0.5f;  ///< degrees of random roll each frame
    float velocityForMaxEffect = 20;
    float velocityForEnableEffect = 5;

    static void Describe(engine::Fields<SpeedEffect>& fields);
    bool Showing() const { return showing; }

protected:
    void OnFrame() override;

private:
    bool showing = false;
    engine::Random random;
};

}  // namespace game
