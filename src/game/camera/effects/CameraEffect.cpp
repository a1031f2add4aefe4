/*
 * Runs the timeline that the camera effects share. Play resets the clock; each PostUpdate advances
 * it, works out the fade, ends or restarts the effect and then calls OnUpdate. There a subclass
 * moves the camera, scaling its motion with the weights computed here.
 */
#include "game/camera/effects/CameraEffect.h"

#include "engine/core/Fields.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/effects/EffectManager.h"

namespace game {

float FadeInWeight(float f) {
    return f * f * (2 - f);
}

// The fade-in curve run backwards, with f = 1 − g: halfway, both give 0.25 × 1.5 = 0.375.
float FadeOutWeight(float g) {
    return (1 - g) * (1 - g) * (1 + g);
}

void CameraEffect::Describe(engine::Fields<CameraEffect>& fields) {
    fields.Add("Loop", &CameraEffect::Loop);
    fields.Add("Length", &CameraEffect::Length);
    fields.Add("FadeIn", &CameraEffect::FadeIn);
    fields.Add("FadeOut", &CameraEffect::FadeOut);
}

void CameraEffect::Init() {
    initialised = true;
    playing = false;
    if (CameraManager* director = CameraManager::Instance()) cameraStack = director->CameraStack;
}

void CameraEffect::OnEnable() {
    // Coming on a second time must not register the effect again, or the manager would advance it
    // twice a frame.
    if (Initialised()) return;
    if (EffectManager* manager = EffectManager::Instance()) manager->Register(this);
    Init();
}

float CameraEffect::DeltaTime() const {
    return World().Time().Delta();
}

void CameraEffect::Play() {
    playing = true;
    timeout = 0;
    FadeIn = engine::Clamp(FadeIn, 0, Length);
    FadeOut = engine::Clamp(FadeOut, 0, Length);
    OnPlay();
}

void CameraEffect::Stop() {
    playing = false;
    OnStop();
}

void CameraEffect::Delete() {
    if (EffectManager* manager = EffectManager::Instance()) manager->Delete(this);
}

void CameraEffect::PostUpdate() {
    timeout += DeltaTime();
    timeoutNormalized = Length > 0 ? engine::Clamp01(timeout / Length) : 1;
    fadeState = FadeState::Full;
    if (FadeIn > 0) {
        if (timeout < FadeIn) {
            fadeInNormalized = timeout / FadeIn;
            fadeState = FadeState::FadeIn;
        } else {
            fadeInNormalized = 1;
        }
    }
    if (FadeOut > 0) {
        // Tested after the fade-in, so the fade-out wins where they overlap: with Length 1, FadeIn
        // 0.5 and FadeOut 0.8, the time 0.3 counts as fade-out at 0.1 / 0.8 = 0.125.
        if (timeout > Length - FadeOut) {
            fadeOutNormalized = (timeout - (Length - FadeOut)) / FadeOut;
            fadeState = FadeState::FadeOut;
        } else {
            fadeOutNormalized = 0;
        }
    }
    if (timeout > Length) {
        if (Loop) {
            Play();
        } else {
            playing = false;
            OnStop();
        }
    }
    // Also runs on the update that ends the effect, after OnStop, so a subclass can see a
    // `timeout` beyond `Length`.
    OnUpdate();
}

float CameraEffect::Weight() const {
    switch (fadeState) {
        case FadeState::FadeIn: return FadeInWeight(fadeInNormalized);
        case FadeState::FadeOut: return FadeOutWeight(fadeOutNormalized);
        case FadeState::Full: break;
    }
    return 1;
}

float CameraEffect::PositionWeight(float spring) const {
    return fadeState == FadeState::Full ? 1.0f : spring * Weight();
}

void CameraEffect::ApplyAngles(engine::Vec3& applied, const engine::Vec3& offset, bool local) {
    if (!cameraStack) return;
    engine::Object& camera = cameraStack->Owner();
    // Replaces the last offset instead of adding to it: an angle of 10 with 2 applied and a new
    // offset of 3 becomes 11. The caller has to keep `applied` from one frame to the next.
    const engine::Vec3 angles =
        engine::EulerAngles(local ? camera.LocalRotation() : camera.Rotation()) - applied + offset;
    if (local) {
        camera.SetLocalRotation(engine::Euler(angles));
    } else {
        camera.SetRotation(engine::Euler(angles));
    }
    applied = offset;
}

}  // namespace game
