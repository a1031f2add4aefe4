#pragma once

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace game {

/// The graphics presets.
enum class QualityLvls { Low, Mid, High, Ultra };

/// Applies a graphics preset and keeps it in the settings ("QualityLevel", 6 to 9, and "FarClipPlane").
class QualityManager {
public:
    static constexpr int kLowQualityLevelIndex = 6;
    static constexpr int kLowQualityClipPlane = 120;

    /// Mid, High, Ultra for stored levels 7, 8, 9; Low for any other.
    static QualityLvls QualityLvl();
    static int QualityLevel();
    static void ChangeQuality(QualityLvls lvl, bool setNow);
    /// Levels 7 to 9 as they are, with a far clip of level x 100 - 450; any other is level 6 at 120.
    static void ChangeQuality(int level, bool setNow);
    static bool CustomQualitySettings();
    /// Once true, stored for good; false is ignored.
    static void SetCustomQualitySettings(bool custom);

    /// Raised after a preset is applied.
    static engine::Event<>& UpdateQuality();
};

/// A button of the settings screen that picks a preset, with a mark shown while its preset is the current one.
class QualityButton : public engine::Component {
public:
    bool ApplyNow = true;
    QualityLvls QualityLvl = QualityLvls::Low;
    engine::Ref<engine::Object> OnStateObject;

    static void Describe(engine::Fields<QualityButton>& fields);

    void Press();

private:
    void OnCreate() override;
    void OnEnable() override;
    void Refresh();
};

}  // namespace game
