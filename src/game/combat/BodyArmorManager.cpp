#include "game/combat/BodyArmorManager.h"

#include "engine/core/Fields.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(BodyArmorManager);

void BodyArmorManager::Describe(engine::Fields<BodyArmorManager>& fields) {
    fields.Add("BodyArmorStat", &BodyArmorManager::BodyArmorStat);
}

BodyArmorManager* BodyArmorManager::Instance() {
    return Instances::Find<BodyArmorManager>();
}

void BodyArmorManager::OnCreate() {
    Instances::Register(*this);
    BodyArmorStat.Setup(BodyArmorStat.Current, BodyArmorStat.Max);
}

void BodyArmorManager::OnDestroy() {
    Instances::Unregister(*this);
}

}  // namespace game
