#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Restarts a cloth a few frames after its object is enabled, once the body it hangs on has been placed, so that it
/// does not stretch from where the body was before. `cloak` is the component that simulates it; with none there is
/// nothing to restart.
class CloakResetter : public engine::Component {
public:
    bool DebugLog = false;
    engine::Ref<engine::Component> cloak;
    int Frames = 1;  ///< frames the cloth stays off: on again in the frame after them

    static void Describe(engine::Fields<CloakResetter>& fields);

    bool Reseted() const { return reseted; }

private:
    void OnEnable() override;
    void OnFrame() override;

    int framesToWait = 0;
    bool reseted = true;
};

}  // namespace game
