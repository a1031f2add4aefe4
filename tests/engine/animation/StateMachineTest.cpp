/*
 * Drives a StateMachine through time and checks what comes out: root motion, notes of states and
 * events, parameters, and the pose. Controllers are written as YAML inside the tests and find
 * their clips by name in a map, so the clips are made first. A machine then gets its controller,
 * is bound to a rig if a pose is wanted, has its parameters set, and is stepped. Step moves time
 * on and reports motion and notes, while Evaluate writes the pose of that moment. Parameters,
 * states and layers are addressed by index, and those indexes belong to one controller.
 */
#include <gmock/gmock.h>

#include "engine/animation/Clips.h"
#include "engine/animation/StateMachine.h"
#include "support/Near.h"

namespace engine {
namespace {

using support::MakeClip;
using support::Near;

/// Walk and Run under a blend by Forward, with a foot event twice a cycle each; Jump and Land on a trigger.
class Locomotion : public testing::Test {
protected:
    // The clips and their events come first, because the controller looks the clips up by name.
    // The parameter indexes come last, because they are asked of the finished controller.
    void SetUp() override {
        clips["Idle"] = MakeClip("Idle", 2, true);
        clips["Walk"] = MakeClip("Walk", 1, true, 1.4f, 0, {"thigh.R"}, 30);
        clips["Run"] = MakeClip("Run", 0.6f, true, 2.4f, 0, {"thigh.R"}, 60);
        clips["Jump"] = MakeClip("Jump", 0.5f, false, 0.5f);
        for (const char* name : {"Walk", "Run"}) {
            const float length = clips[name]->Length;
            support::AddEvent(*clips[name], 0, "Step");
            // Both clips have their events at the start and half way through, so the feet fall at
            // the same share of the cycle though the lengths differ.
            support::AddEvent(*clips[name], length / 2, "Step");
        }
        support::AddEvent(*clips["Jump"], 0.25f, "TakeOff");
        controller = support::ReadController(R"(
parameters:
  Forward: float
  Jump: trigger
  Die: trigger
  Speed: {float: 1}
layers:
  Base:
    anyState:
      - {to: Dead, when: Die, duration: 0}
    states:
      Grounded:
        blend: {by: Forward, motions: [[0, Idle], [0.5, Walk], [1, Run]]}
        speedBy: Speed
        transitions:
          - {to: Airborne, when: Jump, duration: 0.1}
      Airborne:
        clip: Jump
        transitions:
          - {to: Grounded, exitTime: 0.8, duration: 0.2}
      Dead:
        clip: Idle
)",
                                             clips);
        machine.SetController(controller);
        machine.Bind(support::MakeRig());
        forward = controller->FindParameter("Forward");
        jump = controller->FindParameter("Jump");
    }

    /// Steps and keeps what happened: "+State", "-State" and event calls.
    RootMotion Step(float seconds) {
        // The notes are fresh for each step, so nothing is copied into `happened` twice. That list
        // itself grows until a test empties it.
        std::vector<StateNote> notes;
        const RootMotion moved = machine.Step(seconds, notes);
        // Names are looked up in layer 0 alone, which is enough because this controller has one
        // layer.
        const auto& states = controller->Layers[0].States;
        for (const StateNote& note : notes) {
            const std::string& name = states[static_cast<size_t>(note.State)].Name;
            // The Event pointer is followed only for notes of that kind.
            if (note.Is == StateNote::Kind::Event) happened.push_back(note.Event->Call);
            if (note.Is == StateNote::Kind::Enter) happened.push_back("+" + name);
            if (note.Is == StateNote::Kind::Exit) happened.push_back("-" + name);
        }
        return moved;
    }

    const std::string& Current() const {
        return controller->Layers[0].States[static_cast<size_t>(machine.CurrentState(0))].Name;
    }

    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimatorController> controller;
    StateMachine machine;
    int forward = -1, jump = -1;
    std::vector<std::string> happened;
};

TEST_F(Locomotion, ABlendMovesByRootMotionAndDeliversEveryEventAcrossALongFrame) {
    // Forward at 0.75 lies midway between Walk at 0.5 and Run at 1. The cycle is the mean of 1 and
    // 0.6 s, the distance the mean of 1.4 and 2.4 m.
    machine.Set(forward, 0.75f);  // half walk, half run: a cycle of 0.8 s that covers 1.9 m
    const RootMotion moved = Step(0.5f);
    // Empties `happened` as well, so the run in small steps records its own list to compare with
    // this one.
    std::vector<std::string> once = std::exchange(happened, {});

    StateMachine fine;
    fine.SetController(controller);
    fine.Bind(support::MakeRig());
    fine.Set(forward, 0.75f);
    // Step works on the member `machine`, so the fresh one is swapped in. Both use the same
    // controller, but each keeps its own time and parameters.
    std::swap(machine, fine);
    RootMotion total;
    for (int i = 0; i < 50; ++i) total = total.Then(Step(0.01f));

    EXPECT_THAT(moved.Position, Near({0, 0, 0.5f / 0.8f * 1.9f}, 1e-3f));
    EXPECT_THAT(total.Position, Near(moved.Position, 1e-3f));
    EXPECT_EQ(once, happened);
    EXPECT_EQ(once, (std::vector<std::string>{"+Grounded", "Step", "Step"}));  // at 0 and 0.4 s of the cycle
    EXPECT_NEAR(machine.CurrentInfo(0).NormalisedTime, 0.5f / 0.8f, 1e-4f);
}

TEST_F(Locomotion, ALongFrameTakesTheExitTimeAndFinishesTheFadeInsideIt) {
    machine.Set(forward, 0.5f);
    // Enters Grounded and gets a little way into Walk. What this reports is cleared below, so that
    // the list holds the long step alone.
    Step(0.1f);
    machine.Set(jump, 1);
    happened.clear();
    // Jump (0.5 s) fades in over 0.1 s, may leave at 0.4 s, and fades out over 0.2 s: 0.4 s of walking follow.
    Step(0.8f);
    // Airborne starts at 0 s and Grounded is left when the fade ends at 0.1. TakeOff comes at
    // 0.25. At 0.4 Grounded starts anew, with Walk's event at its very start, and Airborne is left
    // at 0.6. The step ends at 0.8, before Walk's next event, which is due at 0.9.
    EXPECT_EQ(happened,
              (std::vector<std::string>{"+Airborne", "-Grounded", "TakeOff", "+Grounded", "Step", "-Airborne"}));
    EXPECT_EQ(Current(), "Grounded");
    EXPECT_EQ(machine.Get(jump), 0) << "the trigger was used up";
    EXPECT_FALSE(machine.InTransition(0));
    EXPECT_NEAR(machine.CurrentInfo(0).NormalisedTime, 0.4f, 1e-4f);
}

TEST_F(Locomotion, AnyStateCutsIntoARunningCrossFade) {
    // Set before the first step, so the machine enters Grounded and starts the fade to Airborne in
    // the same step. After 0.05 s half of that 0.1 s fade is done.
    machine.Set(jump, 1);
    Step(0.05f);
    ASSERT_TRUE(machine.InTransition(0));
    machine.Set(controller->FindParameter("Die"), 1);
    Step(0.01f);
    EXPECT_EQ(Current(), "Dead");
    EXPECT_FALSE(machine.InTransition(0));
    // The cut first ends the running fade, which leaves Grounded, and then goes from Airborne to
    // Dead. Each state entered before Dead is thus left exactly once.
    EXPECT_THAT(happened, testing::ElementsAre("+Grounded", "+Airborne", "-Grounded", "+Dead", "-Airborne"));
}

TEST_F(Locomotion, NegativeSpeedPlaysFromTheEnd) {
    machine.Set(forward, 0.5f);
    machine.Set(controller->FindParameter("Speed"), -1);
    // The speed is already negative when the state starts, and so it starts at the clip's end. The
    // step of 0 s below starts it without letting time pass.
    machine.Play(0, 0);
    Pose pose;
    Step(0);
    machine.Evaluate(pose);
    const int thigh = machine.Bones().Find("thigh.R");
    EXPECT_NEAR(Angle(pose[static_cast<size_t>(thigh)].Rotation, Euler(30, 0, 0)), 0, 0.01f) << "starts at the end";
    const RootMotion back = Step(0.25f);
    // A quarter of Walk's 1.4 m, backwards. The time runs from 1 down to 0.75.
    EXPECT_THAT(back.Position, Near({0, 0, -0.35f}));
    EXPECT_NEAR(machine.CurrentInfo(0).NormalisedTime, 0.75f, 1e-4f);
}

TEST_F(Locomotion, NormalisedTimeCountsLoopsAndTheClipLengthIsTheHeaviestClips) {
    // 0.6 lies a fifth of the way from Walk to Run, so the cycle lasts 0.8 * 1 + 0.2 * 0.6 = 0.92
    // s. ClipLength still gives Walk's own 1 s, not the blended length.
    machine.Set(forward, 0.6f);  // mostly walk
    for (int i = 0; i < 25; ++i) Step(0.1f);
    EXPECT_NEAR(machine.CurrentInfo(0).NormalisedTime, 2.5f / 0.92f, 1e-3f);
    EXPECT_FLOAT_EQ(machine.ClipLength(0), 1);
}

TEST_F(Locomotion, AnOverriddenClipPlaysInPlaceOfTheOriginalForThisMachineOnly) {
    machine.Set(forward, 0.5f);
    machine.OverrideClip("Walk", MakeClip("Limp", 3, true, 0.9f, 0, {"thigh.R"}, -45));
    // Starts the state without moving time, so that there is a clip whose length can be asked for.
    Step(0);
    EXPECT_FLOAT_EQ(machine.ClipLength(0), 3);
    // Limp covers 0.9 m in 3 s, so one second gives 0.3 m. Walk would have given 1.4 m.
    EXPECT_THAT(Step(1).Position, Near({0, 0, 0.3f}));
    StateMachine other;
    other.SetController(controller);
    // `forward` is valid here because both machines use the same controller. This one is never
    // bound to a rig, which stepping and clip lengths do not need.
    other.Set(forward, 0.5f);
    std::vector<StateNote> notes;
    other.Step(0, notes);
    EXPECT_FLOAT_EQ(other.ClipLength(0), 1);
}

TEST_F(Locomotion, ANewControllerKeepsParametersOfTheSameNameAndKind) {
    machine.Set(forward, 0.3f);
    machine.Set(jump, 1);
    const auto other = support::ReadController(R"(
parameters: {Forward: float, Jump: bool}
layers: {Base: {states: {Stand: {clip: Idle}}}}
)",
                                               clips);
    machine.SetController(other);
    // The index is asked of the new controller, since the old one's indexes need not fit it.
    EXPECT_FLOAT_EQ(machine.Get(other->FindParameter("Forward")), 0.3f);
    EXPECT_FLOAT_EQ(machine.Get(other->FindParameter("Jump")), 0) << "a trigger is no bool";
}

TEST_F(Locomotion, ADampedFloatEasesTowardsItsTarget) {
    float seconds = 0;
    // The limit of 2 s ends the loop even if the value never gets there. The machine is not
    // stepped, as SetDamped moves the parameter by itself.
    while (machine.Get(forward) < 0.99f && seconds < 2) {
        machine.SetDamped(forward, 1, 0.1f, 0.02f);
        seconds += 0.02f;
    }
    // A value that jumped to its target would take one pass, 0.02 s, and fail here. One that crept
    // would fail the upper limit.
    EXPECT_GT(seconds, 0.15f);
    EXPECT_LT(seconds, 0.6f);
}

/// A machine over a controller of the test's own, bound to the test rig, and the pose it last made.
struct Posed {
    Posed(const std::map<std::string, std::shared_ptr<AnimationClip>>& clips, std::string_view yaml)
        : controller(support::ReadController(yaml, clips)) {
        machine.SetController(controller);
        machine.Bind(support::MakeRig());
    }
    void Step(float seconds) {
        machine.Step(seconds, notes);
        machine.Evaluate(pose);
    }
    /// How far the bone is turned about its x axis, in degrees.
    float Pitch(const char* bone) const {
        // For a turn about x alone, the quaternion's x is the sine of half the angle. With any
        // other axis mixed in, this would not be the pitch.
        return 2 * std::asin(pose[static_cast<size_t>(machine.Bones().Find(bone))].Rotation.x) * kRadToDeg;
    }

    std::shared_ptr<AnimatorController> controller;
    StateMachine machine;
    std::vector<StateNote> notes;
    Pose pose;
};

TEST(StateMachine, AMaskedLayerMovesItsBonesAndThoseBelowThemOnly) {
    std::map<std::string, std::shared_ptr<AnimationClip>> clips{
        {"Stand", MakeClip("Stand", 1, true, 0, 0, {"hips", "spine", "chest", "thigh.R"}, 10)},
        {"Aim", MakeClip("Aim", 1, true, 0, 0, {"hips", "spine", "chest", "thigh.R"}, 80)}};
    Posed posed(clips, R"(
layers:
  Base: {states: {Stand: {clip: Stand}}}
  UpperBody:
    mask: spine
    weight: 0.5
    states: {Aim: {clip: Aim}}
)");
    // Half a loop brings Stand to 5 degrees and Aim to 40. The hips and the thigh are not below
    // the spine, so they keep Stand's 5.
    posed.Step(0.5f);
    EXPECT_NEAR(posed.Pitch("hips"), 5, 0.1f);
    EXPECT_NEAR(posed.Pitch("thigh.R"), 5, 0.1f);
    EXPECT_NEAR(posed.Pitch("spine"), 22.5f, 0.1f);  // half way from the base's 5 to the layer's 40
    EXPECT_NEAR(posed.Pitch("chest"), 22.5f, 0.1f);
}

TEST(StateMachine, CrossFadePoseLiesBetweenTheTwoStates) {
    std::map<std::string, std::shared_ptr<AnimationClip>> clips{{"Low", MakeClip("Low", 1, true, 0, 0, {"hips"}, 0)},
                                                                {"High", MakeClip("High", 1, true, 0, 0, {"hips"}, 0)}};
    // The hips' channel is the last one MakeClip adds. Both its keys become a quarter turn about
    // z, so High holds still and the blend does not depend on when it is sampled.
    clips["High"]->Channels.back().Values = {Vec4(0, 0, 0.7071068f, 0.7071068f), Vec4(0, 0, 0.7071068f, 0.7071068f)};
    Posed posed(clips, R"(
parameters: {Go: bool}
layers:
  Base:
    states:
      Low: {clip: Low, transitions: [{to: High, when: Go, duration: 0.4}]}
      High: {clip: High}
)");
    posed.machine.Set(0, 1);
    posed.Step(0.2f);
    // 0.2 s is half of the 0.4 s fade, and so half of 90 degrees. Bone 1 is the hips, added to the
    // rig right after the root.
    EXPECT_NEAR(Angle(posed.pose[1].Rotation, kIdentity), 45, 0.1f);
    EXPECT_EQ(posed.machine.NextState(0), 1);
}

TEST(StateMachine, AFirstLayerStateWithNoClipHoldsTheLastPoseInsteadOfTheRestPose) {
    std::map<std::string, std::shared_ptr<AnimationClip>> clips{
        {"Bend", MakeClip("Bend", 1, true, 0, 0, {"hips", "spine"}, 10)}};
    Posed posed(clips, R"(
parameters: {Still: bool, Limp: bool}
layers:
  Base:
    states:
      Bend: {clip: Bend, transitions: [{to: Still, when: Still, duration: 0}, {to: Limp, when: Limp, duration: 0.4}]}
      Still: {transitions: [{to: Bend, when: not Still, duration: 0}]}
      Limp: {}
)");
    posed.Step(0.5f);
    ASSERT_NEAR(posed.Pitch("spine"), 5, 0.1f);
    // Cut to the empty state: the bend stays as it was, however long he stays there.
    posed.machine.Set(0, 1);
    posed.Step(0.1f);
    EXPECT_NEAR(posed.Pitch("spine"), 5, 0.1f);
    posed.Step(2);
    EXPECT_NEAR(posed.Pitch("hips"), 5, 0.1f);
    EXPECT_NEAR(posed.Pitch("spine"), 5, 0.1f);
    // Back in the clip, the clip's pose again, not the hold added to it.
    posed.machine.Set(0, 0);
    posed.Step(0.2f);
    EXPECT_EQ(posed.machine.CurrentState(0), 0);
    // Bend started again from 0, and 0.2 s of its 10 degrees per second make 2. The held 5 on top
    // would make 7.
    EXPECT_NEAR(posed.Pitch("spine"), 2, 0.1f);
    // A fade into an empty state eases from the clip into the hold of where it was.
    posed.Step(0.3f);
    posed.machine.Set(1, 1);
    posed.Step(0.2f);
    // The clip has reached 7 degrees by now. Blended half way with the rest pose it would show
    // 3.5.
    EXPECT_GT(posed.Pitch("spine"), 4.9f) << "half way out of a bend of 7 degrees, not half way to the rest pose";
    posed.Step(1);
    // The exact angle held is not fixed by the test, only that a further second does not change
    // it.
    const float hold = posed.Pitch("spine");
    EXPECT_GT(hold, 4.9f);
    posed.Step(1);
    EXPECT_NEAR(posed.Pitch("spine"), hold, 0.01f);
    // A new rig starts from its rest pose.
    posed.machine.Bind(support::MakeRig());
    posed.machine.Evaluate(posed.pose);
    EXPECT_NEAR(posed.Pitch("spine"), 0, 0.1f);
}

/// A looping Wave that may go to Rest at half way through a loop, and on to Turn at once.
class ExitTimes : public testing::Test {
protected:
    // No rig is bound, because these tests ask only for states and times. Turn can share the clip
    // of Rest for the same reason.
    void SetUp() override {
        clips["Wave"] = MakeClip("Wave", 1, true);
        clips["Rest"] = MakeClip("Rest", 1, true);
        controller = support::ReadController(R"(
parameters: {Go: bool, Turn: bool}
layers:
  Base:
    states:
      Wave: {clip: Wave, transitions: [{to: Rest, when: Go, exitTime: 0.5, duration: 0.5, interruptible: true}]}
      Rest: {clip: Rest, transitions: [{to: Turn, when: Turn, duration: 0}]}
      Turn: {clip: Rest}
)",
                                             clips);
        machine.SetController(controller);
    }

    void Step(float seconds) {
        std::vector<StateNote> notes;
        machine.Step(seconds, notes);
    }

    std::map<std::string, std::shared_ptr<AnimationClip>> clips;
    std::shared_ptr<AnimatorController> controller;
    StateMachine machine;
};

TEST_F(ExitTimes, AnExitTimeBelowOneWaitsForTheNextLoopOnceTheConditionsHold) {
    // Go is set at 0.7, after this loop's exit at 0.5, so the next chance is at 1.5. At 1.4
    // nothing has happened yet, and at 1.6 Rest has played for 0.1 s of its 1 s clip.
    Step(0.7f);
    machine.Set(0, 1);
    Step(0.7f);
    EXPECT_EQ(machine.NextState(0), -1) << "0.5 has passed in this loop";
    Step(0.2f);
    EXPECT_EQ(machine.NextState(0), 1);
    EXPECT_NEAR(machine.NextInfo(0).NormalisedTime, 0.1f, 1e-4f) << "it left at 1.5";
}

TEST_F(ExitTimes, AnInterruptibleFadeGivesWayToTheDestinationsOwnTransition) {
    // Go holds from the start, so Wave leaves at 0.5 and the 0.5 s fade is only 0.1 s old when
    // Turn is set.
    machine.Set(0, 1);
    Step(0.6f);
    ASSERT_TRUE(machine.InTransition(0));
    machine.Set(1, 1);
    Step(0.01f);
    // Rest is still fading in, yet its own transition is taken, and with a duration of 0 it cuts
    // straight to Turn, state 2.
    EXPECT_EQ(machine.CurrentState(0), 2);
    EXPECT_FALSE(machine.InTransition(0));
}

}  // namespace
}  // namespace engine
