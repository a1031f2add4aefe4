#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "PolicePlay.h"
#include "engine/assets/Assets.h"
#include "engine/core/Ref.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/respawn/ObjectRespawner.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;
using Type = game::BaseNPC::NPCControllerType;

/// The game scene's street at the hero's start, where he turns his weapons on the people about him: what the police
/// make of it, and what the people do.
class CrimePlay : public PolicePlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        // The sparring dummy is a target for trying the weapons, not one of the city's people.
        World().Find("Sparring")->SetActive(false);
        // The default quality's limits, rather than the least a machine without a screen gets, and past the advert
        // that the scene's start may show and the traffic's wait.
        SecondsUndrawn(1);
        World().FindOfType<game::TrafficManager>()->ChangeTrafficDensity(7);
        SecondsUndrawn(game::TrafficManager::kAwakeDelay);
        Frames(1);
    }

    /// The person a respawner holds.
    game::BaseNPC* Held(std::string_view respawner) const {
        engine::Object* point = World().Find(respawner);
        auto* spawner = point ? point->Get<game::ObjectRespawner>() : nullptr;
        engine::Object* held = spawner ? spawner->ControlledObject() : nullptr;
        return held ? held->Get<game::BaseNPC>() : nullptr;
    }
    static bool Dead(const game::BaseNPC& person) { return person.StatusNpc->IsDead(); }

    /// How high the crosshair's line passes over the point of the street under `target`.
    float LineHeightAt(const Vec3& target) const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const float flat = std::max(engine::Length(engine::Flat(ray.Direction)), 0.01f);
        return ray.At(engine::Length(engine::Flat(target - ray.Origin)) / flat).y;
    }
    /// Aims over the shoulder (the right button held) and lays the crosshair on `target` with the mouse.
    void AimAt(const Vec3& target) {
        Press(Key::MouseRight);
        Seconds(0.8f);
        float step = 3;
        float miss = LineHeightAt(target) - target.y;
        for (int frame = 0; frame < 150; ++frame) {
            const float off = HeadingTo(target - engine::Camera::Main()->Owner().Position());
            if (std::abs(off) < 0.5f && std::abs(miss) < 0.1f) break;
            MoveMouse({std::clamp(off * 1.5f, -20.0f, 20.0f), std::abs(miss) > 0.1f ? (miss > 0 ? step : -step) : 0});
            Frames(1);
            const float now = LineHeightAt(target) - target.y;
            if (std::abs(now) > std::abs(miss) + 0.01f) step = -step;
            miss = now;
        }
    }
    /// Holds the left button with the pistol drawn and runs after `person`, keeping him in the middle of the view
    /// with the mouse, as a player does; the aim's assist does the rest. Whether he died within `seconds`.
    bool ShootDown(game::BaseNPC& person, float seconds, const std::function<void()>& watch) {
        return ShootUntil(
            person, [&] { return Dead(person); }, seconds, watch);
    }
    /// The same until `done` holds; without `fire` he only runs after `person`.
    bool ShootUntil(game::BaseNPC& person, const std::function<bool()>& done, float seconds,
                    const std::function<void()>& watch, bool fire = true) {
        if (fire) Press(Key::MouseLeft);
        bool running = false;
        const bool held = WaitFor(
            [&] {
                watch();
                if (!Dead(person) && person.Owner().ActiveSelf()) {
                    const Vec3 at = person.Position();
                    const float off = HeadingTo(at - engine::Camera::Main()->Owner().Position());
                    if (std::abs(off) > 1) MoveMouse({std::clamp(off * 1.5f, -30.0f, 30.0f), 0});
                    const bool far = engine::Length(engine::Flat(at - player->Position())) > 8;
                    if (far && !running) Press(Key::W);
                    if (!far && running) Release(Key::W);
                    running = far;
                }
                return done();
            },
            seconds);
        if (running) Release(Key::W);
        if (fire) Release(Key::MouseLeft);
        return held;
    }
    /// Whether the head-up display lights the star of that name ("One" to "Five").
    bool StarLit(const char* star) const {
        const engine::Object* mark = World().Find(std::string("Hud/Strip/Stars/") + star);
        const auto* text = mark ? mark->Get<engine::Text>() : nullptr;
        return text && text->Colour.a > 0.9f;
    }
    int StarsLit() const {
        int lit = 0;
        for (const char* star : {"One", "Two", "Three", "Four", "Five"}) lit += StarLit(star);
        return lit;
    }
    /// Bodies lying within 15 m of a point.
    int Corpses(const Vec3& near) const {
        int count = 0;
        for (auto* body : World().FindAllOfType<game::RagdollWakeUper>())
            count += body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), near) < 15;
        return count;
    }
    game::SmartHumanoidController* OfficerFighting(const Vec3& near) const {
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
            if (smart && npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police &&
                smart->EnemyTarget() == player && engine::Distance(npc->Position(), near) < 25)
                return smart;
        }
        return nullptr;
    }
};

// From the pavement by his start the hero kills the clerk with a rocket: the hit and the kill are two crimes, and the
// first star lights on the display. He shoots a passer-by dead with the pistol, and she runs at the first shot: two
// crimes more, a second star. A police car of that level comes, siren sounding, and its officer gets out and fights
// him. The police do not forget for thirty seconds after the last crime; then the stars go, one every twenty seconds.
TEST_F(CrimePlay, ARocketKillAndAPistolKillLightTheStarsAndBringThePoliceThenTheStarsCool) {
    game::FactionsManager& factions = game::FactionsManager::Instance();
    const auto police = [&] { return factions.GetPlayerRelationsValue(game::Faction::Police); };
    // The stars the police standing earns, whole steps of 2 below 0, and the display shows them.
    const auto expectStarsShown = [&](const char* when) {
        Frames(1);
        const int earned = police() < 0 ? static_cast<int>(-police() / 2) : 0;
        EXPECT_EQ(factions.Stars(), earned) << when << ", police at " << police();
        EXPECT_EQ(StarsLit(), earned) << when << ", police at " << police();
    };
    game::BaseNPC* clerk = Held("Clerk");
    game::BaseNPC* lady = Held("Lady");
    ASSERT_TRUE(clerk && lady);
    ASSERT_EQ(StarsLit(), 0);

    // He stands back down the pavement, clear of the blast, and fires at the clerk's belly.
    hero->SetPosition(Vec3(11.2f, 0.1f, -182));
    Seconds(1);
    Tap(Key::Digit5);
    Seconds(0.5f);
    ASSERT_EQ(player->Get<game::WeaponController>()->CurrentWeapon()->Name, "Rocket launcher");
    const Vec3 stood = clerk->Position();
    AimAt(stood + Vec3(0, 1, 0));
    Tap(Key::MouseLeft);
    Seconds(0.3f);
    Release(Key::MouseRight);
    ASSERT_TRUE(WaitFor([&] { return Dead(*clerk); }, 3)) << "the rocket did not kill the clerk";
    Frames(2);
    Screenshot("rocket-kill");
    ASSERT_FALSE(player->IsDead());
    const float afterRocket = police();
    EXPECT_LE(afterRocket, -2) << "the hit and the kill are two crimes";
    expectStarsShown("after the rocket");
    EXPECT_GE(Corpses(stood), 1) << "the clerk lies where he stood";

    // The pistol's first shot sends her running; the rest kill her.
    Tap(Key::Digit3);
    Seconds(0.3f);
    ASSERT_EQ(player->Get<game::WeaponController>()->CurrentWeapon()->Name, "Pistol");
    bool ran = false;
    ASSERT_TRUE(ShootDown(*lady, 15, [&] { ran = ran || lady->CurrentControllerType() == Type::Smart; }))
        << "the shots never killed her";
    EXPECT_TRUE(ran) << "she took the shots standing";
    Frames(2);
    EXPECT_LE(police(), afterRocket - 2) << "the shots and the kill";
    EXPECT_GE(factions.Stars(), 2);
    expectStarsShown("after the pistol");
    Screenshot("pistol-kill");
    const double lastCrime = factions.LastCrimeTime();
    const float atCrime = police();

    // A police car of the stars' level comes as soon as the full streets leave it a place, as a car drives out of
    // the sectors. There is a car for each star earned, no more.
    game::Autopilot* coming = AwaitPoliceCar(30);
    ASSERT_NE(coming, nullptr) << "no police car came in half a minute";
    player->Immortal = true;  // the officers' pistols would kill him, and a death clears the stars
    const PoliceCame came = FollowPoliceCar(*coming, *hero, [&] {
        int cars = 0;
        for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>())
            cars += pilot->IsWorking() && pilot->IsCopCar;
        // The stars earned by the crimes: half a minute on they begin to cool, but the cars already out stay out.
        EXPECT_LE(cars, static_cast<int>(-atCrime / 2)) << "police at " << police();
        LookAlong(coming->Vehicle()->Position() - player->Position());
        Screenshot("police-coming");
    });
    ASSERT_NE(came.car, nullptr);
    EXPECT_TRUE(came.siren) << "no siren on " << came.car->Owner().Name;
    ASSERT_TRUE(came.officerOut) << "the officer never got out; the car came within " << came.closest << " m";
    game::SmartHumanoidController* officer = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (officer = OfficerFighting(came.car->Position())) != nullptr; }, 5))
        << "no officer by the car fights the hero";
    LookAlong(officer->Owner().Position() - player->Position());
    Screenshot("officer");

    // For thirty seconds after the last crime the police do not forget; then they do, a tenth of a point a second,
    // a star every twenty seconds, whatever he does meanwhile.
    EXPECT_EQ(factions.LastCrimeTime(), lastCrime) << "a crime meanwhile";
    const auto sinceCrime = [&] { return static_cast<float>(World().Time().Now() - lastCrime); };
    const auto expected = [&] { return std::min(0.0f, atCrime + 0.1f * std::max(0.0f, sinceCrime() - 30)); };
    if (sinceCrime() < 29) SecondsUndrawn(29 - sinceCrime());
    EXPECT_NEAR(police(), expected(), 0.15f) << sinceCrime() << " s after the crime";
    SecondsUndrawn(20);
    EXPECT_NEAR(police(), expected(), 0.15f) << sinceCrime() << " s after the crime";
    expectStarsShown("twenty seconds on");
    SecondsUndrawn(30 + 10 * -atCrime + 2 - sinceCrime());
    EXPECT_EQ(factions.Stars(), 0) << sinceCrime() << " s after the crime, police at " << police();
    expectStarsShown("cooled");
    Screenshot("cooled");
}

// With two stars kept lit the police come for the hero who only stands on the pavement, his back to whoever comes:
// they put him down, but it takes them a quarter of a minute and more from the stars, and a few seconds of shooting
// from their first hit, not a moment.
TEST_F(CrimePlay, AtTwoStarsKeptLitThePoliceTakeAQuarterOfAMinuteToPutDownTheHeroWhoStandsStill) {
    game::FactionsManager& factions = game::FactionsManager::Instance();
    const auto keepTwoStars = [&] {
        const float police = factions.GetPlayerRelationsValue(game::Faction::Police);
        if (police > -4) factions.ChangePlayerRelations(game::Faction::Police, -4 - police);
    };
    double firstHurt = -1;
    int byPolice = 0;
    engine::Tracked listener;  // gone before what it counts
    player->DamageEvent.Add(&listener, [&](float damage, game::HitEntity* by) {
        if (damage <= 0 || !by || by->Faction != game::Faction::Police) return;
        ++byPolice;
        if (firstHurt < 0) firstHurt = World().Time().Now();
    });
    keepTwoStars();
    const double lit = World().Time().Now();
    Frames(1);
    ASSERT_EQ(StarsLit(), 2);
    // Two cars drive out of the full streets, as they do, and leave the police a place for theirs.
    int left = 0;
    for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>())
        if (left < 2 && driver->IsControlled && driver->Vehicle()) {
            driver->DestroyVehicle();
            ++left;
        }
    bool pictured = false;
    const bool down = WaitFor(
        [&] {
            keepTwoStars();
            if (firstHurt >= 0 && !pictured) {
                pictured = true;
                Screenshot("first-police-hit");
            }
            return player->IsDead();
        },
        120);
    ASSERT_TRUE(firstHurt >= 0) << "no officer hit him in two minutes";
    ASSERT_TRUE(down) << "the police hit him " << byPolice << " times in two minutes, and he still stands with "
                      << player->Health.Current;
    const double out = World().Time().Now();
    Screenshot("put-down-by-the-police");
    EXPECT_GE(out - lit, 15) << "down " << out - lit << " s after the stars lit";
    EXPECT_GE(out - firstHurt, 5) << "down " << out - firstHurt << " s after the first hit";
    std::printf("police at two stars: first hit %.1f s after the stars, down %.1f s after them, %d hits\n",
                firstHurt - lit, out - lit, byPolice);
}

// The hero wounds a passer-by with the pistol, and she runs. He catches her up and wounds her again every ten seconds
// or so, and shoots her dead well over half a minute after the first shot. The shots after the first cost nothing
// more, but while they go on the police do not cool, so the kill still makes the second crime and lights the first
// star.
TEST_F(CrimePlay, APasserByWoundedThenShotDownHalfAMinuteLaterLightsTheFirstStar) {
    game::FactionsManager& factions = game::FactionsManager::Instance();
    const auto police = [&] { return factions.GetPlayerRelationsValue(game::Faction::Police); };
    game::BaseNPC* lady = Held("Lady");
    ASSERT_NE(lady, nullptr);
    hero->SetPosition(lady->Position() + Vec3(0, 0, -6));
    Seconds(1);
    Tap(Key::Digit3);
    Seconds(0.3f);
    ASSERT_EQ(player->Get<game::WeaponController>()->CurrentWeapon()->Name, "Pistol");
    const auto health = [&] { return lady->StatusNpc->Health.Current; };
    const auto woundAgain = [&] {
        const float before = health();
        return ShootUntil(
            *lady, [&] { return health() < before; }, 8, [] {});
    };
    // Between the shots he goes after her: the stage puts him a few steps behind her, wherever she has run to, and
    // lets the camera settle behind him.
    const auto follow = [&](float seconds) {
        SecondsUndrawn(seconds - 1);
        const Vec3 at = lady->Position();
        const Vec3 way = engine::Normalized(engine::Flat(lady->Owner().Forward()));
        hero->SetPosition(at - way * 5.0f + Vec3(0, 0.1f, 0));
        hero->SetRotation(engine::LookRotation(way));
        Seconds(1);
    };
    ASSERT_TRUE(woundAgain()) << "no shot struck her";
    const double firstShot = World().Time().Now();
    Frames(2);
    Screenshot("wounded");
    EXPECT_EQ(police(), -1) << "one crime";
    EXPECT_EQ(StarsLit(), 0);

    // She runs; each time he has caught her up he shoots again.
    for (const char* when : {"ten seconds on", "twenty seconds on"}) {
        follow(10);
        ASSERT_FALSE(Dead(*lady));
        ASSERT_TRUE(woundAgain()) << when << ", no shot struck her";
        EXPECT_EQ(police(), -1) << when << ": a victim counts once";
    }
    follow(14);
    ASSERT_FALSE(Dead(*lady));
    // He runs straight at her, as the chase steers, and she may turn a corner as the camera settles and leave him
    // firing into its wall: then he catches her up once more, as between the shots.
    bool killed = ShootDown(*lady, 10, [] {});
    if (!killed && !Dead(*lady)) {
        follow(2);
        killed = ShootDown(*lady, 10, [] {});
    }
    ASSERT_TRUE(killed) << "the shots never killed her, " << health() << " left";
    Frames(2);
    const double since = World().Time().Now() - firstShot;
    ASSERT_GT(since, 32) << "killed too soon to show it";
    EXPECT_LE(police(), -2) << since << " s after the first shot";
    EXPECT_EQ(factions.Stars(), 1);
    EXPECT_EQ(StarsLit(), 1);
    LookAlong(lady->Position() - player->Position());
    Screenshot("star");
}

// At the traffic a new player gets, the hero stands on the pavement by his start with the pistol and fires at a car
// that comes by, its driver at the wheel: a crime against the driver, once however often the car is struck. He turns
// the pistol on a passer-by, the second crime, and the first star lights.
TEST_F(CrimePlay, ShotsAtACarWithItsDriverInItAndAtAPasserByAreTwoCrimesAndLightTheFirstStar) {
    auto* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    traffic->ChangeTrafficDensity(static_cast<float>(game::QualityManager::MinCountVehicles));
    game::FactionsManager& factions = game::FactionsManager::Instance();
    const auto police = [&] { return factions.GetPlayerRelationsValue(game::Faction::Police); };
    hero->SetPosition(Vec3(9.6f, 0.1f, -176));
    Seconds(1);
    Tap(Key::Digit3);
    Seconds(0.3f);
    ASSERT_EQ(player->Get<game::WeaponController>()->CurrentWeapon()->Name, "Pistol");
    // The nearest car of the traffic within 15 m, with its driver at the wheel.
    const auto nearCar = [&]() -> game::DrivableVehicle* {
        game::DrivableVehicle* nearest = nullptr;
        for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
            game::DrivableVehicle* car = driver->Vehicle();
            if (!driver->IsControlled || !car || !car->CurrentDriver) continue;
            const float distance = engine::Distance(car->Position(), player->Position());
            if (distance < 15 && (!nearest || distance < engine::Distance(nearest->Position(), player->Position())))
                nearest = car;
        }
        return nearest;
    };
    game::DrivableVehicle* car = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (car = nearCar()) != nullptr; }, 60)) << "no car with its driver came by";
    // He holds the left button, keeping the car in the middle of the view with the mouse; the aim's assist does the
    // rest.
    auto* status = car->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    const float fresh = status->Health.Current;
    const auto follow = [&] {
        const float off = HeadingTo(car->Position() - engine::Camera::Main()->Owner().Position());
        if (std::abs(off) > 1) MoveMouse({std::clamp(off * 1.5f, -30.0f, 30.0f), 0});
    };
    Press(Key::MouseRight);
    WaitFor([&] { return follow(), false; }, 0.5f);
    Press(Key::MouseLeft);
    ASSERT_TRUE(WaitFor([&] { return follow(), status->Health.Current < fresh; }, 6))
        << "no shot struck " << car->Owner().Name;
    Frames(2);
    EXPECT_EQ(police(), -1) << "the shots at the car and its driver";
    const float struck = status->Health.Current;
    WaitFor([&] { return follow(), false; }, 1);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    Screenshot("car-shot");
    if (status->Health.Current < struck) {
        EXPECT_EQ(police(), -1) << "a car struck again is a crime again";
    }
    EXPECT_EQ(factions.Stars(), 0);

    // A passer-by comes down the pavement at him; the pistol's first shot that strikes her is the second crime.
    auto kind = App().Assets().Get<engine::Template>("templates/npc/civilian_2.yaml");
    engine::Object* taken = game::PoolManager::Instance().GetFromPool(*kind, Vec3(10.8f, 0.1f, -168),
                                                                      engine::LookRotation(-engine::kForward));
    auto* passer = taken ? taken->Get<game::BaseNPC>() : nullptr;
    ASSERT_NE(passer, nullptr);
    const auto hurt = [&] { return passer->StatusNpc->LastHitOwner == player; };
    ASSERT_TRUE(ShootUntil(*passer, hurt, 8, [] {})) << "no shot struck her";
    Frames(2);
    EXPECT_EQ(police(), -2) << "the shot at her";
    EXPECT_EQ(factions.Stars(), 1);
    EXPECT_EQ(StarsLit(), 1);
    Screenshot("star");
}

}  // namespace
}  // namespace support
