/*
 * Maps types to their names in stored text and back again, using a fixed table of plain kinds and
 * a second one that other source files fill. StoredName looks in both tables and otherwise builds
 * a name from the type's structure. ResolveStoredName searches the same tables in the same order,
 * then compares the name with the declared type and what that may hold.
 */
#include "game/foundation/save/StoredNames.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/platform/Clock.h"

namespace game {
namespace {

using engine::Kind;
using engine::Type;
using engine::TypeGetter;
using engine::TypeOf;

// Of is called only when a table is searched, so registering a type does not yet ask for its Type
// object. Name is kept as a bare pointer and must outlive the table, as a string literal does.
struct Named {
    TypeGetter Of;
    const char* Name;
    bool Flags = false;
};

/// The plain kinds, which every place may hold.
const std::vector<Named>& PlainKinds() {
    static const std::vector<Named> kinds = {
        {&TypeOf<bool>, "System.Boolean"},
        {&TypeOf<int>, "System.Int32"},
        {&TypeOf<int64_t>, "System.Int64"},
        {&TypeOf<float>, "System.Single"},
        {&TypeOf<double>, "System.Double"},
        {&TypeOf<std::string>, "System.String"},
        {&TypeOf<engine::DateTime>, "System.DateTime"},
        {&TypeOf<engine::Vec2>, "Vector2"},
        {&TypeOf<engine::Vec3>, "Vector3"},
        {&TypeOf<engine::Vec4>, "Vector4"},
        {&TypeOf<engine::Quat>, "Quaternion"},
        {&TypeOf<engine::Color>, "Color"},
        {&TypeOf<engine::Boxed>, "System.Object"},
    };
    return kinds;
}

/// Filled before main() starts, and constant from then on.
std::vector<Named>& Registered() {
    // Created on the first call, so that registrations from static initialisers in other files
    // find it ready whatever order they run in.
    static std::vector<Named> names;
    return names;
}

const char* NameIn(const std::vector<Named>& table, const Type& type) {
    for (const Named& named : table) {
        if (&named.Of() == &type) return named.Name;
    }
    return nullptr;
}

const Type* TypeIn(const std::vector<Named>& table, std::string_view name) {
    for (const Named& named : table) {
        if (named.Name == name) return &named.Of();
    }
    return nullptr;
}

/// `declared`, or a class derived from it, by that name.
const Type* MatchAmong(std::string_view name, const Type& declared, int depth) {
    constexpr int kDeepestNesting = 8;
    if (depth > kDeepestNesting) return nullptr;
    // StoredName sees through pointers and optionals, so the name of the element itself matches
    // the outer type here, before any look inside.
    if (StoredName(declared) == name) return &declared;
    switch (declared.Is) {
        case Kind::Record:
            for (const Type* derived : engine::TypesDerivedFrom(declared)) {
                if (StoredName(*derived) == name) return derived;
            }
            return nullptr;
        case Kind::Owned:
        case Kind::Optional: return declared.Element ? MatchAmong(name, declared.Element(), depth + 1) : nullptr;
        default: return nullptr;
    }
}

}  // namespace

// The result exists to initialise the static bool that the macros declare, which makes the call
// run at start-up.
bool RegisterStoredName(TypeGetter type, const char* name, bool flags) {
    Registered().push_back({type, name, flags});
    return true;
}

bool IsFlags(const Type& type) {
    for (const Named& named : Registered()) {
        if (&named.Of() == &type) return named.Flags;
    }
    return false;
}

std::string StoredName(const Type& type) {
    if (const char* plain = NameIn(PlainKinds(), type)) return plain;
    if (const char* registered = NameIn(Registered(), type)) return registered;
    switch (type.Is) {
        case Kind::Record: return type.StoredName.empty() ? type.Name : type.StoredName;
        case Kind::List: return "System.Collections.Generic.List[" + StoredName(type.Element()) + "]";
        // Names nest: a map from int to bool gives
        // "System.Collections.Generic.Dictionary[System.Int32,System.Boolean]".
        case Kind::Map:
            return "System.Collections.Generic.Dictionary[" + StoredName(type.Key()) + "," +
                   StoredName(type.Element()) + "]";
        case Kind::Owned:
        case Kind::Optional: return StoredName(type.Element());
        default: return type.StoredName.empty() ? type.Name : type.StoredName;
    }
}

const Type* ResolveStoredName(std::string_view name, const Type* declared) {
    // Both tables are searched whatever `declared` is, so the type found need not fit the place.
    if (const Type* plain = TypeIn(PlainKinds(), name)) return plain;
    if (const Type* registered = TypeIn(Registered(), name)) return registered;
    return declared ? MatchAmong(name, *declared, 0) : nullptr;
}

}  // namespace game
