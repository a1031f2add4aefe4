#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraMode.h"
#include "game/camera/config/Config.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/explosions/Explosion.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/shop/ShopManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/world/pickups/PickUpManager.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"
#include "support/Sounds.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The game scene as it ships, heard through a loopback device with the music and the interface turned down, the
/// rocket launcher in the hero's hands and the sparring dummy out of the way.
class BlastPlay : public PlayTest {
protected:
    void SetUp() override {
        LaunchListening("Game");
        hero = game::PlayerManager::Instance()->Player.Get();
        ASSERT_NE(hero, nullptr);
        sparring = World().Find("Sparring");
        ASSERT_NE(sparring, nullptr);
        sparring->SetActive(false);
        Tap(Key::Digit5);
        Seconds(0.3f);
        auto* gun = dynamic_cast<game::RangedWeapon*>(hero->Get<game::WeaponController>()->CurrentWeapon());
        ASSERT_TRUE(gun && gun->Name == "Rocket launcher");
    }
    /// The street `metres` down the crosshair's line, flat.
    Vec3 Ahead(float metres) const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const Vec3 flat = engine::Normalized(engine::Flat(ray.Direction));
        return engine::WithY(engine::Flat(hero->Position()) + flat * metres, 0);
    }
    /// The street under the crosshair's line where it passes `metres` beyond the hero: the camera looks over his
    /// shoulder, so this is beside the point straight ahead of him.
    Vec3 OnTheLine(float metres) const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const Vec3 flat = engine::Normalized(engine::Flat(ray.Direction));
        const float along = engine::Dot(engine::Flat(hero->Position() - ray.Origin), flat) + metres;
        return engine::WithY(engine::Flat(ray.Origin) + flat * along, 0);
    }
    /// A person of the city's own from `templatePath` at `at`; he only walks.
    game::BaseNPC* Person(const engine::TemplateRef& prefab, const Vec3& at) {
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*prefab, at, hero->Rotation());
        made->SetActive(true);
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        return npc;
    }
    /// A red gangster of the city's own at `at`.
    game::HumanoidStatusNPC* Gangster(const Vec3& at) {
        auto* rival = World().Find("Rival")->Get<game::ObjectRespawner>();
        return dynamic_cast<game::HumanoidStatusNPC*>(Person(rival->ObjectPrefab, at)->StatusNpc.Get());
    }
    /// A parked sedan of the city's own at `at`, side on to the hero.
    engine::Object& Sedan(const Vec3& at) {
        const auto& sedan = World().GetAssets().Get<engine::Template>("templates/vehicles/Sedan.yaml");
        const engine::Quat across = engine::Euler(0, engine::EulerAngles(hero->Rotation()).y + 90, 0);
        return World().Instantiate(*sedan, at + Vec3(0, 0.3f, 0), across);
    }
    /// Copies of the explosion's fire and smoke out in the street now.
    int FiresInUse() const {
        int count = 0;
        for (auto* system : World().FindAllOfType<engine::ParticleSystem>())
            count += system->Owner().Name == "Explosion(Clone)" && system->Owner().ActiveInHierarchy();
        return count;
    }
    /// How high the crosshair's line passes over the street `metres` beyond the hero.
    float LineHeight(float metres) const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const float flat = std::max(engine::Length(engine::Flat(ray.Direction)), 0.01f);
        const float along = engine::Length(engine::Flat(hero->Position() - ray.Origin)) + metres;
        return ray.At(along / flat).y;
    }
    /// Aims over the shoulder with the line `height` over the street `metres` on, fires one rocket with the mouse
    /// and lets go.
    void FireOnce(float metres, float height) {
        Press(Key::MouseRight);
        Seconds(0.8f);
        float step = 3;
        float miss = LineHeight(metres) - height;
        for (int frame = 0; frame < 120 && std::abs(miss) > 0.1f; ++frame) {
            MoveMouse({0, miss > 0 ? step : -step});
            Frames(1);
            const float now = LineHeight(metres) - height;
            if (std::abs(now) > std::abs(miss)) step = -step;
            miss = now;
        }
        Tap(Key::MouseLeft);
        Frames(2);
        Release(Key::MouseRight);
    }

    /// The speed a burst's template means to throw a person close by at, m/s.
    static constexpr float kCloseThrow = 12.5f;
    game::Player* hero = nullptr;
    engine::Object* sparring = nullptr;
};

TEST_F(BlastPlay, ARocketIsHeardThrowsAGangsterRollsACarAndLeavesNoFireBehind) {
    const Vec3 at = Ahead(14);
    const Vec3 ahead = engine::Normalized(engine::Flat(at - hero->Position()));
    engine::Object& car = Sedan(at - engine::Cross(engine::kUp, ahead) * 3.0f);
    game::HumanoidStatusNPC* gangster = Gangster(at + engine::Cross(engine::kUp, ahead) * 1.5f);
    Seconds(1);
    engine::Rigidbody* body = car.Get<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    const engine::Quat carWas = car.Rotation();
    engine::Audio& audio = App().State<engine::Audio>();
    audio.TakeMix();
    const StereoEnergy before = [&] {
        Seconds(0.5f);
        return Energy(audio.TakeMix());
    }();

    FireOnce(14, 0.05f);  // at the pavement between the two
    const bool burst = WaitFor([&] { return FiresInUse() > 0; }, 2);
    ASSERT_TRUE(burst) << "the rocket bursts in fire";
    Seconds(0.2f);
    Screenshot("blast-burst");
    const StereoEnergy bang = Energy(audio.TakeMix());
    EXPECT_GT(bang.Total(), 20 * before.Total()) << "the blast is heard";

    // Thrown as a ragdoll, which the street may hurt past what he can take as he lands.
    EXPECT_TRUE(gangster->CurrentRagdoll() != nullptr || gangster->IsDead()) << "the gangster is thrown as a ragdoll";
    Seconds(1);
    Screenshot("blast-after");
    const float turned = engine::Angle(carWas, car.Rotation());
    EXPECT_GT(turned, 5) << "the car rocks or rolls";

    Seconds(3);
    EXPECT_EQ(FiresInUse(), 0) << "the fire has gone back to the pool";
}

/// Where the first copy of the explosion out in the street now stands, if any.
std::optional<Vec3> BurstAt(engine::World& world) {
    for (auto* system : world.FindAllOfType<engine::ParticleSystem>()) {
        if (system->Owner().Name == "Explosion(Clone)" && system->Owner().ActiveInHierarchy())
            return system->Owner().Position();
    }
    return std::nullopt;
}

TEST_F(BlastPlay, ARocketFiredAtAGangsterBurstsOnHimAndThrowsHim) {
    // Farther than a step of the rocket, which is longer than he is thick.
    game::HumanoidStatusNPC* gangster = Gangster(OnTheLine(14));
    Seconds(1);
    const Vec3 stood = gangster->Position();

    FireOnce(14, 1.1f);  // at his belly
    const bool burst = WaitFor([&] { return FiresInUse() > 0; }, 2);
    ASSERT_TRUE(burst) << "the rocket bursts";
    const Vec3 where = BurstAt(World()).value_or(Vec3(1e6f));
    EXPECT_LT(engine::Length(engine::Flat(where - stood)), 1.5f) << "the rocket bursts on him, not beyond";
    Seconds(0.15f);
    Screenshot("rocket-on-gangster");
    EXPECT_TRUE(gangster->CurrentRagdoll() != nullptr || gangster->IsDead()) << "he is thrown or killed";
}

// Fired from the shoulder without aiming, the rocket leaves the launcher's mouth for the point under the crosshair:
// with the dummy a few steps before him and 1.5 m off the crosshair's line it flies by on that line and bursts on the
// street beyond. With the dummy straight before him, half a metre off the line that passes over his right shoulder
// and so under the crosshair, it bursts on the dummy 3 m from him, and he is thrown down no faster than the burst's
// template means to throw one close by.
TEST_F(BlastPlay, HisRocketFliesFromTheLaunchersMouthToTheCrosshairAndABurstCloseByThrowsHimAsItMeans) {
    engine::Object* dummy = sparring;
    auto* gun = dynamic_cast<game::RangedWeapon*>(hero->Get<game::WeaponController>()->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    for (const float aside : {1.0f, 0.0f}) {
        SCOPED_TRACE(fmt::format("the dummy moved {} m off the line", aside));
        const Vec3 ahead = engine::Normalized(engine::Flat(hero->Rotation() * engine::kForward));
        dummy->SetPosition(engine::WithY(engine::Flat(hero->Position()) + ahead * 3.0f, hero->Position().y - 0.05f));
        dummy->SetActive(true);
        const engine::Ray line = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        // How far a point is from the crosshair's line.
        const auto offTheLine = [&](const Vec3& point) {
            const Vec3 to = point - line.Origin;
            return engine::Length(to - line.Direction * engine::Dot(to, line.Direction));
        };
        const Vec3 middle = dummy->Position() + Vec3(0, 1, 0);
        const Vec3 to = middle - line.Origin;
        const Vec3 off = engine::Normalized(engine::Flat(to - line.Direction * engine::Dot(to, line.Direction)));
        dummy->SetPosition(dummy->Position() + off * aside);
        Seconds(1);
        const Vec3 stood = hero->Position();
        std::printf("rocket: the crosshair's line passes %.2f m from the dummy's middle\n",
                    offTheLine(dummy->Position() + Vec3(0, 1, 0)));

        Tap(Key::MouseLeft);
        const game::BallisticProjectile* rocket = nullptr;
        Vec3 mouth = engine::kZero;
        WaitFor(
            [&] {
                for (auto* flying : World().FindAllOfType<game::BallisticProjectile>())
                    if (flying->Owner().ActiveInHierarchy()) rocket = flying;
                mouth = gun->MuzzlePosition();
                return rocket != nullptr;
            },
            0.5f);
        ASSERT_NE(rocket, nullptr) << "no rocket flew";
        const Vec3 from = rocket->Position();
        const Vec3 heading = engine::Normalized(rocket->Owner().Get<engine::Rigidbody>()->Velocity());
        ASSERT_TRUE(WaitFor([&] { return FiresInUse() > 0; }, 2)) << "the rocket never burst";
        const Vec3 where = BurstAt(World()).value_or(Vec3(1e6f));
        const float onDummy = engine::Length(engine::Flat(where - dummy->Position()));
        std::printf(
            "rocket: starts %.2f m from the launcher's mouth; bursts %.1f m from the hero, %.1f m from the "
            "dummy\n",
            engine::Distance(from, mouth), engine::Length(engine::Flat(where - stood)), onDummy);
        EXPECT_LT(engine::Distance(from, mouth), 0.5f) << "the rocket starts away from the launcher's mouth";
        Seconds(0.1f);
        Screenshot(fmt::format("own-rocket-burst-{}", aside));
        if (aside > 0) {
            // Where its line would be 20 m beyond the hero: by the crosshair's line.
            const float beyond = engine::Dot(hero->Position() - from, heading) + 20;
            const float astray = offTheLine(from + heading * beyond);
            std::printf("rocket: 20 m on, %.2f m off the crosshair's line\n", astray);
            EXPECT_LT(astray, 0.5f) << "it flies off the crosshair's line";
            EXPECT_GT(onDummy, 3) << "it burst on the dummy clear of the line";
            EXPECT_EQ(hero->CurrentRagdoll(), nullptr) << "its burst out on the street threw him";
            WaitFor([&] { return FiresInUse() == 0; }, 5);
            continue;
        }
        EXPECT_LT(onDummy, 1.5f) << "it missed the dummy in its line";
        float fastest = 0;
        const bool up = WaitFor(
            [&] {
                if (engine::Object* ragdoll = hero->CurrentRagdoll())
                    if (const auto* hips = ragdoll->Find("metarig/hips"))
                        fastest = std::max(fastest, engine::Length(hips->Get<engine::Rigidbody>()->Velocity()));
                return hero->IsDead() || !hero->CurrentRagdoll();
            },
            14);
        ASSERT_TRUE(up && !hero->IsDead()) << "he never got up";
        const float thrown = engine::Length(engine::Flat(hero->Position() - stood));
        std::printf("rocket: thrown at %.1f m/s, %.1f m\n", fastest, thrown);
        Screenshot("own-rocket-up");
        EXPECT_LT(fastest, kCloseThrow) << "his own rocket's burst 2 m off threw him harder than it means to";
    }
}

TEST_F(BlastPlay, AVestPickedUpIsWornAtOnceInANewGameAndWhenTheArmourRanOutShowsTheBarFull) {
    auto* armour = game::BodyArmorManager::Instance();
    ASSERT_TRUE(armour && armour->BodyArmor.StatDisplay);
    const engine::Object& bar = armour->BodyArmor.StatDisplay->Owner();
    const game::GameItem* item = game::PickUpManager::Instance().BodyArmorGameItem.Get();
    ASSERT_NE(item, nullptr);
    const auto& vest = World().GetAssets().Get<engine::Template>("templates/world/pickups/BodyArmor.yaml");
    // The counters after it close up while the bar is hidden: the money stands by the stamina's bar, not after a
    // gap the width of the armour's.
    engine::Object* strip = bar.Parent();
    ASSERT_NE(strip, nullptr);
    const auto leftOf = [&](std::string_view counter) {
        return strip->Find(counter)->Get<engine::Rect>()->ScreenBounds().Min.x;
    };
    // A new game wears none and shows no bar; the first vest he walks over is put on.
    ASSERT_FLOAT_EQ(armour->BodyArmor.Current, 0);
    EXPECT_FALSE(bar.ActiveSelf()) << "no armour, no bar";
    Screenshot("armour-none");
    const float stamina = strip->Find("Stamina")->Get<engine::Rect>()->ScreenBounds().Max.x;
    const float closedUp = leftOf("MoneyIcon");
    EXPECT_LT(closedUp - stamina, 0.05f * (stamina - leftOf("Stamina"))) << "a gap where the armour's bar was";
    game::PoolManager::Instance().GetFromPool(*vest, hero->Position())->SetActive(true);
    Seconds(0.5f);
    Screenshot("armour-first-vest");
    EXPECT_NEAR(leftOf("MoneyIcon") - closedUp, bar.Get<engine::Rect>()->ScreenBounds().Max.x - stamina, 1)
        << "the armour's bar shown, the money moves over by its width";
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, armour->BodyArmor.Max) << "the first vest of a game is only counted";
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_EQ(game::ShopManager::GetBIValue(item->ID, item->ShopVariables.gemPrice), 0) << "the picked vest was used";
    const float health = hero->Health.Current;
    hero->OnHit(game::DamageType::Bullet, nullptr, 30, hero->Position() + Vec3(0, 1, 0), Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(hero->Health.Current, health) << "the vest takes the hit";

    // Worn down to a little and hit harder, with none owned: the bar goes.
    armour->BodyArmor.Set(10);
    hero->OnHit(game::DamageType::Bullet, nullptr, 30, hero->Position() + Vec3(0, 1, 0), Vec3(0, 0, -1));
    Frames(2);
    ASSERT_FLOAT_EQ(armour->BodyArmor.Current, 0);
    EXPECT_FALSE(bar.ActiveSelf()) << "no armour and none owned: the bar goes";

    game::PoolManager::Instance().GetFromPool(*vest, hero->Position())->SetActive(true);
    Seconds(0.5f);
    Screenshot("armour-vest");
    EXPECT_TRUE(bar.ActiveSelf()) << "the vest is worn at once";
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, armour->BodyArmor.Max);
    EXPECT_EQ(game::ShopManager::GetBIValue(item->ID, item->ShopVariables.gemPrice), 0) << "the picked vest was used";
}

TEST_F(BlastPlay, ABlastNearTheHeroThrowsHimAndHisLandingHurtsLessThanTheBlast) {
    // Thrown too hard, a rocket bursting 5 m off flung him at 50 m/s and the street killed him as he landed.
    struct Case {
        const char* blast;
        float metres;
    };
    for (const Case c : {Case{"templates/weapons/Blast.yaml", 3}, Case{"templates/weapons/Blast.yaml", 5},
                         Case{"templates/vehicles/VehicleBlast.yaml", 3}}) {
        SCOPED_TRACE(fmt::format("{} at {} m", c.blast, c.metres));
        hero->Health.Current = hero->Health.Max;
        Seconds(1);
        const Vec3 side = engine::Normalized(engine::Flat(hero->Rotation() * engine::kRight));
        const auto blast = World().GetAssets().Get<engine::Template>(c.blast);
        engine::Object& made =
            World().Instantiate(*blast, hero->Position() + side * c.metres + Vec3(0, 0.5f, 0), engine::kIdentity);
        made.Get<game::Explosion>()->Init(nullptr);
        const float blasted = hero->Health.Max - hero->Health.Current;
        EXPECT_GT(blasted, 0) << "the blast hurts him";
        EXPECT_NE(hero->CurrentRagdoll(), nullptr) << "and throws him";
        const bool up = WaitFor([&] { return hero->IsDead() || !hero->CurrentRagdoll(); }, 14);
        EXPECT_TRUE(up && !hero->IsDead()) << "he gets up again";
        const float landed = hero->Health.Max - blasted - hero->Health.Current;
        EXPECT_LT(landed, blasted) << "his landing cost him more than the blast";
        made.Destroy();
        Seconds(1);
    }
}

TEST_F(BlastPlay, KnockedOutWhereABlastThrewHimHeComesBackAtTheHospitalWithTheViewLevelBehindHim) {
    // Thrown by a blast, he lies as a body that could get up, under the close, steep view of a fall.
    const Vec3 side = engine::Normalized(engine::Flat(hero->Rotation() * engine::kRight));
    const auto blast = World().GetAssets().Get<engine::Template>("templates/weapons/Blast.yaml");
    engine::Object& made =
        World().Instantiate(*blast, hero->Position() + side * 5.0f + Vec3(0, 0.5f, 0), engine::kIdentity);
    made.Get<game::Explosion>()->Init(nullptr);
    ASSERT_NE(hero->CurrentRagdoll(), nullptr) << "the blast throws him";
    const auto viewSet = [] {
        const game::CameraMode* mode = game::CameraManager::Instance()->GetCurrentCameraMode();
        const game::Config* config = mode ? mode->Configuration() : nullptr;
        return config ? config->GetCurrentMode() : std::string();
    };
    ASSERT_EQ(viewSet(), "Ragdoll");
    Seconds(0.2f);
    Tap(engine::Key::KeypadMinus);  // and he is knocked out where he lies
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1));
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    made.Destroy();
    EXPECT_FALSE(hero->IsDead());
    EXPECT_EQ(viewSet(), "Default") << "the fall's view greets him at the hospital";
    // Level enough behind him that the hospital's name shows below the HUD bar, not looking down at his feet.
    const Vec3 look = engine::Camera::Main()->Owner().Forward();
    EXPECT_LT(std::asin(-look.y) * engine::kRadToDeg, 15) << "the view looks down at the pavement";
    Screenshot("revived-after-a-throw");
}

}  // namespace
}  // namespace support
