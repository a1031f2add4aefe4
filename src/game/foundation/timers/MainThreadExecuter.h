#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "engine/scene/Component.h"

namespace game {

/// Runs on the main thread, a few a frame, the callbacks that outside kits hand in from their own threads. One
/// executer lives across scene loads; a later one destroys its own object.
class MainThreadExecuter : public engine::Component {
public:
    using Runnable = std::function<void()>;

    int RunsPerFrame = 5;  ///< callbacks run in a frame at most

    static void Describe(engine::Fields<MainThreadExecuter>& fields);

    /// The registered executer, or null. Main thread only: a kit takes it there before it starts its own thread.
    static MainThreadExecuter* Instance();

    /// Queues a callback for a coming frame. Safe from any thread while the executer lives.
    void Run(Runnable runnable);

private:
    void OnCreate() override;
    void OnFrame() override;
    bool TakeNext(Runnable& next);

    std::mutex lock;
    std::deque<Runnable> runnables;
};

}  // namespace game
