#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

class GameItem;

/// What a new profile starts with: each item it does not own yet is given through the shop's own giving, and an
/// ability is put into the first free slot of its kind. After a new game the owned tables are empty again, so the
/// items come again.
class StartingItems : public engine::Component {
public:
    std::vector<engine::Ref<GameItem>> Items;

    static void Describe(engine::Fields<StartingItems>& fields);

    void GiveMissing();

private:
    void OnStart() override;
};

}  // namespace game
