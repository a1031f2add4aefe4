#include <span>

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

namespace engine {
namespace {

using support::Near;

class RagdollTest : public PhysicsTest {
protected:
    /// A bone: a capsule along its own y, its object at one end.
    Rigidbody& Bone(Object& parent, const std::string& name, const Vec3& local, float length, float radius,
                    float mass = 6) {
        Object& bone = parent.AddChild(name);
        bone.SetLocalPosition(local);
        auto& capsule = bone.Add<CapsuleCollider>();
        capsule.SetRadius(radius);
        capsule.SetHeight(length);
        capsule.SetCenter({0, -length / 2, 0});
        Rigidbody& body = bone.Add<Rigidbody>();
        body.SetMass(mass);
        body.AngularDrag = 0.5f;
        return body;
    }
    template <class T>
    T& Join(Rigidbody& bone, Rigidbody& to, const Vec3& axis = kRight) {
        T& joint = bone.Owner().Add<T>();
        joint.ConnectedBody = &to;
        joint.Axis = axis;
        return joint;
    }

    /// Hips, spine, head, two arms of two bones and two legs of two: eleven bodies, each bone a child of the one
    /// it hangs from, as a skeleton is.
    std::vector<Rigidbody*> Ragdoll(Object& root) {
        Object& hips = root.AddChild("hips");
        hips.Add<BoxCollider>().SetSize({0.35f, 0.2f, 0.2f});
        Rigidbody& pelvis = hips.Add<Rigidbody>();
        pelvis.SetMass(8);
        pelvis.AngularDrag = 0.5f;
        Rigidbody& spine = Bone(hips, "spine", {0, 0.6f, 0}, 0.5f, 0.15f, 8);
        Join<ConeTwistJoint>(spine, pelvis, kUp);
        Rigidbody& head = Bone(spine.Owner(), "head", {0, 0.3f, 0}, 0.25f, 0.12f, 5);
        Join<ConeTwistJoint>(head, spine, kUp);
        std::vector<Rigidbody*> bones{&pelvis, &spine, &head};
        for (const float side : {-1.0f, 1.0f}) {
            Rigidbody& upperArm = Bone(spine.Owner(), "upper arm", {side * 0.25f, -0.05f, 0}, 0.3f, 0.06f, 4);
            Join<ConeTwistJoint>(upperArm, spine, kDown);
            Rigidbody& forearm = Bone(upperArm.Owner(), "forearm", {0, -0.3f, 0}, 0.3f, 0.05f, 4);
            Join<HingeJoint>(forearm, upperArm).UseLimits = true;
            Rigidbody& thigh = Bone(hips, "thigh", {side * 0.12f, -0.05f, 0}, 0.45f, 0.08f, 7);
            Join<ConeTwistJoint>(thigh, pelvis, kDown);
            Rigidbody& shin = Bone(thigh.Owner(), "shin", {0, -0.45f, 0}, 0.45f, 0.06f, 5);
            auto& knee = Join<HingeJoint>(shin, thigh);
            knee.UseLimits = true;
            knee.MinAngle = 0;
            knee.MaxAngle = 120;
            for (Rigidbody* bone : {&upperArm, &forearm, &thigh, &shin}) bones.push_back(bone);
        }
        return bones;
    }

    /// A person's body of 70 kg, as the game's people wear it: hips, chest, head, two arms and two legs of two bones
    /// each, with a person's limits; the elbows and knees stand straight, at their limits, as in the pose they are
    /// made in.
    std::vector<Rigidbody*> Person(Object& root) {
        const auto bone = [](Object& parent, const std::string& name, const Vec3& local, float mass) -> Rigidbody& {
            Object& object = parent.AddChild(name);
            object.SetLocalPosition(local);
            Rigidbody& body = object.Add<Rigidbody>();
            body.SetMass(mass);
            body.AngularDrag = 0.5f;
            body.MaxAngularVelocity = 7;
            return body;
        };
        const auto limb = [&](Object& parent, const std::string& name, const Vec3& local, float mass, float radius,
                              float length) -> Rigidbody& {
            Rigidbody& body = bone(parent, name, local, mass);
            auto& capsule = body.Owner().Add<CapsuleCollider>();
            capsule.SetRadius(radius);
            capsule.SetHeight(length);
            capsule.SetCenter({0, -length / 2 + 0.01f, 0});
            return body;
        };
        const auto cone = [](Rigidbody& body, Rigidbody& to, const Vec3& axis, float twist, float swing1,
                             float swing2) {
            auto& joint = body.Owner().Add<ConeTwistJoint>();
            joint.ConnectedBody = &to;
            joint.Axis = axis;
            joint.TwistLimit = twist;
            joint.SwingLimit1 = swing1;
            joint.SwingLimit2 = swing2;
        };
        const auto hinge = [](Rigidbody& body, Rigidbody& to, float low, float high) {
            auto& joint = body.Owner().Add<HingeJoint>();
            joint.ConnectedBody = &to;
            joint.UseLimits = true;
            joint.MinAngle = low;
            joint.MaxAngle = high;
        };
        Rigidbody& hips = bone(root, "hips", {0, 1, 0}, 14);
        hips.Owner().Add<BoxCollider>().SetSize({0.32f, 0.22f, 0.2f});
        Rigidbody& chest = bone(hips.Owner(), "chest", {0, 0.22f, 0}, 17.5f);
        auto& trunk = chest.Owner().Add<BoxCollider>();
        trunk.SetSize({0.36f, 0.32f, 0.2f});
        trunk.SetCenter({0, 0.1f, 0});
        cone(chest, hips, kUp, 15, 30, 25);
        Rigidbody& head = bone(chest.Owner(), "head", {0, 0.36f, 0}, 5);
        auto& skull = head.Owner().Add<SphereCollider>();
        skull.SetRadius(0.11f);
        skull.SetCenter({0, 0.1f, 0});
        cone(head, chest, kUp, 30, 35, 35);
        std::vector<Rigidbody*> bones{&hips, &chest, &head};
        for (const float side : {-1.0f, 1.0f}) {
            Rigidbody& upperArm = limb(chest.Owner(), "upper arm", {side * 0.2f, 0.28f, 0}, 2.75f, 0.05f, 0.3f);
            cone(upperArm, chest, kDown, 30, 80, 80);
            Rigidbody& forearm = limb(upperArm.Owner(), "forearm", {0, -0.28f, 0}, 1.75f, 0.045f, 0.32f);
            hinge(forearm, upperArm, -130, 0);
            Rigidbody& thigh = limb(hips.Owner(), "thigh", {side * 0.1f, -0.05f, 0}, 8, 0.07f, 0.44f);
            cone(thigh, hips, kDown, 15, 60, 30);
            Rigidbody& shin = limb(thigh.Owner(), "shin", {0, -0.44f, 0}, 4.25f, 0.055f, 0.46f);
            hinge(shin, thigh, 0, 130);
            for (Rigidbody* limbBone : {&upperArm, &forearm, &thigh, &shin}) bones.push_back(limbBone);
        }
        return bones;
    }

    /// The lowest point of a bone's colliders.
    static float Lowest(const Rigidbody& bone) {
        float lowest = kInfinity;
        const Object& object = bone.Owner();
        for (const Collider* collider : object.GetAll<Collider>()) {
            const Vec3 middle = object.TransformPoint(collider->Center());
            if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(collider)) {
                const Vec3 reach = object.Up() * (capsule->Height() / 2 - capsule->Radius());
                lowest = std::min(lowest, std::min(middle.y + reach.y, middle.y - reach.y) - capsule->Radius());
            } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(collider)) {
                lowest = std::min(lowest, middle.y - sphere->Radius());
            } else {
                lowest = std::min(lowest, collider->WorldBounds().Min.y);
            }
        }
        return lowest;
    }

    /// The fastest that any bone moves over `seconds`, step by step: a lying body must stay still, not just be
    /// caught at a still moment.
    /// A 2 m bar out along +x from the world's origin, hinged there about +z within the limits given, in degrees.
    Object& HingedBar(float low, float high) {
        Object& bar = App().World().Create("bar");
        bar.Add<BoxCollider>().SetCenter({1, 0, 0});
        bar.Get<BoxCollider>()->SetSize({2, 0.1f, 0.1f});
        bar.Add<Rigidbody>().SetMass(5);
        auto& hinge = bar.Add<HingeJoint>();
        hinge.Axis = kForward;
        hinge.UseLimits = true;
        hinge.MinAngle = low;
        hinge.MaxAngle = high;
        return bar;
    }
    float FastestOver(const std::vector<Rigidbody*>& bones, float seconds) {
        float fastest = 0;
        for (int step = 0; step < static_cast<int>(seconds / Time::kStep + 0.5f); ++step) {
            Steps(1);
            for (const Rigidbody* bone : bones) fastest = std::max(fastest, Length(bone->Velocity()));
        }
        return fastest;
    }
};

// The hero gets up once every bone is slower than this (metres a second). A lying body still shows a step's fall
// now and then, about 0.17, where a contact lets go for a step.
constexpr float kAtRest = 0.3f;

TEST_F(RagdollTest, ADroppedRagdollComesToRestHoweverItLands) {
    for (const float tilt : {0.0f, 30.0f, 60.0f, 90.0f, 150.0f}) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Ground();
        Object& root = App().World().Create("ragdoll");
        root.SetPosition({0, 2, 0});
        root.SetRotation(AngleAxis(tilt, kForward) * AngleAxis(tilt * 1.7f, kUp));
        const std::vector<Rigidbody*> bones = Ragdoll(root);
        Seconds(4);
        EXPECT_LT(FastestOver(bones, 1), kAtRest) << "tilted " << tilt;
        for (Rigidbody* bone : bones) EXPECT_GT(bone->BodyPosition().y, -0.01f) << bone->Owner().Name << ", " << tilt;
    }
}

TEST_F(RagdollTest, APersonsBodyDroppedFlatFallsAsleepWithNoBoneInTheGround) {
    // On his back or his front, turned and tilted as he may land. A limb lying in the road is a capsule that nothing
    // but its twist limit stops rolling about its length; a body that never falls asleep is stepped for as long as it
    // lies there, and twitches as it does.
    struct Drop {
        float Heading, Roll, Tilt;
    };
    for (const Drop& drop : {Drop{0, 90, 0}, Drop{0, -90, 0}, Drop{37, 90, 8}, Drop{74, -90, 16}, Drop{111, 90, 24},
                             Drop{148, -90, 32}, Drop{185, 90, 0}, Drop{222, -90, 8}, Drop{259, 90, 16}}) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Ground();
        Object& root = App().World().Create("person");
        root.SetPose({0, 0.3f, 0},
                     AngleAxis(drop.Heading, kUp) * AngleAxis(drop.Roll, kRight) * AngleAxis(drop.Tilt, kForward));
        const std::vector<Rigidbody*> bones = Person(root);
        Seconds(5);
        const std::string dropped = "heading " + std::to_string(drop.Heading) + ", roll " + std::to_string(drop.Roll) +
                                    ", tilt " + std::to_string(drop.Tilt);
        for (const Rigidbody* bone : bones) {
            EXPECT_TRUE(bone->IsSleeping())
                << bone->Owner().Name << " awake, " << dropped << ", spinning " << Length(bone->AngularVelocity());
            EXPECT_GT(Lowest(*bone), -0.01f) << bone->Owner().Name << " in the ground, " << dropped;
        }
    }
}

TEST_F(RagdollTest, AJointsLimitsCountFromThePoseItWasMadeInNotOneItWasPosedInWhileOutOfTheWorld) {
    // A bar held out level on a hinge, from the world or from the top of a heavy pillar standing on the ground,
    // limited to 30 degrees down. As a pooled ragdoll is posed as the person it stands in for, it is made, taken out
    // of the world, posed, and put back before a step. Wherever it was posed, even beyond its limits, it hangs at
    // the limit counted from the pose it was made in, not 30 degrees below the pose it was given.
    for (const bool fromPillar : {false, true}) {
        for (const float posed : {-25.0f, 5.0f, -50.0f}) {
            app.reset();
            app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
            Ground();
            Object& root = App().World().Create("hanger");
            root.SetActive(false);
            Object& pillar = root.AddChild("pillar");
            pillar.SetLocalPosition({0, 1.5f, 0});
            pillar.Add<BoxCollider>().SetSize({1, 3, 1});
            if (fromPillar) pillar.Add<Rigidbody>().SetMass(1000);
            Object& bar = pillar.AddChild("bar");
            bar.SetLocalPosition({0.6f, 1.3f, 0});
            bar.Add<BoxCollider>().SetCenter({1, 0, 0});
            bar.Get<BoxCollider>()->SetSize({2, 0.1f, 0.1f});
            bar.Add<Rigidbody>().SetMass(5);
            auto& hinge = bar.Add<HingeJoint>();
            if (fromPillar) hinge.ConnectedBody = pillar.Get<Rigidbody>();
            hinge.Axis = kForward;
            hinge.UseLimits = true;
            hinge.MinAngle = -30;
            hinge.MaxAngle = 10;
            root.SetActive(true);
            root.SetActive(false);
            bar.SetLocalRotation(AngleAxis(posed, kForward));
            root.SetActive(true);
            Seconds(3);
            const std::string hung =
                std::string(fromPillar ? "from the pillar" : "from the world") + ", posed at " + std::to_string(posed);
            EXPECT_NEAR(Angle(bar.Right(), kRight), 30, 2) << hung;
            EXPECT_LT(bar.Right().y, 0) << hung;
        }
    }
}

TEST_F(RagdollTest, AThrownRagdollComesToRest) {
    // Thrown fast, a bone's step is long enough to be swept; the sweep must neither stop it at the bone it is
    // joined to (which it passes through) nor leave it its speed into what stopped it, or the joint pulls it on and
    // the sweep pins it again, a limb flying round at full speed for good.
    struct Throw {
        Vec3 Velocity, Spin;
    };
    for (const Throw& thrown :
         {Throw{{0, 8, 14}, kZero}, Throw{{12, 15, 0}, {0, 0, 25}}, Throw{{-6, 20, 9}, {20, 0, 0}}}) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Ground();
        Box({0, 2, 9}, {20, 4, 0.3f}, "wall");
        Object& root = App().World().Create("ragdoll");
        root.SetPosition({0, 1.2f, 0});
        const std::vector<Rigidbody*> bones = Ragdoll(root);
        Steps(1);
        for (Rigidbody* bone : bones) {
            bone->SetVelocity(thrown.Velocity);
            bone->SetAngularVelocity(thrown.Spin);
        }
        Seconds(10);
        EXPECT_LT(FastestOver(bones, 1), kAtRest) << "thrown at " << testing::PrintToString(thrown.Velocity);
    }
}

TEST_F(RagdollTest, APoseAndVelocitiesSetWhileInactiveHoldWhenItComesToLife) {
    World().SetGravity(kZero);
    Object& root = App().World().Create("ragdoll");
    root.SetActive(false);
    const std::vector<Rigidbody*> bones = Ragdoll(root);
    Object& arm = *root.Find("hips/spine/upper arm");
    const Quat raised = AngleAxis(-80, kForward);
    arm.SetLocalRotation(raised);  // the forearm goes with it
    for (Rigidbody* bone : bones) bone->SetVelocity({0, 0, 4});
    root.SetActive(true);
    Steps(10);
    for (Rigidbody* bone : bones) EXPECT_THAT(bone->Velocity(), Near({0, 0, 4}, 0.01f)) << bone->Owner().Name;
    // The joints rest where they were made: the raised arm stays raised.
    EXPECT_LT(Angle(arm.Rotation(), root.Rotation() * raised), 1);
}

TEST_F(RagdollTest, JoinedBonesDoNotCollide) {
    World().SetGravity(kZero);
    Object& root = App().World().Create("pair");
    Rigidbody& first = Bone(root, "first", {0, 0, 0}, 1, 0.2f);
    Rigidbody& second = Bone(root, "second", {0, -0.3f, 0.05f}, 1, 0.2f);  // deep inside the first
    Join<ConeTwistJoint>(second, first, kDown);
    Seconds(1);
    EXPECT_LT(Length(first.Velocity()), 1e-3f);
    EXPECT_LT(Length(second.Velocity()), 1e-3f);
}

TEST_F(RagdollTest, AHingeStopsAtItsLimits) {
    // Angles count as turns about the axis; a bar out along +x turning about +z goes down at negative angles.
    for (const auto& [low, high, expected] : {std::tuple{-30.0f, 10.0f, 30.0f}, std::tuple{-10.0f, 30.0f, 10.0f}}) {
        Object& bar = HingedBar(low, high);
        Seconds(3);
        EXPECT_NEAR(Angle(bar.Right(), kRight), expected, 2);
        EXPECT_LT(bar.Right().y, 0);
        EXPECT_THAT(bar.Position(), Near(kZero, 0.01f));  // held at the hinge
        bar.Destroy();
    }
}

TEST_F(RagdollTest, ABodyLyingWithItsLimbsAgainstItsTrunkStaysJoined) {
    // Each arm turned in across the body, its forearm deep in the trunk, which it is not joined to: the figure's
    // bodies do not push one another apart, which would leave its joints pulled open where it lies.
    for (const float turn : {35.0f, 60.0f, 90.0f}) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        Ground();
        Object& root = App().World().Create("ragdoll");
        root.SetPosition({0, 0.6f, 0});
        root.SetRotation(AngleAxis(80, kRight));
        const std::vector<Rigidbody*> bones = Ragdoll(root);
        for (Rigidbody* arm : {bones[3], bones[7]}) {
            Object& upperArm = arm->Owner();
            upperArm.SetLocalRotation(AngleAxis(upperArm.LocalPosition().x > 0 ? -turn : turn, kForward));
        }
        // Each bone's place in the frame of the bone it hangs from.
        const auto reach = [](const Rigidbody& bone) {
            const Object* up = bone.Owner().Parent();
            return Inverse(up->Rotation()) * (bone.Owner().Position() - up->Position());
        };
        std::vector<Vec3> made;
        for (const Rigidbody* bone : bones) made.push_back(reach(*bone));
        Seconds(4);
        EXPECT_LT(FastestOver(bones, 1), kAtRest) << "arms turned in " << turn;
        for (size_t i = 1; i < bones.size(); ++i) {
            EXPECT_LT(Distance(reach(*bones[i]), made[i]), 0.003f)
                << bones[i]->Owner().Name << " pulled from its joint, arms turned in " << turn;
        }
    }
}

TEST_F(RagdollTest, AJointKeepsItsRestWhenOtherBodiesComeIntoTheWorld) {
    // A bar on a hinge hangs at its lower limit, 30 degrees down. Bodies coming into the world later must not make
    // the hinge again from where the bar hangs, which would let it drop 30 degrees further each time.
    Object& bar = HingedBar(-30, 10);
    Seconds(2);
    ASSERT_NEAR(Angle(bar.Right(), kRight), 30, 2);
    for (int i = 0; i < 3; ++i) {
        Ball({10.0f + 2 * static_cast<float>(i), 5, 0});
        Seconds(1);
    }
    EXPECT_NEAR(Angle(bar.Right(), kRight), 30, 2) << "the hinge took a hanging pose as its rest";
    EXPECT_THAT(bar.Position(), Near(kZero, 0.01f));
}

TEST_F(RagdollTest, ABlowFarOffALimbsMiddleSpinsItNoFasterThanItsTopSpinAndDoesNotFlingTheBody) {
    // A hard push at a point a metre off the hips, held to 7 radians a second as every bone is: the spin the push
    // asks for within its step goes no further, and the joints pass the body nothing of it.
    World().SetGravity(kZero);
    Object& root = App().World().Create("ragdoll");
    const std::vector<Rigidbody*> bones = Ragdoll(root);
    for (Rigidbody* bone : bones) bone->MaxAngularVelocity = 7;
    Steps(1);
    Rigidbody& hips = *bones.front();
    hips.AddForceAtPosition({0, 0, 20000}, hips.WorldCenterOfMass() + Vec3(0, 1, 0));
    Steps(1);
    float mass = 0;
    Vec3 momentum = kZero;
    for (const Rigidbody* bone : bones) {
        mass += bone->Mass();
        momentum += bone->Velocity() * bone->Mass();
        EXPECT_LE(Length(bone->AngularVelocity()), 7.01f) << bone->Owner().Name;
    }
    // The body goes on at the push's own share, 20000 N for a step over its mass, and no bone of it but the hips
    // pushed much faster.
    const Vec3 whole = momentum / mass;
    EXPECT_THAT(whole, Near({0, 0, 20000 * Time::kStep / mass}, 0.2f));
    for (const Rigidbody* bone : std::span(bones).subspan(1)) {
        EXPECT_LT(Distance(bone->Velocity(), whole), 2 * Length(whole)) << bone->Owner().Name << " flung";
    }
}

TEST_F(RagdollTest, ARagdollFallsTheSameWhereverItsJointsLieInMemory) {
    // Every body that joins the world sets every joint up again, so the order the joints are set up in must not
    // follow their addresses: the solver's result depends on it. The same drop, with the parts shifted in memory by
    // blocks taken before them, and bodies joining meanwhile, must land on the same bits.
    const auto drop = [&](size_t padding) {
        std::vector<std::unique_ptr<char[]>> blocks;
        Ground();
        Object& root = App().World().Create("ragdoll");
        root.SetPosition({0, 2, 0});
        root.SetRotation(AngleAxis(30, kForward));
        std::vector<Rigidbody*> bones;
        for (Rigidbody* bone : Ragdoll(root)) {
            blocks.push_back(std::make_unique<char[]>(padding * (bones.size() % 3)));
            bones.push_back(bone);
        }
        Steps(1);
        for (int i = 0; i < 6; ++i) {
            Ball({4.0f + static_cast<float>(i), 1, 0});
            Steps(5);
        }
        Seconds(1.5f);
        std::vector<Vec3> landed;
        for (Rigidbody* bone : bones) landed.push_back(bone->BodyPosition());
        return landed;
    };
    const std::vector<Vec3> first = drop(0);
    for (const size_t padding : {24, 200, 4096}) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        const std::vector<Vec3> again = drop(padding);
        ASSERT_EQ(again.size(), first.size());
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(again[i].x, first[i].x) << "bone " << i << ", shifted by " << padding;
            EXPECT_EQ(again[i].y, first[i].y) << "bone " << i << ", shifted by " << padding;
            EXPECT_EQ(again[i].z, first[i].z) << "bone " << i << ", shifted by " << padding;
        }
    }
}

}  // namespace
}  // namespace engine
