#pragma once

#include "engine/scene/Component.h"

namespace game {

/// The window that opens when an achievement level is completed, with the achievement's picture, name and reward.
/// The game screen holds it so that achievements can reach it.
class AchievmentCompleteViewController : public engine::Component {
public:
    static void Describe(engine::Fields<AchievmentCompleteViewController>& fields);
};

}  // namespace game
