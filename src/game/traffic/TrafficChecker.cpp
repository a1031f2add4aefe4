#include "game/traffic/TrafficChecker.h"

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableVehicle.h"

namespace game {

REGISTER_TYPE(TrafficChecker);

void TrafficChecker::Describe(engine::Fields<TrafficChecker>& fields) {
    fields.Add("TrafficManager", &TrafficChecker::TrafficManager);
    fields.Add("TrafficVehicles", &TrafficChecker::TrafficVehicles);
    fields.Add("AutopilotPrefab", &TrafficChecker::AutopilotPrefab);
    fields.Add("Distance", &TrafficChecker::Distance);
    fields.Add("PauseTime", &TrafficChecker::PauseTime);
}

void TrafficChecker::OnStart() {
    if (TrafficVehicles.empty()) return;
    game::TrafficManager* traffic = TrafficManager ? TrafficManager.Get() : TrafficManager::Find();
    if (!traffic) return;
    traffic->GetSpawnedVehicleEvent.Add(this, &TrafficChecker::CheckVehicle);
    sqrDistance = Distance * Distance;
    updateProc.emplace([this] { Check(); }, PauseTime);
    inited = true;
}

void TrafficChecker::OnStep() {
    if (inited && updateProc) updateProc->ProceedOnFixedUpdate();
}

void TrafficChecker::OnDestroy() {
    inited = false;
}

void TrafficChecker::CheckVehicle(DrivableVehicle& vehicle) {
    if (!dynamic_cast<DrivableCarWithGuns*>(&vehicle)) return;
    // A police car of the top level is armed too, but chases with its own driver already: a second would fight it.
    if (vehicle.FindInChildren<Autopilot>(true)) return;
    if (std::find(vehiclesList.begin(), vehiclesList.end(), engine::Ref<DrivableVehicle>(&vehicle)) !=
        vehiclesList.end())
        return;
    vehiclesList.emplace_back(&vehicle);
    // A car that goes back to the pool is no longer watched, or its next use would be chased again.
    PoolManager::Instance().AddBeforeReturnEvent(&vehicle, PoolEvent(this, [this](engine::Object& copy) {
        if (DrivableVehicle* gone = copy.Get<DrivableVehicle>()) Forget(*gone);
    }));
}

void TrafficChecker::Forget(DrivableVehicle& vehicle) {
    const engine::Ref<DrivableVehicle> key(&vehicle);
    // Its chase driver goes with it, so that neither the pool's next copy nor the player's car drives itself.
    if (const auto found = autopilotsDictionary.find(key); found != autopilotsDictionary.end() && found->second)
        if (found->second->Owner().IsChildOf(vehicle.Owner()))
            PoolManager::Instance().ReturnToPool(found->second.Get());
    std::erase(vehiclesList, key);
    std::erase(agressiveVehiclesList, key);
    autopilotsDictionary.erase(key);
}

bool TrafficChecker::HasAutopilot(const DrivableVehicle& vehicle) const {
    return autopilotsDictionary.contains(engine::Ref<DrivableVehicle>(const_cast<DrivableVehicle*>(&vehicle)));
}

void TrafficChecker::Check() {
    if (!playerTransform) {
        const PlayerManager* players = PlayerManager::Instance();
        if (players && players->Player) playerTransform = &players->Player->Owner();
    }
    if (!playerTransform || !AutopilotPrefab) return;
    const engine::Vec3 playerAt = playerTransform->Position();
    const std::vector<engine::Ref<DrivableVehicle>> watched = vehiclesList;
    for (const auto& car : watched) {
        if (!car) continue;
        // The player took it: its guns are his now.
        if (TrafficManager::IsPlayersCar(*car)) {
            Forget(*car);
            continue;
        }
        if (engine::SqrDistance(car->Position(), playerAt) > sqrDistance) continue;
        engine::Rigidbody* body = car->MainRigidbody();
        if (!body) continue;
        const auto found = autopilotsDictionary.find(car);
        if (found == autopilotsDictionary.end()) {
            if (std::find(agressiveVehiclesList.begin(), agressiveVehiclesList.end(), car) !=
                agressiveVehiclesList.end())
                continue;
            engine::Object* copy =
                PoolManager::Instance().GetFromPool(*AutopilotPrefab, car->Position(), car->Rotation());
            Autopilot* autopilot = copy ? copy->Get<Autopilot>() : nullptr;
            if (!autopilot) {
                // A driver template without the driver: the copy goes back rather than one more piling up each
                // check, and the mistake is told once.
                if (copy) PoolManager::Instance().ReturnToPool(copy);
                if (copy && !toldNoAutopilot) engine::LogError("TrafficChecker: AutopilotPrefab has no Autopilot");
                toldNoAutopilot = toldNoAutopilot || copy;
                continue;
            }
            copy->SetParent(&car->Owner());
            // The lanes' driver lets go, or the two would steer the car against each other.
            if (TrafficDriver* lanes = car->FindInChildren<TrafficDriver>(true))
                PoolManager::Instance().ReturnToPool(lanes);
            autopilot->InitChase(*body);
            autopilotsDictionary.emplace(car, autopilot);
            agressiveVehiclesList.push_back(car);
            continue;
        }
        Autopilot* autopilot = found->second.Get();
        if (!autopilot || (autopilot->DriverWasKilled && autopilot->DriverExit)) {
            autopilotsDictionary.erase(found);
            continue;
        }
        autopilot->InitChase(*body);
    }
}

}  // namespace game
