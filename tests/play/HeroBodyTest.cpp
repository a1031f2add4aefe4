#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "game/combat/EntityManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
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
        Seconds(0.5f);
    }

    /// Sets the stage: the hero stands at `at`, facing `yaw` degrees from north.
    void PutHeroAt(const Vec3& at, float yaw) {
        hero->SetPosition(at);
        hero->SetRotation(engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        Seconds(0.5f);
    }

    engine::Object* hero = nullptr;
    game::Player* player = nullptr;
};

TEST_F(HeroBodyTest, AHardFallThrowsHimIntoHisRagdollWhichGetsUpAgain) {
    // On a roof 11.6 m above the street; he runs to its parapet and jumps over.
    PutHeroAt({98.41f, 11.70f, -181}, 0);
    const float health = player->Health.Current;
    Press(Key::W);
    Seconds(2.5f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 8));
    Release(Key::W);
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

    ASSERT_TRUE(WaitFor([&] {
        auto* wakeUper = ragdoll->FindInChildren<game::RagdollWakeUper>(true);
        return wakeUper && wakeUper->CurrentState != game::RagdollState::Ragdolled;
    }, 8)) << "the body came to rest and began to get up";
    Seconds(1);
    Screenshot("getting-up");
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() == nullptr; }, 6));
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_FALSE(ragdoll->ActiveSelf());
    EXPECT_FALSE(game::EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_EQ(game::PlayerManager::Instance()->PlayerAsTarget(), player);
    // He stands where the ragdoll lay, on the street by the wall, upright, and walks away from it.
    EXPECT_NEAR(hero->Position().y, 0.1f, 0.3f);
    EXPECT_GT(engine::Dot(hero->Up(), engine::kUp), 0.99f);
    Seconds(0.5f);
    Screenshot("up");
    const Vec3 from = hero->Position();
    Press(Key::S);
    Seconds(1.5f);
    Release(Key::S);
    EXPECT_GT(engine::Distance(hero->Position(), from), 2);
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(), "Grounded");
}

}  // namespace
}  // namespace support
