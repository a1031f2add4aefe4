#include <algorithm>

#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/ui/Rect.h"
#include "game/combat/EntityManager.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/stuff/StuffManager.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The hero's body in the game scene, played through the keys: his falls, his ragdoll and his getting up, the sea.
class HeroBodyTest : public PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        hero = World().Find("Hero");
        ASSERT_NE(hero, nullptr);
        player = hero->Get<game::Player>();
        ASSERT_NE(player, nullptr);
        // The stored quality is applied behind the waiting panel as the scene begins.
        engine::Object* waiting = World().Find("Hud/Waiting");
        ASSERT_NE(waiting, nullptr);
        ASSERT_TRUE(WaitFor([&] { return !waiting->Find("Cover")->ActiveSelf(); }, 5));
        Seconds(0.5f);
    }

    /// Sets the stage: the hero at `at`, facing `yaw` degrees from north, still.
    void PutHeroAt(const Vec3& at, float yaw) {
        hero->SetPosition(at);
        hero->SetRotation(engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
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

    static constexpr float kRoof = 11.7f;       ///< the roof south of the alley at x = 98
    static constexpr float kParapet = -187.5f;  ///< the inner face of its south parapet, 0.6 m high

    engine::Object* hero = nullptr;
    game::Player* player = nullptr;
};

TEST_F(HeroBodyTest, AHardFallThrowsHimIntoHisRagdollWhichGetsUpAgain) {
    // A new hero owns the super landing and lands on his feet; taken off his ability slots, as the shop does, it
    // leaves him the ordinary landing that hurts.
    auto* superLanding = World().Find("Catalogue/Abilities/SuperLanding")->Get<game::GameItem>();
    game::StuffManager::Instance()->EquipItem(superLanding, false);
    ASSERT_FALSE(game::StuffManager::Instance()->AlreadyEquiped(*superLanding));
    // On a roof 11.6 m above the sidewalk, six metres short of its low south parapet; the street beyond is open, so
    // there is no wall ahead of him to cling to on the way down. He runs at the parapet, vaults onto it, runs off it
    // and falls.
    PutHeroAt({98.4f, kRoof, -181}, 180);
    Seconds(0.5f);
    const float health = player->Health.Current;
    const Key south = KeyToward(engine::kBack);
    Press(south);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().z < kParapet + 1.5f; }, 4)) << "he ran to the parapet";
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return hero->Position().y > kRoof + 0.5f; }, 2)) << "and up onto it";
    Screenshot("on-the-parapet");
    ASSERT_TRUE(WaitFor([&] { return hero->Position().y < kRoof - 2; }, 3)) << "and off it";
    Release(south);
    Screenshot("falling");
    auto* motor = hero->Get<game::AnimationController>();
    ASSERT_TRUE(WaitFor(
        [&] {
            EXPECT_NE(motor->CurAnimState(), game::AnimState::WallClimb) << "nothing ahead to cling to";
            return player->CurrentRagdoll() != nullptr;
        },
        3))
        << "the landing threw him down";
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

TEST_F(HeroBodyTest, AnExhaustedSwimmerDrownsAndFloats) {
    // At the top of the slipway, south of it the sea; he is near the end of his breath.
    PutHeroAt({35, 0.1f, -341}, 180);
    Seconds(0.5f);
    player->stats.stamina.Set(1.5f);
    Seconds(0.2f);
    // Out of breath, he is offered help for an advert, which he turns down.
    ASSERT_TRUE(WaitFor([] { return game::UniversalYesNoPanel::Instance()->IsShown(); }, 2));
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

    // Swimming spends what breath he had left; then every second takes a tenth of his health.
    ASSERT_TRUE(WaitFor([&] { return player->IsDrowning; }, 6));
    EXPECT_LE(player->Stamina(), 0);
    const float health = player->Health.Current;
    Seconds(2);
    EXPECT_NEAR(health - player->Health.Current, player->Health.Max * 2 / player->DamagePerDrow, 3);
    EXPECT_EQ(player->LastDamageType, game::DamageType::Water);
    ASSERT_TRUE(WaitFor([&] { return player->IsDead(); }, 10));

    // He lies as a drowned ragdoll that will not get up, held under the surface, where it pulls his hips.
    engine::Object* ragdoll = player->CurrentRagdoll();
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_EQ(ragdoll->FindInChildren<game::RagdollWakeUper>(true), nullptr);
    auto* floating = ragdoll->FindInChildren<game::RagdollDrowning>(true);
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->IsInit());
    engine::Object* hips = ragdoll->Find("metarig/hips");
    Seconds(3);
    const float floatsAt = hips->Position().y;
    EXPECT_NEAR(floatsAt, -1.5f, 1);
    Seconds(3);
    EXPECT_NEAR(hips->Position().y, floatsAt, 0.2f) << "it neither sinks nor rises";
    Screenshot("drowned");
}

}  // namespace
}  // namespace support
