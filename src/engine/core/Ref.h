#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <typeinfo>

namespace engine {

/// Tells whether one particular `Tracked` still exists. Main thread only.
class Lifetime {
public:
    bool Alive() const { return current && *current == generation; }
    /// False for the lifetime of nothing; still true once the target is gone.
    bool Assigned() const { return current != nullptr; }
    /// Which making of a `Tracked` in the process this is: the same from run to run where the address is not.
    uint32_t Serial() const { return serial; }
    bool operator==(const Lifetime&) const = default;

private:
    friend class Tracked;

    uint32_t* current = nullptr;  ///< a slot that outlives the target and counts its occupants
    uint32_t generation = 0;
    uint32_t serial = 0;
};

/// The base of whatever a `Ref` can point to or an `Event` can bind a listener to. A copy has its own identity.
class Tracked {
public:
    Tracked();
    Tracked(const Tracked&) : Tracked() {}
    Tracked& operator=(const Tracked&) { return *this; }
    virtual ~Tracked();

    Lifetime Life() const { return life; }

protected:
    /// Makes every handle false ahead of the destructor.
    void Expire();

private:
    Lifetime life;
};

class DeadReference : public std::logic_error {
public:
    DeadReference(const std::type_info& type, bool destroyed);
};

/// A handle that owns nothing. It is false once its target is destroyed, and following it then throws.
/// `T` derives from `Tracked`, or is an interface of something that does.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : target(target), life(target ? LifeOf(*target) : Lifetime{}) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires(!std::same_as<U, T> && std::convertible_to<U*, T*>) Ref(const Ref<U>& other) : Ref(other.Get()) {}

    /// The target, or null.
    T* Get() const { return life.Alive() ? target : nullptr; }
    explicit operator bool() const { return life.Alive(); }
    T& operator*() const {
        if (!life.Alive()) throw DeadReference(typeid(T*), life.Assigned());
        return *target;
    }
    T* operator->() const { return &**this; }

    /// The same target as a derived class or interface; empty when it is none.
    template <class U>
    Ref<U> As() const {
        return dynamic_cast<U*>(Get());
    }

    /// Handles compare by identity, which outlasts the target, so they serve as keys.
    template <class U>
    bool operator==(const Ref<U>& other) const {
        return life == other.Life();
    }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return !life.Alive(); }

    Lifetime Life() const { return life; }
    /// By the target's making, not its address, so that a set of handles walks in the same order from run to run.
    size_t Hash() const { return std::hash<uint32_t>{}(life.Serial()); }

private:
    static Lifetime LifeOf(const T& value) {
        if constexpr (std::is_base_of_v<Tracked, T>) {
            return value.Tracked::Life();
        } else {
            return dynamic_cast<const Tracked&>(value).Life();
        }
    }

    T* target = nullptr;
    Lifetime life;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const { return ref.Hash(); }
};
