#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/world/pickups/PickUp.h"

namespace engine {
class AudioClip;
class Template;
}  // namespace engine

namespace game {

class GameItem;

/// The drop service: one template per pickup kind and variant, pooled pickups placed on request, at most 20 dropped
/// ones in the world (the oldest goes), and which pickups were taken since they were last placed. Also the holder
/// of the two shop items that pickups count: health kits and armour plates.
class PickUpManager : public engine::Component {
public:
    enum class PickupType {
        Money = 0,
        Bullets = 1,
        HealthPack = 2,
        QuestItem = 3,
        EnegryPack = 4,
        Weapon = 5,
        Collection = 6
    };
    static constexpr int MaxPlacedPickups = 20;
    static constexpr int MinMoney = 80;
    static constexpr int MaxMoney = 120;

    std::vector<std::shared_ptr<engine::Template>> Pickups;
    std::shared_ptr<engine::AudioClip> MoneyPickupSound;
    std::shared_ptr<engine::AudioClip> BulletsPickupSound;
    std::shared_ptr<engine::AudioClip> HealthPackPickupSound;
    std::shared_ptr<engine::AudioClip> QuestItemPickupSound;
    std::shared_ptr<engine::AudioClip> WeaponItemPickupSound;
    std::shared_ptr<engine::AudioClip> CollectionItemPickupSound;
    engine::Ref<GameItem> HealthKitGameItem;
    engine::Ref<GameItem> BodyArmorGameItem;

    static void Describe(engine::Fields<PickUpManager>& fields);

    /// The registered manager; none registered, a bare one with no templates, kept.
    static PickUpManager& Instance();

    PickUp* GenerateMoneyOnPoint(const engine::Vec3& position);
    PickUp* GenerateBulletsOnPoint(const engine::Vec3& position, AmmoTypes bulletsType);
    PickUp* GenerateEnergyOnPoint(const engine::Vec3& position);
    PickUp* GenerateHealthPackOnPoint(const engine::Vec3& position, HealthPackType healthPackType);
    PickUp* GenerateBodyArmorOnPoint(const engine::Vec3& position);
    /// Null when the pool is full.
    PickUp* PlacePickupPrefab(const engine::Template& prefab, const engine::Vec3& position);

    void RegisterPickup(PickUp& pickup);
    void ControllPickupsCount();
    void OnTakedPickup(PickUp& pickup);
    /// A pickup left the world without being taken (its sector went): it is no longer listed.
    void OnReturnedPickup(PickUp& pickup);
    /// A copy was taken from the pool: whatever its last use was, it is not taken now.
    void ClearTaken(const PickUp& pickup) { takedPickup.erase(&pickup); }
    void PickupSound(PickUp& pickup);
    bool PickupWasTaked(const PickUp& pickup) const { return takedPickup.contains(&pickup); }

    const std::vector<engine::Ref<PickUp>>& DropedPickups() const { return dropedPickup; }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void BuildTables();
    PickUp* Place(const std::shared_ptr<engine::Template>& prefab, const engine::Vec3& position);

    std::vector<std::shared_ptr<engine::Template>> moneyPickupPrefabs;
    std::vector<std::shared_ptr<engine::Template>> bulletsPickupPrefabs;
    std::vector<std::shared_ptr<engine::Template>> healthPackPrefabs;
    std::vector<std::shared_ptr<engine::Template>> energyPackPrefabs;
    std::vector<std::shared_ptr<engine::Template>> weaponPackPrefabs;
    std::vector<std::shared_ptr<engine::Template>> CollectionPackPrefabs;
    std::vector<std::shared_ptr<engine::Template>> BodyArmorPackPrefabs;
    std::vector<engine::Ref<PickUp>> dropedPickup;
    std::unordered_set<const PickUp*> takedPickup;
};

}  // namespace game
