#pragma once

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/WiredCall.h"

namespace game {

class GameEvent;

/// Runs the calls that designers wired to it whenever its channel is raised, while it is enabled.
class GameEventListener : public engine::Component {
public:
    std::shared_ptr<GameEvent> Event;
    std::vector<engine::WiredCall> Response;

    static void Describe(engine::Fields<GameEventListener>& fields);

    void OnEventRaised();

private:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace game
