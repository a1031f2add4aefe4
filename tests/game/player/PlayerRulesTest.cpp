#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "engine/animation/Animator.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/effects/Effects.h"
#include "game/combat/BodyArmorManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/economy/items/GameItemKinds.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/player/AnimationController.h"
#include "game/player/CharacterSensor.h"
#include "game/player/HeroObject.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/player/abilities/SuperKick.h"
#include "game/vehicles/DrivableVehicle.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace game {
namespace {

// The sedan's left door point, behind the door's swing, and its seat: the body steps ahead into the gap beside the
// seat and then across onto it, never through the car's side before it is level with the seat.
TEST(DoorToSeatTest, StepsAheadIntoTheGapThenAcrossOntoTheSeat) {
    using interactions::DoorToSeat;
    const engine::Vec3 door{-1.5f, 0, -0.4f}, seat{-0.4f, 0.15f, 0.1f};
    const struct {
        float t;
        engine::Vec3 at;
    } cases[] = {{-1, door}, {0, door}, {0.43f, {-1.17f, 0, 0.1f}}, {1, seat}, {2, seat}};
    for (const auto& [t, at] : cases) EXPECT_THAT(DoorToSeat(door, seat, t), support::Near(at, 1e-3f)) << t;
    float x = door.x, z = door.z;
    for (float t = 0.02f; t <= 1; t += 0.02f) {
        const engine::Vec3 at = DoorToSeat(door, seat, t);
        EXPECT_GE(at.x, x - 1e-5f) << "back out at " << t;
        EXPECT_GE(at.z, z - 1e-5f) << "back along at " << t;
        if (at.x > -0.96f) {
            EXPECT_NEAR(at.z, seat.z, 1e-3f) << "through the car's side at " << t;
        }
        x = at.x;
        z = at.z;
    }
}

// The motorcycle's left side point and its seat: on the road while drawn in beside the saddle, up onto it only once
// the leg is over (past 0.45 of the clip), and seated at the end; never back out or down on the way.
TEST(SideToSaddleTest, KeepsToTheRoadUntilTheLegIsOverThenSits) {
    using interactions::SideToSaddle;
    const engine::Vec3 side{-0.9f, 0, -0.3f}, seat{0, 0.25f, -0.3f};
    EXPECT_THAT(SideToSaddle(side, seat, -1), support::Near(side, 1e-4f));
    EXPECT_THAT(SideToSaddle(side, seat, 0), support::Near(side, 1e-4f));
    EXPECT_THAT(SideToSaddle(side, seat, 1), support::Near(seat, 1e-4f));
    EXPECT_THAT(SideToSaddle(side, seat, 2), support::Near(seat, 1e-4f));
    float x = side.x;
    for (float t = 0.02f; t <= 1; t += 0.02f) {
        const engine::Vec3 at = SideToSaddle(side, seat, t);
        EXPECT_GE(at.x, x - 1e-5f) << "back out at " << t;
        EXPECT_NEAR(at.z, seat.z, 1e-4f) << t;
        if (t <= 0.45f || at.x < -0.35f) {
            EXPECT_NEAR(at.y, 0, 1e-5f) << "off the road a step off the saddle, or before the leg is over, at " << t;
        }
        x = at.x;
    }
}

// Which vehicle the get-in button and E mean among those round him: the nearest he can enter, one before him counting
// nearer than one as near behind him, whatever order they came near in; none farther than the reach.
TEST(ChooseVehicleTest, TheNearestHeCanEnterWinsAndOneHeFacesBeforeOneBehind) {
    using interactions::ChooseVehicle;
    const struct {
        const char* what;
        std::vector<float> distances;
        std::vector<bool> enterable;
        std::vector<float> facing;
        int chosen;
        std::vector<int> removed;
    } cases[] = {
        {"alone within reach", {3}, {true}, {0}, 0, {}},
        {"alone out of reach", {7}, {true}, {0}, -1, {0}},
        {"a helicopter listed first behind him, the mech he faces at his side",
         {2.5f, 1},
         {true, true},
         {-0.9f, 1},
         1,
         {}},
        {"the mech listed first, a helicopter come near behind him", {1, 2.5f}, {true, true}, {1, -0.9f}, 0, {}},
        {"the nearer of two beside him, the nearer listed last", {3, 1.5f, 2}, {true, true, true}, {0, 0, 0}, 1, {}},
        {"the nearer of two beside him, the nearer listed first", {1.5f, 3}, {true, true}, {0, 0}, 0, {}},
        {"one he faces a little farther than one behind", {1.2f, 1.8f}, {true, true}, {-1, 1}, 1, {}},
        {"one he faces far off against one at his hand behind", {0.5f, 4}, {true, true}, {-1, 1}, 0, {}},
        {"the nearest cannot be entered", {0.5f, 2}, {false, true}, {1, 0}, 1, {}},
        {"none can be entered", {0.5f, 2}, {false, false}, {1, 1}, -1, {}},
        {"one gone out of reach is dropped", {1, 6.5f}, {true, true}, {0, 1}, 0, {1}},
    };
    for (const auto& c : cases) {
        std::vector<int> removed;
        EXPECT_EQ(ChooseVehicle(c.distances, c.enterable, c.facing, 6, false, removed), c.chosen) << c.what;
        EXPECT_EQ(removed, c.removed) << c.what;
    }
    std::vector<int> removed;
    EXPECT_EQ(ChooseVehicle({1, 2}, {true, true}, {1, 1}, 6, true, removed), -1) << "on his way to a door";
}

// The way to a car's left door from anywhere round it, about a box 2.9 wide and 5.5 long (a sedan's with room to
// pass): straight when in sight, else by the corner that starts the shorter way round; from inside the box, out of
// it by the nearest side first, unless he is all but at a corner, which he goes on from.
TEST(WalkWaypointTest, GoesStraightWhenInSightElseByTheNearerWayRound) {
    using interactions::WalkWaypoint;
    const engine::Vec2 center{0, 0}, half{1.45f, 2.75f}, door{-1.5f, -0.4f};
    const struct {
        const char* where;
        engine::Vec2 from, next;
    } cases[] = {
        {"beside the door", {-3, 0.4f}, door},
        {"ahead on the left", {-2, 6}, door},
        {"right side, nearer the front", {3, 1}, {1.45f, 2.75f}},
        {"right side, nearer the back", {3, -1.5f}, {1.45f, -2.75f}},
        {"ahead on the right", {1, 5}, {-1.45f, 2.75f}},
        {"round the front-left corner", {-1.45f, 2.75f}, door},
        {"behind", {0.3f, -5}, {-1.45f, -2.75f}},
        {"inside, by the right side", {1.2f, 0}, {1.5f, 0}},
        {"inside, by the back", {0.2f, -2.6f}, {0.2f, -2.8f}},
        {"a step inside the front-left corner", {-1.35f, 2.65f}, door},
    };
    for (const auto& [where, from, next] : cases) {
        const engine::Vec2 got = WalkWaypoint(from, door, center, half);
        EXPECT_NEAR(got.x, next.x, 1e-3f) << where;
        EXPECT_NEAR(got.y, next.y, 1e-3f) << where;
    }
    // Followed from the far side, corner to corner, it reaches the door in two corners and never cuts the box.
    engine::Vec2 at{3, 0.5f};
    int legs = 0;
    while (engine::Distance(at, door) > 1e-3f && legs < 5) {
        const engine::Vec2 next = WalkWaypoint(at, door, center, half);
        for (float t = 0.05f; t < 1; t += 0.05f) {
            const engine::Vec2 on = at + (next - at) * t;
            EXPECT_FALSE(std::abs(on.x) < half.x - 0.05f && std::abs(on.y) < half.y - 0.05f)
                << "through the box on leg " << legs;
        }
        at = next;
        ++legs;
    }
    EXPECT_EQ(legs, 3);
}

// A car queued close behind stands on the back corners of the way round: from the right side, nearer the back, he
// goes round by the front, and followed from there no leg heads for the closed end. With both ends closed
// the shorter way is still taken, as there is no other.
TEST(WalkWaypointTest, GoesRoundTheOtherEndWhenAVehicleStandsOnTheCornersOfTheShorterWay) {
    using interactions::WalkWaypoint;
    const engine::Vec2 center{0, 0}, half{1.45f, 2.75f}, door{-1.5f, -0.4f};
    const std::array<bool, 4> behind{true, true, false, false};
    const struct {
        const char* where;
        engine::Vec2 from, next;
    } cases[] = {
        {"right side, nearer the back", {3, -1.5f}, {1.45f, 2.75f}},
        {"by the closed corner", {1.5f, -2.55f}, {1.45f, 2.75f}},
        {"behind", {0.3f, -5}, {-1.45f, -2.75f}},
        {"beside the door", {-3, 0.4f}, door},
    };
    for (const auto& [where, from, next] : cases) {
        const engine::Vec2 got = WalkWaypoint(from, door, center, half, behind);
        EXPECT_NEAR(got.x, next.x, 1e-3f) << where;
        EXPECT_NEAR(got.y, next.y, 1e-3f) << where;
    }
    const engine::Vec2 both = WalkWaypoint({3, -1.5f}, door, center, half, {true, true, true, true});
    EXPECT_NEAR(both.x, 1.45f, 1e-3f);
    EXPECT_NEAR(both.y, -2.75f, 1e-3f);
    // Walked leg by leg from the right side, nearer the back: by the front corners to the door.
    engine::Vec2 at{3, -1.5f};
    int legs = 0;
    while (engine::Distance(at, door) > 1e-3f && legs < 5) {
        const engine::Vec2 next = WalkWaypoint(at, door, center, half, behind);
        EXPECT_GT(next.y, -half.y + 0.1f) << "to the closed end on leg " << legs;
        at = next;
        ++legs;
    }
    EXPECT_EQ(legs, 3);
}

TEST(FallDamageTest, NothingUpToTheThresholdThenTheSquareOfTheExcess) {
    EXPECT_EQ(FallDamage(-10, 75), 0);
    EXPECT_FLOAT_EQ(FallDamage(-20, 75), 100);
    EXPECT_FLOAT_EQ(FallDamage(20, 150), 200);
}

// A landing just past the threshold does next to no harm, yet the body it knocks down is thrown down at a floor's
// speed; past it the blow's own start counts, to its cap.
TEST(FallDamageTest, ALandingThatKnocksHimDownThrowsHimDownAtLeastAtItsFloor) {
    for (const auto& [damage, speed] : {std::pair{0.1f, Player::kLandingKnockDownSpeed},
                                        {5.0f, Player::kLandingKnockDownSpeed},
                                        {25.0f, 5.0f},
                                        {100.0f, 7.0f}}) {
        EXPECT_FLOAT_EQ(LandingStartSpeed(damage), speed) << "damage " << damage;
    }
}

// The view 3.5 m behind the hero and over his right shoulder, looking a little down past him: a blow turns onto a
// body a few degrees off its line only within his reach and before him or abreast of him, never onto one between him
// and the view. The degrees are those to the nearest of his upright body, where the line passes his head or his chest.
TEST(BlowLineTest, ABodyBesideTheViewsLineIsStruckOnlyAFewDegreesOffItWithinReachAndBeforeHim) {
    const engine::Vec3 hero = engine::kZero;
    const engine::Ray view{{0.5f, 2.2f, -3.5f}, engine::Normalized(engine::Vec3(0, -0.15f, 1))};
    constexpr float kReach = 2.5f;
    struct Case {
        const char* Name;
        engine::Vec3 Feet;
        bool Struck;
        float Off;  ///< degrees, when struck
    };
    const Case cases[] = {
        {"at his right shoulder, the line by his neck", {0.9f, 0, 0.4f}, true, 5.8f},
        {"a step ahead-right, the line by his chest", {1.1f, 0, 1.9f}, true, 6.3f},
        {"on the line two metres ahead", {0.5f, 0, 2.2f}, true, 0},
        // Nine degrees off his chest, and his middle a hand back from the hero's along the view.
        {"abreast of his shoulder, the line by his head", {0.9f, 0, -0.1f}, true, 6.6f},
        {"just past the slack beside his neck", {1.1f, 0, 0.4f}, false, 0},
        {"a metre beside his shoulder", {1.4f, 0, 0.8f}, false, 0},
        {"at his left hand, across the view", {-0.5f, 0, 0.5f}, false, 0},
        {"on the line but beyond his reach", {0.5f, 0, 3.1f}, false, 0},
        {"on the line between him and the view", {0.5f, 0, -1.0f}, false, 0},
    };
    for (const Case& test : cases) {
        const std::optional<float> off = OffTheViewsLine(view, hero, test.Feet, kReach);
        EXPECT_EQ(off.has_value(), test.Struck) << test.Name;
        if (off && test.Struck) {
            EXPECT_NEAR(*off, test.Off, 0.15f) << test.Name;
        }
    }
}

TEST(CollisionStrengthTest, IsDealtAsItsMagnitudeSoThatNoContactHeals) {
    // A strike from behind against the receiver's motion reads negative; it must still knock down and hurt.
    const float strength = CollisionStrength(-8, false, true);
    EXPECT_FLOAT_EQ(strength, -16);
    EXPECT_TRUE(KnocksDown(strength, 10));
    EXPECT_FALSE(KnocksDown(-9.9f, 10));
    EXPECT_FLOAT_EQ(CollisionStrength(4, true, false), 12);
}

TEST(FootstepsTest, ThePaceIsTwiceTheLargerDriveAQuarterOfThatAtAShuffleAndNoneAtAStandstill) {
    const struct {
        float forward;
        float strafe;
        float pace;
    } cases[] = {
        {1, 0, 2},                // a sprint
        {0.8f, 0, 1.6f},          // a run
        {0.2f, -0.8f, 1.6f},      // a side step counts as much, either way
        {-0.5f, 0, 1},            // backing away
        {0.3f, 0, 0.6f * 0.25f},  // a shuffle: at 0.6 or less, a quarter
        {0.25f, 0, 0.125f},
        {0.2f, 0, 0},  // 0.4, a quarter of which is 0.1: silent
        {0.05f, 0.05f, 0},
        {0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(FootstepPace(c.forward, c.strafe), c.pace) << c.forward << ", " << c.strafe;
    }
}

/// The times a step sounds over `seconds` of steps at `pace`, ticked as the physics steps.
std::vector<float> StepTimes(float pace, float seconds, float clipLength, float& clock) {
    constexpr float kTick = 0.02f;
    std::vector<float> times;
    for (int tick = 0; tick * kTick < seconds - 1e-4f; ++tick) {
        const StepTick step = TickSteps(clock, pace, kTick, clipLength);
        clock = step.timeToClipEnd;
        if (step.step) times.push_back(static_cast<float>(tick) * kTick);
    }
    return times;
}

TEST(FootstepsTest, StepsComeAClipsLengthApartAtTheirPaceTheFirstAtOnceAndNoneStandingStill) {
    const float clip = 0.55f;
    const struct {
        float pace;
        float gap;
    } cases[] = {{2, clip / 2}, {1.6f, clip / 1.6f}, {1, clip}, {0.125f, clip / 0.125f}};
    for (const auto& c : cases) {
        float clock = 0;
        const std::vector<float> times = StepTimes(c.pace, 10, clip, clock);
        ASSERT_GE(times.size(), 2u) << c.pace;
        EXPECT_FLOAT_EQ(times.front(), 0) << "the first step sounds as he sets off";
        for (size_t i = 1; i < times.size(); ++i) {
            EXPECT_NEAR(times[i] - times[i - 1], c.gap, 0.021f) << "pace " << c.pace << ", step " << i;
        }
    }
    // Standing, he makes no sound, and stopping stops the clock: he sets off again on a step.
    float clock = 0;
    StepTimes(1.6f, 0.5f, clip, clock);
    EXPECT_GT(clock, 0);
    EXPECT_TRUE(StepTimes(0, 3, clip, clock).empty());
    EXPECT_EQ(clock, 0);
    const std::vector<float> again = StepTimes(1.6f, 0.1f, clip, clock);
    ASSERT_EQ(again.size(), 1u);
    EXPECT_FLOAT_EQ(again.front(), 0);
    // A clip without length has no steps to pace.
    clock = 0;
    EXPECT_TRUE(StepTimes(2, 1, 0, clock).empty());
}

/// The hero's body, handed its contacts as the physics hands them.
class StruckPlayer : public Player {
public:
    using Player::OnContactEnter;
};

TEST(CollisionStrengthTest, AContactReadEitherWayHurtsTheHeroByItsStrengthAndNeverHealsHim) {
    support::TempFolder folder;
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    engine::Object& body = app.World().Create("Hero");
    body.SetRotation(engine::Euler(0, 90, 0));  // struck from the side: neither from behind nor doubled
    body.Add<engine::CapsuleCollider>().SetHeight(1.8f);
    body.Add<engine::Rigidbody>();
    auto& motor = body.Add<AnimationController>();
    auto& hero = body.Add<StruckPlayer>();
    motor.Initialization();
    hero.Initialization(true, true);
    hero.RagdollWakeUper = std::make_shared<engine::Template>();  // a body that may be knocked down
    auto& wall = app.World().Create("Wall").Add<engine::BoxCollider>();
    const struct {
        float approach;
        float loss;
    } cases[] = {{12, 12}, {-12, 12}, {9, 0}, {-9, 0}};
    for (const auto& c : cases) {
        hero.Health.Set(50);
        engine::Contact contact;
        contact.Other = &wall;
        contact.RelativeVelocity = {0, 0, c.approach};
        contact.Points = {{.Point = {0, 1, 0}, .Normal = {0, 0, 1}}};
        hero.OnContactEnter(contact);
        EXPECT_FLOAT_EQ(hero.Health.Current, 50 - c.loss) << "approach " << c.approach;
    }
}

TEST(StaminaTest, SprintSpendsAndHoldsRegenerationOff) {
    struct Case {
        StaminaStep step;
        float current;
        bool sprint;
        bool mayRegenerate;
    };
    const Case cases[] = {
        // Sprinting forward spends cost x time and restarts the delay.
        {{.current = 50, .cost = 10, .sprint = true, .forwardAmount = 1}, 49.8f, true, false},
        // Too little left for a second of sprint: the input is dropped, and held it still stops regeneration.
        {{.current = 5, .cost = 10, .sprint = true, .forwardAmount = 1}, 5, false, false},
        // Standing still after the delay: it may regenerate.
        {{.current = 50, .cost = 10}, 50, false, true},
        // Within the delay, or running fast, or swimming, it may not.
        {{.current = 50, .cost = 10, .refillDelay = 1}, 50, false, false},
        {{.current = 50, .cost = 10, .forwardAmount = 0.5f}, 50, false, false},
        {{.current = 50, .cost = 10, .swimCost = 10, .swimming = true}, 49.8f, false, false},
    };
    for (const Case& one : cases) {
        const StaminaResult result = ProceedStamina(one.step, 0.02f);
        EXPECT_NEAR(result.current, one.current, 1e-4f);
        EXPECT_EQ(result.sprint, one.sprint);
        EXPECT_EQ(result.mayRegenerate, one.mayRegenerate);
    }
}

TEST(StaminaTest, OutOfBreathASprintPantsAfterItsPeriodAndStopsWhenBreathComesBack) {
    // Sprinting below 15 %: the countdown runs, and the sound starts as it runs out.
    BreathResult step = BreathSound({.share = 0.1f, .sprint = true, .timer = 0.5f}, 0.2f);
    EXPECT_NEAR(step.timer, 0.3f, 1e-5f);
    EXPECT_FALSE(step.start);
    step = BreathSound({.share = 0.1f, .sprint = true, .timer = 0.1f}, 0.2f);
    EXPECT_TRUE(step.start);
    // Not sprinting, or while it plays, the countdown starts over.
    EXPECT_FLOAT_EQ(BreathSound({.share = 0.1f, .timer = 0.1f, .period = 2}, 0.2f).timer, 2);
    step = BreathSound({.share = 0.1f, .sprint = true, .playing = true, .timer = 0.1f, .period = 2}, 0.2f);
    EXPECT_FLOAT_EQ(step.timer, 2);
    EXPECT_FALSE(step.start);
    // At 15 % and above a playing sound stops, and none starts.
    step = BreathSound({.share = 0.15f, .sprint = true, .playing = true, .timer = 0}, 0.2f);
    EXPECT_TRUE(step.stop);
    EXPECT_FALSE(step.start);
    EXPECT_FALSE(BreathSound({.share = 0.5f, .sprint = true, .timer = 0}, 0.2f).stop);
}

// Seated, the hero's own step is off: his body's feet sensor is what drowns him in a car gone under.
TEST(WaterSensorTest, TheHerosBodiesDrownHimFromTheirFeetSensorWhileHeSitsInAVehicleUnderWater) {
    for (const char* body : {"templates/player/Hero.yaml", "templates/player/Robot.yaml"}) {
        SCOPED_TRACE(body);
        engine::Application app(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
        engine::Object& water = app.World().Create("Sea");
        water.Layer = engine::LayerNamed("Water");
        auto& box = water.Add<engine::BoxCollider>();
        box.SetSize({40, 10, 40});
        box.SetIsTrigger(true);
        auto& seat = app.World().Create("Interactions").Add<PlayerInteractionsManager>();
        engine::Object& hero = app.World().Instantiate(*app.Assets().Get<engine::Template>(body), {0, -2, 0}, {});
        auto& player = *hero.Get<Player>();
        const auto* feet = hero.FindInChildren<PlayerSurfaceSensor>(true);
        ASSERT_NE(feet, nullptr);
        EXPECT_EQ(feet->player.Get(), &player);
        if (auto* rigidbody = hero.Get<engine::Rigidbody>()) rigidbody->SetIsKinematic(true);
        app.World().Frame(0.02f);
        player.Health.Setup(100, 100);
        seat.inVehicle = true;
        player.SetEnabled(false);
        for (int i = 0; i < 50; ++i) app.World().Frame(0.02f);
        EXPECT_NEAR(player.Health.Current, 90, 1) << "a tenth of his health a second";
        seat.inVehicle = false;
        const float health = player.Health.Current;
        for (int i = 0; i < 10; ++i) app.World().Frame(0.02f);
        EXPECT_FLOAT_EQ(player.Health.Current, health) << "out of the seat his own step is the judge";
    }
}

TEST(CharacterSensorTest, AVehicleHisSensorTouchesIsOfferedToGetIntoButNotWhileHeSitsInOne) {
    engine::Application app(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    auto& interactions = app.World().Create("Interactions").Add<PlayerInteractionsManager>();
    const auto vehicle = [&](const char* name, float x) -> DrivableVehicle& {
        engine::Object& car = app.World().Create(name);
        car.SetPosition({x, 0, 0});
        engine::Object& hull = app.World().Create("Hull");
        hull.SetParent(&car);
        hull.SetLocalPosition({0, 0.8f, 0});
        hull.Add<engine::BoxCollider>().SetSize({2, 1.5f, 4.5f});
        hull.Add<VehicleSource>();
        return car.Add<DrivableVehicle>();
    };
    DrivableVehicle& near = vehicle("Near", 1.5f);
    vehicle("Far", 12);
    engine::Object& hero = app.World().Create("Hero");
    hero.SetPosition({0, 0.9f, 0});
    auto& feel = hero.Add<engine::SphereCollider>();
    feel.SetRadius(1);
    feel.SetIsTrigger(true);
    hero.Add<engine::Rigidbody>().SetIsKinematic(true);
    hero.Add<CharacterSensor>();
    const auto offered = [&] {
        std::vector<const DrivableVehicle*> vehicles;
        for (const auto& known : interactions.NearestVehicles()) vehicles.push_back(known.Get());
        return vehicles;
    };
    // Seated in a car, what his sensor brushes is no car to get into.
    interactions.inVehicle = true;
    for (int i = 0; i < 5; ++i) app.World().Frame(0.02f);
    EXPECT_TRUE(offered().empty());
    interactions.inVehicle = false;
    for (int i = 0; i < 5; ++i) app.World().Frame(0.02f);
    EXPECT_THAT(offered(), testing::ElementsAre(&near)) << "the car he touches, once, and not the one down the road";
}

TEST(WaterSensorTest, OverlappingPoolsCountEachOnceAndTheSensorSaysSoWhenAskedTo) {
    engine::Application app(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    const auto pool = [&](const char* name, float x) -> engine::Object& {
        engine::Object& water = app.World().Create(name);
        water.Layer = engine::LayerNamed("Water");
        water.SetPosition({x, 0, 0});
        auto& box = water.Add<engine::BoxCollider>();
        box.SetSize({4, 2, 4});
        box.SetIsTrigger(true);
        return water;
    };
    pool("A", 0);
    pool("B", 3);
    GameManager::SetShowDebugs(true);
    engine::Object& body = app.World().Create("body");
    body.SetPosition({-10, 0, 0});
    auto& sphere = body.Add<engine::SphereCollider>();
    sphere.SetRadius(0.2f);
    sphere.SetIsTrigger(true);
    body.Add<engine::Rigidbody>().SetIsKinematic(true);
    auto& sensor = body.Add<WaterSensor>();
    sensor.DebugLog = true;
    const auto at = [&](float x) {
        body.SetPosition({x, 0, 0});
        for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    };
    {
        const support::ExpectedLog entered("Вошел в триггер: 1 A", engine::LogLevel::Info);
        at(0);
    }
    EXPECT_TRUE(sensor.InWater());
    {
        const support::ExpectedLog entered("Вошел в триггер: 2 B", engine::LogLevel::Info);
        at(2);
    }
    EXPECT_EQ(sensor.WaterTriggersCount(), 2);
    {
        const support::ExpectedLog left("Вышел из триггера: 1", engine::LogLevel::Info);
        at(-1);
    }
    EXPECT_TRUE(sensor.InWater()) << "still in A";
    at(-10);
    EXPECT_FALSE(sensor.InWater());
    EXPECT_EQ(sensor.WaterTriggersCount(), 0);
    {
        const support::ExpectedLog woken("Сенсор воды проснулся.", engine::LogLevel::Info);
        sensor.SetEnabled(false);
        sensor.SetEnabled(true);
    }
    GameManager::SetShowDebugs(false);
}

TEST(SurfaceHitsTest, TheHighestGroundAndWaterCountAndWaterIsIgnoredInside) {
    engine::Application app(engine::ApplicationSettings{{support::TempFolder().Path()}});
    engine::Object& low = app.World().Create("low");
    auto& lowCollider = low.Add<engine::BoxCollider>();
    engine::Object& high = app.World().Create("high");
    auto& highCollider = high.Add<engine::BoxCollider>();
    engine::Object& water = app.World().Create("water");
    water.Layer = 4;
    auto& waterCollider = water.Add<engine::BoxCollider>();
    const engine::RaycastHit hits[] = {{.Collider = &waterCollider, .Point = {0, 1, 0}},
                                       {.Collider = &highCollider, .Point = {0, 0.5f, 0}},
                                       {.Collider = &lowCollider, .Point = {0, 0.2f, 0}}};
    const SurfaceReading outside = FoldSurfaceHits(hits, 4, false, {});
    EXPECT_TRUE(outside.AboveGround);
    EXPECT_TRUE(outside.AboveWater);
    EXPECT_FLOAT_EQ(outside.GroundHeight, 0.5f);
    EXPECT_FLOAT_EQ(outside.WaterHeight, 1);
    const SurfaceReading inside = FoldSurfaceHits(hits, 4, true, {.WaterHeight = 3});
    EXPECT_FALSE(inside.AboveWater);
    EXPECT_FLOAT_EQ(inside.WaterHeight, 3);
    const SurfaceReading none = FoldSurfaceHits({}, 4, false, {.GroundHeight = 7});
    EXPECT_FALSE(none.AboveGround);
    EXPECT_FLOAT_EQ(none.GroundHeight, 7) << "with nothing below, the last height is kept";
}

TEST(SurfaceStatePackTest, SetTypePackSetsEachFlagFromItsOwnArgument) {
    struct Case {
        bool aboveGround, aboveWater, inWater;
    };
    const Case cases[] = {{true, false, false}, {false, true, false}, {false, false, true},
                          {true, true, false},  {false, true, true},  {true, true, true}};
    for (const Case& one : cases) {
        // Each flag starts opposite to what it is set to, so one left unset or taken from another shows.
        SurfaceStatePack pack{!one.aboveGround, !one.aboveWater, !one.inWater};
        pack.SetTypePack(one.aboveGround, one.aboveWater, one.inWater);
        EXPECT_EQ(pack.AboveGround, one.aboveGround);
        EXPECT_EQ(pack.AboveWater, one.aboveWater);
        EXPECT_EQ(pack.InWater, one.inWater);
    }
}

TEST(SurfaceSensorTest, ItsPackSaysWhatLiesBelowTheBodyAndWhetherItIsInWater) {
    engine::Application app(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    engine::Object& ground = app.World().Create("Ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.Add<engine::BoxCollider>().SetSize({4, 1, 4});
    engine::Object& water = app.World().Create("Pool");
    water.Layer = engine::LayerNamed("Water");
    water.SetPosition({10, 0, 0});
    auto& pool = water.Add<engine::BoxCollider>();
    pool.SetSize({4, 2, 4});
    pool.SetIsTrigger(true);
    engine::Object& body = app.World().Create("Body");
    body.Layer = engine::layers::kCharacter;  // the ray must not meet the body itself
    auto& sphere = body.Add<engine::SphereCollider>();
    sphere.SetRadius(0.2f);
    sphere.SetIsTrigger(true);
    body.Add<engine::Rigidbody>().SetIsKinematic(true);
    auto& sensor = body.Add<SurfaceSensor>();
    sensor.SurfaceLayerMask = engine::MaskOf(engine::layers::kDefault) | engine::MaskOf(water.Layer);

    struct Case {
        const char* where;
        engine::Vec3 at;
        bool aboveGround, aboveWater, inWater;
    };
    const Case cases[] = {
        {"over the ground", {0, 1, 0}, true, false, false},
        {"over the pool", {10, 2.5f, 0}, false, true, false},
        {"in the pool", {10, 0, 0}, false, false, true},
        {"over nothing", {30, 1, 0}, false, false, false},
    };
    for (const Case& one : cases) {
        body.SetPosition(one.at);
        for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
        const SurfaceStatePack& pack = sensor.CurrSurfaceStatePack();
        EXPECT_EQ(pack.AboveGround, one.aboveGround) << one.where;
        EXPECT_EQ(pack.AboveWater, one.aboveWater) << one.where;
        EXPECT_EQ(pack.InWater, one.inWater) << one.where;
    }
}

/// A hero body built in code: capsule, rigid body, motor and player.
class PlayerBodyTest : public testing::Test {
protected:
    PlayerBodyTest() : app(engine::ApplicationSettings{{folder.Path()}}) {
        engine::Object& body = app.World().Create("Hero");
        body.Add<engine::CapsuleCollider>().SetHeight(1.8f);
        body.Add<engine::Rigidbody>().Drag = 1;
        motor = &body.Add<AnimationController>();
        player = &body.Add<Player>();
    }

    support::TempFolder folder;
    engine::Application app;
    AnimationController* motor = nullptr;
    Player* player = nullptr;
};

TEST_F(PlayerBodyTest, ASecondInitialisationChargesAJumpOnceAndKeepsTheTrueHeightAndDrag) {
    motor->Initialization();
    player->Initialization(true, true);
    auto* capsule = player->Get<engine::CapsuleCollider>();
    capsule->SetHeight(1.08f);  // crouched
    player->Get<engine::Rigidbody>()->Drag = 4;
    motor->Initialization();
    player->Initialization(true, true);
    EXPECT_FLOAT_EQ(motor->OriginalHeight(), 1.8f);
    EXPECT_FLOAT_EQ(motor->DefaultDrag(), 1);
    player->stats.stamina.Setup(100, 100);  // no stat tables here
    motor->JumpEvent.Raise();
    EXPECT_FLOAT_EQ(player->Stamina(), 100 - player->StaminaPerJump);
}

TEST_F(PlayerBodyTest, DiesOnceAndSaysSoOnce) {
    motor->Initialization();
    player->Initialization(true, true);
    int deaths = 0;
    player->DiedEvent.Add(player, [&] { ++deaths; });
    player->OnHit(DamageType::Bullet, nullptr, 150, engine::kZero, engine::kForward);
    player->OnHit(DamageType::Bullet, nullptr, 150, engine::kZero, engine::kForward);
    EXPECT_TRUE(player->IsDead());
    EXPECT_EQ(deaths, 1);
    player->Resurrect(true);
    EXPECT_FALSE(player->IsDead());
    player->OnHit(DamageType::Bullet, nullptr, 150, engine::kZero, engine::kForward);
    EXPECT_EQ(deaths, 2);
}

TEST_F(PlayerBodyTest, InWaterASwimmerDrownsOnlyOutOfBreathButOneInAVehicleWhateverHisBreath) {
    motor->Initialization();
    player->Initialization(true, true);
    player->stats.stamina.Setup(100, 100);
    auto& seat = app.World().Create("Interactions").Add<PlayerInteractionsManager>();
    app.World().Frame(0.02f);  // the damage is by the frame's time
    player->IsInWater = true;
    player->IsSwiming = true;
    EXPECT_FALSE(player->CheckDrowning());
    player->stats.stamina.Current = 0;
    EXPECT_TRUE(player->CheckDrowning());
    EXPECT_LT(player->Health.Current, player->Health.Max);
    player->IsSwiming = false;
    player->stats.stamina.Current = 100;
    EXPECT_FALSE(player->CheckDrowning()) << "standing in the shallows";
    seat.inVehicle = true;
    EXPECT_TRUE(player->CheckDrowning()) << "a car under water drowns its driver";
    player->IsInWater = false;
    EXPECT_FALSE(player->CheckDrowning());
}

TEST(DeathRagdollTest, ABodyThatCannotGetUpLiesAsItsDeathLeftItAndTheCopyGoesBackToThePool) {
    support::TempFolder folder;
    folder.Write("templates/Ragdoll.yaml", "children: {metarig: {children: {hips: {}}}}\n");
    folder.Write("templates/Burnt.yaml", "children: {metarig: {children: {hips: {}}}}\n");
    folder.Write("scenes/Game.yaml", R"(objects:
  Managers:
    components:
      PoolManager: {}
      PlayerManager: {}
      PlayerDieManager: {RagdolChangers: [{LastHitDamageType: Explosion, ChangedRagdoll: templates/Burnt.yaml}]}
)" + HeroObject("Faction: Player, Ragdoll: templates/Ragdoll.yaml"));
    engine::Application app(engine::ApplicationSettings{{folder.Path()}});
    app.World().LoadScene("Game");
    for (int i = 0; i < 3; ++i) app.World().Frame(0.02f);
    auto* hero = app.World().Find("Hero")->Get<Player>();
    engine::Object* own = PlayerManager::Instance()->PlayerRagdoll();
    ASSERT_NE(own, nullptr);
    const auto lies = [&](DamageType type, bool canWakeUp) {
        hero->OnHit(type, nullptr, 1, engine::kZero, engine::kUp);
        return hero->ReplaceOnRagdoll(canWakeUp);
    };

    engine::Object* burnt = lies(DamageType::Explosion, false);
    ASSERT_NE(burnt, nullptr);
    EXPECT_NE(burnt, own) << "a blast leaves the burnt body";
    EXPECT_TRUE(PoolManager::Instance().IsInUse(*burnt));
    hero->Resurrect(true);
    EXPECT_EQ(hero->CurrentRagdoll(), nullptr);
    EXPECT_FALSE(PoolManager::Instance().IsInUse(*burnt)) << "and it goes back to the pool";

    EXPECT_EQ(lies(DamageType::Bullet, false), own) << "no special body for a shot";
    hero->Resurrect(true);
    EXPECT_EQ(lies(DamageType::Explosion, true), own) << "one that gets up again is his own";
}

/// Open ground with the hospitals `places` (scene lines) and a hero on it whose ragdoll would get up, with the game
/// scene's pool and player managers and the `managers` (component lines) beside them; three steps run.
class HospitalGround {
public:
    HospitalGround(std::string_view places, std::string_view managers) {
        folder.Write("templates/Ragdoll.yaml",
                     "components: {RagdollStatus: {}}\nchildren: {metarig: {children: {hips: {}}}}\n");
        folder.Write("templates/WakeUper.yaml", "components: {RagdollWakeUper: {}}\n");
        folder.Write("scenes/Game.yaml", "objects:\n" + std::string(places) + R"(  Ground:
    position: [0, -1, 0]
    components:
      BoxCollider: {Size: [200, 2, 200]}
  Managers:
    components:
      PoolManager: {}
      PlayerManager: {}
      PlayerInfoManager: {}
)" + std::string(managers) +
                                             HeroObject("Faction: Player, Ragdoll: templates/Ragdoll.yaml, "
                                                        "RagdollWakeUper: templates/WakeUper.yaml"));
        app.emplace(engine::ApplicationSettings{{folder.Path()}});
        app->World().LoadScene("Game");
        Steps(3);
        hero = app->World().Find("Hero")->Get<Player>();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) app->World().Frame(0.02f);
    }

    support::TempFolder folder;
    std::optional<engine::Application> app;
    Player* hero = nullptr;
};

// Knocked down and thrown far from where he stood, then killed lying: the wake-up gives up and the hidden body is put
// where the ragdoll lies, so the death sequence picks the hospital nearest the ragdoll, not the knock-down spot.
TEST(DeathRagdollTest, KilledLyingWhereHeWasThrownHeIsPutThereAndComesBackAtTheHospitalNearestIt) {
    HospitalGround scene("  WestHospital: {position: [-40, 0, 0]}\n  EastHospital: {position: [40, 0, 0]}\n",
                         "      PlayerDieManager: {HospitalRessurectPoint: [/WestHospital, /EastHospital]}\n");
    const auto steps = [&](int count) { scene.Steps(count); };
    Player* hero = scene.hero;
    hero->Owner().SetPosition({-30, 0, 0});  // nearer the west hospital
    engine::Object* lying = hero->ReplaceOnRagdoll(true);
    ASSERT_NE(lying, nullptr);
    auto* wakeUper = lying->FindInChildren<RagdollWakeUper>(true);
    ASSERT_NE(wakeUper, nullptr);
    auto* status = lying->FindInChildren<RagdollStatus>(true);
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(EntityManager::Instance().IsLivingRagdoll(status));
    lying->Find("metarig/hips")->SetPosition({30, 0, 0});  // thrown across the street, nearer the east one
    steps(2);

    hero->Die();
    EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status)) << "the wake-up gave up";
    steps(600);
    EXPECT_FALSE(hero->IsDead()) << "revived";
    EXPECT_THAT(engine::Flat(hero->Position()), support::Near(engine::Vec3{40, 0, 0}, 0.1f))
        << "at the hospital nearest the ragdoll";
}

// Knocked down, the hero is struck no blow while he lies nor for a moment once he has got up: a robot that smashed him
// down smashed him again the moment he stood, time after time, and he never stood free to run.
TEST(DeathRagdollTest, KnockedDownHeIsSparedABlowWhileHeLiesAndAMomentAfterHeGetsUp) {
    HospitalGround scene("  Hospital: {position: [40, 0, 0]}\n",
                         "      PlayerDieManager: {HospitalRessurectPoint: [/Hospital]}\n");
    Player* hero = scene.hero;
    const auto now = [&] { return scene.app->World().Time().Now(); };
    EXPECT_FALSE(SparedABlow(hero, now())) << "never knocked down";
    engine::Object* lying = hero->ReplaceOnRagdoll(true);
    ASSERT_NE(lying, nullptr);
    EXPECT_TRUE(SparedABlow(hero, now())) << "lying";
    EXPECT_TRUE(SparedABlow(lying->FindInChildren<RagdollStatus>(true), now())) << "his lying body";
    for (int step = 0; step < 1500 && hero->CurrentRagdoll(); ++step) scene.Steps(1);
    ASSERT_EQ(hero->CurrentRagdoll(), nullptr) << "he never got up";
    const double rose = now();
    EXPECT_TRUE(SparedABlow(hero, rose)) << "just up";
    EXPECT_TRUE(SparedABlow(hero, rose + kRiseGrace - 0.1)) << "a moment after";
    EXPECT_FALSE(SparedABlow(hero, rose + kRiseGrace + 0.1)) << "up long enough to have got away";
}

// Lying in his ragdoll, the hero dies with it however he dies and whatever he wears, and comes back at the hospital.
// A vest would take the whole of the killing hit, as it takes every hit on him on foot.
TEST(DeathRagdollTest, KilledLyingWithOrWithoutArmourHeDiesAndComesBackAtTheHospital) {
    struct Case {
        const char* how;
        float armour;
        bool drowned;
    };
    const Case cases[] = {{"shot", 0, false}, {"shot in a vest", 60, false}, {"drowned in a vest", 60, true}};
    for (const Case& one : cases) {
        SCOPED_TRACE(one.how);
        HospitalGround scene("  Hospital: {position: [40, 0, 0]}\n",
                             "      BodyArmorManager: {BodyArmor: {Name: BodyArmor, Max: 100}}\n"
                             "      PlayerDieManager: {HospitalRessurectPoint: [/Hospital]}\n");
        const auto steps = [&](int count) { scene.Steps(count); };
        Player* hero = scene.hero;
        auto* armour = BodyArmorManager::Instance();
        ASSERT_NE(armour, nullptr);
        armour->BodyArmor.Set(one.armour);
        engine::Object* lying = hero->ReplaceOnRagdoll(true);
        ASSERT_NE(lying, nullptr);
        auto* status = lying->FindInChildren<RagdollStatus>(true);
        ASSERT_NE(status, nullptr);
        steps(2);
        int deaths = 0;
        PlayerDieManager::Instance()->PlayerDiedEvent.Add(PlayerDieManager::Instance(),
                                                          [&deaths](float /*at*/) { ++deaths; });

        if (one.drowned) {
            status->Drowning(1, 1);
        } else {
            status->OnHit(DamageType::Bullet, nullptr, 1000, lying->Position(), engine::kForward);
        }
        EXPECT_TRUE(status->IsDead());
        EXPECT_EQ(deaths, 1) << "the ragdoll died, and he with it";
        EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status));
        steps(600);
        EXPECT_FALSE(hero->IsDead()) << "revived";
        EXPECT_EQ(hero->CurrentRagdoll(), nullptr) << "on his feet";
        EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max);
        EXPECT_THAT(engine::Flat(hero->Position()), support::Near(engine::Vec3{40, 0, 0}, 0.1f)) << "at the hospital";
    }
}

/// The game scene's managers and a hero, with a second body to swap to and a hospital to come back at.
class SwappedBodyDeathTest : public testing::Test {
protected:
    void SetUp() override {
        const std::string body = R"(
    tag: Player
    components:
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Radius: 0.3, Height: 1.8}
      AnimationController: {}
      Player: {Faction: Player, Ragdoll: templates/Ragdoll.yaml}
      PlayerInitializer: {}
      PlayerSetuperHelper: {}
      Animator: {Controller: animators/Body.yaml}
)";
        folder.Write("animators/Body.yaml",
                     "parameters:\n  UseSuperheroLandings: bool\nlayers:\n  Base:\n    default: Still\n"
                     "    states:\n      Still: {}\n");
        folder.Write("templates/Ragdoll.yaml", "children: {metarig: {children: {hips: {}}}}\n");
        folder.Write("templates/Robot.yaml", body);
        folder.Write("scenes/Game.yaml", R"(objects:
  Hospital: {position: [40, 0, 0]}
  Managers:
    components:
      PoolManager: {}
      PlayerManager: {}
      PlayerInfoManager: {}
      PlayerDieManager: {HospitalRessurectPoint: [/Hospital]}
  Hero:)" + body);
        app.emplace(engine::ApplicationSettings{{folder.Path()}});
        app->World().LoadScene("Game");
        Steps(3);
        PlayerDieManager::Instance()->PlayerDiedEvent.Add(PlayerDieManager::Instance(),
                                                          [this](float /*at*/) { ++sequences; });
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) app->World().Frame(0.02f);
    }
    /// Kills the body in use and lets the death sequence run out.
    void Kill() {
        PlayerManager::Instance()->Player->Die();
        Steps(600);
    }

    support::TempFolder folder;
    std::optional<engine::Application> app;
    int sequences = 0;
};

TEST_F(SwappedBodyDeathTest, EveryBodysDeathStartsOneDeathSequenceAndHeComesBack) {
    PlayerManager& manager = *PlayerManager::Instance();
    manager.SwitchPlayer(*app->Assets().Get<engine::Template>("templates/Robot.yaml"));
    Steps(2);
    ASSERT_FALSE(manager.PlayerIsDefault());
    Kill();
    EXPECT_EQ(sequences, 1) << "the swapped body";
    EXPECT_FALSE(manager.Player->IsDead()) << "revived";

    manager.ResetPlayer();
    Steps(2);
    ASSERT_TRUE(manager.PlayerIsDefault());
    Kill();
    EXPECT_EQ(sequences, 2) << "the default body after the swap";
    EXPECT_FALSE(manager.Player->IsDead());
    Kill();
    EXPECT_EQ(sequences, 3) << "and again";
}

TEST_F(SwappedBodyDeathTest, AfterASwapTheWornSuperLandingStillLandsAndAFatalPlainLandingNeverGetsUp) {
    PlayerManager& manager = *PlayerManager::Instance();
    AnimationController& motor = *manager.AnimationController;
    SuperLandingAbility::SetEnabled(true, motor);
    manager.SwitchPlayer(*app->Assets().Get<engine::Template>("templates/Robot.yaml"));
    Steps(2);
    manager.ResetPlayer();
    Steps(2);
    Player& hero = *manager.Player;
    const float health = hero.Health.Current;
    manager.AnimationController->OnFallImpactCallback(engine::Vec3(0, -25, 0));
    EXPECT_FLOAT_EQ(hero.Health.Current, health) << "the super landing does not hurt";
    EXPECT_EQ(hero.CurrentRagdoll(), nullptr);

    // Without it, a landing that kills starts the death and throws him into no ragdoll that gets up: here the
    // sequence, with no screen to fade, brings him back at once.
    SuperLandingAbility::SetEnabled(false, *manager.AnimationController);
    hero.UpdateOnFallImpact(false);
    manager.AnimationController->OnFallImpactCallback(engine::Vec3(0, -60, 0));
    EXPECT_EQ(sequences, 1) << "he died";
    const engine::Object* lying = hero.CurrentRagdoll();
    EXPECT_TRUE(!lying || !lying->FindInChildren<RagdollWakeUper>(true)) << "no ragdoll that gets up";
    EXPECT_TRUE(hero.Owner().ActiveSelf());
}

TEST_F(SwappedBodyDeathTest, EveryBodyLandsWithTheSuperLandingsClipsAndHandlerWhereverTheItemWasBoughtOrSold) {
    PlayerManager& manager = *PlayerManager::Instance();
    auto& item = app->World().Create("Landing").Add<GameItemSuperLanding>();
    const auto landsSuper = [&] {
        Player& body = *manager.Player;
        const engine::Animator* animator = body.Get<engine::Animator>();
        const bool clips = animator && animator->GetBool("UseSuperheroLandings");
        // A landing that hurts, with no ragdoll to lie in after it.
        const float health = body.Health.Current;
        body.SetRDCollInvul(true);
        body.Motor()->OnFallImpactCallback(engine::Vec3(0, -15, 0));
        body.SetRDCollInvul(false);
        const bool unhurt = body.Health.Current == health;
        body.Health.Current = health;
        EXPECT_EQ(clips, unhurt) << "the clips and the handler go together";
        return clips && unhurt;
    };
    const auto swap = [&] {
        manager.SwitchPlayer(*app->Assets().Get<engine::Template>("templates/Robot.yaml"));
        Steps(2);
    };
    const auto back = [&] {
        manager.ResetPlayer();
        Steps(2);
    };

    item.Enable();
    EXPECT_TRUE(landsSuper()) << "bought in his own body";
    swap();
    EXPECT_TRUE(landsSuper()) << "then in the robot";
    item.Disable();
    EXPECT_FALSE(landsSuper()) << "sold in the robot";
    back();
    EXPECT_FALSE(landsSuper()) << "and so in his own body";
    swap();
    item.Enable();
    EXPECT_TRUE(landsSuper()) << "bought in the robot";
    back();
    EXPECT_TRUE(landsSuper()) << "and so in his own body";
    item.Disable();
}

TEST_F(SwappedBodyDeathTest, LandingsShakeTheViewOnceTheSceneHasRunItsSecondsHoweverNewTheBody) {
    PlayerManager& manager = *PlayerManager::Instance();
    auto& effects = app->World().Create("Effects").Add<EffectManager>();
    auto& item = app->World().Create("Landing").Add<GameItemSuperLanding>();
    const auto land = [&](float speed) {
        Player& body = *manager.Player;
        body.SetRDCollInvul(true);
        body.Motor()->OnFallImpactCallback(engine::Vec3(0, -speed, 0));
        body.SetRDCollInvul(false);
        body.Health.Current = body.Health.Max;
        const Fall* fall = effects.Get<Fall>();
        return fall ? fall->ImpactVelocity : 0.0f;
    };

    // As the scene begins the body settles: no shake.
    EXPECT_EQ(land(15), 0) << "a plain landing within the scene's first 5 s";
    item.Enable();
    EXPECT_EQ(land(25), 0) << "a super landing within its first 2 s";
    item.Disable();

    Steps(300);
    manager.SwitchPlayer(*app->Assets().Get<engine::Template>("templates/Robot.yaml"));
    Steps(2);
    EXPECT_EQ(land(15), 15) << "the robot, new as it is, shakes the view";
    item.Enable();
    EXPECT_GT(land(25), 0) << "and lands super at once";
    item.Disable();
}

// The hero's feet take any hit on their layers as ground, triggers too (water must be seen): a volume in the city on
// one of those layers would hold him up in the air at its top.
TEST(GroundSensingContent, NoTriggerInTheCityIsGroundUnderTheHerosFeet) {
    const engine::Application app(engine::ApplicationSettings{{UPDRAFT_CONTENT}});
    const std::filesystem::path content = UPDRAFT_CONTENT;
    const engine::Node hero = engine::Node::ParseFile(content / "templates/player/Hero.yaml", "Hero");
    const engine::Node& feet = hero.At("children").At("SurfaceSensor").At("components").At("PlayerSurfaceSensor");
    const engine::LayerSet ground = engine::LayerSet::Read(feet.At("SurfaceLayerMask"));
    const int water = engine::LayerNamed("Water");
    ASSERT_TRUE(ground.Has(engine::LayerNamed("Default"))) << "the check below must see the layer left unnamed";
    int triggers = 0;
    std::function<void(const engine::Node&)> walk = [&](const engine::Node& objects) {
        for (const engine::Node::Entry& object : objects.Entries()) {
            const engine::Node* layerNode = object.Value.Find("layer");
            const int layer = layerNode ? engine::ReadLayer(*layerNode) : engine::LayerNamed("Default");
            if (const engine::Node* components = object.Value.Find("components")) {
                for (const engine::Node::Entry& component : components->Entries()) {
                    const engine::Node* trigger = component.Value.IsMap() ? component.Value.Find("IsTrigger") : nullptr;
                    if (!trigger || !trigger->Bool()) continue;
                    ++triggers;
                    EXPECT_TRUE(layer == water || !ground.Has(layer))
                        << object.Name() << " (line " << object.Value.Line() << ") stands him on its top";
                }
            }
            if (const engine::Node* children = object.Value.Find("children")) walk(*children);
        }
    };
    walk(engine::Node::ParseFile(content / "scenes/Game.yaml", "Game").At("objects"));
    EXPECT_GT(triggers, 1) << "the city's volumes were found";
}

/// The hero over open ground, with the surface sensor the motor lands by and a ragdoll that gets up.
class LandingTest : public testing::Test {
protected:
    void SetUp() override {
        folder.Write("templates/Ragdoll.yaml", "children: {metarig: {children: {hips: {}}}}\n");
        folder.Write("templates/WakeUper.yaml", "components: {RagdollWakeUper: {}}\n");
        const std::string more = R"(      Animator: {Controller: animators/Hero.yaml}
      DontGoThroughThings: {layerMask: [Default]}
      PlayerInitializer: {}
      PlayerSetuperHelper: {}
    children:
      SurfaceSensor:
        components:
          PlayerSurfaceSensor:
            TransformPositionOffset: [0, 0.5, 0]
            CheckingRayLenght: 0.7
            SurfaceLayerMask: [Default]
)";
        folder.Write("scenes/Landing.yaml", R"(objects:
  Managers:
    components:
      PoolManager: {}
      PlayerManager: {}
  Ground:
    position: [0, -1, 0]
    components:
      BoxCollider: {Size: [200, 2, 200]}
)" + HeroObject("Faction: Player, Ragdoll: templates/Ragdoll.yaml, RagdollWakeUper: templates/WakeUper.yaml", more));
        app.emplace(engine::ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT, folder.Path()}});
        app->World().LoadScene("Landing");
        Steps(3);
        hero = app->World().Find("Hero")->Get<Player>();
    }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) app->World().Frame(0.02f);
    }
    /// Steps until `done` holds, at most `steps` of them.
    template <typename Done>
    bool WaitFor(Done done, int steps) {
        for (int i = 0; i < steps && !done(); ++i) Steps(1);
        return done();
    }

    support::TempFolder folder;
    std::optional<engine::Application> app;
    Player* hero = nullptr;
};

TEST_F(LandingTest, ALandingCostsWhatItsSpeedSaysOnceWhereverTheLastStepLeftHimAboveTheGround) {
    // From high enough that he falls at his top speed for the last metres, and from a little higher each time, so that
    // the last step before the ground ends anywhere from on it to a step's fall above it. His speed may be a step's
    // gravity past the top when it is read.
    auto* motor = hero->Get<AnimationController>();
    for (const float speed : {10.0f, 15.0f, 18.0f}) {
        motor->MaxFallSpeed = speed;
        for (int phase = 0; phase < 8; ++phase) {
            SCOPED_TRACE(testing::Message() << speed << " m/s, " << phase * 0.05f << " m higher");
            hero->Resurrect(true);
            hero->Owner().SetPosition({0, 25 + phase * 0.05f, 0});
            ASSERT_TRUE(WaitFor([&] { return !motor->AnimOnGround(); }, 20)) << "he falls";
            ASSERT_TRUE(WaitFor([&] { return hero->CurrentRagdoll() || motor->AnimOnGround(); }, 200)) << "he lands";
            Steps(5);
            const float loss = hero->Health.Max - hero->Health.Current;
            EXPECT_GE(loss, FallDamage(speed, 75));
            EXPECT_LE(loss, FallDamage(speed + 0.25f, 75));
            EXPECT_NE(hero->CurrentRagdoll(), nullptr) << "past 10 m/s a landing throws him down";
        }
    }
}

TEST_F(LandingTest, TheRopesFlightEndsUnhurtAtTheWallAndWithABlowThatLeavesHimUpAtASignInItsWay) {
    // From the top of a post 4 m up to a house front 10 m ahead, the rope's end at his height, pulled at some 25 m/s as
    // the hero's own rope pulls: at the wall, or where a sign standing out of the front meets him on the way there.
    // At the wall the flight's end is his arrival, not a blow. The sign's underside is no face to cling to: it ends the
    // flight, and he strikes it, hurt by a blow of his speed; but a blow in the rope's flight never knocks him down.
    engine::Object& post = app->World().Create("Post");
    post.SetPosition({0, 2, 0});
    post.Add<engine::BoxCollider>().SetSize({1, 4, 1});
    const int front = engine::LayerNamed("ComplexStaticObject");
    engine::Object& wall = app->World().Create("HouseFront");
    wall.Layer = front;
    wall.SetPosition({0, 5, 10});
    wall.Add<engine::BoxCollider>().SetSize({20, 10, 0.4f});
    auto* motor = hero->Get<AnimationController>();
    motor->useRope = motor->EnableClimbWalls = true;
    motor->WallsLayerMask = engine::MaskOf(front);
    motor->DragLayerMask = motor->DoNotShootThroughThisLayerMask = engine::LayerMask{0};
    motor->targetOffset = engine::kZero;
    motor->ropeStartForce = 1800;
    motor->ropeForce = 5000;
    for (const bool sign : {false, true}) {
        SCOPED_TRACE(sign ? "a sign on the way" : "straight to the wall");
        engine::Object* board = nullptr;
        if (sign) {
            // The rope lifts him off the post and flies him down to its end: the board, 3 m out from the post to the
            // wall and above the rope's line, meets his chest on the way.
            board = &app->World().Create("Sign");
            board->Layer = front;
            board->SetPosition({0, 7.8f, 6.5f});
            board->Add<engine::BoxCollider>().SetSize({4, 0.6f, 7});
        }
        hero->Resurrect(true);
        hero->Owner().SetPosition({0, 4, 0});
        Steps(20);
        ASSERT_TRUE(motor->AnimOnGround()) << "on the post";
        app->Input().PressButton("ShootRope", this);
        Steps(1);
        app->Input().ReleaseButton("ShootRope", this);
        ASSERT_TRUE(WaitFor([&] { return motor->IsRopeFlying(); }, 5)) << "the rope is shot";
        float fastest = 0;
        ASSERT_TRUE(WaitFor(
            [&] {
                fastest = std::max(fastest, engine::Length(hero->MainRigidbody()->Velocity()));
                return !motor->IsRopeFlying();
            },
            150))
            << "the flight ends";
        EXPECT_GT(fastest, 15) << "flown fast";
        EXPECT_GT(hero->Owner().Position().z, sign ? 2 : 8) << "as far as he got";
        Steps(25);
        if (sign) {
            const float loss = hero->Health.Max - hero->Health.Current;
            EXPECT_GE(loss, hero->OnCollisionKnockingTreshold) << "he struck the sign";
            EXPECT_LE(loss, fastest + 1) << "more than the blow of his speed";
            EXPECT_EQ(hero->CurrentRagdoll(), nullptr) << "knocked down by a blow in the rope's flight";
        } else {
            EXPECT_EQ(hero->Health.Current, hero->Health.Max) << "the arrival hurt him";
            EXPECT_EQ(hero->CurrentRagdoll(), nullptr) << "knocked down";
        }
        if (board) board->Destroy();
    }
}

}  // namespace
}  // namespace game
