/*
 * Draws a character's stat as a bar, a ring, a number or a bar in the world. Values come in
 * through Setup or SetCurrent, which store and clamp them in the base class and then call the
 * virtual UpdateDisplayValue, where each subclass draws. The base OnFrame can repeat that redraw
 * at a fixed period. Changes arrive separately through OnChanged, which the bar and the ring
 * answer with a blink; a blink asked for while the component is off waits in delayedBlink until
 * OnEnable.
 */
#include "game/economy/displays/CharacterStatDisplay.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

REGISTER_TYPE(CharacterStatDisplay);
REGISTER_TYPE(StatBar);
REGISTER_TYPE(CircleStatBar);
REGISTER_TYPE(StatText);
REGISTER_TYPE(WorldStatBar);

namespace {

constexpr const char* kBlinkTrigger = "Blink";
constexpr float kPercent = 100;

}  // namespace

void CharacterStatDisplay::Describe(engine::Fields<CharacterStatDisplay>& fields) {
    fields.Add("current", &CharacterStatDisplay::current);
    fields.Add("max", &CharacterStatDisplay::max);
    fields.Add("DoSlowUpdate", &CharacterStatDisplay::DoSlowUpdate);
    fields.Add("SlowUpdateRate", &CharacterStatDisplay::SlowUpdateRate);
}

// The maximum goes in first because SetCurrent clamps against it. With max at 100, Setup(250, 180)
// keeps 180; in the other order the value would be cut to 100.
void CharacterStatDisplay::Setup(float newMax, float newCurrent) {
    if (newMax > 0) max = newMax;
    SetCurrent(newCurrent);
}

// Neither redraws nor clamps current again, so a new maximum shows at the next SetCurrent or
// redraw.
void CharacterStatDisplay::SetMax(float value) {
    if (value > 0) max = value;
}

void CharacterStatDisplay::SetCurrent(float value) {
    // std::clamp needs an upper bound that is not below the lower one, so the value is stored as
    // it is when max is not above 0.
    current = max > 0 ? std::clamp(value, 0.0f, max) : value;
    UpdateDisplayValue();
}

void CharacterStatDisplay::OnFrame() {
    // A period of 0 or less has to stop here, since the loop below would never end with it.
    if (!DoSlowUpdate || SlowUpdateRate <= 0) return;
    // The first redraw comes one period after waking, and the period keeps its phase.
    sinceSlowUpdate += World().Time().Delta();
    // A long frame is made up for: with a period of 0.5 and 1.2 seconds gathered, this redraws
    // twice and carries 0.2 over.
    while (sinceSlowUpdate >= SlowUpdateRate) {
        sinceSlowUpdate -= SlowUpdateRate;
        SlowUpdate();
    }
}

void BlinkingStatDisplay::Describe(engine::Fields<BlinkingStatDisplay>& fields) {
    fields.Extends<CharacterStatDisplay>();
    fields.Add("DoSetColor", &BlinkingStatDisplay::DoSetColor);
    fields.Add("fillAmountPercent", &BlinkingStatDisplay::fillAmountPercent);
    fields.Add("fillImage", &BlinkingStatDisplay::fillImage);
    fields.Add("BlinkingAnimator", &BlinkingStatDisplay::BlinkingAnimator);
    fields.Add("blinkingImage", &BlinkingStatDisplay::blinkingImage);
    fields.Operation("BlinkRed", &BlinkingStatDisplay::BlinkRed);
    fields.Operation("BlinkGreen", &BlinkingStatDisplay::BlinkGreen);
}

// Links set beforehand win over the search. If either part stays missing, Blink returns early, so
// the display works on without blinking.
void BlinkingStatDisplay::FindBlinking() {
    if (!BlinkingAnimator) BlinkingAnimator = FindInChildren<engine::Animator>(true);
    if (!BlinkingAnimator) {
        engine::LogError("Can't find blinkingAnimator");
        return;
    }
    if (!blinkingImage) blinkingImage = BlinkingAnimator->Owner().Get<engine::Image>();
    if (!blinkingImage) engine::LogError("Can't find blinkingImage");
}

// The colour is set even while the component is off, because OnEnable reads it back from the
// image. Several blinks in that time merge into one, in the colour set last.
void BlinkingStatDisplay::Blink(engine::Color colour) {
    engine::Animator* animator = BlinkingAnimator.Get();
    engine::Image* image = blinkingImage.Get();
    if (!animator || !image) return;
    // The animation brings the alpha up and down again.
    if (DoSetColor) image->Colour = colour.WithAlpha(0);
    if (IsActiveAndEnabled()) {
        animator->SetTrigger(kBlinkTrigger);
    } else {
        delayedBlink = true;
    }
}

void BlinkingStatDisplay::OnEnable() {
    if (!delayedBlink || !blinkingImage) return;
    // Cleared before the call, because Blink sets the flag again if the component still does not
    // count as active.
    delayedBlink = false;
    Blink(blinkingImage->Colour);
}

void BlinkingStatDisplay::UpdateFraction() {
    // The test on max keeps the division away from 0. For example, 30 of 120 gives 0.25, and a
    // current above max gives 1.
    dx = max > 0 ? std::clamp(current / max, 0.0f, 1.0f) : 0;
}

void StatBar::Describe(engine::Fields<StatBar>& fields) {
    fields.Extends<BlinkingStatDisplay>();
    fields.Add("BarColor", &StatBar::BarColor);
    fields.Add("slider", &StatBar::slider);
    fields.Add("DoBlink", &StatBar::DoBlink);
}

void StatBar::OnCreate() {
    if (!slider) slider = Owner().Get<engine::Slider>();
    if (!slider) {
        engine::LogError("Can't find Slider");
        // Leaving here also skips FindBlinking, so a blink then works only if its animator and
        // image were linked beforehand.
        SetEnabled(false);
        return;
    }
    if (DoSetColor) {
        engine::Image* fill = fillImage.Get();
        // A linked fillImage wins; otherwise the image comes from the object that the slider uses
        // as its fill. A failure here is only logged, and the blink is still set up.
        if (!fill && !slider->Fill) {
            engine::LogError("Can't set the color because fillRect is null");
        } else if (!fill) {
            fill = slider->Fill->Owner().Get<engine::Image>();
            if (!fill) engine::LogError("Can't set the color because can't find Image");
        }
        if (fill) fill->Colour = BarColor;
    }
    FindBlinking();
}

void StatBar::UpdateDisplayValue() {
    UpdateFraction();
    // With fillAmountPercent at 0.75 and half the stat left, the slider gets 0.375.
    if (engine::Slider* bar = slider.Get()) bar->SetValueSilently(fillAmountPercent * dx);
}

void StatBar::OnChanged(float) {
    // The size and sign of the change are ignored, so a rise and a fall blink alike.
    if (DoBlink) Blink(BarColor);
}

void CircleStatBar::Describe(engine::Fields<CircleStatBar>& fields) {
    fields.Extends<BlinkingStatDisplay>();
    fields.Add("DoFillColor", &CircleStatBar::DoFillColor);
    fields.Add("FillColor", &CircleStatBar::FillColor);
    fields.Add("BarColorDecrease", &CircleStatBar::BarColorDecrease);
    fields.Add("BarColorIncrease", &CircleStatBar::BarColorIncrease);
    fields.Add("DoBlinkOnDecrease", &CircleStatBar::DoBlinkOnDecrease);
    fields.Add("DoBlinkOnIncrease", &CircleStatBar::DoBlinkOnIncrease);
}

void CircleStatBar::OnCreate() {
    if (DoFillColor) {
        if (engine::Image* fill = fillImage.Get()) {
            fill->Colour = FillColor;
        } else {
            engine::LogError("Can't set the color because can't find Image");
        }
    }
    FindBlinking();
}

void CircleStatBar::UpdateDisplayValue() {
    UpdateFraction();
    if (engine::Image* image = fillImage.Get()) image->SetFillAmount(fillAmountPercent * dx);
}

// The test for a rise reads the share that the last redraw left in the image, not current and max.
// The order of redraw and OnChanged therefore matters: a rise reported after the redraw that
// brought the share to 1 does not blink.
void CircleStatBar::OnChanged(float amount) {
    if (amount < 0 && DoBlinkOnDecrease) Blink(BarColorDecrease);
    const engine::Image* image = fillImage.Get();
    if (amount > 0 && DoBlinkOnIncrease && image && image->FillAmount < 1) Blink(BarColorIncrease);
}

void StatText::Describe(engine::Fields<StatText>& fields) {
    fields.Extends<CharacterStatDisplay>();
    fields.Add("text", &StatText::text);
}

void StatText::OnCreate() {
    if (!text) text = Owner().Get<engine::Text>();
    if (text) return;
    engine::LogError("Can't find Text");
    SetEnabled(false);
}

void StatText::UpdateDisplayValue() {
    // The format rounds to the nearest whole number, so 99.6 shows as 100 and 0.4 as 0.
    if (engine::Text* shown = text.Get()) shown->SetContent(fmt::format("{:.0f}", current));
}

void WorldStatBar::Describe(engine::Fields<WorldStatBar>& fields) {
    fields.Extends<CharacterStatDisplay>();
    fields.Add("CamTrf", &WorldStatBar::CamTrf);
    fields.Add("SpriteFrontTrf", &WorldStatBar::SpriteFrontTrf);
    fields.Add("TextMesh", &WorldStatBar::TextMesh);
    fields.Add("Children", &WorldStatBar::Children);
    fields.Add("isSetActive", &WorldStatBar::isSetActive);
}

void WorldStatBar::OnStart() {
    if (!CamTrf) {
        if (engine::Camera* camera = engine::Camera::Main()) CamTrf = &camera->Owner();
    }
    if (!TextMesh) TextMesh = FindInChildren<engine::Text>(true);
    if (Children.empty()) {
        // Taken once at the start; children added to the owner later are not switched by Show.
        for (const auto& child : Owner().Children()) Children.emplace_back(child.get());
    }
}

void WorldStatBar::Show(bool shown) {
    // isSetActive must match the real state of the children, since an equal value returns without
    // touching them. Only the children are switched, so hiding the bar does not deactivate the
    // owner that carries this component.
    if (shown == isSetActive) return;
    isSetActive = shown;
    for (const engine::Ref<engine::Object>& child : Children) {
        if (engine::Object* object = child.Get()) object->SetActive(shown);
    }
}

void WorldStatBar::UpdateDisplayValue() {
    // A max of 0 or less always ends here as well, so the division below has a positive divisor
    // and gives a share between 0 and 1.
    if (current <= 0 || current >= max) {
        Show(false);
        return;
    }
    Show(true);
    percentage = current / max;
    if (engine::Object* front = SpriteFrontTrf.Get()) {
        engine::Vec3 scale = front->LocalScale();
        scale.x = percentage;
        front->SetLocalScale(scale);
    }
    // The text is a percentage, not the raw values: 45 of 60 shows as "75/100".
    if (engine::Text* text = TextMesh.Get()) text->SetContent(fmt::format("{:.0f}/100", percentage * kPercent));
    // The camera's rotation is copied only during a redraw. If the camera turns while the stat
    // stands still, DoSlowUpdate is what keeps the bar facing it.
    if (const engine::Object* camera = CamTrf.Get()) Owner().SetRotation(camera->Rotation());
}

}  // namespace game
