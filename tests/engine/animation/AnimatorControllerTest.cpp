/*
 * Checks how animator controllers are read from YAML, first with small texts and then with the
 * ones in the game's content. A full example is parsed and its states, blend tree, events and
 * transitions are inspected field by field. A table of broken texts then checks that each fault is
 * reported in words that help to find it. The last tests load the real controllers through the
 * asset system and hold the hero's parameters to a list of names and kinds, so a renamed parameter
 * fails here.
 */
#include <gmock/gmock.h>

#include "engine/animation/Clips.h"
#include "engine/assets/Assets.h"

namespace engine {
namespace {

TEST(AnimatorController, ReadsStatesTransitionsAndBlends) {
    // The controller text names clips by key, and this map is where the reader looks them up. Both
    // clips loop, which the test relies on further down.
    const std::map<std::string, std::shared_ptr<AnimationClip>> clips{{"Idle", support::MakeClip("Idle", 2, true)},
                                                                      {"Walk", support::MakeClip("Walk", 1, true)}};
    // Move is written second yet named as the default, and its events are written out of time
    // order, so that neither can pass by luck. The second motion of its blend is itself a blend,
    // which tests nesting.
    const auto controller = support::ReadController(R"(
parameters:
  X: float
  Y: float
  Melee: {int: -2}
  Aim: bool
layers:
  Base:
    default: Move
    states:
      Stand: {clip: Idle, tag: Still}
      Move:
        blend: {by: [X, Y], motions: [[[0, 0], Idle], [[0, 1], {blend: {by: X, motions: [[0, Walk], [1, Idle]]}}]]}
        speed: 1.5
        events: [{at: 0.5, call: Smash, with: 2}, {at: 0.1, call: Shout, with: loud}]
        transitions:
          - {to: Stand, when: [not Aim, Melee != -2, X < 0.1], exitTime: 0.9, duration: 0.3, offset: 0.2}
)",
                                                    clips);
    const LayerDefinition& layer = controller->Layers[0];
    // States are numbered in the order they are written, so Stand is 0 and Move is 1.
    EXPECT_EQ(layer.DefaultState, 1);
    // An int parameter's default is held as a float too. Index 2 is Melee, the third parameter
    // written.
    EXPECT_FLOAT_EQ(controller->Parameters[2].Default, -2);
    const StateDefinition& move = layer.States[1];
    // The outer blend has two children: a plain clip at (0, 0) and the inner tree at (0, 1).
    ASSERT_EQ(move.Play.Children.size(), 2u);
    EXPECT_TRUE(move.Play.Children[1].Play.IsTree());
    // The text never says that Move loops; the blended clips do.
    EXPECT_TRUE(move.Loop);
    // Events are sorted by time: Shout at 0.1 comes before Smash at 0.5, though it was written
    // after it.
    EXPECT_EQ(move.Events[0].Call, "Shout");
    // The value given to an event is a variant, and a number written as 2 is held as a float.
    // std::get throws if it holds another type.
    EXPECT_EQ(std::get<float>(move.Events[1].With), 2);
    const Transition& out = move.Transitions[0];
    // The target is stored as the index of the state, here Stand, not as its name.
    EXPECT_EQ(out.To, 0);
    ASSERT_EQ(out.Conditions.size(), 3u);
    // A condition is tested against the parameter's value as a number, with a bool as 0 or 1. So
    // "not Aim" holds at 0, "Melee != -2" fails at -2, and "X < 0.1" holds at 0.05.
    EXPECT_TRUE(out.Conditions[0].Holds(0));
    EXPECT_FALSE(out.Conditions[1].Holds(-2));
    EXPECT_TRUE(out.Conditions[2].Holds(0.05f));
    EXPECT_EQ(out.ExitTime, 0.9f);
}

TEST(AnimatorController, FaultsNameTheFileTheLineAndTheNearestName) {
    const std::map<std::string, std::shared_ptr<AnimationClip>> clips{{"Idle", support::MakeClip("Idle", 2, true)}};
    // Expected need only be a part of the message, so a case can pin the whole text or just the
    // words that matter.
    struct Case {
        const char* Yaml;
        const char* Expected;
    };
    const Case cases[] = {
        {"parameters: {Forward: float}\nlayers:\n  Base:\n    states:\n      A: {clip: Idle, transitions: [{to: A, "
         "when: Froward > 1}]}",
         "animators/Test.yaml:5: unknown parameter 'Froward'; did you mean 'Forward'?"},
        {"layers:\n  Base:\n    states:\n      Stand: {clip: Idle}\n      B: {clip: Idle, transitions: [{to: Stnad, "
         "exitTime: 1}]}",
         "animators/Test.yaml:5: unknown state 'Stnad'; did you mean 'Stand'?"},
        {"parameters: {Forward: float}\nlayers: {Base: {states: {A: {clip: Idle, transitions: [{to: A, when: "
         "Forward}]}}}}",
         "'Forward' is a number"},
        {"parameters: {F: flaot}\nlayers: {Base: {states: {A: {clip: Idle}}}}", "did you mean 'float'?"},
        {"parameters: {F: float}\nlayers: {Base: {states: {A: {blend: {by: F, motions: [[1, Idle], [0, Idle]]}}}}}",
         "thresholds must rise"},
        {"layers: {Base: {states: {A: {clip: Idle, transitions: [{to: A}]}}}}", "needs 'when' or 'exitTime'"},
        {"layers: {Base: {states: {A: {clip: Idel}}}}", "animators/Test.yaml:1: no such clip"},
        {"layers: {Base: {states: {A: {clip: Idle, sped: 2}}}}", "sped"},
    };
    for (const Case& c : cases) {
        // A text that loads without complaint is recorded as a failure but doesn't stop the loop,
        // so one run shows all the cases that go wrong. Only ContentError is caught; another
        // exception type would end the test.
        try {
            support::ReadController(c.Yaml, clips);
            ADD_FAILURE() << "no fault found in:\n" << c.Yaml;
        } catch (const ContentError& error) {
            EXPECT_THAT(error.what(), testing::HasSubstr(c.Expected));
        }
    }
}

TEST(AnimatorController, EveryControllerInContentLoadsWithItsClips) {
    Assets assets({UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT});
    const std::vector<std::string> paths = assets.List("animators", ".yaml");
    // Without this check, a wrong content path would give an empty list and the loop would pass
    // having loaded nothing.
    ASSERT_FALSE(paths.empty());
    for (const std::string& path : paths) {
        // Loading a controller also resolves the clips it names, so the baked content has to be
        // there as well as the written content.
        const auto controller = assets.Get<AnimatorController>(path);
        EXPECT_FALSE(controller->Layers.empty()) << path;
    }
}

TEST(AnimatorController, TheHeroHasTheParametersAndStatesItsMotorUses) {
    Assets assets({UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT});
    const auto hero = assets.Get<AnimatorController>("animators/Hero.yaml");
    using enum ParameterKind;
    // The kind matters as much as the name: a bool keeps its value until it is set again, while a
    // trigger is used up by the transition it fires. When code starts to set another parameter on
    // the hero, add it here.
    const std::pair<const char*, ParameterKind> used[] = {{"Forward", Float},
                                                          {"Turn", Float},
                                                          {"Crouch", Bool},
                                                          {"OnGround", Bool},
                                                          {"Jump", Float},
                                                          {"JumpLeg", Float},
                                                          {"Strafe", Bool},
                                                          {"StrafeDir", Float},
                                                          {"Sprint", Bool},
                                                          {"Reset", Trigger},
                                                          {"Die", Trigger},
                                                          {"IsMoving", Bool},
                                                          {"IsOnWater", Bool},
                                                          {"GroundedSpeedMultiplier", Float},
                                                          {"NearWall", Bool},
                                                          {"Gliding", Bool},
                                                          {"IsFlying", Bool},
                                                          {"Flying", Bool},
                                                          {"ShootRopeFly", Trigger},
                                                          {"ShootRopeDrag", Trigger},
                                                          {"RopeFail", Trigger},
                                                          {"ClimbLow", Trigger},
                                                          {"ClimbMedium", Trigger},
                                                          {"ClimbHigh", Trigger},
                                                          {"DoMelee", Bool},
                                                          {"Melee", Int},
                                                          {"MeleeWeaponType", Int},
                                                          {"MeleeWeaponAttackSpeed", Float},
                                                          {"DoSmash", Bool},
                                                          {"RangedWeaponShoot", Bool},
                                                          {"RangedWeaponRecharge", Bool},
                                                          {"RangedWeaponType", Int},
                                                          {"GetIn", Trigger},
                                                          {"GetOut", Trigger},
                                                          {"StartInCar", Trigger},
                                                          {"JumpOut", Bool},
                                                          {"ForceGet", Bool},
                                                          {"DeadInCar", Bool},
                                                          {"CharacterLeftFromVehicle", Bool},
                                                          {"VehicleType", Int},
                                                          {"UseSuperheroLandings", Bool},
                                                          {"DoAbility", Trigger},
                                                          {"ShootSpeed", Float}};
    for (const auto& [name, kind] : used) {
        const int index = hero->FindParameter(name);
        // A name that isn't found gives a negative index, which the cast below would turn into a
        // huge one. The assertion therefore has to stop the test first.
        ASSERT_GE(index, 0) << name;
        EXPECT_EQ(hero->Parameters[static_cast<size_t>(index)].Kind, kind) << name;
    }
    // Grounded must be in the first layer, since a state of that name in a later layer would not
    // be found by this call.
    EXPECT_GE(hero->Layers[0].FindState("Grounded"), 0);
}

}  // namespace
}  // namespace engine
