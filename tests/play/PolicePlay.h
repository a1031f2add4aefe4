#pragma once

#include <algorithm>
#include <functional>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/PlayTest.h"

namespace support {

/// Calls the police off, through the game's own calls: the standing with them back to neutral, the stars with it,
/// the traffic's officers back to their quiet ways and their cars gone, and so any officer standing in the streets
/// who saw the crime. For a play whose crime is not what it is about: left alone, the officer the star brings, or the
/// one who saw it, shoots the hero down in the middle of it.
inline void CallOffThePolice() {
    game::FactionsManager::Instance().ResetPoliceRelations();
    game::TrafficManager::Instance().StandDownPolice();
}

/// A play in the city's streets that waits for the police car a crime calls.
class PolicePlay : public PlayTest {
protected:
    /// The police car that has set out, looked for every half second (the frames undrawn) for up to `seconds`; null
    /// if none came.
    game::Autopilot* AwaitPoliceCar(float seconds) {
        for (float waited = 0; waited < seconds; waited += 0.5f) {
            SecondsUndrawn(0.5f);
            for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>())
                if (pilot->IsWorking() && pilot->IsCopCar) return pilot;
        }
        return nullptr;
    }

    /// How a police car came up to the hero.
    struct PoliceCame {
        game::DrivableVehicle* car = nullptr;
        bool siren = false;  ///< sounding a second after it set out
        float closest = engine::kInfinity;
        bool officerOut = false;  ///< its officer got out within a minute
    };
    /// Follows `police` in until its officer gets out, or a minute passes. `near` is called once, as the car first
    /// comes within 40 m of `hero` (to look at it).
    PoliceCame FollowPoliceCar(game::Autopilot& police, const engine::Object& hero, const std::function<void()>& near) {
        PoliceCame came{.car = police.Vehicle()};
        if (!came.car) return came;
        auto* siren = came.car->FindInChildren<game::PoliceSiren>();
        Seconds(1);
        came.siren = siren && siren->Working();
        bool seen = false;
        came.officerOut = WaitFor(
            [&] {
                came.closest = std::min(came.closest, engine::Distance(came.car->Position(), hero.Position()));
                if (came.closest < 40 && !seen) {
                    near();
                    seen = true;
                }
                return police.DriverExit;
            },
            60);
        return came;
    }
};

}  // namespace support
