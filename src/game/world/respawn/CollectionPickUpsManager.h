#pragma once

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/world/pickups/PickUp.h"

namespace game {

class ObjectRespawner;

/// The collectibles: pickups placed by the respawners under one container. Remembers which were collected (saved as
/// "Collections"), never places a collected one again, counts collected and total per kind, and reports progress in
/// the message feed.
class CollectionPickUpsManager : public engine::Component {
public:
    static constexpr const char* CollectionsKey = "Collections";

    struct Reward {
        CollectionTypes collectionType = CollectionTypes::Tolvane;
        int count = 0;
        std::function<void()> Action;
    };

    bool restart = false;
    std::vector<CollectionTypes> collectionTypesList;
    engine::Ref<engine::Object> collectionsContainer;

    engine::Event<> OnManagerInitAction;
    engine::Event<CollectionTypes> OnElementTakenEvent;

    static void Describe(engine::Fields<CollectionPickUpsManager>& fields);

    /// Found in the scene when none registered; null without one.
    static CollectionPickUpsManager* Instance();

    void Initialize();
    void OnPickupCreate(ObjectRespawner* respawner, engine::Object* pickupObject);
    void ElementWasTaken(engine::Object* elem);
    void RefreshAmmount();
    void LoadCollections();
    void SaveCollections();
    void ResetCollections();
    void AddReward();

    int Total(CollectionTypes type) const;
    int Collected(CollectionTypes type) const;
    const std::vector<bool>& Flags() const { return collectinBools; }
    const std::vector<engine::Ref<ObjectRespawner>>& Respawners() const { return collectionRespauners; }
    /// The last feed line it wrote, for whoever shows it without a feed.
    const std::string& LastMessage() const { return lastMessage; }

private:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    void OnQuit() override { SaveCollections(); }
    static const CollectionPickup* CollectibleOf(const ObjectRespawner& respawner);

    std::vector<engine::Ref<ObjectRespawner>> collectionRespauners;
    std::vector<bool> collectinBools;
    std::unordered_map<const engine::Object*, engine::Ref<ObjectRespawner>> pickUpRespawnerDict;
    std::unordered_map<const ObjectRespawner*, engine::Ref<engine::Object>> respawnerPickUpDict;
    std::map<CollectionTypes, int> totalAmmount;
    std::map<CollectionTypes, int> countAmmount;
    std::vector<Reward> RewardList;
    std::string lastMessage;
    bool initialized = false;
};

}  // namespace game
