#pragma once

#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Enum.h"
#include "engine/core/Ref.h"

// What the loader, the copier and the serialiser know of a C++ type. Classes fill it in through `Fields`.
namespace engine {

class Assets;
class Node;
class Reader;
struct Type;

/// A pointer to a member of any type, kept as its bytes.
using MemberBytes = std::array<std::byte, 2 * sizeof(void*)>;

/// Types refer to each other lazily, as a record may hold a list of itself.
using TypeGetter = const Type& (*)();

struct Field {
    std::string Name;
    TypeGetter ValueType = nullptr;
    bool IsRequired = false;
    MemberBytes Member{};
    void* (*Locate)(void* record, const MemberBytes&) = nullptr;

    /// Content that leaves this field out is an error.
    Field& Required() {
        IsRequired = true;
        return *this;
    }
};

/// A member function that content may call by name, with at most one argument.
struct Operation {
    std::string Name;
    TypeGetter ArgumentType = nullptr;  ///< null without an argument
    MemberBytes Member{};
    void (*Invoke)(void* record, const MemberBytes&, void* argument) = nullptr;
};

/// Some value, together with its type.
struct Value {
    const Type* Of = nullptr;
    void* Data = nullptr;

    explicit operator bool() const { return Data != nullptr; }
};

enum class Kind {
    Bool,
    Int,
    Int64,
    Float,
    Double,
    String,
    Enum,
    Record,     ///< a class with a field table
    List,       ///< std::vector
    Map,        ///< OrderedMap
    Optional,   ///< std::optional
    Reference,  ///< Ref
    Owned,      ///< std::shared_ptr to a record, or to one of a derived class
    Asset,      ///< std::shared_ptr to something with `Load`, shared through the asset cache
    Opaque,     ///< copied whole; read by a function of its own
};

struct Type {
    Kind Is = Kind::Opaque;
    std::string Name;
    const std::type_info* Id = nullptr;

    /// A default value. Null for an abstract class.
    std::shared_ptr<void> (*Make)() = nullptr;
    /// Plain assignment. Null for records, which are copied field by field.
    void (*Assign)(void* to, const void* from) = nullptr;
    /// The type's own way to read content. For a record it is a shorthand, used for anything but a map.
    void (*Read)(void* value, const Node&, Reader&) = nullptr;

    /// What a list, map, optional or pointer holds.
    TypeGetter Element = nullptr;

    // Records
    std::vector<Field> Fields;
    std::vector<Operation> Operations;
    TypeGetter Base = nullptr;
    void* (*ToBase)(void* record) = nullptr;
    Tracked* (*MakeTracked)() = nullptr;  ///< a new one on the heap, for a class derived from `Tracked`
    int Order = 0;                        ///< see `Fields::Order`
    std::string StoredName;               ///< see `Fields::StoredAs`
    /// The record as the `Tracked` it is, for a class derived from it.
    Tracked* (*AsTracked)(void* record) = nullptr;

    // Enumerations
    std::span<const EnumMember> Members;
    int (*GetEnum)(const void*) = nullptr;
    void (*SetEnum)(void*, int) = nullptr;

    // Lists, optionals (of size 0 or 1) and maps
    size_t (*Size)(const void*) = nullptr;
    void (*Resize)(void*, size_t) = nullptr;  ///< a map only to 0
    void* (*At)(void*, size_t) = nullptr;
    TypeGetter Key = nullptr;
    void* (*KeyAt)(void*, size_t) = nullptr;
    void* (*Insert)(void* map, const void* key) = nullptr;  ///< the value under the key, new if need be

    // References
    Tracked* (*Target)(const void* ref) = nullptr;
    bool (*Point)(void* ref, Tracked* target) = nullptr;  ///< false when the target is of another class

    // Owned records and assets
    Value (*Held)(const void* pointer) = nullptr;  ///< as its most derived class
    /// `record` points to the part of the new value that is an `Element`.
    void (*Hold)(void* pointer, std::shared_ptr<void> record) = nullptr;
    std::shared_ptr<void> (*Load)(Assets&, const std::string& path) = nullptr;  ///< past the cache
    const std::type_info* AssetId = nullptr;

    bool DerivesFrom(const Type& base) const;
};

/// A registered class, or null.
const Type* FindType(std::string_view name);
const Type* FindType(const std::type_info& id);
/// Every registered class that derives from `base`, itself included, in order of name.
std::vector<const Type*> TypesDerivedFrom(const Type& base);
bool RegisterType(const std::type_info& id, TypeGetter type);

/// The object as its most derived class; empty when that class is not registered.
Value Reflect(Tracked& object);
/// The part of a record that is a `base`; empty when it is none.
Value AsBase(Value record, const Type& base);

/// Visits the fields of a record, those of a derived class before those of its base.
void ForEachField(Value record, const std::function<void(const Field&, Value)>& visit);
/// Empty without such a field.
Value FindField(Value record, std::string_view name);

/// An operation of one particular record.
struct BoundOperation {
    const Operation* Of = nullptr;
    void* Record = nullptr;

    explicit operator bool() const { return Of != nullptr; }
    /// `argument` is of the operation's `ArgumentType`.
    void operator()(void* argument = nullptr) const { Of->Invoke(Record, Of->Member, argument); }
};

BoundOperation FindOperation(Value record, std::string_view name);
std::vector<std::string> FieldNames(const Type& type);

/// Gives the target that a copied reference is to have in place of the original's.
using Remap = std::function<Tracked*(Tracked*)>;

/// A deep copy of what the field tables list. Assets stay shared.
void CopyValue(const Type& type, void* to, const void* from, const Remap& remap = {});

/// Gives an owned pointer a new default `derived`, and returns that.
Value Emplace(Value pointer, const Type& derived);

/// A value of a type known only at run time. As a field it is copied like the value it holds.
struct Boxed {
    const Type* Of = nullptr;
    std::shared_ptr<void> Data;

    static Boxed Default(const Type& type) { return {&type, type.Make()}; }
};

}  // namespace engine
