#pragma once

#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Application.h"
#include "engine/scene/Component.h"

namespace game {

/// The single instance of each manager, kept by the application: a new Application starts with none, and a
/// registration lapses when its component is destroyed.
class Instances {
public:
    template <class T>
    static T* Find() {
        Instances* instances = engine::App().FindState<Instances>();
        return instances ? static_cast<T*>(instances->Lookup(typeid(T))) : nullptr;
    }

    /// Registers `instance` unless a `T` is registered already; true when it did.
    template <class T>
    static bool Register(T& instance) {
        return engine::App().State<Instances>().Add(typeid(T), instance);
    }

    template <class T>
    static void Unregister(const T& instance) {
        if (Instances* instances = engine::App().FindState<Instances>()) instances->Remove(typeid(T), instance);
    }

private:
    engine::Component* Lookup(std::type_index type) {
        for (const auto& [registeredType, instance] : registered) {
            if (registeredType == type) return instance.Get();
        }
        return nullptr;
    }
    bool Add(std::type_index type, engine::Component& instance) {
        if (Lookup(type)) return false;
        std::erase_if(registered, [type](const auto& entry) { return entry.first == type; });
        registered.emplace_back(type, &instance);
        return true;
    }
    void Remove(std::type_index type, const engine::Component& instance) {
        std::erase_if(registered,
                      [&](const auto& entry) { return entry.first == type && entry.second.Get() == &instance; });
    }

    std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>> registered;
};

}  // namespace game
