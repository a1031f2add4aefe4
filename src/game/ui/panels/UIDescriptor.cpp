/*
 * Moves one tooltip from icon to icon and hides it with a timed routine. ShowInfo reparents the
 * object, places it with TooltipOffset, fills in the text and starts Hiding, which ends in
 * HideInfo. OnCreate has to run first, as it registers the instance and finds the rect that is
 * placed.
 */
#include "game/ui/panels/UIDescriptor.h"

#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "game/ui/SingleInstance.h"

namespace game {

REGISTER_TYPE(UIDescriptor);

void UIDescriptor::Describe(engine::Fields<UIDescriptor>& fields) {
    fields.Add("Container", &UIDescriptor::Container);
    fields.Add("DescriptionText", &UIDescriptor::DescriptionText);
}

UIDescriptor* UIDescriptor::Instance() {
    return Instances::Find<UIDescriptor>();
}

void UIDescriptor::OnCreate() {
    BecomeInstance(*this);
    myRectTransform = Get<engine::Rect>();
}

engine::Vec2 TooltipOffset(engine::Vec2 iconScreenCentre, engine::Vec2 screenSize, engine::Vec2 iconSize,
                           engine::Vec2 tooltipSize) {
    // Larger y is higher on the screen. With an icon at (1500, 200) on 1920x1080, an 80x80 icon
    // and a 300x100 tooltip, the signs are -1 for x and +1 for y, giving (-190, 90). An icon
    // exactly on a middle line gets +1.
    const float down = iconScreenCentre.y > screenSize.y / 2 ? -1.0f : 1.0f;
    const float left = iconScreenCentre.x > screenSize.x / 2 ? -1.0f : 1.0f;
    return {left * (tooltipSize.x + iconSize.x) / 2, down * (tooltipSize.y + iconSize.y) / 2};
}

void UIDescriptor::ShowInfo(engine::Rect& showedRectTransform, const std::string& description, float showedTime) {
    if (Container) Container->Owner().SetActive(true);
    Owner().SetParent(&showedRectTransform.Owner(), false);
    if (engine::Rect* own = myRectTransform.Get()) {
        // Both anchors sit at the icon's middle, because TooltipOffset measures from there.
        own->AnchorMin = own->AnchorMax = {0.5f, 0.5f};
        own->Position = TooltipOffset(showedRectTransform.ScreenBounds().Center(), engine::App().Input().ScreenSize(),
                                      showedRectTransform.Area().Size(), own->Size);
    }
    Owner().SetLocalScale(engine::kOne);
    if (DescriptionText) DescriptionText->Content = description;
    // The previous countdown must end first, or it would hide the new text too early.
    timer.Stop();
    timer = Start(Hiding(showedTime));
}

engine::Routine UIDescriptor::Hiding(float seconds) {
    co_await engine::RealSeconds(seconds);
    HideInfo();
}

void UIDescriptor::HideInfo() {
    if (Container) Container->Owner().SetActive(false);
    timer.Stop();
}

void UIDescriptor::OnDisable() {
    // Leaves the body switched off, so enabling the object again does not bring back an old
    // tooltip.
    HideInfo();
}

}  // namespace game
