#include <array>
#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "Passers.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Mixer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/effects/LineRenderer.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/DriverStatus.h"
#include "game/combat/HitEntity.h"
#include "game/combat/TrainingDummy.h"
#include "game/combat/aiming/TargetManager.h"
#include "game/combat/combos/Buffs.h"
#include "game/combat/combos/ComboManager.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/effects/WeaponManager.h"
#include "game/combat/explosions/AreaVFX.h"
#include "game/combat/explosions/EffectArea.h"
#include "game/combat/projectiles/HomingProjectile.h"
#include "game/combat/projectiles/Projectile.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/combat/weapons/WeaponSling.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/items/GameItem.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SimpleHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/controllers/SmartHumanoidWeaponController.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/abilities/SuperKick.h"
#include "game/traffic/DummyDriver.h"
#include "game/traffic/TrafficDriver.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleStatus.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"
#include "support/Sounds.h"

namespace support {
namespace {

using engine::Key;
using engine::Vec3;

/// The game scene as it ships, with the sparring dummy moved into the crosshair.
class CombatPlay : public PlayTest {
protected:
    void SetUp() override {
        Launch("Game");
        Seconds(1);
        Uncovered();
        hero = game::PlayerManager::Instance()->Player.Get();
        ASSERT_NE(hero, nullptr);
        weapons = hero->Get<game::WeaponController>();
        ASSERT_NE(weapons, nullptr);
        sparring = World().Find("Sparring")->Get<game::HitEntity>();
    }
    void Uncovered() {
        ASSERT_NE(World().Find("QualityCover/Waiting"), nullptr) << "the waiting card's panel";
        ASSERT_TRUE(WaitUncovered(5)) << "the waiting card stays up";
    }
    game::SuperKick* Kick() const { return hero->Owner().Find("Kick")->Get<game::SuperKick>(); }
    /// Switches the kick on, as its item bought does, stands the dummy 1.3 m before him in its reach, and kicks it with
    /// X; `settle` seconds later the kick has landed.
    void KickTheDummy(float settle) {
        Kick()->SetEnabled(true);
        sparring->Owner().SetPosition(engine::WithY(hero->Position() + engine::Flat(hero->Forward()) * 1.3f, 0));
        Seconds(0.5f);
        ASSERT_TRUE(Kick()->KickConditions()) << "the dummy before him can be kicked";
        Tap(Key::X);
        Seconds(settle);
        EXPECT_LT(sparring->Health.Current, sparring->Health.Max) << "the kick lands";
    }
    /// Stands the dummy ten metres down the line of the crosshair.
    void IntoTheCrosshair() {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const Vec3 at = ray.At(10);
        sparring->Owner().SetPosition({at.x, at.y - 0.9f, at.z});
    }
    /// Where the crosshair's line is `metres` beyond the hero, flat, and how high it passes there.
    Vec3 OnTheLine(float metres) const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        const float flat = std::max(engine::Length(engine::Flat(ray.Direction)), 0.01f);
        const float along = engine::Length(engine::Flat(hero->Position() - ray.Origin)) + metres;
        return ray.At(along / flat);
    }
    /// Turns the view up or down with the mouse until the crosshair passes `height` over the street `metres`
    /// beyond the hero.
    void LookAt(float metres, float height) {
        float step = 3;
        float miss = OnTheLine(metres).y - height;
        for (int frame = 0; frame < 120 && std::abs(miss) > 0.1f; ++frame) {
            MoveMouse({0, miss > 0 ? step : -step});
            Frames(1);
            const float now = OnTheLine(metres).y - height;
            if (std::abs(now) > std::abs(miss)) step = -step;
            miss = now;
        }
    }
    /// How far, in degrees, the gun's barrel turns right of (yaw) and above (pitch) the point of the crosshair's line
    /// `metres` beyond the hero, as seen from the muzzle.
    engine::Vec2 BarrelOffAim(float metres) const {
        const engine::Object& muzzle = *Gun()->Muzzle;
        const Vec3 want = engine::Normalized(OnTheLine(metres) - muzzle.Position());
        const Vec3 has = muzzle.Forward();
        const float yaw = engine::SignedAngle(engine::Flat(want), engine::Flat(has), engine::kUp);
        const float pitch = (std::asin(has.y) - std::asin(want.y)) * engine::kRadToDeg;
        return {yaw, pitch};
    }
    /// The street `metres` beyond the hero under the crosshair's line.
    Vec3 Ahead(float metres) const { return engine::WithY(OnTheLine(metres), 0.1f); }
    /// Holds the right button, as a player aims before he fires, and lets the camera settle over the shoulder.
    void TakeAim() {
        Press(Key::MouseRight);
        Seconds(0.8f);
    }
    /// Aims, the crosshair on the point `metres` ahead and `height` up.
    void AimAt(float metres, float height) {
        TakeAim();
        LookAt(metres, height);
    }
    /// The weapon of a slot's digit, drawn and in his hands.
    void Draw(Key digit) {
        Tap(digit);
        Seconds(0.3f);
    }
    /// His heading about the vertical, in degrees.
    float Yaw() const { return engine::EulerAngles(hero->Rotation()).y; }
    /// How far a heading turned from `from` to `to`, either way round.
    static float Turned(float from, float to) { return std::abs(std::remainder(to - from, 360.0f)); }
    /// How far his facing is off the crosshair's line, about the vertical.
    float OffView() const {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        return std::abs(engine::SignedAngle(engine::Flat(ray.Direction), engine::Flat(hero->Forward()), engine::kUp));
    }
    /// A red gangster of the city's own, standing at `at` and facing the hero; he only walks.
    game::HumanoidStatusNPC* Gangster(const Vec3& at) {
        auto* rival = World().Find("Rival")->Get<game::ObjectRespawner>();
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*rival->ObjectPrefab, at, hero->Rotation());
        made->SetActive(true);
        made->SetRotation(engine::Euler(0, Yaw() + 180, 0));
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        return dynamic_cast<game::HumanoidStatusNPC*>(npc->StatusNpc.Get());
    }
    /// A copy of the sparring dummy: a target with no ragdoll, which stands up again a few seconds after a kill.
    game::HitEntity* Dummy(const Vec3& at) {
        engine::Object* made = game::PoolManager::Instance().GetFromPool(sparring->Owner(), at, sparring->Rotation());
        made->SetActive(true);
        return made->Get<game::HitEntity>();
    }
    /// The suited man who waits by the shop door beside the dummy as the game starts.
    game::HitEntity* Clerk() const {
        auto* spawner = World().Find("Clerk")->Get<game::ObjectRespawner>();
        engine::Object* held = spawner->ControlledObject();
        auto* npc = held ? held->Get<game::BaseNPC>() : nullptr;
        return npc ? npc->StatusNpc.Get() : nullptr;
    }
    /// The suited man by the shop door, with the dummy put by and the guards sent off, who would take up a fight.
    void AloneWithTheClerk(game::HitEntity*& man) {
        sparring->Owner().SetActive(false);
        SendTheGuardsAway();
        man = Clerk();
        ASSERT_NE(man, nullptr) << "the suited man waits by the shop door";
    }
    /// Another suited man like him, waiting at `at` and facing `facing`, for a fresh try at the same place.
    game::HitEntity* SuitedMan(const Vec3& at, const engine::Quat& facing) {
        auto* spawner = World().Find("Clerk")->Get<game::ObjectRespawner>();
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*spawner->ObjectPrefab, at, facing);
        made->SetActive(true);
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        return npc->StatusNpc.Get();
    }
    /// Puts away a struck man and whatever body of his lies about.
    void PutAway(game::HitEntity& man) {
        const Vec3 at = man.Position();
        game::PoolManager::Instance().ReturnToPool(&man.Owner());
        for (auto* body : World().FindAllOfType<game::RagdollWakeUper>())
            if (body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), at) < 4)
                game::PoolManager::Instance().ReturnToPool(&body->Owner());
        Frames(2);
    }
    /// The officer and the soldier who stand by the start would take up the fight over a blow at a passer-by.
    void SendTheGuardsAway() {
        for (const char* point : {"Officer", "Private"}) {
            engine::Object* guard = World().Find(point);
            if (auto* held = guard->Get<game::ObjectRespawner>()->ControlledObject()) held->SetActive(false);
            guard->SetActive(false);
        }
    }
    /// Clicks the fists at most three times, each given 40 frames to land, until `body` has less than `full`
    /// health; how many clicks it took.
    int ClickUntilHurt(const game::HitEntity& body, float full) {
        int clicks = 0;
        while (clicks < 3 && body.Health.Current >= full) {
            Tap(Key::MouseLeft);
            ++clicks;
            for (int frame = 0; frame < 40 && body.Health.Current >= full; ++frame) Frames(1);
        }
        return clicks;
    }
    /// After the clicks at the suited man: the first of them landed and the hero faces him. Struck, he runs off;
    /// another, who is returned, waits at the door at `at` for the next case.
    game::HitEntity* FirstBlowLandedFacingHim(game::HitEntity& man, int clicks, std::string_view name, const Vec3& at,
                                              const engine::Quat& facing) {
        EXPECT_EQ(clicks, 1) << name << ": the first blow lands";
        const Vec3 toMan = engine::Normalized(engine::Flat(man.Position() - hero->Position()));
        EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(hero->Forward())), toMan), 0.8f)
            << name << ": he faces the man";
        Seconds(0.5f);
        PutAway(man);
        game::HitEntity* next = SuitedMan(at, facing);
        Seconds(0.5f);
        return next;
    }
    /// Degrees between the crosshair's line and the line from the view to the chest of `body`.
    static float OffTheCrosshair(const game::HitEntity& body) {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        return engine::Angle(ray.Direction, body.Position() + body.NPCShootVectorOffset() - ray.Origin);
    }
    /// The crosshair is red on `body`.
    static bool Marks(const game::HitEntity& body) {
        const engine::Object* on = game::TargetManager::Instance()->AutoAimTarget.Get();
        return on && on->FindInParents<game::HitEntity>() == &body;
    }
    /// Turns the view with the mouse, a few pixels at a time, until the crosshair passes `body` between `least` and
    /// `most` degrees off his chest, on the side it starts from; false when it never does.
    bool CrosshairBeside(const game::HitEntity& body, float least, float most) {
        for (int turn = 0; turn < 60; ++turn) {
            const float off = OffTheCrosshair(body);
            if (off >= least && off <= most) return true;
            const Vec3 to = body.Position() - engine::Camera::Main()->Owner().Position();
            // Towards him while too far off, away while too near.
            const float towards = HeadingTo(to) > 0 ? 1.0f : -1.0f;
            MoveMouse({off > most ? towards : -towards, 0});
            Frames(2);
        }
        return false;
    }
    /// Particles alive in the effect at `path` and below it.
    size_t Particles(std::string_view path) const {
        size_t count = 0;
        for (auto* system : World().Find(path)->FindAllInChildren<engine::ParticleSystem>(true))
            count += system->Particles().size();
        return count;
    }
    /// A muzzle flash burns at this muzzle, not only at some other gun in the city.
    bool FlashAt(const engine::Object& muzzle) const {
        for (auto* system : World().Find("Combat")->FindAllInChildren<engine::ParticleSystem>(true)) {
            const bool local = system->Space == engine::SimulationSpace::Local;
            for (const engine::Particle& particle : system->Particles()) {
                const Vec3 at = local ? system->Owner().TransformPoint(particle.Position) : particle.Position;
                if (engine::Distance(at, muzzle.Position()) < 0.3f) return true;
            }
        }
        return false;
    }
    /// Takes the hero to the car parked at "Vehicles/<place>" and stands him three metres off its left side, where E
    /// gets him in; the car, or null when none was parked there in time.
    game::DrivableVehicle* BesideTheParked(const std::string& place) {
        engine::Object* spot = World().Find("Vehicles/" + place);
        auto* parking = spot->Get<game::VehicleParking>();
        game::PlayerInteractionsManager::Instance()->TeleportPlayerToPosition(spot->Position() - spot->Right() * 8.0f,
                                                                              spot->Rotation());
        if (!WaitFor([&] { return parking->Parked() != nullptr; }, 8)) return nullptr;
        game::DrivableVehicle* car = parking->Parked();
        hero->SetPosition(car->Position() - car->Right() * 3.0f + car->Forward() * 0.4f);
        return car;
    }
    /// The car parked at "Vehicles/<place>" once E has got the hero in at its wheel; null when it did not.
    game::DrivableVehicle* AtTheWheelOf(const std::string& place) {
        game::DrivableVehicle* car = BesideTheParked(place);
        if (car == nullptr) return nullptr;
        Frames(10);
        Tap(Key::E);
        return WaitFor([] { return game::PlayerInteractionsManager::Instance()->inVehicle; }, 5) ? car : nullptr;
    }
    /// Stands a car still, side-on across the crosshair's line `metres` beyond the hero, its left side to him.
    void SideOnAhead(game::DrivableVehicle& car, float metres) {
        const float yaw = Yaw();
        car.Owner().SetPose(engine::WithY(Ahead(metres), 0.05f), engine::Euler(0, yaw - 90, 0));
        car.MainRigidbody()->SetVelocity(engine::kZero);
        car.MainRigidbody()->SetAngularVelocity(engine::kZero);
        Frames(5);
    }
    /// Ragdolls lying within three metres of a point; only those of the body `of` when it is given.
    int Corpses(const Vec3& near, const engine::Object* of = nullptr) const {
        // A body's ragdoll is named after it: "gangster(Clone)" lies as "gangster_ragdoll(Clone)".
        const std::string stem = of ? of->Name.substr(0, of->Name.find('(')) + "_ragdoll" : "";
        int count = 0;
        for (auto* body : World().FindAllOfType<game::RagdollWakeUper>())
            count += body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), near) < 3 &&
                     body->Owner().Name.starts_with(stem);
        return count;
    }
    /// Lays a weapon crate of the city's own at the hero's feet, for him to pick up as he would in the street.
    void CrateAtHisFeet(std::string_view crate) {
        const auto& made = World().GetAssets().Get<engine::Template>("templates/world/pickups/" + std::string(crate));
        game::PoolManager::Instance().GetFromPool(*made, hero->Position())->SetActive(true);
    }
    /// The robot body's crate picked up at his feet, and the hero and his weapons taken to be the robot's.
    void BecomeTheRobot() {
        CrateAtHisFeet("RobotBody.yaml");
        game::PlayerManager& players = *game::PlayerManager::Instance();
        ASSERT_TRUE(WaitFor([&] { return !players.PlayerIsDefault(); }, 4)) << "the crate lends him the robot's body";
        Seconds(1);
        hero = players.Player.Get();
        weapons = hero->Get<game::WeaponController>();
    }
    /// The damage area burning now, if any.
    game::DamageOverTimeArea* Burning() const {
        for (auto* area : World().FindAllOfType<game::DamageOverTimeArea>())
            if (area->IsActive()) return area;
        return nullptr;
    }
    /// The mouse on the middle of a widget and a click, the cursor freed with Alt while the game holds it.
    void Click(std::string_view path) {
        const engine::Object* widget = World().Find(path);
        ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
        const bool captured = App().Input().CursorCaptured();
        if (captured) Press(Key::Alt);
        Frames(1);
        MoveMouse(widget->Get<engine::Rect>()->ScreenBounds().Center() - App().Input().MousePosition());
        Frames(1);
        Tap(Key::MouseLeft);
        Frames(1);
        if (captured) Release(Key::Alt);
    }
    /// A finger on the middle of a widget, and lifted; then `settle` frames for what it opens.
    void TapOn(std::string_view path, int settle = 10) {
        const engine::Object* widget = World().Find(path);
        ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
        const glm::vec2 at = widget->Get<engine::Rect>()->ScreenBounds().Center();
        Touch(0, at);
        Frames(3);
        Lift(0, at);
        Frames(settle);
    }
    bool Offered() const {
        const auto* dialog = game::UniversalYesNoPanel::Instance();
        return dialog && dialog->IsShown();
    }
    game::RangedWeapon* Gun() const { return dynamic_cast<game::RangedWeapon*>(weapons->CurrentWeapon()); }
    engine::Color Crosshair() const {
        return World().Find("Interface/Hud/Crosshair/Dot")->Get<engine::Image>()->Colour;
    }

    /// One rocket for three gangsters: the combo meter shows, its line inside its panel, with the rush it starts,
    /// and both end cleanly.
    void OneRocketForThreeGangsters();

    game::Player* hero = nullptr;
    game::WeaponController* weapons = nullptr;
    game::HitEntity* sparring = nullptr;
};

/// The same, heard through a loopback device with the music turned down.
class CombatHeard : public CombatPlay {
protected:
    void SetUp() override {
        Listening = true;
        CombatPlay::SetUp();
        App().State<engine::Audio>().Mixer().Group(engine::Mixer::kMusic).Muted = true;
    }
    /// The loudness of what was mixed since the last call, per sample.
    double Loudness() {
        const std::vector<float> mix = App().State<engine::Audio>().TakeMix();
        return mix.empty() ? 0 : support::Energy(mix).Total() / static_cast<double>(mix.size());
    }
};

TEST_F(CombatPlay, TheDigitsDrawTheWeaponsAndTheCrosshairReddensOverATargetAndStaysRedUnderRapidFire) {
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
    // Rapid fire, three taps (three of the dummy's four rounds): the crosshair stays red on every frame, the button up
    // or down.
    int frames = 0, white = 0;
    for (int tap = 0; tap < 3; ++tap) {
        for (const bool down : {true, false}) {
            down ? Press(Key::MouseLeft) : Release(Key::MouseLeft);
            for (int frame = 0; frame < 5; ++frame, ++frames) {
                Frames(1);
                white += Crosshair().g > 0.5f;
            }
        }
    }
    const int shots = 12 - pistol->AmmoInCartridgeCount();
    EXPECT_GT(shots, 1) << "the taps fire";
    EXPECT_FALSE(sparring->IsDead()) << "the dummy stands through them";
    EXPECT_EQ(white, 0) << "of " << frames << " frames under fire, the crosshair went white in " << white;
    sparring->Owner().SetPosition(sparring->Position() + Vec3(25, 0, 0));
    Seconds(0.8f);
    EXPECT_GT(Crosshair().g, 0.9f) << "white again when it is gone";
    Tap(Key::Digit5);
    Seconds(0.2f);
    EXPECT_EQ(weapons->CurrentWeapon()->Name, "Rocket launcher");
    EXPECT_FALSE(pistol->Owner().ActiveSelf()) << "the pistol is put away";
}

// A target close at his right shoulder, where the view looks past him, with the crosshair on its chest: each click of
// the fists is thrown at it, not along the view into the air beside it. The dummy stands still where a man would
// shy away.
TEST_F(CombatPlay, ClickedFistsTurnHimOntoTheTargetTheCrosshairMarksAtHisShoulderAndLand) {
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Cross(engine::kUp, ahead);
    game::HitEntity* target = Dummy(hero->Position() + right * 1.1f + ahead * 0.3f);
    ASSERT_NE(target, nullptr);
    Frames(5);
    PlayTest::LookAt(target->Position() + Vec3(0, 1.3f, 0));
    Frames(10);
    const float full = target->Health.Current;
    int clicks = 0;
    while (clicks < 4 && target->Health.Current >= full) {
        Tap(Key::MouseLeft);
        ++clicks;
        Seconds(0.7f);
    }
    Screenshot("fists-at-his-shoulder");
    EXPECT_LT(target->Health.Current, full) << "four clicks of the fists and not one blow landed";
    EXPECT_LE(clicks, 2) << "the first or second blow lands";
    const Vec3 toTarget = engine::Normalized(engine::Flat(target->Position() - hero->Position()));
    EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(hero->Forward())), toTarget), 0.85f) << "he faces it";
}

// At the frame rate of a slow phone, 7 a second, the crosshair red on a gangster before him: one click of the fists
// lands on him. From 2 m he steps in first; from 1 m he throws at once; with another man at the marked one's shoulder,
// the blow goes at the marked man and spares the other.
TEST_F(CombatPlay, AtSevenFramesASecondAClickOfTheFistsLandsOnTheManTheCrosshairMarks) {
    sparring->Owner().SetActive(false);
    // The officer and the soldier by the start would take up each fight with the gangsters.
    for (const char* point : {"Officer", "Private"}) {
        engine::Object* guard = World().Find(point);
        if (auto* held = guard->Get<game::ObjectRespawner>()->ControlledObject()) held->SetActive(false);
        guard->SetActive(false);
    }
    const Vec3 start = hero->Position();
    const engine::Quat facing = hero->Rotation();
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Cross(engine::kUp, ahead);
    const auto slow = [&](int frames) {
        for (int i = 0; i < frames; ++i) GetHost().Frame(1 / 7.f);
    };
    struct Case {
        const char* Name;
        float Off;    ///< metres ahead of him that the marked man stands
        float Other;  ///< metres right of the marked man that another stands; 0 for nobody
    };
    const Case cases[] = {{"2m", 2.0f, 0},
                          {"1m", 1.0f, 0},
                          {"1.5m-another-right", 1.5f, 0.8f},
                          {"1m-another-left", 1.0f, -0.8f},
                          {"2m-another-right", 2.0f, 0.8f}};
    for (const Case& test : cases) {
        hero->Owner().SetPose(start, facing);
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        // Whole again after the last pair's bats.
        hero->Health.Set(hero->Health.Max);
        Seconds(0.5f);
        game::HumanoidStatusNPC* man = Gangster(start + ahead * test.Off);
        ASSERT_NE(man, nullptr);
        game::HumanoidStatusNPC* other =
            test.Other != 0 ? Gangster(start + ahead * test.Off + right * test.Other) : nullptr;
        Seconds(0.3f);
        PlayTest::LookAt(man->Position() + Vec3(0, 1.3f, 0));
        LookAt(test.Off, 1.3f);
        const auto marked = [&] {
            const engine::Object* on = game::TargetManager::Instance()->AutoAimTarget.Get();
            return on && on->FindInParents<game::HitEntity>() == man;
        };
        // A turn of the mouse at a time, as a player settles the crosshair on him.
        for (int turn = 0; turn < 20 && !marked(); ++turn) {
            const Vec3 to = man->Position() - engine::Camera::Main()->Owner().Position();
            MoveMouse({HeadingTo(to) > 0 ? 2.0f : -2.0f, 0});
            Frames(3);
        }
        ASSERT_TRUE(WaitFor(marked, 1)) << test.Name << ": the crosshair never marked the man";
        ASSERT_GT(Crosshair().r, 0.9f) << test.Name << ": red over him";
        const float full = man->Health.Current;
        const float otherFull = other ? other->Health.Current : 0;
        Press(Key::MouseLeft);
        slow(1);
        Release(Key::MouseLeft);
        int frames = 0;
        while (frames < 21 && man->Health.Current >= full) {
            slow(1);
            ++frames;
        }
        Screenshot(fmt::format("slow-fists-{}", test.Name));
        const float off = engine::Length(engine::Flat(man->Position() - hero->Position()));
        EXPECT_LT(man->Health.Current, full)
            << test.Name << ": one click and the blow missed; he stands " << off << " m from the man";
        if (other) {
            EXPECT_EQ(other->Health.Current, otherFull) << test.Name << ": the blow went at the other man";
        }
        slow(7);
        game::PoolManager::Instance().ReturnToPool(&man->Owner());
        if (other) game::PoolManager::Instance().ReturnToPool(&other->Owner());
        Seconds(0.5f);
    }
}

// At 7 frames a second X kicks the body that stood first before him, here a gangster with the dummy come to his left
// after him, and the dummy is spared; each kill of the kick is the ability's, whatever is in his hand, and the combo
// meter says so: the gangster, then the dummy, kicked down with the fists drawn.
TEST_F(CombatPlay, AtSevenFramesXKicksTheFirstBodyBeforeHimAndItsKillsAreTheAbilitysCombo) {
    auto* kick = Kick();
    kick->SetEnabled(true);
    sparring->Owner().SetActive(false);
    ASSERT_EQ(weapons->CurrentWeapon()->Name, "Fists");
    const auto slow = [&](float seconds) {
        for (float t = 0; t < seconds; t += 1 / 7.f) GetHost().Frame(1 / 7.f);
    };
    const auto combo = [&] { return World().Find("Interface/Hud/Combo/Text")->Get<engine::Text>()->Content; };
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Cross(engine::kUp, ahead);
    game::HumanoidStatusNPC* man = Gangster(hero->Position() + ahead * 1.0f);
    ASSERT_NE(man, nullptr);
    ASSERT_TRUE(WaitFor([&] { return kick->Target() != nullptr; }, 2)) << "the gangster before him is in reach";
    game::HitEntity* dummy = Dummy(hero->Position() + ahead * 0.9f - right * 0.45f);
    ASSERT_NE(dummy, nullptr);
    slow(0.5f);
    ASSERT_TRUE(kick->KickConditions());
    ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), man) << "the first there is the target";
    const float dummyFull = dummy->Health.Current;
    Press(Key::X);
    slow(1 / 7.f);
    Release(Key::X);
    slow(1);
    Screenshot("slow-kick-the-first");
    EXPECT_TRUE(man->IsDead()) << "the kick lands on the gangster";
    EXPECT_EQ(dummy->Health.Current, dummyFull) << "and spares the dummy at his left";
    EXPECT_EQ(combo(), "X1 COMBO with Ability") << "the kill is the kick's, not the fists'";

    // The dummy, alone before him now, once the kick may be had again.
    game::PoolManager::Instance().ReturnToPool(&man->Owner());
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << "the dummy, and the kick's cooldown over";
    ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), dummy);
    Press(Key::X);
    slow(1 / 7.f);
    Release(Key::X);
    slow(1);
    EXPECT_TRUE(dummy->IsDead()) << "the kick puts the dummy down";
    EXPECT_EQ(combo(), "X2 COMBO with Ability");
    Screenshot("slow-kick-combo");
}

// The kick's button is up only while he can kick: before the dummy on foot, never in flight, and back on foot after
// landing, where X kicks.
TEST_F(CombatPlay, TheKickButtonShowsBeforeATargetOnFootNeverInFlightAndXKicksAfterALanding) {
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    game::HitEntity* target = Dummy(hero->Position() + ahead * 1.0f);
    ASSERT_NE(target, nullptr);
    auto* kick = Kick();
    engine::Object* controls = World().Find("UI/Canvas/Game/Controls");
    ASSERT_NE(controls, nullptr);
    const auto kickButtonsShown = [&] {
        int shown = 0;
        for (engine::Rect* rect : controls->FindAllInChildren<engine::Rect>(true))
            shown += rect->Owner().Name == "Kick" && rect->Owner().ActiveInHierarchy();
        return shown;
    };
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 2)) << "the dummy before him can be kicked";
    EXPECT_EQ(kickButtonsShown(), 1) << "the on-foot kick button";

    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return hero->IsFlying(); }, 2));
    Seconds(1);
    EXPECT_EQ(kickButtonsShown(), 0) << "no kick in flight";
    Screenshot("no-kick-in-flight");

    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return !hero->IsFlying(); }, 2));
    Seconds(2);
    hero->Owner().SetPosition(target->Position() - ahead * 1.0f);
    hero->Owner().SetRotation(engine::LookRotation(ahead));
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 3)) << "landed, before the dummy again";
    EXPECT_EQ(kickButtonsShown(), 1) << "the on-foot kick button is back";
    const float before = target->Health.Current;
    Tap(Key::X);
    Seconds(0.8f);
    EXPECT_LT(target->Health.Current, before) << "X kicks";
    Screenshot("kicked-after-landing");
}

// The kick's button and X agree: with the dummy a step to his right, out of his foot's reach, the button is down and
// X does nothing, no clip and no stamina, however often pressed; turned to it, the button is up and X kicks.
TEST_F(CombatPlay, WithTheDummyBesideHimTheKicksButtonIsDownAndXDoesNothingUntilHeFacesIt) {
    auto* kick = hero->Owner().Find("Kick")->Get<game::SuperKick>();
    kick->SetEnabled(true);
    const engine::Animator& animator = *hero->Get<engine::Animator>();
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Cross(engine::kUp, ahead);
    sparring->Owner().SetPosition(engine::WithY(hero->Position() + right * 1.5f + ahead * 0.3f, 0));
    engine::Object* controls = World().Find("UI/Canvas/Game/Controls");
    ASSERT_NE(controls, nullptr);
    // The badge the player sees: the kick's button on the screen.
    const auto badgeUp = [&] {
        for (engine::Rect* rect : controls->FindAllInChildren<engine::Rect>(true))
            if (rect->Owner().Name == "Kick" && rect->Owner().ActiveInHierarchy()) return true;
        return false;
    };
    Seconds(0.5f);
    const float stamina = hero->Stamina();
    const float health = sparring->Health.Current;
    for (int press = 0; press < 5; ++press) {
        EXPECT_FALSE(badgeUp()) << "press " << press << ": nothing before his foot";
        Tap(Key::X);
        bool clip = false;
        for (int frame = 0; frame < 30; ++frame) {
            Frames(1);
            clip |= animator.CurrentStateName() == "Kick";
        }
        EXPECT_FALSE(clip) << "press " << press << ": X kicked at the air";
    }
    EXPECT_EQ(hero->Stamina(), stamina) << "the presses cost stamina";
    EXPECT_EQ(sparring->Health.Current, health) << "the dummy at his side was kicked";
    Screenshot("dummy-beside-no-kick");

    hero->Owner().SetRotation(engine::LookRotation(engine::Flat(sparring->Position() - hero->Position())));
    ASSERT_TRUE(WaitFor(badgeUp, 2)) << "turned to the dummy, the button is up";
    EXPECT_TRUE(kick->KickConditions());
    Tap(Key::X);
    Seconds(0.2f);
    EXPECT_NEAR(hero->Stamina(), stamina - 50, 1) << "the kick's stamina";
    Seconds(0.6f);
    EXPECT_LT(sparring->Health.Current, health) << "and X kicks it";
    Screenshot("dummy-faced-kicked");
}

// Aiming the pistol with the right button, he steps and turns about the crosshair; X there kicks as it does standing,
// the foot seen at once and landing on the dummy before him.
TEST_F(CombatPlay, AKickWhileAimingIsSeenAtOnceAndLandsOnTheDummyBeforeHim) {
    auto* kick = Kick();
    kick->SetEnabled(true);
    const engine::Animator& animator = *hero->Get<engine::Animator>();
    sparring->Owner().SetActive(false);
    Draw(Key::Digit3);
    ASSERT_EQ(Gun()->Name, "Pistol");
    TakeAim();
    ASSERT_EQ(animator.CurrentStateName(), "Strafing") << "the right button held, he aims the pistol";
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    game::HitEntity* target = Dummy(hero->Position() + ahead * 1.0f);
    ASSERT_NE(target, nullptr);
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 2)) << "the dummy before him can be kicked";
    const float before = target->Health.Current;
    Tap(Key::X);
    Seconds(0.15f);
    EXPECT_EQ(animator.CurrentStateName(), "Kick") << "the foot must be seen on its way, not once he stops aiming";
    Screenshot("kick-while-aiming");
    Seconds(0.6f);
    EXPECT_LT(target->Health.Current, before) << "the kick lands";
    Release(Key::MouseRight);
    Seconds(1.5f);
    EXPECT_EQ(animator.CurrentStateName(), "Grounded") << "the kick and the aim over, he stands";
}

// Two dummies stand in the kick's reach before him, the crosshair on neither: the one that stood there first takes
// the kick, the other is not touched; once the first has gone, the other is the kick's.
TEST_F(CombatPlay, TheKickTakesTheFirstBodyThatStoodBeforeHimAndTheNextOnceItHasGone) {
    auto* kick = Kick();
    kick->SetEnabled(true);
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 right = engine::Cross(engine::kUp, ahead);
    game::HitEntity* first = Dummy(hero->Position() + ahead * 0.9f - right * 0.25f);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(WaitFor([&] { return kick->Target() != nullptr; }, 2)) << "the dummy before him is in reach";
    game::HitEntity* second = Dummy(hero->Position() + ahead * 1.2f + right * 0.25f);
    ASSERT_NE(second, nullptr);
    // The view as the game starts marks the other red, and a body the crosshair marks is the kick's once the box
    // holds it; turned up over them both, the crosshair leaves the choice to the box.
    LookAt(3, 5);
    Seconds(0.5f);
    ASSERT_FALSE(hero->BodyUnderCrosshair())
        << "the crosshair marks " << hero->BodyUnderCrosshair()->Body->Owner().Name;
    ASSERT_TRUE(kick->KickConditions());
    EXPECT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), first) << "the first there is the target";
    const float firstHealth = first->Health.Current;
    const float secondHealth = second->Health.Current;
    Tap(Key::X);
    Seconds(0.8f);
    Screenshot("kicked-the-first");
    EXPECT_LT(first->Health.Current, firstHealth) << "the kick lands on the first";
    EXPECT_EQ(second->Health.Current, secondHealth) << "and on nothing else";

    first->Owner().SetActive(false);
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << "the other, and the kick's cooldown over";
    EXPECT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), second);
    Tap(Key::X);
    Seconds(0.8f);
    EXPECT_LT(second->Health.Current, secondHealth) << "the second kick lands on the other";
    Screenshot("kicked-the-second");
}

// The suited man by the shop door at the start, at the hero's right shoulder or a step ahead to his right, the view
// behind the hero and the crosshair turned with the mouse to pass a few degrees beside the man's chest, not on him:
// the line meets nobody, and still the clicks of the fists turn the hero onto the man and land.
TEST_F(CombatPlay, ClickedFistsGoAtTheManTheCrosshairPassesCloseByAtHisShoulderOrAStepAhead) {
    game::HitEntity* man = nullptr;
    ASSERT_NO_FATAL_FAILURE(AloneWithTheClerk(man));
    const Vec3 at = man->Position();
    const engine::Quat facing = man->Rotation();
    const float yaw = Yaw();
    struct Case {
        const char* Name;
        float Off;      ///< metres from the hero to the man
        float Bearing;  ///< degrees right of the hero's facing that he stands
    };
    const Case cases[] = {{"at-his-shoulder", 0.9f, 84}, {"a-step-ahead-right", 2.0f, 30}};
    for (const Case& test : cases) {
        // Facing up the pavement as at the start, the man off his right hand.
        const Vec3 from = at - engine::Euler(0, yaw + test.Bearing, 0) * engine::kForward * test.Off;
        hero->Owner().SetPose(engine::WithY(from, hero->Position().y), engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        Seconds(0.5f);
        LookAlong(hero->Forward());
        LookAt(1.0f, 1.3f);
        ASSERT_TRUE(CrosshairBeside(*man, 3.5f, 7.5f)) << test.Name << ": the crosshair never came near the man";
        Seconds(0.6f);
        ASSERT_FALSE(Marks(*man)) << test.Name << ": the crosshair is on the man, not beside him";
        const float off = OffTheCrosshair(*man);
        const float full = man->Health.Current;
        const int clicks = ClickUntilHurt(*man, full);
        Screenshot(fmt::format("fists-beside-the-line-{}", test.Name));
        EXPECT_LT(man->Health.Current, full)
            << test.Name << ": three clicks, the crosshair " << off << " degrees off him, and not one blow landed";
        man = FirstBlowLandedFacingHim(*man, clicks, test.Name, at, facing);
    }
}

// The suited man by the shop door at the hero's shoulder, a little over a metre off his right hand or close at his
// left: the player turns the view with the mouse until the crosshair passes by the man's head, well off his chest,
// or is red on him, and one click of the fists turns the hero onto him and lands. By the man's head, the line missed
// his body and passed more than eight degrees from his chest, and every click was thrown along the shop front.
TEST_F(CombatPlay, ClickedFistsLandOnTheManAtHisShoulderThatTheCrosshairIsOn) {
    game::HitEntity* man = nullptr;
    ASSERT_NO_FATAL_FAILURE(AloneWithTheClerk(man));
    const Vec3 at = man->Position();
    const engine::Quat facing = man->Rotation();
    const float yaw = Yaw();
    // Degrees between the crosshair's line and the man's head.
    const auto offHisHead = [&] {
        const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
        return engine::Angle(ray.Direction, man->Position() + Vec3(0, 1.65f, 0) - ray.Origin);
    };
    struct Case {
        const char* Name;
        float Off;      ///< metres from the hero to the man
        float Bearing;  ///< degrees right of the hero's facing that he stands
        float Heading;  ///< degrees the hero faces off the pavement's way up, so that the man stands by the wall
        bool Red;       ///< the crosshair turned onto him until red; else until it passes by his head
    };
    const Case cases[] = {
        {"over-the-head-of-the-man-at-his-right", 1.2f, 92, 0, false},
        {"on-the-man-at-his-left-shoulder", 0.8f, -100, 180, true},
    };
    for (const Case& test : cases) {
        const float heading = yaw + test.Heading;
        const Vec3 from = at - engine::Euler(0, heading + test.Bearing, 0) * engine::kForward * test.Off;
        hero->Owner().SetPose(engine::WithY(from, hero->Position().y), engine::Euler(0, heading, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        Seconds(0.5f);
        LookAlong(hero->Forward());
        LookAt(1.0f, 1.3f);
        if (test.Red) {
            PlayTest::LookAt(man->Position() + Vec3(0, 1.3f, 0), 1);
        } else {
            // Some five degrees to the side of him, the line passing a foot over his head, as a player aims at a
            // man's head a little high: well off his chest, close by his body.
            const auto aside = [&] {
                return HeadingTo(man->Position() - engine::Camera::Main()->Owner().Position()) - 5;
            };
            for (int turn = 0; turn < 80 && std::abs(aside()) > 0.7f; ++turn) {
                MoveMouse({std::clamp(aside() * 2, -20.0f, 20.0f), 0});
                Frames(2);
            }
            const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
            LookAt(engine::Dot(engine::Flat(man->Position() - hero->Position()),
                               engine::Normalized(engine::Flat(ray.Direction))),
                   1.95f);
        }
        const auto there = [&] { return test.Red ? Marks(*man) : offHisHead() < 7.5f && OffTheCrosshair(*man) > 8; };
        Seconds(0.3f);
        Screenshot(fmt::format("crosshair-at-his-shoulder-{}", test.Name));
        ASSERT_TRUE(there()) << test.Name << ": the crosshair never came onto him, " << OffTheCrosshair(*man)
                             << " degrees off his chest, " << offHisHead() << " off his head";
        const float head = offHisHead();
        const float chest = OffTheCrosshair(*man);
        const Vec3 rel = engine::Flat(man->Position() - hero->Position());
        const float full = man->Health.Current;
        const int clicks = ClickUntilHurt(*man, full);
        Screenshot(fmt::format("fists-at-his-shoulder-{}", test.Name));
        EXPECT_LT(man->Health.Current, full)
            << test.Name << ": three clicks, the crosshair " << head << " degrees off his head and " << chest
            << " off his chest, the man " << engine::Length(rel) << " m off, and not one blow landed";
        man = FirstBlowLandedFacingHim(*man, clicks, test.Name, at, facing);
    }
}

// A man he has struck flees past him towards the view, and the crosshair's line, from the view over his shoulder,
// meets the man behind him before it passes the hero: the next click is thrown ahead, along the view, and never
// turns him round onto the man at his back.
TEST_F(CombatPlay, AClickOfTheFistsNeverTurnsHimRoundOntoAManBetweenHimAndTheView) {
    game::HitEntity* clerk = nullptr;
    ASSERT_NO_FATAL_FAILURE(AloneWithTheClerk(clerk));
    const engine::Quat facing = clerk->Rotation();
    PutAway(*clerk);
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    Seconds(0.5f);
    LookAlong(hero->Forward());
    LookAt(1.0f, 1.3f);
    Seconds(0.5f);
    // On the crosshair's line a metre and a bit behind him, where it passes at his chest's height or above.
    const Vec3 behind = OnTheLine(-1.3f);
    game::HitEntity* man = SuitedMan(engine::WithY(behind, hero->Position().y), facing);
    ASSERT_NE(man, nullptr);
    Seconds(0.5f);
    const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
    bool metHim = false;
    for (const engine::RaycastHit& hit : App().State<engine::Physics>().RaycastAll(
             ray, engine::Distance(ray.Origin, hero->Position()), {.Triggers = engine::QueryTriggers::Ignore}))
        metHim = metHim || hit.Collider->Owner().FindInParents<game::HitEntity>() == man;
    ASSERT_TRUE(metHim) << "the crosshair's line passes the man behind him by";
    const float yaw = Yaw();
    const float full = man->Health.Current;
    float turned = 0;
    Tap(Key::MouseLeft);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        turned = std::max(turned, Turned(yaw, Yaw()));
    }
    Screenshot("click-with-a-man-behind");
    EXPECT_LT(turned, 30) << "degrees he turned round towards the man behind him";
    EXPECT_EQ(man->Health.Current, full) << "the blow went at the man behind him";
}

// By the dummy at the start, stood there first before him, with the suited man a step off his right hand: X with the
// crosshair on the man, or passing close beside him, turns the hero to the man as the kick winds up, and the kick
// lands on the man; the dummy, left out of the kick's reach by the turn, is spared.
TEST_F(CombatPlay, XKicksTheManTheCrosshairMarksBesideTheDummyThatStoodBeforeHimFirst) {
    auto* kick = Kick();
    kick->SetEnabled(true);
    SendTheGuardsAway();
    game::HitEntity* man = Clerk();
    ASSERT_NE(man, nullptr) << "the suited man waits by the shop door";
    const Vec3 dummyAt = sparring->Position();
    const Vec3 manAt = man->Position();
    const engine::Quat facing = man->Rotation();
    struct Case {
        const char* Name;
        float Least, Most;  ///< degrees off the man's chest the crosshair is turned to
        bool Red;           ///< the crosshair settles on him
    };
    const Case cases[] = {{"on-the-man", 0, 2, true}, {"beside-the-man", 3.5f, 7.5f, false}};
    for (const Case& test : cases) {
        // Between the two, the dummy ahead-left, the man ahead-right, facing along the shop front.
        const Vec3 across = engine::Normalized(engine::Flat(manAt - dummyAt));
        const Vec3 ahead = engine::Cross(across, engine::kUp);
        const Vec3 from = dummyAt + across * 0.4f - ahead * 0.8f;
        hero->Owner().SetPose(engine::WithY(from, hero->Position().y), engine::LookRotation(ahead));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << test.Name << ": no kick before the dummy";
        ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), sparring)
            << test.Name << ": the dummy stood there first, not " << kick->Target()->Owner().Name;
        if (!man) man = SuitedMan(manAt, facing);
        Seconds(0.5f);
        LookAlong(hero->Forward());
        LookAt(1.2f, 1.3f);
        if (test.Red) {
            PlayTest::LookAt(man->Position() + Vec3(0, 1.3f, 0), 1);
            ASSERT_TRUE(WaitFor([&] { return Marks(*man); }, 1)) << test.Name << ": the crosshair never marked him";
        } else {
            ASSERT_TRUE(CrosshairBeside(*man, test.Least, test.Most)) << test.Name << ": never beside him";
            Seconds(0.6f);
            ASSERT_FALSE(Marks(*man)) << test.Name << ": the crosshair is on the man";
        }
        const float full = man->Health.Current;
        const float dummyFull = sparring->Health.Current;
        Tap(Key::X);
        ASSERT_TRUE(WaitFor([&] { return man->Health.Current < full || sparring->Health.Current < dummyFull; }, 1.5f))
            << test.Name << ": X kicked nobody";
        Seconds(0.2f);
        Screenshot(fmt::format("kick-the-man-{}", test.Name));
        EXPECT_LT(man->Health.Current, full) << test.Name << ": the kick missed the man";
        EXPECT_EQ(sparring->Health.Current, dummyFull) << test.Name << ": the kick went at the dummy";
        // Another man at the door for the next, once the hero stands before the dummy again; and the kick's
        // cooldown over.
        PutAway(*man);
        man = nullptr;
        Seconds(3);
    }
}

// The dummy half a metre before him, in his foot's reach, the suited man by the shop door off his right hand and the
// crosshair red on the man: X turns the hero to the man only when the kick then meets him, and kicks him; the man a
// little farther, where the foot would miss him after the turn, X kicks the dummy before him. Never does the turn
// leave the kick with nobody, its stamina spent.
TEST_F(CombatPlay, XTurnsToTheManTheCrosshairMarksOnlyWithinTheKicksReachAndElseKicksTheDummyBeforeHim) {
    auto* kick = hero->Owner().Find("Kick")->Get<game::SuperKick>();
    kick->SetEnabled(true);
    SendTheGuardsAway();
    game::HitEntity* man = Clerk();
    ASSERT_NE(man, nullptr) << "the suited man waits by the shop door";
    const Vec3 manAt = man->Position();
    const engine::Quat facing = man->Rotation();
    const float yaw = Yaw();
    struct Case {
        const char* Name;
        float Off;         ///< metres from the hero to the man, 80 degrees right of his facing
        bool KicksTheMan;  ///< else the dummy
    };
    const Case cases[] = {{"within-reach", 1.45f, true}, {"beyond-reach", 1.9f, false}};
    // Half a metre before him and a little to his left: once he turns to the man the dummy is out of his reach.
    for (const Case& test : cases) {
        if (!man) man = SuitedMan(manAt, facing);
        const Vec3 from = manAt - engine::Euler(0, yaw + 80, 0) * engine::kForward * test.Off;
        hero->Owner().SetPose(engine::WithY(from, hero->Position().y), engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        sparring->Owner().SetPosition(
            engine::WithY(from + hero->Forward() * 0.45f - engine::Cross(engine::kUp, hero->Forward()) * 0.3f, 0));
        hero->stats.stamina.Set(hero->stats.stamina.Max);
        ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << test.Name << ": no kick before the dummy";
        ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), sparring)
            << test.Name << ": the dummy stood there first, not " << kick->Target()->Owner().Name;
        Seconds(0.3f);
        PlayTest::LookAt(man->Position() + Vec3(0, 1.3f, 0), 1);
        ASSERT_TRUE(WaitFor([&] { return Marks(*man); }, 1.5f)) << test.Name << ": the crosshair never marked him";
        const float full = man->Health.Current;
        const float dummyFull = sparring->Health.Current;
        const float stamina = hero->Stamina();
        Tap(Key::X);
        EXPECT_NEAR(hero->Stamina(), stamina - 50, 1) << test.Name << ": X kicked";
        const bool kicked =
            WaitFor([&] { return man->Health.Current < full || sparring->Health.Current < dummyFull; }, 1.5f);
        Seconds(0.2f);
        Screenshot(fmt::format("kick-reach-{}", test.Name));
        ASSERT_TRUE(kicked) << test.Name << ": the kick, its stamina spent, met nobody";
        EXPECT_EQ(man->Health.Current < full, test.KicksTheMan) << test.Name << ": the man";
        EXPECT_EQ(sparring->Health.Current < dummyFull, !test.KicksTheMan) << test.Name << ": the dummy";
        if (man->Health.Current < full) {
            PutAway(*man);
            man = nullptr;
        }
        Seconds(3);
    }
}

// As a player comes to the start: W up the pavement until the dummy stands before him, half a metre off, the suited man
// by the shop door a step off his right hand. The crosshair turned with the mouse onto the man, red on him, X throws
// the man and leaves the dummy standing, though the dummy stood in the kick's reach first and the turn to the man
// keeps it there. With the crosshair on neither, looking up over the dummy, X kicks the dummy that stood before
// him first, as ever, and spares the man.
TEST_F(CombatPlay, WalkedUpToTheDummyXThrowsTheManTheCrosshairMarksAtHisSideAndElseTheDummy) {
    auto* kick = Kick();
    kick->SetEnabled(true);
    SendTheGuardsAway();
    auto* man = dynamic_cast<game::HumanoidStatusNPC*>(Clerk());
    ASSERT_NE(man, nullptr) << "the suited man waits by the shop door";
    const Vec3 manAt = man->Position();
    const engine::Quat manFacing = man->Rotation();
    LookAlong(sparring->Position() - hero->Position());
    Press(Key::W);
    const bool came =
        WaitFor([&] { return engine::Length(engine::Flat(sparring->Position() - hero->Position())) < 0.75f; }, 6);
    Release(Key::W);
    ASSERT_TRUE(came) << "he never came up to the dummy";
    Seconds(1);
    ASSERT_TRUE(kick->KickConditions()) << "no kick before the dummy";
    ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), sparring)
        << "the dummy stood there first, not " << kick->Target()->Owner().Name;
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 toMan = engine::Flat(man->Position() - hero->Position());
    std::printf("dummy %.2f m ahead; man %.2f m off, %.0f degrees right of his facing\n",
                engine::Length(engine::Flat(sparring->Position() - hero->Position())), engine::Length(toMan),
                engine::SignedAngle(ahead, toMan, engine::kUp));
    Screenshot("walked-up-to-the-dummy");

    // Red on the man.
    PlayTest::LookAt(man->Position() + Vec3(0, 1.3f, 0), 1);
    ASSERT_TRUE(WaitFor([&] { return Marks(*man); }, 1.5f)) << "the crosshair never marked him";
    Screenshot("red-on-the-man");
    float full = man->Health.Current;
    float dummyFull = sparring->Health.Current;
    Vec3 before = man->Position();
    Tap(Key::X);
    ASSERT_TRUE(WaitFor([&] { return man->Health.Current < full || sparring->Health.Current < dummyFull; }, 1.5f))
        << "X kicked nobody";
    Frames(1);
    // The body that lies where he stood, followed as it flies.
    std::vector<engine::Object*> bodies;
    for (auto* body : World().FindAllOfType<game::RagdollWakeUper>())
        if (body->Owner().ActiveInHierarchy() && engine::Distance(body->Position(), before) < 2)
            bodies.push_back(&body->Owner());
    Seconds(0.4f);
    Screenshot("kicked-the-man");
    float thrown = 0;
    for (engine::Object* body : bodies)
        for (const engine::Rigidbody* part : body->FindAllInChildren<engine::Rigidbody>())
            thrown = std::max(thrown, engine::Distance(part->Position(), before));
    std::printf("red on the man: man %.0f -> %.0f, thrown %.2f m; dummy %.0f -> %.0f\n", full, man->Health.Current,
                thrown, dummyFull, sparring->Health.Current);
    EXPECT_LT(man->Health.Current, full) << "the kick missed the man";
    EXPECT_GT(thrown, 1.2f) << "metres the kick threw the man";
    EXPECT_EQ(sparring->Health.Current, dummyFull) << "the kick went at the dummy";

    // Back where he stood, a fresh man at the door, and the view up over the dummy, on neither.
    PutAway(*man);
    hero->Owner().SetRotation(engine::LookRotation(ahead));
    man = dynamic_cast<game::HumanoidStatusNPC*>(SuitedMan(manAt, manFacing));
    ASSERT_NE(man, nullptr);
    ASSERT_TRUE(WaitFor([&] { return kick->KickConditions(); }, 4)) << "the kick's cooldown never ended";
    LookAlong(ahead);
    LookAt(3, 5);
    Seconds(0.6f);
    Screenshot("looking-up");
    ASSERT_FALSE(hero->BodyUnderCrosshair())
        << "the crosshair marks " << hero->BodyUnderCrosshair()->Body->Owner().Name;
    ASSERT_EQ(kick->Target()->Owner().FindInParents<game::HitEntity>(), sparring) << "the dummy before him";
    full = man->Health.Current;
    dummyFull = sparring->Health.Current;
    Tap(Key::X);
    ASSERT_TRUE(WaitFor([&] { return man->Health.Current < full || sparring->Health.Current < dummyFull; }, 1.5f))
        << "X kicked nobody";
    Seconds(0.3f);
    Screenshot("kicked-the-dummy");
    std::printf("nothing marked: man %.0f -> %.0f; dummy %.0f -> %.0f\n", full, man->Health.Current, dummyFull,
                sparring->Health.Current);
    EXPECT_LT(sparring->Health.Current, dummyFull) << "the kick missed the dummy before him";
    EXPECT_EQ(man->Health.Current, full) << "the kick went at the man";
}

TEST_F(CombatPlay, TheKillKeyTypesTheMessageAndTheHeroComesBackAtTheHospital) {
    game::PlayerInfoManager::SetMoney(200);
    // A letter a player may press by chance kills nobody; the developers' key is the keypad's minus.
    Tap(Key::K);
    Seconds(0.3f);
    EXPECT_FALSE(hero->IsDead()) << "K is no kill key";
    Tap(Key::KeypadMinus);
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
    EXPECT_LT(engine::Distance(hero->Position(), World().Find("Places/Hospital")->Position()), 3);
    EXPECT_EQ(game::PlayerInfoManager::Money(), 0) << "the hospital takes what there is, up to 500";
}

TEST_F(CombatPlay, UnderTheKnockedOutCardNothingHePressesReachesTheRevivedHeroAndTheCardPlaysOnce) {
    game::PlayerInfoManager::SetMoney(0);
    Tap(Key::Digit3);
    Seconds(0.3f);
    const auto* pistol = dynamic_cast<game::RangedWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(pistol, nullptr);
    auto* deaths = game::PlayerDieManager::Instance();
    ASSERT_NE(deaths, nullptr);
    int died = 0;
    deaths->PlayerDiedEvent.Add(deaths, [&](float) { ++died; });
    const auto message = [&]() -> std::string {
        const engine::Object* text = World().Find("Interface/Screens/Dead/Message");
        return text ? text->Get<engine::Text>()->Content : "";
    };
    Tap(Key::KeypadMinus);
    // Revived at the hospital while the card types: he stands there, and what the player presses is for no one.
    ASSERT_TRUE(WaitFor([&] { return !hero->IsDead() && !message().empty(); }, 5)) << "no card over the revival";
    const Vec3 revived = hero->Position();
    const int rounds = pistol->AmmoCount() + pistol->AmmoInCartridgeCount();
    // The card typed, shown and erased: its length climbs once and falls once, and is never typed a second time.
    size_t longest = message().size(), last = longest;
    int typings = 1;
    bool falling = false;
    // The revived street stays unseen while any letter of the card stands: the card is on black, not over him.
    float thinnestUnderText = 1;
    const auto follow = [&] {
        const size_t now = message().size();
        if (const engine::Object* dead = World().Find("Interface/Screens/Dead"); dead && now > 0)
            thinnestUnderText = std::min(thinnestUnderText, dead->Get<engine::Image>()->Colour.a);
        if (now < last) falling = true;
        if (falling && now > last) ++typings;
        longest = std::max(longest, now);
        last = now;
    };
    Press(Key::W);
    Press(Key::MouseLeft);
    for (int frame = 0; frame < 30; ++frame) {
        if (frame % 6 == 0) Tap(Key::Space);
        Frames(1);
        follow();
    }
    Screenshot("combat-card-holds-input");
    Release(Key::MouseLeft);
    Release(Key::W);
    EXPECT_LT(engine::Distance(hero->Position(), revived), 0.3f) << "W and Space moved him under the card";
    EXPECT_EQ(pistol->AmmoCount() + pistol->AmmoInCartridgeCount(), rounds) << "the pistol fired under the card";
    ASSERT_TRUE(WaitFor(
        [&] {
            follow();
            return World().Find("Interface/Screens/Dead") == nullptr;
        },
        10));
    Seconds(3);
    follow();
    EXPECT_EQ(longest, std::string("KNOCKED OUT").size());
    EXPECT_EQ(typings, 1) << "the card typed itself again";
    EXPECT_GE(thinnestUnderText, 0.99f) << "the revived street shows through the card's letters";
    EXPECT_EQ(died, 1) << "one death, one sequence";
    // Once the screen has cleared he is the player's again.
    Press(Key::W);
    Seconds(1);
    Release(Key::W);
    EXPECT_GT(engine::Distance(hero->Position(), revived), 1) << "he does not walk once the card is gone";
}

TEST_F(CombatPlay, KnockedOutNearEitherHospitalTheHeroComesBackAtThatOne) {
    game::PlayerInfoManager::SetMoney(0);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    // Each time fifty metres up the street from one hospital: the other is hundreds of metres off.
    for (const char* place : {"Places/HospitalNorth", "Places/Hospital"}) {
        const engine::Object* hospital = World().Find(place);
        ASSERT_NE(hospital, nullptr) << place;
        interactions->TeleportPlayerToPosition(hospital->Position() + Vec3(50, 0, 0), hero->Rotation());
        Seconds(1);
        Tap(Key::KeypadMinus);
        ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1)) << place;
        ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10)) << place;
        Seconds(1);
        EXPECT_FALSE(hero->IsDead()) << place;
        EXPECT_LT(engine::Distance(hero->Position(), hospital->Position()), 1.5f) << "revived at " << place;
        Screenshot(std::string("combat-revived-at-") + (place + std::string_view("Places/").size()));
    }
}

TEST_F(CombatPlay, WithMoneyInHandADeclinedOfferCostsTheHospitals500AndTheFeedSaysSo) {
    game::PlayerInfoManager::SetMoney(800);
    Tap(Key::KeypadMinus);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1));
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 2)) << "800 is over half of 500: an advert could pay instead";
    Click("Dialog/Content/Card/Buttons/No");
    EXPECT_FALSE(Offered());
    Seconds(1);
    Screenshot("combat-hospital");
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(engine::Distance(hero->Position(), World().Find("Places/Hospital")->Position()), 3) << "at the hospital";
    EXPECT_EQ(game::PlayerInfoManager::Money(), 300) << "declined, the hospital takes its 500";
    std::vector<std::string> feed;
    for (auto* line : World().Find("Interface/Hud/Feed")->FindAllInChildren<engine::Text>())
        if (line->Owner().ActiveInHierarchy()) feed.push_back(line->Content);
    EXPECT_THAT(feed, testing::Contains("-500 money")) << "the charge is written in the feed";
}

TEST_F(CombatPlay, APauseClosedBeforeADeathStaysClosedWhenTheHeroComesBack) {
    Tap(Key::Escape);
    Frames(15);
    ASSERT_NE(World().Find("Interface/Screens/Pause/Card"), nullptr);
    Seconds(1);
    Tap(Key::Escape);
    Frames(15);
    ASSERT_EQ(World().Find("Interface/Screens/Pause/Card"), nullptr);
    Seconds(1);
    Tap(Key::KeypadMinus);
    Seconds(0.6f);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 8));
    Seconds(4);
    EXPECT_EQ(World().Find("Interface/Screens/Pause/Card"), nullptr) << "the pause closed before the death came back";
    EXPECT_NE(World().Find("Interface/Screens/Play"), nullptr);
}

TEST_F(CombatPlay, TheKillKeyPressedInAPauseIsNotLost) {
    game::PlayerInfoManager::SetMoney(0);
    Tap(Key::Escape);
    Frames(15);
    ASSERT_NE(World().Find("Interface/Screens/Pause/Card"), nullptr);
    ASSERT_EQ(World().Time().Scale(), 0);
    Tap(Key::KeypadMinus);
    Frames(2);
    EXPECT_TRUE(hero->IsDead() || World().Find("Interface/Screens/Dead") != nullptr) << "the key kills at once";
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1));
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(engine::Distance(hero->Position(), World().Find("Places/Hospital")->Position()), 3)
        << "back at the hospital";
    EXPECT_NE(World().Find("Interface/Screens/Pause/Card"), nullptr) << "the pause he died in is open again";
    Screenshot("combat-paused-death");
    Click("Interface/Screens/Pause/Card/Resume");
    Seconds(1);
    EXPECT_GT(World().Time().Scale(), 0);
    EXPECT_EQ(World().Find("Interface/Screens/Pause/Card"), nullptr);
}

TEST_F(CombatPlay, APauseOpenedWhileTheDeathMessageTypesStaysUpAndHoldsTheGameUntilResumed) {
    game::PlayerInfoManager::SetMoney(0);
    Tap(Key::KeypadMinus);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") != nullptr; }, 1));
    Seconds(1);
    Tap(Key::Escape);
    Frames(15);
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    Seconds(3);
    Screenshot("after");
    EXPECT_FALSE(hero->IsDead());
    EXPECT_NE(World().Find("Interface/Screens/Pause/Card"), nullptr) << "the game is held: its card stays up";
    EXPECT_EQ(World().Time().Scale(), 0);
    Tap(Key::Escape);
    Seconds(1);
    EXPECT_GT(World().Time().Scale(), 0);
    EXPECT_EQ(World().Find("Interface/Screens/Pause/Card"), nullptr);
    EXPECT_NE(World().Find("Interface/Screens/Play"), nullptr);
}

TEST_F(CombatHeard, HoldingFireAimsAndShootsAGangsterDownForExperienceThatSurvivesARestart) {
    Draw(Key::Digit3);
    sparring->Owner().SetActive(false);
    AimAt(8, 1.2f);
    game::HumanoidStatusNPC* gangster = Gangster(Ahead(8));
    ASSERT_NE(gangster, nullptr);
    const int experience = game::PlayerInfoManager::Experience();
    auto* motor = hero->Get<game::AnimationController>();
    const engine::AudioSource& voice = *weapons->AudioSource;
    Loudness();
    Seconds(0.5f);
    const double street = Loudness();
    bool aimed = false, flashed = false, traced = false, kicked = false, bled = false, shotHeard = false;
    bool reddened = false, pictured = false;
    Press(Key::MouseLeft);
    const bool down = WaitFor(
        [&] {
            for (const engine::Sound& sound : voice.Playing()) shotHeard |= sound.Clip == Gun()->SoundAttack;
            aimed |= motor->IsAming() && Gun() && Gun()->Owner().ActiveInHierarchy();
            const bool flashing = FlashAt(*Gun()->Muzzle);
            flashed |= flashing;
            traced |= Particles("Combat/Trace") > 0;
            kicked |= !World().FindAllOfType<game::FireKick>().empty();
            bled |= Particles("HitEffects/Blood") > 0;
            reddened |= Crosshair().r > 0.9f && Crosshair().g < 0.1f;
            // A shot's flash at the muzzle, with the blood of an earlier one on him.
            if (flashing && bled && !pictured && !gangster->IsDead()) {
                Screenshot("combat-firing");
                pictured = true;
            }
            return gangster->IsDead();
        },
        6);
    const double firing = Loudness();
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    ASSERT_TRUE(down) << "four pistol rounds put him down";
    EXPECT_TRUE(shotHeard) << "each shot plays the pistol's own sound";
    EXPECT_GT(firing, 4 * street) << "and the shots are heard over the street";
    EXPECT_TRUE(aimed) << "the hero aims with the pistol in hand while fire is held";
    EXPECT_TRUE(flashed) << "muzzle flash";
    EXPECT_TRUE(traced) << "tracer";
    EXPECT_TRUE(kicked) << "the camera kicks";
    EXPECT_TRUE(bled) << "blood at the hits";
    EXPECT_TRUE(reddened) << "the crosshair reddens over the city's gangster";
    EXPECT_FALSE(gangster->Owner().ActiveInHierarchy()) << "his standing body gives way";
    Seconds(0.8f);
    // His body alone: passers-by who ran from the shots may lie knocked over near him, alive.
    EXPECT_EQ(Corpses(Ahead(8), &gangster->Owner()), 1) << "he falls as a ragdoll";
    Screenshot("combat-down");
    const int gained = game::PlayerInfoManager::Experience() - experience;
    EXPECT_GT(gained, 0) << "a kill pays experience";
    Restart("Game");
    Seconds(0.5f);
    EXPECT_EQ(game::PlayerInfoManager::Experience(), experience + gained) << "kept over a restart";
    // Pictured once the loading card has gone and the strip shows it.
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Play") != nullptr; }, 5));
    Uncovered();
    Seconds(0.5f);
    Screenshot("combat-experience-kept");
}

// The straw dummy by the start, ten metres down the street: the pistol's rounds rock it and knock straw out of it;
// held fire knocks it over, away from the hero, and a few seconds later it stands up again whole, to be shot again.
TEST_F(CombatPlay, TheSparringDummyRocksAtEachHitFallsWhenShotDownAndStandsUpAgainWhole) {
    auto* dummy = dynamic_cast<game::TrainingDummy*>(sparring);
    ASSERT_NE(dummy, nullptr) << "the sparring target is a training dummy";
    Draw(Key::Digit3);
    AimAt(10, 1.1f);
    dummy->Owner().SetPose(Ahead(10), engine::Euler(0, Yaw() + 180, 0));
    Seconds(0.6f);
    const float full = dummy->Health.Max;
    ASSERT_EQ(dummy->Health.Current, full);
    Press(Key::MouseLeft);
    const bool hit = WaitFor([&] { return dummy->Health.Current < full; }, 2);
    Release(Key::MouseLeft);
    ASSERT_TRUE(hit) << "the rounds go where the crosshair lies";
    float rocked = 0;
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        rocked = std::max(rocked, dummy->Lean());
    }
    Screenshot("dummy-hit");
    EXPECT_GT(rocked, 2) << "a round rocks it on its post";
    EXPECT_GT(Particles("Sparring/Chaff"), 0U) << "and knocks straw out of it";
    EXPECT_FALSE(dummy->IsDead());
    Seconds(2);
    EXPECT_LT(dummy->Lean(), 1) << "it settles upright";

    Press(Key::MouseLeft);
    const bool killed = WaitFor([&] { return dummy->IsDead(); }, 8);
    Release(Key::MouseLeft);
    ASSERT_TRUE(killed) << "held fire never knocked it down";
    ASSERT_TRUE(WaitFor([&] { return dummy->CurrentPhase() == game::TrainingDummy::Phase::Lying; }, 2));
    Screenshot("dummy-down");
    EXPECT_GT(dummy->Lean(), 70) << "lying on the street";
    EXPECT_LT(engine::Dot(engine::Flat(dummy->Body->Up()), engine::Flat(hero->Position() - dummy->Position())), 0)
        << "fallen away from the shots";

    const bool up = WaitFor([&] { return !dummy->IsDead(); }, dummy->LieTime + dummy->RiseTime + 1);
    ASSERT_TRUE(up) << "it never stood up again";
    EXPECT_EQ(dummy->Health.Current, full) << "whole again";
    Seconds(1.5f);
    Screenshot("dummy-up");
    EXPECT_LT(dummy->Lean(), 2) << "standing on its post";
    Press(Key::MouseLeft);
    const bool again = WaitFor([&] { return dummy->Health.Current < full; }, 2);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    EXPECT_TRUE(again) << "and it takes the rounds again";
}

TEST_F(CombatPlay, GunsRefuseAFriendAndAShotgunSpendsOneShellWhoseReserveSurvivesARestart) {
    Draw(Key::Digit4);
    game::RangedWeapon* shotgun = Gun();
    ASSERT_NE(shotgun, nullptr);
    ASSERT_EQ(shotgun->RangedWeaponType, game::RangedWeaponType::Shotgun);
    // He stands on the street ten metres off, the crosshair on his chest: the gun's shots go where it shows.
    AimAt(10, 1.2f);
    sparring->Owner().SetPosition(Ahead(10));
    game::FactionsManager::Find()->ChangePlayerRelations(game::Faction::Gang, game::Relations::Friendly);
    Seconds(0.6f);
    const int loaded = shotgun->AmmoInCartridgeCount();
    Press(Key::MouseLeft);
    Seconds(1.5f);
    Release(Key::MouseLeft);
    EXPECT_EQ(shotgun->AmmoInCartridgeCount(), loaded) << "no shell spent on a friend";
    EXPECT_EQ(sparring->Health.Current, sparring->Health.Max);
    Screenshot("combat-friend-refused");

    game::FactionsManager::Find()->ChangePlayerRelations(game::Faction::Gang, game::Relations::Hostile);
    Seconds(0.6f);
    Press(Key::MouseLeft);
    WaitFor([&] { return shotgun->AmmoInCartridgeCount() < loaded; }, 2);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    Seconds(0.3f);
    EXPECT_EQ(shotgun->AmmoInCartridgeCount(), loaded - 1) << "one shell for all its pellets";
    Screenshot("combat-shotgun-shell");
    const float lost = sparring->Health.Max - sparring->Health.Current;
    EXPECT_GE(lost, 2 * shotgun->Damage) << "several pellets hit at ten metres";
    // Whole pellets, unless enough of them struck to kill him, when his health stops at nothing.
    if (sparring->Health.Current > 0) {
        EXPECT_FLOAT_EQ(std::fmod(lost, shotgun->Damage), 0) << "whole pellets";
    }
    const int total = shotgun->AmmoCount();

    Restart("Game");
    Seconds(1);
    weapons = game::PlayerManager::Instance()->Player->Get<game::WeaponController>();
    Draw(Key::Digit4);
    ASSERT_NE(Gun(), nullptr);
    EXPECT_EQ(Gun()->AmmoCount(), total) << "the shells left, in the gun and in reserve, are kept";
    Uncovered();
    Screenshot("combat-shotgun-kept");
}

TEST_F(CombatPlay, ARocketHurtsThoseInRangeAndNobodyBehindAWall) {
    Draw(Key::Digit5);
    ASSERT_NE(Gun(), nullptr);
    sparring->Owner().SetActive(false);
    // A wall across the line of fire, sixteen metres off; one target stands before it, one behind.
    AimAt(16, 1);
    const engine::Ray ray = game::TargetManager::Instance()->GetCameraScreenPointToRay();
    const Vec3 across = engine::Normalized(engine::Cross(engine::kUp, engine::Flat(ray.Direction)));
    const Vec3 ahead = engine::Normalized(engine::Flat(ray.Direction));
    const Vec3 impact = Ahead(16);
    engine::Object& wall = World().Create("Wall");
    wall.Layer = engine::LayerNamed("ComplexStaticObject");  // as the city's buildings are
    wall.SetPose(engine::Vec3(impact.x, 2, impact.z) + ahead * 1.5f, engine::LookRotation(ahead));
    wall.SetLocalScale({8, 4, 3});
    wall.Add<engine::BoxCollider>();
    // Seen as a player would see it, in the colour of a garden wall.
    auto& bricks = wall.Add<engine::MeshRenderer>();
    bricks.Mesh = World().GetAssets().Get<engine::Mesh>("builtin:Cube");
    bricks.Materials = {World().GetAssets().Get<engine::Material>("materials/playground/Wall.yaml")};
    game::HitEntity* before = Dummy(impact - ahead * 2.0f + across * 1.5f);
    game::HitEntity* behind = Dummy(impact + ahead * 3.5f + across * 1.5f);
    Uncovered();
    Press(Key::MouseLeft);
    const bool hit = WaitFor([&] { return before->Health.Current < before->Health.Max; }, 4);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    Seconds(0.1f);
    Screenshot("combat-rocket");
    EXPECT_TRUE(hit) << "the blast reaches the one before the wall";
    EXPECT_EQ(behind->Health.Current, behind->Health.Max) << "the wall shields the one behind it";
}

// The sedan parked by the start, stood side-on eight metres down the crosshair's line: pistol fire at its side window,
// above the hull, hurts the car.
TEST_F(CombatPlay, PistolFireAtAParkedCarsSideWindowHurtsTheCar) {
    sparring->Owner().SetActive(false);
    Draw(Key::Digit3);
    AimAt(8, 1.15f);
    auto* parking = World().Find("Vehicles/Sedan")->Get<game::VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    game::DrivableVehicle& sedan = *parking->Parked();
    SideOnAhead(sedan, 8);
    game::VehicleStatus& status = *sedan.GetVehicleStatus();
    const float full = status.Health.Current;
    // Half the car's width nearer, the line passes over the hull (0.85 m), through the window.
    ASSERT_GT(OnTheLine(7.1f).y, 0.95f);
    ASSERT_LT(OnTheLine(7.1f).y, 1.4f);
    bool window = false;
    Press(Key::MouseLeft);
    const bool hurt = WaitFor(
        [&] {
            const game::CastResult& cast = game::TargetManager::Instance()->LastCast();
            window |= cast.TargetObject && cast.TargetObject->Name == "Roof" && cast.HitEntity.Get() == &status;
            return status.Health.Current < full && window;
        },
        3);
    Screenshot("combat-car-window");
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    EXPECT_TRUE(window) << "a shot struck the cabin and named the car";
    EXPECT_TRUE(hurt) << "the car took the shots at its window, health " << status.Health.Current;
}

// A traffic car stopped side-on in the crosshair's line with its driver at the wheel: pistol fire at the window
// passes the glass and hits him.
TEST_F(CombatPlay, PistolFireAtATrafficCarsWindowHitsItsDriverBehindTheGlass) {
    sparring->Owner().SetActive(false);
    auto* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    traffic->ChangeTrafficDensity(7);
    Seconds(game::TrafficManager::kAwakeDelay + 6);
    game::DrivableVehicle* driven = nullptr;
    for (game::TrafficDriver* driver : World().FindAllOfType<game::TrafficDriver>()) {
        game::DrivableVehicle* car = driver->Vehicle();
        if (!car || car->GetVehicleType() != game::VehicleType::Car || !car->DummyDriver ||
            !car->DummyDriver->HaveDriver() || !car->DummyDriver->DriverStatus)
            continue;
        driver->DisableControll();
        driven = car;
        break;
    }
    ASSERT_NE(driven, nullptr) << "no traffic car with a driver";
    Draw(Key::Digit3);
    AimAt(8, 1.15f);
    SideOnAhead(*driven, 8);
    const engine::Ref<game::DriverStatus> seat(driven->DummyDriver->DriverStatus.Get());
    // Along the car, so that the crosshair's line passes the window before his chest; held still there, on the
    // pavement's kerb a loose car would tip.
    const float toHim = engine::Length(engine::Flat(seat->Position() - hero->Position()));
    driven->MainRigidbody()->SetIsKinematic(true);
    driven->Owner().SetPosition(driven->Position() + engine::Flat(OnTheLine(toHim) - seat->Position()));
    Frames(5);
    const float car = driven->GetVehicleStatus()->Health.Current;
    bool pierced = false;
    Press(Key::MouseLeft);
    WaitFor(
        [&] {
            pierced |= seat && game::TargetManager::Instance()->LastCast().HitEntity.Get() == seat.Get();
            return pierced;
        },
        3);
    Frames(2);
    Screenshot("combat-driver-hit");
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    ASSERT_TRUE(pierced) << "no shot reached the driver";
    EXPECT_TRUE(!seat || seat->Health.Current < seat->Health.Max || seat->IsDead()) << "the driver is hurt";
    EXPECT_FLOAT_EQ(driven->GetVehicleStatus()->Health.Current, car) << "the shots went to him, not to the car";
}

// The hero gets into the parked sedan with E; wanted, he is held nose on to the officer on the corner, who shoots at
// him through the windscreen: the shots pass the glass and hurt the hero, not his car.
TEST_F(CombatPlay, AnOfficersShotsThroughTheWindscreenHurtTheHeroAtTheWheel) {
    sparring->Owner().SetActive(false);
    game::BaseNPC* cop = nullptr;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
        if (npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police && npc->Owner().ActiveInHierarchy())
            cop = npc;
    ASSERT_NE(cop, nullptr) << "the officer on the corner";
    game::DrivableVehicle* driven = AtTheWheelOf("Sedan");
    ASSERT_NE(driven, nullptr) << "he gets into the sedan";
    game::DrivableVehicle& car = *driven;
    Seconds(1.5f);
    const engine::Ref<game::HitEntity> seat(game::PlayerManager::Instance()->PlayerAsTarget());
    ASSERT_NE(dynamic_cast<game::DriverStatus*>(seat.Get()), nullptr) << "his figure sits at the wheel";

    // Nine metres up the pavement from the officer, the car faces him, held still there.
    const Vec3 post = engine::WithY(cop->Position(), 0);
    const Vec3 along = engine::Normalized(engine::Flat(Vec3(12, 0, -181.6f) - post));
    car.MainRigidbody()->SetIsKinematic(true);
    car.Owner().SetPose(engine::WithY(post + along * 9.0f, 0.05f), engine::LookRotation(-along));
    Frames(5);
    game::FactionsManager& factions = game::FactionsManager::Instance();
    factions.CommitedACrime();
    factions.CommitedACrime();
    cop->OnAlarm(seat.Get());
    const float health = hero->Health.Current;
    const float carHealth = car.GetVehicleStatus()->Health.Current;
    bool pierced = false;
    const bool hurt = WaitFor(
        [&] {
            const game::CastResult& cast = game::TargetManager::Instance()->LastCast();
            pierced |= seat && cast.HitEntity.Get() == seat.Get() && cast.TargetObject &&
                       cast.TargetObject->FindInParents<game::DrivableVehicle>() == &car;
            return hero->Health.Current < health && pierced;
        },
        10);
    Screenshot("combat-hero-shot-at-the-wheel");
    EXPECT_TRUE(pierced) << "a shot struck his car and went through to him";
    EXPECT_TRUE(hurt) << "the hero is hurt at the wheel, health " << hero->Health.Current;
    EXPECT_GT(car.GetVehicleStatus()->Health.Current, carHealth - (health - hero->Health.Current))
        << "his car took less than he did";
}

TEST_F(CombatPlay, AnIncendiaryGrenadeLeavesAFireThatBurnsAGangsterInItAndSparesOneBeyond) {
    sparring->Owner().SetActive(false);
    // His heavy slot is free, as after he took the rocket launcher off in the shop.
    weapons->UnEquipWeapon(4);
    CrateAtHisFeet("IncendiaryLauncherCrate.yaml");
    Seconds(0.5f);
    Draw(Key::Digit5);
    ASSERT_NE(Gun(), nullptr);
    ASSERT_EQ(Gun()->Name, "Incendiary launcher") << "picked up from the crate into the heavy slot";
    AimAt(12, 0.1f);
    const Vec3 at = Ahead(12);
    const Vec3 across = engine::Normalized(engine::Cross(engine::kUp, engine::Flat(hero->Forward())));
    game::HumanoidStatusNPC* gangster = Gangster(at + across * 0.5f);
    ASSERT_NE(gangster, nullptr);
    game::HitEntity* beyond = Dummy(at + across * 7.0f);
    const int experience = game::PlayerInfoManager::Experience();
    Frames(2);
    Press(Key::MouseLeft);
    const bool lit = WaitFor([&] { return Burning() != nullptr; }, 3);
    Release(Key::MouseLeft);
    ASSERT_TRUE(lit) << "the grenade bursts into a patch of fire";
    game::DamageOverTimeArea* fire = Burning();
    EXPECT_LT(engine::Distance(engine::Flat(fire->Position()), engine::Flat(at)), 2.5f) << "where the crosshair was";
    EXPECT_EQ(fire->Initiator(), hero);
    Seconds(1.2f);
    auto* flames = fire->Owner().FindInChildren<game::AreaVFX>();
    ASSERT_NE(flames, nullptr);
    EXPECT_TRUE(flames->IsActive());
    EXPECT_GT(flames->Radius(), 1.5f) << "the fire spreads";
    size_t burning = 0;
    for (auto* system : fire->Owner().FindAllInChildren<engine::ParticleSystem>())
        burning += system->Particles().size();
    EXPECT_GT(burning, 20u) << "flames to see";
    Screenshot("combat-fire");
    Release(Key::MouseRight);
    const bool burnt = WaitFor([&] { return gangster->IsDead(); }, 6);
    EXPECT_TRUE(burnt) << "he burns to death in it";
    EXPECT_EQ(beyond->Health.Current, beyond->Health.Max) << "the one seven metres off is not touched";
    EXPECT_GT(game::PlayerInfoManager::Experience(), experience) << "the burn is the hero's kill";
    WaitFor([&] { return !fire->IsActive(); }, 6);
    EXPECT_FALSE(fire->IsActive()) << "the fire goes out";
    Seconds(0.5f);
    Screenshot("combat-fire-out");
}

void CombatPlay::OneRocketForThreeGangsters() {
    Draw(Key::Digit5);
    sparring->Owner().SetActive(false);
    auto* motor = hero->Get<game::AnimationController>();
    const engine::Vec2 speed = motor->SpeedMults();
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    const Vec3 across = engine::Cross(engine::kUp, ahead);
    AimAt(14, 0.1f);
    const Vec3 at = Ahead(14);
    std::vector<game::HitEntity*> three;
    for (const Vec3& offset : {across * 1.2f, -across * 1.2f, ahead * 1.2f}) {
        three.push_back(Dummy(at + offset));
        three.back()->Health.Set(40);
    }
    Frames(2);
    Press(Key::MouseLeft);
    const bool killed = WaitFor([&] { return std::ranges::all_of(three, &game::HitEntity::IsDead); }, 4);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    ASSERT_TRUE(killed) << "the blast takes all three";
    Seconds(0.2f);
    Uncovered();
    Screenshot("combat-combo");
    engine::Object* meter = World().Find("Interface/Hud/Combo");
    ASSERT_NE(meter, nullptr) << "the combo meter shows";
    const engine::Object* line = World().Find("Interface/Hud/Combo/Text");
    const engine::Box box = line->Get<engine::Rect>()->Area();
    const engine::Vec2 inked = line->Get<engine::Text>()->Layout(box.Size()).Size;
    EXPECT_LE(inked.x, box.Width()) << "the line fits inside its panel";
    EXPECT_GE(game::ComboManager::Instance()->OverallComboInfo().ComboMultiplier, 3);
    EXPECT_EQ(World().Find("Interface/Hud/Combo/Text")->Get<engine::Text>()->Content, "X3 COMBO with RocketLauncher")
        << "three kills of one blast show as three";
    auto* rush = World().Find("Combat/Rush/Speed")->Get<game::SpeedBurstCombo>();
    EXPECT_TRUE(rush->IsActive()) << "three kills start the rush";
    EXPECT_FLOAT_EQ(motor->SpeedMults().x, speed.x * 1.25f);
    SecondsUndrawn(std::max(9.0f, game::ComboManager::Instance()->TimeLeft() + 0.5f));
    Frames(2);
    EXPECT_FALSE(rush->IsActive());
    EXPECT_FLOAT_EQ(motor->SpeedMults().x, speed.x) << "his own speed again";
    EXPECT_FLOAT_EQ(motor->SpeedMults().y, speed.y);
    EXPECT_FALSE(meter->ActiveInHierarchy()) << "the window has passed";
}

TEST_F(CombatPlay, OneRocketForThreeGangstersShowsAComboAndARushThatEndsCleanly) {
    OneRocketForThreeGangsters();
}

/// The same on a squarer screen, where the panels have less room.
class CombatPlayFourByThree : public CombatPlay {
protected:
    void SetUp() override {
        ScreenSize = {1024, 768};
        CombatPlay::SetUp();
    }
};

TEST_F(CombatPlayFourByThree, OneRocketForThreeGangstersShowsAComboThatFitsItsPanel) {
    OneRocketForThreeGangsters();
}

TEST_F(CombatPlay, ThreeQuickPistolKillsShowAComboAndARushThatEndsCleanly) {
    Draw(Key::Digit3);
    sparring->Owner().SetActive(false);
    auto* motor = hero->Get<game::AnimationController>();
    const engine::Vec2 speed = motor->SpeedMults();
    auto* rush = World().Find("Combat/Rush/Speed")->Get<game::SpeedBurstCombo>();
    AimAt(10, 1.2f);
    // One after another, each gangster steps into the crosshair and falls to one round.
    std::vector<int> multipliers;
    for (int kill = 0; kill < 3; ++kill) {
        game::HitEntity* next = Dummy(Ahead(10));
        next->Health.Set(Gun()->Damage);
        Frames(2);
        Press(Key::MouseLeft);
        const bool dead = WaitFor([&] { return next->IsDead(); }, 2);
        Release(Key::MouseLeft);
        ASSERT_TRUE(dead) << "kill " << kill + 1 << ": one round puts him down";
        multipliers.push_back(game::ComboManager::Instance()->OverallComboInfo().ComboMultiplier);
        if (kill < 2) {
            EXPECT_FALSE(rush->IsActive()) << "no rush before the third kill";
        }
        next->Owner().SetActive(false);  // his body taken off the line of fire
        Seconds(0.5f);
    }
    Release(Key::MouseRight);
    EXPECT_THAT(multipliers, testing::ElementsAre(1, 2, 3)) << "each kill within the window adds one";
    engine::Object* meter = World().Find("Interface/Hud/Combo");
    ASSERT_NE(meter, nullptr) << "the combo meter shows";
    EXPECT_EQ(World().Find("Interface/Hud/Combo/Text")->Get<engine::Text>()->Content, "X3 COMBO with Pistol");
    EXPECT_TRUE(rush->IsActive()) << "the third kill starts the rush";
    EXPECT_FLOAT_EQ(motor->SpeedMults().x, speed.x * 1.25f);
    std::vector<engine::Object*> streaks;
    for (const char* side : {"Hero/RushTrails/Left", "Hero/RushTrails/Right"}) {
        streaks.push_back(World().Find(side));
        EXPECT_NE(streaks.back(), nullptr) << side << ": streaks trail from his shoulders";
    }
    Screenshot("combat-combo-pistol");
    SecondsUndrawn(std::max(9.0f, game::ComboManager::Instance()->TimeLeft() + 0.5f));
    Frames(2);
    EXPECT_FALSE(rush->IsActive());
    EXPECT_FLOAT_EQ(motor->SpeedMults().x, speed.x) << "his own speed again";
    EXPECT_FLOAT_EQ(motor->SpeedMults().y, speed.y);
    EXPECT_FALSE(meter->ActiveInHierarchy()) << "the window has passed";
    Screenshot("combat-combo-ended");
    for (const engine::Object* streak : streaks)
        EXPECT_FALSE(streak && streak->ActiveInHierarchy()) << "the streaks go with the rush";
}

// In flight his hands are not on a gun: the launcher he carries must not go up with his raised fist like a torch,
// and once he is down again it is back on his shoulder.
TEST_F(CombatPlay, TheRocketLauncherInFlightIsNotHeldUpLikeATorchAndIsBackInHandOnceDown) {
    sparring->Owner().SetActive(false);
    auto* motor = hero->Get<game::AnimationController>();
    Seconds(1.5f);
    Draw(Key::Digit5);
    ASSERT_EQ(Gun()->Name, "Rocket launcher");
    Seconds(0.5f);
    Screenshot("launcher-carried");
    Tap(Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1)) << "F takes off";
    Seconds(2.5f);
    Screenshot("launcher-in-flight");
    engine::Object& launcher = Gun()->Owner();
    const engine::Object* chest = World().Find("Hero/metarig/hips/spine/chest");
    const auto* sling = launcher.Parent()->Get<game::WeaponSling>();
    ASSERT_TRUE(chest && sling);
    // His hands busy, it is slung across his back: behind his chest, lying across it, neither up nor down it.
    const auto slungOnHisBack = [&](std::string_view when) {
        EXPECT_TRUE(launcher.ActiveInHierarchy()) << when << ": the launcher is gone";
        EXPECT_TRUE(sling->Slung()) << when;
        const Vec3 at = chest->InverseTransformPoint(launcher.Position());
        const Vec3 along = chest->InverseTransformDirection(Gun()->Muzzle->Forward());
        EXPECT_LT(at.z, -0.1f) << when << ": behind him";
        EXPECT_GT(std::abs(along.x), 0.8f) << when << ": across his back, " << along.x;
    };
    slungOnHisBack("in flight");
    const Vec3 along = engine::Normalized(Gun()->Muzzle->Position() - launcher.Find("RightGrip")->Position());
    EXPECT_LT(along.y, 0.5f) << "the launcher points up, " << along.y;
    // Dropped out of flight with F high over the street, where a fall opens his glide.
    Tap(Key::F);
    game::PlayerInteractionsManager::Instance()->TeleportPlayerToPosition(hero->Position() + Vec3(0, 30, 0),
                                                                          hero->Rotation());
    Seconds(0.3f);
    Tap(Key::Space);
    ASSERT_TRUE(WaitFor([&] { return motor->IsGliding(); }, 3)) << "no glide";
    Seconds(0.3f);
    slungOnHisBack("on a glide");
    Screenshot("launcher-gliding");
    // Whether he lands on his feet or falls and gets up, the launcher is back in his hands.
    EXPECT_TRUE(WaitFor([&] { return motor->AnimOnGround() && launcher.ActiveInHierarchy(); }, 10))
        << "landed, he has no launcher";
    Seconds(0.5f);
    EXPECT_FALSE(sling->Slung()) << "landed, it is back on his shoulder";
    Screenshot("launcher-landed");
}

TEST_F(CombatPlay, TheRocketLauncherRestsOnTheShoulderAndTheMinigunIsCarriedAtTheHip) {
    sparring->Owner().SetActive(false);
    const engine::Object* hand = World().Find("Hero/metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    const engine::Object* chest = World().Find("Hero/metarig/hips/spine/chest");
    ASSERT_TRUE(hand && chest);
    Seconds(1.5f);  // the city's first loading card gone
    Draw(Key::Digit5);
    ASSERT_EQ(Gun()->Name, "Rocket launcher");
    TakeAim();
    const float launcherAt = Gun()->Muzzle->Position().y - hero->Position().y;
    const engine::Object* leftHand =
        World().Find("Hero/metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    ASSERT_TRUE(leftHand);
    EXPECT_LT(engine::Distance(leftHand->Position(), Gun()->Owner().Find("LeftGrip")->Position()), 0.05f)
        << "his left hand steadies the tube";
    const engine::Object* grip = Gun()->Owner().Find("RightGrip");
    ASSERT_NE(grip, nullptr);
    EXPECT_LT(engine::Distance(hand->Position(), grip->Position()), 0.08f)
        << "his right hand on the grip; off by " << engine::Distance(hand->Position(), grip->Position())
        << " m: " << (chest->InverseTransformPoint(hand->Position()) - chest->InverseTransformPoint(grip->Position())).x
        << ", " << (chest->InverseTransformPoint(hand->Position()) - chest->InverseTransformPoint(grip->Position())).y
        << ", " << (chest->InverseTransformPoint(hand->Position()) - chest->InverseTransformPoint(grip->Position())).z;
    Screenshot("launcher");
    Release(Key::MouseRight);
    EXPECT_GT(launcherAt, chest->Position().y - hero->Position().y + 0.15f) << "over the shoulder";

    weapons->UnEquipWeapon(4);  // the heavy slot freed, as in the shop
    CrateAtHisFeet("MinigunCrate.yaml");
    Seconds(0.5f);
    Draw(Key::Digit5);
    ASSERT_EQ(Gun()->Name, "Minigun") << "picked up into the heavy slot";
    // Not aimed, it is carried at the hip all the same, in both hands, rather than floating before him; unless its
    // parts are put away while it is not in use, when his hands are free.
    Seconds(0.5f);
    const engine::Object* minigun = Gun()->Owner().Find("Body");
    const bool shown = minigun->ActiveInHierarchy();
    EXPECT_EQ(hero->Get<engine::Animator>()->CurrentStateName(1), shown ? "HipCarrying" : "Relaxed");
    if (shown) {
        EXPECT_LT(engine::Distance(hand->Position(), minigun->Position()), 0.25f) << "carried, his right hand on it";
        EXPECT_LT(engine::Distance(leftHand->Position(), Gun()->Owner().Find("Body/LeftGrip")->Position()), 0.05f)
            << "carried, his left hand on the carry handle";
    }
    Screenshot("minigun-carried");
    TakeAim();
    const float minigunAt = Gun()->Muzzle->Position().y - hero->Position().y;
    Screenshot("minigun");
    for (const float metres : {10.0f, 25.0f}) {
        const engine::Vec2 off = BarrelOffAim(metres);
        EXPECT_LT(std::abs(off.x), 4) << "the barrels turned " << off.x << " degrees right of the crosshair at "
                                      << metres;
        EXPECT_LT(std::abs(off.y), 6) << "the barrels raised " << off.y << " degrees over the crosshair at " << metres;
    }
    EXPECT_LT(minigunAt, chest->Position().y - hero->Position().y - 0.1f) << "below the chest, at the hip";
    EXPECT_GT(minigunAt, 0.7f) << "not dragged along the ground";
    EXPECT_LT(engine::Distance(hand->Position(), Gun()->Owner().Find("Body")->Position()), 0.25f)
        << "his right hand on it";
    EXPECT_LT(engine::Distance(leftHand->Position(), Gun()->Owner().Find("Body/LeftGrip")->Position()), 0.05f)
        << "his left hand on the carry handle";
    EXPECT_GT(engine::Dot(Gun()->Muzzle->Forward(), engine::Normalized(engine::Flat(hero->Forward()))), 0.8f)
        << "pointing ahead";
    const engine::Object* body = Gun()->Owner().Find("Body");
    const engine::Object* barrels = Gun()->Owner().Find("Body/minigun/Barrels");
    ASSERT_NE(barrels, nullptr);
    const engine::Quat still = barrels->LocalRotation();
    const int loaded = Gun()->AmmoInCartridgeCount();
    Press(Key::MouseLeft);
    bool flashed = false;
    float turned = 0, skew = 0, firingOff = 0;
    WaitFor(
        [&] {
            const bool flashing = FlashAt(*Gun()->Muzzle);
            if (!flashed && flashing) Screenshot("minigun-firing");
            flashed |= flashing;
            if (flashed) firingOff = std::max(firingOff, std::abs(BarrelOffAim(20).x));
            turned = std::max(turned, engine::Angle(still, barrels->LocalRotation()));
            skew = std::max(skew, 1 - engine::Dot(barrels->Forward(), body->Forward()));
            return Gun()->AmmoInCartridgeCount() < loaded - 5;
        },
        4);
    Release(Key::MouseLeft);
    EXPECT_LT(Gun()->AmmoInCartridgeCount(), loaded - 5) << "held at the hip, it spins up and fires";
    EXPECT_TRUE(flashed);
    EXPECT_LT(firingOff, 5) << "firing, the barrels stay on the crosshair";
    EXPECT_GT(turned, 20) << "the barrels spin as it fires";
    EXPECT_LT(skew, 0.001f) << "about their own length, still pointing where the gun points";
    Release(Key::MouseRight);
}

TEST_F(CombatPlay, ThePulsePistolFromTheStreetShootsTheHerosStaminaAndWaitsForItToComeBack) {
    weapons->UnEquipWeapon(2);  // his sidearm's slot freed, as in the shop
    CrateAtHisFeet("PulsePistolCrate.yaml");
    Seconds(0.5f);
    Draw(Key::Digit3);
    auto* pulse = dynamic_cast<game::EnergyAmmoRangedWeapon*>(Gun());
    ASSERT_NE(pulse, nullptr) << "picked up from the crate into the sidearm's slot";
    EXPECT_EQ(pulse->Name, "Pulse pistol");
    EXPECT_NE(dynamic_cast<game::EnergyAmmoContainer*>(pulse->AmmoContainer.Get()), nullptr)
        << "stamina is its reserve";
    hero->stats.stamina.Set(40);
    Frames(2);
    EXPECT_EQ(World().Find("Interface/Hud/Weapon/Ammo")->Get<engine::Text>()->Content, "5")
        << "40 stamina, 8 a shot; stamina " << hero->Stamina() << ", shots " << pulse->AmmoInCartridgeCount();
    TakeAim();
    IntoTheCrosshair();
    Seconds(0.6f);
    Press(Key::MouseLeft);
    bool beamed = false, shot = false;
    WaitFor(
        [&] {
            const auto* tracer = pulse->Owner().Get<game::LaserTracer>();
            beamed |= tracer && tracer->CurrentLaser() && tracer->CurrentLaser()->PositionCount() >= 2;
            if (beamed && !shot) Screenshot("pulse");
            shot |= beamed;
            return hero->Stamina() < 8;
        },
        5);
    Release(Key::MouseLeft);
    EXPECT_LT(sparring->Health.Current, sparring->Health.Max) << "the pulses hit him";
    EXPECT_TRUE(beamed) << "a beam from the muzzle";
    EXPECT_LT(hero->Stamina(), 8) << "each shot took its share";
    EXPECT_EQ(pulse->GetRangedAttackState(), game::RangedAttackState::Idle) << "out of breath it waits";
    EXPECT_FALSE(pulse->IsRecharging) << "nothing to reload";
    Seconds(4);
    EXPECT_GE(hero->Stamina(), 8) << "his breath comes back";
    EXPECT_EQ(pulse->GetRangedAttackState(), game::RangedAttackState::Shoot) << "and it fires again";
    Release(Key::MouseRight);
}

TEST_F(CombatPlay, HavingKickedTheDummyOnItsPostHeGetsIntoTheSedanBesideItWithE) {
    auto* interactions = game::PlayerInteractionsManager::Instance();
    ASSERT_NE(BesideTheParked("Sedan"), nullptr) << "no sedan parked in its place";
    // The dummy he kicks stands in front of him, out of the door's way.
    ASSERT_NO_FATAL_FAILURE(KickTheDummy(1));
    Screenshot("combat-kicked-dummy");
    ASSERT_NE(Kick()->Target(), nullptr) << "the dummy still stands in the kick's reach";
    Tap(Key::E);
    EXPECT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "he gets in";
    Seconds(1);
    Screenshot("combat-in-after-kick");
}

// Standing still he keeps his facing, whatever he did last: after a kick, after a rocket shot, after a turn of the
// view. Aiming, he faces where the crosshair points, the launcher's tube along its line.
TEST_F(CombatPlay, StandingStillAfterAKickOrAShotHeKeepsHisFacingAndAimingFacesTheCrosshair) {
    auto* motor = hero->Get<game::AnimationController>();
    // Stands still for `seconds` at the frame rate of a slow phone, 8 a second, and says how far he turned meanwhile,
    // and how, half a second at a time.
    std::string trail;
    const auto standStill = [&](float seconds) {
        trail.clear();
        const float from = Yaw();
        float most = 0;
        for (float t = 0; t < seconds; t += 0.5f) {
            for (int i = 0; i < 4; ++i) GetHost().Frame(0.125f);
            most = std::max(most, Turned(from, Yaw()));
            trail += fmt::format(" {:.0f} ({:.0f} off the view, state {})", Yaw(), OffView(),
                                 static_cast<int>(motor->CurAnimState()));
        }
        return most;
    };
    // The view turned a quarter round: standing, he keeps his facing.
    const float before = Yaw();
    MoveMouse({250, 0});
    Frames(2);
    EXPECT_LT(standStill(3), 10) << "after the view's turn:" << trail;
    EXPECT_LT(Turned(before, Yaw()), 10) << trail;
    EXPECT_GT(OffView(), 45) << "the view turned";
    Screenshot("still-after-the-view-turn");

    // Walked a little the way the view looks and let go: he stands where the walk left him facing.
    Press(Key::W);
    Seconds(1.5f);
    Press(Key::D);
    Seconds(0.5f);
    Release(Key::D);
    Release(Key::W);
    Seconds(0.3f);
    EXPECT_LT(standStill(6), 10) << "after the walk:" << trail;
    Screenshot("still-after-the-walk");

    // Kicked at the dummy before him.
    ASSERT_NO_FATAL_FAILURE(KickTheDummy(1.5f));
    EXPECT_LT(standStill(6), 10) << "after the kick:" << trail;
    Screenshot("still-after-the-kick");

    // Aiming the launcher, he turns to the crosshair; fired along the street, the rocket goes off far from him.
    sparring->Owner().SetActive(false);
    Draw(Key::Digit5);
    ASSERT_EQ(Gun()->Name, "Rocket launcher");
    AimAt(16, 1);
    Seconds(0.5f);
    EXPECT_LT(OffView(), 10) << "aiming, he faces the crosshair";
    const engine::Vec2 off = BarrelOffAim(16);
    EXPECT_LT(std::abs(off.x), 6) << "the tube off the crosshair's line, degrees right";
    Screenshot("aiming-the-launcher");
    const float health = hero->Health.Current;
    Tap(Key::MouseLeft);
    Seconds(0.3f);
    Release(Key::MouseRight);
    Seconds(1);
    EXPECT_EQ(hero->Health.Current, health) << "his own rocket spares him";
    EXPECT_LT(standStill(6), 10) << "after the shot:" << trail;
    Screenshot("still-after-the-shot");
}

// At a slow phone's eight frames a second, nothing but the player turns the hero who stands still: not a passer-by
// brushing his shoulder, not twenty seconds of standing, not a kick. Aiming the launcher then turns him only as far
// as the view is off his back: he never swings round to it.
TEST_F(CombatPlay, BrushedByAPasserByHeStandsAndKicksKeepingHisHeadingAndAimsWithoutASwingRound) {
    auto* motor = hero->Get<game::AnimationController>();
    const auto slowFrame = [&] { GetHost().Frame(0.125f); };
    // Stands still for `seconds` at 8 frames a second; how far his heading strayed from `from`, at the most, and a
    // trail of it a second at a time.
    std::string trail;
    const auto standStill = [&](float seconds, float from) {
        trail.clear();
        float most = 0;
        for (int frame = 1; frame <= static_cast<int>(seconds * 8); ++frame) {
            slowFrame();
            most = std::max(most, Turned(from, Yaw()));
            if (frame % 8 == 0)
                trail += fmt::format(" {:.1f} (state {})", Yaw(), static_cast<int>(motor->CurAnimState()));
        }
        return most;
    };
    sparring->Owner().SetActive(false);
    const float heading = Yaw();
    ASSERT_LT(OffView(), 10) << "he starts with the view at his back";

    // A passer-by comes down the pavement at him and walks past, his shoulder against the hero's right one.
    const Vec3 right = engine::Flat(hero->Right());
    const Vec3 ahead = engine::Flat(hero->Forward());
    const auto* elder = World().Find("Elder")->Get<game::ObjectRespawner>();
    game::SimpleHumanoidController* walk =
        WalkingTo(*elder->ObjectPrefab, hero->Position() + right * 0.45f + ahead * 4.0f, -ahead,
                  hero->Position() + right * 0.45f - ahead * 5.0f);
    ASSERT_NE(walk, nullptr);
    game::BaseNPC* walker = walk->CurrentControlledNpc();
    engine::Object* made = &walker->Owner();
    // One who does not look where he goes: a walker who sees the hero in his way stops short of him.
    ASSERT_TRUE(walk->ObstacleSensor);
    walk->ObstacleSensor->Owner().SetActive(false);
    const Vec3 stood = hero->Position();
    float nearest = engine::kInfinity;
    std::string passing;
    for (int frame = 0; frame < 8 * 12 && engine::Dot(walker->Position() - stood, ahead) > -2.5f; ++frame) {
        slowFrame();
        const float apart = engine::Length(engine::Flat(walker->Position() - hero->Position()));
        if (apart < 0.7f && nearest >= 0.7f) Screenshot("brushed-by-a-passer-by");
        nearest = std::min(nearest, apart);
        if (frame % 4 == 0)
            passing += fmt::format(" {:.1f}/{:.2f}", Yaw(), engine::Dot(walker->Position() - stood, ahead));
    }
    EXPECT_LT(nearest, 0.6f) << "the passer-by brushed him:" << passing;
    EXPECT_LT(engine::Dot(walker->Position() - stood, ahead), -2) << "and got past him:" << passing;
    EXPECT_LT(Turned(heading, Yaw()), 5) << "the brush turned him:" << passing;
    made->SetActive(false);

    // He stands twenty seconds.
    EXPECT_LT(standStill(20, heading), 5) << "standing:" << trail;
    EXPECT_LT(OffView(), 5) << "the view is still at his back";
    Screenshot("twenty-seconds-later");

    // He kicks the dummy before him and stands again.
    auto* kick = Kick();
    kick->SetEnabled(true);
    sparring->Owner().SetActive(true);
    sparring->Owner().SetPosition(engine::WithY(hero->Position() + engine::Flat(hero->Forward()) * 1.3f, 0));
    for (int frame = 0; frame < 4; ++frame) slowFrame();
    ASSERT_TRUE(kick->KickConditions()) << "the dummy before him can be kicked";
    Tap(Key::X);
    for (int frame = 0; frame < 12; ++frame) slowFrame();
    EXPECT_LT(sparring->Health.Current, sparring->Health.Max) << "the kick lands";
    const float kicked = Yaw();
    EXPECT_LT(standStill(10, kicked), 5) << "after the kick:" << trail;
    sparring->Owner().SetActive(false);

    // The launcher's aim turns him no farther than the view is off his back.
    Draw(Key::Digit5);
    ASSERT_EQ(Gun()->Name, "Rocket launcher");
    const float before = Yaw();
    const float off = OffView();
    Press(Key::MouseRight);
    float swing = 0;
    for (int frame = 0; frame < 8; ++frame) {
        slowFrame();
        swing = std::max(swing, Turned(before, Yaw()));
    }
    EXPECT_LT(off, 5) << "before the aim, the view is still at his back";
    EXPECT_LT(swing, 8) << "aiming swung him round, the view " << off << " degrees off his back";
    EXPECT_LT(OffView(), 10) << "aiming, he faces the crosshair";
    EXPECT_LT(Turned(heading, Yaw()), 10) << "all told, he faces as he did";
    Screenshot("aiming-after-standing");
    Release(Key::MouseRight);
}

TEST_F(CombatPlay, TheArmouredCarsRamHurtsAGangsterItDrivesIntoOnlyWhileTheHeroDrivesIt) {
    sparring->Owner().SetActive(false);
    auto* interactions = game::PlayerInteractionsManager::Instance();
    game::DrivableVehicle* driven = AtTheWheelOf("Armored");
    ASSERT_NE(driven, nullptr) << "he gets into the armoured car";
    game::DrivableVehicle& car = *driven;
    Seconds(1);
    const Vec3 ahead = engine::Normalized(engine::Flat(car.Forward()));
    // Parked nose to a wall, it has a few metres to run at him.
    game::HitEntity* gangster = Gangster(engine::WithY(car.Position(), 0.1f) + ahead * 4.2f);
    Press(Key::W);
    const bool hurt = WaitFor([&] { return gangster->Health.Current < gangster->Health.Max; }, 5);
    Release(Key::W);
    Press(Key::S);
    Seconds(0.4f);
    Screenshot("combat-ram");
    Release(Key::S);
    EXPECT_TRUE(hurt) << "the ram hurts the gangster it runs into";
    Seconds(1.5f);
    const float pressed = gangster->Health.Current;
    EXPECT_LT(pressed, gangster->Health.Max - 20) << "and keeps hurting him while he is pushed against it";

    Tap(Key::E);
    ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3)) << "he gets out";
    Seconds(1);
    game::HitEntity* another = Gangster(engine::WithY(car.Owner().Find("RamWeapon/Blade")->Position(), 0.1f));
    Seconds(1.5f);
    EXPECT_EQ(another->Health.Current, another->Health.Max) << "a parked car's ram is harmless";
}

TEST_F(CombatPlay, ArmourTakesHitsBeforeHealthAndAnOfficersKillCosts1000AtThePoliceStation) {
    game::PlayerInfoManager::SetMoney(1400);
    game::HitEntity* officer = Dummy(hero->Position() + Vec3(0, 0, 6));
    officer->Faction = game::Faction::Police;
    auto* armour = game::BodyArmorManager::Instance();
    armour->BodyArmor.Set(50);
    hero->OnHit(game::DamageType::Bullet, officer, 30, hero->Position() + Vec3(0, 1, 0), Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, 20);
    EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max) << "armour first";
    hero->OnHit(game::DamageType::Bullet, officer, 30, hero->Position() + Vec3(0, 1, 0), Vec3(0, 0, -1));
    EXPECT_FLOAT_EQ(armour->BodyArmor.Current, 0);
    EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max) << "a hit larger than the armour left is spent on it";
    hero->OnHit(game::DamageType::Bullet, officer, 1000, hero->Position() + Vec3(0, 1, 0), Vec3(0, 0, -1));
    ASSERT_TRUE(hero->IsDead());
    // With half the cost in hand he is offered an advert instead; he declines.
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 2)) << "money 1400 is over half of 1000";
    EXPECT_EQ(World().Time().Scale(), 0) << "the offer holds the game";
    Screenshot("combat-offer");
    Click("Dialog/Content/Card/Buttons/No");
    EXPECT_FALSE(Offered());
    Seconds(1);
    EXPECT_GT(World().Time().Scale(), 0) << "declined, the game goes on";
    Screenshot("combat-police");
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(engine::Distance(hero->Position(), World().Find("Places/Police")->Position()), 3)
        << "at the police station";
    EXPECT_EQ(game::PlayerInfoManager::Money(), 400) << "the station takes 1000, the hospital would take 500";
}

TEST_F(CombatPlay, WantedTheHeroFiresInTheOfficersHearingAndIsShotDeadByHimThenPays1000AtThePoliceStation) {
    sparring->Owner().SetActive(false);
    game::PlayerInfoManager::SetMoney(1500);
    game::BaseNPC* cop = nullptr;
    for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
        if (npc->StatusNpc && npc->StatusNpc->Faction == game::Faction::Police && npc->Owner().ActiveInHierarchy())
            cop = npc;
    ASSERT_NE(cop, nullptr) << "the officer on the corner";
    // The star also sends a police car, whose officer gets out and joins in when it comes his way in time; this is
    // about the one on the corner.
    auto* traffic = World().FindOfType<game::TrafficManager>();
    ASSERT_NE(traffic, nullptr);
    traffic->CopsSpawnCooldown = 1e6f;
    // Two crimes behind him: a star.
    game::FactionsManager& factions = game::FactionsManager::Instance();
    factions.CommitedACrime();
    factions.CommitedACrime();
    ASSERT_EQ(factions.Stars(), 1);
    // Nine and a half metres up the pavement from the officer, facing him, he fires his pistol up over the street.
    game::PlayerInteractionsManager::Instance()->TeleportPlayerToPosition(Vec3(12, 0.1f, -181.6f),
                                                                          engine::Euler(0, 170, 0));
    Seconds(1);
    // He walks over a vest and wears it, its bar on the strip.
    CrateAtHisFeet("BodyArmor.yaml");
    Seconds(0.5f);
    EXPECT_EQ(cop->CurrentControllerType(), game::BaseNPC::NPCControllerType::Simple) << "at his post";
    Draw(Key::Digit3);
    ASSERT_LT(engine::Distance(cop->Position(), hero->Position()), Gun()->ShootAlarmRange) << "in the shot's hearing";
    TakeAim();
    MoveMouse({0, -150});
    Seconds(0.3f);
    const int loaded = Gun()->AmmoInCartridgeCount();
    Press(Key::MouseLeft);
    WaitFor([&] { return Gun()->AmmoInCartridgeCount() < loaded; }, 1);
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    ASSERT_LT(Gun()->AmmoInCartridgeCount(), loaded) << "the shot";
    const double shot = World().Time().Now();
    Frames(2);
    ASSERT_EQ(cop->CurrentControllerType(), game::BaseNPC::NPCControllerType::Smart) << "he heard it and turns";
    auto* fighter = dynamic_cast<game::SmartHumanoidController*>(cop->CurrentController());
    ASSERT_NE(fighter, nullptr);
    game::RangedWeapon* pistol = nullptr;
    for (const auto& weapon : fighter->WeaponController->Weapons)
        if (auto* gun = dynamic_cast<game::RangedWeapon*>(weapon.Get())) pistol = gun;
    ASSERT_NE(pistol, nullptr) << "the officer's pistol";
    const int rounds = pistol->AmmoCount();

    // He stands and fires until the hero falls; every hit is his bullet, and the vest the hero wears takes the
    // first of them.
    const game::HitEntity* officer = cop->StatusNpc.Get();
    auto* armour = game::BodyArmorManager::Instance();
    armour->BodyArmor.Set(50);
    float armourLeft = armour->BodyArmor.Current;
    int fired = 0;
    bool onlyHisBullets = true, armourFirst = true, armourHit = false;
    float health = hero->Health.Current;
    bool pictured = false;
    // Alone he takes longer to fell him than the star stays lit after the last crime, his shot (the officer's pistol
    // is tuned so, to give a wanted hero time to turn on him or get away): it is kept lit, as further crimes would.
    // It is held a half star above the edge: the cooling takes the police's standing a tenth at a tick, and held at
    // the edge that first tenth greyed the star and stood the officer down in the same tick, mid-fight, before it
    // could be put back.
    const auto keepTheStar = [&] {
        const float police = factions.GetPlayerRelationsValue(game::Faction::Police);
        const float held = -1.5f * game::PlayerRelations::OneStarWeight;
        if (police > held) factions.ChangePlayerRelations(game::Faction::Police, held - police);
    };
    ASSERT_TRUE(WaitFor(
        [&] {
            // Death ends the chase: the star is not lit again over his body.
            if (!hero->IsDead()) keepTheStar();
            // Kept wanted, he draws more officers, out of the traffic and its cars, in the time the one takes: each is
            // sent off as he nears, as the play is the lone officer's fire.
            for (game::BaseNPC* other : World().FindAllOfType<game::BaseNPC>()) {
                if (other != cop && other->Owner().ActiveInHierarchy() && other->StatusNpc &&
                    other->StatusNpc->Faction == game::Faction::Police &&
                    engine::Distance(other->Position(), hero->Position()) < 40)
                    game::PoolManager::Instance().ReturnToPool(other);
            }
            if (!armourHit && armour->BodyArmor.Current < armourLeft && armour->BodyArmor.Current > 0)
                Screenshot("combat-vest-hit");
            armourHit |= armour->BodyArmor.Current < armourLeft;
            if (armour->BodyArmor.Current > 0) armourFirst &= hero->Health.Current == hero->Health.Max;
            armourLeft = armour->BodyArmor.Current;
            if (hero->Health.Current < health - 1) {
                onlyHisBullets &=
                    hero->LastHitOwner.Get() == officer && hero->LastDamageType == game::DamageType::Bullet;
                if (!pictured) {
                    Screenshot("combat-officer-fires");
                    pictured = true;
                }
            }
            health = hero->Health.Current;
            fired = rounds - pistol->AmmoCount();
            return hero->IsDead();
        },
        // Alone he fells a hero who stands still in forty to fifty seconds: ten rounds for the vest, then some thirty
        // for his hundred and the health he regains meanwhile, with a reload every twelve.
        120))
        << "the officer's fire never killed him";
    std::printf("an officer against the vest and a hundred: %d rounds, down %.1f s after the shot\n", fired,
                World().Time().Now() - shot);
    EXPECT_TRUE(armourHit) << "his shots drained the vest";
    EXPECT_TRUE(armourFirst) << "and none reached his health while the vest held";
    EXPECT_TRUE(onlyHisBullets) << "nothing but the officer's shots hurt him";
    EXPECT_EQ(hero->LastHitOwner.Get(), officer);
    EXPECT_EQ(hero->LastDamageType, game::DamageType::Bullet) << "shot dead, not beaten";
    EXPECT_GE(fired, 30) << "five a round: ten for the vest, twenty for his hundred";

    // The dead panel types its message; he comes back at the police station, not the hospital.
    std::string seen;
    WaitFor(
        [&] {
            const engine::Object* message = World().Find("Interface/Screens/Dead/Message");
            seen = message ? message->Get<engine::Text>()->Content : "";
            return seen == "KNOCKED OUT";
        },
        5);
    EXPECT_EQ(seen, "KNOCKED OUT");
    Screenshot("combat-shot-dead");
    ASSERT_TRUE(WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10));
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 2)) << "1500 is over half of 1000";
    Click("Dialog/Content/Card/Buttons/No");
    Seconds(1);
    Screenshot("combat-police-station");
    EXPECT_FALSE(hero->IsDead());
    EXPECT_LT(engine::Distance(hero->Position(), World().Find("Places/Police")->Position()), 1.5f)
        << "at the police station";
    EXPECT_EQ(game::PlayerInfoManager::Money(), 500) << "the station takes 1000";
    EXPECT_EQ(factions.Stars(), 0) << "death ends the chase";
    // He walks off the spot, as a body put inside a tree's trunk could not.
    const Vec3 revived = hero->Position();
    Press(Key::W);
    Seconds(1.5f);
    Release(Key::W);
    EXPECT_GT(engine::Distance(hero->Position(), revived), 2) << "he walks away from where he came back";
}

TEST_F(CombatPlay, OnATouchScreenTheSettingsAutoAimToggleTurnsItOffAndItStaysOffAfterARestart) {
    auto* aim = game::TargetManager::Instance();
    ASSERT_TRUE(aim->UseAutoAim) << "on when never set";
    TapOn("Interface/Hud/Pause", 15);
    TapOn("Interface/Screens/Pause/Card/Settings", 15);
    const auto* toggle = World().Find("Interface/Screens/Settings/Card/Title/AutoAim")->Get<engine::Toggle>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->IsOn) << "the toggle shows the setting";
    Screenshot("settings-auto-aim");
    TapOn("Interface/Screens/Settings/Card/Title/AutoAim", 15);
    EXPECT_FALSE(aim->UseAutoAim) << "a tap turns it off";
    EXPECT_FALSE(toggle->IsOn);
    TapOn("Interface/Screens/Settings/Back", 15);
    TapOn("Interface/Screens/Pause/Card/Resume", 15);
    ASSERT_GT(World().Time().Scale(), 0) << "back in play";
    // Off, the crosshair neither reddens over a gangster nor leaves its rest point for him.
    Draw(Key::Digit3);
    IntoTheCrosshair();
    Seconds(0.8f);
    EXPECT_GT(Crosshair().g, 0.9f) << "white over him";
    const engine::Object* dot = World().Find("Interface/Hud/Crosshair/Dot");
    const engine::Object* rest = World().Find("Interface/Hud/Crosshair");
    EXPECT_LT(engine::Distance(dot->Get<engine::Rect>()->ScreenBounds().Center(),
                               rest->Get<engine::Rect>()->ScreenBounds().Center()),
              2)
        << "at its rest point";

    Restart("Game");
    Seconds(1);
    EXPECT_FALSE(game::TargetManager::Instance()->UseAutoAim) << "kept over a restart";
    const engine::Toggle* shown = game::TargetManager::Instance()->AutoAimToggle.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->IsOn) << "and the toggle shows it";
}

TEST_F(CombatPlay, OnATouchScreenATapOnTheWeaponPanelOpensHisSlotsAndATapOnOnePutsItsWeaponInHisHand) {
    const auto tap = [&](std::string_view path) { TapOn(path); };
    const auto bounds = [&](std::string_view path) { return World().Find(path)->Get<engine::Rect>()->ScreenBounds(); };
    const engine::Object* choice = World().Find("Interface")->Find("ChooseWeapon");
    ASSERT_NE(choice, nullptr);
    const auto* shown = World().Find("Interface/Hud/Weapon/Icon")->Get<engine::Image>();
    ASSERT_EQ(weapons->CurrentWeapon()->WeaponNameInList, game::WeaponNameList::Fists);
    EXPECT_EQ(shown->Sprite, weapons->CurrentWeapon()->image) << "the panel shows the fists' picture";
    EXPECT_NE(shown->Sprite, nullptr);
    // The panel keeps to its corner, clear of the buttons beside it, and a finger on it lands on it.
    const engine::Box panel = bounds("Interface/Hud/Weapon");
    EXPECT_TRUE(panel.Intersect(bounds("Interface/Hud/Kit")).Empty());
    EXPECT_TRUE(panel.Intersect(bounds("Interface/Hud/Weapon/Icon")) == bounds("Interface/Hud/Weapon/Icon"));
    EXPECT_TRUE(bounds("Interface/Hud/Weapon/Icon").Intersect(bounds("Interface/Hud/Weapon/Name")).Empty())
        << "the picture beside the name, not under it";
    EXPECT_NEAR(bounds("Interface/Hud/Weapon/Name").Center().y, panel.Center().y, 2)
        << "fists have no ammunition under their name, which stands in the middle";

    tap("Interface/Hud/Weapon");
    ASSERT_TRUE(choice->ActiveInHierarchy()) << "a tap on the weapon panel opens the choice";
    EXPECT_EQ(World().Time().Scale(), 0) << "the game waits while he chooses";
    const engine::Box screen{{0, 0}, {1280, 720}};
    std::vector<engine::Box> slots;
    for (int slot = 0; slot < weapons->WeaponSet.Count(); ++slot) {
        const std::string path = fmt::format("Interface/ChooseWeapon/Panel/Slot{}", slot + 1);
        engine::Object* button = World().Find(path);
        ASSERT_NE(button, nullptr) << "a button for every slot";
        const game::Weapon* held = weapons->WeaponSet.Slots[slot].Instance();
        const auto* icon = button->Find("Icon")->Get<engine::Image>();
        if (held) {
            EXPECT_EQ(icon->Sprite, held->image) << path << " shows its weapon";
            EXPECT_NE(icon->Sprite, nullptr) << held->Name << " has a picture";
        }
        EXPECT_EQ(button->Get<engine::Button>()->IsInteractable(),
                  held != nullptr || !weapons->WeaponSet.Slots[slot].Available())
            << path << ": a weapon to draw or a lock to buy";
        const engine::Box box = bounds(path);
        EXPECT_TRUE(screen.Intersect(box) == box) << path << " on screen whole";
        for (const engine::Box& other : slots) EXPECT_TRUE(other.Intersect(box).Empty()) << path << " overlaps";
        slots.push_back(box);
    }
    // Over the controls: a finger on the fire button or the stick while he chooses lands on the choice.
    for (const char* control : {"Buttons/Fire", "MoveStick"}) {
        const std::string path = fmt::format("UI/Canvas/Game/Controls/Character/OnFoot/{}", control);
        const engine::Object* under = World().Find(path);
        ASSERT_NE(under, nullptr) << path;
        const engine::Object* hit = App().State<engine::Ui>().Hit(under->Get<engine::Rect>()->ScreenBounds().Center());
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit->Path().starts_with("Interface/ChooseWeapon")) << control << ": " << hit->Path();
    }
    Screenshot("weapon-choice");

    // The shotgun's slot: the choice closes, the game goes on and the gun is in his fist.
    const int shotgun = weapons->WeaponSet.FirstSlotOfType(game::WeaponSlotTypes::Main);
    ASSERT_GE(shotgun, 0);
    tap(fmt::format("Interface/ChooseWeapon/Panel/Slot{}", shotgun + 1));
    EXPECT_FALSE(choice->ActiveInHierarchy()) << "closed by the choice";
    EXPECT_GT(World().Time().Scale(), 0) << "the game goes on";
    const game::Weapon* inHand = weapons->CurrentWeapon();
    ASSERT_EQ(inHand, weapons->WeaponSet.Slots[shotgun].Instance());
    EXPECT_EQ(inHand->Name, "Shotgun");
    EXPECT_TRUE(inHand->Owner().ActiveInHierarchy()) << "shown";
    EXPECT_EQ(inHand->Owner().Parent(), weapons->WeaponSet.Slots[shotgun].Placeholder.Get()) << "in his fist";
    EXPECT_FALSE(weapons->WeaponSet.Slots[0].WeaponInstance->ActiveInHierarchy()) << "the fists put away";
    EXPECT_EQ(shown->Sprite, inHand->image) << "the panel shows the shotgun";
    Seconds(0.5f);
    Screenshot("weapon-chosen");

    // The close button leaves the weapon in hand as it was, and so does the back key.
    tap("Interface/Hud/Weapon");
    ASSERT_TRUE(choice->ActiveInHierarchy());
    tap("Interface/ChooseWeapon/Panel/Close");
    EXPECT_FALSE(choice->ActiveInHierarchy());
    EXPECT_GT(World().Time().Scale(), 0);
    EXPECT_EQ(weapons->CurrentWeapon(), inHand);
    tap("Interface/Hud/Weapon");
    Tap(Key::Escape);
    Frames(3);
    EXPECT_FALSE(choice->ActiveInHierarchy()) << "so does the back key";
    EXPECT_FALSE(World().Find("Interface/Screens/Pause")) << "without pausing the game";
    EXPECT_GT(World().Time().Scale(), 0);

    // And the fists' slot puts the gun away again.
    tap("Interface/Hud/Weapon");
    tap("Interface/ChooseWeapon/Panel/Slot1");
    EXPECT_EQ(weapons->CurrentWeapon()->WeaponNameInList, game::WeaponNameList::Fists);
    EXPECT_FALSE(inHand->Owner().ActiveInHierarchy()) << "the shotgun put away";
}

TEST_F(CombatPlay, OnATouchScreenHisLockedSlotIsBoughtForGemsFromTheWeaponChoiceAndRefusedWhileTheyAreShort) {
    const int extra = weapons->WeaponSet.FirstSlotOfType(game::WeaponSlotTypes::Universal);
    ASSERT_GE(extra, 0) << "a slot to buy";
    const game::WeaponSlot& slot = weapons->WeaponSet.Slots[extra];
    ASSERT_NE(slot.BuyToUnlock.Get(), nullptr);
    ASSERT_FALSE(slot.Available()) << "locked at the start";
    const std::string path = fmt::format("Interface/ChooseWeapon/Panel/Slot{}", extra + 1);
    const int price = slot.BuyToUnlock->ShopVariables.price;
    game::PlayerInfoManager& counters = *game::PlayerInfoManager::Instance();
    counters.ChangeInfoValue(game::PlayerInfoType::Gems, price - 1 - game::PlayerInfoManager::Gems(), false);
    const auto text = [&](std::string_view of) { return World().Find(of)->Get<engine::Text>()->Content; };
    const engine::Button* yes = game::UniversalYesNoPanel::Instance()->YesButton.Get();
    ASSERT_NE(yes, nullptr);

    TapOn("Interface/Hud/Weapon");
    engine::Object* button = World().Find(path);
    const auto* icon = button->Find("Icon")->Get<engine::Image>();
    EXPECT_TRUE(button->Get<engine::Button>()->IsInteractable()) << "a locked slot is pressed to buy it";
    EXPECT_TRUE(icon->Owner().ActiveInHierarchy());
    EXPECT_NE(icon->Sprite, nullptr) << "it shows its lock";
    const auto lock = icon->Sprite;

    // One gem short: the offer names the price, and its yes does nothing.
    TapOn(path);
    ASSERT_TRUE(Offered()) << "a tap on the lock offers the slot";
    EXPECT_EQ(text("Dialog/Content/Card/Header"), "BUY SLOT?");
    EXPECT_EQ(text("Dialog/Content/Card/Message"),
              fmt::format("Do you realy want to buy {} for {} gems?", slot.BuyToUnlock->ShopVariables.Name, price));
    EXPECT_FALSE(yes->IsInteractable()) << "refused while the gems are short";
    Screenshot("slot-offer-short");
    TapOn("Dialog/Content/Card/Buttons/Yes");
    EXPECT_TRUE(Offered()) << "a dead yes";
    TapOn("Dialog/Content/Card/Buttons/No");
    EXPECT_FALSE(Offered());
    EXPECT_FALSE(slot.Available()) << "still locked";
    EXPECT_EQ(game::PlayerInfoManager::Gems(), price - 1) << "nothing paid";
    EXPECT_TRUE(World().Find("Interface/ChooseWeapon")->ActiveInHierarchy()) << "the choice stays open";

    // With the gems: yes pays and the slot opens, empty, for the next weapon he takes.
    counters.ChangeInfoValue(game::PlayerInfoType::Gems, 5, false);
    TapOn(path);
    ASSERT_TRUE(Offered());
    EXPECT_TRUE(yes->IsInteractable());
    TapOn("Dialog/Content/Card/Buttons/Yes");
    EXPECT_FALSE(Offered());
    EXPECT_TRUE(slot.Available()) << "bought";
    EXPECT_EQ(game::PlayerInfoManager::Gems(), 4) << "for its price";
    EXPECT_NE(icon->Sprite, lock) << "the lock is gone";
    EXPECT_FALSE(button->Get<engine::Button>()->IsInteractable()) << "an empty slot has nothing to draw";
    EXPECT_EQ(World().Time().Scale(), 0) << "the choice still waits for him";
    Screenshot("slot-bought");
    TapOn("Interface/ChooseWeapon/Panel/Close");

    // The rifle he picks up goes there, the shotgun keeping its own slot, and he draws it from the new one.
    CrateAtHisFeet("RifleCrate.yaml");
    Seconds(0.5f);
    ASSERT_NE(slot.Instance(), nullptr) << "the rifle takes the bought slot";
    EXPECT_EQ(slot.Instance()->Name, "Assault rifle");
    TapOn("Interface/Hud/Weapon");
    EXPECT_TRUE(button->Get<engine::Button>()->IsInteractable());
    TapOn(path);
    EXPECT_EQ(weapons->CurrentWeapon(), slot.Instance());
    EXPECT_EQ(
        slot.Instance()->Owner().Parent(),
        weapons->WeaponSet.Slots[weapons->WeaponSet.FirstSlotOfType(game::WeaponSlotTypes::Main)].Placeholder.Get())
        << "in his fist, where a rifle is held";

    Restart("Game");
    Seconds(1);
    EXPECT_TRUE(World().Find("Hero")->Get<game::WeaponController>()->WeaponSet.Slots[extra].Available())
        << "bought for good";
}

/// The weapons the city's crates hold, each taken up from its crate at the hero's feet into its slot, drawn with its
/// digit and used through the fire button on a gangster in the street.
class WeaponsPlay : public CombatPlay {
protected:
    void SetUp() override {
        CombatPlay::SetUp();
        sparring->Owner().SetActive(false);
    }
    /// Frees `slot` (as the shop would), walks over `crate` and draws what it held.
    void TakeUp(std::string_view crate, int slot) {
        weapons->UnEquipWeapon(slot);
        CrateAtHisFeet(crate);
        Seconds(0.5f);
        static constexpr std::array kDigits = {Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5};
        Draw(kDigits.at(slot));
    }
    /// The same for a gun: the one in his hand, or null with a failure unless it is the one called `name`.
    game::RangedWeapon* TakeUpGun(std::string_view crate, int slot, std::string_view name) {
        TakeUp(crate, slot);
        game::RangedWeapon* gun = Gun();
        if (!gun || gun->Name != name) {
            ADD_FAILURE() << "from " << crate << " he holds " << (gun ? gun->Name : "no gun") << ", not " << name;
            return nullptr;
        }
        return gun;
    }
    /// A gangster of the city's own at `at`, facing the hero and walking to `to`.
    game::BaseNPC* Walker(const Vec3& at, const Vec3& to) {
        auto* rival = World().Find("Rival")->Get<game::ObjectRespawner>();
        engine::Object* made = game::PoolManager::Instance().GetFromPool(*rival->ObjectPrefab, at, hero->Rotation());
        made->SetActive(true);
        made->SetRotation(engine::LookRotation(engine::Normalized(engine::Flat(to - at))));
        auto* npc = made->FindInChildren<game::BaseNPC>();
        npc->ChangeController(game::BaseNPC::NPCControllerType::Simple);
        if (auto* walk = dynamic_cast<game::SimpleHumanoidController*>(npc->CurrentController()))
            walk->SetMovePoint(to);
        return npc;
    }
    /// The first projectile of kind T in flight, if any.
    template <typename T>
    T* InFlight() const {
        std::array<T*, 8> found{};
        const int count = game::PoolManager::Instance().GetItemInUse(std::span<T*>(found));
        for (int i = 0; i < count; ++i)
            if (found[i]->Owner().ActiveInHierarchy()) return found[i];
        return nullptr;
    }
    std::string_view Pose() const { return hero->Get<engine::Animator>()->CurrentStateName(1); }
    /// Holds the fire button until `done` holds or `seconds` pass; whether it came to hold.
    bool HoldFire(const std::function<bool()>& done, float seconds) {
        Press(Key::MouseLeft);
        const bool held = WaitFor(done, seconds);
        Release(Key::MouseLeft);
        return held;
    }
    /// Takes the picture `name` the first time `now` holds, marking `taken`.
    void PictureOnce(bool now, bool& taken, std::string_view name) {
        if (!now || taken) return;
        Screenshot(name);
        taken = true;
    }
};

/// A melee weapon and the swing it is used with.
struct Blade {
    const char* crate;
    const char* name;
    const char* pose;      ///< the state of the weapons' layer while it swings
    const char* leftGrip;  ///< where a two-handed weapon takes his left hand, on the weapon; none for one hand
};

class MeleePlay : public WeaponsPlay, public testing::WithParamInterface<Blade> {};

TEST_P(MeleePlay, TheFireButtonSwingsItAtAGangsterAtArmsLengthWholeBlowsAtATime) {
    const Blade& blade = GetParam();
    TakeUp(blade.crate, 1);
    auto* weapon = dynamic_cast<game::MeleeWeapon*>(weapons->CurrentWeapon());
    ASSERT_NE(weapon, nullptr) << "2 draws the melee slot";
    ASSERT_EQ(weapon->Name, blade.name);
    EXPECT_TRUE(weapon->Owner().ActiveInHierarchy()) << "in his hand";
    const Vec3 ahead = engine::Normalized(engine::Flat(hero->Forward()));
    game::HitEntity* gangster = Gangster(engine::WithY(hero->Position(), 0.1f) + ahead * 1.1f);
    Frames(2);
    const float health = gangster->Health.Current;
    bool swung = false, pictured = false;
    const engine::Object* grip = blade.leftGrip ? weapon->Owner().Find(blade.leftGrip) : nullptr;
    const engine::Object* leftHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    float farthest = 0;
    const bool hurt = HoldFire(
        [&] {
            if (grip && weapon->InMove() && Pose() == blade.pose) {
                farthest = std::max(farthest, engine::Distance(leftHand->Position(), grip->Position()));
            }
            swung |= Pose() == blade.pose;
            if (swung && !pictured) Frames(4);  // into the swing
            PictureOnce(swung, pictured, std::string("melee-") + blade.name);
            return gangster->Health.Current < health;
        },
        3);
    ASSERT_TRUE(hurt) << "the " << blade.name << " reaches him";
    EXPECT_TRUE(swung) << "the " << blade.pose << " swing plays";
    const float lost = health - gangster->Health.Current;
    EXPECT_GE(lost, weapon->Damage - 0.01f);
    EXPECT_NEAR(std::fmod(lost + 0.01f, weapon->Damage), 0.01f, 0.02f) << "whole blows, one per swing";
    if (blade.leftGrip) {
        ASSERT_NE(grip, nullptr);
        EXPECT_LT(farthest, 0.06f) << "his left hand stays on the " << blade.name << " through the swing";
    }
}

INSTANTIATE_TEST_SUITE_P(Blades, MeleePlay,
                         testing::Values(Blade{"KnifeCrate.yaml", "Knife", "Stab", nullptr},
                                         Blade{"BatCrate.yaml", "Bat", "Swing", "Bat/LeftGrip"}),
                         [](const auto& info) { return std::string(info.param.name); });

/// A gun and how it is held: in the right hand alone, the left arm hanging, or with the left hand on its grip.
struct Hold {
    const char* crate;
    int slot;
    const char* name;
    const char* carry;     ///< the state of the weapons' layer while he only has it in hand
    const char* aim;       ///< while he aims it
    const char* shoot;     ///< and while it fires
    const char* leftGrip;  ///< where his left hand holds it, on the gun; none for one hand
    bool shouldered;       ///< a long gun, raised to his right shoulder to aim
};

class HoldPlay : public WeaponsPlay, public testing::WithParamInterface<Hold> {
protected:
    /// A picture of him from one side, his left by default (in his own axes, x to his right and z ahead), the game
    /// held still while it is drawn and the view put back after.
    void ScreenshotFromTheSide(std::string_view name, Vec3 side = engine::kLeft) {
        const Vec3 chest = hero->Position() + engine::kUp * 1.25f;
        ScreenshotFrom(chest + engine::Normalized(engine::Flat(hero->Owner().TransformDirection(side))) * 2.6f +
                           engine::kUp * 0.2f,
                       chest, name);
        Frames(1);
    }
};

TEST_P(HoldPlay, AOneHandedGunLeavesTheLeftArmHangingAndALongGunIsCarriedAndAimedWithTheLeftHandOnItsForeEnd) {
    const Hold& gun = GetParam();
    ASSERT_NE(TakeUpGun(gun.crate, gun.slot, gun.name), nullptr);
    const engine::Object* chest = hero->Owner().Find("metarig/hips/spine/chest");
    const engine::Object* leftHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    const engine::Object* rightHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    const engine::Object* grip = gun.leftGrip ? Gun()->Owner().Find(gun.leftGrip) : nullptr;
    ASSERT_TRUE(chest && leftHand && rightHand);
    ASSERT_EQ(grip != nullptr, gun.leftGrip != nullptr) << "the gun's grip";
    // A gun carried on the shoulder has a grip for his right hand; one in his fist hangs from it.
    const engine::Object* rightGrip = Gun()->Owner().Find("RightGrip");
    // Where his hands are: the right on the gun, the left on its grip or hanging by his side below the chest.
    const auto held = [&](std::string_view when) {
        if (rightGrip) {
            EXPECT_LT(engine::Distance(rightHand->Position(), rightGrip->Position()), 0.08f)
                << when << ": his right hand on the " << gun.name << "'s grip";
        }
        if (grip) {
            EXPECT_LT(engine::Distance(leftHand->Position(), grip->Position()), 0.05f)
                << when << ": his left hand on the " << gun.name;
            // Measured from where the right hand holds it: its grip, or the gun's own origin in his fist.
            const Vec3 trigger = rightGrip ? rightGrip->Position() : Gun()->Owner().Position();
            const float ahead = engine::Dot(grip->Position() - trigger, Gun()->Muzzle->Forward());
            EXPECT_GT(ahead, 0.05f) << when << ": the left hand in front of the right, along the gun";
            EXPECT_LT(engine::Distance(grip->Position(), Gun()->Muzzle->Position()),
                      engine::Distance(rightHand->Position(), Gun()->Muzzle->Position()))
                << when << ": the grip nearer the muzzle than the trigger hand";
        } else {
            const Vec3 hand = chest->InverseTransformPoint(leftHand->Position());
            EXPECT_LT(hand.y, -0.25f) << when << ": his left hand hangs well below his chest, not up by the gun";
            EXPECT_LT(hand.x, -0.12f) << when << ": by his left side";
            EXPECT_LT(std::abs(hand.z), 0.15f) << when << ": neither reaching forward nor behind him";
        }
    };
    const engine::Object* rightShoulder = hero->Owner().Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R");
    const engine::Object* rightHip = hero->Owner().Find("metarig/hips/thigh.R");
    ASSERT_TRUE(rightShoulder && rightHip);
    // Only in hand, a rifle, submachine gun or laser is carried across his body: the muzzle low, ahead and to his
    // left, not hanging straight down from his fist; standing still and running alike. A pistol's free arm swings as
    // he runs.
    const auto carried = [&](std::string_view when, bool running) {
        EXPECT_EQ(Pose(), gun.carry) << when;
        if (grip || !running) held(when);
        const Vec3 muzzle = hero->Owner().InverseTransformPoint(Gun()->Muzzle->Position());
        const Vec3 along = hero->Owner().InverseTransformDirection(Gun()->Muzzle->Forward());
        if (std::string_view(gun.carry) == "WaistCarrying") {
            // The shotgun before him at his waist, straight ahead and a little low, its grip in his right hand just
            // ahead of his hip: across him like the rifles, its long barrel hung down along his left leg.
            const Vec3 hip = hero->Owner().InverseTransformPoint(rightHip->Position());
            const Vec3 hand = hero->Owner().InverseTransformPoint(rightHand->Position());
            EXPECT_NEAR(hand.x, hip.x, 0.12f) << when << ": the grip hand by his right hip, not across at his middle";
            EXPECT_GT(hand.y - hip.y, 0.05f) << when << ": the grip hand at his waist, not down by his thigh";
            EXPECT_LT(hand.y - hip.y, 0.3f) << when << ": the grip hand at his waist, not up at his chest";
            EXPECT_GT(hand.z - hip.z, 0.1f) << when << ": the grip ahead of his hip, the gun not in his side";
            EXPECT_LT(std::abs(muzzle.x), 0.2f) << when << ": the muzzle before him, " << muzzle.x << " m aside";
            EXPECT_GT(muzzle.z, 0.75f) << when << ": the muzzle well ahead of him";
            EXPECT_GT(muzzle.y - hip.y, -0.3f) << when << ": the muzzle at his waist, not down by his knees";
            EXPECT_LT(muzzle.y - hip.y, 0.25f) << when << ": the muzzle at his waist, not up at his chest";
            EXPECT_GT(along.z, 0.85f) << when << ": pointing ahead, " << along.z;
            EXPECT_LT(along.y, 0.0f) << when << ": a little low, " << along.y;
            EXPECT_GT(along.y, -0.45f) << when << ": not hanging down, " << along.y;
            EXPECT_LT(std::abs(along.x), 0.3f) << when << ": not turned across his body, " << along.x;
            return;
        }
        if (std::string_view(gun.carry) != "Carrying") return;
        EXPECT_LT(muzzle.x, -0.15f) << when << ": the muzzle off to his left";
        EXPECT_LT(muzzle.y, chest->Position().y - hero->Position().y - 0.2f) << when << ": the muzzle low";
        EXPECT_GT(muzzle.z, 0.4f) << when << ": ahead of him";
        EXPECT_LT(along.y, -0.2f) << when << ": pointing down ahead, " << along.y;
        EXPECT_GT(along.y, -0.75f) << when << ": not hanging straight down, " << along.y;
        EXPECT_GT(along.z, 0.3f) << when << ": forwards, " << along.z;
        EXPECT_LT(along.x, -0.2f) << when << ": across his body, " << along.x;
    };
    // A launcher rests on his shoulder with both elbows bent under it, the right hand on its grip and the left under
    // its front: not held out before him at arm's length on straight arms.
    const auto bentArms = [&](std::string_view when) {
        if (std::string_view(gun.carry) != "ShoulderCarrying") return;
        for (const char* side : {"L", "R"}) {
            const std::string arm = fmt::format("metarig/hips/spine/chest/shoulder.{0}/upper_arm.{0}", side);
            const engine::Object* upper = hero->Owner().Find(arm);
            const engine::Object* fore = hero->Owner().Find(fmt::format("{}/forearm.{}", arm, side));
            const engine::Object* hand = hero->Owner().Find(fmt::format("{0}/forearm.{1}/hand.{1}", arm, side));
            ASSERT_TRUE(upper && fore && hand);
            const Vec3 a = engine::Normalized(fore->Position() - upper->Position());
            const Vec3 b = engine::Normalized(hand->Position() - fore->Position());
            const float bend = std::acos(std::clamp(engine::Dot(a, b), -1.0f, 1.0f)) * engine::kRadToDeg;
            EXPECT_GT(bend, 45) << when << ": his " << side << " elbow bent only " << bend << " degrees";
        }
    };
    Seconds(0.5f);
    carried("in hand", false);
    bentArms("in hand");
    Screenshot(std::string("carry-behind-") + gun.name);
    ScreenshotFromTheSide(std::string("carry-side-") + gun.name);
    // From his right, where a stock by his hip would show going into him.
    ScreenshotFromTheSide(std::string("carry-right-") + gun.name, engine::kRight);
    Press(Key::W);
    Seconds(1);
    carried("running", true);
    Release(Key::W);
    Seconds(0.5f);

    AimAt(12, 1.2f);
    EXPECT_EQ(Pose(), gun.aim);
    held("aiming");
    bentArms("aiming");
    if (gun.shouldered) {
        // Up at the shoulder, where his eye looks along it, not held low at his chest.
        EXPECT_LT(std::abs(rightHand->Position().y - rightShoulder->Position().y), 0.08f)
            << "the gun's grip at the height of his right shoulder, off by "
            << rightHand->Position().y - rightShoulder->Position().y;
    }
    // The barrel points where the crosshair does, so that the shot's tracer leaves along it.
    const engine::Vec2 off = BarrelOffAim(12);
    EXPECT_LT(std::abs(off.x), 8) << "the barrel turned " << off.x << " degrees right of the crosshair";
    EXPECT_LT(std::abs(off.y), 8) << "the barrel raised " << off.y << " degrees over the crosshair";
    Screenshot(std::string("aim-behind-") + gun.name);
    ScreenshotFromTheSide(std::string("aim-side-") + gun.name);
    bool fired = false;
    HoldFire(
        [&] {
            if (Pose() != gun.shoot) return false;
            Frames(2);  // into the shot's kick
            fired = Pose() == gun.shoot;
            Screenshot(std::string("fire-behind-") + gun.name);
            return true;
        },
        2);
    EXPECT_TRUE(fired) << "the " << gun.shoot << " state plays as it fires";
    if (fired) held("firing");
    Release(Key::MouseRight);
    // Let go, it goes back to how it is carried, not down to his side on the way.
    bool dropped = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            dropped |= Pose() == "Relaxed";
            return Pose() == gun.carry;
        },
        2))
        << "back to " << gun.carry << ", still " << Pose();
    EXPECT_EQ(dropped, std::string_view(gun.carry) == "Relaxed") << "by way of the bare arms' pose";
}

INSTANTIATE_TEST_SUITE_P(
    Guns, HoldPlay,
    testing::Values(Hold{"PistolCrate.yaml", 2, "Pistol", "Relaxed", "PistolAiming", "PistolShooting", nullptr, false},
                    Hold{"PulsePistolCrate.yaml", 2, "Pulse pistol", "Relaxed", "PistolAiming", "PistolShooting",
                         nullptr, false},
                    Hold{"SmgCrate.yaml", 2, "Submachine gun", "Carrying", "Aiming", "Shooting", "LeftGrip", true},
                    Hold{"RifleCrate.yaml", 3, "Assault rifle", "Carrying", "Aiming", "Shooting", "LeftGrip", true},
                    Hold{"ShotgunCrate.yaml", 3, "Shotgun", "WaistCarrying", "Aiming", "Shooting", "LeftGrip", true},
                    Hold{"LaserCrate.yaml", 3, "Laser", "Carrying", "Aiming", "Shooting", "LeftGrip", true},
                    Hold{"GrenadeLauncherCrate.yaml", 4, "Grenade launcher", "ShoulderCarrying", "ShoulderAiming",
                         "ShoulderShooting", "LeftGrip", false},
                    Hold{"IncendiaryLauncherCrate.yaml", 4, "Incendiary launcher", "ShoulderCarrying", "ShoulderAiming",
                         "ShoulderShooting", "LeftGrip", false},
                    Hold{"MinesCrate.yaml", 4, "Mines", "ShoulderCarrying", "ShoulderAiming", "ShoulderShooting",
                         "LeftGrip", false},
                    Hold{"HomingLauncherCrate.yaml", 4, "Homing launcher", "ShoulderCarrying", "ShoulderAiming",
                         "ShoulderShooting", "LeftGrip", false},
                    Hold{"RocketLauncherCrate.yaml", 4, "Rocket launcher", "ShoulderCarrying", "ShoulderAiming",
                         "ShoulderShooting", "LeftGrip", false}),
    [](const auto& info) {
        std::string name = info.param.name;
        std::erase(name, ' ');
        return name;
    });

TEST_F(WeaponsPlay, AClickOfFireAloneRaisesThePistolShootsAndHoldsItUpForTheNextClick) {
    Draw(Key::Digit3);
    game::RangedWeapon* pistol = Gun();
    ASSERT_NE(pistol, nullptr);
    ASSERT_EQ(pistol->Name, "Pistol");
    const engine::Object* hand = hero->Owner().Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    const engine::Object* shoulder = hero->Owner().Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R");
    ASSERT_TRUE(hand && shoulder);
    // Held up, his gun hand is at the height of his shoulder; hanging, half an arm below it.
    const auto raised = [&] { return hand->Position().y > shoulder->Position().y - 0.15f; };
    Seconds(0.5f);
    ASSERT_FALSE(raised()) << "the pistol hangs at his side before he fires";
    const int loaded = pistol->AmmoInCartridgeCount();
    // The right button is never touched: a click of the left alone.
    Tap(Key::MouseLeft);
    Seconds(0.15f);
    EXPECT_EQ(pistol->AmmoInCartridgeCount(), loaded - 1) << "the click fires one round";
    int lowered = 0;
    for (int frame = 0; frame < 30; ++frame) {
        lowered += !raised();
        if (frame == 15) Screenshot("pistol-clicked");
        Frames(1);
    }
    EXPECT_EQ(lowered, 0) << "frames of the half second after the shot with his arm dropped";
    // A second click finds it still up, and shoots from there.
    Tap(Key::MouseLeft);
    Seconds(0.15f);
    EXPECT_TRUE(raised());
    EXPECT_EQ(pistol->AmmoInCartridgeCount(), loaded - 2);
    Seconds(1.5f);
    EXPECT_FALSE(raised()) << "not firing, he lowers it again";
    EXPECT_EQ(Pose(), "Relaxed");
    // Held, the button alone keeps it up round after round.
    int down = 0;
    Press(Key::MouseLeft);
    Seconds(0.2f);
    for (int frame = 0; frame < 60; ++frame) {
        down += !raised();
        Frames(1);
    }
    const int shots = loaded - 2 - pistol->AmmoInCartridgeCount();
    Screenshot("pistol-held");
    Release(Key::MouseLeft);
    EXPECT_EQ(down, 0) << "frames of held fire with his arm dropped";
    EXPECT_GE(shots, 2) << "held fire shoots round after round";
}

TEST_F(WeaponsPlay, TheFistsThrowALeftJabAndARightCrossThatReachOutAndPutAGangsterAtArmsLengthDown) {
    Draw(Key::Digit1);
    ASSERT_NE(weapons->CurrentWeapon(), nullptr);
    ASSERT_EQ(weapons->CurrentWeapon()->Name, "Fists");
    const engine::Object* chest = hero->Owner().Find("metarig/hips/spine/chest");
    const engine::Object* leftHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    const engine::Object* rightHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R");
    ASSERT_TRUE(chest && leftHand && rightHand);
    game::HumanoidStatusNPC* gangster = Gangster(hero->Position() + engine::Normalized(engine::Flat(hero->Forward())));
    ASSERT_NE(gangster, nullptr);
    // How far ahead of his chest a fist is.
    const auto reach = [&](const engine::Object* hand) { return chest->InverseTransformPoint(hand->Position()).z; };
    // How high beside his chest a fist is: up in guard by his chin, or hanging by his hip.
    const auto height = [&](const engine::Object* hand) { return chest->InverseTransformPoint(hand->Position()).y; };
    float jab = 0, cross = 0;
    float rightInJab = -1, leftInCross = -1;
    bool jabPictured = false, crossPictured = false;
    // Each blow is a left or a right at random: held long enough, he throws both.
    Press(Key::MouseLeft);
    const bool both = WaitFor(
        [&] {
            // The other fist, as the punch is at its longest.
            if (Pose() == "Jab" && reach(leftHand) > jab) {
                jab = reach(leftHand);
                rightInJab = height(rightHand);
            }
            if (Pose() == "Cross" && reach(rightHand) > cross) {
                cross = reach(rightHand);
                leftInCross = height(leftHand);
            }
            PictureOnce(jab > 0.45f, jabPictured, "fists-jab");
            PictureOnce(cross > 0.45f, crossPictured, "fists-cross");
            return jab > 0.45f && cross > 0.45f && gangster->IsDead();
        },
        8);
    Release(Key::MouseLeft);
    EXPECT_TRUE(both) << "the left reached " << jab << " m ahead of his chest, the right " << cross
                      << " m, and the gangster has " << gangster->Health.Current << " health";
    EXPECT_GT(rightInJab, -0.15f) << "the right fist stays up in guard while the left punches";
    EXPECT_GT(leftInCross, -0.15f) << "the left fist stays up in guard while the right punches";
}

TEST_F(WeaponsPlay, TheRifleFiresWhileTheButtonIsHeldAndPutsAGangsterDown) {
    game::RangedWeapon* rifle = TakeUpGun("RifleCrate.yaml", 3, "Assault rifle");
    ASSERT_NE(rifle, nullptr);
    AimAt(12, 1.2f);
    game::HitEntity* gangster = Gangster(Ahead(12));
    Frames(2);
    const int loaded = rifle->AmmoInCartridgeCount();
    bool flashed = false, traced = false, pictured = false;
    const bool down = HoldFire(
        [&] {
            flashed |= FlashAt(*rifle->Muzzle);
            traced |= Particles("Combat/Trace") > 0;
            PictureOnce(flashed && traced, pictured, "rifle-firing");
            return gangster->IsDead();
        },
        4);
    Release(Key::MouseRight);
    ASSERT_TRUE(down) << "held fire puts him down";
    EXPECT_TRUE(flashed) << "muzzle flash";
    EXPECT_TRUE(traced) << "tracer";
    EXPECT_LE(rifle->AmmoInCartridgeCount(), loaded - 3) << "one button held, round after round";
}

TEST_F(WeaponsPlay, TheLasersBeamRunsFromItsMuzzleToWhereItHitsAGangster) {
    game::RangedWeapon* laser = TakeUpGun("LaserCrate.yaml", 3, "Laser");
    ASSERT_NE(laser, nullptr);
    AimAt(10, 1.2f);
    game::HitEntity* gangster = Gangster(Ahead(10));
    Frames(2);
    const auto* tracer = laser->Owner().Get<game::LaserTracer>();
    ASSERT_NE(tracer, nullptr);
    std::vector<Vec3> beam;
    const bool hit = HoldFire(
        [&] {
            if (gangster->Health.Current < gangster->Health.Max && tracer->CurrentLaser() &&
                tracer->CurrentLaser()->PositionCount() >= 2) {
                beam = tracer->CurrentLaser()->WorldPositions();
                return true;
            }
            return false;
        },
        3);
    Frames(4);  // the flash gone, the beam stays a moment
    Screenshot("laser-firing");
    Release(Key::MouseRight);
    ASSERT_TRUE(hit) << "the beam hurts him";
    const Vec3 muzzle = laser->Muzzle->Position();
    EXPECT_LT(engine::Distance(beam.front(), muzzle), 0.3f) << "from the muzzle";
    EXPECT_LT(engine::Distance(beam.back(), laser->LastHitPosition), 0.05f) << "to where the shot ended";
    // It ends on his body, not at his feet's point nor beyond him.
    const Vec3 axis = engine::WithY(gangster->Position(), beam.back().y);
    EXPECT_LT(engine::Distance(engine::Flat(beam.back()), engine::Flat(axis)), 0.6f) << "at him";
    EXPECT_LT(engine::Distance(muzzle, beam.back()), engine::Distance(muzzle, axis)) << "on his near side";
    EXPECT_GT(beam.back().y, gangster->Position().y + 0.5f) << "about his chest";
}

TEST_F(WeaponsPlay, TheGrenadeLaunchersRoundArcsAndBurstsAmongTheGangsters) {
    game::RangedWeapon* launcher = TakeUpGun("GrenadeLauncherCrate.yaml", 4, "Grenade launcher");
    ASSERT_NE(launcher, nullptr);
    AimAt(14, 0.3f);
    const Vec3 at = Ahead(14);
    game::HitEntity* gangster = Gangster(at);
    Frames(2);
    const float start = launcher->Muzzle->Position().y;
    float top = start;
    Vec3 last{};
    bool flew = false, pictured = false;
    const bool hurt = HoldFire(
        [&] {
            if (auto* grenade = InFlight<game::BallisticProjectile>()) {
                flew = true;
                last = grenade->Position();
                top = std::max(top, last.y);
                PictureOnce(engine::Distance(engine::Flat(last), engine::Flat(hero->Position())) > 6, pictured,
                            "grenade-flight");
            }
            return gangster->Health.Current < gangster->Health.Max;
        },
        4);
    Frames(3);
    Screenshot("grenade-burst");
    Release(Key::MouseRight);
    ASSERT_TRUE(flew) << "a round leaves the launcher";
    ASSERT_TRUE(hurt) << "its burst hurts him";
    EXPECT_GT(top, start + 0.4f) << "it climbs over the line it was aimed along";
    EXPECT_LT(engine::Distance(engine::Flat(last), engine::Flat(at)), 3) << "and comes down where it was aimed";
    EXPECT_EQ(InFlight<game::BallisticProjectile>(), nullptr) << "gone in its burst";
}

TEST_F(WeaponsPlay, TheHomingLauncherFromTheShoulderFliesStraightAndBurstsOnAGangster) {
    game::RangedWeapon* launcher = TakeUpGun("HomingLauncherCrate.yaml", 4, "Homing launcher");
    ASSERT_NE(launcher, nullptr);
    AimAt(20, 1.2f);
    const Vec3 at = Ahead(20);
    game::HitEntity* gangster = Gangster(at);
    Frames(2);
    std::vector<Vec3> path;
    bool pictured = false;
    const bool hurt = HoldFire(
        [&] {
            if (auto* missile = InFlight<game::HomingProjectile>()) {
                path.push_back(missile->Position());
                PictureOnce(path.size() > 8, pictured, "homing-flight");
            }
            return gangster->Health.Current < gangster->Health.Max;
        },
        4);
    Frames(3);
    Screenshot("homing-burst");
    Release(Key::MouseRight);
    ASSERT_GE(path.size(), 3u) << "a missile flies";
    ASSERT_TRUE(hurt) << "and bursts on him";
    // Along one line, without gravity: every point within a hand of the line from its first to its last.
    const Vec3 along = engine::Normalized(path.back() - path.front());
    float off = 0;
    for (const Vec3& point : path) off = std::max(off, engine::Length(engine::Cross(point - path.front(), along)));
    EXPECT_LT(off, 0.2f) << "straight";
    EXPECT_LT(engine::Distance(engine::Flat(path.back()), engine::Flat(at)), 2) << "to him";
}

TEST_F(WeaponsPlay, AMineLaidInTheStreetArmsAndBurstsUnderAGangsterWhoWalksOntoIt) {
    game::RangedWeapon* layer = TakeUpGun("MinesCrate.yaml", 4, "Mines");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->WeaponNameInList, game::WeaponNameList::Mines) << "its kills are the mines', not a launcher's";
    AimAt(5, 0);
    game::MineProjectile* mine = nullptr;
    HoldFire([&] { return (mine = InFlight<game::MineProjectile>()) != nullptr; }, 2);
    Release(Key::MouseRight);
    ASSERT_NE(mine, nullptr) << "a mine is thrown";
    EXPECT_FALSE(mine->Armed()) << "not armed as it leaves his hand";
    Seconds(1.5f);
    const Vec3 lying = mine->Position();
    EXPECT_LT(lying.y, 0.3f) << "it lies on the street";
    const float off = engine::Distance(engine::Flat(lying), engine::Flat(hero->Position()));
    EXPECT_GT(off, 1.5f) << "a few metres ahead";
    EXPECT_LT(off, 9) << "a few metres ahead";
    Screenshot("mine-laid");
    ASSERT_TRUE(WaitFor([&] { return mine->Armed(); }, 2)) << "armed two seconds after it was thrown";
    // A gangster beyond it walks across it towards the hero.
    const Vec3 towards = engine::Normalized(engine::Flat(hero->Position() - lying));
    game::BaseNPC* walker = Walker(engine::WithY(lying, 0.1f) - towards * 4.0f, lying + towards * 1.5f);
    game::HitEntity* gangster = walker->StatusNpc.Get();
    bool pictured = false;
    const bool blown = WaitFor(
        [&] {
            if (!pictured && engine::Distance(engine::Flat(walker->Position()), engine::Flat(lying)) < 1.5f) {
                Screenshot("mine-walker");
                pictured = true;
            }
            return !mine->Owner().ActiveInHierarchy();
        },
        10);
    Frames(2);
    Screenshot("mine-burst");
    ASSERT_TRUE(blown) << "he set it off";
    EXPECT_LT(gangster->Health.Current, gangster->Health.Max) << "and it hurt him";
}

TEST_F(WeaponsPlay, TheRobotCarriesItsRifleAndAimsItAlongTheCrosshairWithItsLeftHandOnTheForeEnd) {
    ASSERT_NO_FATAL_FAILURE(BecomeTheRobot());
    Draw(Key::Digit2);
    ASSERT_NE(Gun(), nullptr);
    ASSERT_EQ(Gun()->Name, "Assault rifle") << "2 chooses its rifle";
    const engine::Object* leftHand =
        hero->Owner().Find("metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L");
    const engine::Object* grip = Gun()->Owner().Find("LeftGrip");
    ASSERT_TRUE(leftHand && grip);
    Seconds(0.5f);
    EXPECT_EQ(Pose(), "Carrying");
    EXPECT_LT(engine::Distance(leftHand->Position(), grip->Position()), 0.05f) << "carried, its left hand on it";
    Screenshot("robot-rifle-carried");
    AimAt(12, 1.2f);
    EXPECT_EQ(Pose(), "Aiming");
    EXPECT_LT(engine::Distance(leftHand->Position(), grip->Position()), 0.05f)
        << "aimed, its left hand on the fore-end, off by " << engine::Distance(leftHand->Position(), grip->Position());
    const engine::Vec2 off = BarrelOffAim(12);
    EXPECT_LT(std::abs(off.x), 8) << "the barrel turned " << off.x << " degrees right of the crosshair";
    EXPECT_LT(std::abs(off.y), 8) << "the barrel raised " << off.y << " degrees over the crosshair";
    Screenshot("robot-rifle-aimed");
    Release(Key::MouseRight);
}

TEST_F(WeaponsPlay, TheRobotsEyesFireTwoBeamsFromItsVisorThatHurtAGangster) {
    ASSERT_NO_FATAL_FAILURE(BecomeTheRobot());
    Draw(Key::Digit3);
    auto* eyes = dynamic_cast<game::FireEyes*>(Gun());
    ASSERT_NE(eyes, nullptr) << "3 chooses its eyes";
    const engine::Object* head = hero->Owner().Find("metarig/hips/spine/chest/neck/head");
    ASSERT_NE(head, nullptr);
    AimAt(10, 1.2f);
    game::HitEntity* gangster = Gangster(Ahead(10));
    Frames(2);
    const auto* tracer = eyes->Owner().Get<game::FireEyesTracer>();
    ASSERT_NE(tracer, nullptr);
    std::vector<Vec3> left, right;
    std::string pose(Pose());
    bool eyesPose = pose == "EyeAiming";
    Press(Key::MouseLeft);
    const bool hit = WaitFor(
        [&] {
            if (Pose() != pose) eyesPose &= Pose().starts_with("Eye");
            pose = Pose();
            if (gangster->Health.Current < gangster->Health.Max && tracer->CurrentLaser() && tracer->SecondLaser() &&
                tracer->CurrentLaser()->PositionCount() >= 2 && tracer->SecondLaser()->PositionCount() >= 2) {
                right = tracer->CurrentLaser()->WorldPositions();
                left = tracer->SecondLaser()->WorldPositions();
                return true;
            }
            return false;
        },
        3);
    Screenshot("robot-eyes");
    // Its eyes need no hands: its head aims and its arms hang, rather than holding up a gun it has not got.
    EXPECT_TRUE(eyesPose) << "its own poses, aiming and firing; last " << pose;
    engine::Object* shoulder = hero->Owner().Find("metarig/hips/spine/chest/shoulder.R");
    const engine::Object* hand = shoulder->Find("upper_arm.R/forearm.R/hand.R");
    EXPECT_LT(hand->Position().y, shoulder->Position().y - 0.3f) << "the arm down at its side";
    Release(Key::MouseLeft);
    Release(Key::MouseRight);
    ASSERT_TRUE(hit) << "its eyes' beams hurt him";
    for (const auto* beam : {&left, &right}) {
        EXPECT_LT(engine::Distance(beam->front(), head->Position()), 0.3f) << "from its head";
        EXPECT_LT(engine::Distance(engine::Flat(beam->back()), engine::Flat(gangster->Position())), 0.8f) << "to him";
    }
    EXPECT_GT(engine::Distance(left.front(), right.front()), 0.04f) << "one from each eye";
    EXPECT_FALSE(eyes->IsFiniteAmmo) << "they never run dry";
}

// A shot kicks the view a few degrees and lets it settle back, as much at seven frames a second as at sixty: the
// aim must not swing away from where the crosshair was.
TEST_F(CombatPlay, AtSevenFramesASecondAsAtSixtyAShotKicksTheViewAFewDegreesAndItSettlesBack) {
    sparring->Owner().SetPosition(sparring->Position() + Vec3(25, 0, 0));
    const auto line = [] { return game::TargetManager::Instance()->GetCameraScreenPointToRay().Direction; };
    for (const Key gun : {Key::Digit3, Key::Digit4, Key::Digit5}) {
        Draw(gun);
        for (const float rate : {60.0f, 7.0f}) {
            Seconds(1.5f);
            const Vec3 before = line();
            float most = 0;
            Press(Key::MouseLeft);
            for (float t = 0; t < 1.2f; t += 1 / rate) {
                GetHost().Frame(1 / rate);
                if (t > 0.1f) Release(Key::MouseLeft);
                most = std::max(most, engine::Angle(before, line()));
            }
            Release(Key::MouseLeft);
            const float left = engine::Angle(before, line());
            EXPECT_LT(most, 8) << Gun()->Name << " at " << rate << " frames a second";
            EXPECT_LT(left, 1) << Gun()->Name << " at " << rate << " frames a second, left off the aim";
        }
    }
}

}  // namespace
}  // namespace support
