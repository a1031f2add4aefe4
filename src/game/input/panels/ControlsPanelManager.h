#pragma once

#include <map>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/input/panels/ControlsType.h"

namespace game {

class ControlPanel;

/// Shows one control panel of the game screen at a time. It sits on "UI/Canvas/Game/Controls", with the panels
/// below it; `FirstOpen` is the panel shown at the start. While it is on and the game runs, play holds the mouse.
class ControlsPanelManager : public engine::Component {
public:
    static constexpr const char* Path = "UI/Canvas/Game/Controls";

    engine::Ref<engine::Object> FirstOpen;

    static void Describe(engine::Fields<ControlsPanelManager>& fields);

    /// The registered manager, else the one at `Path`; null when there is none.
    static ControlsPanelManager* Instance();

    /// Closes the shown panel and opens that type's. Its own type changes nothing; a type without a panel throws.
    void SwitchPanel(ControlsType controlsType);
    /// `SwitchPanel`, then the sub-panel of that index when the panel has sub-panels.
    void SwitchSubPanel(ControlsType controlsType, int subPanelIndex);
    engine::Object* GetControlPanel(ControlsType controlsType);
    ControlPanel* ActivePanel() const { return activePanel.Get(); }

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    void CollectPanels();

    engine::Ref<ControlPanel> activePanel;
    std::map<ControlsType, engine::Ref<ControlPanel>> panels;
};

}  // namespace game
