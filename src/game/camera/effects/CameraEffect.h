#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class MultiCamera;

/// The kinds of camera effect.
namespace CameraEffects {
enum class Type { Explosion = 0, Stomp = 1, Earthquake = 2, Yes = 3, No = 4, FireKick = 5, SprintShake = 6 };
}

/// A short motion laid over the camera after its mode and the blend have placed it: a shake of its angles, a push
/// of its position, a nod or a kick. It runs `Length` seconds, fading in and out; a looping one starts again.
class CameraEffect : public engine::Component {
public:
    enum class FadeState { FadeIn = 0, Full = 1, FadeOut = 2 };

    bool Loop = false;
    float Length = 1;      ///< seconds
    float FadeIn = 0.5f;   ///< seconds, cut to `Length` when it plays
    float FadeOut = 0.5f;  ///< seconds, cut to `Length` when it plays

    static void Describe(engine::Fields<CameraEffect>& fields);

    bool Playing() const { return playing; }
    /// Starts, or starts again from the beginning.
    void Play();
    /// Stops applying offsets; the last one stays.
    void Stop();
    /// Advances the timeline and moves the camera; the manager calls it once a frame while it plays.
    void PostUpdate();
    void Delete();

    /// Takes the camera stack; the manager does it as it makes the effect.
    virtual void Init();
    bool Initialised() const { return initialised; }

    float Timeout() const { return timeout; }
    FadeState State() const { return fadeState; }
    /// The weight of the fades: rising from 0 to 1 in the fade-in, falling to 0 in the fade-out, else 1.
    float Weight() const;

protected:
    virtual void OnPlay() {}
    virtual void OnStop() {}  // NOLINT(bugprone-virtual-near-miss): the effect ends; no physics step
    virtual void OnUpdate() {}

    void OnEnable() override;

    /// The frame time.
    float DeltaTime() const;
    MultiCamera* Camera() const { return cameraStack.Get(); }
    /// Puts the Euler angles back by what was added last time and adds `offset` instead.
    void ApplyAngles(engine::Vec3& applied, const engine::Vec3& offset, bool local = false);
    /// The weight of a spring's push: 1 in full, the spring's value times the fade's weight in the fades.
    float PositionWeight(float spring) const;

    engine::Ref<MultiCamera> cameraStack;
    float timeout = 0;
    float timeoutNormalized = 0;
    float fadeInNormalized = 0;
    float fadeOutNormalized = 0;
    FadeState fadeState = FadeState::Full;

private:
    bool playing = false;
    bool initialised = false;
};

/// The fade-in weight f²(2 − f) and the fade-out weight (1 − g)²(1 + g).
float FadeInWeight(float f);
float FadeOutWeight(float g);

}  // namespace game
