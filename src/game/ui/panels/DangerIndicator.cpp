/*
 * Pulses the alpha of a panel's image for as long as the indicator is active. Activate and
 * Deactivate only switch the panel and the flag; OnFrame does the animation, advancing the current
 * fade and starting the opposite one through FadeTo when a limit is reached.
 */
#include "game/ui/panels/DangerIndicator.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(DangerIndicator);

void DangerIndicator::Describe(engine::Fields<DangerIndicator>& fields) {
    fields.Add("Panel", &DangerIndicator::Panel);
    fields.Add("Duration", &DangerIndicator::Duration);
    fields.Add("MaxAlpha", &DangerIndicator::MaxAlpha);
    fields.Add("MinAlpha", &DangerIndicator::MinAlpha);
    fields.Operation("Activate", &DangerIndicator::Activate);
    fields.Operation("Deactivate", &DangerIndicator::Deactivate);
}

DangerIndicator* DangerIndicator::Instance() {
    if (auto* registered = Instances::Find<DangerIndicator>()) return registered;
    return engine::App().World().FindOfType<DangerIndicator>();
}

void DangerIndicator::OnCreate() {
    Instances::Register(*this);
    panelImage = Panel ? Panel->Get<engine::Image>() : nullptr;
    if (!panelImage) engine::LogError("Set panel for danger indicator and check that panel have component 'Image'");
    if (Panel) Panel->SetActive(false);
    // Set directly, because Deactivate returns early while IsActive is false and would leave the
    // panel as the scene had it.
    IsActive = false;
}

void DangerIndicator::Activate() {
    if (IsActive) return;
    if (Panel) Panel->SetActive(true);
    IsActive = true;
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    if (Panel) Panel->SetActive(false);
    IsActive = false;
}

void DangerIndicator::FadeTo(float alpha) {
    // Starts from the alpha the image has now, so a new fade never jumps. Callers must have
    // checked panelImage.
    fadeFrom = panelImage->Colour.a;
    fadeTo = alpha;
    fadeElapsed = 0;
    fading = true;
}

void DangerIndicator::OnFrame() {
    engine::Image* image = panelImage.Get();
    // Leaving here also freezes a running fade, which carries on from the same point after the
    // next Activate.
    if (!IsActive || !image) return;
    if (fading) {
        fadeElapsed += World().Time().Delta();
        // A Duration of 0 or less finishes the fade in one frame instead of dividing by it.
        const float done = Duration > 0 ? engine::Clamp01(fadeElapsed / Duration) : 1;
        image->Colour.a = engine::Lerp(fadeFrom, fadeTo, done);
        fading = done < 1;
    }
    const float alpha = image->Colour.a;
    // With the default limits, reaching 1 while increase is true starts a fade to 0, and reaching
    // 0 then starts one back to 1. The flag keeps a fade from being restarted on each frame spent
    // at its limit.
    if (alpha >= MaxAlpha && increase) {
        FadeTo(MinAlpha);
        increase = false;
    } else if (alpha <= MinAlpha && !increase) {
        FadeTo(MaxAlpha);
        increase = true;
    }
}

}  // namespace game
