#pragma once

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace game {

/// Switches the city's respawners and props on and off with their sectors, spread over frames: a few dozen objects a
/// frame at most, and no more than a slice of the frame's time. Each object's sector is fixed by its position at start.
/// The time is the platform clock's, so that where that clock stands still (a seeded unattended run) only the count
/// limits a frame, and which objects are on in which frame follows the game alone.
class StashManager : public engine::Component {
public:
    static constexpr int kObjectsPerFrame = 32;
    /// Microseconds of a frame's switching, past the first object.
    int FrameBudgetUs = 1500;

    engine::Ref<engine::Object> RootCity;
    std::vector<engine::Ref<engine::Object>> ObjectsToManage;

    static void Describe(engine::Fields<StashManager>& fields);

    static StashManager* Instance();

    void SectorsToUnstash(const std::vector<int>& sectors) { ToggleSectorsObjects(sectors, true); }
    void SectorsToStash(const std::vector<int>& sectors) { ToggleSectorsObjects(sectors, false); }
    void ToggleSectorsObjects(const std::vector<int>& sectors, bool toggle);
    /// Adds the city objects and props under `RootCity` and every respawner and traffic light of the scene not yet
    /// listed; a tool for building the scene.
    void UpdateObjects();
    const std::map<int, std::vector<engine::Ref<engine::Object>>>& ObjectsMap() const { return objectsMap; }
    /// The state each sector was last asked for.
    bool WantedActive(int sector) const;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    engine::Routine Toggle(std::vector<int> sectors);

    std::map<int, std::vector<engine::Ref<engine::Object>>> objectsMap;
    std::map<int, bool> wanted;
};

/// Beside the stash manager: reaches its `UpdateObjects` from a wired button of the scene's tools.
class StashHelper : public engine::Component {
public:
    static void Describe(engine::Fields<StashHelper>& fields);

    void UpdateObjects();
};

}  // namespace game
