#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/DataAsset.h"

namespace game {

class GameEventListener;

/// A channel that code raises and designers listen to: its file, say "events/PlayerDied.yaml", is empty, and
/// `GameEventListener`s on scene objects name it and run what designers wired to them.
class GameEvent : public engine::Data<GameEvent> {
public:
    /// Runs the response of every registered listener, the last registered first.
    void Raise();
    /// Once only.
    void RegisterListener(GameEventListener& listener);
    void UnregisterListener(const GameEventListener& listener);

private:
    std::vector<engine::Ref<GameEventListener>> eventListeners;
};

}  // namespace game
