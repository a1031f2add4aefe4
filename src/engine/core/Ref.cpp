/*
 * Keeps the slots by which a Lifetime knows whether its target still exists. A Tracked takes a
 * vacant slot and notes its generation; expiring raises the generation, which turns every copy of
 * that Lifetime false at once. The slot can then serve another object without reviving old
 * handles.
 */
#include "engine/core/Ref.h"

#include <deque>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Names.h"

namespace engine {
namespace {

/// Like the heap, slots belong to the process: a handle kept from one application is simply false in the next.
struct Slots {
    std::mutex lock;
    // A deque, since growing at the end leaves the counters in place and lifetimes keep pointers
    // to them.
    std::deque<uint32_t> generations;
    std::vector<uint32_t*> vacant;
    uint32_t made = 0;
};

Slots& TheSlots() {
    static Slots slots;
    return slots;
}

std::string Complaint(const std::type_info& pointerType, bool destroyed) {
    std::string name = ClassName(pointerType);
    // Ref passes the type of a pointer, so the name ends in "*", which is dropped.
    name.pop_back();
    return fmt::format("followed a reference to {} that {}", name, destroyed ? "was destroyed" : "is not set");
}

}  // namespace

Tracked::Tracked() {
    Slots& slots = TheSlots();
    const std::scoped_lock guard(slots.lock);
    if (slots.vacant.empty()) slots.vacant.push_back(&slots.generations.emplace_back());
    life.current = slots.vacant.back();
    life.generation = *life.current;
    life.serial = ++slots.made;
    slots.vacant.pop_back();
}

Tracked::~Tracked() {
    Expire();
}

void Tracked::Expire() {
    // After an early Expire the destructor comes here again; without this test the slot would
    // become vacant twice and two objects would share it.
    if (!life.Alive()) return;
    Slots& slots = TheSlots();
    const std::scoped_lock guard(slots.lock);
    ++*life.current;
    slots.vacant.push_back(life.current);
}

DeadReference::DeadReference(const std::type_info& type, bool destroyed)
    : std::logic_error(Complaint(type, destroyed)) {}

}  // namespace engine
