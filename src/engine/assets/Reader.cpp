/*
 * Turns parsed `Node` content into typed values in memory, guided by the type description that
 * travels with the destination. `Read` picks a handler by kind, and the handlers for records,
 * lists, maps and owned objects call `Read` again for their parts, so one call fills a whole tree.
 * Values are written in place as they are reached, so a `ContentError` can leave the destination
 * partly filled.
 */
#include "engine/assets/Reader.h"

#include "engine/core/Curve.h"

namespace engine {
namespace {

// The cast is unchecked, so `T` must be exactly the type that `into.Of` describes.
template <class T>
void Store(Value into, T value) {
    *static_cast<T*>(into.Data) = std::move(value);
}

template <class Key>
void CheckRising(const Node& where, const std::vector<Key>& keys) {
    // Runs after each key is added, so comparing the last two is enough and the error lands on the
    // key at fault. Equal times pass: 0, 1, 1 is accepted, while 0, 2, 1 fails at the third key.
    if (keys.size() > 1 && keys.back().Time < keys[keys.size() - 2].Time) where.Fail("keys must be in order of time");
}

Curve ReadCurve(const Node& node) {
    if (node.IsScalar()) return Curve::Constant(node.Float());
    Curve curve;
    if (node.IsMap()) {
        node.AllowKeys({"Keys", "Wrap"});
        if (const Node* wrap = node.Find("Wrap")) curve.Wrap = Reader().Read<WrapMode>(*wrap);
    }
    // A bare list and the `Keys` of a map take the same path from here. A null node gives a curve
    // without keys.
    for (const Node& key : (node.IsMap() ? node.At("Keys") : node).Items()) {
        const auto parts = key.Items();
        if (parts.size() != 2 && parts.size() != 3) key.Fail("expected [time, value] or [time, value, slope]");
        curve.Keys.push_back({parts[0].Float(), parts[1].Float()});
        if (parts.size() == 3) curve.Keys.back().Slope = parts[2].Float();
        CheckRising(key, curve.Keys);
    }
    return curve;
}

Gradient ReadGradient(const Node& node) {
    if (node.IsScalar()) return {{{0, node.AsColor()}}};
    Gradient gradient;
    for (const Node& key : node.Items()) {
        if (key.Items().size() != 2) key.Fail("expected [time, colour]");
        gradient.Keys.push_back({key.Items()[0].Float(), key.Items()[1].AsColor()});
        CheckRising(key, gradient.Keys);
    }
    return gradient;
}

void ReadBuiltIn(const Node& node, Value into) {
    const std::type_info& id = *into.Of->Id;
    if (id == typeid(Vec3)) return Store(into, node.AsVec3());
    if (id == typeid(Vec2)) return Store(into, node.AsVec2());
    if (id == typeid(Vec4)) return Store(into, node.AsVec4());
    if (id == typeid(Quat)) return Store(into, node.AsRotation());
    if (id == typeid(Color)) return Store(into, node.AsColor());
    if (id == typeid(Curve)) return Store(into, ReadCurve(node));
    if (id == typeid(Gradient)) return Store(into, ReadGradient(node));
    // A field that is itself a `Node` takes the content as it stands, uninterpreted.
    if (id == typeid(Node)) return Store(into, node);
    node.Fail(fmt::format("a {} cannot be set from content", into.Of->Name));
}

}  // namespace

void Reader::Read(const Node& node, Value into) {
    const Type& type = *into.Of;
    // A type's own `Read` goes first, except for a record written as a map, which is read field by
    // field. Such a record can therefore also accept a short form, such as a scalar.
    if (type.Read && !(type.Is == Kind::Record && node.IsMap())) return type.Read(into.Data, node, *this);
    switch (type.Is) {
        case Kind::Bool: return Store(into, node.Bool());
        case Kind::Int: return Store(into, node.Int());
        case Kind::Int64: return Store(into, node.Int64());
        case Kind::Float: return Store(into, node.Float());
        case Kind::Double: return Store(into, node.Double());
        case Kind::String: return Store(into, node.Text());
        case Kind::Enum: return ReadEnum(node, into);
        case Kind::Record: return ReadFields(node, into);
        case Kind::List: return ReadList(node, into);
        case Kind::Map: return ReadMap(node, into);
        case Kind::Reference: return ReadReference(node, into);
        case Kind::Owned: return ReadOwned(node, into);
        case Kind::Asset: return ReadAsset(node, into);
        case Kind::Opaque: return ReadBuiltIn(node, into);
        case Kind::Optional:
            // The size stands for presence: 0 empties the optional, and 1 makes the element that
            // the next line fills.
            type.Resize(into.Data, node.IsNull() ? 0 : 1);
            if (!node.IsNull()) Read(node, {&type.Element(), type.At(into.Data, 0)});
    }
}

void Reader::ReadFields(const Node& map, Value record, std::initializer_list<std::string_view> skip) {
    for (const Node::Entry& entry : map.Entries()) {
        if (std::find(skip.begin(), skip.end(), entry.Name()) != skip.end()) continue;
        const Value field = FindField(record, entry.Name());
        if (!field) entry.Key.Fail(UnknownName(record.Of->Name + " field", entry.Name(), FieldNames(*record.Of)));
        Read(entry.Value, field);
    }
    // Required fields are checked last, so a misspelt key is reported at its own place before the
    // field it failed to set. A required field written as null counts as missing.
    ForEachField(record, [&](const Field& field, Value) {
        if (!field.IsRequired) return;
        const Node* given = map.Find(field.Name);
        if (!given || given->IsNull()) map.Fail(fmt::format("{} needs '{}'", record.Of->Name, field.Name));
    });
}

const Type& Reader::ClassNamed(std::string_view name, const Node& where, const Type& base) {
    const Type* type = FindType(name);
    // A class without `Make` cannot be created, so it is refused here and left out of the valid
    // names below.
    if (type && type->Make && type->DerivesFrom(base)) return *type;
    std::vector<std::string> valid;
    for (const Type* candidate : TypesDerivedFrom(base)) {
        if (candidate->Make) valid.push_back(candidate->Name);
    }
    where.Fail(UnknownName(base.Name, name, valid));
}

void Reader::ReadReference(const Node& node, Value) {
    node.Fail("objects cannot be referred to from this kind of file");
}

void Reader::ReadEnum(const Node& node, Value into) {
    std::vector<std::string> valid;
    for (const EnumMember& member : into.Of->Members) {
        if (member.Name == node.Text()) return into.Of->SetEnum(into.Data, member.Value);
        valid.emplace_back(member.Name);
    }
    node.Fail(UnknownName(into.Of->Name, node.Text(), valid));
}

void Reader::ReadList(const Node& node, Value into) {
    const auto items = node.Items();
    // The list gets its full size before any element is read, so the loop never has to grow it.
    // Null content gives size 0.
    into.Of->Resize(into.Data, items.size());
    for (size_t i = 0; i < items.size(); ++i) Read(items[i], {&into.Of->Element(), into.Of->At(into.Data, i)});
}

void Reader::ReadMap(const Node& node, Value into) {
    // Emptied first, so content replaces a default map instead of merging into it.
    into.Of->Resize(into.Data, 0);
    for (const Node::Entry& entry : node.Entries()) {
        // The key is read into a box of its own, because `Insert` needs the finished key before it
        // can give the place for the value.
        const Boxed key = Boxed::Default(into.Of->Key());
        Read(entry.Key, {key.Of, key.Data.get()});
        Read(entry.Value, {&into.Of->Element(), into.Of->Insert(into.Data, key.Data.get())});
    }
}

void Reader::ReadOwned(const Node& node, Value into) {
    if (node.IsNull()) return into.Of->Hold(into.Data, nullptr);
    const Type& base = into.Of->Element();
    // `type` may be left out when the base class can itself be created; otherwise `At` demands it.
    // `ReadFields` skips it below because it picks the class and is not a field.
    const Node* name = base.Make ? node.Find("type") : &node.At("type");
    ReadFields(node, Emplace(into, name ? ClassNamed(name->Text(), *name, base) : base), {"type"});
}

void Reader::ReadAsset(const Node& node, Value into) {
    // A described asset may be written in place, and is then shared by the copies of its holder only.
    if (node.IsNull() || (node.IsMap() && into.Of->Element)) return ReadOwned(node, into);
    if (!assets) node.Fail("assets cannot be named in this kind of file");
    const std::string& path = assets->Require(node);
    try {
        into.Of->Hold(into.Data, assets->Get(*into.Of->AssetId, path, into.Of->Load));
    } catch (const ContentError& error) {
        // The inner error's text, with its own file and line, becomes the problem reported at the
        // node that named the asset.
        node.Fail(error.what());
    }
}

}  // namespace engine
