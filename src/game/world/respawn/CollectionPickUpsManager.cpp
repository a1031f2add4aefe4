/*
 * Keeps track of which collectibles the player has taken, stores that in the profile and announces
 * progress. Initialization lists the respawners under a container, loads one flag for each, hides
 * pickups already taken, counts totals by type and then builds the rewards from those totals. When
 * a pickup is taken, it is traced to its respawner through the map filled by OnPickupCreate; the
 * flag is saved, the counts are redone, and the message, the event and any completed reward
 * follow. Flags and respawners are matched by list position alone, so the order in which the
 * container yields them is part of the saved data.
 */
#include "game/world/respawn/CollectionPickUpsManager.h"

#include <memory>
#include <span>

#include <fmt/format.h>

#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/quests/GameEventManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace game {

REGISTER_TYPE(CollectionPickUpsManager);

namespace {

engine::Ref<CollectionPickUpsManager> registered;

void StoreFlags(const std::vector<bool>& flags) {
    // std::vector<bool> packs its values into bits and has no bool array to point at, so they are
    // copied into a real one. The spare element keeps the buffer non-empty when there are no
    // flags; the span leaves it out.
    const auto values = std::make_unique<bool[]>(flags.size() + 1);
    for (size_t i = 0; i < flags.size(); ++i) values[i] = flags[i];
    BaseProfile::StoreArray(std::span<const bool>(values.get(), flags.size()),
                            CollectionPickUpsManager::CollectionsKey);
}

/// The progress line, in the player's language when the table holds its format and the shown name; the counts are
/// no keys, so the line as a whole cannot be one.
std::string CollectedLine(int collected, int total, const std::string& name) {
    static constexpr const char* kFormat = "You have collected {0} / {1} of {2}";
    LocalizationManager* localization = LocalizationManager::Instance();
    if (localization && localization->HasTranslation(kFormat)) {
        const std::string shownName = localization->HasTranslation(name) ? localization->Translate(name) : name;
        try {
            // The format is known only at run time, so a malformed translation throws here. The
            // English line below then serves, with the untranslated name.
            return fmt::format(fmt::runtime(localization->Translate(kFormat)), collected, total, shownName);
        } catch (const fmt::format_error&) {
            engine::LogWarning("CollectionPickUpsManager: the translation of \"{}\" is no format", kFormat);
        }
    }
    return "You have collected " + std::to_string(collected) + " / " + std::to_string(total) + " of " + name;
}

}  // namespace

void CollectionPickUpsManager::Describe(engine::Fields<CollectionPickUpsManager>& fields) {
    fields.Add("restart", &CollectionPickUpsManager::restart);
    fields.Add("collectionTypesList", &CollectionPickUpsManager::collectionTypesList);
    fields.Add("collectionsContainer", &CollectionPickUpsManager::collectionsContainer);
}

CollectionPickUpsManager* CollectionPickUpsManager::Instance() {
    return registered.Get();
}

void CollectionPickUpsManager::OnCreate() {
    // The first manager created stays registered. A later one does not replace it, and its
    // destruction leaves the registration alone.
    if (!registered) registered = this;
}

void CollectionPickUpsManager::OnDestroy() {
    if (registered.Get() == this) registered = nullptr;
}

void CollectionPickUpsManager::OnStart() {
    Initialize();
}

// The type is read from the template, not from a placed object, so respawners that have placed
// nothing yet are counted too.
const CollectionPickup* CollectionPickUpsManager::CollectibleOf(const ObjectRespawner& respawner) {
    const engine::Template* prefab = respawner.PlacedTemplate();
    return prefab ? prefab->Get<CollectionPickup>() : nullptr;
}

void CollectionPickUpsManager::Initialize() {
    if (initialized) return;
    initialized = true;
    collectionRespauners.clear();
    if (collectionsContainer) {
        // Inactive ones too: respawners are authored off and wait for their sector.
        for (ObjectRespawner* respawner : collectionsContainer->FindAllInChildren<ObjectRespawner>(true)) {
            collectionRespauners.emplace_back(respawner);
        }
    }
    // The reset only writes blank flags to the profile, so it has to come after the respawners are
    // listed, which gives the length, and before the load that reads them back.
    if (restart) ResetCollections();
    collectinBools.assign(collectionRespauners.size(), false);
    LoadCollections();
    for (size_t i = 0; i < collectionRespauners.size(); ++i) {
        ObjectRespawner* respawner = collectionRespauners[i].Get();
        respawner->SetCollectionRespawner();
        respawner->SetIsTaken(collectinBools[i]);
        if (!collectinBools[i]) continue;
        // A pickup may have been placed before the flags were known. If it was taken in an earlier
        // session, it is withdrawn now.
        if (const auto placed = respawnerPickUpDict.find(respawner); placed != respawnerPickUpDict.end()) {
            if (engine::Object* pickup = placed->second.Get()) {
                if (!PoolManager::Instance().ReturnToPool(pickup)) pickup->SetActive(false);
                pickup->SetActive(false);
            }
        }
    }
    // The rewards copy their totals, so the counting must come first. Listeners are told last,
    // when both are ready.
    RefreshAmmount();
    AddReward();
    OnManagerInitAction.Raise();
}

void CollectionPickUpsManager::LoadCollections() {
    auto stored = BaseProfile::ResolveArray<bool>(CollectionsKey);
    // On a first run blank flags are stored and read back. If even that yields nothing, the
    // all-false list made by Initialize stays in use.
    if (!stored) {
        StoreFlags(collectinBools);
        stored = BaseProfile::ResolveArray<bool>(CollectionsKey);
    }
    if (!stored) return;
    // With 40 stored flags and 42 respawners, all 42 start as not taken.
    if (stored->size() != collectionRespauners.size()) {
        // The city's collectibles changed: the old flags name other places.
        collectinBools.assign(collectionRespauners.size(), false);
        StoreFlags(collectinBools);
        return;
    }
    collectinBools = std::move(*stored);
}

void CollectionPickUpsManager::SaveCollections() {
    // Before initialization the list is empty, and saving it would replace the player's stored
    // progress.
    if (!initialized) return;
    StoreFlags(collectinBools);
}

void CollectionPickUpsManager::ResetCollections() {
    StoreFlags(std::vector<bool>(collectionRespauners.size(), false));
}

// Recounts everything instead of adjusting by one, so repeated calls cannot drift. Three
// respawners of a type with flags 1, 0, 1 give a total of 3 and a count of 2; a type with none
// gets 0 for both.
void CollectionPickUpsManager::RefreshAmmount() {
    for (const auto& member : engine::EnumMembers<CollectionTypes>()) {
        const auto type = static_cast<CollectionTypes>(member.Value);
        int total = 0;
        int count = 0;
        for (size_t i = 0; i < collectionRespauners.size(); ++i) {
            ObjectRespawner* respawner = collectionRespauners[i].Get();
            if (respawner == nullptr) continue;
            if (collectinBools[i]) respawner->SetIsTaken(true);
            const CollectionPickup* collectible = CollectibleOf(*respawner);
            if (collectible == nullptr || collectible->CollectionType != type) continue;
            ++total;
            count += collectinBools[i] ? 1 : 0;
        }
        totalAmmount[type] = total;
        countAmmount[type] = count;
    }
}

void CollectionPickUpsManager::AddReward() {
    std::vector<CollectionTypes> seen;
    for (CollectionTypes type : collectionTypesList) {
        // A type listed twice would otherwise raise its completion event twice.
        if (std::ranges::find(seen, type) != seen.end()) continue;
        seen.push_back(type);
        RewardList.push_back({type, Total(type), [type] {
                                  if (GameEventManager* hub = GameEventManager::Find()) {
                                      hub->Event.PickUpCollectionEvent(std::string(engine::EnumName(type)));
                                  }
                              }});
    }
}

void CollectionPickUpsManager::OnPickupCreate(ObjectRespawner* respawner, engine::Object* pickupObject) {
    if (respawner == nullptr || pickupObject == nullptr) return;
    // The respawner's previous pickup loses its link, and so does a pooled object that served
    // another respawner. Taking an object therefore credits the respawner that placed it last.
    if (const auto old = respawnerPickUpDict.find(respawner); old != respawnerPickUpDict.end()) {
        pickUpRespawnerDict.erase(old->second.Get());
    }
    pickUpRespawnerDict.erase(pickupObject);
    pickUpRespawnerDict[pickupObject] = respawner;
    respawnerPickUpDict[respawner] = pickupObject;
}

void CollectionPickUpsManager::ElementWasTaken(engine::Object* elem) {
    const auto placed = pickUpRespawnerDict.find(elem);
    if (placed == pickUpRespawnerDict.end() || !placed->second) return;
    ObjectRespawner* respawner = placed->second.Get();
    const auto index = std::ranges::find(collectionRespauners, placed->second);
    // A respawner outside the container has no flag to set, but the message and event below still
    // go out.
    if (index != collectionRespauners.end()) {
        collectinBools[static_cast<size_t>(index - collectionRespauners.begin())] = true;
        // At once, not only on quitting: a game killed in the background, or a crash, would forget the flag, and
        // the collectible, paid for already, would be back to pay again.
        SaveCollections();
    }
    // Must precede the message and the reward test, both of which read the new counts.
    RefreshAmmount();
    const CollectionPickup* collectible = CollectibleOf(*respawner);
    if (collectible == nullptr) return;
    const CollectionTypes type = collectible->CollectionType;
    const std::string name =
        collectible->m_ShowedName.empty() ? std::string(engine::EnumName(type)) : collectible->m_ShowedName;
    lastMessage = CollectedLine(Collected(type), Total(type), name);
    if (InGameLogManager::Exists()) InGameLogManager::Instance().RegisterNewMessage(MessageType::Collect, lastMessage);
    OnElementTakenEvent.Raise(type);
    for (const Reward& reward : RewardList) {
        // Reached when the last one is taken: with a total of 10, the tenth pickup brings the
        // count level and runs the action.
        if (reward.collectionType == type && reward.count == Collected(type) && reward.Action) reward.Action();
    }
}

// Types that have not been counted, as before initialization, give 0.
int CollectionPickUpsManager::Total(CollectionTypes type) const {
    const auto found = totalAmmount.find(type);
    return found == totalAmmount.end() ? 0 : found->second;
}

int CollectionPickUpsManager::Collected(CollectionTypes type) const {
    const auto found = countAmmount.find(type);
    return found == countAmmount.end() ? 0 : found->second;
}

}  // namespace game
