#include "engine/scene/Component.h"

#include "engine/scene/Scheduler.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() {
    for (const auto& routine : routines) Scheduler::Stop(*routine);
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
