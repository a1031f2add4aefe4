/*
 * Turns a reflected value into JSON text and fills one back from a parsed tree. Writing takes two
 * passes: the first counts how often an object is reached, the second writes it in full once, with
 * an "$id" when the count is above one, and as a "$ref" after that. Reading walks the parsed tree
 * alongside the type of the place being filled and notes an "$id" before the fields under it, so a
 * "$ref" met later can find the object. Broken links and type names throw, while a value of the
 * wrong shape is logged.
 */
#include "game/foundation/save/ObjectGraph.h"

#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Names.h"
#include "engine/platform/Clock.h"
#include "game/foundation/save/DateText.h"
#include "game/foundation/save/StoredNames.h"

namespace game {
namespace {

using engine::Boxed;
using engine::Field;
using engine::Kind;
using engine::Type;
using engine::Value;

// The names with a dollar sign share an object with fields and map keys, so `IsReservedMember` has
// to list them; a new mark must be added there too.
constexpr std::string_view kType = "$type";
constexpr std::string_view kContent = "$content";
constexpr std::string_view kId = "$id";
constexpr std::string_view kRef = "$ref";
constexpr std::string_view kVersion = "$version";
// Not reserved: these two stand in entry objects that `WriteMap` builds itself, so a map with text
// keys may still use them as keys.
constexpr std::string_view kKey = "Key";
constexpr std::string_view kValue = "Value";

/// Objects nest one level per record, list and map, so the object graph is bounded as the text is.
constexpr int kDeepest = Json::kDeepest;

// An unchecked cast: callers must first have matched the type by its kind or with `IsA`.
template <class T>
T& As(void* data) {
    return *static_cast<T*>(data);
}

// A type without an `Id` matches no C++ type, so it falls past such tests to the last branch.
bool IsA(const Type& type, const std::type_info& id) {
    return type.Id && *type.Id == id;
}

/// An object as the writer and reader tell them apart: its address, and its class, since a record's first member
/// shares its address.
struct Identity {
    const void* Address = nullptr;
    const Type* Of = nullptr;
    bool operator==(const Identity&) const = default;
};

struct IdentityHash {
    size_t operator()(const Identity& identity) const {
        // Pairs that clash here merely share a bucket, because the comparison looks at both parts.
        return std::hash<const void*>()(identity.Address) ^ std::hash<const void*>()(identity.Of);
    }
};

/// The object a reference points to, as its most derived class; empty when that class is not registered.
Value TargetOf(const Type& reference, const void* data) {
    // `seen` is searched by the address and class of the whole object, so the class the reference
    // is declared with would not do as a key here.
    engine::Tracked* target = reference.Target(data);
    return target ? engine::Reflect(*target) : Value{};
}

// The name of the member equal to `number`, or for flags the names that make it up. With flags X =
// 2 and Y = 4, 6 gives "X,Y". Empty means that no names fit and the number itself must be written.
std::string EnumText(const Type& type, int number) {
    for (const engine::EnumMember& member : type.Members) {
        if (member.Value == number) return std::string(member.Name);
    }
    if (!IsFlags(type) || number == 0) return {};
    std::string names;
    int covered = 0;
    for (const engine::EnumMember& member : type.Members) {
        // A member of value 0 passes the bit test for any number, so it is skipped. Members that
        // overlap may all be listed; the reader joins them with OR, so the number comes out the
        // same.
        if (member.Value == 0 || (number & member.Value) != member.Value) continue;
        names += (names.empty() ? "" : ",") + std::string(member.Name);
        covered |= member.Value;
    }
    // Bits without a name would be lost: with members 1 and 2, the number 5 covers just 1, so the
    // text is dropped and 5 is written as digits.
    return covered == number ? names : std::string();
}

// Serves one graph: `seen` carries the counts of the first pass into the second, and neither it
// nor `nextId` is reset.
class Writer {
public:
    // `root` must name a type, as `Of` is followed without a test. `declaredAny` makes the
    // outermost value name its type.
    std::string Write(Value root, bool declaredAny) {
        // Has to finish before writing starts: `WriteRecord` decides on an "$id" when it opens an
        // object, before it has met the later uses.
        Count(*root.Of, root.Data, 0);
        WriteValue(*root.Of, root.Data, declaredAny, 0);
        return std::move(out);
    }

private:
    // `Uses` comes from the counting pass; `Id` and `Written` are set while writing. An `Id` of 0
    // means that none was given.
    struct Seen {
        int Uses = 0;
        int Id = 0;
        bool Written = false;
    };

    // The outermost value has depth 0, so depth 128 still passes and 129 throws. `Count` calls
    // this too, before any text is produced.
    static void CheckDepth(int depth) {
        if (depth > kDeepest) throw SerializerError(fmt::format("Values nest deeper than {} levels", kDeepest));
    }

    /// Counts how often each object is reached, so that those reached twice get an "$id".
    void Count(const Type& type, void* data, int depth) {
        CheckDepth(depth);
        switch (type.Is) {
            case Kind::Record:
                // Fields are walked when the count turns to one and not on later visits, which
                // ends the walk when owners form a cycle.
                if (++seen[{data, &type}].Uses == 1) CountFields({&type, data}, depth);
                break;
            case Kind::List:
            case Kind::Optional:
                // An optional counts as a list of no or one element, which is why the two share
                // this loop.
                for (size_t i = 0; i < type.Size(data); ++i) Count(type.Element(), type.At(data, i), depth + 1);
                break;
            case Kind::Map:
                for (size_t i = 0; i < type.Size(data); ++i) {
                    // Keys are walked as well, since a key that is not a text may hold objects of
                    // its own.
                    Count(type.Key(), type.KeyAt(data, i), depth + 1);
                    Count(type.Element(), type.At(data, i), depth + 1);
                }
                break;
            case Kind::Owned:
                // Goes on with the class of the object held, not the one declared, so that fields
                // of a derived class are counted and the key matches the one `WriteValue` passes
                // on.
                if (const Value held = type.Held(data)) Count(*held.Of, held.Data, depth + 1);
                break;
            case Kind::Reference:
                // Counts the use without walking into the target, because a reference does not own
                // what it points to.
                if (const Value target = TargetOf(type, data)) ++seen[{target.Data, target.Of}].Uses;
                break;
            default:
                // A boxed value is opaque by kind but has contents that `WriteOpaque` will write,
                // so they must be counted here too.
                if (IsA(type, typeid(Boxed)) && As<Boxed>(data).Of) {
                    Count(*As<Boxed>(data).Of, As<Boxed>(data).Data.get(), depth + 1);
                }
        }
    }

    void CountFields(Value record, int depth) {
        engine::ForEachField(record, [&](const Field&, Value field) { Count(*field.Of, field.Data, depth + 1); });
    }

    void Name(std::string_view name) {
        AppendQuoted(out, name);
        out += ':';
    }

    /// A value that is not an object, wrapped when its type must be named.
    template <class Body>
    void Scalar(const Type& type, bool named, Body body) {
        // With `named`, an int of 5 becomes {"$content":5,"$type":...}; without it, a bare 5.
        // `Content` takes the wrapper off again when reading.
        if (named) {
            out += '{';
            Name(kContent);
        }
        body();
        if (named) {
            out += ',';
            Name(kType);
            AppendQuoted(out, StoredName(type));
            out += '}';
        }
    }

    // `named` asks for a "$type" and is passed on where the reader could not tell the type from
    // the place. Fields, list elements and map entries pass false, since their declared type is
    // known on both sides.
    void WriteValue(const Type& type, void* data, bool named, int depth) {
        CheckDepth(depth);
        switch (type.Is) {
            case Kind::Bool: return Scalar(type, named, [&] { out += As<bool>(data) ? "true" : "false"; });
            case Kind::Int: return Scalar(type, named, [&] { out += fmt::format("{}", As<int>(data)); });
            case Kind::Int64: return Scalar(type, named, [&] { out += fmt::format("{}", As<int64_t>(data)); });
            case Kind::Float: return Scalar(type, named, [&] { out += FloatText(As<float>(data)); });
            case Kind::Double: return Scalar(type, named, [&] { out += DoubleText(As<double>(data)); });
            case Kind::String: return Scalar(type, named, [&] { AppendQuoted(out, As<std::string>(data)); });
            case Kind::Enum: return Scalar(type, named, [&] { WriteEnum(type, data); });
            case Kind::Record: return WriteRecord({&type, data}, named, depth);
            case Kind::List: return Scalar(type, named, [&] { WriteList(type, data, depth); });
            case Kind::Map: return WriteMap(type, data, named, depth);
            case Kind::Optional:
                if (type.Size(data) == 0) {
                    out += "null";
                } else {
                    // An optional adds no mark of its own: the element takes over `named`, and the
                    // reader hands the same node on to the element.
                    WriteValue(type.Element(), type.At(data, 0), named, depth + 1);
                }
                return;
            case Kind::Owned:
                if (const Value held = type.Held(data)) {
                    // The class is named when it differs from the declared one. `ReadOwned` makes
                    // the declared class when "$type" is absent, so leaving the name out for a
                    // derived object would bring back the wrong class.
                    WriteRecord(held, named || held.Of != &type.Element(), depth + 1);
                } else {
                    out += "null";
                }
                return;
            case Kind::Reference: return WriteReference(type, data);
            case Kind::Asset: return LeaveOut(type, "it is content of its own");
            case Kind::Opaque: return WriteOpaque(type, data, named, depth);
        }
    }

    void WriteEnum(const Type& type, void* data) {
        const int number = type.GetEnum(data);
        const std::string text = EnumText(type, number);
        // `ReadEnum` takes a plain number back, so a value that has no name still survives a save.
        if (text.empty()) {
            out += fmt::format("{}", number);
        } else {
            AppendQuoted(out, text);
        }
    }

    void WriteList(const Type& type, void* data, int depth) {
        out += '[';
        for (size_t i = 0; i < type.Size(data); ++i) {
            if (i > 0) out += ',';
            // Elements are not named here; an owned object of a derived class still names itself
            // in its own branch of `WriteValue`.
            WriteValue(type.Element(), type.At(data, i), false, depth + 1);
        }
        out += ']';
    }

    void WriteMap(const Type& type, void* data, bool named, int depth) {
        // Member names in JSON are texts, so a map with other keys becomes a list of entries such
        // as {"Key":3,"Value":true}. `ReadMap` makes the same choice from the key type, and the
        // two must agree.
        if (!IsA(type.Key(), typeid(std::string))) {
            return Scalar(type, named, [&] {
                out += '[';
                for (size_t i = 0; i < type.Size(data); ++i) {
                    out += i > 0 ? ",{" : "{";
                    Name(kKey);
                    // Two levels down: one for the list and one for the entry object around key
                    // and value.
                    WriteValue(type.Key(), type.KeyAt(data, i), false, depth + 2);
                    out += ',';
                    Name(kValue);
                    WriteValue(type.Element(), type.At(data, i), false, depth + 2);
                    out += '}';
                }
                out += ']';
            });
        }
        out += '{';
        bool first = true;
        for (size_t i = 0; i < type.Size(data); ++i) {
            const std::string& key = As<std::string>(type.KeyAt(data, i));
            // Keys sit beside "$type" in the same object. A key "$content" would make `Content`
            // take its value for the whole map, and a key "$type" could be mistaken for the map's
            // type.
            if (IsReservedMember(key)) {
                engine::LogWarning("The key '{}' is left out of a stored map: the format keeps it for itself", key);
                continue;
            }
            // The index cannot decide on the comma: if the entry at 0 is left out, the one at 1 is
            // the first written.
            if (!std::exchange(first, false)) out += ',';
            Name(key);
            WriteValue(type.Element(), type.At(data, i), false, depth + 1);
        }
        // A map with text keys is an object already, so its type goes in as a last member instead
        // of a "$content" wrapper.
        if (named) {
            if (!first) out += ',';
            Name(kType);
            AppendQuoted(out, StoredName(type));
        }
        out += '}';
    }

    void WriteRecord(Value record, bool named, int depth) {
        // Creates the entry if there is none. The reference stays valid while nested records add
        // entries, because an `unordered_map` does not move its elements when it grows.
        Seen& mark = seen[{record.Data, record.Of}];
        // The object stands in full earlier in the text, or is still being written further up the
        // stack, so a link takes its place.
        if (mark.Written) {
            out += '{';
            Name(kRef);
            AppendQuoted(out, fmt::format("{}", mark.Id));
            out += '}';
            return;
        }
        // Set before the fields, so that an owner chain leading back to this object ends in a
        // "$ref" instead of recursing.
        mark.Written = true;
        out += '{';
        bool first = true;
        // Numbers are handed out in the order of writing, starting at 1. The "$id" is fixed before
        // the fields are written, so a reference inside the object can already name it.
        if (mark.Uses > 1) {
            mark.Id = nextId++;
            Name(kId);
            AppendQuoted(out, fmt::format("{}", mark.Id));
            first = false;
        }
        // The order of fields here is also the order in which `ReadFields` reads them, and that is
        // what puts an "$id" ahead of its uses.
        engine::ForEachField(record, [&](const Field& field, Value value) {
            if (!std::exchange(first, false)) out += ',';
            Name(field.Name);
            WriteValue(*value.Of, value.Data, false, depth + 1);
        });
        if (named) {
            // A record without fields or "$id" has nothing before "$type", and a comma there would
            // break the JSON.
            if (!first) out += ',';
            Name(kType);
            AppendQuoted(out, StoredName(*record.Of));
        }
        out += '}';
    }

    void WriteReference(const Type& type, void* data) {
        const Value target = TargetOf(type, data);
        // Uses `find`, not the index operator, so that asking about a target adds no entry for it.
        const auto found = target ? seen.find({target.Data, target.Of}) : seen.end();
        // A link may point back but not ahead: `Lookup` throws for an "$id" it has not met yet. An
        // object that comes later in the text is therefore stored as null with a warning.
        if (found != seen.end() && found->second.Written && found->second.Id > 0) {
            out += '{';
            Name(kRef);
            AppendQuoted(out, fmt::format("{}", found->second.Id));
            out += '}';
            return;
        }
        // Tells a reference that points to something, which is worth a warning, from one that is
        // simply unset.
        if (type.Target(data)) return LeaveOut(type, "the object it names is not written before it");
        out += "null";
    }

    void WriteOpaque(const Type& type, void* data, bool named, int depth) {
        // Writes a small object of floats such as {"x":1.0,"y":2.0}. As it is an object already,
        // "$type" joins the components without a "$content" wrapper.
        const auto components = [&](std::initializer_list<std::pair<const char*, float>> parts) {
            out += '{';
            bool first = true;
            for (const auto& [name, value] : parts) {
                if (!std::exchange(first, false)) out += ',';
                Name(name);
                out += FloatText(value);
            }
            if (named) {
                out += ',';
                Name(kType);
                AppendQuoted(out, StoredName(type));
            }
            out += '}';
        };
        if (IsA(type, typeid(engine::Vec2))) {
            const auto& v = As<engine::Vec2>(data);
            return components({{"x", v.x}, {"y", v.y}});
        }
        if (IsA(type, typeid(engine::Vec3))) {
            const auto& v = As<engine::Vec3>(data);
            return components({{"x", v.x}, {"y", v.y}, {"z", v.z}});
        }
        if (IsA(type, typeid(engine::Vec4))) {
            const auto& v = As<engine::Vec4>(data);
            return components({{"x", v.x}, {"y", v.y}, {"z", v.z}, {"w", v.w}});
        }
        if (IsA(type, typeid(engine::Quat))) {
            const auto& q = As<engine::Quat>(data);
            return components({{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}});
        }
        if (IsA(type, typeid(engine::Color))) {
            const auto& c = As<engine::Color>(data);
            return components({{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}});
        }
        if (IsA(type, typeid(engine::DateTime))) {
            // A date is a text and cannot hold a "$type" itself, so it goes through the wrapper.
            return Scalar(type, named, [&] { AppendQuoted(out, DateText(As<engine::DateTime>(data))); });
        }
        if (IsA(type, typeid(Boxed))) {
            const Boxed& boxed = As<Boxed>(data);
            if (!boxed.Of) {
                out += "null";
                return;
            }
            // Named in all cases: the place says nothing about what a box holds, and `ReadAny`
            // depends on the name for objects and lists.
            return WriteValue(*boxed.Of, boxed.Data.get(), true, depth + 1);
        }
        LeaveOut(type, "it has no stored form");
    }

    // Writes null instead of nothing, since the member name and its colon may already be in the
    // text and need a value after them.
    void LeaveOut(const Type& type, std::string_view why) {
        engine::LogWarning("A {} is stored as null: {}", type.Name, why);
        out += "null";
    }

    std::string out;
    std::unordered_map<Identity, Seen, IdentityHash> seen;
    // Starts at 1 because 0 in `Seen::Id` stands for no number.
    int nextId = 1;
};

/// A float from a double as C++ would round it, without the undefined overflow.
std::optional<float> Narrow(double value) {
    constexpr double kLargest = std::numeric_limits<float>::max();
    // Past the midpoint between the largest float and the next power of two, a value rounds to infinity.
    constexpr double kRoundsToInfinity = 3.4028235677973366e38;
    // NaN compares false with both bounds, so without its own test it would reach the last return
    // and come back as the largest float.
    if (std::isnan(value) || std::abs(value) <= kLargest) return static_cast<float>(value);
    if (std::isinf(value) || std::abs(value) >= kRoundsToInfinity) {
        return std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(value));
    }
    return std::copysign(static_cast<float>(kLargest), static_cast<float>(value));
}

const char* ShapeOf(const Json& node) {
    switch (node.Is()) {
        case Json::Kind::Null: return "null";
        case Json::Kind::Bool: return "a boolean";
        case Json::Kind::Number: return "a number";
        case Json::Kind::String: return "a text";
        case Json::Kind::Array: return "a list";
        case Json::Kind::Object: return "an object";
    }
    return "something";
}

// Fills values of known type through `Read` and makes values of stored type through `ReadAny`;
// both share `defined`, so a link may cross from one to the other. Broken links and unusable type
// names throw and end the reading. A value of the wrong shape goes to `Mismatch`, which logs it
// and lets the reading go on.
class Reader {
public:
    // Null means different things by kind: it empties an optional, an owned place, a reference, a
    // string and a box, while a record, list, map or asset silently keeps what it has. A bool
    // keeps its value too, but with a warning.
    void Read(const Json& node, Value into, int depth) {
        if (depth > kDeepest) throw SerializerError(fmt::format("Values nest deeper than {} levels", kDeepest));
        const Type& type = *into.Of;
        switch (type.Is) {
            case Kind::Bool:
            case Kind::Int:
            case Kind::Int64:
            case Kind::Float:
            case Kind::Double:
            case Kind::String:
            // Content is unwrapped without a look at the "$type" beside it, as the place already
            // fixes the type.
            case Kind::Enum: return ReadScalar(Content(node), into);
            case Kind::Record: return ReadRecord(node, into, depth);
            case Kind::List: return ReadList(Content(node), into, depth);
            case Kind::Map: return ReadMap(Content(node), into, depth);
            case Kind::Optional:
                if (node.IsNull()) return type.Resize(into.Data, 0);
                // The element must exist before `At` can give an address to read into.
                type.Resize(into.Data, 1);
                return Read(node, {&type.Element(), type.At(into.Data, 0)}, depth + 1);
            case Kind::Owned: return ReadOwned(node, into, depth);
            case Kind::Reference: return ReadReference(node, into);
            case Kind::Asset:
                // The writer stores assets as null, so null passes quietly and leaves the asset as
                // it is.
                if (!node.IsNull()) Mismatch(node, type, "content is named in content files, not here");
                return;
            case Kind::Opaque: return ReadOpaque(node, into, depth);
        }
    }

    // Makes a value whose type comes from the text: from the JSON kind for plain values, from
    // "$type" for objects. `hint` narrows what the name may mean and may be null.
    Boxed ReadAny(const Json& node, const Type* hint, int depth) {
        if (depth > kDeepest) throw SerializerError(fmt::format("Values nest deeper than {} levels", kDeepest));
        switch (node.Is()) {
            case Json::Kind::Null: return {};
            case Json::Kind::Bool: return Box(node, engine::TypeOf<bool>(), depth);
            case Json::Kind::String: return Box(node, engine::TypeOf<std::string>(), depth);
            case Json::Kind::Number:
                // 7 becomes an int64 and 7.5 a double. A whole number too large for 64 bits also
                // ends up as a double.
                if (node.AsInteger()) return Box(node, engine::TypeOf<int64_t>(), depth);
                return Box(node, engine::TypeOf<double>(), depth);
            case Json::Kind::Array:
                engine::LogWarning("A list that does not name its type cannot be read where any type may stand");
                return {};
            case Json::Kind::Object: break;
        }
        // Looked for before "$type", since a link needs no type name: the object it points to
        // brings its own.
        if (const Json* ref = node.Find(kRef)) {
            const Defined& target = Lookup(*ref);
            // A box shares ownership of its object. A record that is a field or list element lives
            // inside another object and has no holder to share.
            if (!target.Holder) throw SerializerError(fmt::format("'$ref' {} names an object held in place", Id(*ref)));
            // Shares the holder's count while pointing at the object, so the box keeps the
            // original alive and makes no copy.
            return {target.Of, std::shared_ptr<void>(target.Holder, target.Data)};
        }
        const Json* name = node.Find(kType);
        if (!name) {
            engine::LogWarning("An object without '$type' cannot be read where any type may stand");
            return {};
        }
        const Type& type = Resolve(*name, hint);
        // Records are not sent through `Box`: `ReadRecord` would define them without a holder, and
        // a later "$ref" could then not own them.
        if (type.Is == Kind::Record) {
            if (!type.Make) throw SerializerError(fmt::format("'$type' names {}, which cannot be made", type.Name));
            Boxed made = Boxed::Default(type);
            // Comes before the fields, so that a link inside the object can lead back to it.
            Define(node, {&type, made.Data.get()}, made.Data);
            ReadFields(node, {&type, made.Data.get()}, depth);
            return made;
        }
        if (!type.Make) throw SerializerError(fmt::format("'$type' names {}, which cannot be made", type.Name));
        return Box(node, type, depth);
    }

private:
    // What an "$id" stands for. `Data` does not keep the object alive by itself, so a record held
    // in place must stay at its address until the reading ends.
    struct Defined {
        const Type* Of = nullptr;
        void* Data = nullptr;
        std::shared_ptr<void> Holder;  ///< null for an object held in place, which nothing else can own
    };

    Boxed Box(const Json& node, const Type& type, int depth) {
        Boxed made = Boxed::Default(type);
        Read(node, {&type, made.Data.get()}, depth + 1);
        return made;
    }

    /// A value that names its type is wrapped, unless it is an object.
    static const Json& Content(const Json& node) {
        // A map or record has no "$content" and comes back as it is. A wrapped value such as
        // {"$content":5,"$type":...} gives 5.
        if (!node.IsObject()) return node;
        const Json* content = node.Find(kContent);
        return content ? *content : node;
    }

    // Leaves the place alone; the caller must return or go on without storing anything.
    static void Mismatch(const Json& node, const Type& type, std::string_view why = {}) {
        engine::LogWarning("A stored {} cannot be read from {}{}{}; it keeps its value", type.Name, ShapeOf(node),
                           why.empty() ? "" : ": ", why);
    }

    static std::string Id(const Json& node) {
        // A number and a text count as the same id, so "$id": 1 matches "$ref": "1". Other kinds
        // give an empty text, which `Lookup` and `Define` both refuse.
        return node.Is() == Json::Kind::String || node.Is() == Json::Kind::Number ? node.Text() : std::string();
    }

    const Defined& Lookup(const Json& ref) {
        const auto found = defined.find(Id(ref));
        if (Id(ref).empty() || found == defined.end()) {
            throw SerializerError(fmt::format("'$ref' {} names no object defined before it", Id(ref)));
        }
        return found->second;
    }

    // Does nothing without an "$id". Must be called before `ReadFields` on the same object, or
    // links from inside it would fail. An empty `holder` marks an object held in place.
    void Define(const Json& node, Value record, std::shared_ptr<void> holder) {
        const Json* id = node.Find(kId);
        if (!id) return;
        if (Id(*id).empty()) throw SerializerError("'$id' must be a number or a text");
        // `emplace` leaves an existing entry alone and reports it, so a repeated id throws instead
        // of redirecting links to another object.
        if (!defined.emplace(Id(*id), Defined{record.Of, record.Data, std::move(holder)}).second) {
            throw SerializerError(fmt::format("'$id' {} is defined twice", Id(*id)));
        }
    }

    static const Type& Resolve(const Json& name, const Type* declared) {
        if (name.Is() != Json::Kind::String) throw SerializerError("'$type' must be a text");
        const Type* type = ResolveStoredName(name.Text(), declared);
        if (type) return *type;
        // Looks through owners and optionals for the message, so that it names the class wanted
        // and not the wrapper around it.
        const Type* place = declared;
        while (place && (place->Is == Kind::Owned || place->Is == Kind::Optional)) place = &place->Element();
        throw SerializerError(fmt::format("'$type' {} names no type that may stand {}", name.Text(),
                                          place ? "for a " + place->Name : std::string("here")));
    }

    /// A named class for a place of class `base`: that class or one derived from it.
    static const Type& ResolveDerived(const Json& name, const Type& place, const Type& base) {
        const Type& type = Resolve(name, &place);
        // The name may resolve to a known type that still does not fit, and using that as `base`
        // would read fields into the wrong class.
        if (!type.DerivesFrom(base)) {
            throw SerializerError(fmt::format("'$type' {} is not a {}", name.Text(), base.Name));
        }
        return type;
    }

    static void ReadScalar(const Json& node, Value into) {
        const Type& type = *into.Of;
        const std::optional<int64_t> integer = node.AsInteger();
        const std::optional<double> real = node.AsDouble();
        switch (type.Is) {
            case Kind::Bool:
                if (node.Is() != Json::Kind::Bool) return Mismatch(node, type);
                As<bool>(into.Data) = node.AsBool();
                return;
            case Kind::Int: {
                // Lets a whole number written with a point or exponent stand for an int: 3.0 and
                // 1e3 pass, 3.5 and NaN do not. The range test comes first so that the cast below
                // stays within what an int64 can hold.
                const bool fits = real && *real == std::floor(*real) && *real >= std::numeric_limits<int>::min() &&
                                  *real <= std::numeric_limits<int>::max();
                if (!integer && !fits) return Mismatch(node, type);
                const int64_t whole = integer ? *integer : static_cast<int64_t>(*real);
                // Catches whole numbers beyond an int, such as 3000000000, which `AsInteger`
                // accepts.
                if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) {
                    return Mismatch(node, type, "it does not fit");
                }
                As<int>(into.Data) = static_cast<int>(whole);
                return;
            }
            case Kind::Int64:
                // Stricter than for an int: 5.0 is refused, since it goes by `AsInteger` alone.
                if (!integer) return Mismatch(node, type);
                As<int64_t>(into.Data) = *integer;
                return;
            case Kind::Float:
                if (!real) return Mismatch(node, type);
                // `Narrow` returns a value on each of its paths, so it can be dereferenced without
                // a test.
                As<float>(into.Data) = *Narrow(*real);
                return;
            case Kind::Double:
                if (!real) return Mismatch(node, type);
                As<double>(into.Data) = *real;
                return;
            case Kind::String:
                if (node.IsNull()) {
                    As<std::string>(into.Data).clear();
                } else if (node.Is() == Json::Kind::String) {
                    As<std::string>(into.Data) = node.Text();
                } else {
                    Mismatch(node, type);
                }
                return;
            case Kind::Enum: return ReadEnum(node, into);
            default: return;
        }
    }

    static void ReadEnum(const Json& node, Value into) {
        const Type& type = *into.Of;
        // A number is taken as it is, without asking whether a member has it, because `WriteEnum`
        // writes digits for exactly the values that have no name.
        if (const std::optional<int64_t> number = node.AsInteger()) {
            if (*number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) {
                return Mismatch(node, type, "it does not fit");
            }
            return type.SetEnum(into.Data, static_cast<int>(*number));
        }
        if (node.Is() != Json::Kind::String) return Mismatch(node, type);
        int number = 0;
        std::string_view rest = node.Text();
        // Takes the names apart at the commas and joins their values with OR: "X, Y" with X = 2
        // and Y = 4 gives 6. An empty text skips the loop and stores 0.
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            std::string_view name = rest.substr(0, comma);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            bool known = false;
            for (const engine::EnumMember& member : type.Members) {
                if (member.Name != name) continue;
                number |= member.Value;
                known = true;
            }
            // One unknown name rejects the whole text. Nothing has been stored by then, so the old
            // value stays complete instead of losing some flags.
            if (!known) return Mismatch(node, type, fmt::format("it has no member '{}'", name));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        type.SetEnum(into.Data, number);
    }

    void ReadRecord(const Json& node, Value into, int depth) {
        if (!node.IsObject()) {
            if (!node.IsNull()) Mismatch(node, *into.Of);
            return;
        }
        // The place has its own storage inside another object, so it cannot become the same object
        // as the target of a link.
        if (node.Find(kRef)) return Mismatch(node, *into.Of, "a record held in place cannot be shared");
        // Called for its check alone: a name that does not fit throws, but the record keeps the
        // class of its place whatever the text names.
        if (const Json* name = node.Find(kType)) ResolveDerived(*name, *into.Of, *into.Of);
        // No holder, as the enclosing object owns the storage. References may point here, while
        // owners and boxes may not.
        Define(node, into, nullptr);
        ReadFields(node, into, depth);
    }

    // Goes by the fields of the class, not by the order of the text. A field that the text lacks
    // keeps its value, and an "$id" must sit under a field that comes before those that link to
    // it.
    void ReadFields(const Json& node, Value record, int depth) {
        std::vector<bool> used(node.Members().size());
        engine::ForEachField(record, [&](const Field& field, Value value) {
            const auto& members = node.Members();
            for (size_t i = 0; i < members.size(); ++i) {
                if (members[i].first != field.Name) continue;
                used[i] = true;
                Read(members[i].second, value, depth + 1);
                // Ends the search for this field, so the first member of that name is the one
                // read, as in `Json::Find`.
                return;
            }
        });
        for (size_t i = 0; i < used.size(); ++i) {
            const std::string& name = node.Members()[i].first;
            // The marks of the format are not fields and would otherwise be reported as unknown
            // names.
            if (used[i] || IsReservedMember(name)) continue;
            const std::vector<std::string> names = engine::FieldNames(*record.Of);
            engine::LogWarning("A stored {} has no field '{}'", record.Of->Name,
                               engine::UnknownName(record.Of->Name + " field", name, names));
        }
    }

    void ReadList(const Json& node, Value into, int depth) {
        const Type& type = *into.Of;
        if (node.Is() != Json::Kind::Array) {
            if (!node.IsNull()) Mismatch(node, type);
            return;
        }
        // The full length is set before any element is read. Growing the list on the way could
        // move elements whose addresses `Define` has already noted.
        type.Resize(into.Data, node.Items().size());
        for (size_t i = 0; i < node.Items().size(); ++i) {
            Read(node.Items()[i], {&type.Element(), type.At(into.Data, i)}, depth + 1);
        }
    }

    void ReadMap(const Json& node, Value into, int depth) {
        const Type& type = *into.Of;
        const bool textKeys = IsA(type.Key(), typeid(std::string));
        // The expected shape follows from the key type, as in `WriteMap`: an object for text keys,
        // a list of entries for others.
        if (node.Is() != (textKeys ? Json::Kind::Object : Json::Kind::Array)) {
            if (!node.IsNull()) Mismatch(node, type);
            return;
        }
        // The stored entries replace the old ones instead of joining them. It comes after the
        // shape test, so a mismatch leaves the map as it was.
        type.Resize(into.Data, 0);
        if (textKeys) {
            for (const auto& [name, value] : node.Members()) {
                // Skips the "$type" that a named map carries among its entries.
                if (IsReservedMember(name)) continue;
                std::string key = name;
                Read(value, {&type.Element(), type.Insert(into.Data, &key)}, depth + 1);
            }
            return;
        }
        for (const Json& entry : node.Items()) {
            const Json* key = entry.Find(kKey);
            const Json* value = entry.Find(kValue);
            // One malformed entry is logged and passed over, and the entries after it are still
            // read.
            if (!key || !value) {
                Mismatch(entry, type, "an entry is an object of \"Key\" and \"Value\"");
                continue;
            }
            // The key is read in full before `Insert`, since the slot for the value is found by
            // it.
            const Boxed made = Boxed::Default(type.Key());
            Read(*key, {made.Of, made.Data.get()}, depth + 2);
            Read(*value, {&type.Element(), type.Insert(into.Data, made.Data.get())}, depth + 2);
        }
    }

    // Three forms are taken: null lets go of the object, "$ref" shares one already read, and any
    // other object makes a new one.
    void ReadOwned(const Json& node, Value into, int depth) {
        const Type& type = *into.Of;
        const Type& base = type.Element();
        if (node.IsNull()) return type.Hold(into.Data, nullptr);
        if (!node.IsObject()) return Mismatch(node, type);
        if (const Json* ref = node.Find(kRef)) {
            const Defined& target = Lookup(*ref);
            // The base part of an object may lie at another address than the object itself, so the
            // pointer has to be converted before it is held.
            const Value part = engine::AsBase({target.Of, target.Data}, base);
            if (!target.Holder || !part) {
                throw SerializerError(fmt::format("'$ref' {} names a {}, which cannot stand for a {}", Id(*ref),
                                                  target.Of->Name, base.Name));
            }
            // Points at the base part but shares the count of the whole object, so it is destroyed
            // as a whole once the last owner lets go.
            return type.Hold(into.Data, std::shared_ptr<void>(target.Holder, part.Data));
        }
        const Json* name = node.Find(kType);
        // Without a name the declared class is meant, which matches when `WriteValue` leaves
        // "$type" out.
        const Type& made = name ? ResolveDerived(*name, type, base) : base;
        // A named class that cannot be made is an error in the text. An unnamed one means that the
        // declared class cannot be made, so the place keeps its value with a warning.
        if (!made.Make) {
            if (name) throw SerializerError(fmt::format("'$type' names {}, which cannot be made", made.Name));
            return Mismatch(node, type, "it does not name its class");
        }
        const std::shared_ptr<void> object = made.Make();
        const Value record{&made, object.get()};
        type.Hold(into.Data, std::shared_ptr<void>(object, engine::AsBase(record, base).Data));
        // Defined with the address and class of the whole object, not of the base part, so that a
        // later link can convert it to whatever base its own place needs.
        Define(node, record, object);
        ReadFields(node, record, depth);
    }

    void ReadReference(const Json& node, Value into) {
        const Type& type = *into.Of;
        if (node.IsNull()) {
            type.Point(into.Data, nullptr);
            return;
        }
        // A reference does not own its target, so an object written out in full here would have no
        // owner; a link is the one form accepted besides null.
        const Json* ref = node.IsObject() ? node.Find(kRef) : nullptr;
        if (!ref) return Mismatch(node, type, "a reference is written as \"$ref\"");
        const Defined& target = Lookup(*ref);
        // Needs no holder, unlike `ReadOwned`, so an object held in place is a valid target. Its
        // class must be a tracked one, though.
        engine::Tracked* tracked = target.Of->AsTracked ? target.Of->AsTracked(target.Data) : nullptr;
        // `Point` has the last word on whether the target fits the declared class, and a false
        // from it is treated like an untracked target.
        if (!tracked || !type.Point(into.Data, tracked)) {
            throw SerializerError(
                fmt::format("'$ref' {} names a {}, which cannot stand for a {}", Id(*ref), target.Of->Name, type.Name));
        }
    }

    void ReadOpaque(const Json& node, Value into, int depth) {
        const Type& type = *into.Of;
        // A component missing from the text keeps its value: {"x":1} changes x and leaves y alone.
        // Other members, such as "$type", are ignored.
        const auto components = [&](std::initializer_list<std::pair<const char*, float*>> parts) {
            if (!node.IsObject()) return Mismatch(node, type);
            for (const auto& [name, part] : parts) {
                const Json* member = node.Find(name);
                if (member) ReadScalar(*member, engine::ValueOf(*part));
            }
        };
        if (IsA(type, typeid(engine::Vec2))) {
            auto& v = As<engine::Vec2>(into.Data);
            return components({{"x", &v.x}, {"y", &v.y}});
        }
        if (IsA(type, typeid(engine::Vec3))) {
            auto& v = As<engine::Vec3>(into.Data);
            return components({{"x", &v.x}, {"y", &v.y}, {"z", &v.z}});
        }
        if (IsA(type, typeid(engine::Vec4))) {
            auto& v = As<engine::Vec4>(into.Data);
            return components({{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}});
        }
        if (IsA(type, typeid(engine::Quat))) {
            auto& q = As<engine::Quat>(into.Data);
            return components({{"x", &q.x}, {"y", &q.y}, {"z", &q.z}, {"w", &q.w}});
        }
        if (IsA(type, typeid(engine::Color))) {
            auto& c = As<engine::Color>(into.Data);
            return components({{"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}});
        }
        if (IsA(type, typeid(engine::DateTime))) {
            const Json& content = Content(node);
            const std::optional<engine::DateTime> date =
                content.Is() == Json::Kind::String ? ParseDateText(content.Text()) : std::nullopt;
            // Covers both a value that is not a text and a text that `ParseDateText` cannot read;
            // the old date stays.
            if (!date) return Mismatch(content, type, "a date is written as 2024-05-01T10:20:30.0000000+03:00");
            As<engine::DateTime>(into.Data) = *date;
            return;
        }
        if (IsA(type, typeid(Boxed))) {
            // No hint, because the declared type is just a box. Null, a bare list or an object
            // without "$type" leaves the box empty, whatever it held before.
            As<Boxed>(into.Data) = ReadAny(node, nullptr, depth + 1);
            return;
        }
        // `LeaveOut` stored null for such types, so null passes without a second warning.
        if (!node.IsNull()) Mismatch(node, type, "it has no stored form");
    }

    // Keyed by the text of the id. It lasts as long as the reader, so ids have no meaning beyond
    // one text.
    std::unordered_map<std::string, Defined> defined;
};

}  // namespace

// "$version" belongs to the set too, so a record that has it raises no warning about an unknown
// field, and a map with text keys neither writes nor reads it as a key.
bool IsReservedMember(std::string_view name) {
    return name == kType || name == kContent || name == kId || name == kRef || name == kVersion;
}

std::string WriteGraph(Value value, bool declaredAny) {
    // A new writer for each call, so numbering starts at 1 again and equal graphs do not depend on
    // what was written earlier.
    return Writer().Write(value, declaredAny);
}

void ReadGraph(const Json& text, Value into) {
    // The outermost record counts as held in place: references in the text may point to it, but no
    // owner or box can share it.
    Reader().Read(text, into, 0);
}

Boxed ReadGraphAny(const Json& text, const Type* hint) {
    // An outermost record is made with a holder here, unlike in `ReadGraph`, so objects inside it
    // may share ownership of it.
    return Reader().ReadAny(text, hint, 0);
}

}  // namespace game
