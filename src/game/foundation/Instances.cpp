/*
 * Keeps a flat list of type and component pairs. The entry of a destroyed component stays in the
 * list but reads as null, so its type counts as free.
 */
#include "game/foundation/Instances.h"

#include <algorithm>

namespace game {

engine::Component* Instances::Lookup(std::type_index type) {
    for (const auto& [registeredType, instance] : registered) {
        if (registeredType == type) return instance.Get();
    }
    return nullptr;
}

bool Instances::Add(std::type_index type, engine::Component& instance) {
    if (Lookup(type)) return false;
    // Lookup found nothing, so what is left for this type has lapsed; dropping it keeps one entry
    // per type.
    std::erase_if(registered, [type](const auto& entry) { return entry.first == type; });
    registered.emplace_back(type, &instance);
    return true;
}

void Instances::Remove(std::type_index type, const engine::Component& instance) {
    std::erase_if(registered,
                  [&](const auto& entry) { return entry.first == type && entry.second.Get() == &instance; });
}

}  // namespace game
