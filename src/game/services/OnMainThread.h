#pragma once

#include "game/foundation/timers/MainThreadExecuter.h"

namespace game {

/// Queues `work` for the main-thread queue's next frames, or runs it now when the scene has no queue.
inline void OnMainThread(MainThreadExecuter::Runnable work) {
    if (MainThreadExecuter* executer = MainThreadExecuter::Instance()) {
        executer->Run(std::move(work));
    } else {
        work();
    }
}

}  // namespace game
