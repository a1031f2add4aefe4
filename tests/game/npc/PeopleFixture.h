#pragma once

#include <string>

#include "../economy/EconomyFixture.h"
#include "engine/scene/Object.h"

namespace game {

class BaseNPC;
class HumanoidStatusNPC;
class PoolManager;

/// A street with the pool, the factions (the police friendly with civilians, the gang hostile to both), the entity
/// registry, the drop service and the shot caster, and templates of a civilian, a gang member with a pistol and a bat,
/// their controllers, a ragdoll and the pickups; and a "lurker", a gang member with a rifle whose fighter waits to be
/// seen, and a "batbot", one with the pistol and the bat whose fighter waits to be seen too.
class PeopleFixture : public EconomyFixture {
protected:
    void SetUp() override;
    /// Starts the street with `objects` (YAML indented by two) besides the managers.
    void StartStreet(const std::string& objects = {});
    /// A copy of `templates/<name>.yaml` from the pool, at `at`.
    engine::Object* Spawn(const std::string& name, const engine::Vec3& at = engine::kZero);
    PoolManager& Pool() const;
    /// Lets the pool make at most `most` copies of `templates/<name>.yaml`, none of them ahead of need.
    void CapPool(const std::string& name, int most) const;
    /// An object of the scene by name, active or not.
    engine::Object* Named(const std::string& name) const;
    /// Copies of a template in use.
    int InUse(const std::string& name) const;
    /// Physics steps of 1/50 s, one a frame.
    void Steps(int count);
};

}  // namespace game
