#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Rect;
class Text;
}  // namespace engine

namespace game {

/// The tooltip that explains an icon: it hangs itself on the icon, diagonally beside it towards the screen's
/// centre, and hides after a while of real time, so it works in a pause. It lives below the icon it explains and
/// dies with it; then there is no instance, and callers skip it.
class UIDescriptor : public engine::Component {
public:
    engine::Ref<engine::Rect> Container;  ///< the tooltip's body
    engine::Ref<engine::Text> DescriptionText;

    static void Describe(engine::Fields<UIDescriptor>& fields);

    /// The registered one, or null.
    static UIDescriptor* Instance();

    /// Shows `description` as it is, for `showedTime` seconds of real time; showing again restarts the time.
    void ShowInfo(engine::Rect& showedRectTransform, const std::string& description, float showedTime);
    void HideInfo();

private:
    void OnCreate() override;
    void OnDisable() override;
    engine::Routine Hiding(float seconds);

    engine::Ref<engine::Rect> myRectTransform;
    engine::RoutineHandle timer;
};

/// Where a tooltip goes from the middle of the icon it explains, in the icon's units: down when the icon is in the
/// upper half of the screen, else up; left when it is in the right half, else right; by half of each one's size.
engine::Vec2 TooltipOffset(engine::Vec2 iconScreenCentre, engine::Vec2 screenSize, engine::Vec2 iconSize,
                           engine::Vec2 tooltipSize);

}  // namespace game
