#pragma once

#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Application.h"
#include "engine/scene/Component.h"

namespace game {

/// The single instance of each manager, kept by the application: a new Application starts with none, and a
/// registration lapses when its component is destroyed. Managers register themselves when they are created:
///     void PoolManager::OnCreate() { Instances::Register(*this); }
///     PoolManager* pool = Instances::Find<PoolManager>();
/// Main thread only.
class Instances {
public:
    /// The registered `T`, or null.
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

    /// Gives up the registration, if `instance` holds it.
    template <class T>
    static void Unregister(const T& instance) {
        if (Instances* instances = engine::App().FindState<Instances>()) instances->Remove(typeid(T), instance);
    }

private:
    engine::Component* Lookup(std::type_index type);
    bool Add(std::type_index type, engine::Component& instance);
    void Remove(std::type_index type, const engine::Component& instance);

    std::vector<std::pair<std::type_index, engine::Ref<engine::Component>>> registered;
};

}  // namespace game
