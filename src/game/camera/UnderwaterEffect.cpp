/*
 * Swaps the renderer's shared fog and the main camera's clear mode for an underwater look, and
 * hands the camera a list of cull distances per layer. The after-frame callback compares the last
 * reported surface height with the camera's height and turns the look on or off. Turning it on
 * saves the scene's fog first and turning it off writes that copy back, so the two must alternate;
 * `effectEnabled` sees to that. The cull distances are independent of this: they are applied on
 * creation and again on each quality update.
 */
#include "game/camera/UnderwaterEffect.h"

#include "engine/core/Fields.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/foundation/Instances.h"
#include "game/foundation/quality/QualityManager.h"

namespace game {

REGISTER_TYPE(UnderwaterEffect);
REGISTER_TYPE(CullDistancesHelper);

namespace {

engine::Atmosphere& Atmosphere() {
    return engine::App().State<engine::Rendering>().Atmosphere();
}

MultiCamera* DirectorsCamera() {
    CameraManager* director = CameraManager::Instance();
    return director ? director->CameraStack.Get() : nullptr;
}

constexpr float kFogBegins = 0.25f;  ///< of the fog's end distance

}  // namespace

void UnderwaterEffect::Describe(engine::Fields<UnderwaterEffect>& fields) {
    fields.Add("FogColor", &UnderwaterEffect::FogColor);
    fields.Add("FogDensity", &UnderwaterEffect::FogDensity);
    fields.Add("FogStartDistance", &UnderwaterEffect::FogStartDistance);
}

UnderwaterEffect* UnderwaterEffect::Instance() {
    if (UnderwaterEffect* registered = Instances::Find<UnderwaterEffect>()) return registered;
    return engine::App().World().FindOfType<UnderwaterEffect>();
}

void UnderwaterEffect::OnCreate() {
    Instances::Register(*this);
    const engine::Atmosphere& air = Atmosphere();
    noramalColor = {air.Fog, air.FogColor, air.FogStart, air.FogEnd};
}

void UnderwaterEffect::OnEnable() {
    if (!gameCamera) gameCamera = DirectorsCamera();
}

void UnderwaterEffect::OnDisable() {
    DisableEffect();
}

void UnderwaterEffect::OnDestroy() {
    Instances::Unregister(*this);
}

void UnderwaterEffect::OnAfterFrame() {
    UnderwaterCameraEffect();
}

void UnderwaterEffect::UnderwaterCameraEffect() {
    // Looked up again for as long as there is none, since the director or its stack may not have
    // been there on enabling.
    if (!gameCamera) gameCamera = DirectorsCamera();
    const float height = gameCamera ? gameCamera->Position().y : 0;
    // With the surface at 5, a camera at 4.8 is under (5 >= 4.9), while one at 4.95 is not (5 <
    // 5.05). Without a camera the height counts as 0.
    if (depth >= height + kBelowSurface) {
        EnableEffect();
        return;
    }
    DisableEffect();
    // The surface must be reported again before the look can come back.
    depth = kNoSurface;
}

void UnderwaterEffect::EnableEffect() {
    // A second pass would save the underwater fog as the scene's own, and the real one would be
    // lost.
    if (effectEnabled) return;
    if (!gameCamera) gameCamera = DirectorsCamera();
    engine::Atmosphere& air = Atmosphere();
    // The scene's haze as it is now, which the weather or the scene may have changed since.
    noramalColor = {air.Fog, air.FogColor, air.FogStart, air.FogEnd};
    // The default of 30 gives fog from 7.5 to 30.
    air.FogEnd = FogStartDistance;
    air.FogStart = FogStartDistance * kFogBegins;
    air.FogColor = FogColor;
    air.Fog = true;
    if (gameCamera) {
        gameCamera->SetClearFlags(engine::ClearMode::Color);
        gameCamera->SetBackgroundColor(FogColor);
    }
    effectEnabled = true;
}

void UnderwaterEffect::DisableEffect() {
    if (!effectEnabled) return;
    engine::Atmosphere& air = Atmosphere();
    air.FogColor = noramalColor.Colour;
    air.FogStart = noramalColor.Start;
    air.FogEnd = noramalColor.End;
    air.Fog = noramalColor.Fog;
    if (gameCamera) gameCamera->SetClearFlags(engine::ClearMode::Sky);
    effectEnabled = false;
}

void CullDistancesHelper::Describe(engine::Fields<CullDistancesHelper>& fields) {
    fields.Add("cullLayerDistancesCoefficients", &CullDistancesHelper::cullLayerDistancesCoefficients);
}

void CullDistancesHelper::OnCreate() {
    Apply();
    QualityManager::State().updateQuality.Add(this, &CullDistancesHelper::Apply);
}

void CullDistancesHelper::OnDestroy() {
    // Takes the same object and method as the `Add` in `OnCreate`, so that a quality update does
    // not call a destroyed component.
    QualityManager::State().updateQuality.Remove(this, &CullDistancesHelper::Apply);
}

void CullDistancesHelper::Apply() {
    // An empty list leaves the camera's distances as they are.
    if (cullLayerDistancesCoefficients.empty()) return;
    if (MultiCamera* camera = DirectorsCamera()) camera->SetCullDistances(cullLayerDistancesCoefficients);
}

}  // namespace game
