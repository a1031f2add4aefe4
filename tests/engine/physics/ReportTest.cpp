#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Fields.h"
#include "engine/physics/Contact.h"

namespace engine {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

/// Writes "object: phase other" for each trigger and contact its object hears.
class Listener : public Component {
public:
    std::vector<Contact> Contacts;
    std::function<void()> OnFirst;

private:
    void Note(const char* phase, const Collider& other) {
        Journal().push_back(Owner().Name + ": " + phase + " " + other.Owner().Name);
        if (OnFirst) std::exchange(OnFirst, nullptr)();
    }
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerStay(Collider& other) override { Note("stay", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }
    void OnContactEnter(const Contact& contact) override {
        Contacts.push_back(contact);
        Note("touch", *contact.Other);
    }
    void OnContactExit(const Contact& contact) override { Note("part", *contact.Other); }
};
REGISTER_TYPE(Listener);

class ReportTest : public PhysicsTest {
protected:
    ReportTest() { Journal().clear(); }
    static std::vector<std::string> Take() { return std::exchange(Journal(), {}); }

    Object& Sensor(const Vec3& position, float radius, const std::string& name = "sensor") {
        Object& object = App().World().Create(name);
        object.SetPosition(position);
        auto& sphere = object.Add<SphereCollider>();
        sphere.SetRadius(radius);
        sphere.SetIsTrigger(true);
        object.Add<Listener>();
        return object;
    }
};

TEST_F(ReportTest, ATriggerTestsItsExactShapeNotItsBox) {
    Sensor({0, 0, 0}, 1);
    Box({0.9f, 0.9f, 0.9f}, Vec3(0.2f), "corner");  // inside the sphere's box, outside the sphere
    Steps(3);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(ReportTest, ATriggerMeetsStaticSleepingKinematicAndTriggerCollidersButNotItsOwnBody) {
    World().SetGravity(kZero);
    Box({0, 0, 0}, kOne, "wall");
    Rigidbody& sleeper = Crate({3, 0, 0});
    sleeper.Sleep();
    Rigidbody& mover = Crate({6, 0, 0});
    mover.SetIsKinematic(true);
    Sensor({9, 0, 0}, 0.5f, "other sensor");
    // A body with a trigger of its own overlapping its solid part.
    Rigidbody& carrier = Crate({20, 0, 0});
    Object& own = carrier.Owner().AddChild("own sensor");
    own.Add<SphereCollider>().SetIsTrigger(true);
    own.Add<Listener>();
    Steps(2);
    EXPECT_TRUE(sleeper.IsSleeping());
    Take();

    // Each in turn comes to a sensor that is switched on around it.
    Object& sensor = Sensor({0, 0, 0}, 0.6f);
    sensor.SetActive(false);
    for (float x : {0.0f, 3.0f, 6.0f, 9.0f}) {
        sensor.SetPosition({x, 0, 0});
        sensor.SetActive(true);
        Steps(1);
        sensor.SetActive(false);
        Steps(1);
    }
    EXPECT_THAT(Take(), ElementsAre("sensor: enter wall", "sensor: enter crate", "sensor: enter crate",
                                    "other sensor: enter sensor", "sensor: enter other sensor"));
    EXPECT_TRUE(sleeper.IsSleeping());
}

TEST_F(ReportTest, ATriggerOnABodyReportsToItsOwnObject) {
    World().SetGravity(kZero);
    Box({0, 0, 3}, Vec3(1), "wall");
    Rigidbody& carrier = Crate({0, 0, 0}, Vec3(0.5f));
    carrier.Owner().Name = "carrier";
    carrier.Owner().Add<Listener>();
    Object& nose = carrier.Owner().AddChild("nose");
    nose.SetLocalPosition({0, 0, 1});
    auto& sphere = nose.Add<SphereCollider>();
    sphere.SetRadius(0.5f);
    sphere.SetIsTrigger(true);
    nose.Add<Listener>();
    carrier.SetVelocity({0, 0, 2});
    Seconds(1);
    const std::vector<std::string> heard = Take();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "nose: enter wall");
    EXPECT_EQ(std::ranges::count_if(heard, [](const std::string& line) { return line.starts_with("carrier"); }), 0);
}

TEST_F(ReportTest, TriggersStayEachStepAndSayNothingWhenSwitchedOff) {
    Object& sensor = Sensor({0, 0, 0}, 1);
    Object& box = Box({0, 0, 0}, Vec3(0.5f), "box");
    Steps(3);
    EXPECT_THAT(Take(), ElementsAre("sensor: enter box", "sensor: stay box", "sensor: stay box"));
    box.SetPosition({5, 0, 0});
    Steps(2);
    EXPECT_THAT(Take(), ElementsAre("sensor: exit box"));
    box.SetPosition({0, 0, 0});
    Steps(1);
    Take();
    box.SetActive(false);
    Steps(1);
    sensor.SetActive(false);
    box.SetActive(true);
    Steps(1);
    EXPECT_THAT(Take(), IsEmpty());
}

TEST_F(ReportTest, ATriggerGrownInPlayMeetsWhatItNowReaches) {
    Object& sensor = Sensor({0, 0, 0}, 0.5f);
    Box({2, 0, 0}, Vec3(1), "box");
    Steps(2);
    EXPECT_THAT(Take(), IsEmpty());
    sensor.Get<SphereCollider>()->SetRadius(2);
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("sensor: enter box"));
}

// A trigger carried by a moving body is tested where the body has taken it: the step whose pose first overlaps the
// wall reports the entry, and the step that first leaves it the exit, not one step later. Free, kinematic and moved
// by its parent's transform alike.
TEST_F(ReportTest, ATriggerOnAMovingParentIsTestedWhereTheStepLeftIt) {
    World().SetGravity(kZero);
    // Beside the carrier's way, in its nose's.
    Box({1, 0, 5}, Vec3(1), "wall");
    enum class Carried { Free, Kinematic, ByTransform };
    for (const Carried carried : {Carried::Free, Carried::Kinematic, Carried::ByTransform}) {
        Rigidbody& carrier = Crate({0, 0, 0}, Vec3(0.2f));
        carrier.Owner().Name = "carrier";
        Object& nose = carrier.Owner().AddChild("nose");
        nose.SetLocalPosition({1, 0, 0.5f});
        auto& sphere = nose.Add<SphereCollider>();
        sphere.SetRadius(0.25f);
        sphere.SetIsTrigger(true);
        nose.Add<Listener>();
        carrier.SetIsKinematic(carried != Carried::Free);
        constexpr float kSpeed = 5;  // m/s: a tenth of a metre a step
        if (carried != Carried::ByTransform) carrier.SetVelocity({0, 0, kSpeed});
        Steps(1);
        Take();
        const auto overlaps = [&] { return std::abs(nose.Position().z - 5) < 0.5f + 0.25f; };
        int wrong = 0;
        bool inside = false;
        for (int step = 0; step < 80; ++step) {
            if (carried == Carried::ByTransform) {
                carrier.Owner().SetPosition(carrier.Owner().Position() + Vec3{0, 0, kSpeed * Time::kStep});
            } else if (carried == Carried::Kinematic) {
                carrier.MovePosition(carrier.Owner().Position() + Vec3{0, 0, kSpeed * Time::kStep});
            }
            Steps(1);
            const std::vector<std::string> heard = Take();
            const bool entered = std::ranges::count(heard, "nose: enter wall") > 0;
            const bool left = std::ranges::count(heard, "nose: exit wall") > 0;
            if (overlaps() != inside) {
                wrong += overlaps() ? !entered : !left;
                inside = overlaps();
            } else {
                wrong += entered || left;
            }
        }
        EXPECT_EQ(wrong, 0) << "carried " << static_cast<int>(carried) << ": steps reported out of place";
        EXPECT_GT(nose.Position().z, 6) << "it never passed the wall";
        carrier.Owner().Destroy();
        Steps(1);
        Take();
    }
}

TEST_F(ReportTest, EventsGoOutInAStableOrderAndAreDroppedForWhatASwitchedOff) {
    Object& first = Sensor({0, 0, 0}, 1, "first");
    Object& second = Sensor({0, 0, 0}, 1, "second");
    Box({0, 0, 0}, Vec3(0.5f), "box");
    first.Get<Listener>()->OnFirst = [&] { second.SetActive(false); };
    Steps(1);
    EXPECT_THAT(Take(), ElementsAre("first: enter second", "first: enter box"));
}

TEST_F(ReportTest, ContactsCarryTheApproachFromBeforeTheSolver) {
    Object& ground = Ground();
    ground.Add<Listener>();
    Rigidbody& ball = Ball({0, 3, 0}, 0.5f, 2);
    ball.Owner().Add<Listener>();
    ball.SetVelocity({1, 0, 0});
    Seconds(1.5f);
    const auto& heard = ball.Owner().Get<Listener>()->Contacts;
    ASSERT_EQ(heard.size(), 1U);
    const Contact& hit = heard.front();
    EXPECT_EQ(hit.Other, ground.Get<Collider>());
    EXPECT_EQ(hit.OtherBody, nullptr);
    // It fell 2.5 m: about 7 m/s, which the solver has taken away by the time it reports.
    EXPECT_NEAR(hit.ApproachSpeed(), std::sqrt(2 * 9.81f * 2.5f), 0.3f);
    EXPECT_NEAR(hit.RelativeVelocity.x, -1, 0.01f);
    EXPECT_THAT(hit.Points.front().Normal, support::Near(kUp, 1e-3f));
    EXPECT_GT(hit.Impulse.y, 2 * 6.0f);
    EXPECT_EQ(hit.Points.front().This, ball.Owner().Get<Collider>());

    const auto& felt = ground.Get<Listener>()->Contacts;
    ASSERT_EQ(felt.size(), 1U);
    EXPECT_EQ(felt.front().OtherBody, &ball);
    EXPECT_NEAR(felt.front().ApproachSpeed(), hit.ApproachSpeed(), 1e-4f);
    EXPECT_THAT(felt.front().Points.front().Normal, support::Near(kDown, 1e-3f));
}

TEST_F(ReportTest, ABodyTheSweepStopsAtAWallMeetsItAtTheSpeedItCameIn) {
    // Stopped short of the wall by the sweep, which takes its speed into it, it still crashes into it at that speed:
    // a rider thrown off, a car dented.
    World().SetGravity(kZero);
    for (const bool round : {true, false}) {
        Object& wall = Box({0, 0, 10}, {10, 10, 0.1f}, "wall");
        Rigidbody& dart = round ? Ball({0, 0, 0}, 0.2f) : Crate({0, 0, 0}, {0.4f, 0.4f, 0.4f}, 1);
        dart.Owner().Add<Listener>();
        dart.SetVelocity({0, 0, 60});  // 1 m a step
        Seconds(0.5f);
        const auto& heard = dart.Owner().Get<Listener>()->Contacts;
        ASSERT_EQ(heard.size(), 1U) << (round ? "ball" : "crate");
        EXPECT_EQ(heard.front().Other, wall.Get<Collider>());
        EXPECT_NEAR(std::abs(heard.front().ApproachSpeed()), 60, 1) << (round ? "ball" : "crate");
        wall.Destroy();
        dart.Owner().Destroy();
        Steps(1);
    }
}

TEST_F(ReportTest, ABodyTheSweepStopsAtAThinPostIsHeardToStrikeItWithTheBlowOfItsSpeed) {
    // A slim post stops the sweep short of a step's end, and struck off the middle, where its face meets the sweep
    // slanted, short of touching it at all: the stop itself is the blow, which the post hears once, at the speed the
    // body came in and with the impulse that took that speed away. A prop reads the impulse to give way.
    World().SetGravity(kZero);
    struct Blow {
        const char* What;
        Vec3 Size;
        float Mass, Speed;
        bool Round;        ///< a capsule for a post, else a box
        float Width, Off;  ///< the post's, and how far to the side of the body's middle it stands
        float Least;       ///< of the impulse the body's speed stands for, that the post must hear
    };
    const Vec3 crate{1, 0.5f, 1}, taxi{1.8f, 0.5f, 4.4f};
    for (const Blow& blow : {
             Blow{"a crate, head on at a square post", crate, 10, 60, false, 0.2f, 0, 0.95f},
             Blow{"a crate, head on at a round post", crate, 10, 60, true, 0.2f, 0, 0.95f},
             // A taxi's hull at 72 km/h, a third of a metre a step, at a lamp post.
             Blow{"a car, head on", taxi, 1400, 20, false, 0.3f, 0, 0.95f},
             Blow{"a car, off the middle", taxi, 1400, 20, false, 0.3f, 0.2f, 0.9f},
         }) {
        Object& standing = App().World().Create("post");
        standing.SetPosition({blow.Off, 0, 10});
        if (blow.Round) {
            auto& shape = standing.Add<CapsuleCollider>();
            shape.SetRadius(blow.Width / 2);
            shape.SetHeight(4);
        } else {
            standing.Add<BoxCollider>().SetSize({blow.Width, 4, blow.Width});
        }
        standing.Add<Listener>();
        Rigidbody& body = Crate({0, 0, 10 - blow.Size.z / 2 - 2}, blow.Size, blow.Mass);
        body.SetVelocity({0, 0, blow.Speed});
        Seconds(0.5f);
        // Struck off its middle, it may spin and glance off to the side; never through.
        const Vec3 at = body.Owner().Position();
        EXPECT_TRUE(at.z < 10 || std::abs(at.x - blow.Off) > blow.Size.x / 2) << blow.What << ": through, to " << at.x;
        const auto& heard = standing.Get<Listener>()->Contacts;
        ASSERT_EQ(heard.size(), 1U) << blow.What;
        EXPECT_EQ(heard.front().OtherBody, &body) << blow.What;
        EXPECT_GT(heard.front().ApproachSpeed(), blow.Speed * blow.Least) << blow.What;
        // All of its momentum head on; off the middle the post's face is met slanted, and less of it goes in.
        const float whole = blow.Mass * blow.Speed;
        EXPECT_THAT(Length(heard.front().Impulse),
                    testing::AllOf(testing::Gt(whole * blow.Least), testing::Lt(whole * 1.02f)))
            << blow.What;
        standing.Destroy();
        body.Owner().Destroy();
        Steps(1);
    }
}

TEST_F(ReportTest, ABodyTheSweepStopsAtAFreeBodyPushesItOnAndBothHearTheBlow) {
    // A car swept into a light crate does not stop dead against it as against a wall: the crate takes its share of
    // the blow and the two go on at one speed, the car still short of passing through it.
    World().SetGravity(kZero);
    Rigidbody& box = Crate({0, 0, 10}, {1, 1, 0.2f}, 10);
    box.Owner().Add<Listener>();
    Rigidbody& car = Crate({0, 0, 0}, {1, 0.5f, 1}, 30);
    car.Owner().Add<Listener>();
    car.SetVelocity({0, 0, 60});
    Seconds(0.3f);
    EXPECT_LT(car.Owner().Position().z, box.Owner().Position().z) << "the car went through the crate";
    // Shared by mass, the crate goes on at three quarters of the speed it was hit with, and faster than the car.
    EXPECT_NEAR(box.Velocity().z, 45, 3);
    EXPECT_NEAR(car.Velocity().z, 45, 3);
    const auto& heard = box.Owner().Get<Listener>()->Contacts;
    ASSERT_EQ(heard.size(), 1U);
    EXPECT_EQ(heard.front().OtherBody, &car);
    EXPECT_NEAR(heard.front().ApproachSpeed(), 60, 1);
    EXPECT_NEAR(Length(heard.front().Impulse), 450, 30);  // what set the crate going at 45 m/s
    EXPECT_EQ(car.Owner().Get<Listener>()->Contacts.size(), 1U);
}

// A car that turns into someone strikes him with its nose, which swings faster than its middle moves: a plank
// spinning in place hits a post with its end at the speed of the end.
TEST_F(ReportTest, AContactsApproachIsTheSpeedOfThePointsThatMeet) {
    World().SetGravity(kZero);
    Object& post = Box({1.8f, 0, -1}, Vec3(0.2f), "post");
    post.Add<Listener>();
    Rigidbody& plank = Crate({0, 0, 0}, {4, 0.4f, 0.4f});
    plank.Owner().Add<Listener>();
    plank.SetAngularVelocity({0, 2, 0});
    Seconds(0.5f);
    const auto& heard = plank.Owner().Get<Listener>()->Contacts;
    ASSERT_EQ(heard.size(), 1U);
    // The end is about 2 m out, turning at 2 rad/s; the middle stands still.
    EXPECT_GT(heard.front().ApproachSpeed(), 3);
    EXPECT_LT(heard.front().ApproachSpeed(), 4.5f);
    const auto& felt = post.Get<Listener>()->Contacts;
    ASSERT_EQ(felt.size(), 1U);
    EXPECT_NEAR(felt.front().ApproachSpeed(), heard.front().ApproachSpeed(), 1e-4f);
}

TEST_F(ReportTest, ContactsEndWhenBodiesPartAndNameTheChildColliderTheyTouch) {
    World().SetGravity(kZero);
    Object& wall = Box({0, 0, 3}, {4, 4, 0.2f}, "wall");
    wall.Add<Listener>();
    Rigidbody& car = Crate({0, 0, 0}, {1, 1, 1});
    car.Owner().Name = "car";
    Object& bumper = car.Owner().AddChild("bumper");
    bumper.SetLocalPosition({0, 0, 0.75f});
    bumper.Tag = "Bumper";
    bumper.Add<BoxCollider>().SetSize({1, 0.3f, 0.5f});
    car.SetVelocity({0, 0, 5});
    Seconds(1);
    car.Owner().SetPosition({0, 0, -5});
    Steps(2);
    EXPECT_THAT(Take(), ElementsAre("wall: touch bumper", "wall: part bumper"));
}

/// Boxes as baked scenery comes: one mesh, each face with corners of its own, so only positions tie faces together.
/// A box of no height is a tile: its top alone.
std::shared_ptr<Mesh> BoxSoup(const std::vector<Bounds>& boxes) {
    auto mesh = std::make_shared<Mesh>();
    for (const Bounds& box : boxes) {
        const Vec3 low = box.Min, high = box.Max;
        const auto corner = [&](int x, int y, int z) {
            return Vec3(x ? high.x : low.x, y ? high.y : low.y, z ? high.z : low.z);
        };
        for (int axis = 0; axis < 3; ++axis) {
            for (int side = 0; side < 2; ++side) {
                const bool flat = low.y == high.y;
                if (flat && (axis != 1 || side == 0)) continue;
                std::array<Vec3, 4> face;
                for (int i = 0; i < 4; ++i) {
                    const int u = i == 1 || i == 2, v = i >= 2;
                    std::array<int, 3> at{};
                    at[static_cast<size_t>(axis)] = side;
                    at[static_cast<size_t>((axis + 1) % 3)] = u;
                    at[static_cast<size_t>((axis + 2) % 3)] = v;
                    face[static_cast<size_t>(i)] = corner(at[0], at[1], at[2]);
                }
                Vec3 outward = kZero;
                outward[axis] = side ? 1.0f : -1.0f;
                if (Dot(Cross(face[1] - face[0], face[2] - face[0]), outward) < 0) std::swap(face[1], face[3]);
                const auto first = static_cast<uint32_t>(mesh->Positions.size());
                mesh->Positions.insert(mesh->Positions.end(), face.begin(), face.end());
                mesh->AddQuad(first, first + 1, first + 2, first + 3);
            }
        }
    }
    mesh->Apply();
    return mesh;
}

/// A flat floor of 1 m tiles, as a road comes.
std::vector<Bounds> Tiles(float fromZ, float toZ) {
    std::vector<Bounds> tiles;
    for (float z = fromZ; z < toZ; ++z) {
        for (float x = -3; x < 3; ++x) tiles.push_back({{x, 0, z}, {x + 1, 0, z + 1}});
    }
    return tiles;
}

// A kerb, the wall behind it and the building's side may all be one mesh: a body sliding on one face still meets
// another as a new contact, with that crash's own speed, while the many triangles of one floor, or one plane of
// two boxes, are one face.
TEST_F(ReportTest, EachFaceOfAMeshIsAContactOfItsOwn) {
    struct Case {
        const char* Layout;
        std::vector<Bounds> Boxes;
        bool WallAhead;
    };
    const Bounds slab{{-5, -0.2f, -5}, {5, 0, 3}};
    std::vector<Bounds> tiledWithWall = Tiles(-2, 3);
    tiledWithWall.push_back({{-2, 0, 3}, {2, 2, 3.2f}});
    const std::vector<Case> cases{
        {"a wall standing apart on the slab", {slab, {{-2, 0, 3}, {2, 2, 3.2f}}}, true},
        {"a wall joined to the slab's edge", {slab, {{-5, 0, 3}, {5, 2, 3.2f}}}, true},
        {"a wall at the end of a tiled floor", tiledWithWall, true},
        {"a wall of two boxes that meet in the crate's way",
         {slab, {{-2, 0, 3}, {0.1f, 2, 3.2f}}, {{0.1f, 0, 3}, {2, 2, 3.4f}}},
         true},
        {"a tiled floor and nothing else", Tiles(-2, 8), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Layout);
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Take();
        auto& solid = App().World().Create("solid").Add<MeshCollider>();
        solid.SetMesh(BoxSoup(c.Boxes));
        solid.SetFriction(0);
        Rigidbody& crate = Crate({0.1f, 0.5f, 0.2f}, {0.8f, 0.8f, 0.8f});
        crate.Owner().Get<Collider>()->SetFriction(0);
        crate.Owner().Add<Listener>();
        Seconds(0.5f);
        EXPECT_THAT(Take(), ElementsAre("crate: touch solid")) << "resting on the floor";
        crate.SetVelocity({0, 0, 5});
        Seconds(1);
        const auto& heard = crate.Owner().Get<Listener>()->Contacts;
        if (!c.WallAhead) {
            EXPECT_EQ(heard.size(), 1U) << "a new contact on another triangle of the same floor";
            continue;
        }
        const auto crashes = std::count_if(heard.begin() + 1, heard.end(), [](const Contact& touch) {
            return touch.ApproachSpeed() > 4 && touch.Points.front().Normal.z < -0.9f;
        });
        EXPECT_EQ(crashes, 1) << "the wall's crash, at near the 5 m/s it slid, is heard once as a contact of its own";
    }
}

// A character's motor sets its capsule's friction every frame; set again as it was, it starts neither the trigger the
// body stands in nor its touch with the floor anew, so the trigger hears it stay.
TEST_F(ReportTest, AFrictionSetAgainAsItWasKeepsATriggersStayAndATouch) {
    Ground();
    Sensor({0, 1, 0}, 3, "zone");
    Rigidbody& crate = Crate({0, 0.5f, 0});
    crate.Owner().Add<Listener>();
    Steps(5);
    Take();
    Collider& box = *crate.Owner().Get<Collider>();
    for (int step = 0; step < 5; ++step) {
        box.SetFriction(box.Friction());
        box.SetBounciness(box.Bounciness());
        Steps(1);
    }
    const std::vector<std::string> heard = Take();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "zone: stay crate"), 5);
    EXPECT_THAT(heard, testing::Not(testing::Contains(testing::HasSubstr("enter"))));
    EXPECT_THAT(heard, testing::Not(testing::Contains(testing::HasSubstr("touch"))));
}

}  // namespace
}  // namespace engine
