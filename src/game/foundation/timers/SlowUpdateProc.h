#pragma once

#include <functional>

namespace game {

/// The standard timer for periodic work. Its owner ticks it, mostly from its physics step; the callback runs on the
/// first tick and then once a period, keeping its phase: a late tick carries the lateness over, and a period shorter
/// than the ticks makes it fire on every tick while it falls further behind. At most one firing a tick.
class SlowUpdateProc {
public:
    using SlowUpdateDelegate = std::function<void()>;

    /// `period` in seconds.
    SlowUpdateProc(SlowUpdateDelegate callback, float period);

    /// One tick with the engine's step time: the physics step inside a step, else the frame's scaled time.
    void ProceedOnFixedUpdate();
    /// One tick of `elapsed` seconds; a negative one means the engine's step time.
    void ProceedOnFixedUpdate(float elapsed);
    /// Runs the callback now. With `resetTimer`, the next firing is a full period away.
    void CallTick(bool resetTimer);

    /// The period minus the countdown: inside the callback, the seconds since the previous firing.
    float DeltaTime() const { return updateTime - updateCurrentTime; }
    float UpdateTime() const { return updateTime; }
    /// From the next firing on.
    void SetUpdateTime(float period) { updateTime = period; }

private:
    SlowUpdateDelegate slowUpdate;
    float updateTime;
    float updateCurrentTime = 0;
};

}  // namespace game
