#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "Passers.h"
#include "PolicePlay.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "game/camera/CameraManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SimpleHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/abilities/SuperKick.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficLight.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/world/metro/MetroManager.h"
#include "game/world/pickups/PickUp.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/props/EnemyTurrel.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/CollectionPickUpsManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/ExpectedLog.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Object;
using engine::Vec3;
using Type = game::BaseNPC::NPCControllerType;

/// The game scene's streets round the hero's start, played through the keys: the hero walks up to people, jabs
/// them, shoots them and picks up what they drop. A test sets the stage by placing the hero, and a car-sized body
/// where a driver would clip someone.
class PeoplePlay : public PolicePlay {
protected:
    void SetUp() override {
        SettleAfterPutting = 1;
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        // Past the advert that the scene's start may show.
        SecondsUndrawn(6);
        Frames(1);
    }

    /// The person a respawner holds.
    game::BaseNPC* Held(std::string_view respawner) const {
        Object* point = World().Find(respawner);
        auto* spawner = point ? point->Get<game::ObjectRespawner>() : nullptr;
        Object* held = spawner ? spawner->ControlledObject() : nullptr;
        return held ? held->Get<game::BaseNPC>() : nullptr;
    }
    /// Takes the robot's crate by the start off the street: a hero who walks after someone through the crossing
    /// there takes it on his way and plays on in the robot's body.
    void SetAsideTheRobotsCrate() {
        Object* point = World().Find("RobotByTheStart");
        ASSERT_NE(point, nullptr);
        auto* spawner = point->Get<game::ObjectRespawner>();
        ASSERT_NE(spawner, nullptr);
        if (Object* crate = spawner->ControlledObject()) crate->SetActive(false);
        point->SetActive(false);
    }
    /// The traffic, at the least a new player gets after the device check, and the hero's kick, with the robot's
    /// crate set aside.
    void ReadyToKickAtTheLeastTraffic(game::TrafficManager*& traffic, game::SuperKick*& kick) {
        traffic = World().FindOfType<game::TrafficManager>();
        ASSERT_NE(traffic, nullptr);
        ASSERT_EQ(traffic->MaxCountVehicles, game::QualityManager::MinCountVehicles) << "not the new player's traffic";
        kick = hero->Find("Kick")->Get<game::SuperKick>();
        ASSERT_NE(kick, nullptr);
        ASSERT_NO_FATAL_FAILURE(SetAsideTheRobotsCrate());
    }
    /// Bodies lying within 15 m of a point; the gangs on the turf fight among themselves far from here.
    int Corpses(const Vec3& near) const {
        int count = 0;
        for (auto* body : World().FindAllOfType<game::RagdollWakeUper>()) {
            count += body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), near) < kNear;
        }
        return count;
    }
    std::vector<game::MoneyPickup*> MoneyNear(const Vec3& near) const {
        std::vector<game::MoneyPickup*> found;
        for (auto* money : World().FindAllOfType<game::MoneyPickup>()) {
            if (money->Owner().ActiveInHierarchy() && engine::Distance(money->Position(), near) < kNear)
                found.push_back(money);
        }
        return found;
    }
    static constexpr float kNear = 15;
    static constexpr float kTakenWithin = 2;  ///< metres from him that money he takes lies
    engine::Physics& Physics() const { return App().State<engine::Physics>(); }

    /// Walks him with the keys and the mouse, as a player would, until he is within `reach` of where `target` says,
    /// or `seconds` pass; whether he got there. He jumps where a kerb stops him.
    bool WalkTo(const std::function<Vec3()>& target, float reach, float seconds) {
        bool walking = false;
        Vec3 last = hero->Position();
        int still = 0;
        bool there = false;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame); ++frame) {
            const Vec3 to = engine::Flat(target() - hero->Position());
            if (engine::Length(to) <= reach) {
                there = true;
                break;
            }
            // Near the end the aim must be finer, or he passes by his goal.
            const float slack = engine::Length(to) < 3 ? 8.0f : 25.0f;
            if (std::abs(HeadingTo(to)) > slack) {
                if (walking) Release(Key::W);
                walking = false;
                LookAlong(to);
            }
            if (!walking) Press(Key::W);
            walking = true;
            Frames(1);
            still = engine::Length(engine::Flat(hero->Position() - last)) < 0.01f ? still + 1 : 0;
            last = hero->Position();
            if (still == 10) Tap(Key::Space);
        }
        if (walking) Release(Key::W);
        Frames(1);
        return there;
    }
    /// Punches (the left button, fists drawn) every half second until `done` holds or `seconds` pass.
    bool PunchUntil(const std::function<bool()>& done, float seconds) {
        for (float spent = 0; spent < seconds; spent += 0.5f) {
            Tap(Key::MouseLeft);
            if (WaitFor(done, 0.5f)) return true;
        }
        return done();
    }

    static bool Hurt(const game::BaseNPC& person) {
        return person.StatusNpc->Health.Current < person.StatusNpc->Health.Max;
    }
    /// Two crimes: the hero walks up the pavement from his start and punches the shop's clerk, then `lady`, a
    /// passer-by further up. Up there he is far from the officer who stands at the crossing south of the start: one
    /// who sees the hero strike fights him there and then, long before any car could come.
    void StrikeTheClerkThenALady(game::BaseNPC*& lady) {
        game::BaseNPC* clerk = Held("Clerk");
        ASSERT_NE(clerk, nullptr);
        ASSERT_TRUE(WalkTo([&] { return clerk->Position(); }, 0.9f, 10)) << "the hero walks up to the clerk";
        ASSERT_TRUE(PunchUntil([&] { return Hurt(*clerk); }, 3)) << "the punch lands";
        EXPECT_EQ(game::FactionsManager::Instance().Stars(), 0) << "a star for one crime";
        // Those round the clerk run from his cries; a passer-by further up the pavement, beyond their reach, has not
        // heard them.
        lady = PasserBy(Vec3(11, 0.1f, -138), -engine::kForward);
        ASSERT_NE(lady, nullptr);
        // Up the outer side of the pavement, clear of the shop fronts that stand out further up.
        ASSERT_TRUE(WalkTo([] { return Vec3(10.5f, 0.1f, -152); }, 1, 10)) << "the hero walks up the pavement";
        ASSERT_TRUE(WalkTo([&] { return lady->Position(); }, 0.9f, 10)) << "the hero walks up to the lady";
        ASSERT_TRUE(PunchUntil([&] { return Hurt(*lady); }, 3)) << "the punch lands";
    }
    /// A passer-by of the city's kind, taken from the pool at `at`, facing along `facing`; null if none is left.
    game::BaseNPC* PasserBy(const Vec3& at, const Vec3& facing) {
        auto kind = App().Assets().Get<engine::Template>("templates/npc/civilian_2.yaml");
        Object* passing = game::PoolManager::Instance().GetFromPool(*kind, at, engine::LookRotation(facing));
        return passing ? passing->Get<game::BaseNPC>() : nullptr;
    }

    /// Flies him, already in the air, with W along the view, the mouse turning it each frame towards `target`, until
    /// he is within `reach` of it or `seconds` pass; whether he got there.
    bool FlyTo(const Vec3& target, float reach, float seconds) {
        const auto yawOf = [](const Vec3& d) { return std::atan2(d.x, d.z) * engine::kRadToDeg; };
        const auto pitchOf = [](const Vec3& d) {
            return std::asin(std::clamp(engine::Normalized(d).y, -1.0f, 1.0f)) * engine::kRadToDeg;
        };
        const auto view = [] { return engine::Camera::Main()->Owner().Forward(); };
        // Which way and how far a pixel of the mouse turns the view, learnt once while it looks level, short of the
        // limits of its pitch.
        if (perX == 0) {
            const Vec3 before = view();
            MoveMouse({20, 20});
            Frames(2);
            perX = std::remainder(yawOf(view()) - yawOf(before), 360.0f) / 20;
            perY = (pitchOf(view()) - pitchOf(before)) / 20;
            if (std::abs(perX) < 1e-3f || std::abs(perY) < 1e-3f) return false;
        }
        Press(Key::W);
        bool there = false;
        for (int frame = 0; frame < static_cast<int>(seconds / kFrame) && !there; ++frame) {
            const Vec3 to = target - hero->Position();
            if (engine::Length(to) <= reach) {
                there = true;
                break;
            }
            const float yaw = std::remainder(yawOf(to) - yawOf(view()), 360.0f);
            const float pitch = pitchOf(to) - pitchOf(view());
            MoveMouse({std::clamp(0.5f * yaw / perX, -40.0f, 40.0f), std::clamp(0.5f * pitch / perY, -40.0f, 40.0f)});
            Frames(1);
        }
        Release(Key::W);
        Frames(1);
        return there;
    }

    /// The baked street prop that stands nearest `at`.
    game::PseudoDynamicObject* PropAt(const Vec3& at) const {
        game::PseudoDynamicObject* nearest = nullptr;
        for (auto* prop : World().FindAllOfType<game::PseudoDynamicObject>(true)) {
            if (!nearest || engine::Distance(prop->Position(), at) < engine::Distance(nearest->Position(), at))
                nearest = prop;
        }
        return nearest;
    }

    /// The car parked at `Vehicles/<name>`, or null.
    game::DrivableVehicle* ParkedCar(const char* name) const {
        Object* place = World().Find(std::string("Vehicles/") + name);
        auto* parking = place ? place->Get<game::VehicleParking>() : nullptr;
        return parking ? parking->Parked() : nullptr;
    }
    /// The hero walks to the taxi parked by the kerb south of his start, gets in and, settled in the seat, backs it
    /// down the kerb for up to `metres` (or five seconds) and stops; `backed` is how far it went. A long way back,
    /// against the lane's flow, he would meet whatever car comes up it next, in a crash that leaves the taxi half
    /// broken and turned across the lane: `clearTheLane` clears the traffic first.
    void TakeTheTaxiDownTheKerb(float metres, game::DrivableVehicle*& taxi, float& backed, bool clearTheLane = false) {
        auto* interactions = game::PlayerInteractionsManager::Instance();
        ASSERT_NE(interactions, nullptr);
        taxi = ParkedCar("Taxi");
        ASSERT_NE(taxi, nullptr);
        game::DrivableVehicle& car = *taxi;
        ASSERT_TRUE(WalkTo([&] { return car.Position() + car.Right() * 2.5f; }, 0.8f, 10)) << "to the taxi";
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8)) << "the hero did not get in";
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "never settled in the seat";
        if (auto* traffic = World().FindOfType<game::TrafficManager>(); traffic && clearTheLane)
            traffic->ClearTraffic();
        const Vec3 parked = car.Position();
        const auto back = [&] { return engine::Dot(parked - car.Position(), car.Forward()); };
        Press(Key::S);
        WaitFor([&] { return back() > metres; }, 5);
        Release(Key::S);
        WaitFor([&] { return std::abs(car.Speed()) < 1; }, 3);
        backed = back();
    }
    /// Holds the keys that steer towards `target` and keep `speed` km/h, for one frame; it steers once the target is
    /// `slack` degrees off the nose.
    void DriveTowards(game::DrivableVehicle& car, const Vec3& target, float speed, float slack = 4) {
        const Vec3 to = engine::Flat(target - car.Position());
        const float angle = engine::SignedAngle(engine::Flat(car.Forward()), to, engine::kUp);
        Hold(Key::D, angle > slack);
        Hold(Key::A, angle < -slack);
        Hold(Key::W, car.Speed() < speed);
        Hold(Key::S, car.Speed() > speed + 6);
        Frames(1);
    }
    /// Drives at `kmh` towards where the post stands, steering once it is `slack` degrees off the nose, for up to ten
    /// seconds or until the post is struck loose; the speed the car had the frame before, the speed of impact.
    float DriveIntoThePost(game::DrivableVehicle& car, const game::PseudoDynamicObject& post, float kmh,
                           float slack = 4) {
        const Vec3 standing = post.Position();
        float impact = 0;
        WaitFor(
            [&] {
                if (post.AlreadyDynamic()) return true;
                DriveTowards(car, standing, kmh, slack);
                impact = car.Speed();
                return false;
            },
            10);
        ReleaseDriving();
        return impact;
    }
    void Hold(Key key, bool down) {
        bool& was = held[static_cast<int>(key)];
        if (down && !was) Press(key);
        if (!down && was) Release(key);
        was = down;
    }
    void ReleaseDriving() {
        for (Key key : {Key::W, Key::A, Key::S, Key::D}) Hold(key, false);
    }

    bool held[256] = {};
    float perX = 0, perY = 0;  ///< degrees the view turns for a pixel of the mouse, in flight
};

TEST_F(PeoplePlay, PeopleStandOnThePavementRoundTheStart) {
    for (const char* point : {"Clerk", "Lady", "Elder", "Jogger", "Builder", "Officer", "Private"}) {
        game::BaseNPC* person = Held(point);
        ASSERT_NE(person, nullptr) << point;
        EXPECT_EQ(person->CurrentControllerType(), Type::Simple) << point;
        EXPECT_NEAR(person->Position().y, 0.1f, 0.15f) << point;
    }
    Screenshot("street");
}

TEST_F(PeoplePlay, WhileTheHeroRidesTheMetroThePeopleRoundAboutGo) {
    game::BaseNPC* lady = Held("Lady");
    ASSERT_NE(lady, nullptr);
    auto* metro = game::MetroManager::Instance();
    ASSERT_NE(metro, nullptr);
    Seconds(2);
    EXPECT_EQ(Held("Lady"), lady) << "she went with the hero on the street";
    metro->InMetro = true;
    EXPECT_TRUE(WaitFor([&] { return Held("Lady") == nullptr; }, 2.5f)) << "she stayed";
    EXPECT_FALSE(lady->Owner().ActiveSelf());
    metro->InMetro = false;
}

// The hero stands on the pavement. A passer-by coming down it a shoulder's gap beside him walks on past without a
// pause; one coming straight at him stops a step short rather than shoving into him, and walks on once the hero has
// stepped aside.
TEST_F(PeoplePlay, AStandingHeroIsPassedByAWalkerBesideHimAndOneComingAtHimWaitsTillHeStepsAside) {
    PutHeroAt(Vec3(10.5f, 0.1f, -152), Vec3(10.5f, 0.1f, -140));
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Normalized(engine::Flat(hero->Right()));
    const auto* elder = World().Find("Elder")->Get<game::ObjectRespawner>();
    ASSERT_NE(elder, nullptr);
    // A copy of the elder, walking from 5 m up the pavement to 5 m down it, `aside` metres to the hero's right.
    const auto comeDown = [&](float aside) -> game::SimpleHumanoidController* {
        const Vec3 stood = hero->Position();
        Object* made = game::PoolManager::Instance().GetFromPool(
            *elder->ObjectPrefab, stood + right * aside + ahead * 5.0f, engine::LookRotation(-ahead));
        auto* npc = made ? made->Get<game::BaseNPC>() : nullptr;
        auto* walk = npc ? dynamic_cast<game::SimpleHumanoidController*>(npc->CurrentController()) : nullptr;
        if (walk) walk->SetMovePoint(stood + right * aside - ahead * 5.0f);
        return walk;
    };
    // How far down the pavement he is, past the point where the hero stands now.
    const auto past = [&](const game::BaseNPC& walker, const Vec3& stood) {
        return -engine::Dot(walker.Position() - stood, ahead);
    };

    game::SimpleHumanoidController* beside = comeDown(0.8f);
    ASSERT_NE(beside, nullptr);
    const game::BaseNPC& first = *beside->CurrentControlledNpc();
    Vec3 stood = hero->Position();
    bool walking = false;
    bool paused = false;
    bool seen = false;
    const bool by = WaitFor(
        [&] {
            paused = paused || (walking && past(first, stood) < 0 && !beside->IsMoving());
            walking = walking || beside->IsMoving();
            if (!seen && past(first, stood) > -1.5f) {
                LookAlong(ahead - right * 0.6f);
                Screenshot("passing-beside");
                seen = true;
            }
            return past(first, stood) > 2.5f;
        },
        12);
    EXPECT_TRUE(by) << "the passer-by beside him never got past, " << past(first, stood) << " m down";
    EXPECT_FALSE(paused) << "he paused for a hero standing beside his way";
    EXPECT_LT(engine::Distance(hero->Position(), stood), 0.1f) << "he pushed the hero";
    game::PoolManager::Instance().ReturnToPool(&first.Owner());

    game::SimpleHumanoidController* atHim = comeDown(0);
    ASSERT_NE(atHim, nullptr);
    const game::BaseNPC& second = *atHim->CurrentControlledNpc();
    stood = hero->Position();
    float nearest = engine::kInfinity;
    for (int i = 0; i < 16; ++i) {
        Seconds(0.5f);
        nearest = std::min(nearest, engine::Length(engine::Flat(second.Position() - hero->Position())));
    }
    EXPECT_GT(nearest, 0.7f) << "he walked into the hero";
    EXPECT_LT(nearest, 1.6f) << "he stopped far off";
    EXPECT_FALSE(atHim->IsMoving());
    EXPECT_LT(engine::Distance(hero->Position(), stood), 0.1f) << "he pushed the hero";
    LookAlong(ahead - right * 0.6f);
    Screenshot("waiting-before-him");

    ASSERT_TRUE(WalkTo([&] { return stood - right * 1.5f; }, 0.3f, 5)) << "the hero steps aside";
    EXPECT_TRUE(WaitFor([&] { return past(second, stood) > 2.5f; }, 10))
        << "he stood on once the hero had stepped aside, " << past(second, stood) << " m down";
    LookAlong(-ahead);
    Screenshot("walked-on");
    game::PoolManager::Instance().ReturnToPool(&second.Owner());
}

TEST_F(PeoplePlay, AHitCivilianFleesAndTheHitIsACrime) {
    game::BaseNPC* lady = Held("Lady");
    ASSERT_NE(lady, nullptr);
    // The hero comes up the pavement towards her.
    PutHeroAt(lady->Position() + Vec3(-0.5f, 0, -3.5f), lady->Position());
    ASSERT_TRUE(WalkTo([&] { return lady->Position(); }, 0.9f, 4)) << "the hero walks up to him";
    Screenshot("face-to-face");
    const float before = game::FactionsManager::Instance().GetPlayerRelationsValue(game::Faction::Police);
    ASSERT_TRUE(PunchUntil([&] { return lady->StatusNpc->Health.Current < lady->StatusNpc->Health.Max; }, 3))
        << "the punch lands";
    EXPECT_LT(game::FactionsManager::Instance().GetPlayerRelationsValue(game::Faction::Police), before) << "a crime";
    ASSERT_EQ(lady->CurrentControllerType(), Type::Smart);
    // The blow may knock her down; once on her feet she runs from the hero.
    auto* body = dynamic_cast<game::HumanoidStatusNPC*>(lady->StatusNpc.Get());
    Seconds(1.5f);
    Screenshot("struck");
    ASSERT_TRUE(WaitFor([&] { return lady->Owner().ActiveSelf() && !body->LiesAsRagdoll(); }, 10))
        << "she never got up";
    const float start = engine::Distance(lady->Position(), hero->Position());
    Seconds(1);
    LookAlong(lady->Position() - hero->Position());
    Screenshot("fleeing");
    Seconds(3);
    EXPECT_GT(engine::Distance(lady->Position(), hero->Position()), start + 5);
    // She keeps running: the wall of the square she runs into turns her along it, into its corner and out along the
    // next wall, rather than holding her pressed against it.
    for (int second = 0; second < 6; ++second) {
        const Vec3 from = engine::Flat(lady->Position());
        Seconds(1);
        EXPECT_GT(engine::Distance(engine::Flat(lady->Position()), from), 1)
            << "she stood still at " << from.x << ", " << from.z << " after " << second + 1 << " s";
    }
    EXPECT_NEAR(lady->Position().y, 0.1f, 0.3f);
    LookAlong(lady->Position() - hero->Position());
    Screenshot("fled");
}

// A man stands on the pavement beside a street tree, the hero a little beyond his fist's reach along it, the crosshair
// on the man's chest. One click: the hero steps up to him, past the trunk at his side, and the blow lands from arm's
// length, not from where he stood into the air, nor with him pressed into the man. Struck, the man reels back from
// the blow before he runs.
TEST_F(PeoplePlay, ABlowAtAPasserByBeyondTheFistsReachStepsUpToHimByAStreetTreeAndLands) {
    auto& physics = App().State<engine::Physics>();
    const engine::LayerMask slender = engine::MaskOf(engine::LayerNamed("SimpleStaticObject"));
    const Vec3 start = hero->Position();
    std::optional<engine::RaycastHit> trunk;
    for (float bearing = 0; bearing < 360 && !trunk; bearing += 5) {
        trunk = physics.Raycast({start + engine::kUp * 1.2f, engine::Euler(0, bearing, 0) * engine::kForward}, 30,
                                {.Mask = slender, .Triggers = engine::QueryTriggers::Ignore});
    }
    ASSERT_TRUE(trunk) << "no street tree near the start";
    // The officer and the soldier who stand by the start would see each blow and fight him from the second on.
    for (const char* point : {"Officer", "Private"}) {
        if (game::BaseNPC* guard = Held(point)) guard->Owner().SetActive(false);
        World().Find(point)->SetActive(false);
    }
    auto kind = App().Assets().Get<engine::Template>("templates/npc/civilian_2.yaml");
    struct Case {
        float Off;   ///< metres from the hero to the man
        float Side;  ///< which way along the tree's front the hero stands from him
    };
    const Case cases[] = {{1.7f, 1}, {2.1f, 1}, {1.7f, -1}, {2.1f, -1}};
    for (const Case& test : cases) {
        const std::string name = fmt::format("{:.1f}m-{}", test.Off, test.Side > 0 ? "right" : "left");
        const Vec3 out = engine::Normalized(engine::Flat(trunk->Normal));
        const Vec3 along = engine::Cross(engine::kUp, out) * test.Side;
        // Half a metre out from the bark, as one waits by a tree; the hero up the pavement from him.
        const Vec3 man = engine::WithY(trunk->Point + out * 0.55f, start.y);
        // He waits where he stands.
        game::SimpleHumanoidController* waiting = WalkingTo(*kind, man, -along, man);
        ASSERT_NE(waiting, nullptr);
        game::BaseNPC* npc = waiting->CurrentControlledNpc();
        engine::Object* made = &npc->Owner();
        game::HitEntity* body = npc->StatusNpc.Get();
        engine::Animator* animator = npc->NPCAnimator.Get();
        PutHeroAt(man + along * test.Off, man);
        // The view looks through the man from 4 m behind the hero, and 4 degrees off his chest at 5 m the line
        // passes beside him.
        LookAt(man + Vec3(0, 1.3f, 0), 1);
        Frames(5);
        const auto marked = player->BodyUnderCrosshair();
        ASSERT_TRUE(marked && marked->Body == body) << name << ": the crosshair is not on him";
        const float full = body->Health.Current;
        Tap(Key::MouseLeft);
        float struckFrom = -1;
        bool flinched = false;
        for (int frame = 0; frame < 90 && struckFrom < 0; ++frame) {
            Frames(1);
            if (body->Health.Current < full)
                struckFrom = engine::Length(engine::Flat(made->Position() - hero->Position()));
        }
        ASSERT_GT(struckFrom, 0) << name << ": one click, and the blow never landed";
        // A fist reaches a man's front from 1.3 m at the most; stepped into him, the hero would stand under 0.7.
        EXPECT_LT(struckFrom, 1.35f) << name;
        EXPECT_GT(struckFrom, 0.8f) << name;
        EXPECT_LT(engine::Distance(engine::Flat(trunk->Point), engine::Flat(hero->Position())), test.Off + 1)
            << name << ": held back by the tree";
        const Vec3 struckAt = made->Position();
        for (int frame = 0; frame < 10 && !flinched; ++frame) {
            flinched = animator->IsInState("Flinch");
            if (!flinched) Frames(1);
        }
        EXPECT_TRUE(flinched) << name << ": the struck man does not reel, but " << animator->CurrentStateName();
        Frames(6);
        // Seen from the street, time held, with the man and the hero side by side.
        const Vec3 middle = (made->Position() + hero->Position()) / 2.0f + engine::kUp * 1.1f;
        ScreenshotFrom(middle + out * 3.2f + engine::kUp * 0.3f, middle, "struck-" + name);
        // He gives a little way from the blow, not into the hero.
        const Vec3 away = engine::Flat(struckAt - hero->Position());
        EXPECT_GT(engine::Dot(engine::Flat(made->Position() - struckAt), engine::Normalized(away)), 0.02f) << name;
        Seconds(0.5f);
        game::PoolManager::Instance().ReturnToPool(made);
        Seconds(1);
    }
}

TEST_F(PeoplePlay, AnArmedGuardShootsAtRangeAndStrikesUpClose) {
    game::BaseNPC* guard = Held("TurfGuardA");
    ASSERT_NE(guard, nullptr);
    // The hero comes to the turf's open north side, from the street, and walks onto it towards the guard.
    PutHeroAt(guard->Position() + Vec3(3, 0, 17), guard->Position());
    const float full = player->Health.Current;
    const bool onTheTurf = WalkTo([&] { return guard->Position(); }, 11, 8);
    Screenshot("onto-the-turf");
    ASSERT_TRUE(onTheTurf);
    auto* smart = dynamic_cast<game::SmartHumanoidController*>(guard->CurrentController());
    ASSERT_NE(smart, nullptr);
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 4)) << "no shot landed";
    EXPECT_EQ(smart->WeaponController->CurrentArchetype(), game::WeaponArchetype::Ranged);
    EXPECT_EQ(smart->EnemyTarget(), player);
    Seconds(0.3f);
    Screenshot("shooting");
    ASSERT_TRUE(WalkTo([&] { return guard->Position(); }, 1.3f, 6)) << "the hero walks up to him";
    ASSERT_TRUE(
        WaitFor([&] { return smart->WeaponController->CurrentArchetype() == game::WeaponArchetype::Melee; }, 3));
    const float beforeBlows = player->Health.Current;
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < beforeBlows; }, 3)) << "no blow landed";
    EXPECT_EQ(smart->WeaponController->CurrentArchetype(), game::WeaponArchetype::Melee);
    Seconds(0.2f);
    Screenshot("striking");
}

// A gangster whose friend stands in his line of fire holds his shot and steps aside, facing the hero, until the line
// is clear; then he shoots, and his friend is never hit.
TEST_F(PeoplePlay, AGangsterWhoseFriendStandsInHisLineOfFireStepsAsideAndThenShoots) {
    // The hero on the shop side of the pavement, the pair up it towards the road side, so that the view past the
    // hero's shoulder has both of them.
    const Vec3 at{11.6f, 0.1f, -162};
    const Vec3 stop = at + Vec3(0, 0, 1.5f);
    PutHeroAt(at, at + Vec3(0, 0, 10));
    auto kind = App().Assets().Get<engine::Template>("templates/npc/gang_red_1.yaml");
    const auto take = [&](const Vec3& where, const Vec3& facing) {
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*kind, where, engine::LookRotation(facing));
        return made ? made->Get<game::BaseNPC>() : nullptr;
    };
    const Vec3 from{10.2f, 0.1f, -151};
    const Vec3 toHero = engine::Normalized(engine::Flat(stop - from));
    game::BaseNPC* shooter = take(from, toHero);
    game::BaseNPC* friendly = take(engine::Lerp(from, stop, 0.5f), toHero);
    ASSERT_TRUE(friendly && shooter);
    const float full = player->Health.Current;
    shooter->OnAlarm(player);
    ASSERT_NE(dynamic_cast<game::SmartHumanoidController*>(shooter->CurrentController()), nullptr);
    // The hero steps up towards them.
    ASSERT_TRUE(WalkTo([&] { return stop; }, 0.6f, 3)) << "the hero walks up the pavement";
    const bool aside =
        WaitFor([&] { return engine::Distance(engine::Flat(shooter->Position()), engine::Flat(from)) > 0.6f; }, 4);
    Screenshot("stepping-aside");
    ASSERT_TRUE(aside) << "he never stepped out from behind his friend";
    EXPECT_EQ(player->Health.Current, full) << "shot through his friend";
    const Vec3 across = shooter->Position() - from;
    EXPECT_LT(std::abs(engine::Dot(engine::Flat(across), toHero)), 0.5f * engine::Length(engine::Flat(across)))
        << "he moved along the line of fire, not across it";
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 6)) << "no shot came once the line was clear";
    EXPECT_EQ(friendly->StatusNpc->Health.Current, friendly->StatusNpc->Health.Max) << "his friend was hit";
    const Vec3 facing = engine::Flat(hero->Position() - shooter->Position());
    EXPECT_GT(engine::Dot(engine::Flat(shooter->Forward()), engine::Normalized(facing)), 0.8f) << "he faces away";
    Screenshot("shooting");
}

TEST_F(PeoplePlay, AGangsterBehindABuildingComesRoundItsCornerToShootTheHero) {
    // The hero in the street north of the block east of the avenue, the gangster on the avenue's pavement south of
    // the block's corner: the houses stand between them.
    PutHeroAt(Vec3(40, 0.1f, -124), Vec3(40, 0.1f, -200));
    const Vec3 start{12.5f, 0.1f, -155};
    auto kind = App().Assets().Get<engine::Template>("templates/npc/gang_red_1.yaml");
    engine::Object* made = game::PoolManager::Instance().GetFromPool(*kind, start, engine::kIdentity);
    ASSERT_NE(made, nullptr);
    auto* gangster = made->Get<game::BaseNPC>();
    ASSERT_NE(gangster, nullptr);
    const Vec3 chest{0, 1.3f, 0};
    const engine::LayerMask kHouses = engine::MaskOf(engine::LayerNamed("SimpleStaticObject")) |
                                      engine::MaskOf(engine::LayerNamed("ComplexStaticObject"));
    auto& physics = App().State<engine::Physics>();
    ASSERT_TRUE(physics.Linecast(start + chest, hero->Position() + chest, {.Mask = kHouses}))
        << "nothing stands between them";
    gangster->OnAlarm(player);
    auto* smart = dynamic_cast<game::SmartHumanoidController*>(gangster->CurrentController());
    ASSERT_NE(smart, nullptr);
    const float full = player->Health.Current;
    ASSERT_TRUE(WaitFor([&] { return player->Health.Current < full; }, 25))
        << "no shot came; he got to " << gangster->Position().x << ", " << gangster->Position().z;
    Screenshot("round-the-corner");
    // Round the corner, not through the houses: he stands in the open, north of where the block's wall ran.
    EXPECT_FALSE(physics.Linecast(gangster->Position() + chest, hero->Position() + chest, {.Mask = kHouses}));
}

TEST_F(PeoplePlay, AClippedWalkerFallsAndGetsUpAndAKillLeavesOneCorpseAndADropTakenOnce) {
    // The one shot down runs off, maybe over the crossing where the robot's crate lies; the hero who follows him
    // must stay himself.
    ASSERT_NO_FATAL_FAILURE(SetAsideTheRobotsCrate());
    // The jogger and the elder stand side by side on the pavement; the car clips one of them, or both.
    game::BaseNPC* jogger = Held("Jogger");
    ASSERT_NE(jogger, nullptr);
    game::BaseNPC* elder = Held("Elder");
    ASSERT_NE(elder, nullptr);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    ASSERT_NE(interactions, nullptr);
    // The hero walks down the pavement from his start, past the jogger, to the taxi, gets in and backs a few metres
    // down the kerb, short of the crossing behind (from there the corner of the kerb held him up); then he drives
    // slowly up onto the pavement, into the pair.
    game::DrivableVehicle* taxi = nullptr;
    float backed = 0;
    ASSERT_NO_FATAL_FAILURE(TakeTheTaxiDownTheKerb(3, taxi, backed));
    Screenshot("at-the-wheel");
    float fastest = 0;
    game::BaseNPC* clipped = nullptr;
    WaitFor(
        [&] {
            for (game::BaseNPC* person : {jogger, elder})
                if (!person->Owner().ActiveSelf()) clipped = person;
            if (!clipped) DriveTowards(*taxi, jogger->Position(), 18);
            fastest = std::max(fastest, taxi->Speed());
            return clipped != nullptr;
        },
        8);
    ReleaseDriving();
    ASSERT_NE(clipped, nullptr) << "the taxi never clipped them; it got to " << taxi->Position().x << ", "
                                << taxi->Position().z << ", " << engine::Distance(taxi->Position(), jogger->Position())
                                << " m from the jogger";
    Object* body = &clipped->Owner();
    auto* status = dynamic_cast<game::HumanoidStatusNPC*>(clipped->StatusNpc.Get());
    const Vec3 at = body->Position();
    EXPECT_LT(fastest, 25) << "not slowly";
    Press(Key::S);
    Frames(20);
    Release(Key::S);
    // Side by side, the two may both go down: a body for each, and none more.
    std::vector<game::BaseNPC*> knocked;
    for (game::BaseNPC* person : {jogger, elder}) {
        if (person->Owner().ActiveSelf()) continue;
        knocked.push_back(person);
        EXPECT_FALSE(person->StatusNpc->IsDead()) << "a slow car killed him";
    }
    EXPECT_EQ(Corpses(at), static_cast<int>(knocked.size()));
    Screenshot("knocked");
    // Each walker struck is a crime, and the pair bring a star; the officer on the corner behind them saw it. He
    // shoots the hero as he gets out, and leaves him too weak for the kill to drop money, or knocks him out before he
    // reaches it. The police are not what this play is about.
    CallOffThePolice();
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 3));
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle && player->IsActiveAndEnabled(); }, 6))
        << "the hero did not get out";
    // Each one struck gets up, within moments of the blow.
    const auto standing = [](game::BaseNPC* person) { return person->Owner().ActiveSelf(); };
    std::vector<bool> rose(knocked.size(), false);
    std::vector<bool> up(knocked.size(), false);
    std::vector<int> downAgain(knocked.size(), 0);
    const auto watch = [&] {
        for (std::size_t i = 0; i < knocked.size(); ++i) {
            const bool now = standing(knocked[i]);
            downAgain[i] += up[i] && !now;
            up[i] = now;
            rose[i] = rose[i] || now;
        }
    };
    const bool allRose = WaitFor(
        [&] {
            watch();
            return std::ranges::all_of(rose, std::identity{});
        },
        12);
    for (std::size_t i = 0; i < knocked.size(); ++i)
        EXPECT_TRUE(rose[i]) << knocked[i]->Owner().Name << " never got up";
    ASSERT_TRUE(allRose) << "he never got up";
    // Up, they go for the hero who ran them down, straight at him with the taxi between: its hull knocks a fighter
    // down again, and one who runs over the other still lying knocks him down anew. So the pair stand together
    // only once the street has settled.
    const bool settled = WaitFor(
        [&] {
            watch();
            return std::ranges::all_of(knocked, standing);
        },
        30);
    for (std::size_t i = 0; i < knocked.size(); ++i)
        EXPECT_TRUE(standing(knocked[i])) << knocked[i]->Owner().Name << " still lies, knocked down again "
                                          << downAgain[i] << " times after getting up";
    ASSERT_TRUE(settled) << "the street never settled";
    EXPECT_EQ(Corpses(at), 0);
    EXPECT_NEAR(body->Position().y, 0.1f, 0.4f);
    Seconds(0.5f);
    LookAlong(body->Position() - hero->Position());
    Screenshot("up-again");

    // Out on the road side, he steps up past the taxi's nose: the pair may have got up on its far side, where its
    // body would stop his shots.
    ASSERT_TRUE(WalkTo([&] { return taxi->Position() + taxi->Forward() * 3.5f; }, 0.8f, 5)) << "past the taxi";
    // The hero draws his pistol (3) and, the left button held, runs after him keeping him in the middle of the
    // view with the mouse; the aim's assist does the rest, as it does for a player. Knocked down again (the pair
    // go for the hero, and one may run over the other), he lies where he fell and the hero looks down at him and
    // shoots, stepping back off him if he lies at his feet.
    const int money = game::PlayerInfoManager::Money();
    Tap(Key::Digit3);
    Seconds(0.3f);
    const auto view = [] { return engine::Camera::Main()->Owner().Forward(); };
    const auto pitchOf = [](const Vec3& d) {
        return std::asin(std::clamp(engine::Normalized(d).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    };
    // Which way and how far a pixel of the mouse tilts the view, learnt once.
    const float level = pitchOf(view());
    MoveMouse({0, 10});
    Frames(2);
    const float perY = (pitchOf(view()) - level) / 10;
    ASSERT_GT(std::abs(perY), 1e-3f) << "the mouse does not tilt the view";
    // What lies in the street and what lies there to be picked up, as it was the frame before he died: the body and
    // the money his death leaves are what is new after it. A passer-by the held fire brings down on the way lies
    // and drops his own, which are none of his.
    const auto lyingBodies = [&] {
        std::set<Object*> found;
        for (auto* one : World().FindAllOfType<game::RagdollWakeUper>())
            if (one->Owner().ActiveInHierarchy()) found.insert(&one->Owner());
        return found;
    };
    const auto moneyAbout = [&] {
        std::set<game::MoneyPickup*> found;
        for (auto* one : World().FindAllOfType<game::MoneyPickup>())
            if (one->Owner().ActiveInHierarchy()) found.insert(one);
        return found;
    };
    std::set<Object*> lyingBefore;
    std::set<game::MoneyPickup*> moneyBefore;
    Object* layIn = nullptr;  // the body he lay in, knocked down, the frame before he died
    Vec3 fell = body->Position();
    Press(Key::MouseLeft);
    int aimed = 0;
    const bool killed = WaitFor(
        [&] {
            if (status->IsDead()) return true;
            if (++aimed == 60) Screenshot("firing");
            lyingBefore = lyingBodies();
            moneyBefore = moneyAbout();
            layIn = status->CurrentRagdoll();
            const bool up = body->ActiveSelf();
            const engine::Object* hips = status->GetRagdollHips();
            fell = up ? body->Position() : hips ? hips->Position() : fell;
            // The crosshair's ray starts at the camera, over the hero's shoulder: at his chest, or at the body lying.
            const Vec3 aim = (up ? fell + Vec3(0, 1.2f, 0) : fell) - engine::Camera::Main()->Owner().Position();
            const float off = HeadingTo(aim);
            const float tilt = pitchOf(aim) - pitchOf(view());
            MoveMouse({std::abs(off) > 1 ? std::clamp(off * 1.5f, -30.0f, 30.0f) : 0,
                       std::abs(tilt) > 1 ? std::clamp(0.5f * tilt / perY, -20.0f, 20.0f) : 0});
            const float away = engine::Length(engine::Flat(fell - hero->Position()));
            Hold(Key::W, up && away > 8);
            Hold(Key::S, !up && away < 3);
            return false;
        },
        12);
    Hold(Key::W, false);
    Hold(Key::S, false);
    Release(Key::MouseLeft);
    ASSERT_TRUE(killed) << "the shots never killed him; he " << (body->ActiveSelf() ? "stands" : "lies") << " "
                        << engine::Distance(fell, hero->Position()) << " m from the hero";
    const std::set<Object*> lying = lyingBodies();
    std::vector<Object*> newBodies;
    std::ranges::set_difference(lying, lyingBefore, std::back_inserter(newBodies));
    const std::set<game::MoneyPickup*> moneyNow = moneyAbout();
    std::vector<game::MoneyPickup*> drops;
    std::ranges::set_difference(moneyNow, moneyBefore, std::back_inserter(drops));
    // One body for one kill: the one he lay in, now a corpse, or the one he fell into, and no second.
    EXPECT_EQ(newBodies.size() + (layIn && lying.contains(layIn) ? 1 : 0), 1u)
        << (layIn ? "he lay knocked down as he died" : "he stood as he died");
    ASSERT_EQ(drops.size(), 1u) << "his death dropped no money or more than once";
    game::MoneyPickup* drop = drops.front();
    const Vec3 where = drop->Position();
    Frames(30);
    Screenshot("corpse");
    // Onto the money until he takes it: it may lie at the foot of a shop front, where walking on into the wall he
    // would jump and climb it, or across the street, where the shots felled him as he ran: a second for every four
    // metres of the way, and six more.
    Vec3 tookAt = hero->Position();
    const float way = engine::Length(engine::Flat(where - hero->Position()));
    // A passer-by's money that lay on his way is taken too; others go away meanwhile where he is not.
    std::set<game::MoneyPickup*> others = moneyNow;
    others.erase(drop);
    int alsoTaken = 0;
    const auto takenOnTheWay = [&] {
        for (auto other = others.begin(); other != others.end();) {
            if ((*other)->Owner().ActiveInHierarchy()) {
                ++other;
                continue;
            }
            alsoTaken += engine::Distance((*other)->Position(), hero->Position()) < kTakenWithin;
            other = others.erase(other);
        }
    };
    const bool reached = WalkTo(
        [&] {
            takenOnTheWay();
            if (drop->Owner().ActiveInHierarchy()) return where;
            return tookAt = hero->Position();
        },
        0.3f, 6 + way / 4);
    Screenshot("to-the-money");
    ASSERT_TRUE(reached) << "the hero walks onto the money: he stopped " << engine::Distance(hero->Position(), where)
                         << " m off, at " << player->Health.Current << " health, "
                         << (interactions->inVehicle                               ? "in a car"
                             : !game::PlayerManager::Instance()->PlayerIsDefault() ? "in another body"
                             : player->IsActiveAndEnabled()                        ? "on his feet"
                                                                                   : "knocked out");
    Frames(5);
    takenOnTheWay();
    EXPECT_FALSE(drop->Owner().ActiveInHierarchy());
    // A passer-by's money that lay on his way pays too, as much again.
    const int gained = game::PlayerInfoManager::Money() - money;
    // a VIP earns up to 10 % more
    EXPECT_THAT(gained, testing::AllOf(testing::Ge(80 * (1 + alsoTaken)), testing::Le(132 * (1 + alsoTaken))));
    // Off along the pavement and back to where he took it.
    ASSERT_TRUE(WalkTo([&] { return tookAt + Vec3(0, 0, 3); }, 0.5f, 4));
    ASSERT_TRUE(WalkTo([&] { return tookAt; }, 0.3f, 4));
    Frames(5);
    EXPECT_EQ(game::PlayerInfoManager::Money() - money, gained) << "taken once";
}

// A person lying in his ragdoll is a body of bones: a bullet in his head costs him five times one in his chest, and
// one thrown by a blast flails and lands with his limbs each their own way, on the ground and joined as he is.
TEST_F(PeoplePlay, AHeadShotOnALyingPersonCostsFiveTimesABodyShotAndAThrownPersonsLimbsFallLoose) {
    // An elder and a jogger on the open pavement up the avenue from the start, the hero down it looking at them.
    // The police are not what this play is about.
    CallOffThePolice();
    const Vec3 down(11, 0.1f, -153);
    PutHeroAt(Vec3(10.2f, 0.1f, -158), down);
    const auto take = [&](const char* kind, const Vec3& where) {
        auto made = App().Assets().Get<engine::Template>(std::string("templates/npc/") + kind + ".yaml");
        Object* person =
            game::PoolManager::Instance().GetFromPool(*made, where, engine::LookRotation(-engine::kForward));
        return person ? person->Get<game::BaseNPC>() : nullptr;
    };
    game::BaseNPC* elder = take("civilian_3", down);
    game::BaseNPC* jogger = take("civilian_5", Vec3(11.5f, 0.1f, -147));
    ASSERT_TRUE(elder && jogger);
    auto* lying = dynamic_cast<game::HumanoidStatusNPC*>(elder->StatusNpc.Get());
    auto* thrown = dynamic_cast<game::HumanoidStatusNPC*>(jogger->StatusNpc.Get());
    ASSERT_TRUE(lying && thrown);
    Seconds(0.5f);

    // The elder knocked over where he stands, and left to come to rest.
    lying->KnockOver(false, Vec3(0, 0, 60));
    Object* body = lying->CurrentRagdoll();
    ASSERT_NE(body, nullptr);
    auto* rest = body->FindInChildren<game::RagdollWakeUper>(true);
    ASSERT_NE(rest, nullptr);
    Seconds(1.5f);
    ASSERT_EQ(rest->CurrentState, game::RagdollState::Ragdolled) << "he lies there";
    // Shot from above, as a round from the roofs strikes him: the first bone of his the ray meets takes it.
    const auto shoot = [&](const char* bone) {
        const Object* at = body->Find(std::string("metarig/hips/") + bone);
        if (!at) return -1.0f;
        const Vec3 aim = at->Get<engine::Collider>()->WorldBounds().Center();
        float cost = -1;
        for (const auto& hit : Physics().RaycastAll({aim + Vec3(0, 2, 0), -engine::kUp}, 3)) {
            if (!hit.Collider || hit.Collider->IsTrigger() || !hit.Collider->Owner().IsChildOf(*body)) continue;
            if (&hit.Collider->Owner() != at) break;
            game::HitEntity* struck = game::StruckEntity(hit.Collider);
            if (!struck) break;
            const float before = lying->Health.Current;
            struck->OnHit(game::DamageType::Bullet, nullptr, 4, hit.Point, -engine::kUp);
            cost = before - body->Get<game::RagdollStatus>()->Health.Current;
            break;
        }
        return cost;
    };
    const float health = body->Get<game::RagdollStatus>()->Health.Current;
    const float chest = shoot("spine/chest");
    body->Get<game::RagdollStatus>()->Health.Current = health;
    const float head = shoot("spine/chest/neck/head");
    Screenshot("shot-lying");
    ASSERT_GT(chest, 0) << "the shot at his chest struck his chest";
    ASSERT_GT(head, 0) << "the shot at his head struck his head";
    EXPECT_FLOAT_EQ(head, 5 * chest) << "a head shot costs five body shots";

    // The jogger thrown by a blast three metres off: his bones as they stood, then as he lands.
    const auto holder = [](const engine::Rigidbody& bone) {
        const Object* up = bone.Owner().Parent();
        while (up && !up->Get<engine::Rigidbody>()) up = up->Parent();
        return up;
    };
    const auto blast = World().GetAssets().Get<engine::Template>("templates/weapons/Blast.yaml");
    Object& made = World().Instantiate(*blast, jogger->Position() + Vec3(3, 0.5f, 0), engine::kIdentity);
    made.Get<game::Explosion>()->Init(nullptr);
    Object* flung = thrown->CurrentRagdoll();
    ASSERT_NE(flung, nullptr) << "the blast throws him";
    const std::vector<engine::Rigidbody*> limbs = flung->FindAllInChildren<engine::Rigidbody>();
    ASSERT_EQ(limbs.size(), 11u) << "hips, chest, head and two of each limb's halves";
    struct Joint {
        Vec3 reach;  ///< the bone's place in its holder's frame
        engine::Quat turn;
    };
    const auto joint = [&](const engine::Rigidbody& bone) {
        const Object* up = holder(bone);
        if (!up) return Joint{};
        const engine::Quat back = engine::Inverse(up->Rotation());
        return Joint{back * (bone.Owner().Position() - up->Position()), back * bone.Owner().Rotation()};
    };
    std::vector<Joint> standing;
    for (auto* limb : limbs) standing.push_back(joint(*limb));
    Seconds(0.3f);
    Screenshot("thrown");
    engine::Rigidbody* hips = thrown->RagdollHipsBody();
    ASSERT_NE(hips, nullptr);
    // The hero steps up to see where he falls.
    hero->SetPosition(engine::WithY(hips->BodyPosition(), 0.1f) + Vec3(2, 0, -4));
    hero->SetRotation(engine::LookRotation(engine::Normalized(engine::Flat(Vec3(-2, 0, 4)))));
    int still = 0;
    EXPECT_TRUE(WaitFor(
        [&] {
            still = engine::Length(hips->Velocity()) < 0.1f ? still + 1 : 0;
            return still > 30;
        },
        6))
        << "he comes to rest";
    const engine::QueryOptions ground{.Mask = engine::MaskOf(engine::layers::kDefault) |
                                              engine::MaskOf(engine::LayerNamed("Terrain")) |
                                              engine::MaskOf(engine::LayerNamed("SimpleStaticObject")) |
                                              engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
                                      .Triggers = engine::QueryTriggers::Ignore};
    float bent = 0;
    for (std::size_t i = 0; i < limbs.size(); ++i) {
        const engine::Rigidbody& limb = *limbs[i];
        const std::string& name = limb.Owner().Name;
        if (!holder(limb)) continue;
        const Joint now = joint(limb);
        EXPECT_LT(engine::Distance(now.reach, standing[i].reach), 0.05f) << name << " is torn from its joint";
        bent = std::max(bent, engine::Angle(now.turn, standing[i].turn));
        // Nothing of him lies through the street.
        const engine::Bounds shape = limb.Owner().Get<engine::Collider>()->WorldBounds();
        if (const auto under = Physics().Raycast({shape.Center() + Vec3(0, 1, 0), -engine::kUp}, 3, ground)) {
            EXPECT_GT(shape.Min.y, under->Point.y - 0.05f) << name << " lies through the ground";
        }
    }
    EXPECT_GT(bent, 20) << "his limbs turned on their joints as he fell, not a statue of how he stood";
    // The hero steps up to look at him, before he gets up.
    const Vec3 at = engine::WithY(hips->BodyPosition(), 0.1f);
    hero->SetPosition(at + Vec3(1.3f, 0, -3));
    hero->SetRotation(engine::LookRotation(engine::Normalized(Vec3(-0.5f, 0, 1))));
    Seconds(0.5f);
    Screenshot("landed");
    made.Destroy();
}

// At the army yard the turret on the guard post turns its barrels after the hero as he walks up to the gate, and
// the blocks by the gate stand as one mesh with one collider that he cannot walk through.
TEST_F(PeoplePlay, TheFortsTurretTurnsAfterTheHeroAndItsGateBlocksAreOneSolidMesh) {
    // Far off, it keeps the way it was set. It and the blocks are live once their sector is.
    PutHeroAt(Vec3(200, 0.1f, 150), Vec3(200, 0.1f, 210));
    Object* turret = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (turret = World().Find("Fort/TurretSouthEast")) != nullptr; }, 3));
    auto* aim = turret->Get<game::EnemyTurrel>();
    ASSERT_NE(aim, nullptr);
    ASSERT_TRUE(aim->tower);
    Object* blocks = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (blocks = World().Find("Fort/GateBlocks")) != nullptr; }, 3));
    const Vec3 idle = engine::Flat(aim->tower->Forward());
    const auto aimError = [&] {
        const Vec3 to = engine::Normalized(engine::Flat(hero->Position() - aim->tower->Position()));
        return std::acos(
                   std::clamp(engine::Dot(engine::Normalized(engine::Flat(aim->tower->Forward())), to), -1.0f, 1.0f)) *
               engine::kRadToDeg;
    };
    EXPECT_GT(aimError(), 30) << "it aimed at him from 70 m";
    // He walks up the street to the gate, by the tree before it.
    PutHeroAt(Vec3(196, 0.1f, 195), Vec3(197, 0.1f, 210));
    const bool walked = WalkTo([] { return Vec3(197, 0.1f, 210); }, 1, 8);
    Screenshot("turret");
    ASSERT_TRUE(walked) << "the hero walks to the gate; he got to " << hero->Position().x << ", " << hero->Position().z;
    Seconds(1);
    EXPECT_LT(aimError(), 10) << "the turret did not follow him";
    EXPECT_GT(engine::Distance(engine::Flat(aim->tower->Forward()), idle), 0.3f);
    Screenshot("followed");

    // The blocks: one renderer and one collider on the group, none drawn by the parts.
    const auto* combined = blocks->Get<engine::MeshCollider>();
    ASSERT_NE(combined, nullptr);
    int drawnParts = 0;
    for (const auto* part : blocks->FindAllInChildren<engine::MeshRenderer>())
        if (&part->Owner() != blocks && part->Enabled()) ++drawnParts;
    EXPECT_EQ(drawnParts, 0);
    ASSERT_NE(blocks->Get<engine::MeshRenderer>(), nullptr);
    auto& physics = App().State<engine::Physics>();
    const auto hit = physics.Raycast({Vec3(189.1f, 5, 214.6f), engine::kDown}, 10);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->Collider, combined) << "the west block is not in the group's collider";
    EXPECT_NEAR(hit->Point.y, 0.9f, 0.1f);
    Screenshot("gate-blocks");
}

// The hero takes the taxi by the kerb south of his start, backs it down the kerb for a run-up and drives it fast
// into the lamp post on the kerb ahead, which topples. He drives on up the avenue until the post's sector is put
// away, turns, and drives back: the post stands in its place again.
TEST_F(PeoplePlay, AFastCarToplesALampPostWhichStandsAgainWhenHeComesBack) {
    // The baked lamp post on the avenue's kerb south of the start, a few metres before the taxi's nose.
    auto* prop = PropAt({9.35f, 0.1f, -184.42f});
    ASSERT_NE(prop, nullptr);
    ASSERT_LT(engine::Distance(prop->Position(), Vec3(9.35f, 0.1f, -184.42f)), 0.1f) << "no lamp post there";
    Object* lamp = &prop->Owner();
    const Vec3 standing = lamp->Position();
    auto* interactions = game::PlayerInteractionsManager::Instance();
    ASSERT_NE(interactions, nullptr);
    // Back down the kerb's lane, short of the crossing behind, for a run-up.
    game::DrivableVehicle* taxi = nullptr;
    float backed = 0;
    ASSERT_NO_FATAL_FAILURE(TakeTheTaxiDownTheKerb(8, taxi, backed));
    ASSERT_GT(backed, 6) << "he could not back down the kerb";
    Screenshot("run-up");
    // Flat out at the post.
    const float impact = DriveIntoThePost(*taxi, *prop, 90);
    ASSERT_TRUE(prop->AlreadyDynamic()) << "the post stands; the taxi got to " << taxi->Position().x << ", "
                                        << taxi->Position().z << " at " << taxi->Speed() << " km/h";
    EXPECT_GT(impact, 30) << "km/h: not a fast car";
    // He backs off the post, which the taxi may have carried along on its nose, and brings the taxi to a stand: struck
    // cleanly, the post is down at once, and the taxi would still roll on at 30 km/h, too fast to step out of.
    Press(Key::S);
    const bool fell = WaitFor([&] { return engine::Dot(lamp->Up(), engine::kUp) < 0.9f; }, 3);
    Release(Key::S);
    const Key brake = taxi->Speed() > 0 ? Key::S : Key::W;
    Press(brake);
    WaitFor([&] { return std::abs(taxi->Speed()) < 2; }, 4);
    Release(brake);
    Seconds(0.5f);
    EXPECT_TRUE(fell) << "it did not fall";
    EXPECT_GT(engine::Distance(lamp->Position(), standing), 0.5f) << "it did not fall";
    LookAlong(lamp->Position() - hero->Position());
    Screenshot("toppled");

    // Out of the taxi and away by air, high over the avenue, until the post's sector is put away, then back: it
    // stands whole where it stood. Flown, the way there and back does not hang on where the crash left the taxi.
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5)) << "he cannot get out of the taxi";
    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5)) << "he did not get out";
    Seconds(1);
    Screenshot("out");
    auto* motor = hero->Get<game::AnimationController>();
    ASSERT_NE(motor, nullptr);
    // F once he is on his feet beside the taxi, however long the climb out takes: the felled post lying over the
    // taxi may knock him down as he steps out, and then he gets up first.
    ASSERT_TRUE(WaitFor([&] { return !player->CurrentRagdoll() && motor->AnimOnGround(); }, 15))
        << "he never stood beside the taxi";
    bool flying = false;
    for (int press = 0; press < 8 && !flying; ++press) {
        Tap(Key::F);
        flying = WaitFor([&] { return motor->IsSuperFlying(); }, 0.5f);
    }
    ASSERT_TRUE(flying) << "F did not take him off";
    constexpr float kHigh = 60;  // over the roofs along the avenue
    GetHost().SetDrawing(false);
    ASSERT_TRUE(FlyTo(standing + Vec3(0, kHigh, 0), 3, 15))
        << "he did not rise over the avenue; he got to " << hero->Position().y << " m";
    const Vec3 far = standing + Vec3(0, kHigh, 260);
    ASSERT_TRUE(FlyTo(far, 5, 60)) << "he did not fly up the avenue; he stopped "
                                   << engine::Distance(hero->Position(), far) << " m short";
    GetHost().SetDrawing(true);
    ASSERT_TRUE(WaitFor([&] { return !lamp->ActiveSelf(); }, 2))
        << "its sector stayed on " << engine::Distance(hero->Position(), standing) << " m from it";
    GetHost().SetDrawing(false);
    const Vec3 over = standing + Vec3(-3, 12, 10);
    const bool returned = FlyTo(standing + Vec3(0, kHigh, 10), 5, 60) && FlyTo(over, 2, 15);
    GetHost().SetDrawing(true);
    ASSERT_TRUE(returned) << "he did not fly back; he stopped " << engine::Distance(hero->Position(), over)
                          << " m from above the post";
    WaitFor([&] { return lamp->ActiveSelf(); }, 1);
    ASSERT_TRUE(lamp->ActiveSelf()) << "its sector never came back";
    EXPECT_FALSE(prop->AlreadyDynamic());
    EXPECT_LT(engine::Distance(lamp->Position(), standing), 0.01f);
    EXPECT_GT(engine::Dot(lamp->Up(), engine::kUp), 0.999f);
    LookAlong(standing - hero->Position());
    Screenshot("standing");
}

// Backed far down the kerb's lane for a long run-up, the taxi is driven at 70 km/h straight at the post and meets it
// nose on, moving further in a step than half its height: the crash is a blow like a slower one, so the post falls
// and the taxi goes on through where it stood, rather than stopping dead before a post still standing.
TEST_F(PeoplePlay, ATaxiDrivenHeadOnIntoALampPostAtSeventyFellsItAndGoesOnThrough) {
    auto* prop = PropAt({9.35f, 0.1f, -184.42f});
    ASSERT_NE(prop, nullptr);
    Object* lamp = &prop->Owner();
    const Vec3 standing = lamp->Position();
    game::DrivableVehicle* taxi = nullptr;
    float backed = 0;
    ASSERT_NO_FATAL_FAILURE(TakeTheTaxiDownTheKerb(30, taxi, backed, true));
    ASSERT_GT(backed, 25) << "he could not back down the kerb";
    const float impact = DriveIntoThePost(*taxi, *prop, 70, 1);
    ASSERT_TRUE(prop->AlreadyDynamic()) << "the post stands; the taxi got to " << taxi->Position().x << ", "
                                        << taxi->Position().z << " at " << taxi->Speed() << " km/h";
    EXPECT_GT(impact, 60) << "km/h";
    // Head on: the post meets the middle of the taxi's nose.
    const Vec3 heading = engine::Normalized(engine::Flat(taxi->Forward()));
    const Vec3 ahead = engine::Flat(standing - taxi->Position());
    const float off = engine::Length(ahead - heading * engine::Dot(ahead, heading));
    std::printf("impact %.1f km/h, %.2f m off the middle\n", impact, off);
    EXPECT_LT(off, 0.25f) << "m off the nose's middle";
    Frames(5);
    EXPECT_GT(taxi->Speed(), impact * 0.7f) << "km/h: the taxi stopped at the post";
    Screenshot("through");
    Press(Key::S);
    const bool fell = WaitFor([&] { return engine::Dot(lamp->Up(), engine::kUp) < 0.9f; }, 3);
    Release(Key::S);
    EXPECT_TRUE(fell) << "it did not fall";
    EXPECT_GT(engine::Distance(lamp->Position(), standing), 0.5f) << "it did not fall";
    Seconds(0.5f);
    Screenshot("felled");
}

TEST_F(PeoplePlay, ACollectibleOnARoofPaysAndStaysGoneAfterARestart) {
    auto* collections = game::CollectionPickUpsManager::Instance();
    ASSERT_NE(collections, nullptr);
    EXPECT_EQ(collections->Total(game::CollectionTypes::Bottle), 4);
    Object* roof = World().Find("Roofs/SpireTop");
    ASSERT_NE(roof, nullptr);
    Object* bottle = roof->Get<game::ObjectRespawner>()->ControlledObject();
    ASSERT_NE(bottle, nullptr);
    const int money = game::PlayerInfoManager::Money();
    const Vec3 spot = bottle->Position();
    // What the tables are found to lack on the way, as the log notes it.
    std::vector<std::string> untranslated;
    const engine::LogCapture log([&](engine::LogLevel level, std::string_view line) {
        if (line.find("Not found translation") != std::string_view::npos) untranslated.emplace_back(line);
        ExpectedLog::Check(level, line);
    });
    // From his start the hero takes off with F and flies up with W and the view, back over the avenue, clear of the
    // house fronts beside him, then across the roofs to the bottle on the spire.
    auto* motor = hero->Get<game::AnimationController>();
    ASSERT_NE(motor, nullptr);
    const Vec3 start = hero->Position();
    LookAlong(spot - start);
    Screenshot("spire-ahead");
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1)) << "F did not take him off";
    const Vec3 above{start.x - 2, spot.y + 5, start.z - 15};
    ASSERT_TRUE(FlyTo(above, 1.5f, 8)) << "he did not rise over the roofs; he got to " << hero->Position().y << " m";
    const bool over = FlyTo(spot + Vec3(0, 1, 0), 0.6f, 8) || !bottle->ActiveInHierarchy();
    Screenshot("over-the-spire");
    ASSERT_TRUE(over) << "he did not reach the bottle; he stopped " << engine::Distance(hero->Position(), spot)
                      << " m from it";
    ASSERT_TRUE(WaitFor([&] { return !bottle->ActiveInHierarchy(); }, 1)) << "he flew through it and left it";
    Frames(5);
    Screenshot("collected");
    EXPECT_GE(game::PlayerInfoManager::Money() - money, 2000);
    EXPECT_LE(game::PlayerInfoManager::Money() - money, 2200) << "paid more than once";
    EXPECT_EQ(collections->LastMessage(), "You have collected 1 / 4 of Bottle");
    EXPECT_EQ(collections->Collected(game::CollectionTypes::Bottle), 1);
    // The feed tells him so, in words the tables have.
    const std::string progress = "+You have collected 1 / 4 of Bottle";
    const bool told = WaitFor(
        [&] {
            for (const auto& line : game::InGameLogManager::Instance().Shown())
                if (line && line->Get<engine::Text>()->Content == progress) return true;
            return false;
        },
        3);
    EXPECT_TRUE(told) << "the feed did not say " << progress;
    Screenshot("told");
    EXPECT_THAT(untranslated, testing::IsEmpty());
    // F again and he drops onto the roof, where nothing lies any more.
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return !motor->IsSuperFlying(); }, 1));
    Seconds(2);
    EXPECT_NEAR(hero->Position().y, spot.y, 1.5f) << "he did not come down on the roof";
    EXPECT_EQ(roof->Get<game::ObjectRespawner>()->ControlledObject(), nullptr);

    // Killed in the background before it could quit, as a phone's system does.
    RestartAfterKill("Game");
    Frames(30);
    roof = World().Find("Roofs/SpireTop");
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->Get<game::ObjectRespawner>()->ControlledObject(), nullptr);
    for (auto* left : World().FindAllOfType<game::CollectionPickup>())
        EXPECT_GT(engine::Distance(left->Position(), spot), 3) << "a bottle lies on the spire again";
    EXPECT_NE(World().Find("Roofs/TowerTop")->Get<game::ObjectRespawner>()->ControlledObject(), nullptr);
    EXPECT_EQ(game::CollectionPickUpsManager::Instance()->Collected(game::CollectionTypes::Bottle), 1);
}

}  // namespace
}  // namespace support

namespace support {
namespace {

TEST_F(PeoplePlay, EveryRoundAnArmedPersonCarriesHasAPickupToDrop) {
    std::set<game::AmmoTypes> carried;
    for (const char* kind : {"police", "gang_red_1", "gang_red_2", "gang_plum_1", "soldier", "TurfGuard"}) {
        auto person = App().Assets().Get<engine::Template>(std::string("templates/npc/") + kind + ".yaml");
        const auto* links = person->Get<game::SpecificNPCLinks>();
        ASSERT_TRUE(links && links->UsingWeapons) << kind;
        for (const auto* gun : links->UsingWeapons->Root().FindAllInChildren<game::RangedWeapon>(true)) {
            carried.insert(gun->AmmoType);
        }
    }
    EXPECT_FALSE(carried.empty());
    for (game::AmmoTypes type : carried) {
        game::PickUp* drop = nullptr;
        EXPECT_NO_THROW(drop = game::PickUpManager::Instance().GenerateBulletsOnPoint(hero->Position(), type))
            << engine::EnumName(type);
        EXPECT_NE(drop, nullptr);
    }
}

}  // namespace
}  // namespace support

namespace support {
namespace {

// A robot that has come for the hero and stands right before him brings its fists down on the ground rather than
// swinging, and the blast throws him.
TEST_F(PeoplePlay, ARobotUpCloseSmashesTheGroundAndThrowsTheHero) {
    // On the stunt park, where robots hunt and nobody walks between them.
    PutHeroAt(Vec3(190, 0.1f, -240), Vec3(200, 0.1f, -240));
    auto kind = App().Assets().Get<engine::Template>("templates/npc/robot.yaml");
    const Vec3 at = hero->Position() + engine::Flat(hero->Forward()) * 1.6f;
    engine::Object* made = game::PoolManager::Instance().GetFromPool(
        *kind, at, engine::LookRotation(engine::Normalized(engine::Flat(hero->Position() - at))));
    ASSERT_NE(made, nullptr);
    auto* robot = made->Get<game::BaseNPC>();
    ASSERT_NE(robot, nullptr);
    robot->OnAlarm(player);
    ASSERT_NE(dynamic_cast<game::SmartHumanoidController*>(robot->CurrentController()), nullptr);
    const float full = player->Health.Current;
    const Vec3 stood = hero->Position();
    bool smashing = false;
    bool shot = false;
    const bool hurt = WaitFor(
        [&] {
            smashing = smashing || (robot->NPCAnimator && robot->NPCAnimator->GetBool("DoSmash"));
            if (smashing && !shot) {
                Frames(8);
                Screenshot("smashing");
                shot = true;
            }
            return player->Health.Current < full;
        },
        8);
    EXPECT_TRUE(smashing) << "it swung rather than smashed";
    ASSERT_TRUE(hurt) << "the hero was never hurt; the robot stands "
                      << engine::Distance(robot->Position(), hero->Position()) << " m off";
    // Thrown down a few metres off, not flung out of the city.
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 1)) << "he kept his feet";
    float farthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        if (engine::Object* body = player->GetRagdollHips())
            farthest = std::max(farthest, engine::Distance(body->Position(), stood));
        if (frame == 12) Screenshot("thrown");
    }
    EXPECT_GT(farthest, 0.5f) << "not thrown";
    EXPECT_LT(farthest, 12) << "flung";
    // While he lies there the robot strikes him no more, or each smash would throw him down again as he rose.
    int blows = 0;
    player->DamageEvent.Add(hero, [&](float, game::HitEntity*) {
        if (player->CurrentRagdoll() && (player->LastDamageType == game::DamageType::MeleeHit ||
                                         player->LastDamageType == game::DamageType::Explosion))
            ++blows;
    });
    bool smashedAgain = false;
    const bool rose = WaitFor(
        [&] {
            if (player->CurrentRagdoll() && robot->NPCAnimator && robot->NPCAnimator->GetBool("DoSmash"))
                smashedAgain = true;
            return player->CurrentRagdoll() == nullptr;
        },
        15);
    EXPECT_TRUE(rose) << "he never got up";
    // Knocked down again right before it, by a car say, he lies within its reach.
    const Vec3 before = robot->Position() + engine::Flat(robot->Owner().Forward()) * 1.4f;
    hero->SetPosition(before);
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Frames(2);
    player->ReplaceOnRagdoll(true);
    ASSERT_NE(player->CurrentRagdoll(), nullptr);
    WaitFor(
        [&] {
            if (player->CurrentRagdoll() && robot->NPCAnimator && robot->NPCAnimator->GetBool("DoSmash"))
                smashedAgain = true;
            return player->CurrentRagdoll() == nullptr;
        },
        15);
    EXPECT_FALSE(smashedAgain) << "it smashed at him where he lay";
    EXPECT_EQ(blows, 0) << "it struck him where he lay";
}

// A lone officer, turf guard or robot that opens fire on a hero who stands still in the open, from near or far, misses
// some of its shots and leaves him time: alone, an officer or a guard takes half a minute and more to fell him, and a
// robot a score of seconds, where they once struck with nearly every round and felled him in a dozen.
TEST_F(PeoplePlay, ALoneGunmanFiringOnAStandingHeroMissesSomeShotsAndLeavesHimTime) {
    struct Case {
        const char* kind;
        float metres;
        float mostPerSecond;  ///< the hurt he may deal a second, from his first shot on
    };
    // Of all a kind's shots from near and far: a round wide by a few degrees still strikes nearly every time from
    // 5 m, and one case alone would now and then show every shot striking.
    std::map<std::string, std::pair<int, int>> shotsAndHits;
    for (const Case c :
         {Case{"police", 5, 4.5f}, Case{"police", 15, 4.5f}, Case{"police", 30, 4.5f}, Case{"TurfGuard", 5, 4.5f},
          Case{"TurfGuard", 15, 4.5f}, Case{"TurfGuard", 30, 4.5f}, Case{"robot", 30, 8}}) {
        SCOPED_TRACE(fmt::format("{} from {} m", c.kind, c.metres));
        PutHeroAt(Vec3(190, 0.1f, -240), Vec3(200, 0.1f, -240));
        // Alone with the one who shoots: the robots that hunt on the stunt park are taken off it.
        for (game::BaseNPC* other : World().FindAllOfType<game::BaseNPC>()) {
            if (engine::Distance(other->Position(), hero->Position()) < 80)
                game::PoolManager::Instance().ReturnToPool(other);
        }
        auto kind = App().Assets().Get<engine::Template>(fmt::format("templates/npc/{}.yaml", c.kind));
        const Vec3 at = hero->Position() + Vec3(c.metres, 0, 0);
        engine::Object* made = game::PoolManager::Instance().GetFromPool(
            *kind, at, engine::LookRotation(engine::Normalized(engine::Flat(hero->Position() - at))));
        ASSERT_NE(made, nullptr);
        auto* npc = made->Get<game::BaseNPC>();
        npc->OnAlarm(player);
        auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
        ASSERT_NE(smart, nullptr);
        int hits = 0, shots = 0;
        float hurt = 0, distances = 0;
        double first = -1, lastShot = -1;
        const double start = World().Time().Now();
        player->DamageEvent.Add(hero, [&](float dealt, game::HitEntity* by) {
            if (by != npc->StatusNpc.Get()) return;
            ++hits;
            hurt += dealt;
        });
        // Twenty seconds under his fire, patched up as he is hurt so that he stands through them.
        constexpr float kUnderFire = 20;
        for (int frame = 0; frame < static_cast<int>(kUnderFire / kFrame); ++frame) {
            SecondsUndrawn(kFrame);
            // Robots keep coming to him, from the stunt park and out of the traffic's cars: each is sent off as it
            // nears, or its smash, no shot of the one who fires, throws him down and the gunman waits for him to rise.
            for (game::BaseNPC* other : World().FindAllOfType<game::BaseNPC>()) {
                if (other != npc && other->Owner().Tag == "Robot" &&
                    engine::Distance(other->Position(), hero->Position()) < 40)
                    game::PoolManager::Instance().ReturnToPool(other);
            }
            auto* gun = dynamic_cast<game::RangedWeapon*>(smart->WeaponController->CurrentWeapon());
            if (gun && gun->LastAttackTime() != lastShot && gun->LastAttackTime() > start) {
                lastShot = gun->LastAttackTime();
                ++shots;
                distances += engine::Distance(npc->Position(), hero->Position());
                if (first < 0) first = World().Time().Now() - start;
            }
            player->Health.Current = player->Health.Max;
        }
        player->DamageEvent.RemoveAll(hero);
        const float perSecond = first >= 0 ? hurt / static_cast<float>(kUnderFire - first) : 0;
        std::printf(
            "%s from %.0f m: %d shots, %d hurt him, %.0f hurt (%.1f a second from the first shot, at %.2f s), "
            "shot from %.1f m\n",
            c.kind, c.metres, shots, hits, hurt, perSecond, first, shots ? distances / shots : 0.0f);
        EXPECT_GT(hurt, 0) << "he never hurt the hero";
        EXPECT_LE(perSecond, c.mostPerSecond) << "he fells a hero who stands in " << 100 / perSecond << " s";
        shotsAndHits[c.kind].first += shots;
        shotsAndHits[c.kind].second += hits;
        game::PoolManager::Instance().ReturnToPool(made);
        Seconds(4);
    }
    // A blow of the fists, the bat or a robot's smash counts among the hurts, but is no shot.
    for (const auto& [kind, counts] : shotsAndHits) {
        if (counts.first >= 8) {
            EXPECT_LT(counts.second, counts.first) << kind << ": every shot struck";
        }
    }
}

TEST_F(PeoplePlay, TheRespawnersStreetPropsAndTrafficLightsOfTheCityAreOnExactlyInTheSectorsRoundTheHero) {
    const auto* sectors = World().FindOfType<game::SectorManager>();
    ASSERT_NE(sectors, nullptr);
    const std::vector<int> active = sectors->GetAllActiveSectors();
    const auto near = [&](const Object& object) {
        return std::ranges::find(active, sectors->GetSector(object.Position())) != active.end();
    };
    int on = 0;
    const auto expect = [&](const Object& object) {
        EXPECT_EQ(object.ActiveSelf(), near(object)) << object.Path() << " is not switched with its sector";
        on += object.ActiveSelf();
    };
    // Every respawner is authored off, so one left out of the stash never spawns; every prop is authored on, so one
    // left out would stand everywhere at once.
    for (const auto* respawner : World().FindAllOfType<game::ObjectRespawner>(true)) expect(respawner->Owner());
    const auto props = World().FindAllOfType<game::PseudoDynamicObject>(true);
    EXPECT_GT(props.size(), 600u) << "the baked street furniture";
    for (const auto* prop : props) expect(prop->Owner());
    const auto lights = World().FindAllOfType<game::TrafficLight>(true);
    EXPECT_GT(lights.size(), 100u) << "the baked traffic lights";
    for (const auto* light : lights) expect(light->Owner());
    EXPECT_GT(on, 40);
}

TEST_F(PeoplePlay, AKnifeCrateLiesAcrossTheAvenueFromTheStartAndTheHeroTakesIt) {
    Object* point = World().Find("KnifeByTheStart");
    ASSERT_NE(point, nullptr);
    auto* respawner = point->Get<game::ObjectRespawner>();
    ASSERT_TRUE(WaitFor([&] { return respawner->ControlledObject() != nullptr; }, 3)) << "no crate by the start";
    Object* crate = respawner->ControlledObject();
    EXPECT_TRUE(crate->ActiveInHierarchy());
    EXPECT_LT(engine::Distance(crate->Position(), point->Position()), 0.5f);
    PutHeroAt(hero->Position(), crate->Position());
    LookAlong(crate->Position() - hero->Position());
    Screenshot("crate-ahead");
    ASSERT_TRUE(WalkTo([&] { return crate->Position(); }, 0.3f, 20) || !crate->ActiveInHierarchy())
        << "he never got there";
    EXPECT_TRUE(WaitFor([&] { return !crate->ActiveInHierarchy(); }, 2)) << "he walked over it and left it";
    EXPECT_TRUE(game::PickUpManager::Instance().PickupWasTaked(*crate->Get<game::PickUp>()));
    EXPECT_EQ(respawner->ControlledObject(), nullptr);
    Seconds(0.5f);
    Screenshot("crate-taken");
}

}  // namespace
}  // namespace support

namespace support {
namespace {

// From his start the hero walks down the pavement and punches a passer-by, then walks up it and punches another: the
// second crime brings a star, and a police car comes with its siren; its officer gets out and fights him. Thirty
// seconds after the last crime the star cools off.
TEST_F(PeoplePlay, TwoPassersByStruckBringAStarAndAPoliceCarWhoseOfficerFightsThenTheStarCools) {
    auto* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    game::FactionsManager& factions = game::FactionsManager::Instance();
    game::BaseNPC* lady = nullptr;
    StrikeTheClerkThenALady(lady);
    if (HasFatalFailure()) return;
    EXPECT_EQ(factions.Stars(), 1) << "no star for the second crime";
    // The head-up display shows it at once: the first star lit, the next still grey.
    const auto starLit = [&](const char* star) {
        const Object* mark = World().Find(std::string("Hud/Strip/Stars/") + star);
        const auto* text = mark ? mark->Get<engine::Text>() : nullptr;
        return text && text->Colour.a > 0.9f;
    };
    Frames(1);
    EXPECT_TRUE(starLit("One")) << "the star earned is not shown";
    EXPECT_FALSE(starLit("Two"));
    // The star's picture is taken now: by the time the police car comes it may well have cooled, thirty seconds
    // after the crime, and the display greys it then.
    LookAlong(lady->Position() - hero->Position());
    Screenshot("star");

    // A police car comes as soon as the full streets leave it a place, as a car drives out of the active sectors.
    game::Autopilot* police = AwaitPoliceCar(30);
    ASSERT_NE(police, nullptr) << "no police car came in half a minute";
    const auto sinceCrime = [&] { return static_cast<float>(World().Time().Now() - factions.LastCrimeTime()); };
    std::printf("the police car set out %.1f s after the crime, %.0f m off\n", sinceCrime(),
                engine::Distance(police->Vehicle()->Position(), hero->Position()));
    const PoliceCame came = FollowPoliceCar(*police, *hero, [&] {
        LookAlong(police->Vehicle()->Position() - hero->Position());
        Screenshot("police-coming");
    });
    std::printf("its officer %s %.1f s after the crime; the car came within %.0f m\n",
                came.officerOut ? "got out" : "was still in it", sinceCrime(), came.closest);
    if (came.car) {
        LookAlong(came.car->Position() - hero->Position());
        Screenshot("police-came");
    }
    game::DrivableVehicle* car = came.car;
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(came.siren) << "no siren";
    ASSERT_TRUE(came.officerOut) << "the officer never got out; the car came within " << came.closest << " m";
    EXPECT_LT(engine::Distance(car->Position(), hero->Position()), 25) << "it stopped far off";
    game::SmartHumanoidController* officer = nullptr;
    game::BaseNPC* officerNpc = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
                auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
                if (smart && npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police &&
                    smart->EnemyTarget() == player && engine::Distance(npc->Position(), car->Position()) < 25) {
                    officer = smart;
                    officerNpc = npc;
                }
            }
            return officer != nullptr;
        },
        5))
        << "no officer by the car fights the hero";
    LookAlong(officer->Owner().Position() - hero->Position());
    Screenshot("officer");
    // He only waits for the star to cool: the officer's pistol or fists would knock him out before it did, by luck
    // or not as the officer comes at him, and a knock-out clears the stars and brings him back at the hospital.
    player->Immortal = true;

    // Fighting means landing something on him: a blow or a shot of an officer's, read from the last hit he took, which
    // an immortal hero still notes.
    player->LastHitOwner = nullptr;
    const auto officerHit = [&] {
        const game::HitEntity* by = player->LastHitOwner.Get();
        return by && by->Faction == game::Faction::Police;
    };
    EXPECT_TRUE(WaitFor(officerHit, std::max(1.0f, 25 - sinceCrime())))
        << "the officer took the hero for his foe but landed nothing on him in " << sinceCrime() << " s";
    std::printf("an officer's first hit on him %.1f s after the crime\n", sinceCrime());

    // The star holds for thirty seconds after the last crime, and cools after them.
    if (sinceCrime() < 25) {
        SecondsUndrawn(25 - sinceCrime());
        EXPECT_EQ(factions.Stars(), 1) << "the star cooled " << sinceCrime() << " s after the crime";
    }
    // He keeps the police car in sight as the star cools.
    LookAlong(car->Position() - hero->Position());
    SecondsUndrawn(std::max(0.0f, 30 - sinceCrime()) + 12);
    EXPECT_EQ(factions.Stars(), 0) << "the star did not cool";
    EXPECT_FALSE(starLit("One")) << "the star cooled, but the display still shows it";
    player->Immortal = false;

    // With the star grey the police give him up: the officer goes back to his quiet ways, his car leaves once he no
    // longer looks at it, and no officer shoots the hero any more.
    ASSERT_TRUE(player->IsActiveAndEnabled()) << "the officer shot the hero down while the star was lit";
    const auto fighting = [&] {
        int officers = 0;
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            auto* smart = dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController());
            officers += smart && npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police &&
                        smart->EnemyTarget() == player;
        }
        return officers;
    };
    EXPECT_EQ(fighting(), 0) << "an officer still fights the hero with every star grey";
    if (officerNpc->Owner().ActiveInHierarchy()) {
        EXPECT_NE(officerNpc->CurrentControllerType(), game::BaseNPC::NPCControllerType::Smart);
    }
    ASSERT_TRUE(car->Owner().ActiveInHierarchy()) << "the police car vanished before his eyes";
    // The officer it let out goes back with it.
    const bool ownOfficer = officerNpc->Owner().ActiveInHierarchy() && police->Officer() &&
                            police->Officer() == officerNpc->StatusNpc.Get();
    Screenshot("police-stood-down");
    // He turns his back on the car and its officer, and walks off.
    const float health = player->Health.Current;
    const auto away = [&] {
        Vec3 from = car->Position() - hero->Position();
        if (officerNpc->Owner().ActiveInHierarchy())
            from = engine::Normalized(from) + engine::Normalized(officerNpc->Position() - hero->Position());
        return -from;
    };
    LookAlong(away());
    Press(Key::W);
    const bool left = WaitFor([&] { return !car->Owner().ActiveInHierarchy(); }, 6);
    Release(Key::W);
    EXPECT_TRUE(left) << "the police car stays on the case";
    if (ownOfficer) {
        EXPECT_FALSE(officerNpc->Owner().ActiveInHierarchy()) << "the officer it let out stays behind";
    }
    Seconds(10);
    EXPECT_EQ(fighting(), 0);
    EXPECT_GE(player->Health.Current, health) << "shot at with every star grey";
    Screenshot("police-gone");
}

// The star cools while the police car that came for it stands in the hero's view, its officer out beside it. Two new
// crimes there, in sight of it, light a star again: the officer near by fights him again, and a police car comes for
// the star with its siren, whose officer gets out: a car stood down no longer keeps the place of the next.
TEST_F(PeoplePlay, TwoNewCrimesInSightOfAPoliceCarThatStoodDownBringAPoliceCarAgain) {
    game::FactionsManager& factions = game::FactionsManager::Instance();
    game::BaseNPC* lady = nullptr;
    StrikeTheClerkThenALady(lady);
    if (HasFatalFailure()) return;
    ASSERT_EQ(factions.Stars(), 1) << "no star for the second crime";
    game::Autopilot* first = AwaitPoliceCar(30);
    ASSERT_NE(first, nullptr) << "no police car came in half a minute";
    const PoliceCame came =
        FollowPoliceCar(*first, *hero, [&] { LookAlong(first->Vehicle()->Position() - hero->Position()); });
    game::DrivableVehicle* car = came.car;
    ASSERT_NE(car, nullptr);
    ASSERT_TRUE(came.officerOut) << "the officer never got out; the car came within " << came.closest << " m";

    // He keeps the car in view as the star cools, and it stands down where it is. The officer who fights him
    // meanwhile would knock him out before it cooled, by luck or not, and a knock-out clears the stars.
    const auto sinceCrime = [&] { return static_cast<float>(World().Time().Now() - factions.LastCrimeTime()); };
    LookAlong(car->Position() - hero->Position());
    player->Immortal = true;
    SecondsUndrawn(std::max(0.0f, 30 - sinceCrime()) + 12);
    player->Immortal = false;
    ASSERT_EQ(factions.Stars(), 0) << "the star did not cool";
    ASSERT_TRUE(player->IsActiveAndEnabled()) << "the officer shot the hero down while the star was lit";
    ASSERT_TRUE(car->Owner().ActiveInHierarchy()) << "the police car vanished before his eyes";
    EXPECT_FALSE(first->IsWorking()) << "the car stays on the case with every star grey";
    Screenshot("stood-down");

    // Two passers-by, one after the other, come down the pavement between him and the car; he strikes each.
    for (int struck = 0; struck < 2; ++struck) {
        const Vec3 toCar = engine::Normalized(engine::Flat(car->Position() - hero->Position()));
        game::BaseNPC* passer = PasserBy(hero->Position() + toCar * 3.0f + Vec3(0, 0.1f, 0), -toCar);
        ASSERT_NE(passer, nullptr);
        ASSERT_TRUE(WalkTo([&] { return passer->Position(); }, 0.9f, 10))
            << "the hero walks up to passer-by " << struck;
        ASSERT_TRUE(PunchUntil([&] { return Hurt(*passer); }, 3)) << "the punch lands";
    }
    EXPECT_EQ(factions.Stars(), 1) << "no star for the two new crimes";
    // The officer the car let out, back on his quiet ways, hears the blows within a shout and takes the hero on
    // again. His pistol would kill the hero, who only waits for the new car, before it came: a death clears the
    // stars and the car turns back.
    game::BaseNPC* stoodBy = nullptr;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
        if (npc->Owner().ActiveInHierarchy() && first->Officer() && npc->StatusNpc.Get() == first->Officer())
            stoodBy = npc;
    if (stoodBy && engine::Distance(stoodBy->Position(), hero->Position()) < game::BaseStatusNPC::AlarmShoutRange - 2) {
        EXPECT_TRUE(WaitFor(
            [&] {
                auto* smart = dynamic_cast<game::SmartHumanoidController*>(stoodBy->CurrentController());
                return smart && smart->EnemyTarget() == player;
            },
            3))
            << "the officer who stood by saw the blows and let them be";
    }
    player->Immortal = true;
    LookAlong(car->Position() - hero->Position());
    Screenshot("star-again");

    game::Autopilot* police = AwaitPoliceCar(40);
    ASSERT_NE(police, nullptr) << "no police car came for the new star while the one that stood down stayed in view";
    // Out of his view, the car that stood down would have gone and freed its place anyway.
    ASSERT_TRUE(car->Owner().ActiveInHierarchy()) << "the stood-down car left his view before the new one came";
    std::printf("a police car set out %.1f s after the new crimes, %.0f m off, %s\n", sinceCrime(),
                engine::Distance(police->Vehicle()->Position(), hero->Position()),
                police == first ? "the one that stood down" : "a new one");
    const PoliceCame again = FollowPoliceCar(*police, *hero, [&] {
        LookAlong(police->Vehicle()->Position() - hero->Position());
        Screenshot("police-again");
    });
    ASSERT_NE(again.car, nullptr);
    EXPECT_TRUE(again.siren) << "no siren";
    EXPECT_TRUE(again.officerOut) << "the officer never got out; the car came within " << again.closest << " m";
    if (again.officerOut) {
        Seconds(3.5f);
        LookAlong(again.car->Position() - hero->Position());
        Screenshot("officer-again");
    }
}
}  // namespace
}  // namespace support
namespace support {
namespace {

// At the traffic a new player gets (the least, after the device check), the hero kicks two passers-by down the
// pavement, each kick a blow and a kill, two crimes, and then punches two more: three stars in all. A police car comes
// with its siren, its officer gets out and fights; the full streets give way to a second car while he fights, for the
// stars allow a car each. Thirty seconds after the last kick the stars begin to cool.
TEST_F(PeoplePlay, ThreeStarsKickedUpAtTheLeastTrafficBringAPoliceCarAndThenAnother) {
    game::TrafficManager* traffic = nullptr;
    game::SuperKick* kick = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadyToKickAtTheLeastTraffic(traffic, kick));
    game::FactionsManager& factions = game::FactionsManager::Instance();
    // The officers' pistols would put him down while he waits for his breath, and a knock-out clears the stars.
    player->Immortal = true;
    // Every police car that sets out, and whether its siren sounded.
    std::map<game::Autopilot*, bool> setOut;
    const auto watch = [&] {
        for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>()) {
            if (!pilot->IsWorking() || !pilot->IsCopCar || !pilot->Vehicle()) continue;
            auto* siren = pilot->Vehicle()->FindInChildren<game::PoliceSiren>();
            setOut[pilot] = setOut[pilot] || (siren && siren->Working());
        }
        return false;
    };
    // Two kicks while his breath lasts, then his fists for the third star. A blow that meets the officer come to
    // fight him, rather than the passer-by, is no crime: another passer-by comes.
    for (int struck = 0; struck < 6 && factions.Stars() < 3; ++struck) {
        PutHeroAt(Vec3(11, 0.1f, -160), Vec3(11, 0.1f, -140));
        // Each comes down the pavement at him, a step off.
        game::BaseNPC* passer = PasserBy(hero->Position() + engine::Flat(hero->Forward()) * 1.3f, -hero->Forward());
        ASSERT_NE(passer, nullptr);
        if (struck < 2) {
            ASSERT_TRUE(WaitFor([&] { return watch() || kick->KickConditions(); }, 3))
                << "no kick for passer-by " << struck << ", stamina " << player->Stamina();
            Tap(Key::X);
            WaitFor([&] { return watch() || passer->StatusNpc->IsDead(); }, 3);
        } else {
            PunchUntil([&] { return watch() || Hurt(*passer); }, 3);
        }
        std::printf("passer-by %d: %s, police at %.1f\n", struck,
                    passer->StatusNpc->IsDead() ? "killed"
                    : Hurt(*passer)             ? "hurt"
                                                : "missed",
                    factions.GetPlayerRelationsValue(game::Faction::Police));
    }
    ASSERT_EQ(factions.Stars(), 3);
    const double lastCrime = factions.LastCrimeTime();
    Screenshot("three-stars");

    // A car for each of the first two stars within twenty seconds of the last kick; one of them lets its officer
    // out to fight him.
    WaitFor([&] { return watch() || setOut.size() >= 2; }, 20);
    ASSERT_GE(setOut.size(), 1u) << "no police car came for three stars";
    EXPECT_GE(setOut.size(), 2u) << "one police car for three stars; " << traffic->CurrentVehicleCount() << " cars of "
                                 << traffic->MaxCountVehicles << " out";
    EXPECT_TRUE(std::ranges::any_of(setOut, [](const auto& car) { return car.second; })) << "no siren";
    EXPECT_LE(traffic->CurrentCopsVehicleCount(), 3);
    game::SmartHumanoidController* officer = nullptr;
    const auto officerFights = [&] {
        for (const auto& [pilot, siren] : setOut) {
            game::BaseStatusNPC* out = pilot->Officer();
            auto* npc = out ? out->FindInParents<game::BaseNPC>(true) : nullptr;
            auto* smart = npc ? dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController()) : nullptr;
            if (smart && smart->EnemyTarget() == player) officer = smart;
        }
        return officer != nullptr;
    };
    ASSERT_TRUE(WaitFor([&] { return watch() || officerFights(); }, 40)) << "no officer got out to fight him";
    LookAlong(officer->Owner().Position() - hero->Position());
    Seconds(0.5f);
    Screenshot("officer");

    // The stars hold for thirty seconds after the last crime, then cool a tenth of a point a second.
    const auto sinceCrime = [&] { return static_cast<float>(World().Time().Now() - lastCrime); };
    ASSERT_EQ(factions.LastCrimeTime(), lastCrime) << "a crime meanwhile";
    if (sinceCrime() < 29) {
        SecondsUndrawn(29 - sinceCrime());
        EXPECT_EQ(factions.Stars(), 3) << sinceCrime() << " s after the last crime";
    }
    SecondsUndrawn(std::max(0.0f, 35 - sinceCrime()));
    const float police = factions.GetPlayerRelationsValue(game::Faction::Police);
    EXPECT_LT(police, -5) << "cooled too fast";
    EXPECT_GT(police, -6) << "not cooling";
}

// With no star lit the hero walks up to the officer at the corner south of his start and punches him: one crime, no
// star, but the officer takes him on. The hero stands there, the officer in his view; thirty seconds after the blow
// the officer gives him up, rather than shooting at him for as long as he sees him.
TEST_F(PeoplePlay, AnOfficerStruckWithNoStarLitGivesTheHeroUpThirtySecondsAfterTheBlow) {
    game::FactionsManager& factions = game::FactionsManager::Instance();
    game::BaseNPC* officer = Held("Officer");
    ASSERT_NE(officer, nullptr);
    ASSERT_EQ(officer->StatusNpc->Faction, game::Faction::Police);
    PutHeroAt(officer->Position() + Vec3(0, 0, 3.5f), officer->Position());
    ASSERT_TRUE(WalkTo([&] { return officer->Position(); }, 0.9f, 5)) << "the hero walks up to the officer";
    ASSERT_TRUE(PunchUntil([&] { return Hurt(*officer); }, 3)) << "the punch lands";
    const double struck = factions.LastCrimeTime();
    // His pistol would knock the hero out, and a knock-out calls everyone off by itself.
    player->Immortal = true;
    EXPECT_EQ(factions.Stars(), 0);
    const auto fights = [&] {
        auto* smart = dynamic_cast<game::SmartHumanoidController*>(officer->CurrentController());
        return officer->Owner().ActiveInHierarchy() && smart && smart->EnemyTarget() == player;
    };
    ASSERT_TRUE(WaitFor(fights, 10)) << "the officer struck did not take him on";
    LookAlong(officer->Position() - hero->Position());
    Screenshot("officer-fights");
    const auto since = [&] { return static_cast<float>(World().Time().Now() - struck); };
    // He keeps the officer in view, as a player would who waits to see what he does.
    while (since() < 25) {
        SecondsUndrawn(1);
        LookAlong(officer->Position() - hero->Position());
    }
    EXPECT_TRUE(fights()) << "he gave up within the police's wait, " << since() << " s on";
    EXPECT_EQ(factions.LastCrimeTime(), struck) << "a crime meanwhile";
    const bool gaveUp = WaitFor(
        [&] {
            LookAlong(officer->Position() - hero->Position());
            return !fights();
        },
        10);
    EXPECT_TRUE(gaveUp) << "the officer still takes the hero on " << since() << " s after the blow with no star lit";
    EXPECT_GE(since(), 30) << "he gave up within the police's wait";
    Seconds(0.5f);
    Screenshot("officer-gave-up");
}

// At the traffic a new player gets, the hero stands on the pavement by his start and kicks a passer-by dead: the blow
// and the kill, two crimes, light the first star. The kick throws her body up the street, where it stays. A police
// car comes for the star with its siren, and its officer gets out and fights; thirty seconds after the kick the star
// begins to cool.
TEST_F(PeoplePlay, APasserByKickedDeadLeavesHerBodyAndTheStarBringsAPoliceCarWhoseOfficerFights) {
    game::TrafficManager* traffic = nullptr;
    game::SuperKick* kick = nullptr;
    ASSERT_NO_FATAL_FAILURE(ReadyToKickAtTheLeastTraffic(traffic, kick));
    game::FactionsManager& factions = game::FactionsManager::Instance();
    // The police car that sets out, which may come, let its officer out and stop driving before he looks round.
    game::Autopilot* police = nullptr;
    bool siren = false;
    const auto watch = [&] {
        for (game::Autopilot* pilot : World().FindAllOfType<game::Autopilot>())
            if (!police && pilot->IsWorking() && pilot->IsCopCar && pilot->Vehicle()) police = pilot;
        auto* sounding = police && police->Vehicle() ? police->Vehicle()->FindInChildren<game::PoliceSiren>() : nullptr;
        siren = siren || (sounding && sounding->Working());
        return false;
    };
    PutHeroAt(Vec3(11, 0.1f, -172), Vec3(11, 0.1f, -150));
    game::BaseNPC* passer = PasserBy(hero->Position() + engine::Flat(hero->Forward()) * 1.3f, -hero->Forward());
    ASSERT_NE(passer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 3)) << "no kick, stamina " << player->Stamina();
    Tap(Key::X);
    ASSERT_TRUE(WaitFor([&] { return passer->StatusNpc->IsDead(); }, 3)) << "the kick did not kill her";
    const double kicked = World().Time().Now();
    const auto since = [&] { return static_cast<float>(World().Time().Now() - kicked); };
    EXPECT_EQ(factions.Stars(), 1) << "police at " << factions.GetPlayerRelationsValue(game::Faction::Police);

    // Her body, the one lying nearest as she falls: a ragdoll's own object stays where it was made, its hips go
    // where the body does.
    Object* hips = nullptr;
    WaitFor(
        [&] {
            watch();
            for (auto* lying : World().FindAllOfType<game::RagdollWakeUper>()) {
                Object* bone = lying->Owner().ActiveInHierarchy() ? lying->Owner().Find("metarig/hips") : nullptr;
                if (bone && (!hips || engine::Distance(bone->Position(), hero->Position()) <
                                          engine::Distance(hips->Position(), hero->Position())))
                    hips = bone;
            }
            return hips != nullptr;
        },
        0.5f);
    ASSERT_NE(hips, nullptr) << "no body after the kick";
    WaitFor(watch, 4);
    const Vec3 rest = hips->Position();
    const float off = engine::Distance(engine::Flat(rest), engine::Flat(hero->Position()));
    std::printf("her body came to rest %.1f m off, %.2f m up\n", off, rest.y);
    EXPECT_GT(rest.y, -0.2f) << "under the street";
    LookAlong(rest - hero->Position());
    WaitFor(watch, 0.5f);
    Screenshot("body");
    WaitFor(watch, 3);
    ASSERT_TRUE(hips->ActiveInHierarchy()) << "her body went " << since() << " s after the kick";

    player->Immortal = true;  // a knock-out by the officer clears the stars
    WaitFor([&] { return watch() || police; }, 20);
    ASSERT_NE(police, nullptr) << "no police car came for the star; " << traffic->CurrentVehicleCount() << " cars of "
                               << traffic->MaxCountVehicles << " out";
    std::printf("a police car was out %.1f s after the kick, %.0f m off\n", since(),
                engine::Distance(police->Vehicle()->Position(), hero->Position()));
    const PoliceCame came = FollowPoliceCar(*police, *hero, [&] {
        LookAlong(police->Vehicle()->Position() - hero->Position());
        Screenshot("police-coming");
    });
    ASSERT_NE(came.car, nullptr);
    EXPECT_TRUE(siren || came.siren) << "no siren";
    ASSERT_TRUE(came.officerOut) << "the officer never got out; the car came within " << came.closest << " m";
    std::printf("its officer was out %.1f s after the kick\n", since());
    game::SmartHumanoidController* officer = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            game::BaseStatusNPC* out = police->Officer();
            auto* npc = out ? out->FindInParents<game::BaseNPC>(true) : nullptr;
            officer = npc ? dynamic_cast<game::SmartHumanoidController*>(npc->CurrentController()) : nullptr;
            return officer && officer->EnemyTarget() == player;
        },
        5))
        << "the officer does not fight";
    LookAlong(officer->Owner().Position() - hero->Position());
    Seconds(0.5f);
    Screenshot("officer");

    // The star holds for thirty seconds after the kick, then cools.
    EXPECT_EQ(factions.LastCrimeTime(), kicked) << "a crime meanwhile";
    if (since() < 29) {
        SecondsUndrawn(29 - since());
        EXPECT_EQ(factions.Stars(), 1) << "the star cooled " << since() << " s after the kick";
    }
    SecondsUndrawn(std::max(0.0f, 42 - since()));
    EXPECT_EQ(factions.Stars(), 0) << "the star did not cool";
}

}  // namespace
}  // namespace support
