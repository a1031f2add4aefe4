/*
 * Tests of the camera value tables: how a switch between named sets blends numbers over time, how
 * reads and writes by set name behave, and how overrides are read from and written to text. A read
 * without a set name gives the value in use, which for numbers moves on in Step, while a read with
 * a set name goes to the stored set. Each test gets a fresh fixture, so edits to sets or
 * transition times never reach another test. The later tests feed JSON text to Deserialize and
 * check which entries take hold, ending with a full round trip.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/modes/ThirdPersonCameraMode.h"
#include "game/camera/modes/VehicleCameraMode.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

/// The hero's table with its built-in values, stepped by hand.
class ConfigTest : public testing::Test {
protected:
    // Add returns a reference to the component, and the fixture keeps its address as a plain
    // Config pointer, so the tests go through the base interface. The pointer is not deleted here
    // and is usable only while app lives.
    ConfigTest() : app(engine::ApplicationSettings{}) { table = &app.World().Create("Table").Add<ThirdPersonConfig>(); }

    engine::Application app;
    Config* table = nullptr;
};

TEST_F(ConfigTest, ASwitchCrossFadesFromTheValuesInUseOverTheSetsTime) {
    ASSERT_FLOAT_EQ(table->GetFloat("FOV"), 60);
    ASSERT_TRUE(table->SetCameraMode("Aim"));
    // The fade runs from 60 towards 40, so this point is 60 - 20 * 0.625 = 47.5, which becomes the
    // start of the next fade.
    table->Step(0.125f);  // half of 0.25 s: LerpS2 gives 0.625 of the way
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60 + (40 - 60) * 0.625f);
    // Back to "Default" now: the fade starts from 47.5, not from the "Aim" values.
    ASSERT_TRUE(table->SetCameraMode("Default"));
    // Half of the 0.25 s of "Default" gives 47.5 + 12.5 * 0.625 = 55.3125. The next 0.125 s
    // completes the fade, and the further whole second checks that the value doesn't overshoot 60.
    table->Step(0.125f);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 47.5f + (60 - 47.5f) * 0.625f);
    table->Step(0.125f);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60);
    table->Step(1);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60);
}

TEST_F(ConfigTest, FlagsTakeTheNewSetsValueAtTheSwitch) {
    table->SetBool("Aim", "Orthographic", true);
    table->SetCameraMode("Aim");
    // No Step has run since the switch, so a flag can't depend on fade progress. The stored flag
    // of "Default" must stay false, since switching changes what is in use and not the sets.
    EXPECT_TRUE(table->GetBool("Orthographic"));
    EXPECT_FALSE(table->GetBool("Default", "Orthographic"));
}

TEST_F(ConfigTest, AnUnknownOrTheCurrentSetChangesNothing) {
    EXPECT_FALSE(table->SetCameraMode("Default"));
    EXPECT_FALSE(table->SetCameraMode("Swimming"));
    EXPECT_EQ(table->GetCurrentMode(), "Default");
}

TEST_F(ConfigTest, ASnapSettlesOnTheSetAtOnceEvenInTheMiddleOfAFade) {
    ASSERT_TRUE(table->SetCameraMode("Aim"));
    table->Step(0.125f);
    // At this moment the FOV in use is 47.5. A snap has to replace that value and also end the
    // running fade, otherwise the step of 0.1 s below would blend from a stale start.
    ASSERT_TRUE(table->SnapToMode("Default"));
    EXPECT_EQ(table->GetCurrentMode(), "Default");
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60) << "before any step";
    table->Step(0.1f);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60) << "no fade back from the values of the set left";
    EXPECT_FALSE(table->SnapToMode("Swimming"));
    EXPECT_EQ(table->GetCurrentMode(), "Default");
}

TEST_F(ConfigTest, ASetWithoutTimeIsThereAtOnceEvenBeforeAnyTimePasses) {
    table->Transitions["Aim"] = 0;
    table->SetCameraMode("Aim");
    // Zero elapsed over zero duration would be 0/0, hence the NaN check below. The transition time
    // reads 1 although the entry for "Aim" is 0, so it is the finished share of the fade and not
    // seconds.
    table->Step(0);
    EXPECT_FLOAT_EQ(table->GetTransitionTime("Aim"), 1);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 40);
    EXPECT_FALSE(std::isnan(table->GetFloat("Distance")));
}

TEST_F(ConfigTest, WrittenValuesShowFromTheNextStepWhenTheirSetIsCurrent) {
    // Lets any fade run out first, so that the short step after the write shows the full 70 and
    // not a blend.
    table->Step(1);
    table->SetFloat("Default", "FOV", 70);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 60);
    table->Step(0.02f);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 70);
    table->SetFloat("Aim", "FOV", 30);
    // An unknown set or key must be tolerated on writing: neither call may throw or disturb the
    // value in use.
    table->SetFloat("Nowhere", "FOV", 30);
    table->SetFloat("Aim", "NoSuchKey", 30);
    table->Step(0.02f);
    EXPECT_FLOAT_EQ(table->GetFloat("FOV"), 70);
    EXPECT_FLOAT_EQ(table->GetFloat("Aim", "FOV"), 30);
}

TEST_F(ConfigTest, ANamedSetsMissingValuesReadAsNeutral) {
    EXPECT_FALSE(table->GetBool("Nowhere", "Orthographic"));
    // The neutral number is -1, not 0, and a caller can't tell it from a stored -1. Only the read
    // without a set name throws for an unknown key.
    EXPECT_FLOAT_EQ(table->GetFloat("Nowhere", "FOV"), -1);
    EXPECT_FLOAT_EQ(table->GetFloatMax("Default", "Nope"), -1);
    EXPECT_EQ(table->GetVector3("Default", "Nope"), engine::kZero);
    EXPECT_EQ(table->GetVector2("Nowhere", "DeadZone"), engine::Vec2(0));
    EXPECT_EQ(table->GetSelection("Default", "Nope"), "");
    EXPECT_THROW(table->GetFloat("NoSuchKey"), std::out_of_range);
}

TEST_F(ConfigTest, ASelectionKeepsItsIndexForAnOptionItLacks) {
    Config& collision = app.World().Create("Collision").Add<CollisionConfig>();
    EXPECT_EQ(collision.GetSelection("CollisionAlgorithm"), "Simple");
    collision.SetSelection("Default", "CollisionAlgorithm", std::string_view("Conical"));
    // An unknown option leaves the earlier choice standing. Unlike numbers, a selection written to
    // the current set shows without a Step.
    EXPECT_EQ(collision.GetSelection("CollisionAlgorithm"), "Simple");
    collision.SetSelection("Default", "CollisionAlgorithm", std::string_view("Volumetric"));
    EXPECT_EQ(collision.GetSelection("CollisionAlgorithm"), "Volumetric");
}

TEST_F(ConfigTest, TheBuiltInTablesHoldTheirSetsAndExceptions) {
    EXPECT_FLOAT_EQ(table->GetFloat("MeleeAim", "FOV"), 40);
    EXPECT_FLOAT_EQ(table->GetFloat("SuperFlyNearWalls", "RotationYMax"), 50);
    EXPECT_FLOAT_EQ(table->GetFloat("SuperFlyNearWalls", "RotationYMin"), -50);
    EXPECT_FLOAT_EQ(table->GetFloat("Sprint", "FollowCoef"), 1);
    EXPECT_FLOAT_EQ(table->GetFloat("WallClimb", "FollowCoef"), 0);
    EXPECT_EQ(table->Params.size(), 12u);
    // Every set must hold the same number of values, so a key added to just one set fails here
    // with that set's name.
    for (const auto& [name, set] : table->Params) EXPECT_EQ(set.size(), 13u) << name;
    Config& car = app.World().Create("Car").Add<CarConfig>();
    EXPECT_EQ(car.Params.size(), 4u);
    for (const auto& [name, set] : car.Params) EXPECT_EQ(set.size(), 20u) << name;
    EXPECT_FLOAT_EQ(car.Transitions.At("Tank"), 0.25f);
}

/// An override in the save text's form, as the table editor writes it.
std::string Range(float value, float min, float max) {
    // Doubled braces are fmt's escape for literal ones. Range(3.5f, 0, 10) yields a list of four
    // wrapped items: the kind "Range", then 3.5, 0 and 10.
    return fmt::format(
        R"({{"$content":[{{"$content":"Range","$type":"System.String"}},{{"$content":{},"$type":"System.Single"}},)"
        R"({{"$content":{},"$type":"System.Single"}},{{"$content":{},"$type":"System.Single"}}],"$type":"L"}})",
        value, min, max);
}

TEST_F(ConfigTest, AnOverrideReplacesValuesAddsSetsAndTimesAndSkipsWhatIsNotATable) {
    const std::string text = fmt::format(
        R"({{"Default":{{"Distance":{},"$type":"M"}},"Swimming":{{"FOV":{},"$type":"M"}},)"
        R"("Loose":{{"$content":3,"$type":"System.Int32"}},"Transitions":{{"Aim":0.5,"Swimming":1,"$type":"F"}},)"
        R"("$type":"M"}})",
        Range(3.5f, 0, 10), Range(75, 20, 100));
    // "Loose" wraps a bare integer where a set is expected, so it is dropped while the call still
    // succeeds. A list at the top level, as in the last check, makes the whole call return false.
    ASSERT_TRUE(table->Deserialize(text));
    EXPECT_FLOAT_EQ(table->GetFloat("Default", "Distance"), 3.5f);
    EXPECT_FLOAT_EQ(table->GetFloat("Swimming", "FOV"), 75);
    EXPECT_FLOAT_EQ(table->Transitions.At("Aim"), 0.5f);
    EXPECT_FLOAT_EQ(table->Transitions.At("Swimming"), 1);
    EXPECT_FALSE(table->Params.Contains("Loose"));
    EXPECT_FALSE(table->Deserialize(R"({"$content":[1,2],"$type":"L"})"));
}

TEST_F(ConfigTest, AMalformedEntryIsSkippedWithAWarning) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"Default":{"FOV":{"$content":[{"$content":"Range","$type":"S"},{"$content":70,"$type":"F"}],"$type":"L"}}})",
         "too few values"},
        {R"({"Default":{"FOV":{"$content":[{"$content":"Ranged","$type":"S"},1,2,3],"$type":"L"}}})", "names no kind"},
        {R"({"Default":{"FOV":{"$content":[{"$content":"Range","$type":"S"},"wide",2,3],"$type":"L"}}})",
         "not a number"},
        {R"({"Default":{"FOV":7}})", "is not a list"},
        {R"({"Transitions":{"Default":"slow"}})", "is no number"},
    };
    // The cases share one table, so a bad entry that leaked through would show in the checks on
    // FOV and time. The first text carries 70 but must leave 60, so an incomplete entry isn't
    // applied in part. True here means the text could be read, not that every entry was taken.
    for (const auto& [text, problem] : cases) {
        const support::ExpectedLog warned(problem, engine::LogLevel::Warning);
        EXPECT_TRUE(table->Deserialize(text)) << text;
        EXPECT_FLOAT_EQ(table->GetFloat("Default", "FOV"), 60) << text;
        EXPECT_FLOAT_EQ(table->Transitions.At("Default"), 0.25f) << text;
    }
    const support::ExpectedLog broken("not an override text", engine::LogLevel::Warning);
    EXPECT_FALSE(table->Deserialize("{\"Default\":"));
}

TEST_F(ConfigTest, WhatATableWritesReadsBackTheSame) {
    table->SetFloat("Aim", "Distance", 2.25f);
    table->SetVector3("Crouch", "TargetOffset", {0.5f, 1, -0.25f});
    table->SetBool("Ragdoll", "Orthographic", true);
    table->Transitions["Sprint"] = 0.4f;
    const std::string text = table->Serialize();
    EXPECT_THAT(text, testing::HasSubstr(R"("Transitions":{"Default":0.25,)"));
    EXPECT_THAT(text, testing::StartsWith(R"({"Default":{"FOV":{"$content":[{"$content":"Range","$type":"System.)"));

    Config& copy = app.World().Create("Copy").Add<ThirdPersonConfig>();
    // Without the built-in sets, the values checked below can only come from the text.
    copy.Params.clear();
    ASSERT_TRUE(copy.Deserialize(text));
    EXPECT_FLOAT_EQ(copy.GetFloat("Aim", "Distance"), 2.25f);
    EXPECT_EQ(copy.GetVector3("Crouch", "TargetOffset"), engine::Vec3(0.5f, 1, -0.25f));
    EXPECT_TRUE(copy.GetBool("Ragdoll", "Orthographic"));
    EXPECT_FLOAT_EQ(copy.Transitions.At("Sprint"), 0.4f);
    // Comparing whole texts also covers the values not checked one by one, and the order of sets
    // and keys, which has to survive reading.
    EXPECT_EQ(copy.Serialize(), text);
}

}  // namespace
}  // namespace game
