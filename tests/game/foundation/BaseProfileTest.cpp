/*
 * Checks how the game's values are turned into text, stored under prefixed keys and read back,
 * including what happens to damaged entries. Most tests write through the profile and look at the
 * raw text in the preferences, or put raw text there and read it through the profile. Each value
 * is stored with the name of its type, so a reader asking for another type gets a conversion or
 * the default. The last test kills a process while it saves, and checks that what remains is
 * consistent; it relies on the array being written before the value that confirms it.
 */
#include <gmock/gmock.h>
#include <unistd.h>

#include "engine/core/Fields.h"
#include "engine/core/Random.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/foundation/save/StoredConversion.h"
#include "support/ExpectedLog.h"
#include "support/KilledWhileWorking.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::Optional;

// A record's fields are written side by side with its type name and not inside a "$content" entry,
// as scalars are.
struct Loadout {
    int Weapon = 0;
    std::vector<int> Ammo;

    static void Describe(engine::Fields<Loadout>& fields) {
        fields.StoredAs("Game.Items.Loadout");
        fields.Add("Weapon", &Loadout::Weapon);
        fields.Add("Ammo", &Loadout::Ammo);
    }
};

// A second kind of record, needed to show that one kind is not read as the other.
struct Garage {
    int Cars = 0;
    static void Describe(engine::Fields<Garage>& fields) {
        fields.StoredAs("Game.Vehicles.Garage");
        fields.Add("Cars", &Garage::Cars);
    }
};

class BaseProfileTest : public testing::Test {
protected:
    // Reads the text as it lies in the preferences, with no conversion and without storing a
    // default. A missing key gives "none".
    std::string Stored(std::string_view key) { return Store().GetString(BaseProfile::StoredKey(key), "none"); }
    void Write(std::string_view key, const std::string& text) { Store().SetString(BaseProfile::StoredKey(key), text); }
    engine::Preferences& Store() { return *app.Platform().Preferences; }

    engine::Application app{{}};
};

TEST_F(BaseProfileTest, AMissingValueReadsAsItsDefaultWhichIsStored) {
    EXPECT_EQ(BaseProfile::ResolveValue<int>("MaxCountVehicles", 7), 7);
    EXPECT_EQ(Stored("MaxCountVehicles"), R"({"$content":7,"$type":"System.Int32"})");
    EXPECT_TRUE(Store().HasKey("v1_3_MaxCountVehicles"));
    // The first call has stored 7, so the default of 3 no longer counts.
    EXPECT_EQ(BaseProfile::ResolveValue<int>("MaxCountVehicles", 3), 7);
}

TEST_F(BaseProfileTest, StoredScalarsConvertToTheKindAskedFor) {
    BaseProfile::StoreValue(2, "Level");
    EXPECT_EQ(BaseProfile::ResolveValue<float>("Level", 0), 2.0f);
    EXPECT_TRUE(BaseProfile::ResolveValue<bool>("Level", false));
    EXPECT_EQ(BaseProfile::ResolveValue<std::string>("Level", ""), "2");
    BaseProfile::StoreValue(std::string("12"), "Digits");
    EXPECT_EQ(BaseProfile::ResolveValue<int>("Digits", 0), 12);
    BaseProfile::StoreValue(2.5, "Half");
    // Halves go to the even neighbour, so 2.5 becomes 2 and not 3.
    EXPECT_EQ(BaseProfile::ResolveValue<int>("Half", 0), 2);
    // Reading as another type does not rewrite the entry: it is still an Int32.
    EXPECT_EQ(Stored("Level"), R"({"$content":2,"$type":"System.Int32"})");
}

TEST_F(BaseProfileTest, AValueThatCannotBecomeWhatIsAskedIsReplacedByTheDefaultWithAWarning) {
    // Five ways to fail: text that is no number, text cut short, a type name that is not known,
    // bytes that are not valid text, and a record where a number is wanted.
    const std::pair<const char*, const char*> damaged[] = {
        {"Text", R"({"$content":"abc","$type":"System.String"})"},  {"Broken", R"({"$content":5,"$type":"System.Int3)"},
        {"Unknown", R"({"$content":5,"$type":"System.Decimal"})"},  {"Garbage", "\xff\xfe"},
        {"Record", R"({"Cars":2,"$type":"Game.Vehicles.Garage"})"},
    };
    for (const auto& [key, text] : damaged) {
        Write(key, text);
        const support::ExpectedLog said("is damaged", engine::LogLevel::Warning);
        EXPECT_EQ(BaseProfile::ResolveValue<int>(key, 4), 4) << key;
        // The default replaces the damaged entry, so the next read finds a good value.
        EXPECT_EQ(Stored(key), R"({"$content":4,"$type":"System.Int32"})") << key;
    }
}

TEST_F(BaseProfileTest, WritesFloatsToSevenDigitsAndDoublesWithAPoint) {
    BaseProfile::StoreValue(0.1f, "F");
    BaseProfile::StoreValue(1.0, "D");
    // The shortest digits are written and not the float's exact value, which is slightly off 0.1.
    EXPECT_EQ(Stored("F"), R"({"$content":0.1,"$type":"System.Single"})");
    EXPECT_EQ(Stored("D"), R"({"$content":1.0,"$type":"System.Double"})");
    BaseProfile::StoreValue(std::string("\"\\\n\xc3\xa9"), "T");
    EXPECT_EQ(Stored("T"), R"({"$content":"\"\\\n\u00e9","$type":"System.String"})");
}

TEST_F(BaseProfileTest, RecordsGoInAndOutWholeAndARecordOfAnotherKindReadsAsTheDefault) {
    BaseProfile::StoreValue(Loadout{3, {30, 60}}, "Loadout");
    EXPECT_EQ(Stored("Loadout"), R"({"Weapon":3,"Ammo":[30,60],"$type":"Game.Items.Loadout"})");
    const Loadout read = BaseProfile::ResolveValue("Loadout", Loadout{});
    EXPECT_EQ(read.Weapon, 3);
    EXPECT_THAT(read.Ammo, ElementsAre(30, 60));

    const support::ExpectedLog said("is damaged", engine::LogLevel::Warning);
    // The entry is well formed but its type name is the other record's, so the whole default is
    // returned and no fields are mixed.
    EXPECT_EQ(BaseProfile::ResolveValue("Loadout", Garage{5}).Cars, 5);
}

TEST_F(BaseProfileTest, ArraysKeepTheirCountBesideTheirElements) {
    EXPECT_EQ(BaseProfile::ResolveArray<int>("X"), std::nullopt);
    // Like a scalar, a missing array leaves its default behind, here a length of 0.
    EXPECT_EQ(Stored("XLength"), R"({"$content":0,"$type":"System.Int32"})");
    BaseProfile::StoreArray(std::vector<int>{4, 7}, "X");
    EXPECT_THAT(BaseProfile::ResolveArray<int>("X"), Optional(ElementsAre(4, 7)));
    EXPECT_EQ(Stored("X1"), R"({"$content":7,"$type":"System.Int32"})");
    // The stored length of 2 gives the new element its place, X2, and then becomes 3.
    BaseProfile::StoreLastElementOfArray(9, "X");
    EXPECT_THAT(BaseProfile::ResolveArray<int>("X"), Optional(ElementsAre(4, 7, 9)));

    BaseProfile::ClearArray("X");
    // The elements have to go too, since each is an entry of its own and would stay in the store
    // with the length at 0.
    EXPECT_FALSE(BaseProfile::HasKey("X0"));
    EXPECT_FALSE(BaseProfile::HasKey("X2"));
    EXPECT_EQ(Stored("XLength"), R"({"$content":0,"$type":"System.Int32"})");
    // An empty array reads as none.
    BaseProfile::StoreArray(std::vector<int>{}, "X");
    EXPECT_EQ(BaseProfile::ResolveArray<int>("X"), std::nullopt);
}

TEST_F(BaseProfileTest, AnArrayElementThatCannotBeReadComesBackEmpty) {
    BaseProfile::StoreArray(std::vector<std::string>{"a", "b", "c"}, "Names");
    Write("Names1", "{");
    // The length still says 3, so this element is missing while the array claims to have it. That
    // is told as information, whereas the unreadable one before it is a warning.
    BaseProfile::ClearValue("Names2");
    const support::ExpectedLog warned("Error loading value with key = v1_3_Names1", engine::LogLevel::Warning);
    const support::ExpectedLog told("Error loading value with key = v1_3_Names2", engine::LogLevel::Info);
    EXPECT_THAT(BaseProfile::ResolveArray<std::string>("Names"), Optional(ElementsAre("a", "", "")));
    // Unlike a single value, a missing element is not written back with a default.
    EXPECT_EQ(Stored("Names2"), "none");

    // A length far beyond the stored elements is refused as a whole, before a list of that size is
    // made.
    Write("NamesLength", R"({"$content":2000000000,"$type":"System.Int32"})");
    const support::ExpectedLog huge("claims 2000000000 elements", engine::LogLevel::Warning);
    EXPECT_EQ(BaseProfile::ResolveArray<std::string>("Names"), std::nullopt);
}

TEST_F(BaseProfileTest, GetValueIsForKeysKnownToHoldSomething) {
    // The key exists but holds null, which is a different failure from a missing key and has its
    // own exception.
    Write("Nothing", "null");
    EXPECT_THROW(BaseProfile::GetValue<int>("Nothing"), NullValueStoredExeption);
    try {
        BaseProfile::GetValue<int>("Missing");
        ADD_FAILURE() << "read a missing key";
    } catch (const SerializerError& error) {
        EXPECT_STREQ(error.what(), "No input");
    }
    BaseProfile::StoreValue(int64_t{5}, "Long");
    EXPECT_EQ(BaseProfile::GetValue<int>("Long"), 5);
    // The same null, read this way, gives the type's zero instead of an exception.
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<int>("Nothing"), 0);
}

TEST_F(BaseProfileTest, TheVolumesAreSettingsOfTheirOwnKinds) {
    EXPECT_EQ(BaseProfile::SoundVolume(), 1);
    // The two volumes are stored as different types, Double here and Single for the music. Reading
    // the sound's missing value has already stored its default.
    EXPECT_EQ(Stored("SoundVolume"), R"({"$content":1.0,"$type":"System.Double"})");
    BaseProfile::SetMusicVolume(0.5f);
    EXPECT_EQ(Stored("MusicVolume"), R"({"$content":0.5,"$type":"System.Single"})");
    EXPECT_EQ(BaseProfile::MusicVolume(), 0.5f);
}

TEST(StoredConversion, FollowsTheUsualConversionsAndRefusesWhatDoesNotFit) {
    // The second argument chooses the type to convert to. Its value is overwritten on success and
    // dropped on failure.
    const auto convert = [](auto from, auto to) -> std::optional<decltype(to)> {
        using From = decltype(from);
        const engine::Boxed boxed{&engine::TypeOf<From>(), std::make_shared<From>(from)};
        if (!ConvertStoredValue(boxed, engine::ValueOf(to))) return std::nullopt;
        return to;
    };
    // Halves go to the even neighbour on both sides of zero: 3.5 becomes 4 and -2.5 becomes -2.
    EXPECT_EQ(convert(3.5, 0), 4);
    EXPECT_EQ(convert(-2.5f, 0), -2);
    // Two to the power of 40 is too large for an int, so it is refused and not cut off. A double
    // holds it exactly.
    EXPECT_EQ(convert(int64_t{1} << 40, 0), std::nullopt);
    EXPECT_EQ(convert(int64_t{1} << 40, 0.0), 1099511627776.0);
    EXPECT_EQ(convert(std::nan(""), 0), std::nullopt);
    EXPECT_EQ(convert(std::string(" True "), false), true);
    // Text is read by the rules of the target type, so a fraction is no int, although the number
    // 2.5 may be rounded to one.
    EXPECT_EQ(convert(std::string("1.5"), 0), std::nullopt);
    EXPECT_EQ(convert(std::string("1.5"), 0.0f), 1.5f);
    EXPECT_EQ(convert(true, std::string()), "True");
    EXPECT_EQ(convert(1e300, 0.0f), std::nullopt);
    EXPECT_EQ(convert(0, std::string()), "0");
    // Text becomes an enumerator only if it is one of that enumeration's names. Numbers go by the
    // underlying value, in both directions.
    EXPECT_EQ(convert(std::string("RightHand"), SystemSettingsList::QualityLevel), std::nullopt);
    EXPECT_EQ(convert(std::string("MusicVolume"), SystemSettingsList::QualityLevel), SystemSettingsList::MusicVolume);
    EXPECT_EQ(convert(4, SystemSettingsList::QualityLevel), SystemSettingsList::PerformanceDetected);
    EXPECT_EQ(convert(SystemSettingsList::SoundVolume, 0), 2);
}

/// Saves one value and one array of the same generation over and over, and tells a pipe each generation that is
/// stored in full.
[[noreturn]] void SaveForEver(const std::filesystem::path& file, int report) {
    engine::ApplicationSettings settings;
    settings.Platform.Preferences = std::make_shared<engine::Preferences>(file);
    const engine::Application app(std::move(settings));
    constexpr int kElements = 20;
    // Goes on from the last stored generation, so the numbers keep rising across the kills.
    int generation = BaseProfile::ResolveValue<int>("Generation", 0);
    while (true) {
        ++generation;
        // The array goes first and the value second. A kill between them leaves an array one
        // generation ahead, which the test allows for; the other order would leave it behind.
        BaseProfile::StoreArray(std::vector<int>(kElements, generation), "Row");
        BaseProfile::StoreValue(generation, "Generation");
        // Reported only after both are stored, so a number read from the pipe stands for saved
        // data. If the pipe fails the process ends at once, without running destructors.
        if (write(report, &generation, sizeof generation) != sizeof generation) _exit(1);
    }
}

TEST(BaseProfileSaving, KilledAtAnyMomentTheGameStartsAgainWithEveryCommittedValue) {
    const support::TempFolder folder;
    const std::filesystem::path file = folder.Path() / "save.db";
    // A fixed seed, so each run draws the same sequence of waiting times.
    engine::Random random(11);
    int committed = 0;
    constexpr int kKills = 25;
    for (int round = 0; round < kKills; ++round) {
        // The saving runs until it is killed after a random wait, and committed receives the last
        // generation reported.
        ASSERT_NO_FATAL_FAILURE(support::KilledWhileWorking([&](int report) { SaveForEver(file, report); },
                                                            random.Range(2000, 30000), false, committed));

        engine::ApplicationSettings settings;
        const auto store = std::make_shared<engine::Preferences>(file);
        settings.Platform.Preferences = store;
        const engine::Application app(std::move(settings));
        EXPECT_EQ(store->Problem(), "");
        const int generation = BaseProfile::ResolveValue<int>("Generation", 0);
        // The stored generation may be ahead of the report, when the kill falls between the save
        // and the write to the pipe. It must not be behind.
        EXPECT_GE(generation, committed);
        const std::optional<std::vector<int>> row = BaseProfile::ResolveArray<int>("Row");
        // The kill may come before the first generation is complete. Then there may be no array
        // yet, and there is nothing to compare.
        if (generation == 0) continue;
        ASSERT_TRUE(row.has_value());
        // The array is never from two generations, nor older than the value stored after it.
        EXPECT_THAT(*row, testing::Each(row->front()));
        // With generation 7 stored, the row holds 7 throughout, or 8 throughout if the kill came
        // after the array of the next generation and before its value.
        EXPECT_GE(row->front(), generation);
        EXPECT_LE(row->front(), generation + 1);
    }
    // Guards against an empty success: if the process were killed each time before it saved
    // anything, the checks above would hardly have been used.
    EXPECT_GT(committed, kKills);
}

}  // namespace
}  // namespace game
