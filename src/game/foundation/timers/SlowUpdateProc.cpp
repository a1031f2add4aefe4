/*
 * A countdown drives the callback: a tick that finds it at zero or below fires once, adds a
 * period, and then takes off the elapsed time.
 */
#include "game/foundation/timers/SlowUpdateProc.h"

#include <utility>

#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace game {

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate callback, float period)
    : slowUpdate(std::move(callback)), updateTime(period) {}

void SlowUpdateProc::ProceedOnFixedUpdate() {
    ProceedOnFixedUpdate(-1);
}

void SlowUpdateProc::ProceedOnFixedUpdate(float elapsed) {
    if (elapsed < 0) elapsed = engine::App().World().Time().Delta();
    if (updateCurrentTime <= 0) {
        if (slowUpdate) slowUpdate();
        // Added, not assigned: -0.02 with a period of 2 becomes 1.98. A period set inside the
        // callback already counts here.
        updateCurrentTime += updateTime;
    }
    updateCurrentTime -= elapsed;
}

void SlowUpdateProc::CallTick(bool resetTimer) {
    if (slowUpdate) slowUpdate();
    if (resetTimer) updateCurrentTime = updateTime;
}

}  // namespace game
