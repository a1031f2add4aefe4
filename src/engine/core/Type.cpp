/*
 * Looks up registered classes and works on their values through type tables alone, without knowing
 * the C++ types. A Value pairs a table with an address, and the walks over fields and operations
 * climb from the derived class to its bases, adjusting that address at each level. CopyValue
 * recurses through records, containers and owned pointers, and is the centre of the copying
 * helpers. Registration has to come before any lookup that relies on it.
 */
#include "engine/core/Type.h"

#include <map>
#include <typeindex>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Names.h"

namespace engine {
namespace {

/// Filled before main() starts, and constant from then on.
struct Registry {
    // The transparent comparison lets a string_view be looked up without building a string.
    std::map<std::string, TypeGetter, std::less<>> byName;
    std::unordered_map<std::type_index, TypeGetter> byId;
};

// Built on first use, so registration from static initialisers works in whatever order they run.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

const Type* BaseOf(const Type& type) {
    return type.Base ? &type.Base() : nullptr;
}

// ToBase may shift the address, as a base need not lie at the start of the derived object. Past
// the root the Value is empty, which ends the loops that climb.
Value BaseOf(Value record) {
    return record.Of->Base ? Value{&record.Of->Base(), record.Of->ToBase(record.Data)} : Value{};
}

// Both records must be of the same type, since they climb their bases in step and the fields of
// one locate the members of both.
void CopyRecord(Value to, Value from, const Remap& remap) {
    for (; to; to = BaseOf(to), from = BaseOf(from)) {
        for (const Field& field : to.Of->Fields) {
            CopyValue(field.ValueType(), field.Locate(to.Data, field.Member), field.Locate(from.Data, field.Member),
                      remap);
        }
    }
}

void CopyMap(const Type& type, void* to, void* from, const Remap& remap) {
    type.Resize(to, 0);
    for (size_t i = 0; i < type.Size(from); ++i) {
        // Each key is copied into a fresh default value first, so that it goes through CopyValue
        // like everything else before Insert reads it.
        const Boxed key = Boxed::Default(type.Key());
        CopyValue(*key.Of, key.Data.get(), type.KeyAt(from, i), remap);
        CopyValue(type.Element(), type.Insert(to, key.Data.get()), type.At(from, i), remap);
    }
}

void CopyBoxed(Boxed& to, const Boxed& from, const Remap& remap) {
    to = from.Of ? Boxed::Default(*from.Of) : Boxed{};
    if (from.Of) CopyValue(*from.Of, to.Data.get(), from.Data.get(), remap);
}

// Names of the derived class come before those of its bases, and a name used at two levels appears
// twice.
template <class Entry>
std::vector<std::string> NamesIn(const Type& type, std::vector<Entry> Type::*table) {
    std::vector<std::string> names;
    for (const Type* level = &type; level; level = BaseOf(*level)) {
        for (const Entry& entry : level->*table) names.push_back(entry.Name);
    }
    return names;
}

}  // namespace

std::shared_ptr<void> detail::Own(void* value, void (*destruct)(void*)) {
    // Destruction and release are separate steps, so the value must have been constructed in
    // memory from a plain operator new.
    return {value, [destruct](void* owned) {
                destruct(owned);
                ::operator delete(owned);
            }};
}

bool Type::DerivesFrom(const Type& base) const {
    // Types are compared by address, so a getter must return the same object at each call.
    return this == &base || (Base && Base().DerivesFrom(base));
}

const Type* FindType(std::string_view name) {
    const auto found = TheRegistry().byName.find(name);
    return found == TheRegistry().byName.end() ? nullptr : &found->second();
}

const Type* FindType(const std::type_info& id) {
    const auto found = TheRegistry().byId.find(id);
    return found == TheRegistry().byId.end() ? nullptr : &found->second();
}

std::vector<const Type*> TypesDerivedFrom(const Type& base) {
    std::vector<const Type*> types;
    for (const auto& [name, type] : TheRegistry().byName) {
        if (type().DerivesFrom(base)) types.push_back(&type());
    }
    return types;
}

bool RegisterType(const std::type_info& id, TypeGetter type) {
    const std::string name = ClassName(id);
    // The scopes are already stripped, so engine::Door and game::Door would both be "Door" and
    // clash here.
    if (!TheRegistry().byName.emplace(name, type).second) {
        throw FatalError(fmt::format("two classes are registered as '{}'", name));
    }
    TheRegistry().byId.emplace(id, type);
    return true;
}

Value Reflect(Tracked& object) {
    const Type* type = FindType(typeid(object));
    // The cast to void* gives the start of the most derived object, which is what typeid names and
    // the table's accessors expect.
    return type ? Value{type, dynamic_cast<void*>(&object)} : Value{};
}

Value AsBase(Value record, const Type& base) {
    while (record && record.Of != &base) record = BaseOf(record);
    return record;
}

void ForEachField(Value record, const std::function<void(const Field&, Value)>& visit) {
    for (; record; record = BaseOf(record)) {
        for (const Field& field : record.Of->Fields) {
            visit(field, {&field.ValueType(), field.Locate(record.Data, field.Member)});
        }
    }
}

Value FindField(Value record, std::string_view name) {
    for (; record; record = BaseOf(record)) {
        for (const Field& field : record.Of->Fields) {
            // The first match wins, so a field of a derived class hides one of the same name in
            // its base.
            if (field.Name == name) return {&field.ValueType(), field.Locate(record.Data, field.Member)};
        }
    }
    return {};
}

BoundOperation FindOperation(Value record, std::string_view name) {
    for (; record; record = BaseOf(record)) {
        for (const Operation& operation : record.Of->Operations) {
            if (operation.Name == name) return {&operation, record.Data};
        }
    }
    return {};
}

std::vector<std::string> FieldNames(const Type& type) {
    return NamesIn(type, &Type::Fields);
}

void CopyValue(const Type& type, void* to, const void* from, const Remap& remap) {
    void* source = const_cast<void*>(from);  // The accessors serve reading and writing alike.
    switch (type.Is) {
        case Kind::Record: CopyRecord({&type, to}, {&type, source}, remap); break;
        case Kind::Map: CopyMap(type, to, source, remap); break;
        case Kind::List:
        case Kind::Optional:
            // The target gets its full size first, then each element is overwritten in place. An
            // empty optional has size 0 and so clears the target.
            type.Resize(to, type.Size(from));
            for (size_t i = 0; i < type.Size(from); ++i) {
                CopyValue(type.Element(), type.At(to, i), type.At(source, i), remap);
            }
            break;
        case Kind::Reference: {
            Tracked* target = type.Target(from);
            // Null references skip the remap; without a remap, the copy points to the original's
            // target.
            type.Point(to, target && remap ? remap(target) : target);
            break;
        }
        case Kind::Owned:
            if (const Value held = type.Held(from)) {
                // Held reports the most derived class and Emplace makes a new one of it, so a
                // derived record behind a base pointer is copied whole and not shared.
                CopyRecord(Emplace({&type, to}, *held.Of), held, remap);
            } else {
                type.Hold(to, nullptr);
            }
            break;
        default:
            // Boxed has to be copied through its inner type: plain assignment would leave both
            // boxes sharing one value through the shared_ptr.
            if (*type.Id == typeid(Boxed)) {
                CopyBoxed(*static_cast<Boxed*>(to), *static_cast<const Boxed*>(from), remap);
            } else {
                type.Assign(to, from);
            }
    }
}

// `derived` must have a Make, so it can't be abstract, and must derive from the pointer's element
// type.
Value Emplace(Value pointer, const Type& derived) {
    const std::shared_ptr<void> made = derived.Make();
    const Value record{&derived, made.get()};
    // The stored pointer shares ownership of the whole object but points to its Element part,
    // which may lie at another address. The caller gets the full record, to fill in the derived
    // fields too.
    pointer.Of->Hold(pointer.Data, {made, AsBase(record, pointer.Of->Element()).Data});
    return record;
}

}  // namespace engine
