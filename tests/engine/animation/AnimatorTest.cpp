/*
 * Plays small controllers on objects built in code and checks what comes out: bone rotations, root
 * motion, events, state behaviours and component fields. The fixture makes clips with simple known
 * numbers, so each expected value can be worked out by hand from the time that has passed. A few
 * helper components listen to the animator or write over its result, so a test can see when it
 * calls them. Time moves only when a test runs a frame, and scaling it to zero stands for a paused
 * game. The last groups play the baked hero and solve an arm with inverse kinematics.
 */
#include <algorithm>
#include <string>

#include <gmock/gmock.h>

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Clips.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Model.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/ExpectedLog.h"
#include "support/Near.h"
#include "support/TempFolder.h"

namespace engine {

/// Counts what its state tells it, for the animator tests.
class CountingBehaviour : public StateBehaviour {
public:
    std::string Label;
    int Enters = 0, Updates = 0, Exits = 0;
    float LastTime = 0;
    // Not owned, and null unless a test wants the order of enters and exits as well as their
    // number.
    std::vector<std::string>* Journal = nullptr;

    // Only the label can be set from a controller's YAML. The counters and the journal are for the
    // tests to reach directly.
    static void Describe(Fields<CountingBehaviour>& fields) {
        fields.Extends<StateBehaviour>();
        fields.Add("Label", &CountingBehaviour::Label);
    }

    void OnStateEnter(Animator&, const AnimatorStateInfo& state, int) override {
        ++Enters;
        if (Journal) Journal->push_back("+" + *state.Name);
    }
    // The time is kept as given, so after one whole cycle it reads 1, not 0.
    void OnStateUpdate(Animator&, const AnimatorStateInfo& state, int) override {
        ++Updates;
        LastTime = state.NormalisedTime;
    }
    void OnStateExit(Animator&, const AnimatorStateInfo& state, int) override {
        ++Exits;
        if (Journal) Journal->push_back("-" + *state.Name);
    }
};
// Registering the type lets the controller text below create it by name.
REGISTER_TYPE(CountingBehaviour);

/// Hears animation events.
class Feet : public Component {
public:
    std::vector<std::string> Heard;

    // An event finds its method by the name given here. Step takes no value, while Shout takes the
    // event's number, so "with: 3" is heard as "Shout 3".
    static void Describe(Fields<Feet>& fields) {
        fields.Operation("Step", &Feet::Step);
        fields.Operation("Shout", &Feet::Shout);
    }

    void Step() { Heard.push_back("Step"); }
    void Shout(float loudness) { Heard.push_back(fmt::format("Shout {}", loudness)); }
};
REGISTER_TYPE(Feet);

/// A motor that takes root motion, as a character's does.
class Motor : public Component, public RootMotionReceiver {
public:
    int Calls = 0;
    Vec3 Moved = kZero;

    // Adds up the movement without applying it, so a test can tell motion handed to the motor from
    // motion the animator applied itself.
    void OnAnimatorMove(Animator&, const Vec3& deltaPosition, const Quat&) override {
        ++Calls;
        Moved += deltaPosition;
    }
};

/// Holds the left hand on a point.
class HandOnGun : public Component, public IkReceiver {
public:
    // Both points are in world space; the test works them out from the shoulder's world position.
    Vec3 Grip = kZero;
    Vec3 Elbow = kZero;

    // The goal and hint are set afresh on each call. A weight of 1 asks for the hand to be exactly
    // on the grip, not part of the way there.
    void OnAnimatorIk(Animator& animator) override {
        animator.SetIkPosition(IkLimb::LeftHand, Grip);
        animator.SetIkPositionWeight(IkLimb::LeftHand, 1);
        animator.SetIkHintPosition(IkLimb::LeftHand, Elbow);
        animator.SetIkHintWeight(IkLimb::LeftHand, 1);
    }
};

/// Sets a bone after the animators have run.
class Poser : public Component {
public:
    Ref<Object> Target;

private:
    // Runs later in the frame than the animators, so this rotation is the one left standing.
    void OnAfterFrame() override {
        if (Target) Target->SetLocalRotation(Euler(0, 0, 33));
    }
};

/// Stands in for a widget with fields an animator may drive.
class Fader : public Component {
public:
    float Alpha = 1;
    Vec2 Position{0, 0};
    Color Colour;

    // Vectors and colours are described whole, and a clip can still drive one part of them, such
    // as Position.y or Colour.g.
    static void Describe(Fields<Fader>& fields) {
        fields.Add("Alpha", &Fader::Alpha);
        fields.Add("Position", &Fader::Position);
        fields.Add("Colour", &Fader::Colour);
    }
};
REGISTER_TYPE(Fader);

namespace {

using support::MakeClip;
using support::Near;

class AnimatorTest : public testing::Test {
protected:
    AnimatorTest() : app(ApplicationSettings{{folder.Path()}}) {
        // The numbers that matter below are the length in seconds, the metres covered in one cycle
        // and the degrees the named bone turns by the clip's end. Walk, for example, covers 1.4 m
        // in 1 s while the thigh swings to 30 degrees.
        clips["Idle"] = MakeClip("Idle", 2, true, 0, 0, {"hips"}, 4);
        clips["Walk"] = MakeClip("Walk", 1, true, 1.4f, 0, {"thigh.R"}, 30);
        clips["Run"] = MakeClip("Run", 0.6f, true, 2.4f, 0, {"thigh.R"}, 60);
        clips["Shoot"] = MakeClip("Shoot", 0.5f, true, 0, 0, {"chest"}, 20);
        // Both gaits step at the start and at half their length: 0 and 0.5 s for Walk, 0 and 0.3 s
        // for Run. As fractions of the cycle these agree, so the steps still fall together when
        // the two are blended.
        for (const char* name : {"Walk", "Run"}) {
            support::AddEvent(*clips[name], 0, "Step");
            support::AddEvent(*clips[name], clips[name]->Length / 2, "Step");
        }
        // Read after the clips exist, because the text refers to them by name. Base blends gaits
        // by Forward, while Arms is masked to the chest and moves between two states as Aim
        // changes, with a fade of 0.2 s each way.
        controller = support::ReadController(R"(
parameters:
  Forward: float
  Aim: bool
  Fire: trigger
layers:
  Base:
    states:
      Grounded:
        blend: {by: Forward, motions: [[0, Idle], [0.5, Walk], [1, Run]]}
        events: [{at: 0.25, call: Shout, with: 3}]
  Arms:
    mask: chest
    states:
      Relaxed:
        clip: Idle
        transitions: [{to: Shooting, when: Aim, duration: 0.2}]
      Shooting:
        clip: Shoot
        behaviours: [{type: CountingBehaviour, Label: gun}]
        transitions: [{to: Relaxed, when: not Aim, duration: 0.2}]
)",
                                             clips);
    }

    /// A character: metarig, hips with a right thigh, and a spine up to the head with a left arm.
    Object& MakeCharacter(bool active = true) {
        // The bone names are what the clips refer to, so renaming one here leaves it unmoved. The
        // animator is added last, when the skeleton and the component that hears events are
        // already in place.
        Object& body = app.World().Create("Hero");
        body.SetActive(active);
        Object& hips = body.AddChild("metarig").AddChild("hips");
        hips.SetLocalPosition({0, 0.98f, 0});
        hips.AddChild("thigh.R").SetLocalPosition({0.1f, -0.05f, 0});
        Object& chest = hips.AddChild("spine").AddChild("chest");
        chest.SetLocalPosition({0, 0.3f, 0});
        chest.AddChild("neck").AddChild("head").SetLocalPosition({0, 0.1f, 0});
        Object& arm = chest.AddChild("upper_arm.L");
        arm.SetLocalPosition({-0.2f, 0.15f, 0});
        Object& forearm = arm.AddChild("forearm.L");
        forearm.SetLocalPosition({0, -0.28f, 0});
        forearm.AddChild("hand.L").SetLocalPosition({0, -0.25f, 0});
        body.Add<Feet>();
        body.Add<Animator>().SetController(controller);
        return body;
    }

    void Frames(int count, float seconds) {
        for (int i = 0; i < count; ++i) app.World().Frame(seconds);
    }

    // Declared before app, whose construction needs the folder's path. Members are built in this
    // order and destroyed in reverse.
    support::TempFolder folder;
    Application app;
    // A test may add clips of its own, but has to do so before reading the controller that names
    // them.
    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimatorController> controller;
};

TEST_F(AnimatorTest, ABlendTreeMovesTheCharacterByRootMotionAndEveryEventArrivesAcrossAHalfSecondFrame) {
    Object& hero = MakeCharacter();
    hero.SetRotation(Euler(0, 90, 0));
    Animator& animator = *hero.Get<Animator>();
    animator.SetFloat("Forward", 0.75f);  // a cycle of 0.8 s covering 1.9 m, with steps at 0 and 0.4 s
    // A frame of no length gets the animator going without moving it on.
    app.World().Frame(0);
    // Runs the animation pass directly, so the whole half second arrives as one step.
    App().State<Animation>().Animate(0.5f, 0.5f);
    // Forward 0.75 lies midway between Walk and Run, so the cycle is (1 + 0.6) / 2 = 0.8 s long
    // and covers (1.4 + 2.4) / 2 = 1.9 m. Half a second gives about 1.19 m, along x because the
    // hero was turned by 90 degrees.
    EXPECT_THAT(hero.Position(), Near({0.5f / 0.8f * 1.9f, 0, 0}, 1e-3f));
    // The step runs from 0 to 0.625 of the cycle and passes the marks at 0, 0.25 and 0.5. Each is
    // heard once and in order, although both blended clips carry the step.
    EXPECT_THAT(hero.Get<Feet>()->Heard, testing::ElementsAre("Step", "Shout 3", "Step"));
    EXPECT_NEAR(animator.NormalisedTime(), 0.625f, 1e-4f);
}

TEST_F(AnimatorTest, AMotorBelowTakesRootMotionEveryFrameButNotWhileTimeStandsStill) {
    Object& hero = MakeCharacter();
    Animator& animator = *hero.Get<Animator>();
    animator.ApplyRootMotion = false;
    Motor& motor = hero.AddChild("Motor").Add<Motor>();
    animator.Rebind();
    Frames(3, 0.1f);
    EXPECT_EQ(motor.Calls, 3) << "standing still moves nothing, but the motor still hears of it";
    EXPECT_THAT(motor.Moved, Near(kZero));
    animator.SetFloat("Forward", 0.5f);
    Frames(5, 0.1f);
    // At 0.5 the blend is Walk alone, so half a second covers half of its 1.4 m.
    EXPECT_THAT(motor.Moved, Near({0, 0, 0.7f}, 1e-3f));
    EXPECT_THAT(hero.Position(), Near(kZero)) << "the motor moves the body, not the animator";
    app.World().Time().SetScale(0);
    Frames(2, 0.1f);
    // Three calls standing and five walking make eight; the two frames at time scale zero add
    // none.
    EXPECT_EQ(motor.Calls, 8);
}

TEST_F(AnimatorTest, BehavioursAreEachAnimatorsOwnAndEnterAsTheirTransitionStarts) {
    Object& first = MakeCharacter();
    Object& second = MakeCharacter();
    Animator& animator = *first.Get<Animator>();
    std::vector<std::string> journal;
    // Each animator makes its own copy of the behaviour. The journal is given to the first
    // character's copy only.
    CountingBehaviour& mine = *animator.Behaviours<CountingBehaviour>().at(0);
    mine.Journal = &journal;
    EXPECT_EQ(mine.Label, "gun");
    animator.SetBool("Aim", true);
    Frames(1, 0.05f);
    EXPECT_EQ(journal, std::vector<std::string>{"+Shooting"}) << "entered though the fade has just begun";
    EXPECT_TRUE(animator.IsInTransition(1));
    // With the frame above this makes ten of 0.05 s, or 0.5 s, exactly one length of Shoot. The
    // behaviour is updated in the fade too, so it counts all ten.
    Frames(9, 0.05f);
    EXPECT_EQ(mine.Updates, 10);
    EXPECT_NEAR(mine.LastTime, 0.5f / 0.5f, 1e-3f);
    animator.SetBool("Aim", false);
    // A quarter of a second outlasts the fade of 0.2 s, so the state has been left by now.
    Frames(5, 0.05f);
    EXPECT_EQ(journal, (std::vector<std::string>{"+Shooting", "-Shooting"}));
    EXPECT_EQ(second.Get<Animator>()->Behaviours<CountingBehaviour>().at(0)->Enters, 0);
}

TEST_F(AnimatorTest, ParametersSetWhileInactiveSurviveActivation) {
    Object& hero = MakeCharacter(false);
    Animator& animator = *hero.Get<Animator>();
    animator.SetBool("Aim", true);
    // An inactive animator isn't stepped, so the arms stay in their first state though the
    // condition already holds.
    Frames(2, 0.1f);
    EXPECT_EQ(animator.CurrentStateName(1), "Relaxed");
    hero.SetActive(true);
    // Three frames make 0.3 s, enough for the whole fade.
    Frames(3, 0.1f);
    EXPECT_EQ(animator.CurrentStateName(1), "Shooting");

    // As a panel is shut and opened again: set while hidden, heard once shown.
    animator.SetBool("Aim", false);
    Frames(3, 0.1f);
    hero.SetActive(false);
    animator.SetBool("Aim", true);
    EXPECT_TRUE(animator.GetBool("Aim"));
    hero.SetActive(true);
    Frames(3, 0.1f);
    EXPECT_EQ(animator.CurrentStateName(1), "Shooting");
    // The log is watched from here on, so this has to come before the calls that warn. Setting the
    // same unknown parameter twice must warn only once.
    const support::ExpectedLog warning("has no parameter 'Speed'", LogLevel::Warning);
    animator.SetFloat("Speed", 1);
    animator.SetFloat("Speed", 2);
    EXPECT_EQ(warning.Count(), 1);
}

TEST_F(AnimatorTest, BonesAreObjectsThatMayBeReparentedAndOverwrittenAfterThePass) {
    Object& hero = MakeCharacter();
    Animator& animator = *hero.Get<Animator>();
    Object& thigh = *animator.Bone("thigh.R");
    Object& holder = app.World().Create("Holder");
    holder.SetPosition({5, 0, 0});
    // The animator holds on to the bone itself, not to its path, so the thigh is still driven
    // after it leaves the skeleton. Its rotation is local, and so the new parent doesn't change
    // the expected angle.
    thigh.SetParent(&holder);
    animator.SetFloat("Forward", 0.5f);
    Object& chest = *animator.Bone("chest");
    hero.Add<Poser>().Target = &chest;
    Frames(5, 0.1f);  // half way through the walk: the thigh has swung 15 degrees
    EXPECT_NEAR(Angle(thigh.LocalRotation(), Euler(15, 0, 0)), 0, 0.3f);
    EXPECT_EQ(thigh.Parent(), &holder);
    EXPECT_NEAR(Angle(chest.LocalRotation(), Euler(0, 0, 33)), 0, 0.01f);
}

TEST_F(AnimatorTest, AnUnscaledAnimatorRunsWhileTheGameIsPaused) {
    Object& panel = MakeCharacter();
    Object& hero = MakeCharacter();
    panel.Get<Animator>()->UpdateMode = AnimatorUpdate::UnscaledTime;
    app.World().Time().SetScale(0);
    Frames(10, 0.1f);
    // Ten frames of 0.1 s are one second of real time, half of the 2 s Idle clip. The hero, on
    // game time, is the control and hasn't moved.
    EXPECT_NEAR(panel.Get<Animator>()->NormalisedTime(), 0.5f, 1e-3f);
    EXPECT_EQ(hero.Get<Animator>()->NormalisedTime(), 0);
}

TEST_F(AnimatorTest, APanelsAnimatorDrivesComponentFieldsOnRealTime) {
    Object& panel = app.World().Create("Panel");
    Fader& own = panel.Add<Fader>();
    Fader& frame = panel.AddChild("Frame").Add<Fader>();
    Animator& animator = panel.Add<Animator>();
    animator.UpdateMode = AnimatorUpdate::UnscaledTime;
    // A property without a path belongs to the animator's own object; "path: Frame" picks the
    // child. The lone key in Closed holds Alpha at 0, which shows because the field starts at 1.
    animator.SetController(support::ReadController(R"(
parameters: {Open: bool}
layers:
  Base:
    states:
      Closed:
        clip: {properties: [{component: Fader, field: Alpha, keys: [[0, 0]]}]}
        transitions: [{to: Opened, when: Open, duration: 0}]
      Opened:
        clip:
          properties:
            - {component: Fader, field: Alpha, keys: [[0, 0], [0.25, 1]]}
            - {path: Frame, component: Fader, field: Position.y, keys: [[0, -40], [0.25, 0]]}
            - {path: Frame, component: Fader, field: Colour.g, keys: [[0, 1], [0.25, 0.5]]}
)",
                                                   clips));
    app.World().Time().SetScale(0);
    Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(own.Alpha, 0);
    animator.SetBool("Open", true);
    // The transition has no duration, so Opened starts in this same frame and is 0.125 s in,
    // halfway to its keys at 0.25 s. Alpha is then 0.5, y has gone from -40 to -20 and green from
    // 1 to 0.75.
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(own.Alpha, 0.5f);
    EXPECT_FLOAT_EQ(frame.Position.y, -20);
    EXPECT_FLOAT_EQ(frame.Colour.g, 0.75f);
    EXPECT_FLOAT_EQ(frame.Alpha, 1) << "only the fields the clip names";
    // This runs past the last key, and the value stays where that key put it.
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(own.Alpha, 1);
}

TEST_F(AnimatorTest, ASwappedControllerKeepsParametersAndARebindFindsNewBones) {
    Object& hero = MakeCharacter();
    Animator& animator = *hero.Get<Animator>();
    animator.SetFloat("Forward", 0.4f);
    Frames(1, 0.1f);
    const auto driving = support::ReadController(R"(
parameters: {Forward: float}
layers: {Base: {states: {Seated: {clip: Idle, tag: Vehicle}}}}
)",
                                                 clips);
    animator.SetController(driving);
    Frames(1, 0.1f);
    EXPECT_EQ(animator.CurrentStateName(), "Seated");
    EXPECT_TRUE(animator.HasTag("Vehicle"));
    // Both controllers have a parameter called Forward, and its value is carried over by the swap
    // instead of going back to the default.
    EXPECT_FLOAT_EQ(animator.GetFloat("Forward"), 0.4f);
    EXPECT_FLOAT_EQ(animator.CurrentClipLength(), 2);

    Object& hips = *animator.Bone("hips");
    // The old hips leave the character and a new object takes their name and place. The animator
    // was bound to the old one, so it has to be told to look again.
    hips.SetParent(nullptr);
    hero.Find("metarig")->AddChild("hips").SetLocalPosition({0, 0.9f, 0});
    animator.Rebind();
    // One second is half of Idle, so the hips have turned 2 of its 4 degrees. The 0.1 s played
    // before the rebind doesn't count, or the angle would be 2.2.
    Frames(5, 0.2f);
    EXPECT_NEAR(Angle(hero.Find("metarig/hips")->LocalRotation(), Euler(2, 0, 0)), 0, 0.05f);
}

TEST_F(AnimatorTest, ALentAnimatorPlaysOnAnotherObjectsPartsAndPutsThemBackAsBound) {
    // A door animator of its own, lent to a car whose door and wheel are the car's children.
    Object& car = app.World().Create("Car");
    Object& door = car.AddChild("car").AddChild("DoorFL");
    door.SetLocalPosition({-0.9f, 0.6f, 1});
    // The wheel carries a bone name known from the other clips, but the controller here plays only
    // Open, which doesn't touch it.
    Object& wheel = car.Find("car")->AddChild("hips");
    wheel.SetLocalRotation(Euler(0, 0, 90));
    Object& doors = car.AddChild("Doors");
    Object& own = doors.AddChild("DoorFL");
    clips["Open"] = MakeClip("Open", 1, true, 0, 0, {"DoorFL"}, 30);
    Animator& animator = doors.Add<Animator>();
    animator.SetController(support::ReadController(R"(
layers: {Base: {states: {Open: {clip: Open}}}}
)",
                                                   clips));
    // Lets the animator turn its own door a little first, so the test can see that this door stays
    // put while the animator is lent out.
    Frames(1, 0.1f);
    const Quat ownBefore = own.LocalRotation();
    // From here names are looked up under the car, so DoorFL now means the car's door. The clip
    // starts afresh, and the five frames below bring it to half of its 30 degrees.
    animator.SetBoneRoot(&car);
    EXPECT_EQ(animator.Bone("DoorFL"), &door);
    Frames(5, 0.1f);  // half way: the part has turned 15 degrees
    EXPECT_NEAR(Angle(door.LocalRotation(), Euler(15, 0, 0)), 0, 0.3f);
    EXPECT_NEAR(Angle(wheel.LocalRotation(), Euler(0, 0, 90)), 0, 0.01f) << "a part no clip names is left alone";
    EXPECT_NEAR(Angle(own.LocalRotation(), ownBefore), 0, 0.01f);
    EXPECT_THAT(door.LocalPosition(), Near({-0.9f, 0.6f, 1}));

    // Has to come while the animator is still lent, since it puts back the parts that are bound at
    // that moment. After the root changes, the car's door would no longer be among them.
    animator.RestorePose();
    EXPECT_NEAR(Angle(door.LocalRotation(), kIdentity), 0, 0.01f);
    animator.SetBoneRoot(nullptr);
    EXPECT_EQ(animator.Bone("DoorFL"), &own);
    Frames(5, 0.1f);
    EXPECT_NEAR(Angle(door.LocalRotation(), kIdentity), 0, 0.01f) << "given back, it plays on its own again";
    // Its own door was left at about 3 degrees and is now at about 15, well over the limit.
    EXPECT_GT(Angle(own.LocalRotation(), ownBefore), 5);
}

/// The hero's model as objects, as a template with the model makes them, played by the animator `controller`.
Animator& HeroPlaying(Application& app, const std::string& controller) {
    Object& hero = app.World().Create("Hero");
    const auto model = app.Assets().Get<Model>("models/people/hero.glb");
    // Runs parallel to the model's nodes, so a node's parent index finds the object made for it.
    // This needs each parent to come before its children in the list; a negative index marks a
    // root, which goes under the hero.
    std::vector<Object*> made;
    for (const ModelNode& node : model->Nodes) {
        Object& parent = node.Parent < 0 ? hero : *made[static_cast<size_t>(node.Parent)];
        Object& object = parent.AddChild(node.Name);
        object.SetLocalPose(node.Position, node.Rotation);
        made.push_back(&object);
    }
    // Added once all the bones exist, so they can be found by name.
    Animator& animator = hero.Add<Animator>();
    animator.SetController(app.Assets().Get<AnimatorController>(controller));
    return animator;
}

TEST(AnimatorContent, TheHeroRunsByRootMotionOnTheBakedSkeleton) {
    Application app(ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    Animator& animator = HeroPlaying(app, "animators/Hero.yaml");
    Object& hero = animator.Owner();
    animator.SetFloat("Forward", 0.8f);  // the run, 4 m/s
    const Object& metarig = *animator.Bone("metarig");
    const Vec3 rest = metarig.LocalPosition();
    // Thirty frames make one second, so at 4 m/s the hero should be 4 m along z.
    for (int i = 0; i < 30; ++i) app.World().Frame(1.0f / 30);
    EXPECT_EQ(animator.CurrentStateName(), "Grounded");
    EXPECT_THAT(hero.Position(), Near({0, 0, 4}, 0.01f));
    EXPECT_THAT(metarig.LocalPosition(), Near(rest)) << "the root's motion moved the character, not the root";
    // Shows that the clip really reaches the baked bones; the root could move even if the legs
    // stayed at rest.
    EXPECT_GT(Angle(animator.Bone("thigh.L")->LocalRotation(), kIdentity), 5);
}

// His ragdoll's get-up: the wake-up component clears its bool once the bones have blended into the clip, half a second
// in, and gives the body back only when the clip has played and a little more. Up to then he stands as the clip
// ends; lying down again meanwhile, he would be seen to fall a second time.
TEST(AnimatorContent, TheHerosGetUpHoldsItsStandingPoseTillTheBodyIsGivenBack) {
    Application app(ApplicationSettings{{UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}});
    for (const char* side : {"GetUpFromBack", "GetUpFromChest"}) {
        SCOPED_TRACE(side);
        Animator& animator = HeroPlaying(app, "animators/HeroGetUp.yaml");
        Object& hips = *animator.Bone("hips");
        // Taken before the first frame, while the hips are still where the model has them, and
        // used as the measure of standing.
        const Vec3 standing = hips.LocalPosition();
        const auto play = [&](float seconds) {
            // Adding a half rounds to the nearest whole frame. Otherwise a single thirtieth of a
            // second could come out just under 1 and be cut to no frames at all.
            for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5f); ++i) app.World().Frame(1.0f / 30);
        };
        play(0.2f);
        ASSERT_EQ(animator.CurrentStateName(), "Lying");
        EXPECT_LT(hips.LocalPosition().y, standing.y - 0.5f) << "lying, his hips are on the ground";
        animator.SetBool(side, true);
        play(0.55f);
        // The bool goes back to false in the middle of the get-up, which must not send him back to
        // Lying.
        animator.SetBool(side, false);
        float lowest = 1e9f;
        for (int i = 0; i < 60; ++i) {  // to 2.55 s, when the body is given back
            play(1.0f / 30);
            // Only the last quarter of the wait is measured, from about 2.1 s after the bool was
            // set, because the hips are rightly low while he is still rising. Keeping the lowest
            // value catches even a short dip.
            if (i >= 45) lowest = std::min(lowest, hips.LocalPosition().y);
        }
        EXPECT_NE(animator.CurrentStateName(), "Lying");
        EXPECT_GT(lowest, standing.y - 0.1f) << "from the clip's end on he stands";
        // Each side gets a fresh hero, so this one must be gone before the next is made.
        animator.Owner().Destroy();
    }
}

TEST_F(AnimatorTest, IkHoldsTheHandOnItsGoalWithTheElbowTowardsTheHint) {
    Object& hero = MakeCharacter();
    HandOnGun& hand = hero.Add<HandOnGun>();
    Animator& animator = *hero.Get<Animator>();
    const Vec3 shoulder = animator.Bone("upper_arm.L")->Position();
    // The grip is about 0.36 m from the shoulder, while the arm is 0.28 + 0.25 = 0.53 m long. The
    // hand can therefore reach it, and the elbow has to bend.
    hand.Grip = shoulder + Vec3(0, -0.1f, 0.35f);
    hand.Elbow = shoulder + Vec3(-0.5f, -0.3f, 0);
    Frames(1, 0.1f);
    EXPECT_THAT(animator.Bone("hand.L")->Position(), Near(hand.Grip, 1e-3f));
    // The arm starts out hanging straight down. The hint lies on the negative x side, so the bent
    // elbow must come out on that side of the shoulder.
    EXPECT_LT(animator.Bone("forearm.L")->Position().x, shoulder.x);
}

}  // namespace
}  // namespace engine
