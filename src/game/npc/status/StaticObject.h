#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/combat/HitEntity.h"

namespace engine {
class Template;
}

namespace game {

/// A named thing the player may destroy, a quest's target: hurting it is a crime and alarms those around it.
class StaticObject : public HitEntity {
public:
    std::string ObjectName;
    float AlarmShoutRange = 10;  ///< metres

    static void Describe(engine::Fields<StaticObject>& fields);

    void OnHit(DamageType type, HitEntity* owner, float damage, const engine::Vec3& hitPoint,
               const engine::Vec3& hitVector, float defenceReduction = 0) override;
};

/// The registry of the named things' templates, for the quests that ask for one by name.
class StaticObjectController : public engine::Component {
public:
    std::vector<std::shared_ptr<engine::Template>> Prefabs;

    static void Describe(engine::Fields<StaticObjectController>& fields);

    /// The registered template's thing of that name, or null without one or without a registry.
    static const StaticObject* GetObjectByName(const std::string& name);
    const StaticObject* FindObject(const std::string& name) const;

protected:
    void OnStart() override;
    void OnDestroy() override;

private:
    std::map<std::string, const StaticObject*> staticObjectsDictionary;
};

}  // namespace game
