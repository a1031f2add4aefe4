#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "KerbJump.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Emitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/economy/stuff/StuffHelper.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/abilities/SuperKick.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The hero's body in the game scene, played through the keys: his falls, his ragdoll and his getting up, the sea.
class HeroBodyTest : public PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        // The stored quality is applied behind the waiting panel as the scene begins.
        engine::Object* waiting = World().Find("QualityCover/Waiting");
        ASSERT_NE(waiting, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !waiting->Find("Cover")->ActiveSelf(); }, 5));
        Seconds(0.5f);
    }

    /// A finger on the middle of a widget on screen, and off again.
    void TapWidget(std::string_view path) {
        const engine::Object* widget = World().Find(path);
        ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
        const glm::vec2 middle = widget->Get<engine::Rect>()->ScreenBounds().Center();
        Touch(0, middle);
        Frames(1);
        Lift(0, middle);
        Frames(1);
    }

    /// The key of W, A, S and D that moves him most nearly along `direction`, as the camera now looks.
    Key KeyToward(const Vec3& direction) const {
        const engine::Camera* eye = engine::Camera::Main();
        const Vec3 forward = engine::Normalized(engine::Flat(eye->Owner().Forward()));
        const Vec3 right = engine::Normalized(engine::Flat(eye->Owner().Right()));
        const std::pair<Key, Vec3> keys[] = {{Key::W, forward}, {Key::S, -forward}, {Key::D, right}, {Key::A, -right}};
        const auto best = std::ranges::max_element(
            keys, {}, [&](const auto& key) { return engine::Dot(key.second, engine::Normalized(direction)); });
        return best->first;
    }

    /// Metres from his soles, the lower of his feet, to the ground below him.
    float FeetAboveGround() const {
        float lowest = engine::kInfinity;
        for (const char* foot : {"metarig/hips/thigh.L/shin.L/foot.L", "metarig/hips/thigh.R/shin.R/foot.R"}) {
            if (const engine::Object* bone = hero->Find(foot)) lowest = std::min(lowest, bone->Position().y);
        }
        return lowest - GroundBelow(hero->Position());
    }

    /// The height of what is solid below `at`, looking from a metre above it.
    float GroundBelow(const Vec3& at) const {
        const auto hit = App().State<engine::Physics>().Raycast(
            {at + Vec3(0, 1, 0), engine::kDown}, 5,
            {.Mask = ~engine::MaskOf(engine::LayerNamed("Character")), .Triggers = engine::QueryTriggers::Ignore});
        return hit ? hit->Point.y : -1000;
    }

    /// A solid box on the stage, as the city's own static things are.
    engine::Object& Block(const char* name, const Vec3& centre, const Vec3& size) {
        return SolidBox(name, "SimpleStaticObject", centre, size);
    }

    /// Takes off from the start with F and hovers `height` metres over it.
    void HoverOverTheStart(float height) {
        auto* motor = hero->Get<game::AnimationController>();
        PutHeroAt(kStart, 0);
        Seconds(0.5f);
        Tap(Key::F);
        ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 2)) << "he takes off";
        PutHeroAt(kStart + Vec3(0, height, 0), 0);
        Seconds(1);
        ASSERT_TRUE(motor->IsSuperFlying());
        ASSERT_GT(hero->Position().y, kStart.y + height - 2) << "hovering";
    }

    std::string_view State() const { return hero->Get<engine::Animator>()->CurrentStateName(); }

    /// On a roof 11.6 m above the sidewalk, six metres short of its low south parapet; the street beyond is open, so
    /// there is no wall ahead of him to cling to on the way down. He runs at the parapet, vaults onto it, runs off it
    /// and falls, and the landing throws him into his ragdoll. `watch` sees every frame from the top of the parapet
    /// to the landing.
    void RunOffTheRoof(const std::function<void()>& watch = [] {}) {
        PutHeroAt({98.4f, kRoof, -181}, 180);
        Seconds(0.5f);
        const Key south = KeyToward(engine::kBack);
        Press(south);
        ASSERT_TRUE(WaitFor([&] { return hero->Position().z < kParapet + 1.5f; }, 4)) << "he ran to the parapet";
        Tap(Key::Space);
        ASSERT_TRUE(WaitFor([&] { return hero->Position().y > kRoof + 0.5f; }, 2)) << "and up onto it";
        Screenshot("on-the-parapet");
        ASSERT_TRUE(WaitFor(
            [&] {
                watch();
                return hero->Position().y < kRoof - 2;
            },
            3))
            << "and off it";
        Release(south);
        Screenshot("falling");
        auto* motor = hero->Get<game::AnimationController>();
        ASSERT_TRUE(WaitFor(
            [&] {
                watch();
                EXPECT_NE(motor->CurAnimState(), game::AnimState::WallClimb) << "nothing ahead to cling to";
                return player->CurrentRagdoll() != nullptr;
            },
            3))
            << "the landing threw him down";
    }

    /// Beside HeroStart, on the sidewalk east of the avenue, in the lane between the sparring dummy and the shops.
    static constexpr Vec3 kStart{12.3f, 0.1f, -176};
    static constexpr float kRoof = 11.7f;       ///< the roof south of the alley at x = 98
    static constexpr float kParapet = -187.5f;  ///< the inner face of its south parapet, 0.6 m high
};

// Walked up against the roof's low parapet until he stands at it, W held: Space, tapped or held down with W, vaults
// him onto it (and on over the edge), where W alone only stands him against it.
TEST_F(HeroBodyTest, PressedAgainstALowParapetSpaceVaultsHimOntoIt) {
    auto* motor = hero->Get<game::AnimationController>();
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "Space held with W" : "Space tapped");
        PutHeroAt({98.4f, kRoof, kParapet + 0.9f}, 180);
        Seconds(0.7f);
        const Key south = KeyToward(engine::kBack);
        Press(south);
        Seconds(1);
        EXPECT_LT(hero->Position().y, kRoof + 0.1f) << "W alone climbed it";
        ASSERT_GT(hero->Position().z, kParapet) << "through the parapet";
        EXPECT_LT(hero->Position().z, kParapet + 0.5f) << "not up against it";
        if (held) {
            Press(Key::Space);
        } else {
            Tap(Key::Space);
        }
        bool vaulted = false;
        float highest = hero->Position().y;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            vaulted |= motor->CurAnimState() == game::AnimState::Obstacle;
            highest = std::max(highest, hero->Position().y);
        }
        if (held) Release(Key::Space);
        Release(south);
        EXPECT_TRUE(vaulted) << "a plain hop in place";
        EXPECT_GT(highest, kRoof + 0.55f) << "never up on the parapet";
        EXPECT_LT(hero->Position().z, kParapet) << "still on the roof";
        Screenshot(held ? "over-the-parapet-held" : "over-the-parapet-tapped");
    }
}

TEST_F(HeroBodyTest, AHardFallThrowsHimIntoHisRagdollWhichGetsUpAgain) {
    // A new hero has the ordinary landing that hurts: the super landing is bought, not worn from the start.
    auto* superLanding = World().Find("Catalogue/Abilities/SuperLanding")->Get<game::GameItem>();
    ASSERT_FALSE(game::StuffManager::Instance()->AlreadyEquiped(*superLanding));
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
    const float health = player->Health.Current;
    ASSERT_NO_FATAL_FAILURE(RunOffTheRoof());
    engine::Object* ragdoll = player->CurrentRagdoll();
    EXPECT_FALSE(hero->ActiveSelf());
    EXPECT_LT(player->Health.Current, health) << "the landing hurt";
    EXPECT_FALSE(player->IsDead());
    auto* status = ragdoll->FindInChildren<game::RagdollStatus>(true);
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(game::EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_EQ(game::PlayerManager::Instance()->PlayerAsTarget(), status) << "attackers aim at the body on the ground";
    Seconds(1);
    Screenshot("lying");

    ASSERT_TRUE(WaitFor(
        [&] {
            auto* wakeUper = ragdoll->FindInChildren<game::RagdollWakeUper>(true);
            return wakeUper && wakeUper->CurrentState != game::RagdollState::Ragdolled;
        },
        8))
        << "the body came to rest and began to get up";
    Seconds(1);
    Screenshot("getting-up");
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() == nullptr; }, 6));
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FALSE(game::EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_EQ(game::PlayerManager::Instance()->PlayerAsTarget(), player);
    // He stands where the ragdoll lay, on the sidewalk below the roof, upright, and walks away from it.
    EXPECT_NEAR(hero->Position().y, 0.1f, 0.3f);
    EXPECT_GT(engine::Dot(hero->Up(), engine::kUp), 0.99f);
    Seconds(0.5f);
    Screenshot("up");
    const Vec3 from = hero->Position();
    const Key away = KeyToward(engine::kBack);
    Press(away);
    Seconds(1.5f);
    Release(away);
    EXPECT_GT(engine::Distance(hero->Position(), from), 2);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
}

// Knocked down on open sidewalk, now onto his back, now onto his chest, he gets up where he lay facing the way his
// body lay: from his back he sits up and rises towards his feet, from his chest he pushes up towards his head, and
// the view that watched him lying sees him stand as it saw him lie, never turned about to face it.
TEST_F(HeroBodyTest, KnockedDownHeGetsUpFacingTheWayHeLayFromHisBackTowardsHisFeetFromHisChestTowardsHisHead) {
    std::set<bool> sides;  ///< on his chest, or on his back, each seen once at least
    const std::pair<float, float> knocks[] = {{0, 1}, {180, 1}, {90, -1}, {270, -1}};
    int knock = 0;
    for (const auto& [yaw, push] : knocks) {
        ++knock;
        SCOPED_TRACE(fmt::format("facing {} deg, pushed {}", yaw, push > 0 ? "ahead" : "back"));
        PutHeroAt(kStart, yaw);
        Seconds(1);
        // A shove at the hips, as a car that hits him gives: from behind he goes down on his chest, from the front
        // on his back.
        player->ReplaceOnRagdoll(true, (hero->Forward() * 40.0f + Vec3(0, 10, 0)) * push, false);
        engine::Object* ragdoll = player->CurrentRagdoll();
        ASSERT_NE(ragdoll, nullptr);
        auto* wakeUper = ragdoll->FindInChildren<game::RagdollWakeUper>(true);
        ASSERT_NE(wakeUper, nullptr);
        engine::Object* hips = ragdoll->Find("metarig/hips");
        engine::Object* head = ragdoll->Find("metarig/hips/spine/chest/neck/head");
        ASSERT_TRUE(hips && head);
        Vec3 feetToHead = engine::kZero;
        bool onChest = false;
        ASSERT_TRUE(WaitFor(
            [&] {
                if (wakeUper->CurrentState != game::RagdollState::Ragdolled) return true;
                feetToHead = engine::Flat(head->Position() - hips->Position());
                onChest = hips->Forward().y <= 0;
                return false;
            },
            12))
            << "the body never came to rest";
        ASSERT_GT(engine::Length(feetToHead), 0.2f) << "he lay curled up, no way along him to face";
        sides.insert(onChest);
        Screenshot(fmt::format("{}-lying-on-his-{}", knock, onChest ? "chest" : "back"));
        ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() == nullptr; }, 6)) << "he gets up";
        const Vec3 way = engine::Normalized(onChest ? feetToHead : -feetToHead);
        const Vec3 facing = engine::Normalized(engine::Flat(hero->Forward()));
        const float off = std::acos(std::clamp(engine::Dot(way, facing), -1.0f, 1.0f)) * engine::kRadToDeg;
        EXPECT_LT(off, 45) << "up from his " << (onChest ? "chest" : "back") << ", he faces " << off
                           << " deg off the way he lay";
        Seconds(0.5f);
        Screenshot(fmt::format("{}-up", knock));
    }
    EXPECT_EQ(sides.size(), 2u) << "he fell onto one side only";
}

// Dropped out of a hover twelve metres over the sidewalk, he lands hard and lies; he gets up once, and stays up:
// standing, his body never lies down again, neither before it is handed back nor after.
TEST_F(HeroBodyTest, DroppedOutOfAHoverHeGetsUpOnceAndStaysUp) {
    ASSERT_NO_FATAL_FAILURE(HoverOverTheStart(12));
    const float ground = GroundBelow(kStart);
    Screenshot("hovering");
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 4)) << "the landing throws him down";
    engine::Object* ragdoll = player->CurrentRagdoll();
    engine::Object* hips = ragdoll->Find("metarig/hips");
    ASSERT_NE(hips, nullptr);
    // His hips over the ground, frame by frame, from the fall until two seconds after he is back on his feet.
    float lowestAfter = 99;  ///< once he had stood up from lying
    int falls = 1;
    bool down = false, stood = false, wasLying = true;
    int back = -1;  ///< frames since the body was handed back
    std::string trail;
    for (int frame = 0; frame < 60 * 16 && back < 120; ++frame) {
        Frames(1);
        const bool lying = player->CurrentRagdoll() != nullptr;
        if (lying && !wasLying) ++falls;
        wasLying = lying;
        if (!lying) ++back;
        const float height = (lying ? hips->Position().y : hero->Find("metarig/hips")->Position().y) - ground;
        if (frame % 15 == 0) trail += fmt::format(" {:.2f}{}", height, lying ? "r" : "");
        if (stood) lowestAfter = std::min(lowestAfter, height);
        down = down || height < 0.4f;
        stood = stood || (down && height > 0.85f);
        if (frame == 60 * 3) Screenshot("getting-up-from-the-drop");
    }
    Screenshot("up-after-the-drop");
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "he got up:" << trail;
    EXPECT_TRUE(stood) << "his hips never rose to standing:" << trail;
    EXPECT_EQ(falls, 1) << "he fell once:" << trail;
    EXPECT_GT(lowestAfter, 0.7f) << "standing, he lay down again:" << trail;
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
}

// Hovering thirty metres over the sidewalk, a blast just under him knocks him out of the air: he drops like a stone, as
// gravity has him, not sinking as under a parachute, and the street he strikes hurts him once, for that one fall, not
// again for every limb it lays down.
TEST_F(HeroBodyTest, BlownOutOfAHighHoverHeDropsLikeAStoneAndTheStreetHurtsHimOnce) {
    ASSERT_NO_FATAL_FAILURE(HoverOverTheStart(30));
    const float ground = GroundBelow(kStart);
    Screenshot("hovering-high");
    const auto blast = World().GetAssets().Get<engine::Template>("templates/weapons/Blast.yaml");
    // Near the edge of its reach, so that it throws him up a little and hurts him little.
    engine::Object& made = World().Instantiate(*blast, hero->Position() + Vec3(0.5f, -4.5f, 0), engine::kIdentity);
    made.Get<game::Explosion>()->Init(nullptr);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 1)) << "the blast knocked him down";
    EXPECT_LT(player->Health.Current, player->Health.Max) << "the blast hurt him";
    engine::Object* hips = player->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    auto* body = hips->Get<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    // His hips frame by frame, from the blast until a second after they lie on the street, and each drop of his
    // health on the way by the height it came at.
    float top = 0, fastest = 0, health = player->Health.Current;
    double atTheTop = 0, struck = -1;
    std::vector<std::pair<float, float>> hurts;  ///< (height, loss)
    std::string trail;
    for (int frame = 0; frame < 60 * 9 && (struck < 0 || World().Time().Now() < struck + 1); ++frame) {
        Frames(1);
        const float height = hips->Position().y - ground;
        if (height > top) {
            top = height;
            atTheTop = World().Time().Now();
        }
        fastest = std::max(fastest, -body->Velocity().y);
        if (player->Health.Current < health) hurts.emplace_back(height, health - player->Health.Current);
        health = player->Health.Current;
        if (frame % 10 == 0) trail += fmt::format(" {:.1f}@{:.1f}", height, -body->Velocity().y);
        if (frame == 60) Screenshot("dropping");
        if (height < 0.5f && struck < 0) struck = World().Time().Now();
    }
    ASSERT_GT(struck, 0) << "he never came down:" << trail;
    Screenshot("lying-on-the-street");
    // Free from 35 m he strikes at 26 m/s after 2.7 s; sinking at 5 m/s he took seven.
    EXPECT_GT(top, 33) << "thrown up off his hover";
    EXPECT_LT(struck - atTheTop, 3.2) << trail;
    EXPECT_GT(fastest, 20) << "as fast as he fell:" << trail;
    std::string told;
    for (const auto& [height, loss] : hurts) told += fmt::format(" {:.1f} at {:.1f} m;", loss, height);
    ASSERT_FALSE(player->IsDead()) << told;
    // One limb's knock, by the speed it struck at: every limb that struck the street with it cost him twice that.
    ASSERT_EQ(hurts.size(), 1u) << "the street struck him once:" << told;
    EXPECT_LT(hurts.front().first, 1.5f) << "as he struck it:" << told;
    EXPECT_GT(hurts.front().second, 15) << "as hard as he struck it:" << told;
    EXPECT_LT(hurts.front().second, fastest + 3) << "by one limb:" << told;
    ASSERT_TRUE(WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 14)) << "he gets up";
    Seconds(0.5f);
    // Up again he flies on, as he was when the blast caught him.
    Screenshot("up-after-the-high-drop");
    EXPECT_FALSE(player->IsDead());
    made.Destroy();
}

// In a vest, a hard fall throws him down all the same, and killed as he lies there he dies and comes back at the
// hospital: the vest that takes his hits on foot does not keep him lying for good.
TEST_F(HeroBodyTest, InAVestAHardFallThrowsHimDownAndKilledLyingHeComesBackAtTheHospital) {
    auto* armour = game::BodyArmorManager::Instance();
    ASSERT_NE(armour, nullptr);
    const auto& vest = World().GetAssets().Get<engine::Template>("templates/world/pickups/BodyArmor.yaml");
    game::PoolManager::Instance().GetFromPool(*vest, hero->Position())->SetActive(true);
    ASSERT_TRUE(WaitFor([&] { return armour->BodyArmor.Current > 0; }, 2)) << "he put on the vest at his feet";
    Seconds(0.5f);
    Screenshot("in-a-vest");

    ASSERT_NO_FATAL_FAILURE(RunOffTheRoof());
    EXPECT_EQ(player->Health.Current, player->Health.Max) << "the vest took the landing";
    EXPECT_GT(armour->BodyArmor.Current, 0) << "and he wears it still";
    Seconds(1);
    engine::Object* hips = player->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    ASSERT_NE(player->CurrentRagdoll(), nullptr) << "he is still lying";
    const Vec3 lay = hips->Position();
    Screenshot("lying-in-a-vest");

    // Whichever hospital is nearest where he lay is where he comes back.
    std::vector<Vec3> hospitals;
    for (const auto& place : game::PlayerDieManager::Instance()->HospitalRessurectPoint)
        if (place) hospitals.push_back(place->Position());
    const int nearest = game::NearestPlace(hospitals, lay, false);
    ASSERT_GE(nearest, 0) << "the city has a hospital";

    Tap(Key::KeypadMinus);
    EXPECT_TRUE(player->IsDead()) << "the kill killed him through the vest";
    Frames(3);
    Screenshot("killed-lying-in-a-vest");
    ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && !World().Find("Interface/Screens/Dead"); }, 12))
        << "he comes back";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr) << "on his feet";
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_EQ(player->Health.Current, player->Health.Max);
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(hospitals[nearest])), 3)
        << "at the hospital nearest where he lay";
    // With money in hand he is offered an advert for his revival; he declines it and stands at the hospital.
    if (WaitFor([] { return game::UniversalYesNoPanel::Instance()->IsShown(); }, 2)) Tap(Key::Escape);
    Seconds(1);
    Screenshot("revived-after-the-vest");
}

TEST_F(HeroBodyTest, ThrownByABlastAndKilledLyingHeComesBackAtTheHospitalNearestWhereHeLay) {
    // On open street a step short of the line where both hospitals are equally far, on the old town's side; a blast
    // on that side throws him over the line, and he is killed as he lies there.
    const Vec3 oldTown = World().Find("Places/Hospital")->Position();
    const Vec3 northern = World().Find("Places/HospitalNorth")->Position();
    const Vec3 across = engine::Normalized(engine::Flat(northern - oldTown));
    const Vec3 along = engine::Cross(engine::kUp, across);
    const Vec3 middle = engine::Flat(oldTown + northern) * 0.5f;
    const auto northOfTheLine = [&](const Vec3& at) { return engine::Dot(engine::Flat(at) - middle, across); };
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Triggers = engine::QueryTriggers::Ignore};
    std::optional<Vec3> spot;
    for (float t = 0; t < 250 && !spot; t += 2) {
        for (const float way : {1.0f, -1.0f}) {
            const Vec3 at = middle + along * (t * way) - across * 0.5f;
            const auto ground = physics.Raycast({at + Vec3(0, 80, 0), engine::kDown}, 90, solid);
            if (!ground || std::abs(ground->Point.y - 0.05f) > 0.2f) continue;
            if (!physics.OverlapBox(ground->Point + Vec3(0, 1.5f, 0), {7, 1.2f, 7}, engine::kIdentity, solid).empty())
                continue;
            spot = ground->Point;
            break;
        }
    }
    ASSERT_TRUE(spot.has_value()) << "no open street on the line between the hospitals";
    PutHeroAt(*spot + Vec3(0, 0.05f, 0), 0);
    Seconds(0.5f);
    ASSERT_LT(northOfTheLine(hero->Position()), 0) << "he stands nearer the old town's hospital";

    const auto blast = World().GetAssets().Get<engine::Template>("templates/weapons/Blast.yaml");
    engine::Object& made =
        World().Instantiate(*blast, hero->Position() - across * 2.5f + Vec3(0, 0.5f, 0), engine::kIdentity);
    made.Get<game::Explosion>()->Init(nullptr);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 1)) << "the blast threw him";
    Seconds(1.2f);
    engine::Object* hips = player->GetRagdollHips();
    ASSERT_NE(hips, nullptr);
    Screenshot("thrown-by-the-blast");
    ASSERT_FALSE(player->IsDead()) << "the blast alone killed him";
    ASSERT_NE(player->CurrentRagdoll(), nullptr) << "he is still lying";
    const Vec3 lay = hips->Position();
    ASSERT_GT(northOfTheLine(lay), 0.2f) << "thrown over the line, " << engine::Distance(lay, *spot) << " m";

    Tap(Key::KeypadMinus);
    ASSERT_TRUE(player->IsDead());
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(lay)), 1) << "the body is where he lay";
    EXPECT_FALSE(game::EntityManager::Instance().IsLivingRagdoll(
        player->CurrentRagdoll() ? player->CurrentRagdoll()->FindInChildren<game::RagdollStatus>(true) : nullptr))
        << "his ragdoll no longer tries to get up";
    Frames(3);
    Screenshot("killed-lying");
    ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && !World().Find("Interface/Screens/Dead"); }, 12))
        << "he comes back";
    Seconds(0.5f);
    Screenshot("revived");
    EXPECT_LT(engine::Distance(engine::Flat(hero->Position()), engine::Flat(northern)), 3)
        << "at the hospital nearest where he lay; he is "
        << engine::Distance(engine::Flat(hero->Position()), engine::Flat(oldTown)) << " m from the other";
    // Alive again he stands in his idle, not dead-posed, and walks off at the key.
    EXPECT_NE(hero->Get<game::AnimationController>()->CurAnimState(), game::AnimState::Death);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
    const Vec3 revivedAt = hero->Position();
    const Key walk = KeyToward(engine::Flat(hero->Forward()));
    Press(walk);
    Seconds(1.5f);
    Release(walk);
    Screenshot("revived-walks");
    EXPECT_GT(engine::Distance(hero->Position(), revivedAt), 2) << "W walks him away from the hospital door";
    made.Destroy();
}

TEST_F(HeroBodyTest, AFallHurtsByItsHeightALotFromATallRoofLittleFromALowOneAndNotAtAllOffACar) {
    // Off the roof of a car after a jump (1.5 m and the jump's metre), a shed's roof, a house of one storey and one of
    // three, a tall block and a tower: he steps off from a standstill, with the ordinary landing of a new hero. Every
    // long fall used to reach the same speed and cost him nine tenths of his health.
    ASSERT_FALSE(game::SuperLandingAbility::IsEnabled());
    struct Case {
        float metres, least, most;
    };
    // Only the landing's rule charges, by his speed, so that a fall costs the same every time; from 30 m up he lands
    // at his top speed.
    const Case cases[] = {{2.6f, 0, 0}, {4.6f, 0, 1}, {8.3f, 6, 10}, {15, 27, 33}, {30, 41, 45}, {60, 41, 45}};
    float atTopSpeed = -1;
    // Past the first metres he glides on ahead as he falls: the way he faces is open ground for as far as he goes.
    auto& physics = App().State<engine::Physics>();
    // People walk out of his way, and he falls and glides through awnings and crowns.
    const engine::QueryOptions solid{.Mask = ~(engine::MaskOf(engine::LayerNamed("Character")) |
                                               engine::MaskOf(engine::LayerNamed("CameraObstacle"))),
                                     .Triggers = engine::QueryTriggers::Ignore};
    const Vec3 at = kStart;
    const auto open = [&](float yaw) {
        const Vec3 ahead = engine::Euler(0, yaw, 0) * engine::kForward;
        return std::ranges::none_of(std::initializer_list<float>{0.3f, 1, 1.8f}, [&](float y) {
            return physics.Raycast({at + Vec3(0, y, 0), ahead}, 30, solid).has_value();
        });
    };
    float yaw = 0;
    while (yaw < 360 && !open(yaw)) yaw += 5;
    ASSERT_LT(yaw, 360) << "no open way from " << at.x << ", " << at.z;
    const auto below = physics.Raycast({at + Vec3(0, 65, 0), engine::kDown}, 70, solid);
    ASSERT_TRUE(below.has_value());
    ASSERT_NEAR(below->Point.y, at.y, 0.05f) << "nothing but the sidewalk below, not " << below->Collider->Owner().Name;
    auto* motor = hero->Get<game::AnimationController>();
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << c.metres << " m");
        player->Health.Current = player->Health.Max;
        PutHeroAt(at + Vec3(0, c.metres, 0), yaw);
        Frames(5);
        if (c.metres == 30) {
            Seconds(1.2f);
            EXPECT_TRUE(motor->IsGliding()) << "he glides";
            Screenshot("gliding");
        }
        ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() || motor->AnimOnGround(); }, 10)) << "he lands";
        const float landed = hero->Position().y;
        if (c.metres == 30) Screenshot("landed-from-the-glide");
        Seconds(0.3f);
        const float damage = player->Health.Max - player->Health.Current;
        EXPECT_LT(landed, at.y + 0.5f) << "on the ground";
        EXPECT_GE(damage, c.least);
        EXPECT_LE(damage, c.most);
        EXPECT_FALSE(player->IsDead());
        EXPECT_EQ(player->CurrentRagdoll() != nullptr, damage > 0) << "a landing that hurts throws him down";
        if (c.metres >= 30) {
            if (atTopSpeed >= 0) {
                EXPECT_NEAR(damage, atTopSpeed, 0.5f) << "the same as from 30 m";
            }
            atTopSpeed = damage;
        }
        if (c.metres == 15) Screenshot("fallen-three-storeys");
        ASSERT_TRUE(WaitFor([&] { return player->IsDead() || !player->CurrentRagdoll(); }, 14)) << "he gets up";
        Seconds(0.5f);
        EXPECT_LE(player->Health.Max - player->Health.Current, damage + 0.01f) << "lying and getting up cost more";
    }
}

// Off a roof of three storeys he glides, laid out in the glide for much of the way down; a hop on the sidewalk or a
// jump off a wall of two metres is over too soon for one.
TEST_F(HeroBodyTest, RunOffAThreeStoreyRoofHeGlidesMuchOfTheWayDownAndOffAHeadHighWallHeOnlyJumps) {
    auto* motor = hero->Get<game::AnimationController>();
    auto& physics = App().State<engine::Physics>();
    const engine::QueryOptions solid{.Mask = ~engine::MaskOf(engine::LayerNamed("Character")),
                                     .Triggers = engine::QueryTriggers::Ignore};
    float yaw = 0;
    const auto open = [&](float heading) {
        const Vec3 ahead = engine::Euler(0, heading, 0) * engine::kForward;
        return std::ranges::none_of(std::initializer_list<float>{0.3f, 1, 2.5f, 3.8f}, [&](float y) {
            return physics.Raycast({kStart + Vec3(0, y, 0), ahead}, 12, solid).has_value();
        });
    };
    while (yaw < 360 && !open(yaw)) yaw += 5;
    ASSERT_LT(yaw, 360) << "no open way from the start";
    game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(kStart, 60);
    for (const float wall : {0.0f, 2.0f}) {
        SCOPED_TRACE(testing::Message() << "a jump from " << wall << " m");
        if (wall > 0) Block("Wall", kStart + Vec3(0, wall / 2, 0), {2, wall, 2});
        PutHeroAt(kStart + Vec3(0, wall + 0.05f, 0), yaw);
        Seconds(0.5f);
        const Key ahead = KeyToward(engine::Euler(0, yaw, 0) * engine::kForward);
        Press(ahead);
        Seconds(0.25f);
        Tap(Key::Space);
        bool glided = false;
        float fastest = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                glided = glided || motor->IsGliding();
                fastest = std::max(fastest, -hero->Get<engine::Rigidbody>()->Velocity().y);
                return !motor->AnimOnGround() && (wall == 0 || hero->Position().y < kStart.y + wall - 0.1f);
            },
            2))
            << "he left the top";
        ASSERT_TRUE(WaitFor(
            [&] {
                glided = glided || motor->IsGliding();
                fastest = std::max(fastest, -hero->Get<engine::Rigidbody>()->Velocity().y);
                return motor->AnimOnGround();
            },
            3))
            << "and landed";
        Release(ahead);
        EXPECT_NEAR(hero->Position().y, kStart.y, 0.2f) << "on the sidewalk";
        EXPECT_FALSE(glided) << "landing at " << fastest << " m/s";
        Seconds(0.5f);
    }

    // Off the roof: once he is below it, each frame until the landing, and the frames laid out in the glide's pose.
    int falling = 0, inTheGlide = 0;
    bool halfWay = false, pictured = false;
    double last = -1;
    std::string trail;
    ASSERT_NO_FATAL_FAILURE(RunOffTheRoof([&] {
        const double now = World().Time().Now();
        if (now == last || hero->Position().y > kRoof || motor->AnimOnGround() || player->CurrentRagdoll()) return;
        last = now;
        const bool gliding = State() == "Glide";
        ++falling;
        inTheGlide += gliding ? 1 : 0;
        if (falling % 6 == 0) trail += fmt::format(" {:.1f}{}", hero->Position().y, gliding ? "g" : "");
        if (!halfWay && hero->Position().y < kRoof / 2) {
            halfWay = true;
            EXPECT_TRUE(gliding) << "half way down he glides, in " << State();
            Screenshot("gliding-half-way-down");
        }
        if (gliding && !pictured && hero->Position().y < kRoof / 3) {
            pictured = true;
            Screenshot("gliding-near-the-street");
        }
    }));
    EXPECT_TRUE(halfWay);
    // From 12 m the fall takes some 1.1 s below the roof; the glide's pose needs 0.4 s to blend in.
    EXPECT_GT(inTheGlide, falling * 2 / 5) << inTheGlide << " of " << falling << " frames:" << trail;
}

TEST_F(HeroBodyTest, AnExhaustedSwimmerDrownsAndFloats) {
    // At the top of the slipway, south of it the sea. He jumps about until a jump's stamina is more than he has.
    PutHeroAt({35, 0.1f, -341}, 180);
    Seconds(0.5f);
    const float rested = player->Stamina();
    Press(Key::Space);
    // Out of breath, he is offered help for an advert, which he turns down.
    ASSERT_TRUE(WaitFor([] { return game::UniversalYesNoPanel::Instance()->IsShown(); }, 90))
        << "stamina " << player->Stamina() << " of " << rested;
    Release(Key::Space);
    EXPECT_LT(player->Stamina(), player->StaminaPerJump);
    TapWidget("Dialog/Content/Card/Buttons/No");
    const Key south = KeyToward(engine::kBack);
    Press(south);
    ASSERT_TRUE(WaitFor([&] { return player->IsSwiming; }, 20)) << "he walked into the sea until he swam";
    Release(south);
    EXPECT_TRUE(player->IsInWater);
    auto* sensor = hero->FindInChildren<game::SurfaceSensor>();
    EXPECT_FLOAT_EQ(sensor->CurrWaterSurfaceHeight(), -1.5f);
    Seconds(1);
    Screenshot("swimming");
    // Treading water, then swimming on, his shoulders and his strokes show at the surface.
    const float surface = sensor->CurrWaterSurfaceHeight();
    const engine::Object* shoulder = hero->Find("metarig/hips/spine/chest/shoulder.R");
    const engine::Object* head = hero->Find("metarig/hips/spine/chest/neck/head");
    ASSERT_NE(shoulder, nullptr);
    ASSERT_NE(head, nullptr);
    EXPECT_NEAR(shoulder->Position().y, surface, 0.25f) << "treading water";
    Press(south);
    // His strokes splash: a splash of his own is heard from his body.
    const auto* body = hero->Get<engine::AudioSource>();
    bool splashed = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        for (const engine::Sound& sound : body->Playing())
            splashed = splashed || std::ranges::find(player->SwimSplashes, sound.Clip) != player->SwimSplashes.end();
    }
    EXPECT_TRUE(splashed) << "swimming is heard";
    EXPECT_NEAR(shoulder->Position().y, surface, 0.25f) << "swimming on";
    EXPECT_GT(head->Position().y, surface);
    Screenshot("stroke");
    Release(south);

    // Swimming spends what breath he had left; then every second takes a tenth of his health.
    ASSERT_TRUE(WaitFor([&] { return player->IsDrowning; }, player->StaminaPerJump / player->StaminaPerSwim));
    EXPECT_LE(player->Stamina(), 0);
    const float health = player->Health.Current;
    Seconds(2);
    EXPECT_NEAR(health - player->Health.Current, player->Health.Max * 2 / player->DamagePerDrow, 3);
    EXPECT_EQ(player->LastDamageType, game::DamageType::Water);
    Screenshot("drowning");
    ASSERT_TRUE(WaitFor([&] { return player->IsDead(); }, 10));

    // He lies as a drowned ragdoll that will not get up, held under the surface, where it pulls his hips.
    engine::Object* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->FindInChildren<game::RagdollWakeUper>(true), nullptr);
    auto* floating = ragdoll->FindInChildren<game::RagdollDrowning>(true);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsInit());
    engine::Object* hips = ragdoll->Find("metarig/hips");
    // Seen as he dies: the screen then darkens, and the knocked-out card is typed over him back at the port.
    Frames(2);
    Screenshot("drowned");
    Seconds(3);
    const float floatsAt = hips->Position().y;
    EXPECT_NEAR(floatsAt, -1.5f, 1);
    Seconds(3);
    EXPECT_NEAR(hips->Position().y, floatsAt, 0.2f) << "it neither sinks nor rises";

    // Brought back at the port, he stands on its quay, out of the water, on his feet.
    ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && hero->ActiveSelf(); }, 20)) << "he comes back";
    Seconds(1);
    EXPECT_FALSE(player->IsInWater) << "the quay is dry";
    EXPECT_FALSE(player->IsSwiming);
    EXPECT_EQ(State(), "Grounded");
    Screenshot("back-at-the-port");
}

// Swum out into the harbour off the slipway, he turns and swims back on the stick at a hero's stroke, some 2.5 m/s,
// and walks out up the slipway onto the dry quay with most of his breath: swimming costs 2 a second of his 100.
TEST_F(HeroBodyTest, OutInTheHarbourHeSwimsBackToTheSlipwayAndWalksOutWithBreathLeft) {
    PutHeroAt({35, 0.1f, -341}, 180);
    Seconds(0.5f);
    const Key south = KeyToward(engine::kBack);
    Press(south);
    ASSERT_TRUE(WaitFor([&] { return player->IsSwiming; }, 20)) << "he walked into the sea until he swam";
    Seconds(4);
    Release(south);
    ASSERT_TRUE(player->IsSwiming);
    const Vec3 out = hero->Position();
    Seconds(0.5f);

    const float breath = player->Stamina();
    const Key north = KeyToward(engine::kForward);
    Press(north);
    Seconds(1);  // turned about and into the stroke
    const Vec3 from = hero->Position();
    bool swam = true;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        swam = swam && player->IsSwiming;
    }
    ASSERT_TRUE(swam) << "still in deep water";
    const float stroke = engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)) / 2;
    EXPECT_THAT(stroke, testing::AllOf(testing::Gt(2.0f), testing::Lt(3.0f))) << "metres a second";
    EXPECT_EQ(State(), "Swimming");
    Screenshot("swimming-back");
    ASSERT_TRUE(
        WaitFor([&] { return !player->IsInWater && hero->Get<game::AnimationController>()->AnimOnGround(); }, 20))
        << "he reached the slipway and walked out of the sea, " << engine::Distance(hero->Position(), out)
        << " m from where he turned";
    const float ashore = hero->Position().y;
    Seconds(1.5f);  // on up the slipway
    Release(north);
    Seconds(0.5f);
    EXPECT_FALSE(player->IsSwiming);
    EXPECT_FALSE(player->IsInWater);
    EXPECT_FALSE(player->IsDrowning);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_GT(hero->Position().y, ashore + 0.3f) << "walking up the slipway, out of the sea";
    EXPECT_GT(player->Stamina(), breath / 2) << "of " << breath << " when he turned";
    Screenshot("out-on-the-slipway");
}

}  // namespace
}  // namespace support

namespace support {
namespace {

TEST_F(HeroBodyTest, RunsSprintsCrouchesAndJumpsOverTheKerbAndUpStepsOnHisFeet) {
    // North along the sidewalk from where he starts, the camera behind him; the people and cars about are sent off,
    // so that none stands in his way.
    PutHeroAt(kStart, 0);
    game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(kStart, 60);
    Seconds(1);
    const Key north = KeyToward(engine::kForward);
    Press(north);
    Seconds(0.5f);
    Vec3 from = hero->Position();
    Seconds(2);
    const float run = engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)) / 2;
    EXPECT_THAT(run, testing::AllOf(testing::Gt(3.0f), testing::Lt(4.5f)));
    EXPECT_EQ(State(), "Grounded");
    EXPECT_LT(std::abs(FeetAboveGround()), 0.2f);
    Screenshot("run");

    // Shift sprints, faster, and spends stamina.
    Press(Key::Shift);
    Seconds(0.5f);
    from = hero->Position();
    const float staminaBefore = player->Stamina();
    Seconds(1.5f);
    const float sprint = engine::Distance(engine::Flat(hero->Position()), engine::Flat(from)) / 1.5f;
    EXPECT_GT(sprint, run * 1.5f);
    EXPECT_LT(player->Stamina(), staminaBefore);
    EXPECT_LT(std::abs(FeetAboveGround()), 0.25f);
    Screenshot("sprint");
    Release(Key::Shift);
    Release(north);
    Seconds(1);

    // C crouches: the capsule and the pose go down, and up again.
    auto* capsule = hero->Get<engine::CapsuleCollider>();
    const float height = capsule->Height();
    engine::Object* hips = player->GetHips();
    ASSERT_NE(hips, nullptr);
    const float standing = hips->Position().y - hero->Position().y;
    const float standingFeet = FeetAboveGround();
    // The on-screen C shows itself held, as under a finger: its ring lit and the button pressed in.
    engine::Object* button = World().Find("UI/Canvas/Game/Controls/Character/OnFoot/Buttons/Crouch");
    ASSERT_NE(button, nullptr);
    const auto* crouchButton = button->Get<engine::TouchButton>();
    const engine::Image& ring = *button->Find("Ring")->Get<engine::Image>();
    const engine::Color atRest = ring.StateTint;
    Press(Key::C);
    Seconds(1);
    EXPECT_EQ(State(), "Crouched");
    EXPECT_LT(capsule->Height(), height * 0.7f);
    EXPECT_NEAR(ring.StateTint.g, crouchButton->PressedColour.g, 0.02f);
    EXPECT_GT(atRest.g - crouchButton->PressedColour.g, 0.2f) << "the pressed look differs";
    EXPECT_LT(button->Get<engine::Rect>()->VisualScale, 1);
    // Low enough to read as a crouch from behind, where the camera looks: the hips a third of their height lower,
    // the feet still on the ground.
    EXPECT_LT(hips->Position().y - hero->Position().y, standing * 2 / 3);
    EXPECT_NEAR(FeetAboveGround(), standingFeet, 0.05f);
    Screenshot("crouch");
    // Walking crouched he keeps as low, his head as far down: the walk once rose nearly upright.
    const engine::Object* head = hero->Find("metarig/hips/spine/chest/neck/head");
    ASSERT_NE(head, nullptr);
    const float crouchedHips = hips->Position().y - hero->Position().y;
    const float crouchedHead = head->Position().y - hero->Position().y;
    Press(north);
    Seconds(0.5f);
    float highestHips = 0, highestHead = 0;
    for (int frame = 0; frame < 66; ++frame) {
        Frames(1);
        highestHips = std::max(highestHips, hips->Position().y - hero->Position().y);
        highestHead = std::max(highestHead, head->Position().y - hero->Position().y);
        if (frame == 30) Screenshot("crouch-walk");
    }
    EXPECT_EQ(State(), "Crouched");
    EXPECT_GT(engine::Length(engine::Flat(hero->Get<engine::Rigidbody>()->Velocity())), 0.5f) << "he walks";
    Release(north);
    EXPECT_LT(highestHips, crouchedHips + 0.08f);
    EXPECT_LT(highestHead, crouchedHead + 0.1f);
    Seconds(0.5f);
    Release(Key::C);
    Seconds(1);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_NEAR(capsule->Height(), height, 0.02f);
    EXPECT_NEAR(ring.StateTint.g, atRest.g, 0.02f) << "let go, it looks let go";
    EXPECT_FLOAT_EQ(button->Get<engine::Rect>()->VisualScale, 1);

    // A flight of four steps up to a landing 0.72 m high: he walks up it on his feet and down off its far end.
    const Vec3 foot = hero->Position();
    constexpr float kRise = 0.18f;
    constexpr float kTread = 0.35f;
    for (int step = 1; step <= 4; ++step) {
        const float top = kRise * static_cast<float>(step);
        Block("Step", foot + Vec3(0, top / 2, 1.5f + kTread * static_cast<float>(step)), {2, top, kTread});
    }
    Block("Landing", foot + Vec3(0, 2 * kRise, 1.5f + 5 * kTread + 0.75f), {2, 4 * kRise, 2});
    Seconds(0.5f);
    const Key onwards = KeyToward(engine::kForward);
    Press(onwards);
    float lowestFeet = 0;
    bool midway = false;
    const bool up = WaitFor(
        [&] {
            lowestFeet = std::min(lowestFeet, FeetAboveGround());
            if (!midway && hero->Position().y > foot.y + 2 * kRise) {
                Screenshot("on-the-steps");
                midway = true;
            }
            return hero->Position().y > foot.y + 4 * kRise - 0.05f;
        },
        4);
    EXPECT_TRUE(up) << "he walked up the steps";
    Screenshot("steps");
    Seconds(1.5f);
    Release(onwards);
    Seconds(1);
    EXPECT_NEAR(hero->Position().y, foot.y, 0.05f) << "and down off the landing onto the sidewalk";
    EXPECT_GT(lowestFeet, -0.2f) << "his feet never sank into a step";
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    EXPECT_EQ(State(), "Grounded");
    Screenshot("past-the-steps");

    // West the sidewalk steps down to the road; he walks off it, and jumps back up over the kerb for 5 stamina.
    const Key west = KeyToward(engine::kLeft);
    Press(west);
    ASSERT_TRUE(WaitFor([&] { return GroundBelow(hero->Position()) < 0.05f; }, 5));
    Seconds(0.4f);
    Release(west);
    Seconds(1);
    EXPECT_NEAR(hero->Position().y, 0, 0.03f) << "he stands on the road";
    const Key east = KeyToward(engine::kRight);
    Press(east);
    Seconds(0.3f);
    const float staminaAtJump = player->Stamina();
    Tap(Key::Space);
    float highest = hero->Position().y;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        highest = std::max(highest, hero->Position().y);
        if (i == 12) Screenshot("kerb-jump");
    }
    EXPECT_GT(highest, 0.5f);
    EXPECT_NEAR(player->Stamina(), staminaAtJump - 5, 0.05f) << "a jump costs 5 stamina";
    Seconds(0.5f);
    Release(east);
    Seconds(1);
    ExpectLandedOnTheSidewalk(*hero, *player, FeetAboveGround());
    Screenshot("landed");
}

}  // namespace
}  // namespace support

namespace support {
namespace {

TEST_F(HeroBodyTest, ASprintOnLittleStaminaLeftEndsInPantingAfterTwoSeconds) {
    PutHeroAt(kStart, 0);
    game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(kStart, 60);
    Seconds(1);
    player->stats.stamina.Set(12);
    Seconds(0.2f);
    auto* breath = hero->Find("Breath")->Get<engine::AudioSource>();
    const Key north = KeyToward(engine::kForward);
    Press(north);
    Press(Key::Shift);
    Seconds(1.5f);
    EXPECT_FALSE(breath->IsPlaying()) << "not yet";
    Seconds(0.7f);
    EXPECT_TRUE(breath->IsPlaying()) << "two seconds of sprinting on an eighth of his stamina";
    Release(Key::Shift);
    Release(north);
    player->stats.stamina.Set(60);
    Seconds(0.1f);
    EXPECT_FALSE(breath->IsPlaying()) << "his breath is back";
}

}  // namespace
}  // namespace support

namespace support {
namespace {

TEST_F(HeroBodyTest, HisStepsComeQuickerAsHeRunsAndSprintsAndNotAtAllStandingStill) {
    PutHeroAt(kStart, 0);
    game::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(kStart, 60);
    Seconds(1);
    const auto* body = hero->Get<engine::AudioSource>();
    // The seconds between the steps of his own heard over `seconds`, each step a new sound of a step clip.
    const auto stepGaps = [&](float seconds) {
        // What sounds already was stepped before.
        std::vector<uint64_t> heard;
        for (const engine::Sound& sound : body->Playing()) heard.push_back(sound.Id);
        std::vector<double> times;
        const double start = World().Time().Now();
        while (World().Time().Now() - start < seconds) {
            Frames(1);
            for (const engine::Sound& sound : body->Playing()) {
                if (std::ranges::find(player->footsteps, sound.Clip) == player->footsteps.end()) continue;
                if (std::ranges::find(heard, sound.Id) != heard.end()) continue;
                heard.push_back(sound.Id);
                times.push_back(World().Time().Now());
            }
        }
        std::vector<float> gaps;
        for (size_t i = 1; i < times.size(); ++i) gaps.push_back(static_cast<float>(times[i] - times[i - 1]));
        return gaps;
    };
    const auto mean = [](const std::vector<float>& gaps) {
        float sum = 0;
        for (const float gap : gaps) sum += gap;
        return gaps.empty() ? 0 : sum / static_cast<float>(gaps.size());
    };
    EXPECT_TRUE(stepGaps(1.5f).empty()) << "standing, he makes no steps";
    const Key north = KeyToward(engine::kForward);
    Press(north);
    Seconds(0.5f);
    const std::vector<float> run = stepGaps(2);
    ASSERT_GE(run.size(), 4u) << "running is heard";
    // A step about every third of a second, as his feet fall on a run; quicker on a sprint.
    EXPECT_THAT(mean(run), testing::AllOf(testing::Gt(0.28f), testing::Lt(0.42f)));
    Press(Key::Shift);
    Seconds(0.5f);
    const std::vector<float> sprint = stepGaps(1.5f);
    ASSERT_GE(sprint.size(), 4u);
    EXPECT_LT(mean(sprint), mean(run) * 0.9f);
    EXPECT_GT(mean(sprint), 0.2f);
    Release(Key::Shift);
    Release(north);
    Seconds(0.5f);
    EXPECT_TRUE(stepGaps(1.5f).empty()) << "stopped, his steps stop";
}

TEST_F(HeroBodyTest, FlightSoundsARushOfAirThatRisesWithHisSpeedAndGivesWayToHisStepsOnLanding) {
    PutHeroAt(kStart, 0);
    Seconds(1);
    auto* motor = hero->Get<game::AnimationController>();
    motor->UseSuperFly = true;
    auto* body = hero->Get<engine::AudioSource>();
    const float stepsVolume = body->Volume;
    Tap(Key::F);
    Seconds(0.3f);
    ASSERT_TRUE(player->IsFlying());
    EXPECT_TRUE(body->IsPlaying()) << "the air sounds as he hovers";
    const float hovering = body->Volume;
    const Key north = KeyToward(engine::kForward);
    Press(north);
    Seconds(1.5f);
    EXPECT_TRUE(player->FlyingSound);
    EXPECT_EQ(body->Clip, player->FlySounds.front());
    EXPECT_GT(body->Volume, hovering) << "louder on the move";
    EXPECT_GT(body->Pitch, 0.5f);
    Release(north);
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return !player->IsFlying(); }, 1));
    Seconds(0.1f);
    EXPECT_FALSE(player->FlyingSound);
    EXPECT_FALSE(body->IsPlaying());
    EXPECT_FLOAT_EQ(body->Pitch, 1);
    EXPECT_FLOAT_EQ(body->Volume, stepsVolume);
}

TEST_F(HeroBodyTest, HisCapComesOffUnderACarsRoofAndStaysOnAMotorcycle) {
    auto* cap = World().Find("Catalogue/Accessories/Cap")->Get<game::GameItemAccessory>();
    game::StuffManager::Instance()->EquipItem(cap, false);
    Frames(2);
    engine::Object* hat = game::PlayerManager::Instance()->CurrentStuffHelper->HatPlaceholder.Get();
    ASSERT_NE(hat, nullptr);
    ASSERT_TRUE(hat->ActiveInHierarchy()) << "he wears it";
    auto* interactions = game::PlayerInteractionsManager::Instance();
    // Walks up to the vehicle parked at `place` and gets in with E; then out again with E.
    const auto ride = [&](const char* place, bool capOn) {
        auto* parking = World().Find(std::string("Vehicles/") + place)->Get<game::VehicleParking>();
        if (!parking->Parked()) {
            interactions->TeleportPlayerToPosition(parking->Owner().Position() - parking->Owner().Right() * 8.0f);
            ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8)) << place;
        }
        game::DrivableVehicle& vehicle = *parking->Parked();
        // A step from its side: nearer it than the sedan the motorcycle is parked by, which E would take instead.
        PutHeroAt(vehicle.Position() - vehicle.Right() * 2.0f + vehicle.Forward() * 0.4f, 0);
        Frames(10);
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 5))
            << place << ": " << (interactions->LastDrivableVehicle.Get() == &vehicle ? "chosen" : "not chosen")
            << (vehicle.IsAbleToEnter() ? ", enterable" : ", not enterable")
            << (interactions->MovePlayerToVehicle() ? ", still walking" : "") << ", "
            << engine::Distance(World().Find("Hero")->Position(), vehicle.Position()) << " m away";
        Seconds(1.5f);
        // Into a car he steps through its door; the get-out button waits until he has settled in the seat.
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 4)) << place;
        Screenshot(std::string("in-") + place);
        EXPECT_EQ(hat->ActiveInHierarchy(), capOn) << place;
        Tap(Key::E);
        ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 5)) << place;
        Seconds(1);
        // Out of a car he climbs by its door; he is his own again once he stands beside it.
        ASSERT_TRUE(WaitFor([&] { return interactions->Player()->IsActiveAndEnabled(); }, 3)) << place;
        EXPECT_TRUE(hat->ActiveInHierarchy()) << "back on once he is out of the " << place;
    };
    ride("Sedan", false);
    ride("Motorcycle", true);
}

}  // namespace
}  // namespace support

namespace support {
namespace {

/// The harbour south of the port: its quay's edge at z -345 runs east of the freighter, with 2.6 m of water and more
/// below it, the sea's surface 1.6 m under the quay's top.
class HarbourTest : public HeroBodyTest {
protected:
    static constexpr Vec3 kQuayEdge{180, 0.1f, -344.4f};
    static constexpr float kSurface = -1.5f;

    /// The height of the sea bed, or of whatever static thing is, under `at`.
    float BedBelow(const Vec3& at) const {
        const auto hit =
            App().State<engine::Physics>().Raycast({at, engine::kDown}, 20,
                                                   {.Mask = engine::MaskOf(engine::LayerNamed("Terrain")) |
                                                            engine::MaskOf(engine::LayerNamed("SimpleStaticObject")) |
                                                            engine::MaskOf(engine::LayerNamed("ComplexStaticObject")),
                                                    .Triggers = engine::QueryTriggers::Ignore});
        return hit ? hit->Point.y : -1000;
    }

    /// A clerk such as the city's own, standing at the quay's edge, facing the sea; he only walks.
    game::HumanoidStatusNPC* ClerkOnTheQuay() {
        const auto& clerk = World().GetAssets().Get<engine::Template>("templates/npc/civilian_1.yaml");
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*clerk, kQuayEdge, engine::Euler(0, 180, 0));
        made->SetActive(true);
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        Frames(2);
        return dynamic_cast<game::HumanoidStatusNPC*>(npc->StatusNpc.Get());
    }
};

TEST_F(HarbourTest, APersonKnockedIntoTheHarbourDrownsAndFloatsThereAndDoesNotGetUpOnTheSeaBed) {
    // The hero swims a few metres off the quay; the clerk stands at its edge and is knocked over the edge, as a
    // car that hits him would.
    PutHeroAt({186, kSurface - 1.6f, -350}, 300);
    Seconds(3);
    ASSERT_TRUE(player->IsSwiming);
    game::HumanoidStatusNPC* clerk = ClerkOnTheQuay();
    ASSERT_NE(clerk, nullptr);
    clerk->KnockOver(true, Vec3(0, 150, -400));
    engine::Object* ragdoll = clerk->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(clerk->RagdollHipsBody(), nullptr);
    engine::Object& body = clerk->RagdollHipsBody()->Owner();  // his hips, which float
    // Half a metre under the surface he drowns at once, before he lies still for long enough to get up.
    float deepest = body.Position().y;
    ASSERT_TRUE(WaitFor(
        [&] {
            deepest = std::min(deepest, body.Position().y);
            return clerk->IsDead();
        },
        4))
        << "still alive at " << body.Position().y;
    EXPECT_LT(body.Position().z, kQuayEdge.z - 1) << "he fell in off the quay";
    EXPECT_FLOAT_EQ(clerk->Health.Current, 0);
    const auto* floating = body.Get<game::RagdollDrowning>();
    ASSERT_NE(floating, nullptr) << "nothing holds the body up";
    EXPECT_TRUE(floating->IsInit());
    EXPECT_NE(body.Get<game::RagdollMark>(), nullptr) << "it lies as the dead do";
    // It floats up to just under the surface and stays there, lying as it drowned, never down on the sea bed nor up
    // on its feet.
    const auto* status = ragdoll->Get<game::RagdollStatus>();
    const auto* wakeUper = ragdoll->FindInChildren<game::RagdollWakeUper>(true);
    bool rose = false;
    for (int frame = 0; frame < 300; ++frame) {
        Frames(1);
        deepest = std::min(deepest, body.Position().y);
        rose = rose || (wakeUper && wakeUper->CurrentState != game::RagdollState::Ragdolled) || !status->IsDead();
        if (frame == 120) Screenshot("a-body-floats");
    }
    ASSERT_TRUE(ragdoll->ActiveSelf()) << "in sight of the hero, the body stays";
    EXPECT_NEAR(body.Position().y, kSurface - 0.6f, 0.3f) << "it floats under the surface";
    EXPECT_GT(deepest, BedBelow(body.Position()) + 1) << "it sank to the sea bed";
    EXPECT_FALSE(rose) << "it got up under the water";
}

TEST_F(HarbourTest, TheHeroKnockedIntoTheHarbourDrownsFloatsAndIsBroughtBackOnDryLand) {
    // At the quay's edge, facing the sea, he is knocked over it as a car that hits him would. His body, like any,
    // drowns half a metre under and floats there; he is brought back as after any death.
    PutHeroAt(kQuayEdge, 180);
    Seconds(3);
    player->ReplaceOnRagdoll(true, Vec3(0, 30, -90), false);
    engine::Object* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_NE(ragdoll->FindInChildren<game::RagdollWakeUper>(true), nullptr) << "he goes down to get up again";
    engine::Object* hips = ragdoll->Find("metarig/hips");
    ASSERT_NE(hips, nullptr);
    float deepest = hips->Position().y;
    bool shown = false;
    ASSERT_TRUE(WaitFor(
        [&] {
            deepest = std::min(deepest, hips->Position().y);
            if (!shown && hips->Position().y < kSurface) {
                Screenshot("the-hero-goes-under");
                shown = true;
            }
            return player->IsDead();
        },
        4))
        << "still alive at " << hips->Position().y;
    EXPECT_LT(hips->Position().z, kQuayEdge.z - 1) << "he fell in off the quay";
    auto* floating = hips->Get<game::RagdollDrowning>();
    ASSERT_NE(floating, nullptr) << "nothing holds his body up";
    EXPECT_TRUE(floating->IsInit());
    // Falling in off the quay as fast as he falls anywhere, his body goes deep before it is held up. It lies in the
    // water only while the screen goes dark, a third of a second, and is gone once he is brought back: in that time
    // it comes up from as deep as the fall took it, under the surface, never down on the sea bed. Where it stands as
    // it goes is no float, only how far it has risen by then.
    const float drowned = hips->Position().y;
    float highest = drowned;
    float last = drowned;
    int frames = 0;
    for (; frames < 300 && hips->ActiveInHierarchy(); ++frames) {
        Frames(1);
        deepest = std::min(deepest, hips->Position().y);
        highest = std::max(highest, hips->Position().y);
        last = hips->Position().y;
    }
    EXPECT_FALSE(hips->ActiveInHierarchy()) << "his body stays in the water after he is brought back";
    EXPECT_GT(last, deepest + 0.2f) << "his body is not held up: it rose only from " << deepest << " to " << last
                                    << " in " << frames << " frames";
    EXPECT_LT(highest, kSurface) << "his body leapt out of the water";
    EXPECT_GT(deepest, BedBelow(hips->Position()) + 0.05f) << "he sank to the sea bed";
    EXPECT_FALSE(hero->ActiveSelf() && hero->Position().y < kSurface) << "he stood up under the water";

    // Brought back, he stands on dry land, on his feet, his drowned body gone.
    ASSERT_TRUE(WaitFor([&] { return !player->IsDead() && hero->ActiveSelf(); }, 20)) << "he comes back";
    Seconds(1);
    EXPECT_FALSE(player->IsInWater);
    EXPECT_EQ(State(), "Grounded");
    EXPECT_EQ(player->CurrentRagdoll(), nullptr);
    Screenshot("brought-back");
}

}  // namespace
}  // namespace support
