/*
 * Pins down the text form that `KelvoraSerializier` writes and checks that reading it gives back
 * the same values and the same object graph. The small types at the top register stored names and
 * field tables; the tests then compare exact strings, round trips, shared and back references,
 * refusals and nesting limits. Broken structure must end in `SerializerError`, whereas a value of
 * the wrong shape is logged and leaves a default in its place. The last test feeds damaged texts
 * to several readers to hold them to that.
 */
#include <cmath>
#include <limits>

#include <gmock/gmock.h>

#include "engine/core/Fields.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Random.h"
#include "engine/platform/Clock.h"
#include "game/foundation/save/KelvoraSerializier.h"
#include "game/foundation/save/ObjectGraph.h"
#include "game/foundation/save/StoredNames.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using engine::Fields;
using engine::OrderedMap;
using engine::Ref;
using testing::ElementsAre;
using testing::HasSubstr;

// Stored by name and not by number, so the names of the values are part of the stored form.
enum class Tint { Red, Green, Blue };
REGISTER_STORED_NAME(Tint, "Game.Paint.Tint");

// The values are separate bits, so a stored text may join several names: 5 is 1 + 4 and becomes
// `Left,Up`.
enum class Side { None = 0, Left = 1, Right = 2, Up = 4 };
REGISTER_STORED_FLAGS(Side, "Game.Paint.Side");

// Has no stored name of its own, and its entries in a list are written without a `$type`. The
// comparison lets tests match whole elements.
struct Detail {
    int slotID = 0;
    int detailID = 0;

    static void Describe(Fields<Detail>& fields) {
        fields.Add("slotID", &Detail::slotID);
        fields.Add("detailID", &Detail::detailID);
    }
    bool operator==(const Detail&) const = default;
};

struct DetailsContainer {
    int carID = 0;
    std::vector<Detail> details;

    static void Describe(Fields<DetailsContainer>& fields) {
        fields.StoredAs("Game.Shop.DetailsContainer");
        fields.Add("carID", &DetailsContainer::carID);
        fields.Add("details", &DetailsContainer::details);
    }
};
REGISTER_TYPE(DetailsContainer);

/// Quest-like graphs: tasks shared between a list and the links of a chain, and back references.
class Task : public engine::Tracked {
public:
    std::string TaskText;
    std::shared_ptr<Task> NextTask;
    std::shared_ptr<Task> PrevTask;

    static void Describe(Fields<Task>& fields) {
        // The stored name differs from the class name; a `$type` in a text has to match this one.
        fields.StoredAs("Game.Quests.BaseTask");
        fields.Add("TaskText", &Task::TaskText);
        fields.Add("NextTask", &Task::NextTask);
        fields.Add("PrevTask", &Task::PrevTask);
    }
};
REGISTER_TYPE(Task);

class KillTask : public Task {
public:
    int Kills = 1;
    std::shared_ptr<Task> Bonus;

    static void Describe(Fields<KillTask>& fields) {
        // Brings in the fields of `Task`. Although this is called first, the fields added here
        // come before the inherited ones in the text: `Kills`, `Bonus`, then `TaskText`,
        // `NextTask`, `PrevTask`.
        fields.Extends<Task>();
        fields.StoredAs("Game.Quests.KillTask");
        fields.Add("Kills", &KillTask::Kills);
        fields.Add("Bonus", &KillTask::Bonus);
    }
};
REGISTER_TYPE(KillTask);

/// Derives from nothing a task slot may hold.
class Stranger : public engine::Tracked {
public:
    int Anything = 0;
    static void Describe(Fields<Stranger>& fields) {
        fields.StoredAs("Game.Quests.Stranger");
        fields.Add("Anything", &Stranger::Anything);
    }
};
REGISTER_TYPE(Stranger);

class Quest : public engine::Tracked {
public:
    std::string Name;
    // The slots are declared as `Task` but may hold a derived task; such an entry carries a
    // `$type`, so that reading makes the right class.
    std::vector<std::shared_ptr<Task>> TasksList;
    std::vector<std::shared_ptr<Quest>> QwestTree;
    // Points back up to the quest whose `QwestTree` holds this one. In the text it becomes a
    // `$ref` to that quest's `$id`, so the cycle does not write the parent again.
    Ref<Quest> ParentQwest;

    static void Describe(Fields<Quest>& fields) {
        fields.StoredAs("Game.Quests.Quest");
        fields.Add("Name", &Quest::Name);
        fields.Add("TasksList", &Quest::TasksList);
        fields.Add("QwestTree", &Quest::QwestTree);
        fields.Add("ParentQwest", &Quest::ParentQwest);
    }
};
REGISTER_TYPE(Quest);

using Quests = std::vector<std::shared_ptr<Quest>>;

// Keeps the static type of the argument, which decides the `$type` at the root: 5 gives
// `System.Int32`, while `int64_t{3}` gives `System.Int64`.
template <class T>
std::string Text(const T& value) {
    return KelvoraSerializier::JSONSerialize(value);
}

TEST(KelvoraSerializier, WritesEachKindOfValueInTheStoredForm) {
    // The offset is in seconds: 3 * 3600 is 10800 and is written as `+03:00`.
    const auto date = engine::DateTime{
        .Year = 2024, .Month = 5, .Day = 1, .Hour = 10, .Minute = 20, .Second = 30, .UtcOffset = 3 * 3600};
    const DetailsContainer car{3, {{1002, 5}}};
    const OrderedMap<std::string, bool> quests{{"A", true}, {"B", false}};
    const OrderedMap<int, int> sales{{3, 1}, {7, 2}};
    // Whole numbers of floating types keep a `.0`, and 16777216.0f is expected as 16777220.0, its
    // value to seven significant digits. A dictionary with text keys becomes an object with those
    // keys as fields, while one with integer keys becomes a list of `Key` and `Value` pairs under
    // `$content`. A null pointer at the root is plain `null` with no `$type`.
    const std::pair<std::string, std::string> cases[] = {
        {Text(5), R"({"$content":5,"$type":"System.Int32"})"},
        {Text(int64_t{3}), R"({"$content":3,"$type":"System.Int64"})"},
        {Text(true), R"({"$content":true,"$type":"System.Boolean"})"},
        {Text(1.5f), R"({"$content":1.5,"$type":"System.Single"})"},
        {Text(1.0f), R"({"$content":1.0,"$type":"System.Single"})"},
        {Text(0.1f), R"({"$content":0.1,"$type":"System.Single"})"},
        {Text(0.3f), R"({"$content":0.3,"$type":"System.Single"})"},
        {Text(16777216.0f), R"({"$content":16777220.0,"$type":"System.Single"})"},
        {Text(0.25), R"({"$content":0.25,"$type":"System.Double"})"},
        {Text(1.0), R"({"$content":1.0,"$type":"System.Double"})"},
        {Text(std::numeric_limits<double>::infinity()), R"({"$content":Infinity,"$type":"System.Double"})"},
        {Text(std::nanf("")), R"({"$content":NaN,"$type":"System.Single"})"},
        {Text(std::string("abc")), R"({"$content":"abc","$type":"System.String"})"},
        {Text(date), R"({"$content":"2024-05-01T10:20:30.0000000+03:00","$type":"System.DateTime"})"},
        {Text(Tint::Green), R"({"$content":"Green","$type":"Game.Paint.Tint"})"},
        {Text(static_cast<Side>(5)), R"({"$content":"Left,Up","$type":"Game.Paint.Side"})"},
        {Text(car), R"({"carID":3,"details":[{"slotID":1002,"detailID":5}],"$type":"Game.Shop.DetailsContainer"})"},
        {Text(quests),
         R"({"A":true,"B":false,"$type":"System.Collections.Generic.Dictionary[System.String,System.Boolean]"})"},
        {Text(sales), R"({"$content":[{"Key":3,"Value":1},{"Key":7,"Value":2}],)"
                      R"("$type":"System.Collections.Generic.Dictionary[System.Int32,System.Int32]"})"},
        {Text(std::shared_ptr<Task>()), "null"},
    };
    for (const auto& [written, expected] : cases) EXPECT_EQ(written, expected);
}

TEST(KelvoraSerializier, EscapesTextsAndWritesEveryCharacterPast127AsItsCode) {
    const std::string text = std::string("say \"hi\"\\\n\t\a\b\f\r") + '\0' + "caf\xc3\xa9 \xf0\x9f\x98\x80 \x01";
    const std::string written = Text(text);
    EXPECT_EQ(written, R"({"$content":"say \"hi\"\\\n\t\a\b\f\r\0caf\u00e9 \ud83d\ude00 )"
                       "\x01"
                       R"(","$type":"System.String"})");
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize<std::string>(written), text);
}

TEST(KelvoraSerializier, ReadsBackWhatItWrites) {
    const DetailsContainer car{7, {{1, 2}, {3, 4}}};
    const auto read = KelvoraSerializier::JSONDeserialize<DetailsContainer>(Text(car));
    EXPECT_EQ(read.carID, 7);
    EXPECT_THAT(read.details, ElementsAre(Detail{1, 2}, Detail{3, 4}));

    const OrderedMap<int, int> sales{{3, 1}, {7, 2}};
    using Sales = OrderedMap<int, int>;
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize<Sales>(Text(sales)), sales);
    // Exact equality means that the written digits must be enough to restore each value, from the
    // tiny 1e-30 up to the largest finite float.
    for (const float value : {0.1f, 1e-30f, 3.4028235e38f, -7.25f, 1234567.0f}) {
        EXPECT_EQ(KelvoraSerializier::JSONDeserialize<float>(Text(value)), value);
    }
    // 2^63 - 1 has no exact `double`, so this fails if the number is read by way of one.
    const int64_t big = std::numeric_limits<int64_t>::max();
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize<int64_t>(Text(big)), big);
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize<Side>(Text(static_cast<Side>(6))), static_cast<Side>(6));
}

TEST(KelvoraSerializier, AnyPlaceTakesTheTypeThatTheTextNames) {
    const engine::Boxed number = KelvoraSerializier::JSONDeserialize(R"({"$content":2,"$type":"System.Int32"})");
    // The descriptor is compared by address. The cast below is valid for an `int` alone, hence an
    // assertion that stops the test here.
    ASSERT_EQ(number.Of, &engine::TypeOf<int>());
    EXPECT_EQ(*static_cast<int*>(number.Data.get()), 2);
    // Null names no type, so the box comes back without a descriptor.
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize("null").Of, nullptr);
    // A record's name is taken where the caller wants that record, or a pointer to one.
    const std::string car = R"({"carID":3,"details":[],"$type":"Game.Shop.DetailsContainer"})";
    EXPECT_EQ(KelvoraSerializier::JSONDeserialize(car, &engine::TypeOf<DetailsContainer>()).Of,
              &engine::TypeOf<DetailsContainer>());
    EXPECT_THROW(KelvoraSerializier::JSONDeserialize(car, &engine::TypeOf<int>()), SerializerError);
    try {
        // Blank text counts as no input. Without the failure on the next line, the test would pass
        // when nothing is thrown.
        KelvoraSerializier::JSONDeserialize("  ");
        ADD_FAILURE() << "read nothing";
    } catch (const SerializerError& error) {
        EXPECT_STREQ(error.what(), "No input");
    }
}

/// Two quests: the first's tasks form a chain that its list also holds; the second hangs below the first.
Quests MakeQuests() {
    auto first = std::make_shared<Quest>();
    first->Name = "Gang war";
    auto kill = std::make_shared<KillTask>();
    kill->TaskText = "kill";
    kill->Kills = 3;
    auto flee = std::make_shared<Task>();
    flee->TaskText = "flee";
    kill->NextTask = flee;
    // `flee` can now be reached from the list and from `kill`, and `kill` comes first; that order
    // decides where the text defines it.
    first->TasksList = {kill, flee};
    auto second = std::make_shared<Quest>();
    second->Name = "Aftermath";
    second->ParentQwest = first.get();
    first->QwestTree = {second};
    return {first, second};
}

TEST(KelvoraSerializier, SharedObjectsAreWrittenOnceAndReadBackAsOne) {
    const Quests quests = MakeQuests();
    const std::string text = KelvoraSerializier::JSONSerialize(quests);
    // The writer goes depth first, so `flee` is met inside `kill` and defined there as 2, and its
    // own place in the list then holds `$ref` 2. `kill` is met once and gets no `$id`.
    EXPECT_THAT(text, HasSubstr(R"("TasksList":[{"Kills":3,"Bonus":null,"TaskText":"kill","NextTask":{"$id":"2",)"));
    EXPECT_THAT(text, HasSubstr(R"("PrevTask":null,"$type":"Game.Quests.KillTask"},{"$ref":"2"}])"));
    EXPECT_THAT(text, HasSubstr(R"("ParentQwest":{"$ref":"1"})"));

    const Quests read = KelvoraSerializier::JSONDeserialize<Quests>(text);
    ASSERT_EQ(read.size(), 2u);
    const Quest& first = *read[0];
    ASSERT_EQ(first.TasksList.size(), 2u);
    const auto* kill = dynamic_cast<const KillTask*>(first.TasksList[0].get());
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->Kills, 3);
    // Pointers are compared, not contents: two equal copies of the task would fail here.
    EXPECT_EQ(kill->NextTask, first.TasksList[1]);
    ASSERT_EQ(first.QwestTree.size(), 1u);
    EXPECT_EQ(first.QwestTree[0], read[1]);
    EXPECT_EQ(read[1]->ParentQwest.Get(), read[0].get());
}

TEST(KelvoraSerializier, ReadsFieldsInTheirTableOrderDerivedFirstWhateverTheTextsOrder) {
    // In the text the base field refers before the derived field defines; in reading order the derived one is first.
    const std::string text = R"([{"$type":"Game.Quests.KillTask","NextTask":{"$ref":"9"},"TaskText":"t",
        "Bonus":{"$id":"9","TaskText":"bonus"}}])";
    const auto tasks = KelvoraSerializier::JSONDeserialize<std::vector<std::shared_ptr<Task>>>(text);
    ASSERT_EQ(tasks.size(), 1u);
    // A cast to a reference throws `std::bad_cast` if the `$type` was not followed, which fails
    // the test.
    const auto& kill = dynamic_cast<const KillTask&>(*tasks[0]);
    ASSERT_NE(kill.Bonus, nullptr);
    EXPECT_EQ(kill.NextTask, kill.Bonus);
    EXPECT_EQ(kill.Bonus->TaskText, "bonus");

    // And an object counts as defined as soon as its reading begins: a child may name the quest it is inside.
    const auto quests = KelvoraSerializier::JSONDeserialize<Quests>(
        R"([{"$id":"1","Name":"p","QwestTree":[{"Name":"c","ParentQwest":{"$ref":"1"}}]}])");
    EXPECT_EQ(quests[0]->QwestTree[0]->ParentQwest.Get(), quests[0].get());
}

TEST(KelvoraSerializier, RefusesTypesOutsideTheDeclaredFamilyAndReferencesToWhatIsNotYetDefined) {
    // Each text is paired with a part of the message it must raise; an empty part marks a text
    // that must be read. In the fifth, `NextTask` is read before `PrevTask`, so 5 is not yet
    // defined. In the last, 1 is defined by an earlier element of the list.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"$type":"Game.Quests.Stranger"}])", "names no type that may stand for a Task"},
        {R"([{"$type":"Game.Quests.Nothing"}])", "names no type"},
        {R"([{"$type":"System.Int32","$content":1}])", "is not a Task"},
        {R"([{"$ref":"4"}])", "names no object defined before it"},
        {R"([{"NextTask":{"$ref":"5"},"PrevTask":{"$id":"5"}}])", "names no object defined before it"},
        {R"([{"$id":"1"},{"$id":"1"}])", "defined twice"},
        {R"([{"$id":"1","TaskText":"x"},{"NextTask":{"$ref":"1"},"TaskText":"y"}])", ""},
    };
    using Tasks = std::vector<std::shared_ptr<Task>>;
    for (const auto& [text, problem] : cases) {
        if (*problem == '\0') {
            EXPECT_NO_THROW(KelvoraSerializier::JSONDeserialize<Tasks>(text)) << text;
            continue;
        }
        try {
            KelvoraSerializier::JSONDeserialize<Tasks>(text);
            ADD_FAILURE() << text << " was read";
        } catch (const SerializerError& error) {
            EXPECT_THAT(error.what(), HasSubstr(problem)) << text;
        }
    }
    // A quest's parent must be a quest.
    EXPECT_THROW(KelvoraSerializier::JSONDeserialize<Quests>(
                     R"([{"TasksList":[{"$id":"3"}],"QwestTree":[{"ParentQwest":{"$ref":"3"}}]}])"),
                 SerializerError);
}

TEST(KelvoraSerializier, AValueOfTheWrongShapeKeepsItsPlaceAndIsReported) {
    const support::ExpectedLog said("cannot be read", engine::LogLevel::Warning);
    const auto car = KelvoraSerializier::JSONDeserialize<DetailsContainer>(
        R"({"carID":"three","details":[{"slotID":1.5,"detailID":4},7]})");
    EXPECT_EQ(car.carID, 0);
    // 1.5 is not cut to 1: `slotID` stays 0, while `detailID` beside it is still read. The stray 7
    // becomes a default `Detail`, so the list keeps its length of two.
    EXPECT_THAT(car.details, ElementsAre(Detail{0, 4}, Detail{}));
    // At least one warning for each bad value: `three`, 1.5 and 7.
    EXPECT_GE(said.Count(), 3);
}

TEST(KelvoraSerializier, NestingIsBounded) {
    // Gives balanced brackets: a depth of 2 makes `[[]]`.
    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // One level under the limit must still parse, while 100000 levels must end in an exception and
    // not in an exhausted stack.
    EXPECT_NO_THROW(Json::Parse(nested(Json::kDeepest - 1)));
    EXPECT_THROW(Json::Parse(nested(100000)), SerializerError);

    // A chain of tasks nests one level for each; too long a chain is refused when written, not on the stack.
    auto head = std::make_shared<Task>();
    Task* last = head.get();
    // The assignment yields the link just filled, so `last` steps to the new task without a walk
    // from the head.
    for (int i = 0; i < 100000; ++i) last = (last->NextTask = std::make_shared<Task>()).get();
    EXPECT_THROW(KelvoraSerializier::JSONSerialize(head), SerializerError);
    // Unlinked from the tail, so that freeing the chain does not recurse as deeply either.
    std::vector<std::shared_ptr<Task>> links;
    // `links` takes a copy of each pointer before `at` moves on, and the move empties `NextTask`.
    // No task then owns another, and `pop_back` frees them one at a time.
    for (auto at = std::move(head); at; at = std::move(at->NextTask)) links.push_back(at);
    while (!links.empty()) links.pop_back();
}

/// Every way a text can fail must end in a `SerializerError`, never in a crash or another exception.
void ReadSomehow(const std::string& text) {
    // Exceptions of other types pass through this catch and fail the calling test.
    const auto attempt = [&](auto read) {
        try {
            read();
        } catch (const SerializerError&) {
        }
    };
    // The same text goes to a shared graph, a flat record, a task slot whose type is given at run
    // time, and a dictionary with integer keys and enum values, so that different reading paths
    // meet the same damage.
    attempt([&] { KelvoraSerializier::JSONDeserialize<Quests>(text); });
    attempt([&] { KelvoraSerializier::JSONDeserialize<DetailsContainer>(text); });
    attempt([&] { KelvoraSerializier::JSONDeserialize(text, &engine::TypeOf<std::shared_ptr<Task>>()); });
    attempt([&] { KelvoraSerializier::JSONDeserialize<OrderedMap<int, Tint>>(text); });
}

TEST(KelvoraSerializier, NoTextCrashesTheReader) {
    // The callback drops what it is given; values of the wrong shape are reported as warnings, and
    // thousands of damaged texts would produce many.
    const engine::LogCapture quiet([](engine::LogLevel, std::string_view) {});
    // A fixed seed gives the same texts on each run, so a failure can be reproduced.
    engine::Random random(7);
    // Starting from texts with real structure lets a few edits reach deep into the reader instead
    // of failing at the first character.
    const std::string seeds[] = {
        KelvoraSerializier::JSONSerialize(MakeQuests()),
        Text(DetailsContainer{3, {{1, 2}}}),
        R"({"$content":[{"Key":3,"Value":"Blue"}],"$type":"x"})",
        R"([{"$id":"1","QwestTree":[{"ParentQwest":{"$ref":"1"}}],"TasksList":[{"$type":"Game.Quests.KillTask"}]}])",
    };
    // Holds the punctuation of the format, digits, the letters of `true`, `false`, `null` and
    // `NaN`, a control character, and two bytes that are not valid UTF-8 on their own.
    const std::string alphabet = "{}[]\",:\\$0123456789.eE-+ntrufalsNIy\x01\xff\xc3";
    constexpr int kMutants = 20000;
    for (int i = 0; i < kMutants; ++i) {
        std::string text = random.Pick(seeds);
        const int edits = random.Range(1, 8);
        // An erasure may leave the text empty, and then there is no position left to edit.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            // Relies on `Range` leaving out its upper end: a text of 10 characters gives 0 to 9.
            const auto at = static_cast<size_t>(random.Range(0, static_cast<int>(text.size())));
            const char c = alphabet[random.Range(0, static_cast<int>(alphabet.size()))];
            switch (random.Range(0, 4)) {
                case 0: text[at] = c; break;
                case 1: text.insert(at, 1, c); break;
                case 2: text.erase(at, 1); break;
                // Repeats a stretch right where it stands, which can double keys, ids and
                // brackets. `substr` makes a copy first and is cut short at the end of the text.
                default: text.insert(at, text.substr(at, random.Range(1, 40))); break;
            }
        }
        ReadSomehow(text);
    }
    // A further 20000 / 4 = 5000 texts with no structure to start from; a length of 0 is allowed,
    // so empty input is within reach.
    for (int i = 0; i < kMutants / 4; ++i) {
        std::string text(random.Range(0, 64), ' ');
        for (char& c : text) c = alphabet[random.Range(0, static_cast<int>(alphabet.size()))];
        ReadSomehow(text);
    }
}

}  // namespace
}  // namespace game
