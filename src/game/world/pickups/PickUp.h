#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "game/combat/weapons/Weapon.h"
#include "game/foundation/pool/IInitable.h"
#include "game/foundation/timers/SlowUpdateProc.h"
#include "game/quests/IEvent.h"

namespace engine {
class AudioClip;
}

namespace game {

class BaseTask;
class GameItemWeapon;

/// The kinds of collectible; their names are shown to the player and passed to quests.
enum class CollectionTypes { Tolvane = 0, Glimmerjack = 1, Ornaval = 2, Canister = 3, Meat = 4, Bottle = 5 };

/// The three health-kit sizes; `Random` asks for one of them at random.
enum class HealthPackType { Random = -1, Small = 0, Medium = 1, Large = 2 };

/// A small spinning thing the player takes by walking or driving into it. Each kind grants its reward in
/// `TakePickUp`, then the base tells the manager and gives the object back. It goes when its sector goes, without
/// counting as taken.
class PickUp : public engine::Component, public IInitable {
public:
    static constexpr float kSectorCheckPeriod = 2;
    static constexpr float kSpinDegreesPerFrame = 1;

    engine::Ref<engine::Object> RotateCenter;

    static void Describe(engine::Fields<PickUp>& fields);

    virtual void TakePickUp();
    void ReturnPickup();
    /// A copy taken again is a fresh pickup, whatever became of its last use.
    void Init() override;
    void DeInit() override {}

protected:
    void OnCreate() override;
    void OnStep() override;
    void OnFrame() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void SlowUpdate();

    std::optional<SlowUpdateProc> slowUpdateProc;
};

/// Whether a collider that touched a pickup may take it: the hero's body, or a vehicle of the player's.
bool TakesPickups(const engine::Collider& other);

class MoneyPickup : public PickUp {
public:
    static void Describe(engine::Fields<MoneyPickup>& fields);
    void TakePickUp() override;
};

class BulletsPickup : public PickUp {
public:
    AmmoTypes BulletType = AmmoTypes::None;
    static void Describe(engine::Fields<BulletsPickup>& fields);
    void TakePickUp() override;
};

class HealthPickup : public PickUp {
public:
    game::HealthPackType HealthPackType = game::HealthPackType::Small;
    static void Describe(engine::Fields<HealthPickup>& fields);
    void TakePickUp() override;
};

class EnergyPickup : public PickUp {
public:
    float enegryCountInPickUp = 35;
    static void Describe(engine::Fields<EnergyPickup>& fields);
    void TakePickUp() override;
};

class BodyArmorPickUp : public PickUp {
public:
    static void Describe(engine::Fields<BodyArmorPickUp>& fields);
    void TakePickUp() override;
};

class WeaponPickup : public PickUp {
public:
    int GameItemWeaponId = 0;
    static void Describe(engine::Fields<WeaponPickup>& fields);
    void TakePickUp() override;

private:
    static void EquipOverTheSlotOfItsKind(GameItemWeapon& item);
};

/// A power-up from the catalogue lying in the street: taking it gives one unit and switches it on, or adds its time
/// to a run already under way.
class PowerUpPickup : public PickUp {
public:
    int GameItemId = 0;
    static void Describe(engine::Fields<PowerUpPickup>& fields);
    void TakePickUp() override;
};

class QuestPickUp : public PickUp {
public:
    static constexpr float QuestItemSpawnY = 1;
    QwestPickupType type = QwestPickupType::Phone;
    engine::Ref<BaseTask> RelatedTask;
    static void Describe(engine::Fields<QuestPickUp>& fields);
    void TakePickUp() override;
    void DeInit() override { RelatedTask = nullptr; }
};

class CollectionPickup : public PickUp {
public:
    static constexpr int kReward = 2000;
    CollectionTypes CollectionType = CollectionTypes::Tolvane;
    std::shared_ptr<engine::AudioClip> collectionPickupSound;
    std::string m_ShowedName;
    static void Describe(engine::Fields<CollectionPickup>& fields);
    void TakePickUp() override;
};

}  // namespace game
