#include "game/foundation/Instances.h"

#include <algorithm>

namespace game {

engine::Component* Instances::Lookup(std::type_index type) {
    for (auto& [registeredType, instance] : registered) {
        if (registeredType == type) return instance ? instance.Get() : nullptr;
    }
    return nullptr;
}

bool Instances::Add(std::type_index type, engine::Component& instance) {
    std::erase_if(registered, [](const auto& entry) { return !entry.second; });
    if (Lookup(type)) return false;
    registered.emplace_back(type, engine::Ref<engine::Component>(instance));
    return true;
}

void Instances::Remove(std::type_index type, const engine::Component& instance) {
    std::erase_if(registered,
                  [&](const auto& entry) { return entry.first == type && entry.second.Get() == &instance; });
}

}  // namespace game
