#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

/// The overlay that pulses while the player is in danger: between `MinAlpha` and `MaxAlpha`, one fade of game time
/// per `Duration`. Without an image on its panel it logs that once and stands still.
class DangerIndicator : public engine::Component {
public:
    engine::Ref<engine::Object> Panel;  ///< with an image
    float Duration = 1;                 ///< seconds of game time of one fade
    float MaxAlpha = 1;
    float MinAlpha = 0;
    bool IsActive = false;

    static void Describe(engine::Fields<DangerIndicator>& fields);

    /// The registered one; failing that, the first in the loaded scenes; else null.
    static DangerIndicator* Instance();

    void Activate();
    void Deactivate();

private:
    void OnCreate() override;
    void OnFrame() override;
    void FadeTo(float alpha);

    engine::Ref<engine::Image> panelImage;
    bool increase = true;
    float fadeFrom = 0;
    float fadeTo = 0;
    float fadeElapsed = 0;
    bool fading = false;
};

}  // namespace game
