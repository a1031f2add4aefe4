/*
 * Drives simulated cars and one tracked vehicle over flat, sloped and tiled ground and checks how
 * they move. MakeCar builds a body on four wheels and returns a Car, whose Set and Steer write
 * torques and angles that the wheels act on in later steps. Simulated time moves only when a test
 * calls Seconds, Steps or Frame, so settings must come before the steps meant to use them.
 * Measurements start after the vehicle has settled on its springs. A step is 0.02 s, so 50 steps
 * make a second.
 */
#include <array>

#include "PhysicsFixture.h"
#include "engine/core/Fields.h"
#include "engine/physics/Contact.h"
#include "engine/physics/WheelCollider.h"

namespace engine {
namespace {

constexpr float kCarMass = 1500;

/// Counts the contacts its object hears.
class ContactCounter : public Component {
public:
    int Count = 0;

private:
    void OnContactEnter(const Contact&) override { ++Count; }
};
REGISTER_TYPE(ContactCounter);

class VehicleTest : public PhysicsTest {
protected:
    // Plain pointers into the world's objects; a Car owns nothing, and copying it yields a second
    // handle to the same vehicle.
    struct Car {
        Rigidbody* Body;
        std::vector<WheelCollider*> Wheels;  ///< front left, front right, rear left, rear right

        Object& Root() const { return Body->Owner(); }
        // Signed speed along the nose: negative in reverse, and blind to sideways sliding.
        float Speed() const { return Dot(Body->Velocity(), Body->BodyRotation() * kForward); }
        // The values go to each wheel, not to the car as a whole: Set(600, 0) drives with 2400 N m
        // in total.
        void Set(float motor, float brake) const {
            for (WheelCollider* wheel : Wheels) {
                wheel->MotorTorque = motor;
                wheel->BrakeTorque = brake;
            }
        }
        void Steer(float degrees) const { Wheels[0]->SteerAngle = Wheels[1]->SteerAngle = degrees; }
    };

    // The chassis box spans 0.6 to 1.2 above the root, so on level ground the wheels carry the car
    // and the box touches nothing. The centre of mass lies midway between the four wheels, which
    // gives each a quarter of the weight.
    Car MakeCar(const Vec3& position, const Quat& rotation = kIdentity) {
        Object& root = App().World().Create("car");
        root.SetPose(position, rotation);
        Object& chassis = root.AddChild("chassis");
        chassis.SetLocalPosition({0, 0.9f, 0});
        chassis.Add<BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
        Rigidbody& body = root.Add<Rigidbody>();
        body.SetMass(kCarMass);
        body.SetCenterOfMass({0, 0.5f, 0});
        Car car{&body, {}};
        // Steer and the tests pick wheels by index, so this order has to stay as it is.
        for (const Vec3& at :
             {Vec3(-0.8f, 0.6f, 1.35f), Vec3(0.8f, 0.6f, 1.35f), Vec3(-0.8f, 0.6f, -1.35f), Vec3(0.8f, 0.6f, -1.35f)}) {
            Object& wheel = root.AddChild("wheel");
            wheel.SetLocalPosition(at);
            car.Wheels.push_back(&wheel.Add<WheelCollider>());
        }
        return car;
    }

    Object& Slope(float degrees) {
        Object& slope = Box({0, 0, 0}, {40, 1, 200}, "slope");
        slope.SetRotation(AngleAxis(-degrees, kRight));  // rises along +z
        return slope;
    }
    // The same rotation as Slope gives its box, so a car placed with it starts parallel to the
    // surface.
    static Quat OnSlope(float degrees) { return AngleAxis(-degrees, kRight); }
};

TEST_F(VehicleTest, ACarAcceleratesCornersAndBrakesToAStopWithoutReversing) {
    Ground(0, 1000);
    Car car = MakeCar({0, 0.2f, 0});
    Seconds(1);
    car.Set(600, 0);
    Seconds(4);
    EXPECT_GT(car.Speed(), 10);
    // Rolling without slip, 10 m/s on a 0.35 m radius is 28.6 rad/s, or about 273 rpm. The 5
    // percent leaves room for the slip of a driven wheel.
    EXPECT_NEAR(car.Wheels[2]->Rpm(), car.Speed() / 0.35f * 60 / (2 * kPi), 0.05f * car.Wheels[2]->Rpm());

    const float heading = EulerAngles(car.Body->BodyRotation()).y;
    car.Set(200, 0);
    car.Steer(15);
    Seconds(2);
    const float turned = DeltaAngle(heading, EulerAngles(car.Body->BodyRotation()).y);
    EXPECT_GT(turned, 30);  // to the right
    // A cosine of 0.97 allows a lean of about 14 degrees.
    EXPECT_GT(Dot(car.Root().Up(), kUp), 0.97f);
    car.Steer(0);

    car.Set(0, 800000);
    // Fixed once as braking starts, so that travel is measured along one line even if the car
    // still turns while it slows.
    const Vec3 forward = car.Body->BodyRotation() * kForward;
    float farthest = -kInfinity, travel = 0;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        travel = Dot(car.Body->BodyPosition(), forward);
        farthest = std::max(farthest, travel);
    }
    EXPECT_GT(travel, farthest - 0.02f);  // no rolling back once stopped
    EXPECT_NEAR(Length(car.Body->Velocity()), 0, 0.02f);
    // A locked wheel has no spin left at all, hence the exact comparison.
    EXPECT_EQ(car.Wheels[0]->Rpm(), 0);
}

TEST_F(VehicleTest, ABrakedCarStaysParkedOnAFifteenDegreeSlopeAndRollsAwayWhenLetGo) {
    Slope(15);
    Car car = MakeCar({0, 0.2f, 0}, OnSlope(15));
    car.Set(0, 800000);
    Seconds(2);
    // Taken after two seconds, so that settling on the springs does not count as creeping.
    const Vec3 parked = car.Body->BodyPosition();
    Seconds(5);
    EXPECT_LT(Distance(car.Body->BodyPosition(), parked), 0.01f);
    EXPECT_TRUE(car.Body->IsSleeping()) << "a parked car costs the step nothing";

    // Asleep, it still hears its brakes let go.
    car.Set(0, 0);
    Seconds(2);
    // Gravity along 15 degrees gives about 2.5 m/s², enough for some 5 m in two seconds; downhill
    // is towards -z.
    EXPECT_LT(car.Body->BodyPosition().z, parked.z - 2);
}

TEST_F(VehicleTest, AParkingBrakeHoldsOnAGentleSlopeAndFreeWheelsRollDownIt) {
    Slope(3);
    Car parked = MakeCar({-5, 0.1f, 0}, OnSlope(3));
    // At 3 degrees each wheel has to hold about 193 N, which at a 0.35 m radius is 67 N m, so 100
    // N m is enough.
    parked.Set(0, 100);
    Car free = MakeCar({5, 0.1f, 0}, OnSlope(3));
    Seconds(2);
    const Vec3 start = parked.Body->BodyPosition();
    const float freeStart = free.Body->BodyPosition().z;
    Seconds(5);
    EXPECT_LT(Distance(parked.Body->BodyPosition(), start), 0.01f);
    EXPECT_LT(free.Body->BodyPosition().z, freeStart - 2);
}

TEST_F(VehicleTest, TwelveHundredNewtonsMoveACarOnTheFlat) {
    Ground(0, 1000);
    Car car = MakeCar({0, 0.2f, 0});
    Seconds(1);
    const float start = car.Body->BodyPosition().z;
    for (int i = 0; i < 100; ++i) {
        // Given anew before each step, so the push lasts the full two seconds; 1200 N on 1500 kg
        // is 0.8 m/s².
        car.Body->AddForce({0, 0, 1200});
        Steps(1);
    }
    // Free of resistance it would roll 1.6 m in the 2 s.
    EXPECT_GT(car.Body->BodyPosition().z - start, 1.4f);
}

TEST_F(VehicleTest, TracksSkidSteerOnTheSpot) {
    Ground(0, 1000);
    Object& root = App().World().Create("tank");
    root.SetPosition({0, 0.3f, 0});
    Object& hull = root.AddChild("hull");
    hull.SetLocalPosition({0, 1.2f, 0});
    hull.Add<BoxCollider>().SetSize({3, 1, 6});
    Rigidbody& body = root.Add<Rigidbody>();
    body.SetMass(8000);
    std::vector<WheelCollider*> left, right;
    for (float z : {-1.5f, -0.5f, 0.5f, 1.5f}) {
        for (float x : {-1.5f, 1.5f}) {
            Object& wheel = root.AddChild("wheel");
            wheel.SetLocalPosition({x, 0.6f, z});
            auto& collider = wheel.Add<WheelCollider>();
            // Each of the eight wheels carries 9810 N, which this spring takes up in about 6.5 cm.
            collider.Radius = 0.4f;
            collider.Spring = 150000;
            collider.Damper = 15000;
            (x < 0 ? left : right).push_back(&collider);
        }
    }
    Seconds(1);
    const Vec3 start = body.BodyPosition();
    // Equal and opposite torques cancel as a push but add up as a turn: left forwards and right
    // backwards swings the nose to the right.
    for (WheelCollider* wheel : left) wheel->MotorTorque = 4000;
    for (WheelCollider* wheel : right) wheel->MotorTorque = -4000;
    Seconds(3);
    EXPECT_GT(DeltaAngle(0, EulerAngles(body.BodyRotation()).y), 45);
    EXPECT_LT(Distance(Flat(body.BodyPosition()), Flat(start)), 1);
}

TEST_F(VehicleTest, DampersAbsorbAStiffAntiRollTorque) {
    Ground(0, 1000);
    Car car = MakeCar({0, 0.2f, 0});
    // Has to run before each step, and works from the wheel poses the previous step left behind.
    const auto stabilise = [&] {
        // The game's anti-roll: each wheel's extension times its lever, as a torque about the body's forward.
        float sum = 0;
        const Vec3 reference = car.Body->WorldCenterOfMass();
        for (WheelCollider* wheel : car.Wheels) {
            Vec3 position;
            Quat rotation;
            wheel->GetWorldPose(position, rotation);
            // 0 with the wheel at its mount, 1 with it a full SuspensionDistance away.
            const float extension = Distance(position, wheel->Owner().Position()) / wheel->SuspensionDistance;
            // The lever is positive for left wheels and negative for right ones, so equal
            // extensions cancel. Leaning right with 0.6 on the left and 0.4 on the right, the sum
            // is 4 * 0.8 * 0.5 weighted by side, or 0.32, and the torque of 19200 N m lifts the
            // right side.
            sum += extension * Dot(reference - wheel->Owner().Position(), car.Root().Right());
        }
        car.Body->AddRelativeTorque({0, 0, sum * Time::kStep * 3000000});
    };
    Seconds(1);
    car.Set(600, 0);
    for (int i = 0; i < 150; ++i) {
        stabilise();
        Steps(1);
    }
    car.Set(100, 0);
    car.Steer(20);
    float worstRoll = 0;
    for (int i = 0; i < 150; ++i) {
        stabilise();
        Steps(1);
        // The angle to the vertical takes in pitch as well as roll.
        worstRoll = std::max(worstRoll, Angle(car.Root().Up(), kUp));
    }
    car.Steer(0);
    for (int i = 0; i < 100; ++i) {
        stabilise();
        Steps(1);
    }
    EXPECT_LT(worstRoll, 10);
    // Roll rate alone: a car still rocking from side to side would show here even if it happened
    // to be upright at this moment.
    EXPECT_LT(std::abs(Dot(car.Body->AngularVelocity(), car.Root().Forward())), 0.05f);
    EXPECT_LT(Angle(car.Root().Up(), kUp), 2);
}

TEST_F(VehicleTest, ACarCrossesGroundSeamsAndTriggersWithoutAJolt) {
    // Twelve tiles of 10 m with their tops at height 0 run without gaps from z = -25 to 95, so the
    // car meets a seam every 10 m.
    for (int i = 0; i < 12; ++i) Box({0, -0.5f, -20 + 10.0f * float(i)}, {20, 1, 10}, "tile");
    Object& sensor = Box({0, 1, 40}, {20, 3, 4}, "sensor");
    sensor.Get<Collider>()->SetIsTrigger(true);
    Car car = MakeCar({0, 0.2f, -15});
    car.Root().Add<ContactCounter>();
    Seconds(1);
    car.Body->SetVelocity({0, 0, 15});
    for (WheelCollider* wheel : car.Wheels) wheel->MotorTorque = 200;
    // The body gets its 15 m/s at once while the wheels still stand; they catch up before the
    // height is watched.
    Seconds(0.5f);
    float worst = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        worst = std::max(worst, std::abs(car.Body->Velocity().y));
    }
    EXPECT_GT(car.Body->BodyPosition().z, 50);
    EXPECT_LT(worst, 0.05f);
    // Only wheels touched the ground, and they raise no contacts.
    EXPECT_EQ(car.Root().Get<ContactCounter>()->Count, 0);
}

TEST_F(VehicleTest, ACarDoesNotPassThroughAWallAt200KilometresAnHour) {
    Ground(0, 1000);
    Box({0, 1, 60}, {20, 4, 0.3f}, "wall");
    Car car = MakeCar({0, 0.2f, 0});
    Seconds(0.5f);
    // The wall is only 0.3 m thick, so a body checked just at the end of each step could jump from
    // one side to the other.
    car.Body->SetVelocity({0, 0, 200 / 3.6f});  // 1.1 m a step
    float nose = 0;
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        // 2.1 is half the chassis length. The wall's near face is at 60 - 0.15 = 59.85.
        nose = std::max(nose, car.Body->BodyPosition().z + 2.1f);
    }
    // Not even its nose pokes through for a step, though its middle never comes near the wall.
    EXPECT_LT(nose, 59.85f + 0.05f);
    EXPECT_LT(car.Body->BodyPosition().z, 60);
}

TEST_F(VehicleTest, AWheelIgnoresTriggersAndItsOwnBodyAndSpinsInTheAir) {
    Ground();
    Car car = MakeCar({0, 0.2f, 0});
    // A part of its own body, and a trigger, under its front left wheel.
    Object& skirt = car.Root().AddChild("skirt");
    skirt.SetLocalPosition({-0.8f, 0.3f, 1.35f});
    skirt.Add<BoxCollider>().SetSize({0.2f, 0.1f, 0.2f});
    // Both lie between the wheel and the ground, so a wheel that heeded either would report it
    // instead of the ground.
    Box({-0.8f, 0.1f, 1.35f}, {0.4f, 0.2f, 0.4f}, "sensor").Get<Collider>()->SetIsTrigger(true);
    Seconds(2);
    const WheelHit* hit = car.Wheels[0]->GroundHit();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Collider->Owner().Name, "ground");
    EXPECT_NEAR(hit->Force, kCarMass * 9.81f / 4, 0.15f * kCarMass * 9.81f / 4);

    // Lifted off the ground, a driven wheel spins up and keeps spinning; backwards it counts negative.
    car.Body->SetIsKinematic(true);
    car.Root().SetPosition({0, 5, 0});
    car.Wheels[0]->MotorTorque = 20;
    Seconds(1);
    EXPECT_FALSE(car.Wheels[0]->IsGrounded());
    const float rpm = car.Wheels[0]->Rpm();
    EXPECT_GT(rpm, 100);
    car.Wheels[0]->MotorTorque = 0;
    Seconds(1);
    EXPECT_FLOAT_EQ(car.Wheels[0]->Rpm(), rpm);
    // -50 N m for two seconds outweighs the earlier 20 N m for one, so the spin passes through
    // zero and reverses.
    car.Wheels[0]->MotorTorque = -50;
    Seconds(2);
    EXPECT_LT(car.Wheels[0]->Rpm(), 0);
}

TEST_F(VehicleTest, ACarMovedFarOntoFlatGroundStandsThereAndIsDrawnThere) {
    Ground(0, 2000);
    Car car = MakeCar({0, 0.2f, 0});
    Seconds(2);
    // Taking the settled height means the wheels should need no further spring travel at the new
    // place.
    const Vec3 rest = car.Body->BodyPosition();
    // Back from a pool, or put down by a spawner: its wheels stand on the new ground in the first step.
    const Vec3 placed = rest + Vec3{600, 0, 700};
    car.Body->MovePosition(placed);
    car.Body->MoveRotation(AngleAxis(90, kUp));
    // One frame of exactly one step, because the object's drawn pose is checked next and not just
    // the body's.
    App().World().Frame(Time::kStep);
    EXPECT_THAT(car.Root().Position(), support::Near(placed, 0.01f)) << "drawn at the new place, not slid from the old";
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        // Wheels that found the ground late or too deep would throw the car upwards, which the end
        // position alone would not reveal.
        highest = std::max(highest, car.Body->BodyPosition().y - placed.y);
    }
    EXPECT_LT(highest, 0.05f);
    EXPECT_LT(Distance(car.Body->BodyPosition(), placed), 0.05f);
    EXPECT_GT(Dot(car.Root().Up(), kUp), 0.999f);
}

}  // namespace
}  // namespace engine
