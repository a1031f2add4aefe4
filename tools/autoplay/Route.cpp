#include "Route.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/scene/World.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"

namespace autoplay {
namespace {

using engine::Key;
using engine::Vec3;
using Leg = Route::Leg;

/// North up the avenue, round the block east of it, and north again, as the vehicles' own play drives it.
constexpr Vec3 kDrive[] = {{7.5f, 0, 37}, {77, 0, 37}, {77, 0, -35}, {7.5f, 0, -35}, {7.5f, 0, 10}};
/// The sprint: up the pavement and back to the sedan.
constexpr Vec3 kStreetTurn{12, 0, -135};

game::DrivableVehicle* Parked(Session& session, const char* name) {
    engine::Object* place = session.World().Find(std::string("Vehicles/") + name);
    auto* parking = place ? place->Get<game::VehicleParking>() : nullptr;
    return parking ? parking->Parked() : nullptr;
}

game::DrivableVehicle* Driven() {
    const auto* interactions = game::PlayerInteractionsManager::Instance();
    return interactions && interactions->inVehicle ? interactions->LastDrivableVehicle.Get() : nullptr;
}

/// The nearest living person within `range`, police first.
game::BaseNPC* Target(Session& session, const Vec3& from, float range) {
    return session.NearestPerson(from, range, [](const game::BaseNPC& npc, float distance) {
        return npc.StatusNpc->Faction == game::Faction::Police ? distance * 0.5f : distance;
    });
}

/// A press as a finger gives it, over several physics steps: the hero reads held keys in his steps, and at 60
/// frames a second one frame in six has none, so a press of one frame may go unheard.
void Press(Session& session, Key key) {
    session.Hold(key, true);
    session.Seconds(0.12f);
    session.Hold(key, false);
    session.Frame();
}

/// Runs `step` a frame at a time, each of which plays one frame, until it says done or `seconds` pass.
void Until(Session& session, float seconds, const std::function<bool()>& step) {
    const int64_t end = session.FramesPlayed() + static_cast<int64_t>(seconds / Session::kFrame);
    while (session.FramesPlayed() < end && session.Hero()) {
        // Knocked down in a crowd, he may come back to an offer that holds the game until it is answered.
        if (session.TurnDown()) continue;
        if (step()) return;
    }
}

}  // namespace

const char* Route::NameOf(Leg leg) {
    switch (leg) {
        case Leg::Street: return "street";
        case Leg::Drive: return "drive";
        case Leg::Firefight: return "firefight";
        case Leg::Flight: return "flight";
    }
    return "?";
}

Route::Facts Route::Play(Session& session, const std::function<void(Leg, double)>& each) {
    Facts facts;
    Leg leg = Leg::Street;
    double cars = 0, people = 0;
    int counted = 0;
    std::set<const engine::Object*> police;
    session.AfterFrame = [&](double seconds) {
        each(leg, seconds);
        facts.LegSeconds[static_cast<int>(leg)] += Session::kFrame;
        if (const game::TrafficManager* traffic = game::TrafficManager::Find()) {
            cars += traffic->CurrentVehicleCount();
            people += traffic->CurrentPedestrianCount();
            ++counted;
        }
        if (auto* factions = game::FactionsManager::Find())
            facts.MostStars = std::max(facts.MostStars, factions->Stars());
        if (session.FramesPlayed() % 30 == 0) {
            for (game::BaseNPC* npc : session.World().FindAllOfType<game::BaseNPC>())
                if (npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police) police.insert(&npc->Owner());
        }
    };
    const auto hero = [&] { return session.Hero(); };

    // The street: a sprint up the pavement and back to the sedan's door.
    game::DrivableVehicle* sedan = Parked(session, "Sedan");
    Until(session, 25, [&] { return session.WalkTowards(kStreetTurn, 2, true); });
    Until(session, 25, [&] {
        const Vec3 door = sedan ? sedan->Position() - sedan->Right() * 2.5f : hero()->Position();
        return session.WalkTowards(door, 1.2f, true);
    });
    session.ReleaseAll();

    // The drive: in with E, round the block, a stop and out.
    leg = Leg::Drive;
    session.Tap(Key::E);
    if (session.WaitFor([&] { return session.InVehicle(); }, 6)) {
        facts.Drove = true;
        size_t reached = 0;
        Until(session, 60, [&] {
            if (!session.InVehicle()) return true;
            if (session.DriveTowards(kDrive[reached], 9, 90)) ++reached;
            return reached == std::size(kDrive);
        });
        for (Key key : {Key::W, Key::A, Key::D}) session.Hold(key, false);
        session.Hold(Key::S, true);
        session.WaitFor([&] { return !Driven() || std::abs(Driven()->Speed()) < 1; }, 8);
        session.Hold(Key::S, false);
        session.Tap(Key::E);
        session.WaitFor([&] { return !session.InVehicle(); }, 5);
    }
    session.ReleaseAll();

    // The fight: the shotgun at whoever is near, the police first, walking up to them.
    leg = Leg::Firefight;
    session.Tap(Key::Digit4);
    int shot = 0;
    Until(session, 40, [&] {
        game::BaseNPC* target = Target(session, hero()->Position(), 80);
        if (!target) {
            session.Hold(Key::MouseLeft, false);
            session.Hold(Key::MouseRight, false);
            session.WalkTowards(hero()->Position() + Vec3(0, 0, 20), 1, false);
            return false;
        }
        const Vec3 to = target->Position() - hero()->Position();
        const float distance = engine::Length(engine::Flat(to));
        if (distance > 14) {
            session.Hold(Key::MouseRight, false);
            session.Hold(Key::MouseLeft, false);
            session.WalkTowards(target->Position(), 10, true);
            return false;
        }
        session.Hold(Key::W, false);
        session.Hold(Key::Shift, false);
        session.Hold(Key::MouseRight, true);
        session.LookTowards(glm::degrees(std::atan2(to.x, to.z)), glm::degrees(std::atan2(0.6f, distance)));
        session.Hold(Key::MouseLeft, (++shot / 15) % 2 == 0);  // bursts of a quarter second
        session.Frame();
        return false;
    });
    session.ReleaseAll();

    // The flight: F, up over the towers and level at a sprint, F again to drop.
    leg = Leg::Flight;
    // A shot or a car may have knocked him down, or the walk taken him up a wall: he gets up, or jumps off it,
    // before he takes off, so that every tour flies.
    bool tookOff = false;
    for (int attempt = 0; attempt < 4 && !tookOff && hero(); ++attempt) {
        session.WaitFor([&] { return hero() && !hero()->CurrentRagdoll() && !hero()->IsDead(); }, 30);
        session.TurnDown();
        if (hero() && hero()->IsFlying()) {
            tookOff = true;  // late to leave the ground after the last F
            break;
        }
        if (const auto* motor = hero() ? hero()->Owner().Get<game::AnimationController>() : nullptr;
            motor && motor->IsWallClimbing()) {
            session.Tap(Key::Space);
            session.Seconds(1);
        }
        Press(session, Key::F);
        tookOff = session.WaitFor([&] { return hero() && hero()->IsFlying(); }, 1);
    }
    if (!tookOff && hero()) {
        const auto* motor = hero()->Owner().Get<game::AnimationController>();
        facts.NoFlight = hero()->IsDead()                       ? "dead"
                         : session.Shown("Dialog/Content/Card") ? "an offer up"
                         : hero()->CurrentRagdoll()             ? "down"
                         : motor && motor->IsWallClimbing()     ? "on a wall"
                         : hero()->IsSwiming                    ? "swimming"
                                                                : "F did nothing";
    } else if (!tookOff) {
        facts.NoFlight = "no hero";
    }
    if (tookOff) {
        facts.Flew = true;
        session.Hold(Key::W, true);
        int flown = 0;
        Until(session, 15, [&] {
            session.Hold(Key::Shift, flown > 60);
            session.LookTowards(45, flown < 150 ? -35 : 0);
            ++flown;
            session.Frame();
            return false;
        });
        session.ReleaseAll();
        Press(session, Key::F);
        session.Seconds(3);
    }
    session.ReleaseAll();
    session.AfterFrame = nullptr;

    facts.PoliceSeen = static_cast<int>(police.size());
    if (counted) {
        facts.Cars = cars / counted;
        facts.People = people / counted;
    }
    return facts;
}

}  // namespace autoplay
