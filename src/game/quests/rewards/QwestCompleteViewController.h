#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The panel that shows what a completed quest paid, for the game screen to hold once there are quests; no content
/// holds it yet.
class QwestCompleteViewController : public engine::Component {
public:
    static void Describe(engine::Fields<QwestCompleteViewController>& fields);
};

}  // namespace game
