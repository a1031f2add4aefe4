#pragma once

#include <string>

#include "engine/scene/World.h"
#include "game/economy/items/GameItem.h"
#include "support/PlayTest.h"

namespace support {

/// The game scene entered as the progress and loadout tests need it, and the default catalogue's items.
class CityPlay : public PlayTest {
protected:
    /// In, and past the first physics step, so that every start has run.
    void Enter() {
        Launch("Game");
        Frames(3);
    }
    void Again() {
        Restart("Game");
        Frames(3);
    }
    game::GameItem& Item(const char* path) const {
        return *World().Find(std::string("Catalogue/") + path)->Get<game::GameItem>();
    }
};

}  // namespace support
