#pragma once

#include <string>

#include "engine/core/Math.h"
#include "game/npc/factions/Faction.h"

namespace game {

class BaseTask;
class DrivableVehicle;
class GameItem;
class HitEntity;

/// How the player died, as the suicide achievement counts it.
enum class DethType { None = 0, Drowing = 1, Falling = 2, Explosion = 3, CarAccident = 4, Shooting = 5 };

/// The kinds of quest item that can be picked up.
enum class QwestPickupType {
    Phone = 0,
    Drug = 1,
    Alcohol = 2,
    Ball = 3,
    Book = 4,
    CameraItem = 5,
    Case = 6,
    Cigars = 7,
    CrossItem = 8,
    DocumentsFolder = 9,
    Dynamics = 10,
    FlashCard = 11,
    Hamster = 12,
    KeyCard = 13,
    Nipple = 14,
    Note_book = 15,
    Paper = 16,
};

/// The twelve things gameplay reports. The quest hub's forwarder, every quest task and every achievement hear them;
/// raisers always call the hub's `Event`. Every operation does nothing unless a receiver overrides it.
class IEvent {
public:
    virtual ~IEvent() = default;

    virtual void PlayerDeadEvent(DethType /*type*/) {}
    virtual void NpcKilledEvent(engine::Vec3 /*position*/, Faction /*npcFaction*/, HitEntity* /*victim*/,
                                HitEntity* /*killer*/) {}
    virtual void PickedQwestItemEvent(engine::Vec3 /*position*/, QwestPickupType /*pickupType*/,
                                      BaseTask* /*relatedTask*/) {}
    virtual void PointReachedEvent(engine::Vec3 /*position*/, BaseTask* /*task*/) {}
    virtual void PointReachedByVehicleEvent(engine::Vec3 /*position*/, BaseTask* /*task*/,
                                            DrivableVehicle* /*vehicle*/) {}
    virtual void GetIntoVehicleEvent(DrivableVehicle* /*vehicle*/) {}
    virtual void GetOutVehicleEvent(DrivableVehicle* /*vehicle*/) {}
    virtual void PickUpCollectionEvent(const std::string& /*collectionName*/) {}
    virtual void GetLevelEvent(int /*level*/) {}
    virtual void GetShopEvent() {}
    virtual void VehicleDrawingEvent(DrivableVehicle* /*vehicle*/) {}
    virtual void BuyItemEvent(GameItem* /*item*/) {}
};

}  // namespace game
