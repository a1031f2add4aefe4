#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The panel that shows what a completed quest paid. The game screen holds it so that quests can reach it.
class QwestCompleteViewController : public engine::Component {
public:
    static void Describe(engine::Fields<QwestCompleteViewController>& fields);
};

}  // namespace game
