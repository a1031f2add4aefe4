/*
 * Sorts the pickup templates by kind on creation and places pooled copies of them on request. The
 * `Generate...` methods choose a template, and `PlacePickupPrefab` takes a copy from the pool and
 * registers it, which first makes room under the limit. Two records are kept: a list of pickups
 * lying in the world and a set of those marked as taken. A pickup leaves the list when it is
 * taken, returned or pushed out by the limit, and its mark lasts until the copy is used again.
 */
#include "game/world/pickups/PickUpManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/assets/AudioClip.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/economy/items/GameItem.h"
#include "game/foundation/audio/PointSoundManager.h"
#include "game/foundation/pool/PoolManager.h"

namespace game {

REGISTER_TYPE(PickUpManager);

namespace {

engine::Ref<PickUpManager> registered;
/// The stand-in the accessor makes when a scene has no manager: no templates, so every drop fails plainly.
std::unique_ptr<PickUpManager> bare;

// Null both for an empty entry in the list and for a template without that component, so callers
// need only one test.
template <class Kind>
const Kind* KindOf(const std::shared_ptr<engine::Template>& prefab) {
    return prefab ? prefab->Get<Kind>() : nullptr;
}

}  // namespace

void PickUpManager::Describe(engine::Fields<PickUpManager>& fields) {
    fields.Add("Pickups", &PickUpManager::Pickups);
    fields.Add("MoneyPickupSound", &PickUpManager::MoneyPickupSound);
    fields.Add("BulletsPickupSound", &PickUpManager::BulletsPickupSound);
    fields.Add("HealthPackPickupSound", &PickUpManager::HealthPackPickupSound);
    fields.Add("QuestItemPickupSound", &PickUpManager::QuestItemPickupSound);
    fields.Add("WeaponItemPickupSound", &PickUpManager::WeaponItemPickupSound);
    fields.Add("CollectionItemPickupSound", &PickUpManager::CollectionItemPickupSound);
    fields.Add("HealthKitGameItem", &PickUpManager::HealthKitGameItem);
    fields.Add("BodyArmorGameItem", &PickUpManager::BodyArmorGameItem);
}

// A registered manager wins over the bare one even if the bare one was made earlier; marks and
// lists kept in the bare one do not move across.
PickUpManager& PickUpManager::Instance() {
    if (registered) return *registered.Get();
    if (!bare) bare = std::make_unique<PickUpManager>();
    return *bare;
}

void PickUpManager::OnCreate() {
    // The first manager to wake keeps the place; a later one still builds its own tables.
    if (!registered) registered = this;
    BuildTables();
}

void PickUpManager::OnDestroy() {
    // A manager that never held the place must not clear it for the one that does.
    if (registered.Get() == this) registered = nullptr;
}

// Lists keep the order of `Pickups`, which decides the template used where several fit. Kinds
// without a list here, such as `QuestPickUp` and `PowerUpPickup`, can still be placed through
// `PlacePickupPrefab`. Entries are appended, so a second run would double them.
void PickUpManager::BuildTables() {
    for (const auto& prefab : Pickups) {
        if (KindOf<BulletsPickup>(prefab)) {
            bulletsPickupPrefabs.push_back(prefab);
        } else if (KindOf<HealthPickup>(prefab)) {
            healthPackPrefabs.push_back(prefab);
        } else {
            if (KindOf<MoneyPickup>(prefab)) moneyPickupPrefabs.push_back(prefab);
            if (KindOf<EnergyPickup>(prefab)) energyPackPrefabs.push_back(prefab);
            if (KindOf<WeaponPickup>(prefab)) weaponPackPrefabs.push_back(prefab);
            if (KindOf<CollectionPickup>(prefab)) CollectionPackPrefabs.push_back(prefab);
            if (KindOf<BodyArmorPickUp>(prefab)) BodyArmorPackPrefabs.push_back(prefab);
        }
    }
}

PickUp* PickUpManager::GenerateMoneyOnPoint(const engine::Vec3& position) {
    if (moneyPickupPrefabs.empty()) throw std::runtime_error("Pickup Money not assigned!");
    return Place(moneyPickupPrefabs.front(), position);
}

PickUp* PickUpManager::GenerateBulletsOnPoint(const engine::Vec3& position, AmmoTypes bulletsType) {
    const auto found = std::ranges::find_if(bulletsPickupPrefabs, [bulletsType](const auto& prefab) {
        // The unchecked dereference relies on `BuildTables` having listed only templates that
        // carry a `BulletsPickup`.
        return KindOf<BulletsPickup>(prefab)->BulletType == bulletsType;
    });
    if (found == bulletsPickupPrefabs.end()) {
        throw std::runtime_error("Pickup bullets for weapon " + std::string(engine::EnumName(bulletsType)) +
                                 " not assigned!");
    }
    return Place(*found, position);
}

PickUp* PickUpManager::GenerateEnergyOnPoint(const engine::Vec3& position) {
    if (energyPackPrefabs.empty()) throw std::runtime_error("Energy prefab not assigned!");
    // Takes the last energy template listed, where money and armour take the first.
    return Place(energyPackPrefabs.back(), position);
}

PickUp* PickUpManager::GenerateHealthPackOnPoint(const engine::Vec3& position, HealthPackType healthPackType) {
    const HealthPackType asked = healthPackType;
    if (healthPackType == HealthPackType::Random) {
        // Draws 0, 1 or 2, which are `Small`, `Medium` and `Large`.
        healthPackType = static_cast<HealthPackType>(engine::App().Random().Range(0, 3));
    }
    const auto found = std::ranges::find_if(healthPackPrefabs, [healthPackType](const auto& prefab) {
        return KindOf<HealthPickup>(prefab)->HealthPackType == healthPackType;
    });
    if (found == healthPackPrefabs.end()) {
        // Names the size the caller asked for: a `Random` request that drew `Large` and found no
        // template is reported as `Random`.
        throw std::runtime_error("Pickup for Helathpack type of " + std::string(engine::EnumName(asked)) +
                                 " not assigned!");
    }
    return Place(*found, position);
}

PickUp* PickUpManager::GenerateBodyArmorOnPoint(const engine::Vec3& position) {
    if (BodyArmorPackPrefabs.empty()) throw std::runtime_error("Pickup BodyArmor not assigned!");
    return Place(BodyArmorPackPrefabs.front(), position);
}

PickUp* PickUpManager::Place(const std::shared_ptr<engine::Template>& prefab, const engine::Vec3& position) {
    return PlacePickupPrefab(*prefab, position);
}

PickUp* PickUpManager::PlacePickupPrefab(const engine::Template& prefab, const engine::Vec3& position) {
    engine::Object* copy = PoolManager::Instance().GetFromPool(prefab, position, engine::kIdentity);
    // A full pool drops nothing this time.
    if (copy == nullptr) return nullptr;
    auto* pickup = copy->Get<PickUp>();
    if (pickup == nullptr) return nullptr;
    RegisterPickup(*pickup);
    return pickup;
}

void PickUpManager::RegisterPickup(PickUp& pickup) {
    // Room is made before the new entry goes in: with 20 listed, the oldest leaves, 19 remain and
    // the new one makes 20.
    ControllPickupsCount();
    // A copy listed from before is taken out first, so it appears once and counts as the newest.
    std::erase_if(dropedPickup, [&pickup](const auto& entry) { return entry.Get() == &pickup; });
    dropedPickup.emplace_back(&pickup);
    takedPickup.erase(&pickup);
    // However the copy goes back (taken, by the limit, with its sector), it is no longer lying where it was dropped,
    // so the limit never removes a copy that has since been placed again for something else.
    PoolManager::Instance().AddBeforeReturnEvent(&pickup.Owner(), {this, [this](engine::Object& copy) {
                                                                       if (auto* gone = copy.Get<PickUp>()) {
                                                                           OnReturnedPickup(*gone);
                                                                       }
                                                                   }});
}

void PickUpManager::ControllPickupsCount() {
    // Dead references go first: they would use up places, and the loop below dereferences the
    // front entry without a check.
    std::erase_if(dropedPickup, [](const auto& entry) { return !entry; });
    // The `>=` leaves at most 19 entries, one place short of the limit, for the pickup about to be
    // added.
    while (static_cast<int>(dropedPickup.size()) >= MaxPlacedPickups) {
        PickUp* oldest = dropedPickup.front().Get();
        // The entry is erased before `ReturnPickup`, because the return event set in
        // `RegisterPickup` edits this same list.
        dropedPickup.erase(dropedPickup.begin());
        // A pickup pushed out by the limit is marked too, so `PickupWasTaked` answers true for it
        // although nobody picked it up.
        takedPickup.insert(oldest);
        oldest->ReturnPickup();
    }
}

void PickUpManager::OnTakedPickup(PickUp& pickup) {
    PickupSound(pickup);
    // The set holds bare addresses used only as keys. The mark outlasts the return to the pool,
    // until `ClearTaken` or `RegisterPickup` removes it.
    takedPickup.insert(&pickup);
    std::erase_if(dropedPickup, [&pickup](const auto& entry) { return entry.Get() == &pickup; });
}

void PickUpManager::OnReturnedPickup(PickUp& pickup) {
    // Does nothing for a pickup that is not listed, as when a taken one reaches the pool after
    // `OnTakedPickup` has removed it.
    std::erase_if(dropedPickup, [&pickup](const auto& entry) { return entry.Get() == &pickup; });
}

// The kinds derive separately from `PickUp`, so at most one test matches. Energy, armour, weapons
// and power-ups match none and get no sound here; weapons and power-ups play theirs in their own
// `TakePickUp`.
void PickUpManager::PickupSound(PickUp& pickup) {
    std::shared_ptr<engine::AudioClip> clip;
    if (dynamic_cast<MoneyPickup*>(&pickup)) clip = MoneyPickupSound;
    if (dynamic_cast<BulletsPickup*>(&pickup)) clip = BulletsPickupSound;
    if (dynamic_cast<HealthPickup*>(&pickup)) clip = HealthPackPickupSound;
    if (dynamic_cast<QuestPickUp*>(&pickup)) clip = QuestItemPickupSound;
    if (dynamic_cast<CollectionPickup*>(&pickup)) clip = CollectionItemPickupSound;
    if (!clip) return;
    if (PointSoundManager* sounds = PointSoundManager::Instance()) sounds->PlaySoundAtPoint(pickup.Position(), clip, 1);
}

}  // namespace game
