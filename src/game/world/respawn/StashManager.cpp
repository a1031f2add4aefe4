#include "game/world/respawn/StashManager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/combat/explosions/EffectArea.h"
#include "game/foundation/Instances.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/traffic/TrafficLight.h"
#include "game/world/props/MeshCombiner.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace game {

REGISTER_TYPE(StashManager);
REGISTER_TYPE(StashHelper);

namespace {

engine::Ref<StashManager> registered;

}  // namespace

void StashManager::Describe(engine::Fields<StashManager>& fields) {
    fields.Add("RootCity", &StashManager::RootCity);
    fields.Add("ObjectsToManage", &StashManager::ObjectsToManage);
}

StashManager* StashManager::Instance() {
    return registered.Get();
}

void StashManager::OnCreate() {
    if (!registered) registered = this;
}

void StashManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

bool StashManager::WantedActive(int sector) const {
    const auto found = wanted.find(sector);
    return found != wanted.end() && found->second;
}

void StashManager::OnStart() {
    SectorManager* sectors = Instances::Find<SectorManager>();
    if (sectors == nullptr) engine::LogWarning("StashManager: no sectors in the scene, every managed object stays on");
    std::vector<int> active;
    if (sectors) active = sectors->GetAllActiveSectors();
    for (const auto& entry : ObjectsToManage) {
        engine::Object* object = entry.Get();
        if (object == nullptr) continue;
        const int sector = sectors ? sectors->GetSector(*object) : 0;
        objectsMap[sector].emplace_back(object);
        const bool on = sectors == nullptr || std::ranges::find(active, sector) != active.end();
        wanted[sector] = on;
        object->SetActive(on);
    }
    if (sectors) {
        sectors->AddOnActivateListener({this, &StashManager::SectorsToUnstash});
        sectors->AddOnDeactivateListener({this, &StashManager::SectorsToStash});
    }
    ObjectsToManage.clear();
}

void StashManager::ToggleSectorsObjects(const std::vector<int>& sectors, bool toggle) {
    if (sectors.empty()) return;
    for (int sector : sectors) wanted[sector] = toggle;
    Start(Toggle(sectors));
}

engine::Routine StashManager::Toggle(std::vector<int> sectors) {
    // A frame switches objects until it has spent its budget, by count or by time, whichever comes first, and always
    // at least one: a city sector of some hundreds of props, lights and respawners is done in a few frames, ahead of
    // a hero who drives into it, and none of them stalls a frame. The time is the platform's clock, never the
    // machine's own, so a run on a clock that stands still is limited by the count alone and plays the same each time.
    const std::shared_ptr<engine::Clock> clock = engine::App().Platform().Clock;
    const double budget = FrameBudgetUs / 1e6;
    int switched = 0;
    double began = clock ? clock->Monotonic() : 0;
    for (int sector : sectors) {
        const auto found = objectsMap.find(sector);
        if (found == objectsMap.end()) continue;
        for (const auto& entry : found->second) {
            const bool spent =
                switched >= kObjectsPerFrame || (switched > 0 && clock && clock->Monotonic() - began >= budget);
            if (spent) {
                co_await engine::EndOfFrame();
                switched = 0;
                began = clock ? clock->Monotonic() : 0;
            }
            // Each step applies the sector's latest request, so an older routine that is still walking never
            // empties a sector that was switched on again since.
            if (engine::Object* object = entry.Get()) object->SetActive(WantedActive(sector));
            ++switched;
        }
    }
}

void StashHelper::Describe(engine::Fields<StashHelper>& fields) {
    fields.Operation("UpdateObjects", &StashHelper::UpdateObjects);
}

void StashHelper::UpdateObjects() {
    if (StashManager* stash = Get<StashManager>()) stash->UpdateObjects();
}

void StashManager::UpdateObjects() {
    std::vector<engine::Object*> gathered;
    size_t props = 0;
    if (RootCity) {
        for (auto* city : RootCity->FindAllInChildren<CityObject>(true)) gathered.push_back(&city->Owner());
        for (auto* prop : RootCity->FindAllInChildren<PseudoDynamicObject>(true)) {
            gathered.push_back(&prop->Owner());
            ++props;
        }
    }
    // Respawners, traffic lights and the effect areas placed in the scene (a fire that burns for good) are all over
    // it, not only under the city.
    World().VisitRoots([&gathered](engine::Object& root) {
        for (auto* respawner : root.FindAllInChildren<ObjectRespawner>(true)) gathered.push_back(&respawner->Owner());
        for (auto* light : root.FindAllInChildren<TrafficLight>(true)) gathered.push_back(&light->Owner());
        for (auto* area : root.FindAllInChildren<EffectArea>(true)) gathered.push_back(&area->Owner());
    });
    std::erase_if(ObjectsToManage, [](const auto& entry) { return !entry; });
    size_t added = 0;
    for (engine::Object* object : gathered) {
        if (std::ranges::find(ObjectsToManage, engine::Ref<engine::Object>(object)) != ObjectsToManage.end()) continue;
        ObjectsToManage.emplace_back(object);
        ++added;
    }
    engine::LogInfo("Added {}/{} Managing objects found. \nManaging objects: {}", added, props, ObjectsToManage.size());
}

}  // namespace game
