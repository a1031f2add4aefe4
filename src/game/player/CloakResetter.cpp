/*
 * Switches a cloth off when its object is enabled and counts frames down until it may simulate
 * again.
 */
#include "game/player/CloakResetter.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace game {

REGISTER_TYPE(CloakResetter);

void CloakResetter::Describe(engine::Fields<CloakResetter>& fields) {
    fields.Add("DebugLog", &CloakResetter::DebugLog);
    fields.Add("cloak", &CloakResetter::cloak);
    fields.Add("Frames", &CloakResetter::Frames);
}

void CloakResetter::OnEnable() {
    if (!cloak) return;
    cloak->SetEnabled(false);
    reseted = false;
    framesToWait = Frames;
}

void CloakResetter::OnFrame() {
    if (reseted || !cloak) return;
    // Tested before the countdown: with `Frames` at 1, the first frame only lowers the count to 0
    // and the second switches the cloth on.
    if (framesToWait < 1) {
        cloak->SetEnabled(true);
        reseted = true;
        if (DebugLog) engine::LogInfo("Cloak reseted");
        return;
    }
    --framesToWait;
}

}  // namespace game
