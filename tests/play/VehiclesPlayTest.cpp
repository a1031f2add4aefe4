#include <gmock/gmock.h>

#include "StandIn.h"
#include "engine/assets/Node.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/StaticColliders.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Key;
using engine::Vec3;

/// The vehicles in the game scene, played with the keys: the hero walks to a parked car, gets in with E, and drives
/// it with WASD.
class VehiclesPlayTest : public support::PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        // Until the game scene carries the city's colliders and the hero's own body, the test lays the one and
        // walks the other with the stand-in.
        if (!World().FindOfType<StaticColliders>()) {
            colliders = engine::Template::FromNode(
                World(),
                engine::Node::Parse("{model: world/colliders.glb, components: {StaticColliders: {}}}", "Colliders"),
                "Colliders");
            World().Instantiate(*colliders);
        }
        hero = World().Find("Hero");
        ASSERT_NE(hero, nullptr);
        if (!hero->Get<AnimationController>()) hero->Add<StandIn>();
        player = hero->Get<Player>();
        interactions = PlayerInteractionsManager::Instance();
        ASSERT_NE(interactions, nullptr);
        Seconds(1);
    }

    DrivableVehicle& Parked(const char* name) {
        engine::Object* place = World().Find(std::string("Vehicles/") + name);
        EXPECT_NE(place, nullptr) << name;
        DrivableVehicle* vehicle = place->Get<VehicleParking>()->Parked();
        EXPECT_NE(vehicle, nullptr) << name;
        return *vehicle;
    }

    /// Holds the keys that steer towards `target` and keep `speed` km/h, for one frame.
    void DriveTowards(DrivableVehicle& car, const Vec3& target, float speed) {
        const Vec3 to = engine::Flat(target - car.Position());
        const float angle = engine::SignedAngle(engine::Flat(car.Forward()), to, engine::kUp);
        Hold(Key::D, angle > 4);
        Hold(Key::A, angle < -4);
        Hold(Key::W, car.Speed() < speed);
        Hold(Key::S, car.Speed() > speed + 12);
        Frames(1);
    }
    void Hold(Key key, bool down) {
        if (down && !held[static_cast<int>(key)]) Press(key);
        if (!down && held[static_cast<int>(key)]) Release(key);
        held[static_cast<int>(key)] = down;
    }
    void ReleaseAll() {
        for (Key key : {Key::W, Key::A, Key::S, Key::D}) Hold(key, false);
    }

    /// Walks the hero up to a car's left door and gets in with E.
    void GetIn(DrivableVehicle& car) {
        hero->SetPosition(car.Position() - car.Right() * 5.0f + car.Forward() * 0.4f);
        Frames(10);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5)) << "the hero did not get in";
    }

    std::shared_ptr<engine::Template> colliders;
    engine::Object* hero = nullptr;
    Player* player = nullptr;
    PlayerInteractionsManager* interactions = nullptr;
    bool held[256] = {};
};

TEST_F(VehiclesPlayTest, TheHeroGetsInReachesAHundredRoundsABlockBrakesAndGetsOut) {
    DrivableVehicle& car = Parked("Sedan");
    GetIn(car);
    Screenshot("seated");
    EXPECT_TRUE(interactions->IsDrivingAVehicle());

    // North up the avenue to the street at z = 40, then right three times round the block east of the avenue, and
    // north again.
    const Vec3 route[] = {{7.5f, 0, 37}, {77, 0, 37}, {77, 0, -35}, {7.5f, 0, -35}, {7.5f, 0, 10}};
    float fastest = 0;
    float leastUpright = 1;
    int reached = 0;
    for (int frame = 0; frame < 60 * 60 && reached < static_cast<int>(std::size(route)); ++frame) {
        const Vec3& target = route[reached];
        const float distance = engine::Distance(engine::Flat(car.Position()), engine::Flat(target));
        // Fast on the straights, slow into each corner and until it points down the next street.
        const float off = std::abs(
            engine::SignedAngle(engine::Flat(car.Forward()), engine::Flat(target - car.Position()), engine::kUp));
        const float speed = off > 25 ? 30 : distance > 40 ? 110 : 35;
        DriveTowards(car, target, speed);
        fastest = std::max(fastest, car.Speed());
        leastUpright = std::min(leastUpright, engine::Dot(car.Up(), engine::kUp));
        if (distance < 9) ++reached;
        if (frame == 240) Screenshot("speed");
    }
    EXPECT_EQ(reached, static_cast<int>(std::size(route)))
        << "stuck at " << car.Position().x << ", " << car.Position().z;
    EXPECT_GE(fastest, 95) << "km/h";
    EXPECT_GT(leastUpright, 0.9f) << "it rolled in a turn";

    ReleaseAll();
    Press(Key::S);
    EXPECT_TRUE(WaitFor([&] { return std::abs(car.Speed()) < 1; }, 8)) << car.Speed() << " km/h";
    Release(Key::S);
    Tap(Key::E);
    Frames(5);
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_EQ(car.Controller(), nullptr);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "a standing car throws nobody";
    EXPECT_LT(engine::Distance(hero->Position(), car.Position()), 4);
    Screenshot("out");
}

TEST_F(VehiclesPlayTest, LeavingAtFifteenOrMoreThrowsTheHeroOut) {
    DrivableVehicle& car = Parked("Sedan");
    GetIn(car);
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return car.Speed() > 30; }, 6));
    Release(Key::W);
    Tap(Key::E);
    Frames(3);
    EXPECT_FALSE(interactions->inVehicle);
    if (player->Ragdoll) {
        EXPECT_NE(player->CurrentRagdoll(), nullptr) << "he stepped out at speed";
    }
    EXPECT_GT(engine::Distance(hero->Position(), car.Position()), 1);
}

}  // namespace
}  // namespace game
