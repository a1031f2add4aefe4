#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat/HitEntity.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "support/PlayTest.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The game scene as it ships, with the sparring gangster moved into the crosshair.
class CombatPlay : public PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        Seconds(1);
        hero = game::PlayerManager::Instance()->Player.Get();
        ASSERT_NE(hero, nullptr);
        weapons = hero->Get<game::WeaponController>();
        ASSERT_NE(weapons, nullptr);
        sparring = World().Find("Sparring")->Get<game::HitEntity>();
    }
    /// Stands the gangster ten metres down the line of the crosshair.
    void IntoTheCrosshair() {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const Vec3 at = ray.At(10);
        sparring->Owner().SetPosition({at.x, at.y - 0.9f, at.z});
    }
    engine::Color Crosshair() const {
        return World().Find("Interface/Hud/Crosshair/Dot")->Get<engine::Image>()->Colour;
    }

    game::Player* hero = nullptr;
    game::WeaponController* weapons = nullptr;
    game::HitEntity* sparring = nullptr;
};

TEST_F(CombatPlay, TheDigitsDrawTheWeaponsAndTheCrosshairReddensOverAGangster) {
    ASSERT_NE(weapons->CurrentWeapon(), nullptr);
    EXPECT_EQ(weapons->CurrentWeapon()->Name, "Fists");
    Tap(Key::Digit3);
    Seconds(0.2f);
    auto* pistol = dynamic_cast<game::RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr) << "3 draws the pistol";
    EXPECT_TRUE(pistol->Owner().ActiveInHierarchy());
    EXPECT_EQ(pistol->AmmoInCartridgeCount(), 12) << "loaded from the starting rounds";
    EXPECT_EQ(World().Find("Interface/Hud/Weapon/Ammo")->Get<engine::Text>()->Content, "12 / 24");
    sparring->Owner().SetPosition(sparring->Position() + Vec3(25, 0, 0));
    Seconds(0.8f);
    EXPECT_GT(Crosshair().g, 0.9f) << "white with nobody under it";
    IntoTheCrosshair();
    Seconds(0.8f);
    EXPECT_GT(Crosshair().r, 0.9f);
    EXPECT_LT(Crosshair().g, 0.1f) << "red over a target";
    Screenshot("combat-crosshair");
    sparring->Owner().SetPosition(sparring->Position() + Vec3(25, 0, 0));
    Seconds(0.8f);
    EXPECT_GT(Crosshair().g, 0.9f) << "white again when it is gone";
    Tap(Key::Digit5);
    Seconds(0.2f);
    EXPECT_EQ(weapons->CurrentWeapon()->Name, "Rocket launcher");
    EXPECT_FALSE(pistol->Owner().ActiveSelf()) << "the pistol is put away";
}

TEST_F(CombatPlay, TheKillKeyTypesTheMessageAndTheHeroComesBackAtTheHospital) {
    game::PlayerInfoManager::SetMoney(200);
    Tap(Key::K);
    Seconds(0.6f);
    EXPECT_TRUE(World().Find("Interface/Screens/Dead") != nullptr);
    std::string seen;
    WaitFor(
        [&] {
            seen = World().Find("Interface/Screens/Dead/Message")->Get<engine::Text>()->Content;
            return seen == "KNOCKED OUT";
        },
        3);
    EXPECT_EQ(seen, "KNOCKED OUT");
    Screenshot("combat-dead");
    WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 6);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(engine::Distance(hero->Position(), Vec3(-120, 0.1f, -112)), 3);
    EXPECT_EQ(game::PlayerInfoManager::Money(), 0) << "the hospital takes what there is, up to 500";
}

}  // namespace
}  // namespace support
