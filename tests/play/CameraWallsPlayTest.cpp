#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "ShopFronts.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/camera/CameraManager.h"
#include "game/camera/MultiCamera.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/collision/TransparencyManager.h"
#include "game/camera/config/Config.h"
#include "game/combat/DamageType.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/BaseNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleStatus.h"
#include "support/PlayTest.h"

namespace game {
namespace {

using engine::Vec3;

constexpr Vec3 kOpenStreet{11.2f, 0.1f, -160};  ///< on the avenue north of the start

/// The hero in the city where the view must come close to him or go round him: with his back to the house fronts
/// along the avenue and the street trees, under a shop's awning, and turned round by the player.
class CameraWallsPlayTest : public support::PlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LaunchWithHero("Game"));
        head = hero->Get<engine::Animator>()->Bone("head");
        ASSERT_NE(head, nullptr);
        Seconds(1.5f);
    }

    MultiCamera& Camera() const { return *CameraManager::Instance()->CameraStack; }
    engine::Physics& Physics() const { return App().State<engine::Physics>(); }

    /// Puts the hero somewhere, facing `yaw` degrees, and lets the camera settle behind him.
    void Place(const Vec3& at, float yaw) {
        hero->SetPose(at, engine::Euler(0, yaw, 0));
        hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
        CameraManager::Instance()->GetCurrentCameraMode()->Reset();
        Seconds(2);
    }

    /// The vehicle parked at `name`; a hero who is out of its sector is taken beside its place until it stands there.
    void TakeParked(const char* name, DrivableVehicle*& car) {
        engine::Object* place = World().Find(name);
        ASSERT_NE(place, nullptr);
        auto* parking = place->Get<VehicleParking>();
        if (!parking->Parked()) {
            PlayerInteractionsManager::Instance()->TeleportPlayerToPosition(place->Position() - place->Right() * 8.0f,
                                                                            place->Rotation());
            WaitFor([&] { return parking->Parked() != nullptr; }, 8);
        }
        car = parking->Parked();
        ASSERT_NE(car, nullptr);
    }
    /// Stands him by the car's left side and, E pressed, waits until he sits at the wheel, able to get out.
    void GetIn(const DrivableVehicle& car) {
        auto* interactions = PlayerInteractionsManager::Instance();
        hero->SetPosition(car.Position() - car.Right() * 3.0f + car.Forward() * 0.4f);
        Frames(10);
        WaitUncovered(6);
        Tap(engine::Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 8));
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 5));
    }

    /// The solid thing nearest along a level ray at chest height, if one is that near.
    std::optional<engine::RaycastHit> Solid(const Vec3& from, const Vec3& direction, float within,
                                            engine::LayerMask mask = engine::kAllLayers) const {
        const auto hit = Physics().Raycast({from + engine::kUp * 1.2f, direction}, within,
                                           {.Mask = mask, .Triggers = engine::QueryTriggers::Ignore});
        if (!hit || CameraCollision::Instance()->GetCollisionClass(*hit->Collider) != CollisionClass::Collision) {
            return std::nullopt;
        }
        return hit;
    }
    /// The shop front at his right as the game starts: a point of its glass at his feet's height, the way out of it
    /// and the way along it.
    struct ShopFront {
        Vec3 Point, Out, Along;
    };
    void FindTheShopFront(ShopFront& front) const {
        const Vec3 start = hero->Position();
        const auto wall = Solid(start, hero->Right(), 10);
        ASSERT_TRUE(wall) << "no shop front at his right at the start";
        front.Point = engine::WithY(wall->Point, start.y);
        front.Out = engine::Normalized(engine::Flat(wall->Normal));
        front.Along = engine::Cross(engine::kUp, front.Out);
    }
    /// Puts him `gap` metres off the front, facing along it one way (`way` 1) or the other (-1); the way he faces.
    Vec3 PlaceAlong(const ShopFront& front, float way, float gap) {
        const Vec3 facing = front.Along * way;
        Place(front.Point + front.Out * gap, std::atan2(facing.x, facing.z) * engine::kRadToDeg);
        return facing;
    }
    /// The name of a collider that stops the camera and holds the point, or nothing.
    std::string SolidAt(const Vec3& point) const {
        for (engine::Collider* touching : Physics().OverlapSphere(point, 0.05f)) {
            if (CameraCollision::Instance()->GetCollisionClass(*touching) == CollisionClass::Collision) {
                return touching->Owner().Name;
            }
        }
        return {};
    }

    /// What a player sees of him from where the camera stands.
    struct Seen {
        float toHead = 0;     ///< metres from the camera to his head
        float headShare = 0;  ///< of the screen's height his head spans
        Vec3 headOnScreen;    ///< pixels, z the depth
        bool headInView = false;
        bool headOverMiddle = false;  ///< his head covers the middle of the screen
        std::string inside;           ///< what the camera stands in
    };
    Seen Look() const {
        Seen seen;
        const Vec3 eye = Camera().Position();
        seen.toHead = engine::Distance(eye, head->Position());
        constexpr float kHeadRadius = 0.13f;
        const float spans = 2 * std::atan(kHeadRadius / seen.toHead) * engine::kRadToDeg;
        seen.headShare = spans / Camera().fieldOfView();
        seen.headOnScreen = Camera().WorldToScreenPoint(head->Position());
        const auto size = glm::vec2(ScreenSize);
        seen.headInView = seen.headOnScreen.z > 0 && seen.headOnScreen.x > 0 && seen.headOnScreen.x < size.x &&
                          seen.headOnScreen.y > 0 && seen.headOnScreen.y < size.y;
        const float radiusPixels = seen.headShare * size.y / 2;
        seen.headOverMiddle =
            seen.headOnScreen.z > 0 &&
            glm::distance(glm::vec2(seen.headOnScreen.x, seen.headOnScreen.y), size / 2.0f) < radiusPixels;
        seen.inside = SolidAt(eye);
        return seen;
    }
    static std::string Describe(const Seen& seen) {
        return fmt::format("head {:.2f} m off, {:.0f}% of the screen's height, at ({:.0f}, {:.0f}){}{}", seen.toHead,
                           seen.headShare * 100, seen.headOnScreen.x, seen.headOnScreen.y,
                           seen.headOverMiddle ? ", over the middle" : "",
                           seen.inside.empty() ? "" : ", the camera in " + seen.inside);
    }

    /// The name of what stands between the camera and his head, the glass of a shop window too, or nothing.
    std::string Hiding() const {
        const auto between =
            Physics().Linecast(Camera().Position(), head->Position(), {.Triggers = engine::QueryTriggers::Ignore});
        if (!between || &between->Collider->Owner() == hero || between->Collider->Owner().IsChildOf(*hero)) return {};
        return between->Collider->Owner().Name;
    }

    /// How near the camera came to him over some frames.
    struct Closeness {
        int frames = 0;
        int inHim = 0;                      ///< frames with the lens inside his capsule
        int ghost = 0;                      ///< frames with him faded to less than half
        float nearest = engine::kInfinity;  ///< metres from the camera to his head
        std::string where;                  ///< the nearest frame, told
        std::string inside;                 ///< frames with the camera in something solid
    };
    /// Runs `seconds` of frames `frame` long, `each` before every one, watching how near the camera comes to him; a
    /// picture every half second, named after `name`.
    Closeness Watch(const std::string& name, float seconds, float frame, const std::function<void(int)>& each = {}) {
        const auto* capsule = hero->Get<engine::CapsuleCollider>();
        Closeness seen;
        for (float time = 0; time < seconds; time += frame, ++seen.frames) {
            if (each) each(seen.frames);
            GetHost().Frame(frame);
            const Vec3 eye = Camera().Position();
            // The lens in his capsule: within its radius of the segment between the centres of its two round ends.
            const Vec3 middle = hero->Position() + hero->Rotation() * capsule->Center();
            const float reach = std::max(capsule->Height() / 2 - capsule->Radius(), 0.0f);
            const Vec3 low = middle - engine::kUp * reach, high = middle + engine::kUp * reach;
            const float up = reach > 0 ? engine::Clamp01(engine::Dot(eye - low, high - low) / (4 * reach * reach)) : 0;
            if (engine::Distance(eye, low + (high - low) * up) < capsule->Radius()) ++seen.inHim;
            const float alpha = TransparencyManager::GetAlpha(*hero);
            if (alpha < 0.5f) ++seen.ghost;
            const Seen now = Look();
            if (now.toHead < seen.nearest) {
                seen.nearest = now.toHead;
                seen.where = fmt::format("frame {}: {}, his alpha {:.2f}", seen.frames, Describe(now), alpha);
            }
            if (!now.inside.empty()) seen.inside += fmt::format(" frame {}: {};", seen.frames, now.inside);
            if (seen.frames % std::max(1, static_cast<int>(0.5f / frame)) == 0) {
                Screenshot(fmt::format("{}-{}", name, seen.frames));
            }
        }
        return seen;
    }
    /// Never in him nor so near that he is faded to a ghost: he is seen whole.
    static void ExpectSeenWhole(const std::string& name, const Closeness& seen) {
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_EQ(seen.inHim, 0) << name << ": frames of " << seen.frames << " with the lens inside his body";
        EXPECT_EQ(seen.ghost, 0) << name << ": frames of " << seen.frames << " with him faded to a ghost";
        EXPECT_GT(seen.nearest, 1.2f) << name << ": metres from the camera to his head at the nearest, " << seen.where;
    }

    engine::Object* head = nullptr;
};

// His back to a house front or a street tree, near and a little farther off: the camera comes in before it, over
// his right shoulder, and never into it or behind his skull. A step off, his head and shoulder stand at the side of
// the screen with the way ahead open; right against it there is no room behind him to see him from, and the view
// turns aside along it until there is.
TEST_F(CameraWallsPlayTest, WithHisBackToAHouseOrATreeTheViewComesInOverHisShoulder) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const engine::LayerMask slender = engine::MaskOf(engine::LayerNamed("SimpleStaticObject"));
    const Vec3 start = hero->Position();
    std::optional<engine::RaycastHit> trunk;
    for (float bearing = 0; bearing < 360 && !trunk; bearing += 5) {
        trunk = Solid(start, engine::Euler(0, bearing, 0) * engine::kForward, 30, slender);
    }
    ASSERT_TRUE(trunk) << "no street tree near the start";
    struct Case {
        const char* Name;
        const engine::RaycastHit& Face;
        float Gap;  ///< metres from it to where he stands
    };
    const Case cases[] = {
        {"wall", *wall, 0.4f},  {"wall", *wall, 0.8f},  {"wall", *wall, 1.5f},
        {"tree", *trunk, 0.4f}, {"tree", *trunk, 1.0f},
    };
    for (const Case& test : cases) {
        const std::string name = fmt::format("{}-{:.1f}", test.Name, test.Gap);
        const Vec3 out = engine::Normalized(engine::Flat(test.Face.Normal));
        Place(engine::WithY(test.Face.Point, start.y) + out * test.Gap, std::atan2(out.x, out.z) * engine::kRadToDeg);
        const Seen seen = Look();
        EXPECT_EQ(seen.inside, "") << name;
        // Seen from well off, turned aside along the front, his small head may stand where the view looks.
        EXPECT_FALSE(seen.headOverMiddle && seen.headShare > 0.15f) << name << ": " << Describe(seen);
        EXPECT_LT(seen.headShare, 0.5f) << name << ": " << Describe(seen);
        EXPECT_TRUE(seen.headInView) << name << ": " << Describe(seen);
        EXPECT_EQ(Hiding(), "") << name << ": hides him";
        // Held close in, the camera sees through him rather than into his back; well off, he is drawn whole.
        const game::TransparencyManager* fading = game::TransparencyManager::Find();
        const bool seeThrough = fading && fading->IsFading(*hero);
        if (seen.toHead < 1) {
            EXPECT_TRUE(seeThrough) << name << ": " << Describe(seen);
            // Nearer than 0.8 m his back would fill half the picture: he is gone whole.
            if (seen.toHead < 0.75f) {
                EXPECT_LT(TransparencyManager::GetAlpha(*hero), 0.05f) << name;
            }
        } else if (seen.toHead > 1.5f) {
            EXPECT_FALSE(seeThrough) << name << ": " << Describe(seen);
        }
        Screenshot(name);
    }
}

// His back to the sedan parked by the kerb, close up and a step off, at its side and at its tail: nobody drives it, so
// it stands in the way as a wall does and the view turns aside along it until it has room to stand off his head,
// rather than held in against him with his faded body over half the picture. Where it still comes near, he fades
// out: half at 1.2 m off his head, gone whole from 0.8 m in.
TEST_F(CameraWallsPlayTest, WithHisBackToAParkedSedanTheViewTurnsAsideAndStandsOffHim) {
    engine::Object* place = World().Find("Vehicles/Sedan");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    DrivableVehicle& car = *parking->Parked();
    engine::Object& body = car.Owner();
    const Vec3 start = hero->Position();
    struct Case {
        const char* Name;
        Vec3 Out;   ///< from the car's middle, in its own axes
        float Gap;  ///< metres from its side to where he stands
    };
    const Case cases[] = {
        {"side", {1, 0, 0}, 0.3f},
        {"side", {1, 0, 0}, 0.7f},
        {"side", {1, 0, 0}, 1.2f},
        {"tail", {0, 0, -1}, 0.4f},
    };
    for (const Case& test : cases) {
        const std::string name = fmt::format("sedan-{}-{:.1f}", test.Name, test.Gap);
        const Vec3 out = engine::Normalized(engine::Flat(body.Rotation() * test.Out));
        // Its face at the height of his hips, found from outside.
        const Vec3 outside = engine::WithY(body.Position(), start.y + 0.8f) + out * 6.0f;
        std::optional<engine::RaycastHit> face;
        for (const engine::RaycastHit& hit :
             Physics().RaycastAll({outside, -out}, 6, {.Triggers = engine::QueryTriggers::Ignore})) {
            if (!face && hit.Collider && hit.Collider->Owner().IsChildOf(body)) face = hit;
        }
        ASSERT_TRUE(face) << name << ": the ray in never met it";
        ASSERT_EQ(CameraCollision::Instance()->GetCollisionClass(*face->Collider), CollisionClass::Collision) << name;
        Place(engine::WithY(face->Point, start.y) + out * test.Gap, std::atan2(out.x, out.z) * engine::kRadToDeg);
        ASSERT_NE(parking->Parked(), nullptr) << name << ": the car drove off";
        const Seen seen = Look();
        Screenshot(name);
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_GT(seen.toHead, 0.8f) << name << ": held in against him, " << Describe(seen);
        EXPECT_TRUE(seen.headInView) << name << ": " << Describe(seen);
        EXPECT_LT(seen.headShare, 0.4f) << name << ": " << Describe(seen);
        EXPECT_EQ(Hiding(), "") << name << ": hides him";
        // As near as it stands, he is as faded.
        const float alpha = TransparencyManager::GetAlpha(*hero);
        if (seen.toHead < 1.1f) {
            EXPECT_LT(alpha, 0.5f) << name << ": " << Describe(seen);
        } else if (seen.toHead > 1.3f) {
            EXPECT_FLOAT_EQ(alpha, 1) << name << ": " << Describe(seen);
        }
    }
}

// The camera held in against him, as a tight spot has it, he fades out whole; the gangster before him and the pistol
// in its crate on the pavement beside him, whose paint is his, stay drawn whole.
TEST_F(CameraWallsPlayTest, FadedOutWithTheCameraAgainstHimHeFadesAloneAndWhatSharesHisPaintStaysWhole) {
    const Vec3 out = engine::kForward, side = engine::kRight;
    const Vec3 at = kOpenStreet;
    // Held in close, as a wall he cannot turn from would hold it.
    CameraManager::Instance()->GetCurrentCameraMode()->Configuration()->SetFloat("Default", "Distance", 0.3f);
    Place(at, 0);
    const auto& rival = World().GetAssets().Get<engine::Template>("templates/npc/gang_plum_1.yaml");
    engine::Object* gangster = PoolManager::Instance().GetFromPool(*rival, at + out * 3.5f - side * 0.8f);
    gangster->SetActive(true);
    gangster->SetRotation(engine::Euler(0, 180, 0));
    gangster->FindInChildren<BaseNPC>()->ChangeController(BaseNPC::NPCControllerType::Simple);
    const auto& crate = World().GetAssets().Get<engine::Template>("templates/world/pickups/PistolCrate.yaml");
    engine::Object* pickup = PoolManager::Instance().GetFromPool(*crate, at + out * 1.8f + side * 1.2f);
    pickup->SetActive(true);
    Seconds(1.5f);

    std::vector<const engine::Material*> paint;
    for (const engine::Renderer* renderer : hero->FindAllInChildren<engine::Renderer>()) {
        for (const auto& material : renderer->Materials) paint.push_back(material.get());
    }
    // What of them shares his paint, and so faded with him while the fading wrote his materials.
    std::vector<const engine::Renderer*> sharing;
    for (const engine::Object* other : {gangster, pickup}) {
        for (const engine::Renderer* renderer : other->FindAllInChildren<engine::Renderer>()) {
            const bool shares = std::any_of(renderer->Materials.begin(), renderer->Materials.end(), [&](const auto& m) {
                return std::find(paint.begin(), paint.end(), m.get()) != paint.end();
            });
            if (shares) sharing.push_back(renderer);
        }
    }
    ASSERT_FALSE(sharing.empty()) << "nothing shares his paint";
    const Seen seen = Look();
    ASSERT_LT(seen.toHead, 0.75f) << Describe(seen);
    EXPECT_LT(TransparencyManager::GetAlpha(*hero), 0.05f) << Describe(seen);
    for (const engine::Renderer* renderer : sharing) {
        EXPECT_FLOAT_EQ(renderer->Alpha(), 1) << renderer->Owner().Name;
        for (const auto& material : renderer->Materials) {
            EXPECT_FLOAT_EQ(material->BaseColor.a, 1) << renderer->Owner().Name << ", " << material->Name;
        }
    }
    EXPECT_TRUE(Camera().WorldToScreenPoint(gangster->Position() + engine::kUp).z > 0) << "the gangster out of view";
    Screenshot("faded-beside-a-gangster");
}

// Walked into a shop front and pressed to its glass, the player turns the view round to look out at the street, as
// if his back were to the glass, and holds it there; then he steps away from it. There is no room between him and the
// glass for the camera, so it slides along the front over his shoulder until it has room to see him: never in him,
// never where he is out of the picture or hidden, and stepping off, his head never fills the screen: as he walks on
// along the front a wall comes in behind the turned view at once, and the camera stands where its room was weighed,
// over his shoulder, not as far back from his head alone.
TEST_F(CameraWallsPlayTest, PressedToAShopFrontWithTheViewTurnedAwayHeStaysInView) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    const float intoIt = std::atan2(-out.x, -out.z) * engine::kRadToDeg;
    const Vec3 start = hero->Position();
    Place(engine::WithY(wall->Point, start.y) + out * 0.8f, intoIt);
    // Walked into it with W, until the glass stops him.
    Press(engine::Key::W);
    Seconds(1);
    Release(engine::Key::W);
    Seconds(0.5f);
    ASSERT_LT(engine::Dot(hero->Position() - wall->Point, out), 0.5f) << "he is not against the front";
    const auto hips = hero->Get<engine::Animator>()->Bone("hips");
    const auto judge = [&](const std::string& name) {
        const Seen seen = Look();
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_GT(seen.toHead, 0.6f) << name << ": " << Describe(seen);
        EXPECT_GT(engine::Distance(Camera().Position(), hips->Position()), 0.5f) << name << ": in his body";
        EXPECT_TRUE(seen.headInView) << name << ": " << Describe(seen);
        EXPECT_LT(seen.headShare, 0.35f) << name << ": " << Describe(seen);
        EXPECT_EQ(Hiding(), "") << name << ": hides him";
    };
    // Half round with the mouse, to look out at the street, and held there with small nudges.
    for (int frame = 0; frame < 12; ++frame) {
        MoveMouse({45, 0});
        Frames(1);
    }
    for (int frame = 0; frame < 60; ++frame) {
        MoveMouse({frame % 2 ? 2.0f : -2.0f, 0});
        Frames(1);
        judge(fmt::format("turned away, frame {}", frame));
        if (frame == 30) Screenshot("glass-turned-away");
    }
    EXPECT_LT(engine::Dot(Camera().Forward(), -out), 0.5f) << "the view was not turned away from the glass";
    // He steps off the glass, out to the street.
    Press(engine::Key::W);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        judge(fmt::format("stepping away, frame {}", frame));
        if (frame == 10) Screenshot("glass-stepping-away");
    }
    Release(engine::Key::W);
}

// Out on the pavement with his back to a shop and the view turned down on him, as a fall or a look down has it: the
// camera that the house front brings in stays below the shop's awning, which only the camera keeps out of, and the
// awning never comes between it and him.
TEST_F(CameraWallsPlayTest, UnderAShopsAwningTheViewStaysOutOfItsStripes) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    const engine::QueryOptions awnings{.Mask = engine::MaskOf(engine::LayerNamed("CameraObstacle"))};
    // He stands before the middle of the first awning along this front.
    const std::optional<Vec3> under = support::UnderAnAwning(Physics(), *wall);
    ASSERT_TRUE(under) << "no shop with an awning along the front";
    Place(*under + Vec3(0, 0.1f, 0) + out * 2.5f, std::atan2(out.x, out.z) * engine::kRadToDeg);
    for (int frame = 0; frame < 40 && Camera().Forward().y > -std::sin(35 * engine::kDegToRad); ++frame) {
        MoveMouse({0, -10});
        Frames(1);
    }
    ASSERT_LT(Camera().Forward().y, -std::sin(30 * engine::kDegToRad)) << "the view did not turn down";
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        const Vec3 eye = Camera().Position();
        EXPECT_EQ(SolidAt(eye), "") << "frame " << frame;
        EXPECT_FALSE(Physics().Linecast(eye, head->Position(), awnings))
            << "frame " << frame << ": the awning hides him";
        if (frame == 59) {
            Screenshot("under-the-awning");
            EXPECT_TRUE(Look().headInView) << Describe(Look());
        }
    }
}

// The player turns the view half round with the mouse, to face him, and lets go. Standing, the view holds where the
// mouse left it, at its own height, with him in it; it swung back behind him after a second and a half, and W then
// walked him the way he had faced. W walks him the way the view looks, off from the camera, and it follows behind.
TEST_F(CameraWallsPlayTest, TurnedRoundToFaceHimTheViewHoldsAndWWalksHimTheWayItLooks) {
    Place(kOpenStreet, 0);
    const auto pitch = [&] { return std::asin(Camera().Forward().y) * engine::kRadToDeg; };
    const auto yaw = [&] { return std::atan2(Camera().Forward().x, Camera().Forward().z) * engine::kRadToDeg; };
    const float level = pitch();
    for (int frame = 0; frame < 10; ++frame) {
        MoveMouse({50, 0});
        Frames(1);
    }
    Frames(1);
    const float turned = yaw();
    ASSERT_GT(std::abs(turned), 160) << "not turned round";
    EXPECT_TRUE(Look().headInView) << "facing him";
    float farthest = 0, steepest = 0;
    for (int frame = 0; frame < 180; ++frame) {
        Frames(1);
        farthest = std::max(farthest, std::abs(std::remainder(yaw() - turned, 360.0f)));
        steepest = std::max(steepest, std::abs(pitch() - level));
    }
    Screenshot("held-facing-him");
    EXPECT_LT(farthest, 2) << "degrees the view turned by itself while he stood";
    EXPECT_LT(steepest, 3) << "degrees the view tipped while he stood";
    EXPECT_TRUE(Look().headInView) << Describe(Look());

    const Vec3 looking = engine::Normalized(engine::Flat(Camera().Forward()));
    const Vec3 from = hero->Position();
    Press(engine::Key::W);
    Seconds(1.5f);
    Release(engine::Key::W);
    const Vec3 walked = engine::Flat(hero->Position() - from);
    ASSERT_GT(engine::Length(walked), 1) << "he did not walk";
    EXPECT_GT(engine::Dot(engine::Normalized(walked), looking), 0.95f) << "W did not walk him the way the view looks";
    EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(hero->Forward())), looking), 0.9f) << "he faces elsewhere";
    Seconds(0.5f);
    Screenshot("walked-the-way-it-looks");
    EXPECT_GT(engine::Dot(engine::Normalized(engine::Flat(Camera().Forward())), looking), 0.95f)
        << "the view turned away from the way he walked";
    EXPECT_TRUE(Look().headInView) << Describe(Look());
}

// Out of a car he has driven round a corner, the view the player had turned aside goes over smoothly to behind him,
// and he faces the way the car does: the view does not snap, nor look back into the car.
TEST_F(CameraWallsPlayTest, GettingOutOfACarTheViewGoesOverSmoothlyToBehindHimFacingTheCarsWay) {
    auto* interactions = PlayerInteractionsManager::Instance();
    DrivableVehicle* sedan = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeParked("Vehicles/Sedan", sedan));
    DrivableVehicle& car = *sedan;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Press(engine::Key::W);
    Press(engine::Key::D);
    Seconds(2.5f);
    Release(engine::Key::D);
    Seconds(1);
    Release(engine::Key::W);
    Press(engine::Key::S);
    ASSERT_TRUE(WaitFor([&] { return std::abs(car.Speed()) < 1; }, 8));
    Release(engine::Key::S);
    Seconds(1);
    for (int frame = 0; frame < 30; ++frame) {
        MoveMouse({4, 0});
        Frames(1);
    }
    Seconds(0.3f);
    const auto yaw = [](const Vec3& v) { return std::atan2(v.x, v.z) * engine::kRadToDeg; };
    const float carWay = yaw(car.Forward());
    ASSERT_GT(std::abs(std::remainder(carWay, 360.0f)), 30) << "the car did not turn the corner";
    ASSERT_GT(std::abs(std::remainder(yaw(Camera().Forward()) - carWay, 360.0f)), 20) << "the view was not turned";
    Tap(engine::Key::E);
    float last = yaw(Camera().Forward());
    float largest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        const float now = yaw(Camera().Forward());
        largest = std::max(largest, std::abs(std::remainder(now - last, 360.0f)));
        last = now;
        if (frame == 20) Screenshot("getting-out");
    }
    EXPECT_FALSE(interactions->inVehicle);
    EXPECT_LT(largest, 4) << "degrees the view turned in one frame";
    EXPECT_NEAR(std::remainder(yaw(hero->Forward()) - carWay, 360.0f), 0, 5) << "he does not face the car's way";
    EXPECT_NEAR(std::remainder(last - carWay, 360.0f), 0, 5) << "the view is not behind him";
    const Seen seen = Look();
    EXPECT_TRUE(seen.headInView) << Describe(seen);
    EXPECT_EQ(seen.inside, "");
    Screenshot("out");
}

// E pressed on the sedan's kerb side with the view behind him, he walks round its nose to the driver's door on the
// road side: the view goes round with him, so it is never left on the car's far side, looking at him through or over
// the car, or pressed in between him and its flank with him a ghost.
TEST_F(CameraWallsPlayTest, WalkingRoundAParkedCarToItsDoorTheViewGoesRoundWithHimOutsideTheCar) {
    auto* interactions = PlayerInteractionsManager::Instance();
    DrivableVehicle* sedan = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeParked("Vehicles/Sedan", sedan));
    DrivableVehicle& car = *sedan;
    engine::Object& body = car.Owner();
    const Vec3 right = engine::Normalized(engine::Flat(car.Right()));
    Place(car.Position() + right * 2.2f + car.Forward() * 0.5f, std::atan2(-right.x, -right.z) * engine::kRadToDeg);
    WaitUncovered(6);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->MovePlayerToVehicle(); }, 2)) << "E did not start the walk";
    const auto ofTheCar = [&](const engine::Collider* collider) {
        return collider && (&collider->Owner() == &body || collider->Owner().IsChildOf(body));
    };
    int frames = 0, inside = 0, pressed = 0, behindIt = 0;
    std::string last;
    for (; frames < 600 && !interactions->inVehicle; ++frames) {
        Frames(1);
        if (CameraManager::Instance()->GetCurrentCameraMode()->Type() != game::Type::ThirdPerson) break;
        const Seen seen = Look();
        if (!seen.inside.empty() && inside++ == 0) Screenshot("in-a-solid");
        const auto near = Physics().OverlapSphere(Camera().Position(), 0.8f);
        if (TransparencyManager::GetAlpha(*hero) < 0.5f && std::any_of(near.begin(), near.end(), ofTheCar) &&
            pressed++ == 0) {
            Screenshot("pressed-to-the-car");
        }
        const auto between =
            Physics().Linecast(Camera().Position(), head->Position(), {.Triggers = engine::QueryTriggers::Ignore});
        if (between && ofTheCar(between->Collider) && behindIt++ == 0) Screenshot("behind-the-car");
        if (!seen.inside.empty() || pressed || behindIt) last = Describe(seen);
        if (frames % 40 == 0) Screenshot(fmt::format("walk-{:03d}", frames));
    }
    ASSERT_GT(frames, 60) << "he was seated without a walk";
    EXPECT_EQ(inside, 0) << "frames of " << frames << " with the camera in a solid, " << last;
    EXPECT_LT(pressed, 5) << "frames of " << frames << " with him a ghost, the camera against the car";
    EXPECT_LT(behindIt, 5) << "frames of " << frames << " with the car between the camera and his head";
}

// Getting out of the sedan at speed throws him out limp: the view follows him out and through his fall, never left
// behind on an empty road, and it keeps looking the way the car was going, so that when he gets up it is behind him
// facing that way, not turned round to the car or back the way it came.
TEST_F(CameraWallsPlayTest, ThrownOutOfAMovingCarTheViewFollowsHimTheWayTheCarWent) {
    DrivableVehicle* sedan = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeParked("Vehicles/Sedan", sedan));
    DrivableVehicle& car = *sedan;
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Press(engine::Key::W);
    const bool fast = WaitFor([&] { return car.Speed() > 35; }, 8);
    Release(engine::Key::W);
    ASSERT_TRUE(fast) << car.Speed() << " km/h";
    const Vec3 going = engine::Normalized(engine::Flat(car.MainRigidbody()->Velocity()));
    const auto offGoing = [&](const Vec3& v) {
        return std::abs(std::remainder(std::atan2(v.x, v.z) - std::atan2(going.x, going.z), 2 * engine::kPi)) *
               engine::kRadToDeg;
    };
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 1)) << "he was not thrown out";
    int lost = 0;
    int frames = 0;
    float farthest = 0;
    bool shot = false;
    for (; frames < 60 * 8 && player->CurrentRagdoll(); ++frames) {
        Frames(1);
        engine::Object* ragdoll = player->CurrentRagdoll();
        engine::Object* hips = ragdoll ? ragdoll->Find("metarig/hips") : nullptr;
        const Vec3 body = hips ? hips->Position() : head->Position();
        const Vec3 onScreen = Camera().WorldToScreenPoint(body);
        const bool seen = onScreen.z > 0 && onScreen.x > 0 && onScreen.x < ScreenSize.x && onScreen.y > 0 &&
                          onScreen.y < ScreenSize.y;
        lost += !seen;
        farthest = std::max(farthest, engine::Distance(Camera().Position(), body));
        if (!shot && frames == 40) Screenshot("thrown-out"), shot = true;
        if (frames % 30 == 29) {
            EXPECT_LT(offGoing(Camera().Forward()), 45) << "frame " << frames << " of his fall";
        }
    }
    ASSERT_EQ(player->CurrentRagdoll(), nullptr) << "he never got up";
    EXPECT_EQ(lost, 0) << "frames of " << frames << " with him out of the picture";
    // The car's camera stands farther back at speed; left behind, it would be the length of his slide.
    EXPECT_LT(farthest, 12) << "metres the camera was left behind";
    Seconds(1.5f);
    Screenshot("up-again");
    EXPECT_LT(offGoing(Camera().Forward()), 30) << "degrees off the way the car went";
    EXPECT_TRUE(Look().headInView) << Describe(Look());
}

// The motorcycle on the pavement beside the shops: standing with its tail to a shop front and riding off it, and
// riding along the fronts. The camera behind the bike comes in before the house, and where there is no room behind
// it turns aside, never into the rider's head or the house, and he stays in the picture.
TEST_F(CameraWallsPlayTest, OnTheMotorcycleByTheShopFrontsTheViewStaysOutOfThemAndOutOfHisHead) {
    auto* interactions = PlayerInteractionsManager::Instance();
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    const Vec3 along = engine::Cross(engine::kUp, out);
    engine::Object* place = World().Find("Vehicles/Motorcycle");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    DrivableVehicle& bike = *parking->Parked();
    const Vec3 front = engine::WithY(wall->Point, kOpenStreet.y);
    // The rider is drawn on the bike, his head over its seat: the hero's own head stays where he got on.
    const auto judge = [&](const std::string& name) {
        const Seen seen = Look();
        const Vec3 rider = bike.Position() + engine::kUp * 1.5f;
        const Vec3 onScreen = Camera().WorldToScreenPoint(rider);
        const float toRider = engine::Distance(Camera().Position(), rider);
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_GT(toRider, 0.8f) << name << ": metres from the camera to the rider's head";
        EXPECT_TRUE(onScreen.z > 0 && onScreen.x > 0 && onScreen.x < ScreenSize.x && onScreen.y > 0 &&
                    onScreen.y < ScreenSize.y)
            << name << ": the rider's head at " << onScreen.x << ", " << onScreen.y << ", " << toRider << " m off";
        EXPECT_EQ(Hiding(), "") << name << ": hides him";
    };
    struct Case {
        const char* Name;
        Vec3 At;     ///< where the bike stands
        Vec3 Heads;  ///< the way it faces
        float Ride;  ///< seconds ridden on from there
        float Turn;  ///< pixels the mouse turns the view by first, to the right
    };
    const Case cases[] = {
        {"tail-to-the-front", front + out * 1.1f, out, 1, 0},
        {"tail-against-the-front", front + out * 0.75f, out, 1, 0},
        {"along-the-front", front + out * 1.4f - along * 12.0f, along, 2, 0},
        {"along-the-front-looking-back", front + out * 0.7f - along * 12.0f, along, 1, 40},
    };
    for (const Case& test : cases) {
        if (interactions->inVehicle) {
            Tap(engine::Key::E);
            ASSERT_TRUE(WaitFor([&] { return !interactions->inVehicle; }, 3));
            Seconds(1);
        }
        bike.MainRigidbody()->MovePosition(test.At + engine::kUp * 0.05f);
        bike.MainRigidbody()->MoveRotation(engine::LookRotation(test.Heads));
        Seconds(1);
        // He gets on from the street side, not from inside the house beside a bike along its front.
        Vec3 side = engine::Cross(engine::kUp, test.Heads);
        if (engine::Dot(side, out) < 0) side = -side;
        hero->SetPosition(bike.Position() + side * 2.0f);
        Frames(10);
        Tap(engine::Key::E);
        ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << test.Name << ": he did not get on";
        ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 3)) << test.Name << ": not seated";
        Seconds(1.5f);
        for (int frame = 0; frame < 10 && test.Turn != 0; ++frame) {
            MoveMouse({test.Turn, 0});
            Frames(1);
        }
        judge(fmt::format("{}, standing", test.Name));
        Screenshot(fmt::format("{}-standing", test.Name));
        Press(engine::Key::W);
        for (int frame = 0; frame < static_cast<int>(test.Ride * 60); ++frame) {
            Frames(1);
            judge(fmt::format("{}, frame {}", test.Name, frame));
            if (frame % 30 == 15) Screenshot(fmt::format("{}-{}", test.Name, frame));
        }
        Release(engine::Key::W);
        Press(engine::Key::S);
        WaitFor([&] { return bike.Speed() < 5; }, 4);
        Release(engine::Key::S);
    }
}

// A rope shot with Q at a shop front across the pavement: from its first frames the flight's view stands off him, not
// close behind his head, and where the rope ends, flat against the front, he is in the picture.
TEST_F(CameraWallsPlayTest, ARopeFlightToAShopFrontKeepsHimInViewFromTheFirstFrameToTheGlass) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    auto* motor = hero->Get<AnimationController>();
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    // A few metres along from where the front was found, clear of the lane beside it.
    const auto shop =
        Solid(wall->Point + out * 2.0f + engine::Cross(engine::kUp, out) * 5.0f - engine::kUp * 1.2f, -out, 4);
    ASSERT_TRUE(shop) << "no shop front there";
    Place(engine::WithY(shop->Point, kOpenStreet.y) + out * 14.0f, std::atan2(-out.x, -out.z) * engine::kRadToDeg);
    LookAt(shop->Point + engine::kUp * 1.5f);
    // Up from the pavement to the shop's window.
    const auto aimed = [&] {
        const auto hit = Physics().Raycast({Camera().Position(), Camera().Forward()}, 40,
                                           {.Triggers = engine::QueryTriggers::Ignore});
        return hit && hit->Point.y > kOpenStreet.y + 2.5f;
    };
    for (int frame = 0; frame < 60 && !aimed(); ++frame) {
        MoveMouse({0, 4});
        Frames(1);
    }
    ASSERT_TRUE(aimed()) << "the view does not reach the shop's window";
    Frames(5);
    Screenshot("rope-aimed");
    Tap(engine::Key::Q);
    const auto flying = [] { return CameraManager::Instance()->GetCurrentCameraMode()->Type() == game::Type::Fly; };
    ASSERT_TRUE(WaitFor(flying, 1.5f)) << "the rope did not take";
    float nearest = 100;
    int frames = 0;
    for (; frames < 60 * 4 && !motor->IsWallClimbing(); ++frames) {
        Frames(1);
        const Seen seen = Look();
        nearest = std::min(nearest, seen.toHead);
        EXPECT_EQ(seen.inside, "") << "frame " << frames;
        EXPECT_LT(seen.headShare, 0.3f) << "frame " << frames << ": " << Describe(seen);
        if (frames == 3) Screenshot("rope-first-frames");
    }
    ASSERT_TRUE(motor->IsWallClimbing()) << "the rope did not end on the front";
    EXPECT_GT(nearest, 1) << "metres from the camera to his head at the closest, in " << frames << " frames";
    Seconds(1.5f);
    Screenshot("rope-on-the-front");
    const Seen seen = Look();
    EXPECT_EQ(seen.inside, "");
    EXPECT_TRUE(seen.headInView) << Describe(seen);
    EXPECT_LT(seen.headShare, 0.35f) << Describe(seen);
    EXPECT_EQ(Hiding(), "") << "hides him";
}

// Up in the air with F, hovering with his back to a house front, and flying on along it: the flight's view comes in
// before the wall over his shoulder as it does on foot, never into the wall, and his head does not fill the screen.
TEST_F(CameraWallsPlayTest, HoveringOrFlyingAlongAHouseFrontHisHeadDoesNotFillTheView) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    auto* motor = hero->Get<AnimationController>();
    Tap(engine::Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    const float facing = std::atan2(out.x, out.z) * engine::kRadToDeg;
    const auto judge = [&](const std::string& name) {
        const Seen seen = Look();
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_EQ(Hiding(), "") << name << ": hides him";
        EXPECT_FALSE(seen.headOverMiddle) << name << ": " << Describe(seen);
        EXPECT_LT(seen.headShare, 0.5f) << name << ": " << Describe(seen);
        Screenshot(name);
    };
    for (const float gap : {0.5f, 1.0f, 2.0f}) {
        Place(engine::WithY(wall->Point, kOpenStreet.y + 4) + out * gap, facing);
        ASSERT_TRUE(motor->IsSuperFlying());
        judge(fmt::format("hover-{:.1f}", gap));
    }
    // Along the front, a metre off it, the wall at his left hand.
    const Vec3 along = engine::Cross(engine::kUp, out);
    Place(engine::WithY(wall->Point, kOpenStreet.y + 4) + out * 1.0f, std::atan2(along.x, along.z) * engine::kRadToDeg);
    Press(engine::Key::W);
    for (int frame = 0; frame < 60; ++frame) {
        Frames(1);
        if (frame % 20 == 19) judge(fmt::format("along-{}", frame));
    }
    Release(engine::Key::W);
}

// Flying along the avenue at the height of the palms' upper trunks, past one on either side of it: the trunk never
// stands between the camera and him, nor fills the middle of the view, and the camera is never in it.
// Flown past it 0.8 m off, the trunk at his right hand, the chase point over his shoulder trailing him runs through
// the trunk: the view comes in before it, between the trunk and him.
TEST_F(CameraWallsPlayTest, FlyingPastAPalmItsTrunkNeverFillsTheView) {
    const engine::LayerMask slender = engine::MaskOf(engine::LayerNamed("SimpleStaticObject"));
    constexpr float kHigh = 5;  ///< metres over the street: over the trees' trunks, under the palms' fronds
    const Vec3 start = hero->Position();
    std::optional<engine::RaycastHit> trunk;
    for (float bearing = 0; bearing < 360 && !trunk; bearing += 0.5f) {
        trunk = Solid(start + engine::kUp * kHigh, engine::Euler(0, bearing, 0) * engine::kForward, 40, slender);
    }
    ASSERT_TRUE(trunk) << "no palm trunk near the start at " << kHigh << " m";
    const Vec3 stem = engine::WithY(trunk->Point - engine::Normalized(engine::Flat(trunk->Normal)) * 0.2f, start.y);
    auto* motor = hero->Get<AnimationController>();
    const auto solidName = [&](const std::optional<engine::RaycastHit>& hit) {
        return hit && hit->Collider ? hit->Collider->Owner().Name : std::string();
    };
    for (const float beside : {-1.5f, -0.8f, 0.8f, 1.5f}) {
        const std::string name = fmt::format("past-the-palm-{:.1f}", beside);
        Place(start, 0);
        Tap(engine::Key::F);
        ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1)) << name;
        // He flies the way the view looks: along it, towards the trunk, from well short of it.
        const Vec3 way = engine::Normalized(engine::Flat(Camera().Forward()));
        const Vec3 side = engine::Cross(engine::kUp, way);
        hero->SetPosition(stem - way * 14.0f + side * beside + engine::kUp * (kHigh - 1.2f));
        Seconds(0.5f);
        Press(engine::Key::W);
        int hidden = 0, covered = 0, inside = 0;
        int shot = 0;
        for (int frame = 0; frame < 180 && engine::Dot(hero->Position() - stem, way) < 8; ++frame) {
            Frames(1);
            const Seen seen = Look();
            const std::string hiding = Hiding();
            // Near the camera, well short of him, a trunk across the middle fills the picture.
            const auto middle = Physics().Raycast({Camera().Position(), Camera().Forward()}, seen.toHead * 0.6f,
                                                  {.Mask = slender, .Triggers = engine::QueryTriggers::Ignore});
            hidden += !hiding.empty();
            covered += middle.has_value();
            inside += !seen.inside.empty();
            if ((!hiding.empty() || middle || !seen.inside.empty()) && shot < 3) {
                Screenshot(fmt::format("{}-hidden-{}", name, frame)), ++shot;
                ADD_FAILURE() << name << " frame " << frame << ": hidden by '" << hiding << "', in the middle '"
                              << solidName(middle) << "', " << Describe(seen);
            }
            if (std::abs(engine::Dot(hero->Position() - stem, way)) < 0.5f) Screenshot(name);
        }
        Release(engine::Key::W);
        EXPECT_GT(engine::Dot(hero->Position() - stem, way), 0) << name << ": he did not fly past it";
        EXPECT_EQ(hidden, 0) << name << ": frames the trunk hid him";
        EXPECT_EQ(covered, 0) << name << ": frames the trunk filled the middle";
        EXPECT_EQ(inside, 0) << name << ": frames the camera stood in it";
        Tap(engine::Key::F);
        Seconds(1);
    }
}

// Sprinting past the motorcycle parked on the pavement, beside it and straight at it: nobody rides it, so it stops
// the camera as any solid thing does (only its rider's and the water's sensors let the view through), and the camera
// stays out of it, never in its seat or its bars.
TEST_F(CameraWallsPlayTest, SprintingPastAParkedMotorcycleTheViewStaysOutOfIt) {
    engine::Object* place = World().Find("Vehicles/Motorcycle");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    engine::Object& bike = parking->Parked()->Owner();
    int solid = 0;
    for (engine::Collider* collider : bike.FindAllInChildren<engine::Collider>(true)) {
        const CollisionClass seen = CameraCollision::Instance()->GetCollisionClass(*collider);
        EXPECT_EQ(seen, collider->IsTrigger() ? CollisionClass::Trigger : CollisionClass::Collision)
            << collider->Owner().Name;
        solid += seen == CollisionClass::Collision;
    }
    EXPECT_GT(solid, 0) << "nothing of the parked motorcycle stops the camera";
    engine::Bounds drawn;
    for (engine::MeshRenderer* part : bike.FindAllInChildren<engine::MeshRenderer>()) {
        drawn.Min = glm::min(drawn.Min, part->WorldBounds().Min);
        drawn.Max = glm::max(drawn.Max, part->WorldBounds().Max);
    }
    ASSERT_FALSE(drawn.Empty());
    for (const float across : {-0.9f, 0.0f}) {
        Place(bike.Position() + Vec3(across, 0, -6), 0);
        Press(engine::Key::Shift);
        Press(engine::Key::W);
        float nearest = 100;
        for (int frame = 0; frame < 90; ++frame) {
            Frames(1);
            const Vec3 eye = Camera().Position();
            nearest = std::min(nearest, engine::Distance(drawn.ClosestPoint(eye), eye));
            if (frame == 72) Screenshot(fmt::format("past-the-motorcycle-{:.1f}", across));
        }
        Release(engine::Key::W);
        Release(engine::Key::Shift);
        EXPECT_GT(nearest, 0.3f) << "metres from the camera to the motorcycle, " << across << " m across";
    }
}

// Walking on past the motorcycle parked at the start, close by it along the shop front, the view pitched down to
// his height by the mouse, at sixty frames a second and at the few a slow machine draws: the lens ran by the bike's
// side, past the box its body stops things with, and its saddle and tank filled the bottom of the picture. The view
// comes in before it, no nearer than keeps him whole, the bike at most a corner of the picture.
TEST_F(CameraWallsPlayTest, WalkingPastTheParkedMotorcycleItsSaddleDoesNotFillThePicture) {
    engine::Object* place = World().Find("Vehicles/Motorcycle");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    engine::Bounds drawn;
    for (engine::MeshRenderer* part : parking->Parked()->Owner().FindAllInChildren<engine::MeshRenderer>()) {
        drawn.Min = glm::min(drawn.Min, part->WorldBounds().Min);
        drawn.Max = glm::max(drawn.Max, part->WorldBounds().Max);
    }
    ASSERT_FALSE(drawn.Empty());
    const Vec3 start = hero->Position();
    for (const float frame : {1.0f / 60, 1.0f / 7}) {
        for (const float across : {-0.5f, 0.0f}) {
            const std::string name = fmt::format("{:.0f}fps-{:.1f}", 1 / frame, across);
            // From behind it, a step off the shop front, facing on along it.
            Place(Vec3(drawn.Max.x + 0.4f + across, start.y, drawn.Min.z - 6), 0);
            for (int stroke = 0; stroke < 10; ++stroke) {
                MoveMouse({0, 6});
                Frames(1);
            }
            Frames(10);
            Press(engine::Key::W);
            float nearest = engine::kInfinity;
            std::string where;
            const Closeness seen = Watch(name, 6, frame, [&](int count) {
                const Vec3 eye = Camera().Position();
                if (const float now = engine::Distance(drawn.ClosestPoint(eye), eye); now < nearest) {
                    nearest = now;
                    where =
                        fmt::format("frame {}, his head {:.2f} m off", count, engine::Distance(eye, head->Position()));
                }
            });
            Release(engine::Key::W);
            EXPECT_GT(hero->Position().z, drawn.Max.z + 2) << name << ": he walked on past it";
            // Its box holds its mirrors and bars too: 0.2 m from it, its saddle filled the bottom of the picture.
            EXPECT_GT(nearest, 0.28f) << name << ": metres from the lens to the bike at the nearest, " << where;
            EXPECT_EQ(seen.ghost, 0) << name << ": frames of " << seen.frames << " with him faded to a ghost";
        }
    }
}

// Backed up slowly with S, as off a wall it is parked against, the car's camera stays behind it, looking the way its
// nose points: it does not swing round to face the car's front. Backed fast, it turns to look the way the car goes,
// round the car at its height, never up over the roof to look straight down on it.
TEST_F(CameraWallsPlayTest, BackingACarUpSlowlyTheViewStaysBehindIt) {
    engine::Object* place = World().Find("Vehicles/Sedan");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    DrivableVehicle& car = *parking->Parked();
    ASSERT_NO_FATAL_FAILURE(GetIn(car));
    Seconds(1.5f);
    const auto offNose = [&] {
        const Vec3 nose = engine::Flat(car.Forward());
        const Vec3 view = engine::Flat(Camera().Forward());
        return std::abs(std::remainder(std::atan2(view.x, view.z) - std::atan2(nose.x, nose.z), 2 * engine::kPi)) *
               engine::kRadToDeg;
    };
    const Vec3 parkedAt = car.Position();
    // Slowly: S held until the car backs at 12 km/h, then let go for it to roll to a stop.
    float widest = 0;
    Press(engine::Key::S);
    const bool backing = WaitFor(
        [&] {
            widest = std::max(widest, offNose());
            return car.Speed() < -12;
        },
        4);
    Release(engine::Key::S);
    ASSERT_TRUE(backing) << car.Speed() << " km/h";
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        widest = std::max(widest, offNose());
        if (frame == 30) Screenshot("backing-slowly");
    }
    EXPECT_GT(engine::Distance(car.Position(), parkedAt), 1.5f) << "the car did not back up";
    EXPECT_LT(widest, 20) << "degrees the view swung off the car's nose, backing slowly";
    EXPECT_TRUE(Look().headInView || Hiding().empty()) << Describe(Look());
    // Fast: the view turns to look back the way the car goes, at its own height.
    const Vec3 from = car.Position();
    float lowest = 1;
    Press(engine::Key::S);
    for (int frame = 0; frame < 60 * 4 && engine::Distance(car.Position(), from) < 25; ++frame) {
        Frames(1);
        lowest = std::min(lowest, Camera().Forward().y);
        if (frame % 40 == 39) Screenshot(fmt::format("backing-fast-{}", frame / 40));
    }
    Release(engine::Key::S);
    const float fastest = -car.Speed();
    Press(engine::Key::W);
    WaitFor([&] { return car.Speed() > -1; }, 4);
    Release(engine::Key::W);
    EXPECT_GT(fastest, 30) << "km/h backing";
    EXPECT_GT(lowest, -0.45f) << "the view looked down on the car on its way round";
    EXPECT_GT(offNose(), 150) << "degrees off the car's nose after backing fast at " << fastest << " km/h";
}

// Thrown by a parked mech's blast, his ragdoll comes to rest and he gets up: the camera stands off him again, at the
// distance it keeps on foot, not left against his head at the near distance it held over his lying body.
// The blast throws him beside the base's wall; he gets up facing the way his feet lay, here away from it, with the
// wall 1.4 m behind his head: the view stands as far off him as that allows, not nearer.
TEST_F(CameraWallsPlayTest, GettingUpFromABlastNearAParkedMechTheViewStandsOffHim) {
    DrivableVehicle* parked = nullptr;
    ASSERT_NO_FATAL_FAILURE(TakeParked("Vehicles/Spider", parked));
    DrivableVehicle& mech = *parked;
    VehicleStatus& status = *mech.GetVehicleStatus();
    const Vec3 look = engine::Normalized(engine::Flat(Camera().Forward()));
    const Vec3 at = mech.Position();
    hero->SetPosition(at - look * 6.0f - engine::Cross(engine::kUp, look) * 2.0f + engine::kUp * 0.5f);
    hero->SetRotation(engine::LookRotation(look));
    Seconds(1.5f);
    const Seen before = Look();
    status.OnHit(DamageType::Instant, nullptr, status.Health.Max * 2, at, engine::kUp, 0);
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() != nullptr; }, 2)) << "the blast did not throw him";
    ASSERT_TRUE(WaitFor([&] { return player->CurrentRagdoll() == nullptr; }, 10)) << "he never got up";
    for (int frame = 0; frame < 150; ++frame) {
        Frames(1);
        if (frame == 20) Screenshot("getting-up");
    }
    const Seen up = Look();
    Screenshot("up-by-the-wreck");
    EXPECT_EQ(up.inside, "");
    EXPECT_TRUE(up.headInView) << Describe(up);
    EXPECT_FALSE(up.headOverMiddle) << Describe(up);
    // He may get up with the wall at his back: the view then stands as far off him as the room behind allows.
    const Vec3 back = -Camera().Forward();
    float room = before.toHead;
    for (const engine::RaycastHit& hit :
         Physics().RaycastAll({head->Position(), back}, before.toHead, {.Triggers = engine::QueryTriggers::Ignore})) {
        const bool his = &hit.Collider->Owner() == hero || hit.Collider->Owner().IsChildOf(*hero);
        if (!his && CameraCollision::Instance()->GetCollisionClass(*hit.Collider) == CollisionClass::Collision)
            room = std::min(room, hit.Distance);
    }
    EXPECT_GT(up.toHead, room * 0.7f) << "metres to his head, up again, with " << room << " m of room behind him and "
                                      << before.toHead << " off him before the blast: " << Describe(up);
}

// Ridden fast along the avenue, the motorcycle's camera trails it near enough that the rider reads at a good size:
// farther back than at rest, never so far that he shrinks to a figure down the road.
TEST_F(CameraWallsPlayTest, OnTheMotorcycleAtSpeedTheRiderReadsAtAGoodSize) {
    auto* interactions = PlayerInteractionsManager::Instance();
    engine::Object* place = World().Find("Vehicles/Motorcycle");
    ASSERT_NE(place, nullptr);
    auto* parking = place->Get<VehicleParking>();
    ASSERT_TRUE(WaitFor([&] { return parking->Parked() != nullptr; }, 8));
    DrivableVehicle& bike = *parking->Parked();
    const Vec3 heads{0, 0, -1};
    bike.MainRigidbody()->MovePosition(kOpenStreet + Vec3(0, 0.05f, 40));
    bike.MainRigidbody()->MoveRotation(engine::LookRotation(heads));
    Seconds(1);
    hero->SetPosition(bike.Position() + engine::Cross(engine::kUp, heads) * 2.0f);
    Frames(10);
    Tap(engine::Key::E);
    ASSERT_TRUE(WaitFor([&] { return interactions->inVehicle; }, 6)) << "he did not get on";
    ASSERT_TRUE(WaitFor([&] { return interactions->IsPossibleGetOut(); }, 3)) << "not seated";
    Seconds(1.5f);
    // The rider is drawn on the bike: the camera's distance is taken to his seat.
    const auto toRider = [&] { return engine::Distance(Camera().Position(), bike.Position() + engine::kUp * 1.2f); };
    const float atRest = toRider();
    Press(engine::Key::W);
    float fastest = 0;
    float farthest = 0;
    for (int frame = 0; frame < 60 * 5; ++frame) {
        Frames(1);
        fastest = std::max(fastest, bike.Speed());
        if (bike.Speed() > 50) farthest = std::max(farthest, toRider());
        if (frame % 60 == 59) Screenshot(fmt::format("riding-fast-{}", frame / 60));
    }
    Release(engine::Key::W);
    ASSERT_GT(fastest, 60) << "km/h";
    EXPECT_GT(farthest, atRest) << "metres to him at speed, against " << atRest << " at rest";
    EXPECT_LT(farthest, 7) << "metres to him at up to " << fastest << " km/h, against " << atRest << " at rest";
}

// Sprinting from the start along the pavement, past its lamp posts and street trees: the view keeps close behind
// him, not falling back to where the posts and trunks come between it and him.
TEST_F(CameraWallsPlayTest, SprintingAlongThePavementTheViewKeepsCloseBehindWithNothingBetween) {
    const Vec3 start = hero->Position();
    Place(start, engine::EulerAngles(hero->Rotation()).y);
    const float standing = engine::Distance(Camera().Position(), head->Position());
    engine::Key keys[] = {engine::Key::Shift, engine::Key::W};
    for (engine::Key key : keys) Press(key);
    Seconds(1);
    float farthest = 0;
    int hidden = 0;
    std::string hider;
    for (int frame = 0; frame < 60 * 3; ++frame) {
        Frames(1);
        farthest = std::max(farthest, engine::Distance(Camera().Position(), head->Position()));
        if (const std::string between = Hiding(); !between.empty()) {
            ++hidden;
            hider = between;
        }
        if (frame % 60 == 30) Screenshot(fmt::format("sprinting-{}", frame / 60));
    }
    for (engine::Key key : keys) Release(key);
    EXPECT_GT(engine::Distance(hero->Position(), start), 15) << "he sprinted on";
    EXPECT_LT(farthest, standing + 2.5f) << "metres from the camera to his head, against " << standing << " standing";
    EXPECT_LT(hidden, 6) << "frames of the sprint he was hidden, last by " << hider;
}

// An officer standing still just behind his right shoulder, where the view over it passes: the camera looks through
// him, fading him, and stays where the player put it, neither turned aside from him as from a wall nor come in before
// him into the hero's head.
TEST_F(CameraWallsPlayTest, WithAnOfficerStandingAtHisShoulderTheViewLooksThroughHimAndStaysOffTheHero) {
    const Vec3 at = kOpenStreet;
    Place(at, 0);
    const Vec3 before = Camera().Forward();
    const float standing = engine::Distance(Camera().Position(), head->Position());
    const auto& police = World().GetAssets().Get<engine::Template>("templates/npc/police.yaml");
    const Vec3 spot = at - hero->Forward() * 0.6f + hero->Right() * 0.3f;
    engine::Object* officer = PoolManager::Instance().GetFromPool(*police, spot, hero->Rotation());
    ASSERT_NE(officer, nullptr);
    officer->SetActive(true);
    officer->FindInChildren<BaseNPC>()->ChangeController(BaseNPC::NPCControllerType::Simple);
    float nearest = standing, widest = 0;
    bool faded = false;
    for (int frame = 0; frame < 60 * 2; ++frame) {
        // He stands: held at his spot, as an officer waiting there would be.
        officer->SetPosition(spot);
        if (auto* body = officer->Get<engine::Rigidbody>()) body->SetVelocity(engine::kZero);
        Frames(1);
        nearest = std::min(nearest, engine::Distance(Camera().Position(), head->Position()));
        widest = std::max(widest, std::acos(std::min(1.0f, engine::Dot(before, Camera().Forward()))));
        faded = faded || TransparencyManager::GetAlpha(*officer) < 0.9f;
        if (frame == 90) Screenshot("officer-at-his-shoulder");
    }
    const Seen seen = Look();
    EXPECT_GT(nearest, standing - 0.5f) << "came in before him, " << Describe(seen);
    EXPECT_LT(widest * engine::kRadToDeg, 5) << "degrees turned aside from him";
    EXPECT_TRUE(seen.headInView) << Describe(seen);
    EXPECT_TRUE(faded) << "looked through him without fading him";
    officer->SetActive(false);
}

// At the few frames a second a slow machine draws, he walks on along the shop front at the start, a step off it, the
// view turned aside and swinging back behind him as he goes: between two frames it leans into the front, and the
// camera must not come in for a face that stands ahead of the point it looks at, his back over half the picture.
TEST_F(CameraWallsPlayTest, WalkingAlongAShopFrontAtAFewFramesASecondTheViewStaysOffHim) {
    constexpr float kSlowFrame = 1.0f / 8;
    const auto slowly = [&](float seconds, const std::function<void(int)>& each) {
        for (int frame = 0; frame < static_cast<int>(seconds / kSlowFrame); ++frame) {
            GetHost().Frame(kSlowFrame);
            each(frame);
        }
    };
    const Vec3 start = hero->Position();
    const auto wall = Solid(start, hero->Right(), 10);
    ASSERT_TRUE(wall) << "no shop front at his right at the start";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    Vec3 along = engine::Cross(engine::kUp, out);
    if (engine::Dot(along, hero->Forward()) < 0) along = -along;
    Place(engine::WithY(wall->Point, start.y) + out * 0.7f, std::atan2(along.x, along.z) * engine::kRadToDeg);
    Press(engine::Key::W);
    slowly(2, [](int) {});
    Release(engine::Key::W);
    for (int frame = 0; frame < 10; ++frame) {
        MoveMouse({30, 0});
        GetHost().Frame(kSlowFrame);
    }
    float nearest = engine::kInfinity;
    std::string where;
    Press(engine::Key::W);
    slowly(2, [&](int frame) {
        const Seen seen = Look();
        if (seen.toHead < nearest) {
            nearest = seen.toHead;
            where = fmt::format("frame {}: {}", frame, Describe(seen));
        }
        EXPECT_EQ(seen.inside, "") << "frame " << frame;
        if (frame % 4 == 2) Screenshot(fmt::format("along-the-front-{}", frame));
    });
    Release(engine::Key::W);
    EXPECT_GT(engine::Distance(hero->Position(), start), 4) << "he walked on";
    EXPECT_GT(nearest, 3) << "metres from the camera to his head at the nearest, " << where;
}

// Punching the dummy at the start, click after click, the view holds its framing: each blow took it in half a metre
// and narrowed it by a fifth, and out again, so that it bobbed with every punch.
TEST_F(CameraWallsPlayTest, PunchingTheDummyClickAfterClickTheViewHoldsItsFraming) {
    engine::Object* dummy = World().Find("Sparring");
    ASSERT_NE(dummy, nullptr);
    // A step before it, facing it, as a player walks up to it from the start. The first blow steps him in to a fist's
    // reach of it, the view following him there; the framing is held from then on.
    Place(engine::WithY(dummy->Position() - engine::kForward * 1.3f, hero->Position().y), 0);
    Press(engine::Key::MouseLeft);
    Frames(2);
    Release(engine::Key::MouseLeft);
    Seconds(1);
    float nearest = engine::kInfinity, farthest = 0, narrowest = engine::kInfinity, widest = 0;
    for (int blow = 0; blow < 6; ++blow) {
        Press(engine::Key::MouseLeft);
        Frames(2);
        Release(engine::Key::MouseLeft);
        for (int frame = 0; frame < 24; ++frame) {
            Frames(1);
            const float toHead = engine::Distance(Camera().Position(), head->Position());
            nearest = std::min(nearest, toHead);
            farthest = std::max(farthest, toHead);
            narrowest = std::min(narrowest, Camera().fieldOfView());
            widest = std::max(widest, Camera().fieldOfView());
            if (blow == 2 && frame % 8 == 0) Screenshot(fmt::format("punching-{}", frame));
        }
    }
    EXPECT_LT(farthest - nearest, 0.15f) << "metres the camera went in and out, from " << nearest << " to " << farthest;
    EXPECT_LT(widest - narrowest, 1) << "degrees the view narrowed, from " << widest << " to " << narrowest;
}

// At the few frames a second a slow machine draws, he flies up the shop front at the start with the view pitched up:
// between two frames he slides up along the front and leaves it, and is let into it again, so the view's set for
// flying along a building and flight's own take turns every frame or two. Each turn blends on from where the last
// left off, and the view's distance and field of view move a little from frame to frame instead of jumping between
// the two sets' own.
TEST_F(CameraWallsPlayTest, FlownUpAShopFrontAtAFewFramesASecondTheViewDoesNotPumpInAndOut) {
    constexpr float kSlowFrame = 1.0f / 8;
    const Vec3 start = hero->Position();
    const auto wall = Solid(start, hero->Right(), 10);
    ASSERT_TRUE(wall) << "no shop front at his right at the start";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    auto* motor = hero->Get<AnimationController>();
    Tap(engine::Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    // Over the awning, a metre off the front and facing it, the view pitched well up.
    Place(engine::WithY(wall->Point, start.y + 4) + out, std::atan2(-out.x, -out.z) * engine::kRadToDeg);
    for (int frame = 0; frame < 120 && Camera().Forward().y < 0.6f; ++frame) {
        MoveMouse({0, 4});
        Frames(1);
    }
    ASSERT_GT(Camera().Forward().y, 0.6f) << "the view does not pitch up";
    const Config& table = *CameraManager::Instance()->GetCurrentCameraMode()->Configuration();
    float distance = table.GetFloat("Distance"), fov = Camera().fieldOfView();
    float distanceStep = 0, fovStep = 0;
    std::string where;
    bool alongTheFront = false;
    Press(engine::Key::W);
    for (int frame = 0; frame < 24; ++frame) {
        GetHost().Frame(kSlowFrame);
        alongTheFront = alongTheFront || table.GetCurrentMode() == "SuperFlyNearWalls";
        const float nowDistance = table.GetFloat("Distance"), nowFov = Camera().fieldOfView();
        // Once over the roof's edge he is off the front: only the frames along it count.
        if (engine::Dot(hero->Position() - wall->Point, out) > 0 && frame > 1) {
            if (std::abs(nowDistance - distance) > distanceStep) {
                where = fmt::format("frame {}: {:.2f} m to {:.2f} m in the set '{}'", frame, distance, nowDistance,
                                    table.GetCurrentMode());
            }
            distanceStep = std::max(distanceStep, std::abs(nowDistance - distance));
            fovStep = std::max(fovStep, std::abs(nowFov - fov));
        }
        distance = nowDistance, fov = nowFov;
        if (frame % 4 == 2) Screenshot(fmt::format("up-the-front-{}", frame));
    }
    Release(engine::Key::W);
    EXPECT_GT(hero->Position().y, start.y + 12) << "he flew up the front";
    EXPECT_TRUE(alongTheFront) << "the view never took the set for flying along a building";
    EXPECT_LT(distanceStep, 0.5f) << "metres the view's distance moved in a frame at the most, " << where;
    EXPECT_LT(fovStep, 1.5f) << "degrees the field of view moved in a frame at the most";
}

// Flown along the house front across the avenue at the height of its shops' awnings, a step or two off it, past an
// awning's end and on under the next: the camera's sweep back from him brushes the awning's edge while the view runs
// clear under it, and the view stays off his back instead of coming onto it, at sixty frames a second and at ten.
TEST_F(CameraWallsPlayTest, FlyingAlongTheShopsAtAwningHeightTheViewStaysOffHisBack) {
    const auto wall = Solid(kOpenStreet + Vec3(0, 0, 10), {-1, 0, 0}, 40);
    ASSERT_TRUE(wall) << "no house west of the avenue";
    const Vec3 out = engine::Normalized(engine::Flat(wall->Normal));
    const Vec3 along = engine::Cross(engine::kUp, out);
    const std::optional<Vec3> under = support::UnderAnAwning(Physics(), *wall);
    ASSERT_TRUE(under) << "no shop with an awning along the front";
    auto* motor = hero->Get<AnimationController>();
    Tap(engine::Key::F);
    ASSERT_TRUE(WaitFor([&] { return motor->IsSuperFlying(); }, 1));
    struct Case {
        float Gap;    ///< metres off the front
        float High;   ///< metres over the pavement, the awnings a little under three
        float Frame;  ///< seconds a frame
    };
    const Case cases[] = {{0.8f, 2.2f, 1.0f / 60}, {0.8f, 2.2f, 1.0f / 10}, {1.5f, 2.2f, 1.0f / 60}};
    for (const Case& test : cases) {
        const std::string name = fmt::format("gap{:.1f}-high{:.1f}-{:.0f}fps", test.Gap, test.High, 1 / test.Frame);
        // From short of the first awning's middle, along the front, the wall at his left hand.
        Place(*under + out * test.Gap - along * 8.0f + engine::kUp * (test.High - 0.9f),
              std::atan2(along.x, along.z) * engine::kRadToDeg);
        ASSERT_TRUE(motor->IsSuperFlying()) << name;
        const Vec3 from = hero->Position();
        Press(engine::Key::W);
        const Closeness seen = Watch(name, 3, test.Frame);
        Release(engine::Key::W);
        EXPECT_GT(engine::Dot(hero->Position() - from, along), 10) << name << ": he flew along the front";
        EXPECT_EQ(seen.inHim, 0) << name << ": frames of " << seen.frames << " with the lens inside his body";
        EXPECT_EQ(seen.ghost, 0) << name << ": frames of " << seen.frames << " with him faded to a ghost";
        EXPECT_GT(seen.nearest, 1.2f) << name << ": metres from the camera to his head at the nearest, " << seen.where;
    }
}

// At a few frames a second he takes off from the middle of the avenue, clear of its house fronts and street trees, with
// W held and the view pitched up: in one frame he rises a metre past the chase camera. Wherever the camera comes that
// near a part of him, his boots or his head, he is drawn see-through in that very frame, not whole and huge.
TEST_F(CameraWallsPlayTest, TakingOffAtAFewFramesASecondWithTheViewUpHisBootsDoNotFillItWhole) {
    constexpr float kSlowFrame = 1.0f / 8;
    constexpr float kNear = 1.2f;  ///< metres within which any part of him fills much of the picture
    // Half way between the house fronts on either side of the avenue.
    const engine::LayerMask houses = engine::MaskOf(engine::LayerNamed("ComplexStaticObject"));
    const auto west = Solid(kOpenStreet, {-1, 0, 0}, 60, houses), east = Solid(kOpenStreet, {1, 0, 0}, 60, houses);
    ASSERT_TRUE(west && east) << "no house fronts either side of the avenue";
    Place(engine::WithY((west->Point + east->Point) / 2.0f, kOpenStreet.y), 0);
    const float ground = hero->Position().y;
    const auto* animator = hero->Get<engine::Animator>();
    const engine::Object* parts[] = {head, animator->Bone("hips"), animator->Bone("foot.L"), animator->Bone("foot.R")};
    for (const engine::Object* part : parts) ASSERT_NE(part, nullptr);
    for (int frame = 0; frame < 40; ++frame) {
        MoveMouse({0, 4});
        Frames(1);
    }
    ASSERT_GT(Camera().Forward().y, 0.3f) << "the view does not pitch up";
    Seconds(0.5f);
    Press(engine::Key::W);
    Tap(engine::Key::F);
    int near = 0;
    std::string whole;
    for (int frame = 0; frame < 16; ++frame) {
        GetHost().Frame(kSlowFrame);
        float nearest = 100;
        for (const engine::Object* part : parts) {
            nearest = std::min(nearest, engine::Distance(Camera().Position(), part->Position()));
        }
        if (nearest >= kNear) continue;
        ++near;
        Screenshot(fmt::format("near-{}", frame));
        if (TransparencyManager::GetAlpha(*hero) > 0.9f) whole += fmt::format(" frame {}: {:.2f} m;", frame, nearest);
    }
    Release(engine::Key::W);
    EXPECT_GT(hero->Position().y, ground + 4) << "he did not take off";
    ASSERT_GT(near, 0) << "the camera never came that near him: nothing was tried";
    EXPECT_EQ(whole, "") << "drawn whole with the camera at a part of him";
}

// At the crossing south of the start he stands with the post of its traffic light behind him, right behind or a
// little to a side, near and a step farther: the camera stands off the post, never in it, and the post never stands
// between it and his head.
TEST_F(CameraWallsPlayTest, WithATrafficLightsPostBehindHimTheViewStandsOffIt) {
    engine::Object* light = World().Find("TrafficLights/Light_14.10_-192.15");
    ASSERT_NE(light, nullptr);
    const Vec3 post = light->Position();
    // Away from the post towards the street's middle, where he has room to stand.
    const Vec3 away = engine::Normalized(engine::Flat(Vec3{11.2f, 0, -192.15f} - post));
    const Vec3 side = engine::Cross(engine::kUp, away);
    struct Case {
        float Out;       ///< metres from the post along `away`
        float Sideways;  ///< metres to his right of the line through the post
    };
    const Case cases[] = {{0.8f, 0}, {1.4f, 0}, {1.4f, 0.25f}, {1.4f, -0.25f}, {2.0f, 0.15f}};
    for (const Case& test : cases) {
        const std::string name = fmt::format("post-{:.1f}-{:.2f}", test.Out, test.Sideways);
        Place(post + away * test.Out + side * test.Sideways, std::atan2(away.x, away.z) * engine::kRadToDeg);
        const Vec3 eye = Camera().Position();
        // How near the post's axis the camera, and the line from it to his head, come.
        const float fromAxis = engine::Length(engine::Flat(eye - post));
        const Vec3 toHead = head->Position() - eye;
        const float along = engine::Clamp01(engine::Dot(engine::Flat(post - eye), engine::Flat(toHead)) /
                                            std::max(engine::SqrLength(engine::Flat(toHead)), 1e-6f));
        const float lineFromAxis = engine::Length(engine::Flat(eye + toHead * along - post));
        Screenshot(name);
        EXPECT_GT(fromAxis, 0.25f) << name << ": the camera in or against the post";
        EXPECT_GT(lineFromAxis, 0.12f) << name << ": the post stands between the camera and his head";
        const Seen seen = Look();
        EXPECT_EQ(seen.inside, "") << name;
        EXPECT_TRUE(seen.headInView) << name << ": " << Describe(seen);
    }
}

// From the hospital's forecourt, beside a pavement tree, a rope shot at the front above its sign lifts him up
// through the tree's crown: the view stays outside the leaves, below them, and does not come into them at his head,
// where he would be a ghost and the crown cut open round the lens.
TEST_F(CameraWallsPlayTest, RopedUpThroughAStreetTreesCrownTheViewStaysOutOfTheLeaves) {
    constexpr Vec3 kForecourt{-121.5f, 0.1f, -112};  ///< a crown over his right shoulder
    Place(kForecourt, 0);
    const auto front = Solid(kForecourt, {0, 0, 1}, 40);
    ASSERT_TRUE(front) << "no hospital ahead";
    LookAt(front->Point + engine::kUp * 4.0f);
    const auto aimed = [&] {
        const auto hit = Physics().Raycast({Camera().Position(), Camera().Forward()}, 40,
                                           {.Triggers = engine::QueryTriggers::Ignore});
        return hit && hit->Point.y > 5.0f;
    };
    for (int frame = 0; frame < 60 && !aimed(); ++frame) {
        MoveMouse({0, 4});
        Frames(1);
    }
    ASSERT_TRUE(aimed()) << "the view does not reach above the sign";
    Frames(10);
    const engine::LayerMask leaves = engine::MaskOf(engine::LayerNamed("CameraObstacle"));
    Tap(engine::Key::Q);
    // While the view on foot follows him up, before the flight's view takes over.
    float nearest = 100;
    bool crossed = false;
    int frames = 0;
    for (; frames < 60; ++frames) {
        Frames(1);
        if (CameraManager::Instance()->GetCurrentCameraMode()->Type() != game::Type::ThirdPerson) break;
        if (Physics().Linecast(Camera().Position(), head->Position(), {.Mask = leaves})) crossed = true;
        const float toHead = engine::Distance(Camera().Position(), head->Position());
        if (toHead < nearest) {
            nearest = toHead;
            Screenshot("nearest");
        }
    }
    ASSERT_TRUE(crossed) << "he never rose through the crown";
    EXPECT_GT(nearest, 1.2f) << "metres from the camera to his head at the closest, in " << frames << " frames";
}

// Crouched with C and walked with W along the shop front at the start, a little off its glass, the way its piers stand
// out behind him: the view that turns aside from a pier leaves the camera far enough off him to see him whole, never
// in among his faded body, at sixty frames a second and at the few a slow machine draws.
TEST_F(CameraWallsPlayTest, CrouchWalkingAlongTheShopFrontPastItsPiersHeIsSeenWholeNotAGhost) {
    ShopFront front;
    ASSERT_NO_FATAL_FAILURE(FindTheShopFront(front));
    struct Case {
        float Way;    ///< along the front, one way or the other
        float Gap;    ///< metres off the glass
        float Frame;  ///< seconds a frame
    };
    const Case cases[] = {
        {1, 0.5f, 1.0f / 60},
        {1, 0.35f, 1.0f / 60},
        {1, 0.5f, 1.0f / 8},
        {-1, 0.5f, 1.0f / 60},
    };
    for (const Case& test : cases) {
        const std::string name = fmt::format("way{:+.0f}-gap{:.2f}-{:.0f}fps", test.Way, test.Gap, 1 / test.Frame);
        PlaceAlong(front, test.Way, test.Gap);
        const Vec3 from = hero->Position();
        Press(engine::Key::C);
        Press(engine::Key::W);
        const Closeness seen = Watch(name, 4, test.Frame);
        Release(engine::Key::W);
        Release(engine::Key::C);
        EXPECT_GT(engine::Distance(hero->Position(), from), 2.5f) << name << ": he crept on";
        ExpectSeenWhole(name, seen);
        Seconds(1);
    }
}

// Sprinting with Shift and W along the shop front at the start, a step off it, and turning off it onto the road, with A
// or with the mouse: the view swinging round behind him never comes into his body nor so near that he is a ghost.
TEST_F(CameraWallsPlayTest, SprintingAlongTheShopFrontAndTurningOffItHeIsSeenWholeNotAGhost) {
    ShopFront front;
    ASSERT_NO_FATAL_FAILURE(FindTheShopFront(front));
    struct Case {
        const char* Name;
        float Way;   ///< along the front, one way or the other
        float Gap;   ///< metres off the glass
        bool Mouse;  ///< turned with the mouse, else with the key away from the front
    };
    const Case cases[] = {
        {"key", 1, 0.6f, false},
        {"mouse", 1, 0.6f, true},
        {"mouse", 1, 1.0f, true},
        {"key", -1, 0.6f, false},
    };
    for (const Case& test : cases) {
        const std::string name = fmt::format("{}-way{:+.0f}-gap{:.1f}", test.Name, test.Way, test.Gap);
        const Vec3 way = PlaceAlong(front, test.Way, test.Gap);
        // Away from the front: to his left when it stands at his right.
        const bool frontAtRight = engine::Dot(engine::Cross(engine::kUp, way), -front.Out) > 0;
        const engine::Key away = frontAtRight ? engine::Key::A : engine::Key::D;
        Press(engine::Key::Shift);
        Press(engine::Key::W);
        // Turned off the front by half a right angle, out to the road.
        const Vec3 offIt = engine::Normalized(way + front.Out);
        const Closeness seen = Watch(name, 3, 1.0f / 60, [&](int frame) {
            if (frame == 75 && !test.Mouse) Press(away);
            if (test.Mouse && frame >= 75) MoveMouse({std::clamp(HeadingTo(offIt) * 2, -30.0f, 30.0f), 0});
        });
        if (!test.Mouse) Release(away);
        Release(engine::Key::W);
        Release(engine::Key::Shift);
        EXPECT_GT(engine::Dot(hero->Position() - front.Point, front.Out), test.Gap + 2)
            << name << ": he never turned off it";
        ExpectSeenWhole(name, seen);
        Seconds(1);
    }
}

}  // namespace
}  // namespace game
