/*
 * Callbacks wait in a locked deque; the frame step takes them out in arrival order and runs them
 * after the lock is released, so a running callback may queue another without deadlock.
 */
#include "game/foundation/timers/MainThreadExecuter.h"

#include <exception>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(MainThreadExecuter);

void MainThreadExecuter::Describe(engine::Fields<MainThreadExecuter>& fields) {
    fields.Add("RunsPerFrame", &MainThreadExecuter::RunsPerFrame);
}

MainThreadExecuter* MainThreadExecuter::Instance() {
    return Instances::Find<MainThreadExecuter>();
}

void MainThreadExecuter::OnCreate() {
    if (!Instances::Register(*this)) {
        // Returning here keeps a duplicate from being detached and kept across scene loads.
        Owner().Destroy();
        return;
    }
    Owner().SetParent(nullptr);
    World().Keep(Owner());
}

void MainThreadExecuter::Run(Runnable runnable) {
    const std::scoped_lock guard(lock);
    runnables.push_back(std::move(runnable));
}

bool MainThreadExecuter::TakeNext(Runnable& next) {
    const std::scoped_lock guard(lock);
    if (runnables.empty()) return false;
    next = std::move(runnables.front());
    runnables.pop_front();
    return true;
}

void MainThreadExecuter::OnFrame() {
    Runnable next;
    // The limit is tested before TakeNext, so no callback is taken off the queue and then dropped.
    // With 12 waiting and a limit of 5, three frames run 5, 5 and 2.
    for (int run = 0; run < RunsPerFrame && TakeNext(next); ++run) {
        try {
            if (next) next();
        } catch (const engine::FatalError&) {
            throw;
        } catch (const std::exception& error) {
            // The rest wait for the next frame.
            engine::LogError("MainThreadExecuter: {}", error.what());
            return;
        }
    }
}

}  // namespace game
