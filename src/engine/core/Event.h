#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

namespace engine {

/// A callback bound to an owner: it does nothing once the owner is gone.
/// Two made from the same owner and member function are equal; one made from a lambda equals only its copies.
template <class... Args>
class Listener {
public:
    Listener() = default;

    template <class Owner, class Class, class Result>
    Listener(Owner* owner, Result (Class::*method)(Args...))
        : Listener(owner, [owner, method](Args... args) { (owner->*method)(args...); }) {
        static_assert(sizeof method == sizeof identity);
        std::memcpy(identity.data(), &method, sizeof method);
    }

    Listener(const Tracked* owner, std::function<void(Args...)> callback)
        : owner(owner->Life()), callback(std::make_shared<std::function<void(Args...)>>(std::move(callback))) {}

    explicit operator bool() const { return owner.Alive(); }
    bool OwnedBy(const Tracked* other) const { return owner == other->Life(); }

    /// The listener may replace or destroy itself meanwhile.
    void operator()(Args... args) const {
        if (const auto running = callback; owner.Alive()) (*running)(args...);
    }

    bool operator==(const Listener& other) const {
        return owner == other.owner && identity == other.identity &&
               (identity != Identity{} || callback == other.callback);
    }

private:
    using Identity = std::array<uintptr_t, 2>;

    Lifetime owner;
    Identity identity{};
    std::shared_ptr<std::function<void(Args...)>> callback;
};

/// Calls its listeners in the order they were added:
///     health.Died.Add(this, &Combo::OnKill);
///     button.Clicked.Add(this, [this] { Close(); });
/// A raise calls a snapshot, so listeners may subscribe, unsubscribe or die during it; one that throws is logged.
template <class... Args>
class Event {
public:
    void Add(Listener<Args...> listener) {
        std::erase_if(listeners, [](const auto& old) { return !old; });
        listeners.push_back(std::move(listener));
    }
    template <class Owner, class Callback>
    void Add(Owner* owner, Callback callback) {
        Add({owner, std::move(callback)});
    }

    /// Removes the newest equal listener.
    void Remove(const Listener<Args...>& listener) {
        for (size_t i = listeners.size(); i-- > 0;) {
            if (listeners[i] != listener) continue;
            listeners.erase(listeners.begin() + static_cast<ptrdiff_t>(i));
            return;
        }
    }
    template <class Owner, class Class, class Result>
    void Remove(Owner* owner, Result (Class::*method)(Args...)) {
        Remove({owner, method});
    }
    void RemoveAll(const Tracked* owner) {
        std::erase_if(listeners, [owner](const auto& listener) { return listener.OwnedBy(owner); });
    }
    void Clear() { listeners.clear(); }

    bool HasListeners() const {
        for (const auto& listener : listeners) {
            if (listener) return true;
        }
        return false;
    }

    void Raise(Args... args) const {
        for (const auto& listener : std::vector(listeners)) Contain([&] { listener(args...); });
    }

private:
    std::vector<Listener<Args...>> listeners;
};

}  // namespace engine
