#pragma once

#include <map>

#include "engine/scene/Component.h"

namespace game {

class GameItem;

/// The catalogue: every `GameItem` on its object and active children, by ID, for the whole game.
class ItemsManager : public engine::Component {
public:
    bool ShowDebug = false;
    std::map<int, GameItem*> Items;

    static void Describe(engine::Fields<ItemsManager>& fields);

    /// The registered one; failing that, the first in the scene (then remembered); else null.
    static ItemsManager* Instance();

    /// Once: registers and assembles the catalogue.
    void Init();
    const std::map<int, GameItem*>& AssembleGameitems();
    /// A duplicate ID is replaced once by a run-time one; if that clashes too the item stays out.
    bool AddItem(GameItem& item);
    /// Null when no item has that ID.
    GameItem* GetItem(int id) const;
    /// A duplicate's ID, below zero, from its object's instance number: unique in this run only.
    static int GenerateID(GameItem& item);

private:
    void OnCreate() override;
    void OnDestroy() override;

    bool inited = false;
};

}  // namespace game
