#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "PolicePlay.h"
#include "ShopFronts.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/core/Geometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/Config.h"
#include "game/combat/EntityManager.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/effects/ParticleEffects.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stuff/PlayerAbilityManager.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/IDraggable.h"
#include "game/player/abilities/ObstacleHelper.h"
#include "game/player/abilities/SuperKick.h"
#include "game/traffic/TrafficLight.h"
#include "game/ui/panels/DangerIndicator.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/WorldEdge.h"
#include "game/world/pickups/PickUp.h"
#include "game/world/props/PseudoDynamicObject.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The top of a street bench's seat planks above its foot, as its model has them.
constexpr float kBenchSeat = 0.475f;

/// Stands in for a person: what the rope's yank reaches, on the body above the collider it holds.
class Yanked : public engine::Component, public game::IDraggable {
public:
    void Drag(const engine::RaycastHit& raycastHit, engine::Rigidbody& source) override {
        ++drags;
        at = raycastHit.Point;
        by = &source;
    }
    int drags = 0;
    Vec3 at = engine::kZero;
    engine::Rigidbody* by = nullptr;
};

/// The hero's super moves in the quiet first scene, the same city without its people and traffic, played through the
/// keys. The camera is held behind him; the stage gets its ledges, walls and props from the test.
class PowersPlayTest : public PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Start"));
        motor = hero->Get<game::AnimationController>();
        eye = World().Find("Eye");
        ASSERT_NE(eye, nullptr);
        Follow(0.5f);
    }

    /// Plays on with the camera behind and above the hero, looking `pitch` degrees down along `yaw`.
    void Follow(float seconds, float yaw = 0, float pitch = 14) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            Look(yaw, pitch);
            Frames(1);
        }
    }
    void Look(float yaw, float pitch) {
        const engine::Quat view = engine::Euler(pitch, yaw, 0);
        eye->SetPosition(hero->Position() + Vec3(0, 1.6f, 0) - view * Vec3(0, 0, 4.5f));
        eye->SetRotation(view);
    }

    /// A box the hero meets and the player sees: a bare collider would have him vault, climb and kick thin air.
    engine::Object& Block(const char* name, const Vec3& centre, const Vec3& size, std::string_view layer = "Default") {
        return SolidBox(name, layer, centre, size);
    }

    float GroundBelow(const Vec3& at) const {
        const auto hit = App().State<engine::Physics>().Raycast({at + Vec3(0, 1, 0), engine::kDown}, 50,
                                                                {.Triggers = engine::QueryTriggers::Ignore});
        return hit ? hit->Point.y : -1000;
    }

    std::string_view State() const { return hero->Get<engine::Animator>()->CurrentStateName(); }

    engine::Object* eye = nullptr;
    game::AnimationController* motor = nullptr;
};

TEST_F(PowersPlayTest, AJumpAtAWaistHighLedgeVaultsOntoIt) {
    // A ledge of 1.2 m two metres ahead: a run and a jump, and he is up on it, standing.
    const Vec3 start = hero->Position();
    Block("Ledge", start + Vec3(0, 0.6f, 2.5f), {3, 1.2f, 1});
    Press(Key::W);
    Follow(0.3f);
    Tap(Key::Space);
    bool vaulting = false;
    for (int i = 0; i < 30 && !vaulting; ++i) {
        Follow(kFrame);
        vaulting = State() == "ClimbOver";
    }
    EXPECT_TRUE(vaulting) << "the vault plays, not a jump";
    Follow(0.4f);
    Screenshot("vault");
    Release(Key::W);
    Follow(1.2f);
    EXPECT_NEAR(hero->Position().y, start.y + 1.2f, 0.12f) << "he stands on the ledge";
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Move);
    EXPECT_EQ(State(), "Grounded");
    Screenshot("on-the-ledge");
}

TEST_F(PowersPlayTest, AHeadHighLedgeIsNotVaulted) {
    const Vec3 start = hero->Position();
    Block("Wall", start + Vec3(0, 1, 2.5f), {3, 2, 1});
    Press(Key::W);
    Follow(0.3f);
    Tap(Key::Space);
    float highest = hero->Position().y;
    for (int i = 0; i < 60; ++i) {
        Follow(kFrame);
        highest = std::max(highest, hero->Position().y);
        EXPECT_NE(State(), "ClimbOver");
        EXPECT_NE(State(), "Vault");
    }
    Release(Key::W);
    Follow(1);
    EXPECT_GT(highest, start.y + 0.5f) << "he jumped";
    EXPECT_LT(hero->Position().y, start.y + 0.2f) << "and is still at its foot";
}

TEST_F(PowersPlayTest, ARopeShotAtAWallLaunchesAfterFourTenthsOfASecondAndEndsClinging) {
    motor->useRope = true;
    motor->EnableClimbWalls = true;
    // The building across the road to the west, its face 25 m off; the camera looks at it a little upward.
    Follow(0.5f, 270, -8);
    const Vec3 start = hero->Position();
    const float stamina = player->Stamina();
    Press(Key::Q);
    Follow(kFrame, 270, -8);
    Release(Key::Q);
    bool threw = false;
    for (int i = 0; i < static_cast<int>(0.3f / kFrame + 0.5f); ++i) {
        Follow(kFrame, 270, -8);
        threw = threw || State() == "RopeThrow";
    }
    EXPECT_TRUE(threw) << "the throw plays before the ride";
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(start)), 0.5f) << "not yet launched";
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::FlyStarting);
    Follow(0.2f, 270, -8);
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::Flying);
    // The shot, and the jump it starts from the ground.
    EXPECT_NEAR(player->Stamina(), stamina - motor->StaminaCost - player->StaminaPerJump, 0.5f);
    Screenshot("rope-flight");
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 4));
    Follow(0.5f, 270, -8);
    Screenshot("clinging");
    EXPECT_TRUE(motor->IsWallClimbing());
    EXPECT_GT(hero->Position().y, start.y + 3) << "he hangs on the wall, above the street";
    EXPECT_EQ(State(), "Wall");
    const float face = hero->Position().x;

    // W climbs the face and over its top onto the roof, where the spent throw is not played again.
    Press(Key::W);
    bool rethrew = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            Look(270, -8);
            rethrew = rethrew || State() == "RopeThrow";
            return motor->AnimOnGround() && hero->Position().y > 20;
        },
        20));
    Screenshot("climbing");
    for (int i = 0; i < 60; ++i) {
        Follow(kFrame, 270, 10);
        rethrew = rethrew || State() == "RopeThrow";
    }
    EXPECT_FALSE(rethrew);
    Release(Key::W);
    EXPECT_GT(hero->Position().y, 20);
    Screenshot("roof");

    // The heavy landing, as its item sets it: the landing clips and the landing that hurts no one.
    game::SuperLandingAbility::SetEnabled(true, *motor);
    player->UpdateOnFallImpact(true);
    const float health = player->Health.Current;

    // East, back over the parapet he came up by, with a jump at its foot (the water tank he topped out under leaves
    // no room for one), and the stick let go: past the first metres of the fall he glides, and lands on the street
    // (held on, the glide carries him over it to the lower roof across the road).
    Press(Key::W);
    for (int i = 0; i < 4 * 60 && hero->Position().x < face - 1.2f; ++i) Follow(kFrame, 90, 10);
    Tap(Key::Space);
    for (int i = 0; i < 2 * 60 && hero->Position().x < face + 0.5f; ++i) Follow(kFrame, 90, 10);
    Release(Key::W);
    bool glided = false;
    bool shot = false;
    for (int i = 0; i < 10 * 60 && !(motor->AnimOnGround() && hero->Position().y < 1); ++i) {
        Follow(kFrame, 90, 10);
        glided = glided || motor->IsGliding();
        if (glided && !shot && hero->Position().y < 12) {
            Screenshot("gliding");
            shot = true;
        }
    }
    Release(Key::W);
    EXPECT_TRUE(glided);
    Follow(0.15f, 90, 10);
    EXPECT_EQ(State(), "SuperLanding") << "he lands with force";
    Screenshot("super-landing");
    Follow(1.5f, 90, 10);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_EQ(player->Health.Current, health);
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

TEST_F(PowersPlayTest, FKeyFliesAtTenAndShiftSprintsAtThirtyUnderACeilingAboveTheTowers) {
    motor->UseSuperFly = true;
    auto* trail = hero->Find("FlightTrail")->Get<engine::ParticleSystem>();
    EXPECT_FALSE(trail->IsEmitting()) << "no trail on the ground";
    Tap(Key::F);
    Follow(0.2f, 0, 0);
    ASSERT_TRUE(motor->IsSuperFlying());
    EXPECT_TRUE(player->IsFlying());
    EXPECT_TRUE(trail->IsEmitting()) << "the air streams off him";
    // Up and away from the street first, then level.
    Press(Key::W);
    Follow(1.5f, 0, -40);
    Follow(1.5f, 0, 0);
    Vec3 from = hero->Position();
    Follow(1, 0, 0);
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 10, 1) << "flight goes at 10 m/s";
    EXPECT_EQ(State(), "Flight");
    Screenshot("flight");

    Press(Key::Shift);
    Follow(1, 0, 0);
    from = hero->Position();
    Follow(1, 0, 0);
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 30, 2) << "a sprint goes at 30 m/s";
    EXPECT_EQ(State(), "Flight");
    EXPECT_NEAR(hero->Get<engine::Animator>()->GetFloat("Forward"), 1, 0.05f) << "laid flat along the flight";
    Screenshot("flight-sprint");
    Release(Key::Shift);
    Release(Key::W);

    // F again and he falls out of the sky.
    Tap(Key::F);
    Follow(0.3f, 0, 10);
    EXPECT_FALSE(motor->IsSuperFlying());
    EXPECT_FALSE(trail->IsEmitting());

    // The ceiling, above which flight hurts, stands clear of the tallest roof of the island.
    auto& physics = App().State<engine::Physics>();
    float tallest = 0;
    for (float x = -500; x <= 500; x += 5) {
        for (float z = -500; z <= 500; z += 5) {
            const auto hit =
                physics.Raycast({{x, 400, z}, engine::kDown}, 500, {.Triggers = engine::QueryTriggers::Ignore});
            if (hit) tallest = std::max(tallest, hit->Point.y);
        }
    }
    EXPECT_GT(motor->MaxHigh, tallest + 20) << "the tallest roof is at " << tallest;
}

TEST_F(PowersPlayTest, AKickCostsFiftyStaminaAndLandsHalfASecondLater) {
    // The kick's item switches on the kick in front of him.
    hero->Find("Kick")->Get<game::SuperKick>()->SetEnabled(true);
    engine::Object& crate = Block("Crate", hero->Position() + Vec3(0, 0.5f, 1.3f), {1, 1, 1}, "BigDynamic");
    auto& body = crate.Add<engine::Rigidbody>();
    body.SetMass(40);
    Follow(0.5f);
    auto* kick = hero->FindInChildren<game::SuperKick>();
    ASSERT_NE(kick, nullptr);
    ASSERT_TRUE(kick->KickConditions()) << "the crate in front can be kicked";
    const float stamina = player->Stamina();
    Tap(Key::X);
    Follow(0.1f);
    EXPECT_EQ(State(), "Kick");
    EXPECT_NEAR(player->Stamina(), stamina - 50, 0.5f);
    EXPECT_TRUE(game::SuperKick::IsInKickState());
    Follow(0.25f);
    EXPECT_LT(engine::Length(body.Velocity()), 0.1f) << "the foot has not landed yet";
    Screenshot("kick");
    Follow(0.25f);
    EXPECT_GT(body.Velocity().z, 5) << "the crate flies off ahead";
    EXPECT_FALSE(game::SuperKick::IsInKickState());
    EXPECT_FALSE(kick->KickConditions()) << "not again within three seconds";
    Follow(0.3f);
    Screenshot("kicked");
}

TEST_F(PowersPlayTest, AKickPressedCrouchedRisesIntoTheKickAtOnce) {
    hero->Find("Kick")->Get<game::SuperKick>()->SetEnabled(true);
    engine::Object& crate = Block("Crate", hero->Position() + Vec3(0, 0.5f, 1.3f), {1, 1, 1}, "BigDynamic");
    auto& body = crate.Add<engine::Rigidbody>();
    body.SetMass(40);
    Press(Key::C);
    Follow(0.6f);
    ASSERT_EQ(State(), "Crouched");
    ASSERT_TRUE(hero->FindInChildren<game::SuperKick>()->KickConditions()) << "crouched, he can kick the crate";
    Tap(Key::X);
    Follow(0.1f);
    EXPECT_EQ(State(), "Kick") << "the foot must be seen on its way, not once he stands again";
    Follow(0.2f);
    Screenshot("crouched-kick");
    Follow(0.2f);
    EXPECT_GT(body.Velocity().z, 5) << "the crate flies off ahead";
    Follow(1.5f);
    EXPECT_EQ(State(), "Crouched") << "the kick done, he is back down while C is held";
    Release(Key::C);
}

// X pressed as his feet meet the ground, from a hop down and, with the heavy landing worn, from a fall that lands with
// force: the kick cuts into the landing at once, and its hit half a second after the button finds its foot there.
TEST_F(PowersPlayTest, AKickPressedAsHeLandsIsSeenAtOnce) {
    hero->Find("Kick")->Get<game::SuperKick>()->SetEnabled(true);
    auto* kick = hero->FindInChildren<game::SuperKick>();
    ASSERT_NE(kick, nullptr);
    const Vec3 ground = hero->Position();
    struct Landing {
        const char* state;
        float height;
        bool heavy;  ///< the heavy landing worn
    };
    for (const Landing landing : {Landing{"Landing", 1.2f, false}, Landing{"SuperLanding", 3.5f, true}}) {
        SCOPED_TRACE(landing.state);
        if (landing.heavy) {
            game::SuperLandingAbility::SetEnabled(true, *motor);
            player->UpdateOnFallImpact(true);
        }
        player->Health.Current = player->Health.Max;
        player->stats.stamina.Set(player->stats.stamina.Max);
        hero->SetPosition(ground);
        engine::Object& crate = Block("Crate", ground + Vec3(0, 0.5f, 1.3f), {1, 1, 1}, "BigDynamic");
        auto& body = crate.Add<engine::Rigidbody>();
        body.SetMass(40);
        Follow(0.3f);
        hero->SetPosition(ground + Vec3(0, landing.height, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        bool landed = false;
        std::string states;
        for (int i = 0; i < 180 && !landed; ++i) {
            Follow(kFrame);
            landed = State() == landing.state;
            if (!states.ends_with(State())) states += " " + std::string(State());
        }
        ASSERT_TRUE(landed) << "he never played the " << landing.state << ", but" << states;
        ASSERT_TRUE(kick->KickConditions()) << "on his feet before the crate";
        Tap(Key::X);
        Follow(0.15f);
        EXPECT_EQ(State(), "Kick") << "the foot must be seen on its way, not once the landing is over";
        Screenshot(landing.heavy ? "kick-as-he-lands-with-force" : "kick-as-he-lands");
        Follow(0.4f);
        EXPECT_GT(body.Velocity().z, 5) << "the crate flies off ahead";
        EXPECT_EQ(player->CurrentRagdoll(), nullptr);
        Follow(3);  // the kick's cooldown
        crate.Destroy();
        Follow(0.2f);
    }
}

TEST_F(PowersPlayTest, TheRopeHandsItsHoldToWhatReactsAndLetsGoOfAnythingElse) {
    motor->useRope = true;
    // A plain crate on a drag layer, with no rule of its own for the rope: the rope reaches it and lets go.
    for (const char* layer : {"SmallDynamic", "BigDynamic"}) {
        const Vec3 from = hero->Position();
        engine::Object& thing = Block(layer, from + Vec3(0, 0.75f, 15), {2, 1.5f, 4}, layer);
        auto& body = thing.Add<engine::Rigidbody>();
        body.SetMass(900);
        Follow(1.5f, 0, 5);
        Tap(Key::Q);
        Follow(0.4f, 0, 5);
        EXPECT_EQ(motor->RopeState(), game::RopeShootState::DragStarting) << layer;
        Screenshot(std::string("rope-") + layer);
        Follow(0.2f, 0, 5);
        EXPECT_EQ(motor->RopeState(), game::RopeShootState::Default) << layer;
        EXPECT_LT(engine::Length(body.Velocity()), 0.1f) << layer << " is let go";
        thing.Destroy();
    }

    // A person reacts by its own rule, which the rope hands the hit and the hero's body.
    engine::Object& person = World().Create("Person");
    person.SetPosition(hero->Position() + Vec3(0, 0, 12));
    auto& yanked = person.Add<Yanked>();
    engine::Object& torso = person.AddChild("Torso");
    torso.Layer = engine::LayerNamed("Character");
    torso.SetLocalPosition({0, 1, 0});
    torso.Add<engine::BoxCollider>().SetSize({0.6f, 1.8f, 0.4f});
    Follow(1.5f, 0, 5);
    Tap(Key::Q);
    Follow(0.4f, 0, 5);
    EXPECT_EQ(yanked.drags, 0);
    Follow(0.2f, 0, 5);
    EXPECT_EQ(yanked.drags, 1);
    EXPECT_EQ(yanked.by, player->MainRigidbody());
    EXPECT_NEAR(yanked.at.z, torso.Position().z - 0.2f, 0.05f) << "where the rope holds it";
}

/// The same moves in the game scene as it ships: its camera rig, its people, its parked cars and street furniture.
/// The view is turned with the mouse, as a player aims.
class PowersInTheCity : public PlayTest {
protected:
    void SetUp() override {
        SettleAfterPutting = 1;
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        motor = hero->Get<game::AnimationController>();
        // The stored quality is applied behind the waiting cover as the scene begins.
        engine::Object* waiting = World().Find("QualityCover/Waiting");
        ASSERT_NE(waiting, nullptr);
        Seconds(1);
        ASSERT_TRUE(WaitFor([&] { return !waiting->Find("Cover")->ActiveSelf(); }, 10));
        Seconds(0.5f);
    }

    /// The bench along the kerb south-east of the start, with its sector in round it and no enemy near, and the hero
    /// on open pavement 2.6 m square on to its long side, facing it.
    struct BeforeTheBench {
        engine::Object* bench = nullptr;
        float seat = 0;  ///< the height of its top
        Vec3 way;        ///< across the bench, from him to it
    };
    void StandBeforeTheBench(BeforeTheBench& before) {
        engine::Object* bench = World().Find("StreetProps/Bench_33.65_-207.85");
        ASSERT_NE(bench, nullptr);
        const Vec3 at = bench->Position();
        PutHeroAt(at + Vec3(0, 0, 6), 180);  // its sector comes in round him
        game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(at, 60);
        const auto top = App().State<engine::Physics>().Raycast({at + Vec3(0, 3, 0), -engine::kUp}, 4,
                                                                {.Triggers = engine::QueryTriggers::Ignore});
        ASSERT_TRUE(top.has_value());
        ASSERT_EQ(&top->Collider->Owner(), bench);
        const Vec3 across = engine::Normalized(engine::Flat(bench->Rotation() * engine::kForward));
        for (const float side : {1.0f, -1.0f}) {
            const Vec3 from = at + across * (2.6f * side);
            PutHeroAt(from, YawOf(-across * side));
            if (engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)) < 0.3f) {
                before = {bench, top->Point.y, -across * side};
                return;
            }
        }
        FAIL() << "open pavement before the bench";
    }

    /// Wears the kick in a free active slot, as the shop's slot dialog puts it, unless he wears it already.
    void WearTheKick() {
        auto* item = World().Find("Catalogue/Abilities/Kick")->Get<game::GameItemSuperKick>();
        const auto& active = game::PlayerAbilityManager::ActiveAbilities();
        if (std::ranges::find_if(active, [&](const auto& slot) { return slot.Get() == item; }) != active.end()) return;
        const auto free = std::ranges::find_if(active, [](const auto& slot) { return !slot; });
        ASSERT_NE(free, active.end()) << "an active slot to wear it in";
        game::StuffManager::Instance()->EquipAbility(*item, static_cast<int>(free - active.begin()));
    }
    /// Wears the super landing and its shockwave, each in a free passive slot as the shop's slot dialog puts them;
    /// the shockwave, to take off again, or none when there was no slot.
    game::GameItemSuperLanding* WearTheShockwaveLanding() {
        auto* superLanding = World().Find("Catalogue/Abilities/SuperLanding")->Get<game::GameItemAbility>();
        auto* shockwave = World().Find("Catalogue/Abilities/ShockLanding")->Get<game::GameItemSuperLanding>();
        const auto& passive = game::PlayerAbilityManager::PasiveAbilities();
        for (game::GameItemAbility* item : {superLanding, static_cast<game::GameItemAbility*>(shockwave)}) {
            const auto free = std::ranges::find_if(passive, [](const auto& slot) { return !slot; });
            if (free == passive.end()) {
                ADD_FAILURE() << "a passive slot to wear it in";
                return nullptr;
            }
            game::StuffManager::Instance()->EquipAbility(*item, static_cast<int>(free - passive.begin()));
        }
        return shockwave;
    }
    /// A loose 20 kg crate, a metre each way, standing on `foot`: what a landing burst shows by shoving it.
    engine::Object& CrateOn(const Vec3& foot) {
        engine::Object& crate = World().Create("Crate");
        crate.Layer = engine::LayerNamed("BigDynamic");
        crate.SetPosition(foot + Vec3(0, 0.5f, 0));
        crate.Add<engine::BoxCollider>().SetSize({1, 1, 1});
        crate.Add<engine::Rigidbody>().SetMass(20);
        return crate;
    }

    std::optional<std::pair<Vec3, engine::RaycastHit>> UnderTheShedsEave();
    void ClimbTheShedsGableEnd(Vec3& out, engine::RaycastHit& gable);

    static float YawOf(const Vec3& direction) { return std::atan2(direction.x, direction.z) * engine::kRadToDeg; }
    static float PitchOf(const Vec3& direction) {
        return -std::asin(std::clamp(engine::Normalized(direction).y, -1.0f, 1.0f)) * engine::kRadToDeg;
    }
    /// The face of the building west of `point`, three metres up: the wall itself, not a shop's awning before it,
    /// which is there for the camera alone.
    std::optional<engine::RaycastHit> WallWestOf(const Vec3& point) const {
        return App().State<engine::Physics>().Raycast(
            {point + Vec3(0, 3, 0), engine::kLeft}, 60,
            {.Mask = engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
             .Triggers = engine::QueryTriggers::Ignore});
    }

    /// Puts him at the foot of a shop front across the avenue to the west, under the middle of one of its awnings
    /// (which only the camera keeps out of), facing out from the front or into it; `front` is the front, `out` the way
    /// out from it.
    void StandUnderAnAwning(bool facingOut, engine::RaycastHit& front, Vec3& out) {
        PutHeroAt(hero->Position(), 270);
        const auto wall = WallWestOf(hero->Position());
        ASSERT_TRUE(wall.has_value());
        auto& physics = App().State<engine::Physics>();
        out = engine::Normalized(engine::Flat(wall->Normal));
        const std::optional<Vec3> under = UnderAnAwning(physics, *wall);
        ASSERT_TRUE(under.has_value()) << "no shop with an awning along the front";
        const auto ground = physics.Raycast({*under + out * 0.6f + Vec3(0, 2, 0), engine::kDown}, 4,
                                            {.Triggers = engine::QueryTriggers::Ignore});
        ASSERT_TRUE(ground.has_value());
        PutHeroAt(ground->Point + Vec3(0, 0.05f, 0), YawOf(facingOut ? out : -out));
        front = *wall;
    }

    /// The roof of the building whose face is `face`, six metres in from the face.
    std::optional<engine::RaycastHit> RoofBehind(const engine::RaycastHit& face) const {
        return App().State<engine::Physics>().Raycast(
            {face.Point - face.Normal * 6.0f + Vec3(0, 200, 0), engine::kDown}, 300,
            {.Triggers = engine::QueryTriggers::Ignore});
    }

    /// The street before the high house across the road from his start, that house's face and its roof.
    struct HighHouse {
        Vec3 street;
        engine::RaycastHit face;
        engine::RaycastHit roof;
    };
    /// Sets him facing the high house across the road, where he stands, and finds it; no landing burst is on.
    void FaceTheHighHouse(HighHouse& house) {
        ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
        PutHeroAt(hero->Position(), 270);
        house.street = hero->Position();
        const auto face = WallWestOf(house.street);
        ASSERT_TRUE(face.has_value());
        const auto roof = RoofBehind(*face);
        ASSERT_TRUE(roof.has_value());
        ASSERT_GT(roof->Point.y, house.street.y + 15) << "the house across the road has a roof high over the street";
        house.face = *face;
        house.roof = *roof;
    }

    /// From now on each blow he takes goes into `blows`, with what dealt it and where he was, for failures to name.
    void RecordBlows() {
        player->DamageEvent.Add(hero, [this](float damage, game::HitEntity* by) {
            const Vec3 at = hero->Position();
            blows += fmt::format(" {:.1f} ({} by {}) at {:.1f},{:.1f},{:.1f};", damage,
                                 static_cast<int>(player->LastDamageType), by ? by->Owner().Name : "nothing", at.x,
                                 at.y, at.z);
        });
    }
    float Lost() const { return player->Health.Max - player->Health.Current; }
    /// A flight into a face and what the bump may cost him: at his cruising speed it is free and he flies on; at a
    /// sprint it knocks him out of the air for about his speed.
    struct IntoAFace {
        const char* what;
        bool sprint;
        float least, most;
    };
    static constexpr IntoAFace kIntoAFace[] = {{"at his cruising speed", false, 0, 0}, {"at a sprint", true, 20, 35}};
    /// Flies him on with W, and Shift for a sprint, until `face` knocks him out of the air or he is within `near`
    /// metres of it (`seconds` at most), takes the picture `shot` a moment later and lets Shift go, W still held; then
    /// checks the bump against `flight`.
    void FlyIntoAFace(const engine::RaycastHit& face, const IntoAFace& flight, float near, float seconds,
                      std::string_view shot) {
        Press(Key::W);
        if (flight.sprint) Press(Key::Shift);
        const bool met = WaitFor(
            [&] { return player->CurrentRagdoll() || engine::Dot(hero->Position() - face.Point, face.Normal) < near; },
            seconds);
        Seconds(0.3f);
        Screenshot(shot);
        if (flight.sprint) Release(Key::Shift);
        ASSERT_TRUE(met) << "he never reached the face (" << shot << ")";
        EXPECT_GE(Lost(), flight.least) << blows;
        EXPECT_LE(Lost(), flight.most) << blows;
        EXPECT_EQ(player->CurrentRagdoll() != nullptr, flight.sprint) << "knocked out of the air" << blows;
    }
    std::string blows;

    engine::Ray Crosshair() const { return game::TargetManager::Instance()->GetCameraScreenPointToRay(); }

    /// Moves the mouse until the crosshair lies on `point`, learning first which way and how far a pixel turns.
    bool AimAt(const Vec3& point) {
        const engine::Ray before = Crosshair();
        MoveMouse({20, 20});
        Frames(2);
        const engine::Ray after = Crosshair();
        const float perX = std::remainder(YawOf(after.Direction) - YawOf(before.Direction), 360.0f) / 20;
        float perY = (PitchOf(after.Direction) - PitchOf(before.Direction)) / 20;
        if (std::abs(perY) < 1e-3f) {
            // The view is at its pitch limit that way (flying along a building it is held within 50 degrees of level):
            // learn the pitch the way it can turn.
            MoveMouse({0, -20});
            Frames(2);
            perY = (PitchOf(Crosshair().Direction) - PitchOf(after.Direction)) / -20;
        }
        if (std::abs(perX) < 1e-3f || std::abs(perY) < 1e-3f) return false;
        for (int frame = 0; frame < 240; ++frame) {
            const engine::Ray ray = Crosshair();
            const Vec3 wanted = point - ray.Origin;
            const float yaw = std::remainder(YawOf(wanted) - YawOf(ray.Direction), 360.0f);
            const float pitch = PitchOf(wanted) - PitchOf(ray.Direction);
            if (std::abs(yaw) < 0.4f && std::abs(pitch) < 0.4f) return true;
            MoveMouse({std::clamp(0.5f * yaw / perX, -40.0f, 40.0f), std::clamp(0.5f * pitch / perY, -40.0f, 40.0f)});
            Frames(1);
        }
        return false;
    }

    /// Whether the crosshair's ray meets `target` before anything but the hero.
    bool ClearShotAt(const engine::Object& target) const {
        const engine::Ray ray = Crosshair();
        auto hits = App().State<engine::Physics>().RaycastAll(ray, 100, {.Triggers = engine::QueryTriggers::Ignore});
        std::ranges::sort(hits, {}, &engine::RaycastHit::Distance);
        for (const engine::RaycastHit& hit : hits) {
            const engine::Object& met = hit.Collider->Owner();
            if (met.Tag == "Player") continue;
            return &met == &target || met.IsChildOf(target);
        }
        return false;
    }
    /// Whether a body thrown along the ground from `target` to the hero meets nothing on the way, knee high.
    bool OpenGroundTo(const engine::Object& target) const {
        const Vec3 from = target.Position() + Vec3(0, 0.5f, 0);
        const Vec3 to = hero->Position() + Vec3(0, 0.5f, 0);
        auto hits =
            App().State<engine::Physics>().RaycastAll({from, engine::Normalized(to - from)}, engine::Distance(from, to),
                                                      {.Triggers = engine::QueryTriggers::Ignore});
        return std::ranges::all_of(hits, [&](const engine::RaycastHit& hit) {
            const engine::Object& met = hit.Collider->Owner();
            return met.Tag == "Player" || &met == &target || met.IsChildOf(target);
        });
    }
    /// Stands the hero `distance` away from `target` (or, when the streets allow no such place, a quarter nearer)
    /// with the crosshair on `aim` above its feet and nothing in between, trying the way round it from the south. A
    /// place inside a building does not count: its inside puts him out in the street.
    bool StandWithAClearShot(const engine::Object& target, float distance, float aim) {
        for (const float away : {distance, distance * 0.75f}) {
            for (float bearing = 0; bearing < 360; bearing += 15) {
                const Vec3 from = target.Position() - engine::Euler(0, bearing, 0) * Vec3(0, 0, away);
                PutHeroAt({from.x, target.Position().y, from.z}, bearing);
                if (engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)) > 0.5f) continue;
                if (AimAt(target.Position() + Vec3(0, aim, 0)) && ClearShotAt(target) && OpenGroundTo(target)) {
                    return true;
                }
            }
        }
        return false;
    }

    game::HumanoidStatusNPC* Person(std::string_view respawner) {
        engine::Object* point = World().Find(respawner);
        auto* spawner = point ? point->Get<game::ObjectRespawner>() : nullptr;
        engine::Object* held = spawner ? spawner->ControlledObject() : nullptr;
        return held ? held->Get<game::HumanoidStatusNPC>() : nullptr;
    }
    game::DrivableVehicle* Parked(std::string_view parking) {
        engine::Object* place = World().Find(parking);
        auto* spot = place ? place->Get<game::VehicleParking>() : nullptr;
        return spot ? spot->Parked() : nullptr;
    }

    /// A 1.2 m ledge on the pavement three metres west of where he stands, towards the building across the road, a
    /// run at it with W held and a jump with Space, until the vault lifts him and puts his body aside for the lift onto
    /// the top; the ledge, or none when he did not vault. The crosshair is on the building's face over the ledge; W is
    /// let go.
    engine::Object* VaultOntoALedge() {
        PutHeroAt(hero->Position(), 270);
        const Vec3 start = hero->Position();
        const auto face = WallWestOf(start);
        if (!face) return nullptr;
        engine::Object& ledge = SolidBox("Ledge", "ComplexStaticObject", start + Vec3(-3, 0.6f, 0), {1, 1.2f, 3});
        if (!AimAt(face->Point + Vec3(0, 2, 0))) return nullptr;
        Press(Key::W);
        Seconds(0.35f);
        Tap(Key::Space);
        const bool lifted = WaitFor([&] { return !hero->Get<engine::CapsuleCollider>()->Enabled(); }, 1.5f);
        Release(Key::W);
        return lifted && motor->CurAnimState() == game::AnimState::Obstacle ? &ledge : nullptr;
    }
    std::string_view State() const { return hero->Get<engine::Animator>()->CurrentStateName(); }
    /// Whether his body's capsule is there to bump into (a vault puts it aside for the lift).
    bool HasHisBody() const { return hero->Get<engine::CapsuleCollider>()->Enabled(); }
    /// Sets off a rocket's burst `metres` to his right, knee high.
    engine::Object& BlastBeside(float metres) {
        const Vec3 side = engine::Normalized(engine::Flat(hero->Rotation() * engine::kRight));
        const auto blast = World().GetAssets().Get<engine::Template>("templates/weapons/Blast.yaml");
        engine::Object& made =
            World().Instantiate(*blast, hero->Position() + side * metres + Vec3(0, 0.5f, 0), engine::kIdentity);
        made.Get<game::Explosion>()->Init(nullptr);
        return made;
    }
    /// Waits for him to get up from a knock-down; whether he did, alive.
    bool GetsUp() {
        return WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 14) && !player->IsDead();
    }

    game::AnimationController* motor = nullptr;
};

TEST_F(PowersInTheCity, TheRopeYanksAPasserByAHydrantAndAParkedCar) {
    // The clerk on the pavement by the start, twelve metres off, with nothing between.
    ASSERT_TRUE(WaitFor([&] { return Person("Clerk") != nullptr; }, 8));
    game::HumanoidStatusNPC* clerk = Person("Clerk");
    ASSERT_TRUE(StandWithAClearShot(clerk->Owner(), 12, 1.1f));
    Tap(Key::Q);
    Seconds(0.3f);
    Screenshot("rope-at-a-person");
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::DragStarting);
    EXPECT_FALSE(clerk->LiesAsRagdoll()) << "not before the yank";
    Seconds(0.3f);
    ASSERT_TRUE(clerk->LiesAsRagdoll()) << "yanked off his feet";
    engine::Rigidbody* hips = clerk->RagdollHipsBody();
    ASSERT_NE(hips, nullptr);
    const Vec3 towards = engine::Normalized(engine::Flat(hero->Position() - hips->BodyPosition()));
    EXPECT_GT(engine::Dot(hips->Velocity(), towards), 5) << "towards the hero";
    EXPECT_GT(hips->Velocity().y, 2) << "and up";
    EXPECT_EQ(clerk->BaseNPC()->CurrentControllerType(), game::BaseNPC::NPCControllerType::Smart)
        << "he turns on whoever pulled him";
    const Vec3 yankedAt = hips->BodyPosition();
    Seconds(0.4f);
    Screenshot("yanked-person");
    EXPECT_GT(engine::Distance(engine::Flat(yankedAt), engine::Flat(hero->Position())) -
                  engine::Distance(engine::Flat(hips->BodyPosition()), engine::Flat(hero->Position())),
              2)
        << "and half a second on he has come metres nearer, not just been jolted";

    // The hydrant on the kerb: it comes loose and flies at him.
    // The baked hydrant on the avenue's kerb by the start.
    game::PseudoDynamicObject* prop = nullptr;
    for (auto* found : World().FindAllOfType<game::PseudoDynamicObject>())
        if (engine::Distance(found->Position(), Vec3(9.35f, 0.1f, -167.26f)) < 0.1f) prop = found;
    ASSERT_NE(prop, nullptr);
    engine::Object* hydrant = &prop->Owner();
    ASSERT_TRUE(StandWithAClearShot(*hydrant, 10, 0.4f));
    Tap(Key::Q);
    Seconds(0.6f);
    ASSERT_TRUE(prop->AlreadyDynamic());
    const Vec3 toHero = engine::Normalized(engine::Flat(hero->Position() - hydrant->Position()));
    EXPECT_GT(engine::Dot(prop->OwnRigidbody()->Velocity(), toHero), 3);
    Screenshot("yanked-hydrant");

    // The sedan parked beside the start, from fifteen metres behind it.
    game::DrivableVehicle* sedan = Parked("Vehicles/Sedan");
    ASSERT_NE(sedan, nullptr);
    engine::Rigidbody* body = sedan->MainRigidbody();
    PutHeroAt(sedan->Position() + Vec3(1.5f, 0, -15), 0);
    Seconds(1);
    ASSERT_TRUE(AimAt(body->BodyPosition() + Vec3(0, 0.3f, 0)));
    Tap(Key::Q);
    Seconds(0.35f);
    Screenshot("rope-at-a-car");
    EXPECT_LT(engine::Length(body->Velocity()), 1) << "the car waits for the yank";
    Seconds(0.3f);
    EXPECT_LT(body->Velocity().z, -8) << "and comes at him";
    EXPECT_GT(body->Velocity().y, 0);
    Seconds(0.3f);
    Screenshot("yanked-car");
}

TEST_F(PowersInTheCity, AKickHurlsAPasserByAndShovesAParkedCar) {
    // Worn in a free active slot, as the shop's slot dialog puts it: its button shows and X kicks.
    ASSERT_NO_FATAL_FAILURE(WearTheKick());
    ASSERT_TRUE(WaitFor([&] { return Person("Clerk") != nullptr; }, 8));
    game::HumanoidStatusNPC* clerk = Person("Clerk");
    auto* kick = hero->FindInChildren<game::SuperKick>();
    PutHeroAt(clerk->Position() + Vec3(0, 0, -1.3f), 0);
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 2)) << "the clerk in front can be kicked";
    engine::Object* button = World().Find("UI/Canvas/Game/Controls/Character/OnFoot/Buttons/Kick");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->ActiveSelf()) << "the kick's button shows";
    const float stamina = player->Stamina();
    Tap(Key::X);
    Seconds(0.25f);
    Screenshot("kick-a-person");
    EXPECT_NEAR(player->Stamina(), stamina - 50, 1);
    EXPECT_FALSE(clerk->LiesAsRagdoll()) << "the foot has not landed yet";
    const Vec3 stood = clerk->Position();
    Seconds(0.35f);
    EXPECT_TRUE(clerk->IsDead()) << "a kick of 100 kills a clerk of 100";
    EXPECT_EQ(clerk->KilledByAbillity, game::WeaponNameList::Ability);
    // One body lies where he stood, marked as the dead are, and flies ahead.
    std::vector<engine::Rigidbody*> bodies;
    for (game::RagdollMark* mark : World().FindAllOfType<game::RagdollMark>()) {
        auto* body = mark->Get<engine::Rigidbody>();
        if (body && mark->Owner().ActiveInHierarchy() && engine::Distance(body->BodyPosition(), stood) < 3)
            bodies.push_back(body);
    }
    ASSERT_EQ(bodies.size(), 1u) << "the clerk's body, and no second one inside it";
    engine::Rigidbody* hips = bodies.front();
    // The body as a whole: the kick strikes the hips, and the joints take the rest of him along.
    const auto bodyVelocity = [&] {
        Vec3 momentum = engine::kZero;
        float mass = 0;
        for (const engine::Rigidbody* bone :
             hips->FindInParents<game::RagdollStatus>()->Owner().FindAllInChildren<engine::Rigidbody>()) {
            momentum += bone->Velocity() * bone->Mass();
            mass += bone->Mass();
        }
        return mass > 0 ? momentum / mass : engine::kZero;
    };
    EXPECT_GT(bodyVelocity().z, 3) << "hurled ahead";
    EXPECT_LT(engine::Length(bodyVelocity()), 25) << "and not up into the sky";
    EXPECT_FALSE(button->ActiveSelf()) << "nothing in front to kick";
    // The blow and the kill are two crimes, and two bring a star; the officer it calls shoots him down while he
    // waits for his breath. The police are not what this play is about.
    EXPECT_EQ(game::FactionsManager::Instance().Stars(), 1) << "the kick's blow and the kill are crimes";
    CallOffThePolice();
    Seconds(0.4f);
    Screenshot("kicked-person");

    // Once his foot may kick again, the body where it came to rest is kicked on like any loose thing. He steps up to
    // the near side of its limbs, spread as they fell: put down among them he would shove the body away, out of reach
    // of his foot as it swings.
    const engine::Object* corpse = &hips->FindInParents<game::RagdollStatus>()->Owner();
    Seconds(2.5f);
    int still = 0;
    ASSERT_TRUE(WaitFor(
        [&] {
            still = engine::Length(hips->Velocity()) < 0.1f ? still + 1 : 0;
            return still > 30;
        },
        8))
        << "the body comes to rest";
    engine::Bounds lies;
    for (const engine::Collider* shape : corpse->FindAllInChildren<engine::Collider>())
        if (!shape->IsTrigger()) lies.Add(shape->WorldBounds());
    ASSERT_FALSE(lies.Empty());
    EXPECT_LT(hips->BodyPosition().y, stood.y + 0.5f) << "it came to rest on the ground";
    const Vec3 along = engine::Normalized(engine::Flat(hips->BodyPosition() - hero->Position()));
    const float nearSide = std::abs(along.x) * lies.Extents().x + std::abs(along.z) * lies.Extents().z;
    PutHeroAt(engine::WithY(lies.Center() - along * (nearSide + 0.6f), hero->Position().y), YawOf(along));
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << "the body in front can be kicked";
    ASSERT_NE(kick->Target(), nullptr);
    EXPECT_TRUE(kick->Target()->Owner().IsChildOf(*corpse)) << "a bone of the body is what his foot meets";
    Tap(Key::X);
    Seconds(0.6f);
    EXPECT_GT(engine::Dot(bodyVelocity(), along), 3) << "the body is sent on, away from him";
    Seconds(0.3f);
    Screenshot("kicked-body");

    // Two kicks took his stamina; he waits for his breath to come back for a third, turning down the advert offered
    // for it whenever he runs out.
    const auto offered = [] {
        const auto* offer = game::UniversalYesNoPanel::Instance();
        return offer && offer->IsShown();
    };
    const auto declineTheAdvert = [&] {
        const engine::Object* no = World().Find("Dialog/Content/Card/Buttons/No");
        if (!offered() || !no || !no->ActiveInHierarchy()) return;
        const glm::vec2 middle = no->Get<engine::Rect>()->ScreenBounds().Center();
        Touch(0, middle);
        Frames(1);
        Lift(0, middle);
        Frames(1);
    };
    for (int second = 0; second < 40 && player->Stamina() < 50; ++second) {
        declineTheAdvert();
        Seconds(1);
    }
    ASSERT_GE(player->Stamina(), 50) << "his stamina comes back";

    // Round to the sedan's flank, and a shove that moves a car.
    game::DrivableVehicle* sedan = Parked("Vehicles/Sedan");
    ASSERT_NE(sedan, nullptr);
    engine::Rigidbody* body = sedan->MainRigidbody();
    game::VehicleStatus* status = sedan->GetVehicleStatus();
    ASSERT_NE(status, nullptr);
    const float health = status->Health.Current;
    PutHeroAt(sedan->Position() + sedan->Right() * 1.7f, engine::EulerAngles(sedan->Rotation()).y + 270);
    // What his foot is to meet is the sedan itself, not whatever else is within his reach.
    ASSERT_TRUE(WaitFor(
        [&] {
            const engine::Collider* target = kick->Target();
            return kick->KickConditions() && target && target->AttachedBody() == body;
        },
        6))
        << "the car in front can be kicked";
    Tap(Key::X);
    // Out of breath again, he is offered the advert as the kick starts, and turns it down.
    for (int frame = 0; frame < 20 && !offered(); ++frame) Frames(1);
    declineTheAdvert();
    Seconds(0.6f);
    EXPECT_LT(status->Health.Current, health) << "the car takes the kick's damage";
    EXPECT_GT(engine::Dot(body->Velocity(), hero->Forward()), 3) << "shoved away from him";
    EXPECT_FALSE(game::SuperKick::IsInKickState());
    Seconds(0.3f);
    Screenshot("kicked-car");
}

// Kicked at a corner, far off its middle, the parked sedan is hurled away and lands wherever it lands; it does not
// whirl round on the spot, strike the street with its sill and burst beside him, throwing him down with his own kick.
TEST_F(PowersInTheCity, AParkedCarKickedAtItsCornerIsHurledAwayAndBurstsNowhereNearHim) {
    ASSERT_NO_FATAL_FAILURE(WearTheKick());
    auto* kick = hero->FindInChildren<game::SuperKick>();
    game::DrivableVehicle* sedan = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (sedan = Parked("Vehicles/Sedan")) != nullptr; }, 8));
    engine::Rigidbody* body = nullptr;
    game::VehicleStatus* status = nullptr;
    const Vec3 parked = sedan->Position();
    const engine::Quat parkedTurn = sedan->Rotation();
    const float carYaw = engine::EulerAngles(parkedTurn).y;
    struct Corner {
        const char* name;
        float across, along, heading;  ///< where he stands off the car's middle, and his heading off the car's
    };
    // By the kerb-side rear corner, turned away down the pavement, as a player who walks past the car's tail and
    // kicks; and the same by its front.
    const Corner corners[] = {{"rear", 1.45f, -2.0f, 210}, {"front", 1.45f, 2.0f, 330}};
    for (const Corner& corner : corners) {
        // Burnt out by the last kick, it is parked anew after a while.
        ASSERT_TRUE(WaitFor([&] { return (sedan = Parked("Vehicles/Sedan")) != nullptr; }, 12)) << corner.name;
        body = sedan->MainRigidbody();
        status = sedan->GetVehicleStatus();
        sedan->Owner().SetPose(parked, parkedTurn);
        body->SetVelocity(engine::kZero);
        body->SetAngularVelocity(engine::kZero);
        PutHeroAt(parked + sedan->Right() * corner.across + sedan->Forward() * corner.along, carYaw + corner.heading);
        player->stats.stamina.Set(player->stats.stamina.Max);
        ASSERT_TRUE(WaitFor(
            [&] {
                const engine::Collider* target = kick->Target();
                return kick->KickConditions() && target && target->AttachedBody() == body;
            },
            4))
            << corner.name << ": the sedan's corner is before his foot";
        const float health = player->Health.Current;
        const float carHealth = status->Health.Current;
        Tap(Key::X);
        float fastest = 0, whirl = 0;
        bool thrown = false, hurt = false;
        for (float t = 0; t < 1.5f; t += 0.1f) {
            Seconds(0.1f);
            // Once burst far off, the car goes back to the pool, whole again for its next use.
            hurt |= status->Health.Current < carHealth;
            fastest = std::max(fastest, engine::Length(body->Velocity()));
            whirl = std::max(whirl, engine::Length(body->AngularVelocity()));
            thrown |= player->CurrentRagdoll() != nullptr;
            if (t > 0.75f && t < 0.85f) Screenshot(fmt::format("kicked-car-{}", corner.name));
        }
        EXPECT_TRUE(hurt) << corner.name << ": the car takes the kick";
        EXPECT_GT(fastest, 10) << corner.name << ": and is hurled";
        // Pushed at its corner it whirled at near 80 radians a second.
        EXPECT_LT(whirl, 20) << corner.name << ": radians a second it whirled";
        EXPECT_FALSE(thrown) << corner.name << ": his own kick threw him down";
        EXPECT_EQ(player->Health.Current, health) << corner.name << ": his own kick hurt him";
        EXPECT_NE(player->LastDamageType, game::DamageType::Explosion) << corner.name;
    }
}

TEST_F(PowersInTheCity, RopeToAWallClimbToTheRoofAndGlideDownToASuperLanding) {
    // A new profile does not wear the heavy landing; worn in a free passive slot, as the shop's slot dialog puts it,
    // it turns his landings heavy.
    auto* landing = World().Find("Catalogue/Abilities/SuperLanding")->Get<game::GameItemAbility>();
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled()) << "not a starting ability";
    const auto& passive = game::PlayerAbilityManager::PasiveAbilities();
    const auto free = std::ranges::find_if(passive, [](const auto& slot) { return !slot; });
    ASSERT_NE(free, passive.end()) << "a passive slot to wear it in";
    game::StuffManager::Instance()->EquipAbility(*landing, static_cast<int>(free - passive.begin()));
    ASSERT_TRUE(game::SuperLandingAbility::IsEnabled()) << "worn";

    // The building across the road to the west; the crosshair four metres up its face.
    PutHeroAt(hero->Position(), 270);
    const auto face = WallWestOf(hero->Position());
    ASSERT_TRUE(face.has_value());
    ASSERT_TRUE(AimAt(face->Point + Vec3(0, 2, 0)));
    const Vec3 start = hero->Position();
    const float stamina = player->Stamina();
    Tap(Key::Q);
    Seconds(0.3f);
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::FlyStarting);
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(start)), 0.5f) << "not yet launched";
    Seconds(0.15f);
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::Flying);
    EXPECT_NEAR(player->Stamina(), stamina - motor->StaminaCost - player->StaminaPerJump, 1);
    Seconds(0.1f);
    Screenshot("rope-flight");
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 4));
    Seconds(0.5f);
    Screenshot("clinging");
    EXPECT_GT(hero->Position().y, start.y + 3) << "he hangs on the wall, above the street";
    // His legs hang back from the face, out of the ledges and signs that stand out of a house front by up to a
    // quarter of a metre: bent forward against it, his knees went into them.
    for (const char* knee : {"metarig/hips/thigh.L/shin.L", "metarig/hips/thigh.R/shin.R"}) {
        const engine::Object* bone = hero->Find(knee);
        ASSERT_NE(bone, nullptr);
        EXPECT_GT(engine::Dot(bone->Position() - face->Point, face->Normal), 0.32f) << knee;
    }

    // W climbs the face and over its top onto the roof, pictured every frame from three metres under the top. He
    // comes over it onto the roof on his feet: set down above it, he dropped onto it in his falling pose, arms out.
    const auto top =
        App().State<engine::Physics>().Raycast({face->Point - face->Normal * 1.5f + Vec3(0, 100, 0), engine::kDown},
                                               100, {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(top.has_value());
    Press(Key::W);
    int frame = 0;
    float highest = -1000;
    const auto picture = [&] {
        if (hero->Position().y < top->Point.y - 3.5f || frame >= 90) return;
        highest = std::max(highest, hero->Position().y);
        Screenshot(fmt::format("topping-{:02}", frame++));
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            picture();
            return motor->AnimOnGround() && hero->Position().y > 15;
        },
        25));
    for (int more = 0; more < 15; ++more) {
        Frames(1);
        picture();
    }
    EXPECT_LT(highest - hero->Position().y, 0.25f) << "he dropped onto the roof from " << highest;
    Release(Key::W);
    Seconds(0.5f);
    Screenshot("roof");
    const float roof = hero->Position().y;
    const float health = player->Health.Current;

    // A run-up across the roof and back east, a jump at the edge he came up by, and the stick let go: past the first
    // metres of the fall he glides away from the wall, and lands on the street (with the stick held on he glides
    // across it to the lower roof over the road).
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(-40, -4, 0)));
    Press(Key::W);
    Seconds(1);
    Release(Key::W);
    Seconds(0.3f);
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(40, -4, 0)));
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().x > face->Point.x - 1.2f; }, 4));
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().x > face->Point.x + 0.5f; }, 2)) << "off the roof";
    Release(Key::W);
    bool glided = false;
    bool shot = false;
    const bool landed = WaitFor(
        [&] {
            glided = glided || motor->IsGliding();
            if (glided && !shot && hero->Position().y < roof / 2) {
                Screenshot("gliding");
                shot = true;
                // Laid into the glide like a diver, his head well ahead of his hips: hanging upright in it, arms out,
                // he read as a man dropped from a height.
                EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Glide");
                const Vec3 spine =
                    hero->Find("metarig/hips/spine")->Position() - hero->Find("metarig/hips")->Position();
                const float overDegrees =
                    std::acos(std::clamp(engine::Normalized(spine).y, -1.0f, 1.0f)) * engine::kRadToDeg;
                EXPECT_GT(overDegrees, 60) << "pitched over";
            }
            return motor->AnimOnGround() && hero->Position().y < 1;
        },
        12);
    Release(Key::W);
    Screenshot("down");
    ASSERT_TRUE(landed) << "at " << hero->Position().x << ", " << hero->Position().y << ", " << hero->Position().z
                        << " in " << hero->Get<engine::Animator>()->CurrentStateName()
                        << (motor->IsWallClimbing() ? " on a wall" : "");
    EXPECT_TRUE(glided);
    Seconds(0.15f);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "SuperLanding") << "he lands with force";
    Screenshot("super-landing");
    Seconds(1.5f);
    EXPECT_EQ(player->Health.Current, health) << "a superhero's landing hurts no one";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

// What the rope, a bump in flight and a drop out of it cost a new hero, who lands without the heavy landing: the rope
// pulls him to the house front across the road unhurt; flown into it at his cruising speed he bumps it and flies on;
// at a sprint it knocks him out of the air for about his speed; dropped out of flight two storeys up he lands as a fall
// from there does.
TEST_F(PowersInTheCity, TheRopeToAWallAndABumpInFlightAreFreeASprintIntoItKnocksHimDownAndADropOutOfFlightLands) {
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
    PutHeroAt(hero->Position(), 270);
    const Vec3 start = hero->Position();
    const auto face = WallWestOf(start);
    ASSERT_TRUE(face.has_value());
    RecordBlows();
    const auto under = [&] {
        const auto hit = App().State<engine::Physics>().Raycast({hero->Position() + Vec3(0, 1, 0), engine::kDown}, 5,
                                                                {.Triggers = engine::QueryTriggers::Ignore});
        return hit ? fmt::format("{} at {:.2f} under him at {:.2f}", hit->Collider->Owner().Name, hit->Point.y,
                                 hero->Position().y)
                   : std::string("nothing under him");
    };
    const auto again = [&] {
        ASSERT_TRUE(WaitFor([&] { return !player->CurrentRagdoll(); }, 14)) << "he is up";
        if (motor->IsSuperFlying()) Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return !motor->IsSuperFlying(); }, 2)) << "out of flight";
        PutHeroAt(start, 270);
        ASSERT_TRUE(motor->AnimOnGround()) << under() << ";" << blows;
        player->Health.Current = player->Health.Max;
        blows.clear();
    };
    const auto upAgain = [&] {
        ASSERT_TRUE(WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 14)) << "he gets up";
        Seconds(0.5f);
    };

    ASSERT_TRUE(AimAt(face->Point + Vec3(0, 2, 0)));
    Tap(Key::Q);
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing() || player->CurrentRagdoll(); }, 4)) << "he got there";
    Seconds(0.5f);
    Screenshot("roped-to-the-wall");
    EXPECT_TRUE(motor->IsWallClimbing()) << "he clings";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "not knocked off it";
    EXPECT_EQ(Lost(), 0) << "the rope's arrival is no blow";
    EXPECT_GT(hero->Position().y, start.y + 3);

    for (const IntoAFace& f : kIntoAFace) {
        SCOPED_TRACE(f.what);
        again();
        ASSERT_FALSE(HasFatalFailure());
        Tap(Key::F);
        Seconds(0.5f);
        ASSERT_TRUE(motor->IsSuperFlying());
        ASSERT_TRUE(AimAt(face->Point + Vec3(0, 3, 0)));
        FlyIntoAFace(*face, f, 0.6f, 8, f.sprint ? "sprint-into-the-wall" : "flown-into-the-wall");
        Release(Key::W);
        ASSERT_FALSE(HasFatalFailure());
        if (f.sprint) {
            Seconds(1.5f);
            Screenshot("knocked-down-at-the-wall");
        }
        upAgain();
        EXPECT_LE(Lost(), 45) << "all told, lying and getting up with it";
    }

    // Out of flight with F two storeys up, a few metres out from the house front.
    again();
    ASSERT_FALSE(HasFatalFailure());
    Tap(Key::F);
    Seconds(0.5f);
    ASSERT_TRUE(motor->IsSuperFlying());
    PutHeroAt(start + Vec3(0, 7, 0), 270);
    ASSERT_TRUE(motor->IsSuperFlying());
    ASSERT_GT(hero->Position().y, start.y + 6) << "hovering";
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() || player->CurrentRagdoll(); }, 5)) << "he lands";
    Seconds(0.3f);
    Screenshot("dropped-out-of-flight");
    EXPECT_GE(Lost(), 1);
    EXPECT_LE(Lost(), 12) << blows;
    EXPECT_FALSE(player->IsDead());
    const float atTheLanding = Lost();
    upAgain();
    EXPECT_LE(Lost(), atTheLanding + 0.01f) << "lying and getting up cost more";
}

// Sprint-flown into the house front across the road with W and Shift held on: the wall knocks him out of the air
// once, and he gets up still flying but not sprinting, so the keys still held take him back to it at his cruising
// speed, which bumps it for nothing, instead of hurling him into it at a sprint again and again. A fresh press of
// Shift, turned away from it, sprints him off.
TEST_F(PowersInTheCity, SprintFlownIntoAHouseFrontWithTheKeysHeldOnHeIsKnockedDownOnceAndFliesOnAtCruise) {
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
    PutHeroAt(hero->Position(), 270);
    const Vec3 start = hero->Position();
    const auto face = WallWestOf(start);
    ASSERT_TRUE(face.has_value());
    Tap(Key::F);
    Seconds(0.5f);
    ASSERT_TRUE(motor->IsSuperFlying());
    ASSERT_TRUE(AimAt(face->Point + Vec3(0, 3, 0)));
    const float health = player->Health.Current;
    int downs = 0;
    bool lying = false;
    const auto count = [&] {
        const bool now = player->CurrentRagdoll() != nullptr;
        if (now && !lying) ++downs;
        lying = now;
    };
    Press(Key::W);
    Press(Key::Shift);
    ASSERT_TRUE(WaitFor(
        [&] {
            count();
            return downs > 0;
        },
        4))
        << "he never reached the wall";
    Seconds(1);
    Screenshot("knocked-down-at-the-wall");
    // Lying there, the view is turned along the front: flown straight back into the wall at his cruise he would
    // strike it as hard as the least blow that knocks him down, and the play is about the sprint he fell with.
    const Vec3 alongFront = engine::Normalized(engine::Cross(face->Normal, engine::kUp));
    AimAt(face->Point + face->Normal * 4.0f + alongFront * 40.0f + Vec3(0, 3, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
            count();
            return !lying;
        },
        14))
        << "he gets up";
    // Up, with both keys held all the while: he flies on along the front. The first frame up shows the move state and
    // speed he fell with, before his first step.
    bool sprinted = false;
    float fastest = 0;
    for (int frame = 0; frame < 240; ++frame) {
        Frames(1);
        count();
        if (frame > 0) {
            sprinted = sprinted || player->IsSprinting();
            fastest = std::max(fastest, engine::Length(hero->Get<engine::Rigidbody>()->Velocity()));
        }
        if (frame == 60) Screenshot("up-with-the-keys-held");
    }
    Screenshot("at-the-wall-with-the-keys-held");
    EXPECT_EQ(downs, 1) << "knocked down again and again";
    EXPECT_TRUE(motor->IsSuperFlying()) << "he gets up flying";
    // Flying again, whole: the flight's controls, with their land button back after its moment hidden.
    game::ControlsPanelManager* panels = game::ControlsPanelManager::Instance();
    ASSERT_NE(panels, nullptr);
    EXPECT_TRUE(panels->GetControlPanel(game::ControlsType::OnFly)->ActiveInHierarchy()) << "the flight's controls";
    EXPECT_FALSE(panels->GetControlPanel(game::ControlsType::OnFoot)->ActiveInHierarchy());
    EXPECT_TRUE(World().Find("UI/Canvas/Game/Controls/Character/OnFly/Buttons/Land")->ActiveInHierarchy());
    EXPECT_FALSE(sprinted) << "the Shift held through the fall sprints him";
    EXPECT_LT(fastest, 15) << "faster than his cruise";
    EXPECT_LE(health - player->Health.Current, 45) << "one knock-down, lying and getting up with it";
    Release(Key::Shift);
    Release(Key::W);

    // Turned out over the street, a fresh press sprints him.
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(40, 4, 0)));
    Press(Key::Shift);
    Press(Key::W);
    Seconds(0.5f);
    EXPECT_TRUE(player->IsSprinting()) << "a fresh press";
    EXPECT_GT(engine::Length(hero->Get<engine::Rigidbody>()->Velocity()), 25);
    Screenshot("sprinting-off-again");
    Release(Key::W);
    Release(Key::Shift);

    // F lands him as it does any flight: down onto his feet with the controls for walking, F among them.
    Seconds(0.5f);
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return !motor->IsSuperFlying(); }, 2)) << "F ends the flight";
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() || player->CurrentRagdoll(); }, 6)) << "he comes down";
    ASSERT_TRUE(GetsUp());
    Seconds(1.2f);
    EXPECT_TRUE(panels->GetControlPanel(game::ControlsType::OnFoot)->ActiveInHierarchy()) << "the walking controls";
    EXPECT_TRUE(World().Find("UI/Canvas/Game/Controls/Character/OnFoot/Buttons/Fly")->ActiveInHierarchy());
    Screenshot("landed-after-the-knock-down");
}

// Flown low along a street and steered into a shop's sign board over its window: at his cruising
// speed he bumps it and flies on along the front for nothing, outside it, and dropped out of flight there he lands on
// his feet; at a sprint it knocks him out of the air for about his speed, and he gets up flying by the front, in no
// lamp, sign or awning, and comes down onto the pavement.
TEST_F(PowersInTheCity, FlownLowAlongAStreetIntoAShopSignHeBumpsItAtCruiseAndIsKnockedDownAtASprint) {
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
    PutHeroAt(hero->Position(), 270);
    const Vec3 start = hero->Position();
    const auto face = WallWestOf(start);
    ASSERT_TRUE(face.has_value());
    auto& physics = App().State<engine::Physics>();
    // The city's buildings, trunks and posts, and the lamps and benches along the kerbs; not the awnings and crowns,
    // which only keep the camera out.
    const engine::QueryOptions solid{.Mask = engine::MaskOf(engine::LayerNamed("ComplexStaticObject")) |
                                             engine::MaskOf(engine::LayerNamed("SimpleStaticObject")) |
                                             engine::MaskOf(engine::LayerNamed("StreetProp")),
                                     .Triggers = engine::QueryTriggers::Ignore};
    // The middle of the shops' sign boards, which run from 3.35 to 4.15 metres up the ground floor's front.
    constexpr float kSignHeight = 3.75f;
    RecordBlows();
    // What of the city overlaps his body from the knees to the head.
    const auto inside = [&] {
        std::string what;
        for (engine::Collider* collider : physics.OverlapCapsule(hero->Position() + Vec3(0, 0.6f, 0),
                                                                 hero->Position() + Vec3(0, 1.5f, 0), 0.2f, solid)) {
            what += " " + collider->Owner().Name;
        }
        return what;
    };
    const Vec3 along = engine::Normalized(engine::Cross(face->Normal, engine::kUp));
    // A stretch of the front with no tree by the line he flies, from the camera's place behind him at the sprint's
    // start to past the cruise's sign: beside a crown the camera is held in at his head and the view will not turn.
    // A traffic light's post at a corner is not a crown: it keeps only the camera off it, the view comes in by it for a
    // moment as it goes past, and he flies by it.
    const engine::QueryOptions crowns{.Mask = solid.Mask | engine::MaskOf(engine::LayerNamed("CameraObstacle")),
                                      .Triggers = engine::QueryTriggers::Ignore};
    const auto trafficLight = [](const engine::Object& part) {
        return part.Get<game::TrafficLight>() || (part.Parent() && part.Parent()->Get<game::TrafficLight>());
    };
    const auto clear = [&](float shift) {
        for (float s = shift - 16; s < shift + 16; s += 1) {
            const Vec3 line = face->Point + face->Normal * 3.5f + along * s;
            for (const float y : {2.5f, 3.5f, 4.5f})
                for (engine::Collider* collider : physics.OverlapSphere(engine::WithY(line, start.y + y), 1.5f, crowns))
                    if (!trafficLight(collider->Owner())) return false;
        }
        return true;
    };
    std::optional<float> shift;
    for (float s = 0; s < 40 && !shift; s += 1) {
        if (clear(s))
            shift = s;
        else if (clear(-s))
            shift = -s;
    }
    ASSERT_TRUE(shift.has_value()) << "no stretch of the front without trees by it";
    const Vec3 front = face->Point + along * *shift;

    for (const IntoAFace& f : kIntoAFace) {
        SCOPED_TRACE(f.what);
        ASSERT_TRUE(WaitFor([&] { return !player->CurrentRagdoll(); }, 14));
        if (motor->IsSuperFlying()) Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return !motor->IsSuperFlying(); }, 2));
        PutHeroAt(start, 270);
        // Out from the front, flying along it, his chest at the sign's height; the crosshair ahead on the sign.
        const Vec3 from = engine::WithY(front + face->Normal * 3.5f - along * (f.sprint ? 10.0f : 0.0f),
                                        start.y + kSignHeight - 1.3f);
        const Vec3 sign = engine::WithY(front, start.y + kSignHeight) + along * (f.sprint ? 4.0f : 14.0f);
        Tap(Key::F);
        Seconds(0.5f);
        ASSERT_TRUE(motor->IsSuperFlying());
        // He flies the way the view looks, so the view is turned that way up in the open, as a player would before
        // he flies there: turned round out by the front, the camera swung into the crowns at the kerb and stuck.
        ASSERT_TRUE(AimAt(hero->Position() + engine::Normalized(sign - from) * 200.0f));
        PutHeroAt(from, YawOf(along));
        ASSERT_TRUE(motor->IsSuperFlying());
        ASSERT_TRUE(AimAt(sign));
        player->Health.Current = player->Health.Max;
        blows.clear();
        FlyIntoAFace(*face, f, 0.9f, 5, f.sprint ? "sprint-into-the-sign" : "at-the-sign");
        ASSERT_FALSE(HasFatalFailure());
        if (!f.sprint) {
            Seconds(0.7f);
            Screenshot("along-the-front");
            Release(Key::W);
            EXPECT_TRUE(motor->IsSuperFlying());
            EXPECT_GT(engine::Dot(hero->Position() - from, along), 6) << "he flies on along the front";
            EXPECT_GT(engine::Dot(hero->Position() - face->Point, face->Normal), 0.15f) << "outside the front";
            EXPECT_EQ(inside(), "");
            // Out of flight there: a fall of a couple of metres onto the pavement.
            Seconds(0.5f);
            Tap(Key::F);
            ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() || player->CurrentRagdoll(); }, 5)) << "he lands";
            Seconds(0.3f);
            Screenshot("dropped-by-the-sign");
            EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "he lands on his feet" << blows;
            EXPECT_EQ(Lost(), 0) << blows;
        } else {
            Release(Key::W);
            Seconds(1.5f);
            Screenshot("knocked-down-by-the-sign");
            ASSERT_TRUE(WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 14)) << "he gets up";
            Seconds(0.5f);
            Screenshot("up-again-by-the-sign");
            EXPECT_FALSE(player->IsDead());
            EXPECT_LE(Lost(), 45) << "all told, lying and getting up with it:" << blows;
            // Knocked out of the air he is still a flyer: he gets up hovering, and F sets him down.
            EXPECT_TRUE(motor->IsSuperFlying()) << "he flies on after getting up";
            if (motor->IsSuperFlying()) Tap(Key::F);
            ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() || player->CurrentRagdoll(); }, 5)) << "he lands";
            Seconds(0.3f);
            Screenshot("landed-by-the-sign");
            EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "he lands on his feet" << blows;
        }
        EXPECT_TRUE(motor->AnimOnGround()) << "on his feet";
        EXPECT_LT(hero->Position().y, start.y + 0.4f) << "on the pavement";
        EXPECT_EQ(inside(), "");
    }
}

TEST_F(PowersInTheCity, AShockwaveLandingHurtsAndShovesWhatIsRoundHimAndSparesHim) {
    // Worn beside the super landing.
    game::GameItemSuperLanding* shockwave = WearTheShockwaveLanding();
    ASSERT_NE(shockwave, nullptr);
    ASSERT_TRUE(game::SuperLandingAbility::IsEnabled());
    ASSERT_TRUE(player->UseSuperLandingExplosion);

    // The sparring dummy by the start, and a crate set down 2.5 m across from it; he drops between them from 4.5 m,
    // fast enough for the burst and too low for a glide, which would carry him off from between them.
    auto* dummy = World().Find("Sparring")->Get<game::HitEntity>();
    ASSERT_NE(dummy, nullptr);
    const float dummyHealth = dummy->Health.Current;
    const float health = player->Health.Current;
    // A side with open sky and the dummy's own ground, not an awning, a shop front or the kerb.
    const auto open = [&](const Vec3& spot) {
        const auto below = App().State<engine::Physics>().Raycast({spot + Vec3(0, 12, 0), engine::kDown}, 20,
                                                                  {.Triggers = engine::QueryTriggers::Ignore});
        return below && std::abs(below->Point.y - dummy->Position().y) < 0.15f;
    };
    Vec3 side = engine::kZero;
    for (const Vec3& offset : {Vec3(0, 0, 2.5f), Vec3(0, 0, -2.5f), Vec3(2.5f, 0, 0), Vec3(-2.5f, 0, 0)}) {
        if (open(dummy->Position() + offset) && open(dummy->Position() + offset * 2.0f)) {
            side = offset;
            break;
        }
    }
    ASSERT_NE(side, engine::kZero) << "room beside the dummy";
    const Vec3 landing = dummy->Position() + side;
    engine::Object& crate = CrateOn(landing + side);
    Seconds(0.5f);
    hero->SetPosition(landing + Vec3(0, 4.5f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() && hero->Position().y < landing.y + 0.5f; }, 4));
    const Vec3 crateBefore = crate.Position();
    Seconds(0.1f);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "SuperLanding");
    Screenshot("shockwave");
    Seconds(0.4f);
    EXPECT_LT(dummy->Health.Current, dummyHealth) << "the dummy beside him is hurt";
    // A loose body is pushed through the blast's gentle share for things of no kind: a 20 kg crate beside him slides
    // some 0.4 m, where a rest would be a few millimetres.
    EXPECT_GT(engine::Distance(engine::Flat(crate.Position()), engine::Flat(crateBefore)), 0.25f) << "the crate shoved";
    EXPECT_EQ(player->Health.Current, health) << "the burst spares him";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    Screenshot("shoved");

    // Taken off again, the super landing itself stays.
    game::StuffManager::Instance()->UnequipAbility(*shockwave, true);
    EXPECT_FALSE(player->UseSuperLandingExplosion);
    EXPECT_TRUE(game::SuperLandingAbility::IsEnabled());
}

// The street's benches are stood on as a wall's top is: set down on a bench, he stays up on it, on his feet, without
// sliding, until he walks off it.
TEST_F(PowersInTheCity, SetOnABenchHeStandsOnItUntilHeWalksOff) {
    BeforeTheBench before;
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheBench(before));
    const Vec3 at = before.bench->Position();
    const auto onTheBench = [&] {
        return motor->AnimOnGround() && hero->Position().y > before.seat - 0.15f &&
               engine::Distance(engine::Flat(hero->Position()), engine::Flat(at)) < 0.8f;
    };
    PutHeroAt(engine::WithY(at, before.seat + 0.05f), YawOf(before.way));
    const Vec3 stood = hero->Position();
    for (int step = 0; step < 4; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(onTheBench()) << "at " << hero->Position().x << ", " << hero->Position().y << ", "
                                  << hero->Position().z << ", on the ground " << motor->AnimOnGround();
        EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(stood)), 0.1f) << "he slid";
        Seconds(0.5f);
    }
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_NEAR(hero->Position().y - at.y, kBenchSeat, 0.04f) << "his feet are not on the planks";
    Screenshot("standing-on-the-bench");
    LookAlong(engine::Cross(engine::kUp, before.way));
    Screenshot("standing-on-the-bench-side");
    EXPECT_TRUE(onTheBench()) << "as the view goes round him";

    // On the way he faces, down onto the pavement beyond.
    LookAlong(before.way);
    Press(Key::W);
    const bool off = WaitFor([&] { return motor->AnimOnGround() && hero->Position().y < before.seat - 0.5f; }, 3);
    Release(Key::W);
    EXPECT_TRUE(off) << "walked off the bench";
    EXPECT_GT(engine::Dot(hero->Position() - at, before.way), 0.3f) << "beyond it";
}

// With the shockwave worn, a hop on the pavement, a step off a bench and a jump off a block as high land as any landing
// does; the burst goes off when he comes down with force, as from eight metres up. Crates on the pavement, each beside
// where he comes down, show a burst: one shoves a 20 kg crate 2.5 m from him some 0.2 m.
TEST_F(PowersInTheCity, WithTheShockwaveWornAHopOrADropOffABenchIsQuietAndAFallOfEightMetresBursts) {
    ASSERT_NE(WearTheShockwaveLanding(), nullptr);
    ASSERT_TRUE(player->UseSuperLandingExplosion);
    const auto state = [&] { return hero->Get<engine::Animator>()->CurrentStateName(); };

    BeforeTheBench before;
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheBench(before));
    const Vec3 at = before.bench->Position();
    const float seat = before.seat;
    const Vec3 way = before.way;
    const Vec3 along =
        engine::Cross(engine::kUp, engine::Normalized(engine::Flat(before.bench->Rotation() * engine::kForward)));
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Triggers = engine::QueryTriggers::Ignore};
    Vec3 from = hero->Position();
    const float street = from.y;
    // A crate beside his start, one beside where he comes down beyond the bench and one beside where he comes down off
    // a block behind his start, each on open pavement.
    std::vector<std::pair<engine::Object*, Vec3>> crates;
    for (const Vec3& spot : {from + along * 2.5f, at + way * 1.5f + along * 2.5f, from - way * 2.0f + along * 2.5f}) {
        const auto below = physics.Raycast({spot + Vec3(0, 3, 0), engine::kDown}, 4, solid);
        ASSERT_TRUE(below && std::abs(below->Point.y - street) < 0.1f) << "open pavement for a crate";
        crates.emplace_back(&CrateOn(engine::WithY(spot, street)), engine::kZero);
    }
    Seconds(0.5f);
    for (auto& [crate, rest] : crates) rest = crate->Position();
    const auto shoved = [&] {
        float most = 0;
        for (const auto& [crate, rest] : crates) {
            most = std::max(most, engine::Distance(engine::Flat(crate->Position()), engine::Flat(rest)));
        }
        return most;
    };
    // Until he stands on the street again after leaving it: the states he passed and his fastest fall.
    const auto landOnTheStreet = [&](std::string& states, float& fastest) {
        bool left = false;
        return WaitFor(
            [&] {
                if (!states.ends_with(state())) states += " " + std::string(state());
                fastest = std::max(fastest, -hero->Get<engine::Rigidbody>()->Velocity().y);
                left = left || !motor->AnimOnGround();
                return left && motor->AnimOnGround() && hero->Position().y < street + 0.2f;
            },
            4);
    };
    ASSERT_TRUE(AimAt(from + way * 30.0f + Vec3(0, 1.5f, 0)));

    struct Case {
        const char* what;
        const char* shot;
        bool ontoTheBench, jumpOff;
    };
    for (const Case c :
         {Case{"a hop", "hop", false, false}, Case{"a step off the bench", "step-off-the-bench", true, false},
          Case{"a jump off a block as high", "jump-off-a-block", false, true}}) {
        SCOPED_TRACE(c.what);
        // The hop turned from the bench, which Space before it vaults onto, and he would stand on.
        PutHeroAt(from, YawOf(c.ontoTheBench ? way : -way));
        std::string states;
        float fastest = 0;
        engine::Object* jumpedFrom = nullptr;
        if (c.ontoTheBench) {
            Press(Key::W);
            Seconds(0.35f);
            Tap(Key::Space);
            ASSERT_TRUE(WaitFor(
                [&] {
                    if (!states.ends_with(state())) states += " " + std::string(state());
                    return states.find("Vault") != std::string::npos && motor->AnimOnGround() &&
                           motor->CurAnimState() != game::AnimState::Obstacle && hero->Position().y > seat - 0.15f;
                },
                3))
                << "up onto the bench:" << states;
        } else if (c.jumpOff) {
            // Off a block of the bench's height where he starts, away from the bench, which he would run into.
            engine::Object& block = SolidBox("BenchHigh", "SimpleStaticObject", from + Vec3(0, seat - street, 0) * 0.5f,
                                             {1.2f, seat - street, 1.2f});
            PutHeroAt(from + Vec3(0, seat - street + 0.05f, 0), YawOf(-way));
            ASSERT_TRUE(motor->AnimOnGround() && hero->Position().y > seat - 0.15f) << "standing on the block";
            // The camera looks at the bench: S runs him the other way.
            Press(Key::S);
            Tap(Key::Space);
            jumpedFrom = &block;
        } else {
            Tap(Key::Space);
        }
        const bool landed = landOnTheStreet(states, fastest);
        Release(c.jumpOff ? Key::S : Key::W);
        ASSERT_TRUE(landed) << states;
        Seconds(0.6f);
        Screenshot(fmt::format("landed-from-a-{}", c.shot));
        EXPECT_LT(shoved(), 0.05f) << "no burst, landing at " << fastest << " m/s:" << states;
        EXPECT_THAT(states, testing::Not(testing::HasSubstr("SuperLanding"))) << fastest << " m/s";
        EXPECT_EQ(player->CurrentRagdoll(), nullptr);
        if (jumpedFrom) jumpedFrom->Destroy();
    }

    // From eight metres over his start he lands with force, and the burst shoves the crate beside him.
    PutHeroAt(from, YawOf(way));
    hero->SetPosition(from + Vec3(0, 8, 0));
    std::string states;
    float fastest = 0;
    ASSERT_TRUE(landOnTheStreet(states, fastest)) << states;
    Seconds(0.1f);
    EXPECT_EQ(state(), "SuperLanding");
    Screenshot("burst-from-eight-metres");
    Seconds(0.4f);
    EXPECT_GT(shoved(), 0.1f) << "the burst, landing at " << fastest << " m/s";
    for (const auto& [crate, rest] : crates) crate->Destroy();
}

TEST_F(PowersInTheCity, FlyingFastStreaksLinesPastTheEdgeOfTheView) {
    engine::Object* streaks = World().Find("GameCamera/Director/SpeedLines");
    ASSERT_NE(streaks, nullptr);
    auto* effect = streaks->Get<game::SpeedEffect>();
    engine::Object* lines = streaks->Find("Lines");
    ASSERT_NE(lines, nullptr);
    Press(Key::Shift);
    Press(Key::W);
    Seconds(1.5f);
    EXPECT_FALSE(effect->Showing()) << "not at a sprint on foot";
    EXPECT_FALSE(lines->ActiveSelf());
    Release(Key::W);
    Release(Key::Shift);

    // Up into the air with F, then a sprint of flight along the street.
    Tap(Key::F);
    Seconds(0.3f);
    ASSERT_TRUE(motor->IsSuperFlying());
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(0, 25, 60)));
    Press(Key::W);
    Press(Key::Shift);
    Seconds(1.5f);
    EXPECT_TRUE(effect->Showing());
    EXPECT_TRUE(lines->ActiveSelf());
    // Nearer the view the faster he goes, and always ahead of it.
    const float depth = lines->LocalPosition().z;
    EXPECT_GT(depth, -8);
    EXPECT_LE(depth, -4);
    for (const auto& line : lines->Children()) {
        const Vec3 seen = lines->Parent()->InverseTransformPoint(line->Position());
        EXPECT_GT(seen.z, 1) << line->Name << " lies ahead of the view";
    }
    Screenshot("speed-lines");
    Release(Key::Shift);
    Release(Key::W);

    // Out of flight and down on the street, standing: no lines.
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround(); }, 20));
    Seconds(2);
    EXPECT_FALSE(effect->Showing());
    EXPECT_FALSE(lines->ActiveSelf());
}

TEST_F(PowersInTheCity, ARopeShotAtATreeFallsShort) {
    // The nearest trunk round the start, found along the pavement at chest height.
    auto& physics = App().State<engine::Physics>();
    const engine::LayerMask slender = engine::MaskOf(engine::LayerNamed("SimpleStaticObject"));
    std::optional<engine::RaycastHit> trunk;
    for (float bearing = 0; bearing < 360 && !trunk; bearing += 5) {
        trunk = physics.Raycast({hero->Position() + Vec3(0, 1.5f, 0), engine::Euler(0, bearing, 0) * engine::kForward},
                                30, {.Mask = slender, .Triggers = engine::QueryTriggers::Ignore});
    }
    ASSERT_TRUE(trunk.has_value()) << "a tree near the start";
    const Vec3 foot = engine::WithY(trunk->Point, hero->Position().y);
    // Eight metres off with a clear line to it, the crosshair on the trunk.
    bool clear = false;
    for (float bearing = 0; bearing < 360 && !clear; bearing += 30) {
        const Vec3 from = foot - engine::Euler(0, bearing, 0) * Vec3(0, 0, 8);
        PutHeroAt(from, bearing);
        if (!AimAt(trunk->Point)) continue;
        auto hits = physics.RaycastAll(Crosshair(), 30, {.Triggers = engine::QueryTriggers::Ignore});
        std::ranges::sort(hits, {}, &engine::RaycastHit::Distance);
        for (const engine::RaycastHit& hit : hits) {
            if (hit.Collider->Owner().Tag == "Player") continue;
            clear = hit.Collider->Owner().Layer == engine::LayerNamed("SimpleStaticObject") &&
                    engine::Distance(hit.Point, trunk->Point) < 1;
            break;
        }
    }
    ASSERT_TRUE(clear) << "a clear shot at the trunk";
    const float stamina = player->Stamina();
    Tap(Key::Q);
    Seconds(0.2f);
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::Default) << "no ride to a tree";
    Seconds(0.5f);
    Screenshot("rope-at-a-tree");
    EXPECT_FALSE(motor->IsWallClimbing());
    EXPECT_TRUE(motor->AnimOnGround());
    EXPECT_NEAR(player->Stamina(), stamina, 0.5f) << "a missed shot costs no stamina";
}

TEST_F(PowersInTheCity, TheCrosshairRestsOverHisShoulderAndTheShotLandsOnIt) {
    Tap(Key::Digit3);
    Seconds(0.3f);
    // Standing, walking away from the view and crouching: the line through the crosshair passes by him, never
    // into his back, and he stands left of it as over-the-shoulder views have him.
    const auto missesHim = [&] {
        for (const engine::RaycastHit& hit :
             App().State<engine::Physics>().RaycastAll(Crosshair(), 30, {.Triggers = engine::QueryTriggers::Ignore})) {
            if (hit.Collider->Owner().IsChildOf(*hero)) return false;
        }
        return true;
    };
    const auto leftOfIt = [&] {
        const engine::Ray ray = Crosshair();
        const Vec3 right = engine::Normalized(engine::Cross(engine::kUp, ray.Direction));
        return engine::Dot(hero->Position() - ray.Origin, right) < -0.3f;
    };
    EXPECT_TRUE(missesHim()) << "standing";
    EXPECT_TRUE(leftOfIt()) << "standing";
    Press(Key::W);
    Seconds(1.5f);
    EXPECT_TRUE(missesHim()) << "walking";
    Release(Key::W);
    Press(Key::C);
    Seconds(1);
    EXPECT_TRUE(missesHim()) << "crouching";
    Release(Key::C);
    Seconds(1);
    // The sparring dummy twelve metres ahead, the crosshair laid on its chest with the mouse: held fire hits it.
    auto* sparring = World().Find("Sparring")->Get<game::HitEntity>();
    const Vec3 ahead = hero->Position() + engine::Flat(hero->Forward()) * 12.0f;
    sparring->Owner().SetPosition(ahead);
    Seconds(0.5f);
    ASSERT_TRUE(AimAt(ahead + Vec3(0, 1.2f, 0)));
    ASSERT_TRUE(ClearShotAt(sparring->Owner()));
    Screenshot("crosshair-on-target");
    const float health = sparring->Health.Current;
    Press(Key::MouseLeft);
    const bool hit = WaitFor([&] { return sparring->Health.Current < health; }, 3);
    Screenshot("target-hit");
    Release(Key::MouseLeft);
    EXPECT_TRUE(hit) << "the shot lands where the crosshair lay";
}

TEST_F(PowersInTheCity, TheCameraKeepsOutOfTheTreesCrownsThatHeWalksThrough) {
    auto& physics = App().State<engine::Physics>();
    const int crowns = engine::LayerNamed("CameraObstacle");
    EXPECT_FALSE(physics.LayersCollide(crowns, engine::LayerNamed("Character"))) << "he walks and flies through them";
    EXPECT_FALSE(physics.LayersCollide(crowns, engine::LayerNamed("BigDynamic"))) << "and so do cars";
    // The nearest street tree's crown, seen from above.
    std::optional<engine::RaycastHit> crown;
    const Vec3 start = hero->Position();
    for (float reach = 2; reach < 60 && !crown; reach += 2)
        for (float bearing = 0; bearing < 360 && !crown; bearing += 15) {
            const Vec3 above = start + engine::Euler(0, bearing, 0) * Vec3(0, 0, reach) + Vec3(0, 30, 0);
            crown = physics.Raycast({above, engine::kDown}, 40, {.Mask = engine::MaskOf(crowns)});
        }
    ASSERT_TRUE(crown) << "a tree's crown near the start";
    const Vec3 foot = engine::WithY(crown->Point, start.y);
    const engine::QueryOptions leaves{.Mask = engine::MaskOf(crowns)};
    // Round the tree at the height of its leaves, facing away from it, falling past them: where the camera would
    // stand in the leaves behind him it stops short of them instead.
    int intoTheCrown = 0;
    for (float bearing = 0; bearing < 360; bearing += 45) {
        PutHeroAt(foot + engine::Euler(0, bearing, 0) * Vec3(0, 0, 1.5f), bearing);
        hero->SetPosition(hero->Position() + Vec3(0, crown->Point.y - start.y - 1.5f, 0));
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            const engine::Ray view = Crosshair();
            // What the camera looks at: over his right shoulder.
            const Vec3 right = engine::Normalized(engine::Cross(engine::kUp, view.Direction));
            const Vec3 head = hero->Position() + Vec3(0, 1.45f, 0) + right * 0.5f;
            if (!physics.Linecast(head, head - view.Direction * 3.5f, leaves)) continue;
            ++intoTheCrown;
            // Its springs take a few frames to follow him after he is put there; with the leaves right at that
            // point the camera comes in close. It looks at that point unless
            // something stands between his head and it (the awning of a shop he falls past), which draws it in
            // towards his head: the leaves are looked for between the camera and where it really looks.
            const Vec3 looked = game::CameraManager::Instance()->GetCurrentCameraMode()->CameraTarget();
            const auto behind = physics.Linecast(looked, view.Origin, leaves);
            if (behind && frame > 10 && engine::Distance(looked, view.Origin) > 0.8f) {
                ADD_FAILURE() << "the camera is in the leaves, bearing " << bearing << ", frame " << frame;
                break;
            }
            if (intoTheCrown == 10) Screenshot("by-a-tree");
        }
    }
    EXPECT_GT(intoTheCrown, 10) << "frames where the view behind him passes through the crown";
}

TEST_F(PowersInTheCity, RevivedAtTheHospitalHeWalksFreelyAndNoRevivalPointIsInAPostOrAWall) {
    // Each place he comes back at leaves room for his body: no trunk, post or wall where he stands.
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Mask = engine::MaskOf(engine::LayerNamed("SimpleStaticObject")) |
                                             engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
                                     .Triggers = engine::QueryTriggers::Ignore};
    for (const auto& place : World().Find("Places")->Children()) {
        const Vec3 at = place->Position();
        EXPECT_THAT(physics.OverlapCapsule(at + Vec3(0, 0.5f, 0), at + Vec3(0, 1.5f, 0), 0.3f, solid),
                    testing::IsEmpty())
            << place->Name;
    }
    Tap(Key::KeypadMinus);
    Seconds(0.6f);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 8));
    Seconds(1);
    ASSERT_FALSE(player->IsDead());
    ASSERT_LT(engine::Distance(hero->Position(), World().Find("Places/Hospital")->Position()), 1);
    Screenshot("revived");
    // Ahead, as the view faces, then to each side and back: each walk covers metres.
    for (const Key key : {Key::W, Key::A, Key::D, Key::S}) {
        const Vec3 before = hero->Position();
        Press(key);
        Seconds(1.5f);
        Release(key);
        Seconds(0.3f);
        EXPECT_GT(engine::Distance(engine::Flat(before), engine::Flat(hero->Position())), 2.0f)
            << "key " << static_cast<int>(key);
    }
}

TEST_F(PowersInTheCity, OnTheRopeAndOnTheWallTheFireButtonThrowsNoPunch) {
    // His fists are ready; on the ground a click punches.
    const auto punches = [&](float seconds) {
        bool punched = false;
        Press(Key::MouseLeft);
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5f); ++i) {
            Frames(1);
            punched = punched || hero->Get<engine::Animator>()->GetBool("DoMelee");
        }
        Release(Key::MouseLeft);
        Seconds(0.5f);
        return punched;
    };
    PutHeroAt(hero->Position(), 270);
    ASSERT_TRUE(punches(0.3f)) << "on the ground";
    Seconds(1);
    const auto face = WallWestOf(hero->Position());
    ASSERT_TRUE(face.has_value());
    ASSERT_TRUE(AimAt(face->Point + Vec3(0, 2, 0)));
    Tap(Key::Q);
    ASSERT_TRUE(WaitFor([&] { return motor->RopeState() == game::RopeShootState::Flying; }, 1));
    Press(Key::MouseLeft);
    bool punched = false;
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        punched = punched || hero->Get<engine::Animator>()->GetBool("DoMelee");
    }
    Release(Key::MouseLeft);
    EXPECT_FALSE(punched) << "on the rope";
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 4));
    Seconds(0.3f);
    EXPECT_FALSE(punches(0.5f)) << "on the wall";
    EXPECT_TRUE(motor->IsWallClimbing()) << "and he still clings";
}

TEST_F(PowersInTheCity, AStandingPunchTurnsHimToWhereTheViewLooksWithTheMeleeViewAndNoCrosshair) {
    // He faces north; the view is turned to look east past his shoulder.
    PutHeroAt(hero->Position(), 0);
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(10, 1.2f, 0)));
    ASSERT_LT(engine::Dot(hero->Forward(), Vec3(1, 0, 0)), 0.3f);
    game::TargetManager& aiming = *game::TargetManager::Instance();
    game::CameraMode& mode = *game::CameraManager::Instance()->GetCurrentCameraMode();
    ASSERT_TRUE(aiming.CrosshairImage->Enabled());
    bool meleeView = false;
    bool crosshairHidden = false;
    Press(Key::MouseLeft);
    for (int frame = 0; frame < 24; ++frame) {
        Frames(1);
        meleeView = meleeView || mode.Configuration()->GetCurrentMode() == "MeleeAim";
        crosshairHidden = crosshairHidden || !aiming.CrosshairImage->Enabled();
    }
    Screenshot("punch-where-he-looks");
    Release(Key::MouseLeft);
    EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(hero->Forward())), Vec3(1, 0, 0)), 0.9f)
        << "he turned to the east to throw it";
    EXPECT_TRUE(meleeView);
    EXPECT_TRUE(crosshairHidden);
    Seconds(1.5f);
    EXPECT_TRUE(aiming.CrosshairImage->Enabled()) << "back once the blows are over";
    EXPECT_EQ(mode.Configuration()->GetCurrentMode(), "Default");
}

TEST_F(PowersInTheCity, PutInsideABuildingHeIsSetBackOutInTheStreet) {
    // The inside nearest the start, as a hero who slipped through a wall would find himself in it.
    engine::Object* insides = World().Find("BuildingInsides");
    ASSERT_NE(insides, nullptr);
    ASSERT_GT(insides->Children().size(), 50u) << "every building has its inside";
    engine::Object* nearest = nullptr;
    for (const auto& inside : insides->Children()) {
        if (!nearest || engine::Distance(inside->Position(), hero->Position()) <
                            engine::Distance(nearest->Position(), hero->Position())) {
            nearest = inside.get();
        }
    }
    const Vec3 size = nearest->Get<engine::BoxCollider>()->Size();
    hero->SetPosition(nearest->Position() - Vec3(0, size.y / 2 - 0.5f, 0));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(1.5f);
    const auto within = [&](const engine::Object& box) {
        const Vec3 local = box.InverseTransformPoint(hero->Position() + Vec3(0, 0.9f, 0));
        const Vec3 half = box.Get<engine::BoxCollider>()->Size() / 2.0f;
        return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
    };
    for (const auto& inside : insides->Children()) EXPECT_FALSE(within(*inside)) << inside->Name;
    EXPECT_TRUE(motor->AnimOnGround()) << "he stands";
    EXPECT_LT(hero->Position().y, 1) << "on the street";
    Screenshot("set-out-of-a-building");
}

TEST_F(PowersInTheCity, TheRobotsBodyShowsItsFoldButtonOnFootAndInItsCarAndNoGetInOrOut) {
    const std::function<engine::Object*(engine::Object&, std::string_view)> named = [&](engine::Object& in,
                                                                                        std::string_view name) {
        for (const auto& child : in.Children()) {
            if (child->Name == name) return child.get();
            if (engine::Object* found = named(*child, name)) return found;
        }
        return static_cast<engine::Object*>(nullptr);
    };
    const auto button = [&](game::ControlsType kind, std::string_view name) -> engine::Object* {
        for (game::ControlPanel* panel : World().FindAllOfType<game::ControlPanel>(true)) {
            if (panel->ControlsType == kind) return named(panel->Owner(), name);
        }
        return nullptr;
    };
    engine::Object* fold = button(game::ControlsType::OnFoot, "Transformation");
    engine::Object* carFold = button(game::ControlsType::Car, "Transformation");
    engine::Object* getOut = button(game::ControlsType::Car, "GetOut");
    ASSERT_NE(fold, nullptr);
    ASSERT_NE(carFold, nullptr);
    ASSERT_NE(getOut, nullptr);
    EXPECT_FALSE(fold->ActiveSelf()) << "the hero cannot fold";

    game::PowerUpPickup* crate = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (game::PowerUpPickup* found : World().FindAllOfType<game::PowerUpPickup>()) {
                if (found->Owner().ActiveInHierarchy()) crate = found;
            }
            return crate != nullptr;
        },
        5));
    const Vec3 toCrate = engine::Normalized(engine::Flat(World().Find("GameCamera/Director")->Forward()));
    hero->SetPosition(crate->Position() - toCrate * 3.0f);
    Frames(5);
    game::PlayerManager& players = *game::PlayerManager::Instance();
    Press(Key::W);
    const bool swapped = WaitFor([&] { return !players.PlayerIsDefault(); }, 4);
    Release(Key::W);
    ASSERT_TRUE(swapped);
    Seconds(1);
    EXPECT_TRUE(fold->ActiveInHierarchy()) << "on foot the robot shows its fold button";
    Screenshot("robot-on-foot");
    // Its blow with nobody in front brings its fists down on the ground.
    auto* robotAnimator = players.Player->Get<engine::Animator>();
    Press(Key::MouseLeft);
    const bool smashed = WaitFor([&] { return robotAnimator->CurrentStateName() == "Smash"; }, 2);
    Release(Key::MouseLeft);
    EXPECT_TRUE(smashed) << "the robot smashes the ground";
    Seconds(0.3f);
    Screenshot("robot-smash");
    Seconds(1.5f);
    // The robot's body can kick, and the hero owns the kick from the start: X hurls what stands before it.
    engine::Object& robot = players.Player->Owner();
    auto* robotKick = robot.FindInChildren<game::SuperKick>();
    ASSERT_NE(robotKick, nullptr);
    EXPECT_TRUE(robotKick->Enabled()) << "the robot's kick is on";
    engine::Object& box = World().Create("KickedCrate");
    box.Layer = engine::LayerNamed("BigDynamic");
    box.SetPosition(robot.Position() + engine::Flat(robot.Forward()) * 1.6f + Vec3(0, 0.5f, 0));
    box.Add<engine::BoxCollider>().SetSize({1, 1, 1});
    auto& boxBody = box.Add<engine::Rigidbody>();
    boxBody.SetMass(40);
    const bool kickable = WaitFor([&] { return robotKick->KickConditions(); }, 4);
    EXPECT_TRUE(kickable) << "the crate before the robot can be kicked";
    if (kickable) {
        Tap(Key::X);
        // Its body kicks as the hero's does: the same clip on the same bones, the heel through the crate.
        Seconds(0.45f);
        EXPECT_EQ(robot.Get<engine::Animator>()->CurrentStateName(), "Kick");
        Screenshot("robot-kick");
        Seconds(0.25f);
        EXPECT_GT(engine::Length(boxBody.Velocity()), 3) << "X hurls the crate";
    }
    box.Destroy();
    Seconds(0.5f);
    auto* transformer = players.Player->Get<game::Transformer>();
    ASSERT_NE(transformer, nullptr);
    Tap(Key::G);
    ASSERT_TRUE(WaitFor([&] { return transformer->currentForm == game::TransformerForm::Car; }, 5));
    Seconds(1);
    EXPECT_TRUE(carFold->ActiveInHierarchy()) << "in its car, the unfold button";
    EXPECT_FALSE(getOut->ActiveInHierarchy()) << "and no way out but unfolding";
    Screenshot("robot-car-controls");
}

TEST_F(PowersInTheCity, FAndWTakeHimUpClearOfTheStreetBeforeHeFliesOnLevel) {
    // The view along the avenue, level: F and at once W. He rises clear of the cars, lamps and shop fronts first,
    // rather than flying on at head height into the first house on the way.
    PutHeroAt(hero->Position(), 0);
    const Vec3 start = hero->Position();
    ASSERT_TRUE(AimAt(start + Vec3(0, 1.6f, 60)));
    Tap(Key::F);
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f)) << "F takes off";
    float risen = 0;
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        risen = std::max(risen, hero->Position().y - start.y);
    }
    Screenshot("risen-clear");
    EXPECT_GT(risen, 3.5f) << "up over the street";
    EXPECT_LT(risen, 6.0f) << "and no higher than he needs";
    // Then on, level along the view.
    const float height = hero->Position().y;
    Seconds(1);
    Release(Key::W);
    Screenshot("flying-on");
    EXPECT_NEAR(hero->Position().y, height, 1.0f) << "flying on level";
    EXPECT_GT(hero->Position().z - start.z, 8) << "along the avenue";
}

TEST_F(PowersInTheCity, FTakesOffFromEveryStateOnFoot) {
    // A tap of F lifts him off his feet into flight, whatever he was doing on foot; F again brings him down.
    const auto takesOff = [&](std::string_view from) {
        const float before = hero->Position().y;
        Tap(Key::F);
        const bool flying = WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f);
        EXPECT_TRUE(flying) << "F from " << from;
        if (!flying) return;
        float peak = 0;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            peak = std::max(peak, hero->Position().y - before);
        }
        EXPECT_GT(peak, 2.0f) << "risen from " << from;
        Tap(Key::F);
        EXPECT_TRUE(WaitFor([&] { return motor->AnimOnGround() && !motor->IsSuperFlying(); }, 10))
            << "down from " << from;
        // Dropped from the height he took off to, he may land hard enough to be knocked down: he gets up first.
        EXPECT_TRUE(WaitFor([&] { return !player->CurrentRagdoll(); }, 14)) << "up again after " << from;
        Seconds(0.5f);
    };
    takesOff("standing");
    Screenshot("taken-off");
    Press(Key::W);
    Seconds(0.8f);
    takesOff("walking");
    Release(Key::W);
    Press(Key::Shift);
    Press(Key::W);
    Seconds(0.8f);
    takesOff("sprinting");
    Release(Key::W);
    Release(Key::Shift);
    Seconds(0.5f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return !motor->AnimOnGround(); }, 1));
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround(); }, 3));
    takesOff("landing");
    for (int i = 0; i < 4; ++i) {
        Tap(Key::MouseLeft);
        Seconds(0.3f);
    }
    takesOff("punching");
    Tap(Key::Digit3);
    Seconds(0.3f);
    Press(Key::MouseLeft);
    Seconds(1);
    Release(Key::MouseLeft);
    takesOff("shooting");
    // Right after a jump, in the air, he is already off the ground: flight holds him there.
    Tap(Key::Space);
    Seconds(0.15f);
    Tap(Key::F);
    EXPECT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f)) << "F right after a jump";
}

TEST_F(PowersInTheCity, UnderALowCeilingHeStaysCrouchedUntilHeIsOutFromUnderIt) {
    // A slab 1.3 m over the pavement ahead of him, open at both ends: crouched he goes under, and letting go of C
    // there does not stand him up into it.
    const Vec3 start = hero->Position();
    const Vec3 ahead = engine::Flat(hero->Forward());
    engine::Object& slab = World().Create("Slab");
    slab.Layer = engine::LayerNamed("ComplexStaticObject");
    slab.SetPose(start + ahead * 3.0f + Vec3(0, 1.45f, 0), hero->Rotation());
    slab.Add<engine::BoxCollider>().SetSize({3, 0.3f, 2});
    Seconds(0.5f);
    auto& animator = *hero->Get<engine::Animator>();
    Press(Key::C);
    Seconds(0.5f);
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return engine::Dot(hero->Position() - start, ahead) > 3; }, 6)) << "he crawls under";
    Release(Key::W);
    Release(Key::C);
    Seconds(0.8f);
    EXPECT_EQ(animator.CurrentStateName(), "Crouched") << "kept down by the slab";
    EXPECT_LT(hero->Get<engine::CapsuleCollider>()->Height(), 1.5f);
    Screenshot("under-the-slab");
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return engine::Dot(hero->Position() - start, ahead) > 6; }, 6)) << "and out again";
    Release(Key::W);
    Seconds(0.8f);
    EXPECT_NE(animator.CurrentStateName(), "Crouched") << "out in the open he stands";
    EXPECT_GT(hero->Get<engine::CapsuleCollider>()->Height(), 1.7f);
}

TEST_F(PowersInTheCity, HeWalksUprightUnderTheLowestThingInTheCityHeCanPassUnder) {
    // The lowest thing in the city that he can walk under: a billboard on a roof in the east of the city, its
    // board as high over the roof as he stands, 15 cm thick, on open posts. He walks under it and back upright,
    // never bent down by it.
    auto& physics = App().State<engine::Physics>();
    const Vec3 board{301.5f, 18.3f, -24.5f};
    const auto over =
        physics.Raycast({board + Vec3(0, 0.05f, 0), engine::kUp}, 3,
                        {.Mask = motor->advancedSettings.GroundLayerMask, .Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(over) << "the board is gone";
    ASSERT_NEAR(over->Point.y - board.y, 1.8f, 0.02f) << "the board has moved";
    const auto* capsule = hero->Get<engine::CapsuleCollider>();
    auto& animator = *hero->Get<engine::Animator>();
    const auto walk = [&](float yaw, float toZ, const char* shot) {
        bool bent = false, shown = false;
        float lowest = capsule->Height();
        const float from = hero->Position().z;
        const bool passed = WaitFor(
            [&] {
                bent = bent || motor->CurAnimState() == game::AnimState::Crouch ||
                       animator.CurrentStateName() == "Crouched";
                lowest = std::min(lowest, capsule->Height());
                if (!shown && std::abs(hero->Position().z - board.z) < 0.1f) {
                    Screenshot(shot);
                    shown = true;
                }
                return (hero->Position().z - toZ) * (from - toZ) <= 0;
            },
            5);
        EXPECT_TRUE(passed) << "he stopped at z " << hero->Position().z << ", yaw " << yaw;
        EXPECT_FALSE(bent) << "crouched under the board, yaw " << yaw;
        EXPECT_GT(lowest, 1.75f) << "yaw " << yaw;
    };
    // The key of W, A, S and D that moves him most nearly along `direction`, as the camera now looks.
    const auto keyToward = [](const Vec3& direction) {
        const engine::Object& eye = engine::Camera::Main()->Owner();
        const Vec3 forward = engine::Normalized(engine::Flat(eye.Forward()));
        const Vec3 right = engine::Normalized(engine::Flat(eye.Right()));
        const std::pair<Key, Vec3> keys[] = {{Key::W, forward}, {Key::S, -forward}, {Key::D, right}, {Key::A, -right}};
        return std::ranges::max_element(keys, {}, [&](const auto& key) { return engine::Dot(key.second, direction); })
            ->first;
    };
    // From the roof's middle south under the board, between it and the parapet, and back.
    PutHeroAt(board + Vec3(0, 0.1f, 2), 180);
    Key key = keyToward(engine::kBack);
    Press(key);
    walk(180, board.z - 0.9f, "under-the-board-going-south");
    Release(key);
    Seconds(0.5f);
    key = keyToward(engine::kForward);
    Press(key);
    walk(0, board.z + 1.5f, "under-the-board-going-north");
    Release(key);
    EXPECT_NEAR(hero->Position().y, board.y, 0.1f) << "on the roof, not on the board";
}

TEST_F(PowersInTheCity, ARopeFlightThroughATreesCrownKeepsTheCameraOutOfTheLeavesBehindHim) {
    // From the start, a rope at the building across the road to the west: his way passes through the crown of the
    // street tree on the near kerb, and the camera, blending into the flight's view, must not trail through it.
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions leaves{.Mask = engine::MaskOf(engine::LayerNamed("CameraObstacle"))};
    PutHeroAt(hero->Position(), 270);
    const Vec3 start = hero->Position();
    const auto face = WallWestOf(start);
    ASSERT_TRUE(face.has_value());
    ASSERT_TRUE(AimAt(face->Point + Vec3(0, 2, 0)));
    Tap(Key::Q);
    int inTheLeaves = 0;
    int behindLeaves = 0;
    for (int frame = 0; frame < 60 && !motor->IsWallClimbing(); ++frame) {
        Frames(1);
        const Vec3 camera = Crosshair().Origin;
        const Vec3 head = hero->Position() + Vec3(0, 1.6f, 0);
        // His body among the leaves: the crown's faces seen from above a point of it but not from that point.
        const auto among = [&](float height) {
            const Vec3 at = hero->Position() + Vec3(0, height, 0);
            return physics.Linecast(at + Vec3(0, 10, 0), at, leaves) &&
                   !physics.Linecast(at, at + Vec3(0, 10, 0), leaves);
        };
        if (among(0.9f) || among(1.3f) || among(1.6f)) {
            ++inTheLeaves;
        } else if (physics.Linecast(camera, head, leaves)) {
            ++behindLeaves;
            ADD_FAILURE() << "leaves between the camera and him, frame " << frame;
        }
        if (frame == 33) Screenshot("rope-past-a-tree");
    }
    EXPECT_GT(inTheLeaves, 0) << "he flies through the crown";
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(start)), 30);
    EXPECT_EQ(behindLeaves, 0);
    // Where the rope ends, on the wall, the view settles on him clear of the leaves, and not inside them.
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 2)) << "he never reached the wall";
    Seconds(1.5f);
    Screenshot("rope-ended");
    const Vec3 camera = Crosshair().Origin;
    const Vec3 head = hero->Position() + Vec3(0, 1.6f, 0);
    EXPECT_FALSE(physics.Linecast(camera, head, leaves)) << "leaves between the camera and him on the wall";
    EXPECT_FALSE(physics.Linecast(camera + Vec3(0, 10, 0), camera, leaves) &&
                 !physics.Linecast(camera, camera + Vec3(0, 10, 0), leaves))
        << "the camera sits in the leaves";
}

/// The freight shed by the harbour has a pitched roof whose eaves stand out over its gable ends. At the foot of such an
/// end, two metres off its middle, where the eave slopes over him, he walks at the wall with W held and jumps onto it
/// with Space, and clings to it; W stays held. `out` is the end's outward normal, `gable` its face.
void PowersInTheCity::ClimbTheShedsGableEnd(Vec3& out, engine::RaycastHit& gable) {
    const Vec3 shed{40, 0, -227};
    PutHeroAt(shed + Vec3(0, 0.1f, 50), 180);
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Mask = engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
                                     .Triggers = engine::QueryTriggers::Ignore};
    // Its gable end: of the four faces met across at 10 m, between the walls' top and the ridge, the upright one.
    std::optional<engine::RaycastHit> face;
    for (const Vec3& way : {engine::kForward, engine::kBack, engine::kLeft, engine::kRight}) {
        const auto hit = physics.Raycast({shed + Vec3(0, 10, 0) - way * 35.0f, way}, 35, solid);
        if (hit && std::abs(hit->Normal.y) < 0.2f && (!face || hit->Distance < face->Distance)) face = hit;
    }
    ASSERT_TRUE(face.has_value()) << "the shed has no gable end";
    gable = *face;
    out = engine::Normalized(engine::Flat(gable.Normal));
    const Vec3 side = engine::Cross(engine::kUp, out);
    const Vec3 foot = gable.Point + side * 2.0f + out * 0.6f;
    const auto ground = physics.Raycast({Vec3(foot.x, 5, foot.z), -engine::kUp}, 10, {});
    ASSERT_TRUE(ground.has_value()) << "no ground before the shed's gable end";
    PutHeroAt(ground->Point + Vec3(0, 0.05f, 0), YawOf(-out));
    Press(Key::W);
    Seconds(0.3f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 2)) << "he clings to the shed's wall";
}

TEST_F(PowersInTheCity, ClimbingAFreightShedsGableEndWTakesHimOverItsEaveOntoTheRoof) {
    Vec3 out = engine::kZero;
    engine::RaycastHit gable;
    ASSERT_NO_FATAL_FAILURE(ClimbTheShedsGableEnd(out, gable));
    // Up he goes, and at the eave out round its edge and onto the roof, every frame of the climb's end pictured.
    int frame = 0;
    const bool over = WaitFor(
        [&] {
            if (hero->Position().y > 6.5f && frame < 80) Screenshot(fmt::format("eave-{:02}", frame++));
            return !motor->IsWallClimbing() && engine::Dot(hero->Position() - gable.Point, out) < 0;
        },
        14);
    Release(Key::W);
    ASSERT_TRUE(over) << "stopped under the eave at " << hero->Position().y;
    Seconds(1);
    Screenshot("on-the-shed-roof");
    EXPECT_TRUE(motor->AnimOnGround()) << "standing on the roof";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "not thrown down by it";
    EXPECT_GT(hero->Position().y, 8.5f) << "up over the walls' top";
    EXPECT_LT(engine::Dot(hero->Position() - gable.Point, out), -0.3f) << "on the roof, in from the gable";
    EXPECT_EQ(player->Health.Current, player->Health.Max);
}

/// At the foot of one of the freight shed's long walls, where the roof's slope ends in the eave over him, facing the
/// wall, on a stretch with neither door nor window from the ground to the eave: its outward normal and its face.
std::optional<std::pair<Vec3, engine::RaycastHit>> PowersInTheCity::UnderTheShedsEave() {
    const Vec3 shed{40, 0, -227};
    PutHeroAt(shed + Vec3(0, 0.1f, 50), 180);
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Mask = engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
                                     .Triggers = engine::QueryTriggers::Ignore};
    // A long wall: upright where it is met at 4 m, while at 10 m the same way meets the sloping roof, not a gable.
    for (const Vec3& way : {engine::kForward, engine::kBack, engine::kLeft, engine::kRight}) {
        const auto wall = physics.Raycast({shed + Vec3(0, 4, 0) - way * 35.0f, way}, 35, solid);
        if (!wall || std::abs(wall->Normal.y) > 0.2f) continue;
        const auto high = physics.Raycast({shed + Vec3(0, 10, 0) - way * 35.0f, way}, 35, solid);
        if (high && std::abs(high->Normal.y) < 0.2f) continue;
        const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
        const Vec3 side = engine::Cross(engine::kUp, out);
        for (const float off : {3.0f, -3.0f, 6.0f, -6.0f, 9.0f, -9.0f}) {
            const Vec3 foot = wall->Point + side * off + out * 0.6f;
            bool plain = true;
            for (float y = 0.5f; y < 6.5f && plain; y += 0.5f) {
                const auto face = physics.Raycast({engine::WithY(foot, y), -out}, 1, solid);
                plain = face && face->Distance > 0.5f && face->Distance < 0.7f;
            }
            if (!plain) continue;
            const auto ground = physics.Raycast({engine::WithY(foot, 5), -engine::kUp}, 10, {});
            if (!ground) continue;
            PutHeroAt(ground->Point + Vec3(0, 0.05f, 0), YawOf(-out));
            return std::pair{out, *wall};
        }
    }
    return std::nullopt;
}

TEST_F(PowersInTheCity, ClimbingAFreightShedsLongWallWTakesHimOutRoundTheEaveOntoTheRoof) {
    const auto at = UnderTheShedsEave();
    ASSERT_TRUE(at.has_value()) << "the shed has a long wall with ground before it";
    const Vec3 out = at->first;
    const engine::RaycastHit wall = at->second;
    Press(Key::W);
    Seconds(0.3f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 2)) << "he clings to the shed's wall";
    int frame = 0;
    const bool over = WaitFor(
        [&] {
            if (hero->Position().y > 5 && frame < 80 && frame++ % 4 == 0)
                Screenshot(fmt::format("long-eave-{:02}", frame));
            return !motor->IsWallClimbing() && engine::Dot(hero->Position() - wall.Point, out) < 0;
        },
        14);
    Release(Key::W);
    ASSERT_TRUE(over) << "stopped under the eave at " << hero->Position().y << ", "
                      << engine::Dot(hero->Position() - wall.Point, out) << " m out from the wall";
    Seconds(1);
    Screenshot("on-the-sloping-roof");
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "not thrown down by it";
    EXPECT_LT(engine::Dot(hero->Position() - wall.Point, out), -0.3f) << "on the roof, in over the wall";
    EXPECT_GT(hero->Position().y, 6) << "up over the wall's top";
    EXPECT_EQ(player->Health.Current, player->Health.Max);
}

TEST_F(PowersInTheCity, ClimbingAShopFrontUnderItsAwningWTakesHimPastItOntoTheRoof) {
    // He stands at the foot of the front under the middle of an awning and climbs.
    engine::RaycastHit front;
    Vec3 out;
    ASSERT_NO_FATAL_FAILURE(StandUnderAnAwning(false, front, out));
    const auto wall = &front;
    Seconds(0.3f);
    Press(Key::W);
    Seconds(0.3f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 2)) << "he clings to the shop front";
    float highest = 0;
    int frame = 0;
    const bool up = WaitFor(
        [&] {
            highest = std::max(highest, hero->Position().y);
            if (hero->Position().y > 1.5f && hero->Position().y < 5 && frame < 40 && frame++ % 4 == 0)
                Screenshot(fmt::format("past-the-awning-{:02}", frame));
            return motor->AnimOnGround() && hero->Position().y > 6;
        },
        30);
    Release(Key::W);
    ASSERT_TRUE(up) << "he got no higher than " << highest << " m";
    Seconds(0.5f);
    Screenshot("on-the-shops-roof");
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_LT(engine::Dot(hero->Position() - wall->Point, out), 0) << "on the roof, in from the front";
}

// Under a shop's awning F and W with the view turned up take him up past it over the roofs: it holds only the camera,
// so nothing over his head keeps him down.
TEST_F(PowersInTheCity, UnderAShopsAwningFAndWTakeHimUpPastIt) {
    engine::RaycastHit front;
    Vec3 out;
    ASSERT_NO_FATAL_FAILURE(StandUnderAnAwning(true, front, out));
    Seconds(0.3f);
    const Vec3 start = hero->Position();
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f)) << "F takes off";
    ASSERT_TRUE(AimAt(start + out * 8.0f + Vec3(0, 30, 0))) << "the view did not turn up";
    Press(Key::W);
    float highest = 0;
    for (int frame = 0; frame < 4 * 60 && highest < 12; ++frame) {
        Frames(1);
        highest = std::max(highest, hero->Position().y - start.y);
    }
    Release(Key::W);
    Screenshot("up-past-the-awning");
    EXPECT_GT(highest, 12) << "metres risen from under the awning";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
}

TEST_F(PowersInTheCity, ClimbingAFreightShedsGableEndSpaceJumpsHimOffTheWall) {
    Vec3 out = engine::kZero;
    engine::RaycastHit gable;
    ASSERT_NO_FATAL_FAILURE(ClimbTheShedsGableEnd(out, gable));
    // Up the wall, W let go well under the eave.
    ASSERT_TRUE(WaitFor([&] { return hero->Position().y > 5; }, 8)) << "he climbed the wall";
    Release(Key::W);
    Frames(5);
    Screenshot("on-the-wall");
    ASSERT_TRUE(motor->IsWallClimbing()) << "he hangs on the wall";
    const float away = engine::Dot(hero->Position() - gable.Point, out);
    Tap(Key::Space);
    const bool off = WaitFor([&] { return !motor->IsWallClimbing(); }, 1);
    EXPECT_TRUE(off) << "Space jumps him off the wall";
    // He turns his back on it and comes down clear of it, rather than drifting back to cling again.
    Seconds(0.3f);
    Screenshot("jumped-off");
    EXPECT_GT(engine::Dot(hero->Position() - gable.Point, out), away + 0.5f) << "away from the wall";
    EXPECT_GT(engine::Dot(hero->Forward(), out), 0.7f) << "facing away from the wall";
    bool clungAgain = false;
    const bool down = WaitFor(
        [&] {
            clungAgain = clungAgain || motor->IsWallClimbing();
            return motor->AnimOnGround() || player->CurrentRagdoll();
        },
        6);
    EXPECT_TRUE(down) << "he comes down";
    EXPECT_FALSE(clungAgain) << "not back onto the wall he jumped off";
    EXPECT_GT(engine::Dot(hero->Position() - gable.Point, out), 1.5f) << "down clear of the wall";
    Seconds(1);
    Screenshot("down");
}

TEST_F(PowersInTheCity, OnTheStreetAWaistHighLedgeIsVaultedAndAHeadHighOneIsNot) {
    // Ledges put on the pavement north of the start, the view turned up the street with the mouse, and a run at
    // each with W and Space.
    const auto runAt = [&](const char* name, float height) {
        PutHeroAt(hero->Position(), 0);
        const Vec3 start = hero->Position();
        engine::Object& ledge = SolidBox(name, "ComplexStaticObject", start + Vec3(0, height / 2, 3), {3, height, 1});
        EXPECT_TRUE(AimAt(start + Vec3(0, 1.5f, 30)));
        Press(Key::W);
        Seconds(0.35f);
        Tap(Key::Space);
        bool vaulted = false;
        bool clung = false;
        for (int frame = 0; frame < 60; ++frame) {
            Frames(1);
            const std::string_view state = hero->Get<engine::Animator>()->CurrentStateName();
            vaulted = vaulted || state == "ClimbOver" || state == "Vault";
            clung = clung || motor->IsWallClimbing();
            if (frame == 20) Screenshot(std::string(name) + "-run");
        }
        Release(Key::W);
        Seconds(1);
        Screenshot(std::string(name) + "-after");
        const float rise = hero->Position().y - start.y;
        ledge.Destroy();
        Frames(1);
        // Back to where he began, for the next.
        PutHeroAt(start, 0);
        return std::tuple{vaulted, clung, rise};
    };
    const auto [low, clungLow, onTop] = runAt("waist-high", 1.2f);
    EXPECT_TRUE(low) << "a 1.2 m ledge is vaulted";
    EXPECT_FALSE(clungLow);
    EXPECT_NEAR(onTop, 1.2f, 0.15f) << "and he stands on it";
    EXPECT_TRUE(motor->AnimOnGround());
    // He starts with wall climbing: a face too high to vault is one to cling to and climb over.
    const auto [high, clungHigh, onTheWall] = runAt("head-high", 2);
    EXPECT_FALSE(high) << "a 2 m one is not vaulted";
    EXPECT_TRUE(clungHigh) << "but clung to";
    EXPECT_NEAR(onTheWall, 2, 0.15f) << "and climbed over";
}

TEST_F(PowersInTheCity, ABenchOnThePavementIsVaultedOntoAndWalkedOffAgain) {
    // A bench along the kerb south-east of the start, run at square on from behind with W and Space: he vaults over
    // its backrest onto its seat, stands on it and walks on off it.
    engine::Object* bench = World().Find("StreetProps/Bench_33.65_-207.85");
    ASSERT_NE(bench, nullptr);
    const Vec3 at = bench->Position();
    PutHeroAt(at + Vec3(0, 0, 6), 180);  // its sector comes in round him
    ASSERT_TRUE(bench->ActiveInHierarchy());
    auto& physics = App().State<engine::Physics>();
    const auto top =
        physics.Raycast({at + Vec3(0, 3, 0), -engine::kUp}, 4, {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(top.has_value());
    ASSERT_EQ(&top->Collider->Owner(), bench);
    const float seat = top->Point.y;
    EXPECT_NEAR(seat - at.y, kBenchSeat, 0.03f) << "the seat's top is not at its planks";
    // Its backrest stands along its back; the pavement there is open.
    const Vec3 back = engine::Normalized(engine::Flat(bench->Rotation() * engine::kForward));
    const Vec3 way = -back;
    PutHeroAt(at + back * 2.6f, YawOf(way));
    ASSERT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(at + back * 2.6f)), 0.3f)
        << "open pavement behind the bench";
    const float street = hero->Position().y;
    EXPECT_TRUE(AimAt(hero->Position() + way * 30.0f + Vec3(0, 1.5f, 0)));
    Press(Key::W);
    Seconds(0.35f);
    Tap(Key::Space);
    bool vaulted = false;
    float highest = street;
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        const std::string_view state = hero->Get<engine::Animator>()->CurrentStateName();
        vaulted = vaulted || state == "ClimbOver" || state == "Vault";
        highest = std::max(highest, hero->Position().y);
        if (frame == 15) Screenshot("vaulting-a-bench");
    }
    EXPECT_TRUE(vaulted) << "Space by a bench vaults it";
    EXPECT_NEAR(highest - street, seat - street, 0.25f) << "up onto it";
    // W still held, he goes on over it and down on his feet beyond it.
    Seconds(1);
    Release(Key::W);
    Seconds(0.5f);
    Screenshot("over-the-bench");
    EXPECT_GT(engine::Dot(hero->Position() - at, way), 0.8f) << "beyond the bench";
    EXPECT_TRUE(motor->AnimOnGround());
    EXPECT_NEAR(hero->Position().y, street, 0.2f);
    EXPECT_FALSE(player->CurrentRagdoll());
}

TEST_F(PowersInTheCity, FAndTheRopePressedInAVaultWaitForItsEndAndLeaveHimFree) {
    // Either used to switch him out of the vault's clip before its last event, which alone ends it: he stayed in the
    // vault for good, unable to walk or fly. The rope would have flown to the house front ahead.
    for (const Key key : {Key::F, Key::Q}) {
        SCOPED_TRACE(key == Key::F ? "F" : "Q");
        const Vec3 start = hero->Position();
        engine::Object* ledge = VaultOntoALedge();
        ASSERT_NE(ledge, nullptr) << "the vault lifts him";
        Tap(key);
        Frames(3);
        Screenshot(key == Key::F ? "vault-then-F" : "vault-then-Q");
        EXPECT_EQ(motor->CurAnimState(), game::AnimState::Obstacle) << "the vault goes on";
        EXPECT_FALSE(motor->IsSuperFlying()) << "no take-off in it";
        EXPECT_FALSE(motor->IsRopeFlying()) << "nor a rope";
        ASSERT_TRUE(WaitFor([&] { return motor->CurAnimState() == game::AnimState::Move; }, 2)) << "the vault ends";
        Seconds(0.5f);
        Screenshot(key == Key::F ? "vaulted-after-F" : "vaulted-after-Q");
        EXPECT_NEAR(hero->Position().y - start.y, 1.2f, 0.15f) << "he stands on the ledge";
        EXPECT_TRUE(HasHisBody());
        EXPECT_FALSE(motor->IsSuperFlying()) << "a tap in the vault is not kept for after it";
        EXPECT_FALSE(motor->IsRopeFlying());
        // Free: he walks on over the ledge's far edge and comes down to the street, and F takes him up.
        const Vec3 onTop = hero->Position();
        Press(Key::W);
        Seconds(1);
        Release(Key::W);
        EXPECT_LT(hero->Position().x - onTop.x, -1) << "he walks on";
        Seconds(0.8f);
        EXPECT_NEAR(hero->Position().y, start.y, 0.15f) << "with his weight back";
        Tap(Key::F);
        EXPECT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f)) << "and F takes off";
        Seconds(0.5f);
        Tap(Key::F);
        EXPECT_TRUE(WaitFor([&] { return motor->AnimOnGround() && !motor->IsSuperFlying(); }, 10));
        ledge->Destroy();
        Frames(1);
        PutHeroAt(start, 0);
    }
}

TEST_F(PowersInTheCity, TakingOffInMidJumpHeFliesAndLandedJumpsAgain) {
    // The jump had no way into flight: he flew on as if still jumping, and once down could not jump again.
    PutHeroAt(hero->Position(), 0);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return !motor->AnimOnGround(); }, 1));
    Seconds(0.15f);
    ASSERT_EQ(motor->CurAnimState(), game::AnimState::Jump) << "in mid-jump";
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 0.6f));
    Seconds(0.5f);
    Screenshot("flown-from-a-jump");
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Fly);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Flight");
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() && !motor->IsSuperFlying(); }, 10));
    Seconds(0.8f);
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Move);
    // Space lifts him off his feet again.
    const float ground = hero->Position().y;
    Tap(Key::Space);
    float peak = 0;
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        peak = std::max(peak, hero->Position().y - ground);
    }
    Screenshot("jumps-again");
    EXPECT_GT(peak, 0.8f) << "he jumps after the landing";
}

TEST_F(PowersInTheCity, KnockedDownInTheMiddleOfAVaultHeGetsUpWithHisBody) {
    // The vault puts his capsule aside until its clip ends; a knock-down in between used to leave it off, and he got
    // up walking through walls, cars and people.
    const Vec3 start = hero->Position();
    engine::Object* ledge = VaultOntoALedge();
    ASSERT_NE(ledge, nullptr) << "the vault lifts him";
    ASSERT_FALSE(HasHisBody()) << "his body is put aside for the lift";
    engine::Object& blast = BlastBeside(4);
    ASSERT_NE(player->CurrentRagdoll(), nullptr) << "the blast throws him";
    Seconds(0.4f);
    Screenshot("blasted-in-a-vault");
    ASSERT_TRUE(GetsUp());
    blast.Destroy();
    ledge->Destroy();
    Seconds(1);
    Screenshot("up-after-the-vault");
    EXPECT_TRUE(HasHisBody());
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Move);
    // His body stops him at a wall: a walk of two seconds at one two metres ahead leaves him at its foot.
    PutHeroAt(start, 0);
    engine::Object& wall = World().Create("Wall");
    wall.Layer = engine::LayerNamed("ComplexStaticObject");
    wall.SetPosition(start + Vec3(0, 1.5f, 2.5f));
    wall.Add<engine::BoxCollider>().SetSize({3, 3, 1});
    ASSERT_TRUE(AimAt(start + Vec3(0, 1.5f, 30)));
    Press(Key::W);
    Seconds(2);
    Release(Key::W);
    Screenshot("at-the-wall");
    EXPECT_LT(hero->Position().z, start.z + 2.0f - 0.2f) << "he does not walk into the wall";
    EXPECT_NEAR(hero->Position().y, start.y, 0.2f) << "and stands on the street";
}

TEST_F(PowersInTheCity, AKnockDownWhileTheRopeWaitsToYankLetsTheRopeGo) {
    // The rope stayed armed through the fall, and on getting up he yanked its old target from wherever he stood.
    game::PseudoDynamicObject* prop = nullptr;
    for (auto* found : World().FindAllOfType<game::PseudoDynamicObject>())
        if (engine::Distance(found->Position(), Vec3(9.35f, 0.1f, -167.26f)) < 0.1f) prop = found;
    ASSERT_NE(prop, nullptr);
    ASSERT_TRUE(StandWithAClearShot(prop->Owner(), 10, 0.4f));
    Tap(Key::Q);
    Seconds(0.2f);
    ASSERT_EQ(motor->RopeState(), game::RopeShootState::DragStarting) << "the rope waits to yank the hydrant";
    engine::Object& blast = BlastBeside(4);
    ASSERT_NE(player->CurrentRagdoll(), nullptr) << "the blast throws him";
    EXPECT_FALSE(motor->IsRopeFlying()) << "the rope is let go";
    Seconds(0.4f);
    Screenshot("blasted-while-yanking");
    ASSERT_TRUE(GetsUp());
    blast.Destroy();
    Seconds(2);
    Screenshot("up-after-the-yank");
    EXPECT_FALSE(prop->AlreadyDynamic()) << "the hydrant is never yanked";
    EXPECT_EQ(motor->RopeState(), game::RopeShootState::Default);
    EXPECT_FALSE(motor->IsRopeFlying());
}

// Flown up against a house front, the view takes the set made for flight by walls, which keeps it close and level
// enough not to swing into the face, and it stays out of the house; flying off, it goes back to flight's own.
TEST_F(PowersInTheCity, FlownUpAlongAHouseFrontTheViewTakesTheNearWallsSetAndStaysOutOfIt) {
    auto& physics = App().State<engine::Physics>();
    const Vec3 street{11.2f, 0.1f, -150};
    const auto wall =
        physics.Raycast({street + Vec3(0, 1.2f, 0), {-1, 0, 0}}, 40, {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 normal = engine::Normalized(engine::Flat(wall->Normal));
    PutHeroAt(Vec3(wall->Point.x, street.y, wall->Point.z) + normal * 2.5f, YawOf(-normal));
    game::CameraManager& director = *game::CameraManager::Instance();
    const auto set = [&] { return director.GetCurrentCameraMode()->Configuration()->GetCurrentMode(); };
    const auto inTheHouse = [&] {
        const Vec3 eye = director.CameraStack->Position();
        for (engine::Collider* touching : physics.OverlapSphere(eye, 0.05f)) {
            if (game::CameraCollision::Instance()->GetCollisionClass(*touching) == game::CollisionClass::Collision) {
                return true;
            }
        }
        return false;
    };
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    ASSERT_TRUE(AimAt(wall->Point + Vec3(0, 8, 0)));
    Press(Key::W);
    bool nearWalls = false;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        nearWalls = nearWalls || set() == "SuperFlyNearWalls";
        EXPECT_FALSE(inTheHouse()) << "frame " << frame;
    }
    EXPECT_TRUE(nearWalls) << "along the wall the view kept flight's own set; the wall's layer "
                           << engine::LayerName(wall->Collider->Owner().Layer);
    Screenshot("along-the-wall");
    Release(Key::W);
    ASSERT_TRUE(AimAt(hero->Position() + normal * 40.0f + Vec3(0, 5, 0)));
    Press(Key::W);
    Seconds(2);
    Release(Key::W);
    EXPECT_EQ(set(), "SuperFly") << "clear of the wall";
}

// With the pistol drawn he flies up a house front, gun in hand, and lets himself down onto it with F two storeys
// under its top: he clings to it with both hands, the pistol put away for his fists, as a jump or the rope at a wall
// puts it away. Out of flight he clung to the wall with the gun still in his hand.
TEST_F(PowersInTheCity, FlownUpAHouseFrontWithThePistolDrawnAndLetOntoItByFHeClingsWithHisHandsFree) {
    auto& physics = App().State<engine::Physics>();
    auto* weapons = hero->Get<game::WeaponController>();
    ASSERT_NE(weapons, nullptr);
    Tap(Key::Digit3);
    Seconds(0.2f);
    engine::Object& pistol = weapons->CurrentWeapon()->Owner();
    ASSERT_EQ(weapons->CurrentWeapon()->Name, "Pistol") << "3 draws the pistol";
    const Vec3 street{11.2f, 0.1f, -150};
    const auto wall =
        physics.Raycast({street + Vec3(0, 1.2f, 0), {-1, 0, 0}}, 40, {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 normal = engine::Normalized(engine::Flat(wall->Normal));
    const auto top = physics.Raycast({wall->Point - normal * 0.15f + Vec3(0, 100, 0), engine::kDown}, 100,
                                     {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(top) << "the house front's top";
    PutHeroAt(Vec3(wall->Point.x, street.y, wall->Point.z) + normal * 2.5f, YawOf(-normal));
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    ASSERT_TRUE(AimAt(wall->Point + Vec3(0, 8, 0)));
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().y > top->Point.y - 2.6f; }, 10)) << "flown up the front";
    Screenshot("flying-up-gun-in-hand");
    EXPECT_EQ(weapons->CurrentWeapon()->Name, "Pistol") << "flying, he keeps his gun";
    Release(Key::W);
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsWallClimbing(); }, 1)) << "let onto the front, he clings to it";
    Seconds(1);
    Screenshot("clinging-hands-free");
    EXPECT_TRUE(motor->IsWallClimbing());
    EXPECT_GT(hero->Position().y, top->Point.y - 3) << "he clings where he let himself onto it";
    EXPECT_EQ(weapons->CurrentWeapon()->Name, "Fists");
    EXPECT_FALSE(pistol.ActiveInHierarchy()) << "the pistol is put away";
}

TEST_F(PowersInTheCity, FlightGoesAtTenAndAtThirtyWithShift) {
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    // Up over the street's roofs first, then level along the avenue to the north.
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(0, 40, 30)));
    Press(Key::W);
    Seconds(2.5f);
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(0, 0, 60)));
    Seconds(1);
    Vec3 from = hero->Position();
    Seconds(1);
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 10, 1) << "flight goes at 10 m/s";
    Screenshot("flight");
    Press(Key::Shift);
    Seconds(1);
    from = hero->Position();
    // At a sprint the view stands off farther, but he stays the figure the player steers, not a speck ahead of it.
    float farthest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const Vec3 chest = hero->Position() + engine::kUp;
        farthest =
            std::max(farthest, engine::Distance(game::CameraManager::Instance()->CameraStack->Position(), chest));
    }
    EXPECT_NEAR(engine::Distance(hero->Position(), from), 30, 2) << "a sprint goes at 30 m/s";
    EXPECT_LT(farthest, 9) << "metres from the camera to him at a sprint";
    Screenshot("flight-sprint");
    Release(Key::Shift);
    Release(Key::W);
}

TEST_F(PowersInTheCity, FlownOnAlongTheAvenuesShopFrontsHisHeadingStaysWithTheMouseStillView) {
    // Up over the street, then ten seconds on along the avenue with W held, the view turned a little towards the
    // shop fronts on the east side and back again every second and a half. He brushes along them, and knocks into
    // what stands out of them, and his slide along them keeps his height; whenever the mouse is still, his heading
    // is where the player turned the view, whatever turn aside from a front the camera takes by itself.
    PutHeroAt(hero->Position(), 0);
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(0, 40, 30)));
    Press(Key::W);
    Seconds(2);
    const Vec3 start = hero->Position();
    ASSERT_TRUE(AimAt(start + Vec3(0, 0, 60)));
    const engine::Camera* eye = engine::Camera::Main();
    ASSERT_NE(eye, nullptr);
    bool brushed = false;
    float worst = 0;
    float lowest = start.y;
    for (int frame = 0; frame < 600; ++frame) {
        if (frame % 90 < 20) MoveMouse({(frame / 90) % 2 ? -1.5f : 1.5f, 0});
        Frames(1);
        brushed = brushed || motor->FlyNearWalls();
        lowest = std::min(lowest, hero->Position().y);
        const Vec3 view = game::CameraManager::PlayerView(eye->Owner().Rotation()) * engine::kForward;
        const float off = std::remainder(YawOf(hero->Forward()) - YawOf(view), 360.0f);
        // A second after the view last turned he has turned with it.
        if (frame % 90 >= 80) worst = std::max(worst, std::abs(off));
        if (frame % 90 == 89) {
            std::printf("heading at %.1f s: his %.2f, the player's view %.2f, the camera's %.2f, at %.1f %.1f %.1f\n",
                        frame / 60.0f, YawOf(hero->Forward()), YawOf(view), YawOf(eye->Owner().Forward()),
                        hero->Position().x, hero->Position().y, hero->Position().z);
        }
    }
    Release(Key::W);
    Screenshot("on-along-the-avenue");
    EXPECT_TRUE(brushed) << "he met the shop fronts";
    EXPECT_LT(worst, 1.5f) << "his heading is the view's";
    EXPECT_GT(hero->Position().z - start.z, 70) << "on along the avenue";
    EXPECT_GT(lowest, start.y - 4) << "metres up at the lowest, from " << start.y;
    EXPECT_FALSE(player->CurrentRagdoll());
}

}  // namespace
// The world ends 30 m inside the sector grid, out over the sea: flying on at a sprint he is held at the edge and slides
// along it, nothing loses track of where he is (a position off the grid logs an error, which fails the test), and he
// flies back freely.
TEST_F(PowersInTheCity, FlownAboveTheCeilingHeSeesTheDangerOverlayAndLosesHealthUntilHeComesBackDown) {
    engine::Object* danger = World().Find("UI/Canvas/Game/HUD/Danger");
    if (!danger) {
        auto* indicator = game::DangerIndicator::Instance();
        ASSERT_NE(indicator, nullptr);
        danger = indicator->Panel.Get();
    }
    ASSERT_NE(danger, nullptr);
    const float ceiling = motor->MaxHigh;
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    // Steeply up at a sprint, the view turned to the sky with the mouse, and turned up again as it levels off.
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(0, 40, 30)));
    Press(Key::Shift);
    Press(Key::W);
    bool above = false;
    for (int i = 0; i < 40 && !above; ++i) {
        EXPECT_TRUE(AimAt(hero->Position() + Vec3(0, 40, 30)));
        above = WaitFor([&] { return hero->Position().y > ceiling + 3; }, 1);
    }
    Release(Key::W);
    Release(Key::Shift);
    ASSERT_TRUE(above) << "he flies up past " << ceiling << " m";
    EXPECT_FALSE(player->IsDead());
    const float health = player->Health.Current;
    Seconds(1);
    Screenshot("over-the-ceiling");
    EXPECT_TRUE(danger->ActiveInHierarchy()) << "the danger overlay shows";
    EXPECT_NEAR(health - player->Health.Current, motor->OverHighDamagePerTic, motor->OverHighDamagePerTic * 0.2f)
        << "a second up there costs its damage";
    // F lets him drop out of flight: under the ceiling the overlay goes and the harm stops, and F again holds him
    // there, far above the streets.
    Tap(Key::F);
    const bool below = WaitFor([&] { return hero->Position().y < ceiling - 10; }, 3);
    ASSERT_TRUE(below);
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    Seconds(0.5f);
    EXPECT_FALSE(danger->ActiveInHierarchy()) << "the overlay goes below the ceiling";
    const float after = player->Health.Current;
    Seconds(2);
    EXPECT_LT(after - player->Health.Current, 1) << "and so does the harm, which up there costs 25 a second";
    EXPECT_FALSE(player->IsDead());
    EXPECT_GT(hero->Position().y, ceiling - 60) << "still up there, not revived at a hospital";
    Screenshot("back-under-it");
}

TEST_F(PowersInTheCity, FlownOutToSeaHeIsHeldAtTheWorldsEdgeSlidesAlongItAndFliesBack) {
    engine::Object* sectors = World().Find("Sectors");
    ASSERT_NE(sectors, nullptr);
    const auto* edge = sectors->Get<game::WorldEdge>();
    ASSERT_NE(edge, nullptr);
    const float limit = sectors->Get<game::SectorManager>()->EndPoint().x - edge->Margin;

    PutHeroAt({350, 1, 0}, 90);
    Tap(Key::F);
    Seconds(0.3f);
    ASSERT_TRUE(motor->IsSuperFlying());
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(100, 8, 30)));
    Press(Key::W);
    Press(Key::Shift);
    float farthest = hero->Position().x;
    std::optional<float> metAtZ;
    for (int frame = 0; frame < 8 * 60; ++frame) {
        Frames(1);
        farthest = std::max(farthest, hero->Position().x);
        if (!metAtZ && hero->Position().x > limit - 1) metAtZ = hero->Position().z;
    }
    ASSERT_TRUE(metAtZ.has_value()) << "he never reached the edge, x " << farthest;
    EXPECT_LE(farthest, limit + 1) << "a step's flight past the edge at most";
    EXPECT_GT(hero->Position().z - *metAtZ, 10) << "he slides north along the edge";
    EXPECT_TRUE(motor->IsSuperFlying());
    Screenshot("world-edge");

    const float atEdge = hero->Position().x;
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(-100, 0, 0)));
    Seconds(2);
    EXPECT_LT(hero->Position().x, atEdge - 30) << "back towards the city";
    Release(Key::Shift);
    Release(Key::W);
}

// Flown up thirty metres over the park and let fall with F, he glides down and lands hard: he goes down into his
// ragdoll as he lands and it stays on the ground, not tossed up off it standing, to crumple only as it comes down.
TEST_F(PowersInTheCity, DroppedOutOfFlightFromThirtyMetresHeCrumplesWhereHeLands) {
    const Vec3 park{-161, 0.1f, 9};
    PutHeroAt(park, 0);
    Tap(Key::F);
    Seconds(0.5f);
    ASSERT_TRUE(motor->IsSuperFlying());
    PutHeroAt(hero->Position() + Vec3(0, 30, 0), 0);
    ASSERT_TRUE(motor->IsSuperFlying()) << "hovering high over the park";
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() || player->CurrentRagdoll(); }, 6)) << "he comes down";
    ASSERT_NE(player->CurrentRagdoll(), nullptr) << "a hard landing knocks him down as he lands";
    const engine::Object* hips = player->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    const float atTheLanding = hips->Position().y;
    float highest = atTheLanding;
    for (int frame = 0; frame < 90; ++frame) {
        Frames(1);
        highest = std::max(highest, hips->Position().y);
        if (frame == 30) Screenshot("half-a-second-after-the-landing");
    }
    EXPECT_LT(highest, atTheLanding + 0.3f) << "thrown up off the ground he landed on";
    EXPECT_LT(hips->Position().y, park.y + 0.6f) << "lying a second and a half after";
    EXPECT_FALSE(player->IsDead());
}

// F off over a roof at two to eight metres and over the street at fifteen, as a player lets himself fall: from two
// or three he lands on his feet unhurt; from six or higher he goes down as he touches, his legs giving under him, and
// lies once until he gets up, never first standing balanced on stiff legs in the pose he fell in, arms out, to topple
// after, nor drawn for a frame on his feet at the ground before the knock-down. Five metres lands him at about the
// speed that begins to hurt, and so either way, but never in between.
TEST_F(PowersInTheCity, LetFallOutOfFlightHeLandsOnHisFeetOrGoesDownAsHeTouches) {
    HighHouse house;
    ASSERT_NO_FATAL_FAILURE(FaceTheHighHouse(house));
    const auto& roof = house.roof;
    const Vec3 street = house.street;
    const auto hips = [&] { return player->CurrentRagdoll() ? player->GetRagdollHips() : hero->Find("metarig/hips"); };

    enum class Lands { OnHisFeet, Down, EitherWay };
    struct Drop {
        const char* what;
        Vec3 over;     ///< where he hovers, on the ground below him
        float height;  ///< how high over it
        Lands lands;
    };
    for (const Drop& drop : {Drop{"two metres over the roof", roof.Point, 2, Lands::OnHisFeet},
                             Drop{"three metres over the roof", roof.Point, 3, Lands::OnHisFeet},
                             Drop{"five metres over the roof", roof.Point, 5, Lands::EitherWay},
                             Drop{"six metres over the roof", roof.Point, 6, Lands::Down},
                             Drop{"eight metres over the roof", roof.Point, 8, Lands::Down},
                             Drop{"fifteen metres over the street", street, 15, Lands::Down}}) {
        SCOPED_TRACE(drop.what);
        player->Health.Current = player->Health.Max;
        // Up with F from the street, and set hovering where the drop begins.
        PutHeroAt(street, 270);
        Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 2)) << "F takes him up";
        PutHeroAt(drop.over + Vec3(0, drop.height, 0), 270);
        Seconds(0.5f);
        ASSERT_NEAR(hero->Position().y - drop.over.y, drop.height, 0.5f) << "hovering";
        ASSERT_TRUE(motor->IsSuperFlying());

        Tap(Key::F);
        int landed = -1, knockedDown = -1, downs = 0, stood = 0;
        float atTheLanding = 0, highest = 0, ground = 0, hurt = 0;
        std::vector<float> fromTheLanding;  ///< his hips over the ground, frame by frame from the landing
        std::string record;
        bool lying = false;
        // Every frame from the F until he has been up again for a second, or five seconds on his feet.
        for (int frame = 0, up = 0; frame < 60 * 20 && up < (downs ? 60 : 300); ++frame) {
            Frames(1);
            const bool ragdolled = player->CurrentRagdoll() != nullptr;
            downs += ragdolled && !lying;
            lying = ragdolled;
            if (landed < 0 && (motor->AnimOnGround() || ragdolled)) {
                landed = frame;
                ground = hero->Position().y;
                atTheLanding = hips()->Position().y;
                highest = atTheLanding;
                // Read as he lands: lying until he gets up, he heals a little.
                hurt = player->Health.Max - player->Health.Current;
            }
            if (ragdolled && knockedDown < 0) knockedDown = frame;
            // Drawn at the ground on his feet, in the pose he came down in, before the knock-down shows.
            if (!ragdolled && downs == 0 && hero->Position().y < drop.over.y + 0.05f) ++stood;
            // Up to the wake-up's earliest start, a second after.
            if (landed >= 0 && frame < landed + 55) highest = std::max(highest, hips()->Position().y);
            if (landed >= 0 && frame <= landed + 30) {
                fromTheLanding.push_back(hips()->Position().y - ground);
                record += fmt::format(" {:.2f}", fromTheLanding.back());
                if (frame == landed + 6) Screenshot(fmt::format("{:.0f}-a-tenth-after", drop.height));
            }
            up = landed >= 0 && !ragdolled ? up + 1 : 0;
        }
        ASSERT_GE(landed, 0) << "he came down";
        const float lost = player->Health.Max - player->Health.Current;
        if (drop.lands != Lands::EitherWay) {
            EXPECT_EQ(downs, drop.lands == Lands::Down ? 1 : 0) << "times he went down";
        }
        EXPECT_LE(downs, 1) << "times he went down";
        if (downs == 0) {
            EXPECT_EQ(lost, 0) << "a landing that leaves him on his feet does not hurt";
            continue;
        }
        EXPECT_GT(hurt, 0) << "a landing that knocks him down hurts";
        EXPECT_EQ(knockedDown, landed) << "he goes down as he touches, not a while after";
        EXPECT_EQ(stood, 0) << "frames drawn stood at the ground before he went down";
        EXPECT_LT(highest, atTheLanding + 0.05f) << "his hips rose after the landing; from it:" << record;
        // A fifth of a second after he touches, his hips are down by his knees: his legs gave under him.
        ASSERT_GT(fromTheLanding.size(), 12u);
        EXPECT_LT(fromTheLanding[12], 0.5f) << "hips over the ground each frame from the landing:" << record;
        EXPECT_FALSE(player->IsDead());
    }
}

// Jumped off the roof of the house across the road with W held, he glides out over the street, coming down no
// steeper than 45 degrees, more metres ahead than down from where the glide opens; jumped off with the stick let go
// at the edge he still glides on ahead, at least half a metre for each one down, not dropped straight down the front.
TEST_F(PowersInTheCity, JumpedOffARoofHeGlidesOutOverTheStreetFartherWithTheStickHeld) {
    HighHouse house;
    ASSERT_NO_FATAL_FAILURE(FaceTheHighHouse(house));
    // Named apart, not bound as one: a lambda below reads them.
    const Vec3& street = house.street;
    const engine::RaycastHit& face = house.face;
    const engine::RaycastHit& roof = house.roof;
    const Vec3 out = engine::Normalized(engine::Flat(face.Normal));

    struct RunOff {
        const char* what;
        bool stickHeld;
        float aheadPerMetreDown;  ///< least metres carried ahead for each metre down, while he glides
    };
    for (const RunOff& run : {RunOff{"with W held", true, 1.0f}, RunOff{"with the stick let go", false, 0.5f}}) {
        SCOPED_TRACE(run.what);
        player->Health.Current = player->Health.Max;
        // Set on the roof six metres in from its edge, facing out over the street.
        PutHeroAt(street, 270);
        Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 2)) << "F takes him up";
        PutHeroAt(roof.Point + Vec3(0, 0.5f, 0), YawOf(out));
        Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround() && !motor->IsSuperFlying(); }, 3)) << "on the roof";
        Seconds(0.5f);
        ASSERT_NEAR(hero->Position().y, roof.Point.y, 0.3f) << "standing on the roof";
        ASSERT_TRUE(AimAt(hero->Position() + out * 40.0f + Vec3(0, -4, 0)));
        // A jump at the edge, over its parapet.
        Press(Key::W);
        ASSERT_TRUE(WaitFor([&] { return engine::Dot(hero->Position() - face.Point, out) > -1.2f; }, 4));
        Tap(Key::Space);
        ASSERT_TRUE(WaitFor([&] { return engine::Dot(hero->Position() - face.Point, out) > 0.5f; }, 2))
            << "he jumps off the roof";
        if (!run.stickHeld) Release(Key::W);
        std::optional<Vec3> opened, last;
        const bool down = WaitFor(
            [&] {
                if (motor->IsGliding()) {
                    if (!opened) {
                        opened = hero->Position();
                        Screenshot(fmt::format("glide-opens-{}", run.stickHeld ? "held" : "let-go"));
                    }
                    last = hero->Position();
                }
                return motor->AnimOnGround() || player->CurrentRagdoll();
            },
            8);
        Release(Key::W);
        Screenshot(fmt::format("down-{}", run.stickHeld ? "held" : "let-go"));
        ASSERT_TRUE(down) << "he came down";
        ASSERT_TRUE(opened.has_value()) << "he never glided";
        const float ahead = engine::Dot(*last - *opened, out);
        const float fell = opened->y - last->y;
        ASSERT_GT(fell, 5) << "a glide of some length";
        EXPECT_GE(ahead, fell * run.aheadPerMetreDown) << fmt::format("{:.1f} m ahead for {:.1f} m down", ahead, fell);
        ASSERT_TRUE(GetsUp() || !player->CurrentRagdoll());
        Seconds(0.5f);
    }
}

// Jumped at the hospital's glass front under the porch roof that stands out six metres over its doors, and held on
// to with W: the roof is too deep to climb out round, so he lets go and drops back to the street, rather than
// climbing on in place under it for as long as W is held.
TEST_F(PowersInTheCity, ClimbingUnderTheHospitalsPorchRoofHeLetsGoOfTheWall) {
    engine::Object* place = World().Find("Places/Hospital");
    ASSERT_NE(place, nullptr);
    // The revival place stands in the forecourt, 15.5 m short of the doors.
    const Vec3 before = place->Position() + Vec3(0, 0, 15.5f);
    PutHeroAt(before, 0);
    const auto porch = App().State<engine::Physics>().Raycast({before + Vec3(0, 1, 3), engine::kUp}, 6,
                                                              {.Triggers = engine::QueryTriggers::Ignore});
    ASSERT_TRUE(porch.has_value()) << "the porch roof over the doors ahead";
    Press(Key::W);
    Seconds(0.4f);
    Tap(Key::Space);
    const bool clung = WaitFor([&] { return motor->IsWallClimbing(); }, 1.5f);
    bool letGo = false;
    float highest = hero->Position().y;
    if (clung) {
        Screenshot("clinging-under-the-porch");
        letGo = WaitFor(
            [&] {
                highest = std::max(highest, hero->Position().y);
                return !motor->IsWallClimbing();
            },
            3);
        Seconds(1);
    }
    Screenshot("let-go");
    Release(Key::W);
    ASSERT_TRUE(clung) << "he jumped onto the wall";
    EXPECT_TRUE(letGo) << "still on the wall under the porch roof, climbing in place";
    EXPECT_LT(highest, porch->Point.y) << "never through the roof";
    EXPECT_TRUE(motor->AnimOnGround()) << "down on the street again";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_EQ(player->Health.Current, player->Health.Max);
}

// In the sea off the promenade, W held with the view on the bank: he swims at the pace of his strokes, a metre a
// second, with his back at the surface, and Shift does not slow him.
TEST_F(PowersInTheCity, InTheSeaOffThePromenadeWTakesHimTowardsTheBankAtThePaceOfHisStrokes) {
    PutHeroAt(Vec3(405, -1, -100), 270);
    ASSERT_TRUE(player->IsSwiming) << "swimming out in the sea";
    Seconds(1);  // the view comes round behind him
    ASSERT_TRUE(AimAt(hero->Position() + Vec3(-30, 0, 0)));
    const float surface = hero->Position().y;
    struct Stroke {
        const char* keys;
        bool sprint;
    };
    for (const Stroke stroke : {Stroke{"W", false}, Stroke{"W and Shift", true}}) {
        SCOPED_TRACE(stroke.keys);
        Press(Key::W);
        if (stroke.sprint) Press(Key::Shift);
        Seconds(1);  // into his stroke
        const Vec3 from = hero->Position();
        Seconds(4);
        Screenshot(stroke.sprint ? "swimming-with-shift" : "swimming");
        if (stroke.sprint) Release(Key::Shift);
        Release(Key::W);
        EXPECT_TRUE(player->IsSwiming);
        EXPECT_GT(from.x - hero->Position().x, 3.4f) << "towards the bank, in 4 s";
        EXPECT_LT(std::abs(hero->Position().z - from.z), 0.5f) << "straight at it";
        EXPECT_NEAR(hero->Position().y, surface, 0.4f) << "at the surface";
        Seconds(0.5f);
    }
}

}  // namespace support

namespace support {
namespace {

// Come down off a bench with C held he lands crouched and walks on crouched, never standing up in between.
TEST_F(PowersInTheCity, HoldingCHeStepsOffABenchAndLandsCrouched) {
    BeforeTheBench before;
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheBench(before));
    PutHeroAt(engine::WithY(before.bench->Position(), before.seat + 0.05f), YawOf(before.way));
    Seconds(0.5f);
    LookAlong(before.way);
    Press(Key::C);
    Seconds(0.5f);
    ASSERT_EQ(State(), "Crouched");
    Press(Key::W);
    ASSERT_TRUE(WaitFor([&] { return !motor->AnimOnGround(); }, 2)) << "off the bench";
    ASSERT_TRUE(WaitFor([&] { return motor->AnimOnGround(); }, 2)) << "down on the pavement";
    std::set<std::string, std::less<>> states;
    for (int frame = 0; frame < 45; ++frame) {
        Frames(1);
        states.emplace(State());
        if (frame == 20) Screenshot("crouched-off-the-bench");
    }
    const std::string_view last = State();
    Release(Key::W);
    Release(Key::C);
    EXPECT_FALSE(states.contains("Grounded")) << "he stood up on landing";
    EXPECT_EQ(last, "Crouched");
    EXPECT_EQ(motor->CurAnimState(), game::AnimState::Crouch);
    EXPECT_LT(hero->Get<engine::CapsuleCollider>()->Height(), 1.2f);
}

}  // namespace
}  // namespace support

namespace support {
namespace {

// Walked square into what he cannot pass, a roof's parapet, a bench, the promenade's railing over the sea, he stands at
// it: his stride eases to a standstill and his feet keep still, where his legs used to run on in place. The view then
// turned 45 degrees aside, W still held, he walks on along it. A tree's trunk met a little off its middle he walks on
// round, as past a post.
TEST_F(PowersInTheCity, WalkedIntoWhatHeCannotPassHeStandsOrSlidesAlongItAndGoesRoundATrunk) {
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Triggers = engine::QueryTriggers::Ignore};
    // The promenade's top just inside its railing, on the sea wall.
    const auto promenade = physics.Raycast({{366, 10, -100}, engine::kDown}, 20, solid);
    ASSERT_TRUE(promenade.has_value());
    // The nearest tree's trunk round the start, at chest height.
    const Vec3 start = hero->Position();
    std::optional<engine::RaycastHit> trunk;
    for (float bearing = 0; bearing < 360 && !trunk; bearing += 5) {
        trunk = physics.Raycast({start + Vec3(0, 1.5f, 0), engine::Euler(0, bearing, 0) * engine::kForward}, 30,
                                {.Mask = engine::MaskOf(engine::LayerNamed("SimpleStaticObject")),
                                 .Triggers = engine::QueryTriggers::Ignore});
    }
    ASSERT_TRUE(trunk.has_value()) << "a tree near the start";
    const Vec3 toTrunk = engine::Normalized(engine::Flat(-trunk->Normal));
    const Vec3 trunkSide = engine::Cross(engine::kUp, toTrunk);
    BeforeTheBench bench;
    ASSERT_NO_FATAL_FAILURE(StandBeforeTheBench(bench));

    struct Walk {
        const char* into;
        Vec3 from;
        Vec3 way;
        bool passes;  ///< goes on round it rather than standing at it
        /// What is short enough that sliding along it he walks off its end: he must only never be inside it.
        const engine::Collider* shortThing = nullptr;
    };
    const Walk walks[] = {
        {"the first roof's parapet", {98.4f, 11.7f, -185}, engine::kBack, false},
        {"a bench", bench.bench->Position() - bench.way * 2.6f, bench.way, false, bench.bench->Get<engine::Collider>()},
        {"the railing over the sea", promenade->Point + Vec3(-2.5f, 0, 0), engine::kRight, false},
        {"a tree off its middle", engine::WithY(trunk->Point, start.y) - toTrunk * 2.5f + trunkSide * 0.2f, toTrunk,
         true},
    };
    const auto feet = [&] {
        return std::pair{hero->Find("metarig/hips/thigh.L/shin.L/foot.L")->Position(),
                         hero->Find("metarig/hips/thigh.R/shin.R/foot.R")->Position()};
    };
    const auto* animator = hero->Get<engine::Animator>();
    for (const Walk& walk : walks) {
        SCOPED_TRACE(walk.into);
        PutHeroAt(walk.from, YawOf(walk.way));
        game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(walk.from, 30);
        Seconds(0.5f);
        LookAlong(walk.way);
        const Vec3 from = hero->Position();
        Press(Key::W);
        Seconds(2);
        // Half a second held against it: how far he goes, how far his stride and his feet do.
        bool inside = false;
        const auto watch = [&](float& moved, float& stride, float& footTravel) {
            const Vec3 was = hero->Position();
            auto [left, right] = feet();
            stride = footTravel = 0;
            for (int frame = 0; frame < 30; ++frame) {
                Frames(1);
                if (walk.shortThing) {
                    const engine::Bounds box = walk.shortThing->WorldBounds();
                    const Vec3 at = engine::WithY(hero->Position(), box.Center().y);
                    inside |= box.Contains(at);
                }
                stride = std::max(stride, animator->GetFloat("Forward"));
                const auto [nowLeft, nowRight] = feet();
                footTravel += engine::Distance(nowLeft, left) + engine::Distance(nowRight, right);
                left = nowLeft;
                right = nowRight;
            }
            moved = engine::Distance(engine::Flat(hero->Position()), engine::Flat(was));
        };
        float moved = 0, stride = 0, footTravel = 0;
        watch(moved, stride, footTravel);
        Screenshot(fmt::format("walked-into-{}", walk.into));
        const Vec3 at = hero->Position();
        EXPECT_GT(engine::Distance(engine::Flat(at), engine::Flat(from)), 1.5f) << "he walked up to it";
        EXPECT_EQ(State(), "Grounded");
        EXPECT_EQ(player->CurrentRagdoll(), nullptr);
        EXPECT_NEAR(at.y, from.y, 0.1f) << "up onto it";
        if (walk.passes) {
            Release(Key::W);
            EXPECT_GT(engine::Dot(at - engine::WithY(trunk->Point, at.y), toTrunk), 0.2f) << "not past it";
            EXPECT_GT(moved, 1) << "held up at it";
            EXPECT_GT(stride, 0.5f);
            Seconds(0.3f);
            continue;
        }
        EXPECT_LT(moved, 0.05f) << "through it";
        EXPECT_LT(stride, 0.1f) << "treading in place against it";
        EXPECT_LT(footTravel, 0.1f) << "metres his feet went, treading in place against it";

        // The view turned 45 degrees aside, he walks on along it, neither through it nor away from it.
        const Vec3 slant = engine::Euler(0, 45, 0) * walk.way;
        LookAlong(slant);
        Seconds(0.7f);
        watch(moved, stride, footTravel);
        Screenshot(fmt::format("walked-along-{}", walk.into));
        Release(Key::W);
        EXPECT_GT(moved, 0.5f) << "stuck at it";
        EXPECT_GT(stride, 0.3f);
        EXPECT_FALSE(inside) << "through it";
        if (!walk.shortThing) {
            EXPECT_NEAR(engine::Dot(hero->Position() - at, walk.way), 0, 0.1f) << "through it or off it";
        }
        EXPECT_NEAR(hero->Position().y, from.y, 0.1f);
        Seconds(0.3f);
    }
}

}  // namespace
}  // namespace support

namespace support {
namespace {

// A loose crate that he walks into gives way: he pushes it along at a stride, never held up at it as at a wall.
TEST_F(PowersInTheCity, WalkedIntoALooseCrateHePushesItAlongAtAStride) {
    const Vec3 pavement{12.3f, 0.1f, -170};
    PutHeroAt(pavement, 0);
    game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(pavement, 30);
    engine::Object& crate = CrateOn(pavement + Vec3(0, 0, 2.5f));
    Seconds(0.5f);
    LookAlong(engine::kForward);
    Press(Key::W);
    Seconds(1.5f);
    const Vec3 heWas = hero->Position();
    const Vec3 crateWas = crate.Position();
    float stride = 0;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        stride = std::max(stride, hero->Get<engine::Animator>()->GetFloat("Forward"));
        if (frame == 30) Screenshot("pushing-the-crate");
    }
    Release(Key::W);
    EXPECT_GT(crate.Position().z - crateWas.z, 1) << "metres the crate went in a second";
    EXPECT_GT(hero->Position().z - heWas.z, 1) << "metres he went behind it";
    EXPECT_GT(stride, 0.3f);
    crate.Destroy();
}

}  // namespace
}  // namespace support
