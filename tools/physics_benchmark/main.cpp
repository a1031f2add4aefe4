// Times a physics step of a busy street: 24 cars of four wheels each (96 rays) among 5,000 static boxes, once with
// Bullet alone (as it comes, and set up as the engine sets it up) and once through the engine's own layer. Then the
// same street after a fight: 20 people's jointed bodies (11 bones and 10 joints each, as a person's is) dropped in
// the road, timed as they fall and settle and then as they lie.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

constexpr int kBoxes = 5000;
constexpr int kCars = 24;
constexpr int kWarmUp = 200;
constexpr int kMeasured = 2000;
constexpr float kStep = 0.02f;
constexpr float kSpacing = 12;  ///< between the boxes; the cars drive in the lanes between them
// Boxes in a row of the grid. 71 * 71 is 5041, so 5,000 boxes make a nearly square field whose
// last row holds only 30.
constexpr int kRow = 71;
constexpr float kSpeed = 10;
constexpr int kPeople = 20;
constexpr int kSettling = 150;  ///< steps from the drop until the bodies are timed lying
constexpr int kLying = 250;     ///< steps from the drop after which a body at rest must be asleep

// Column 35 comes out at x = -6 and column 36 at x = 6, which leaves a lane centred on x = 0. A
// height of 1 stands a box of 2 m on the ground, whose top is at 0.
Vec3 BoxAt(int i) {
    const int row = i / kRow, column = i % kRow;
    return {(float(column) - kRow / 2.0f) * kSpacing, 1, (float(row) - kRow / 2.0f) * kSpacing};
}
// Four rows of six, 48 m apart along x and 36 m along z. Car 0 starts at x = -144, z = -66 and car
// 23 at x = 96, z = 42.
Vec3 CarAt(int i) {
    const int row = i / 6, column = i % 6;
    return {(float(column) - 3) * 4 * kSpacing, 0.2f, (float(row) - 2) * kSpacing * 3 + kSpacing / 2};
}

// Both in milliseconds a step. A mean well above the median points to a few slow steps among many
// quick ones.
struct Timing {
    double Mean = 0, Median = 0;
};

// Runs the step untimed until the scene has got going, then times each step by itself, which the
// median needs. Whatever `step` captures by reference keeps its state from the warm-up on.
template <class Step>
Timing Measure(Step&& step) {
    for (int i = 0; i < kWarmUp; ++i) step();
    std::vector<double> times;
    times.reserve(kMeasured);
    for (int i = 0; i < kMeasured; ++i) {
        const auto start = std::chrono::steady_clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    Timing timing;
    for (double time : times) timing.Mean += time / kMeasured;
    // Only the middle element has to be in its place, so a full sort is not needed. With an even
    // count this is the upper of the two middle times, number 1000 counted from 0.
    std::ranges::nth_element(times, times.begin() + kMeasured / 2);
    timing.Median = times[kMeasured / 2];
    return timing;
}

/// Bullet by itself: boxes for cars held up by four rays each, a spring under each corner.
Timing BulletAlone(bool tuned) {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity({0, -9.81f, 0});
    // By default Bullet works out the bounds of every object anew each step, static ones too. This
    // limits it to active objects, and helps only together with the sleeping state set on the
    // statics below: a new collision object counts as active, even a static one.
    if (tuned) world.setForceUpdateAllAabbs(false);
    // Bullet takes half extents, so these are the 1200 x 1 x 1200 ground, the 2 m box and the 1.8
    // x 0.6 x 4.2 chassis that the engine's street gives to SetSize in full.
    btBoxShape groundShape({600, 0.5f, 600});
    btBoxShape boxShape({1, 1, 1});
    btBoxShape carShape({0.9f, 0.3f, 2.1f});
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    const auto addStatic = [&](btCollisionShape& shape, const btVector3& at) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        // Statics are masked off from one another. The boxes touch the ground, so without the mask
        // the broadphase would keep a pair for each of the 5,000 boxes and the ground, though
        // neither can move.
        world.addCollisionObject(object.get(), btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        // Comes after the object was added, which has already given it its bounds in the
        // broadphase. Nothing moves the statics later, so those bounds stay right.
        if (tuned) object->setActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(object));
    };
    addStatic(groundShape, {0, -0.5f, 0});
    for (int i = 0; i < kBoxes; ++i) {
        const Vec3 at = BoxAt(i);
        addStatic(boxShape, {at.x, at.y, at.z});
    }
    btVector3 inertia;
    // Bullet does not derive the inertia from the mass by itself; the body is handed the vector
    // worked out here for a 1500 kg box.
    carShape.calculateLocalInertia(1500, inertia);
    std::vector<std::unique_ptr<btRigidBody>> cars;
    for (int i = 0; i < kCars; ++i) {
        const Vec3 at = CarAt(i);
        auto car = std::make_unique<btRigidBody>(1500, nullptr, &carShape, inertia);
        car->setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), {at.x, 0.9f, at.z}));
        // Keeps a car from ever falling asleep, so every measured step simulates all of them.
        car->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(car.get());
        cars.push_back(std::move(car));
    }
    return Measure([&] {
        // The rays and spring forces are part of the measured step, 96 rays in all, and come
        // before the simulation that uses them.
        for (auto& car : cars) {
            const btTransform& pose = car->getWorldTransform();
            for (const btVector3 corner : {btVector3(-0.8f, 0, 1.35f), btVector3(0.8f, 0, 1.35f),
                                           btVector3(-0.8f, 0, -1.35f), btVector3(0.8f, 0, -1.35f)}) {
                const btVector3 from = pose * corner;
                // Straight down in the car's own frame. From the starting height of 0.9 the ray
                // ends 5 cm below the ground's surface.
                const btVector3 to = from - pose.getBasis().getColumn(1) * 0.95f;
                btCollisionWorld::ClosestRayResultCallback hit(from, to);
                hit.m_collisionFilterGroup = btBroadphaseProxy::DefaultFilter;
                world.rayTest(from, to, hit);
                // A wheel in the air gets no push.
                if (!hit.hasHit()) continue;
                // The part of the ray left over beyond the hit. At a height of 0.9 on level ground
                // that is 0.05 m.
                const float compression = (1 - hit.m_closestHitFraction) * 0.95f;
                const btVector3 velocity =
                    car->getVelocityInLocalPoint(hit.m_hitPointWorld - car->getCenterOfMassPosition());
                // A spring less a damper, which acts against the vertical speed at the contact. It
                // is cut off at zero because the ground can push a wheel but not pull it. Four
                // springs carry 1500 * 9.81 = 14715 N at a compression of about 0.105 m, so a
                // level car rests with its centre near 0.845 m.
                const float push = std::max(0.0f, 35000 * compression - 4500 * velocity.y());
                // Bullet wants the point of attack as an offset from the centre of mass, in world
                // axes.
                car->applyForce({0, push, 0}, hit.m_hitPointWorld - car->getCenterOfMassPosition());
            }
            btVector3 velocity = car->getLinearVelocity();
            const btVector3 forward = pose.getBasis().getColumn(2);
            // The speed along the car is set anew each step, while the vertical part is kept so
            // that gravity and the springs go on working.
            velocity = forward * kSpeed + btVector3(0, velocity.y(), 0);
            car->setLinearVelocity(velocity);
            // Takes away the spin left from the step before, so uneven pushes or a knock cannot
            // build up into a turn or a roll.
            car->setAngularVelocity({0, 0, 0});
        }
        // With no substeps allowed Bullet takes one step of exactly the time given, instead of
        // saving up time for fixed steps. Each measured call is therefore one step.
        world.stepSimulation(kStep, 0, kStep);
    });
}

// The scenes are built in code and use no asset, so a bare folder will do for the application. One
// left by an earlier run is used again.
std::filesystem::path ContentFolder() {
    const std::filesystem::path content = std::filesystem::temp_directory_path() / "physics-benchmark";
    std::filesystem::create_directories(content);
    return content;
}

/// The ground and the static boxes, as scene objects.
void Street(Application& app) {
    Object& ground = app.World().Create("ground");
    ground.SetPosition({0, -0.5f, 0});
    ground.Add<BoxCollider>().SetSize({1200, 1, 1200});
    for (int i = 0; i < kBoxes; ++i) {
        Object& box = app.World().Create("box");
        box.SetPosition(BoxAt(i));
        box.Add<BoxCollider>().SetSize({2, 2, 2});
    }
}

/// The same street of scene objects, through the engine.
Timing Engine() {
    Application app(ApplicationSettings{{ContentFolder()}});
    Street(app);
    std::vector<Rigidbody*> cars;
    for (int i = 0; i < kCars; ++i) {
        Object& root = app.World().Create("car");
        root.SetPose(CarAt(i), AngleAxis(90, kUp));
        // The collider sits on a child while the body is on the root, so the chassis takes part as
        // a shape of the car's body at an offset.
        Object& chassis = root.AddChild("chassis");
        chassis.SetLocalPosition({0, 0.9f, 0});
        chassis.Add<BoxCollider>().SetSize({1.8f, 0.6f, 4.2f});
        Rigidbody& body = root.Add<Rigidbody>();
        body.SetMass(1500);
        body.SetCenterOfMass({0, 0.5f, 0});
        // The same corners across and along the car as the rays in BulletAlone.
        for (const Vec3& at :
             {Vec3(-0.8f, 0.6f, 1.35f), Vec3(0.8f, 0.6f, 1.35f), Vec3(-0.8f, 0.6f, -1.35f), Vec3(0.8f, 0.6f, -1.35f)}) {
            Object& wheel = root.AddChild("wheel");
            wheel.SetLocalPosition(at);
            wheel.Add<WheelCollider>();
        }
        cars.push_back(&body);
    }
    app.World().Frame(kStep);
    const Physics::Counts counts = app.State<Physics>().Count();
    std::printf("engine world: %d bodies, %d colliders in %d Bullet objects\n", counts.Bodies, counts.Colliders,
                counts.BulletObjects);
    const Timing timing = Measure([&] {
        for (Rigidbody* car : cars) {
            // Keep them rolling along their lanes, as a driver would.
            const Vec3 forward = car->BodyRotation() * kForward;
            // As in BulletAlone, only the vertical speed is carried over, which leaves the
            // suspension free to work.
            car->SetVelocity(forward * kSpeed + Vec3(0, car->Velocity().y, 0));
        }
        // The frame lasts as long as one physics step. What else the world does in a frame is
        // timed with it.
        app.World().Frame(kStep);
    });
    // Sleeping bodies cost little, so the time above has to be read with this number.
    int awake = app.State<Physics>().Count().AwakeBodies;
    std::printf("engine world: %d bodies awake at the end\n", awake);
    return timing;
}

/// A bone of a person's body, with a person's angular drag and top speed of spin.
Rigidbody& Bone(Object& object, float mass) {
    Rigidbody& body = object.Add<Rigidbody>();
    body.SetMass(mass);
    body.AngularDrag = 0.5f;
    body.MaxAngularVelocity = 7;
    return body;
}
// The capsule hangs from the object's origin, where the joint is, and the centre is raised by 1
// cm. An upper arm 0.3 high has its centre at -0.14.
void Capsule(Object& object, float radius, float height) {
    auto& capsule = object.Add<CapsuleCollider>();
    capsule.SetRadius(radius);
    capsule.SetHeight(height);
    capsule.SetCenter({0, -height / 2 + 0.01f, 0});
}
// Hangs `object` on the body `to`. The object needs a body of its own for that, and each caller
// has given it one through Bone beforehand. The joint is returned because its limits differ by
// type.
template <class T>
T& Join(Object& object, Rigidbody& to, const Vec3& axis) {
    T& joint = object.Add<T>();
    joint.ConnectedBody = &to;
    joint.Axis = axis;
    return joint;
}

/// A person's body of 70 kg on a standing skeleton: hips, chest, head, two arms and two legs of two bones each.
void Person(Application& app, const Vec3& at, const Quat& rotation) {
    Object& root = app.World().Create("person");
    root.SetPose(at, rotation);
    // The root has neither body nor collider and only places the skeleton. The hips are the body
    // from which all the joints branch out.
    Object& hips = root.AddChild("hips");
    hips.SetLocalPosition({0, 1, 0});
    hips.Add<BoxCollider>().SetSize({0.32f, 0.22f, 0.2f});
    Rigidbody& pelvis = Bone(hips, 14);
    Object& chest = hips.AddChild("chest");
    chest.SetLocalPosition({0, 0.22f, 0});
    auto& trunk = chest.Add<BoxCollider>();
    trunk.SetSize({0.36f, 0.32f, 0.2f});
    trunk.SetCenter({0, 0.1f, 0});
    Rigidbody& breast = Bone(chest, 17.5f);
    // The axis, about which the twist is measured, runs along the bone: up for chest and head,
    // down for the upper arms and thighs.
    auto& waist = Join<ConeTwistJoint>(chest, pelvis, kUp);
    waist.TwistLimit = 15, waist.SwingLimit1 = 30, waist.SwingLimit2 = 25;
    Object& head = chest.AddChild("head");
    head.SetLocalPosition({0, 0.36f, 0});
    auto& skull = head.Add<SphereCollider>();
    skull.SetRadius(0.11f);
    skull.SetCenter({0, 0.1f, 0});
    Bone(head, 5);
    auto& neck = Join<ConeTwistJoint>(head, breast, kUp);
    neck.TwistLimit = 30, neck.SwingLimit1 = neck.SwingLimit2 = 35;
    // Both sides are built alike, mirrored in x. One side weighs 2.75 + 1.75 + 8 + 4.25 = 16.75
    // kg; twice that and the 36.5 kg of hips, chest and head make 70 kg.
    for (const float side : {-1.0f, 1.0f}) {
        Object& upperArm = chest.AddChild("upper_arm");
        upperArm.SetLocalPosition({side * 0.2f, 0.28f, 0});
        Capsule(upperArm, 0.05f, 0.3f);
        Rigidbody& arm = Bone(upperArm, 2.75f);
        auto& shoulder = Join<ConeTwistJoint>(upperArm, breast, kDown);
        shoulder.TwistLimit = 30, shoulder.SwingLimit1 = shoulder.SwingLimit2 = 80;
        Object& forearm = upperArm.AddChild("forearm");
        forearm.SetLocalPosition({0, -0.28f, 0});
        Capsule(forearm, 0.045f, 0.32f);
        Bone(forearm, 1.75f);
        auto& elbow = Join<HingeJoint>(forearm, arm, kRight);
        // Zero is the straight arm, as the skeleton is built. The elbow bends to one side of it
        // only, and the knee, about the same axis, to the other.
        elbow.UseLimits = true, elbow.MinAngle = -130, elbow.MaxAngle = 0;
        Object& thigh = hips.AddChild("thigh");
        thigh.SetLocalPosition({side * 0.1f, -0.05f, 0});
        Capsule(thigh, 0.07f, 0.44f);
        Rigidbody& upperLeg = Bone(thigh, 8);
        auto& hip = Join<ConeTwistJoint>(thigh, pelvis, kDown);
        hip.TwistLimit = 15, hip.SwingLimit1 = 60, hip.SwingLimit2 = 30;
        Object& shin = thigh.AddChild("shin");
        shin.SetLocalPosition({0, -0.44f, 0});
        Capsule(shin, 0.055f, 0.46f);
        Bone(shin, 4.25f);
        auto& knee = Join<HingeJoint>(shin, upperLeg, kRight);
        knee.UseLimits = true, knee.MinAngle = 0, knee.MaxAngle = 130;
    }
}

/// The street with people's bodies dropped along the lane between the boxes at x = 0, each on his back or his front,
/// tilted a little, from 30 cm up; timed through the fall and then as they lie.
void People() {
    Application app(ApplicationSettings{{ContentFolder()}});
    Street(app);
    for (int i = 0; i < kPeople; ++i) {
        // From z = -40 to z = 36, one person every 4 m, with x going round -1, 0 and 1. Person 7
        // is at x = 0, z = -12.
        const float along = (float(i) - kPeople / 2.0f) * 4;
        const float roll = i % 2 ? 90.0f : -90.0f;
        Person(app, {float(i % 3) - 1, 0.3f, along},
               AngleAxis(float(i) * 37, kUp) * AngleAxis(roll, kRight) * AngleAxis(float(i % 5) * 8, kForward));
    }
    // This first frame is not among the timed ones.
    app.World().Frame(kStep);
    const Physics::Counts counts = app.State<Physics>().Count();
    std::printf("people: %d bodies, %d colliders in %d Bullet objects\n", counts.Bodies, counts.Colliders,
                counts.BulletObjects);
    // Measure will not do here: its warm-up of 200 steps is longer than the whole fall, which
    // happens only once. So each of these 150 steps, three seconds in all, is timed from the
    // start.
    std::vector<double> falling;
    for (int i = 0; i < kSettling; ++i) {
        const auto start = std::chrono::steady_clock::now();
        app.World().Frame(kStep);
        falling.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    double mean = 0;
    for (double time : falling) mean += time / kSettling;
    std::printf("%d people falling and settling (first %d steps): %.3f ms a step, at worst %.3f\n", kPeople, kSettling,
                mean, *std::ranges::max_element(falling));
    std::printf("people: %d bodies awake once settled\n", app.State<Physics>().Count().AwakeBodies);
    // Untimed steps, which bring the count from 150 to 250.
    for (int i = kSettling; i < kLying; ++i) app.World().Frame(kStep);
    std::printf("people: %d bodies awake %.0f s after the drop\n", app.State<Physics>().Count().AwakeBodies,
                kLying * kStep);
    // Measure warms up for another 200 steps, so timing begins about nine seconds after the drop.
    const Timing lying = Measure([&] { app.World().Frame(kStep); });
    std::printf("%d people lying:                 %.3f ms a step (median %.3f), %d bodies awake at the end\n", kPeople,
                lying.Mean, lying.Median, app.State<Physics>().Count().AwakeBodies);
}

}  // namespace

// Each run builds and destroys its own world, one after another, so none of them slows down the
// next.
int main() {
    const Timing plain = BulletAlone(false);
    std::printf("Bullet alone, as it comes:       %.3f ms a step (median %.3f)\n", plain.Mean, plain.Median);
    const Timing tuned = BulletAlone(true);
    std::printf("Bullet alone, statics asleep:    %.3f ms a step (median %.3f)\n", tuned.Mean, tuned.Median);
    const Timing ours = Engine();
    // The ratio is taken against the tuned run, so it shows what the engine's layer adds and not
    // the gain from letting the statics sleep. 3 ms against 1.5 ms prints as 2.0x.
    std::printf("Through the engine (whole frame): %.3f ms a step (median %.3f), %.1fx Bullet set up alike\n",
                ours.Mean, ours.Median, ours.Mean / tuned.Mean);
    People();
    return 0;
}
