/*
 * Publishes the `InMetro` flag through a manager that joins `Instances` on creation and leaves it
 * on destruction, which is where `Instance` looks it up.
 */
#include "game/world/metro/MetroManager.h"

#include "engine/core/Fields.h"
#include "game/foundation/Instances.h"

namespace game {

REGISTER_TYPE(MetroManager);

void MetroManager::Describe(engine::Fields<MetroManager>& fields) {
    fields.Add("InMetro", &MetroManager::InMetro);
}

MetroManager* MetroManager::Instance() {
    return Instances::Find<MetroManager>();
}

void MetroManager::OnCreate() {
    Instances::Register(*this);
}

void MetroManager::OnDestroy() {
    Instances::Unregister(*this);
}

}  // namespace game
