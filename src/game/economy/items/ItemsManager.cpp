/*
 * Keeps the index through which the game finds its items by ID. Init makes this manager the
 * registered one and walks its own object and the active children below it; AddItem then enters
 * each item found, giving a clashing one a new ID. The map holds plain pointers to components that
 * belong to the scene, so an entry is good only while its item exists.
 */
#include "game/economy/items/ItemsManager.h"

#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/economy/items/GameItem.h"

namespace game {

REGISTER_TYPE(ItemsManager);

namespace {

/// A handle, so that one destroyed with its application without hearing of it is never followed.
engine::Ref<ItemsManager> registered;

}  // namespace

void ItemsManager::Describe(engine::Fields<ItemsManager>& fields) {
    fields.Add("ShowDebug", &ItemsManager::ShowDebug);
}

ItemsManager* ItemsManager::Instance() {
    if (!registered) registered = engine::App().World().FindOfType<ItemsManager>();
    return registered.Get();
}

void ItemsManager::OnCreate() {
    // The first manager created takes the place and later ones leave it alone, until one of them
    // runs Init.
    if (!registered) registered = this;
}

void ItemsManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

void ItemsManager::Init() {
    if (inited) return;
    inited = true;
    // Set before assembling, because AssembleGameitems adds its items through Instance().
    registered = this;
    AssembleGameitems();
}

const std::map<int, GameItem*>& ItemsManager::AssembleGameitems() {
    Items.clear();
    std::vector<GameItem*> found;
    std::function<void(engine::Object&)> gather = [&](engine::Object& object) {
        for (GameItem* item : object.GetAll<GameItem>()) found.push_back(item);
        for (const auto& child : object.Children()) {
            // An inactive child is skipped with everything beneath it.
            if (child->ActiveSelf()) gather(*child);
        }
    };
    gather(Owner());
    ItemsManager& target = Instance() ? *Instance() : *this;
    for (GameItem* item : found) {
        target.AddItem(*item);
        // Init comes after AddItem, when the item's ID is final.
        item->Init();
    }
    return Items;
}

bool ItemsManager::AddItem(GameItem& item) {
    if (Items.contains(item.ID)) {
        if (ShowDebug)
            engine::LogWarning("{} - предмет с таким ID уже сеществует. Пытаюсь переполучить ID.",
                               item.ShopVariables.Name);
        item.ID = GenerateID(item);
    }
    // The new ID is tested as well, since GenerateID does not look into the map.
    if (Items.contains(item.ID)) {
        if (ShowDebug) engine::LogError("{} не добавлен. Предмет с таким ID уже сеществует.", item.ShopVariables.Name);
        return false;
    }
    Items[item.ID] = &item;
    if (ShowDebug) engine::LogInfo("{} Added item name : {}", item.ID, item.ObjectName());
    return true;
}

GameItem* ItemsManager::GetItem(int id) const {
    if (ShowDebug) {
        for (const auto& [key, item] : Items)
            engine::LogInfo("{} {} {}", key, item->ShopVariables.Name, item->ObjectName());
    }
    const auto found = Items.find(id);
    return found == Items.end() ? nullptr : found->second;
}

int ItemsManager::GenerateID(GameItem& item) {
    // The object's instance number, unique in this run; below zero, so that it never takes a designer's ID nor the
    // empty slot's 0.
    return -1 - static_cast<int>(item.Owner().InstanceID() % std::numeric_limits<int>::max());
}

}  // namespace game
