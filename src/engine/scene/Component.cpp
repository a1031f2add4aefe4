#include "engine/scene/Component.h"

#include <mutex>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Type.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

/// The number of a class of component in the lookups by type, given as the class is first seen.
int ClassIndexOf(const Type& type) {
    static std::mutex guard;
    static std::unordered_map<const Type*, int> numbers;
    const std::scoped_lock lock(guard);
    return numbers.try_emplace(&type, static_cast<int>(numbers.size())).first->second;
}

}  // namespace

Component::~Component() {
    for (const auto& routine : routines) Scheduler::Stop(*routine);
}

void Component::SetClass(const Type& of) {
    type = &of;
    // The lookups learn a cast for each class; a component that is not of the class it is given as (nothing the
    // engine makes) is cast anew each time.
    classIndex = of.Id && *of.Id == typeid(*this) ? ClassIndexOf(of) : -1;
}

World& Component::World() const {
    return owner->World();
}

void Component::SetEnabled(bool on) {
    if (enabled == on) return;
    enabled = on;
    if (!owner || !owner->ActiveInHierarchy() || doomed) return;
    if (on) {
        owner->world->CreateAndEnable(*owner);
    } else if (live) {
        live = false;
        World::Call(*this, &Component::OnDisable);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && owner && owner->ActiveInHierarchy();
}

Vec3 Component::Position() const {
    return owner->Position();
}
Quat Component::Rotation() const {
    return owner->Rotation();
}
void Component::SetPosition(const Vec3& position) {
    owner->SetPosition(position);
}
void Component::SetRotation(const Quat& rotation) {
    owner->SetRotation(rotation);
}
Vec3 Component::Forward() const {
    return owner->Forward();
}
Vec3 Component::Right() const {
    return owner->Right();
}
Vec3 Component::Up() const {
    return owner->Up();
}

RoutineHandle Component::Start(Routine routine) {
    if (!owner || !owner->ActiveInHierarchy()) {
        throw std::logic_error("a routine needs an active object to run on");
    }
    std::erase_if(routines, [](const auto& state) { return state->Finished(); });
    auto state = owner->world->scheduler->Start(*this, std::move(routine));
    if (!state) return {};
    routines.push_back(state);
    return RoutineHandle(state);
}

void Component::StopRoutines() {
    for (const auto& routine : std::exchange(routines, {})) Scheduler::Stop(*routine);
}

void Component::Destroy() {
    if (doomed) return;
    doomed = true;
    if (owner && owner->world) owner->world->Doom(*this);
}

}  // namespace engine
