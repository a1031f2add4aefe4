#pragma once

#include <cstring>
#include <optional>

#include "engine/core/Names.h"
#include "engine/core/OrderedMap.h"
#include "engine/core/Type.h"

/// Lets content and stored text name a class. Goes in the class's .cpp, inside its namespace.
#define REGISTER_TYPE(Class)                               \
    [[maybe_unused]] static const bool registered##Class = \
        ::engine::RegisterType(typeid(Class), &::engine::TypeOf<Class>)

namespace engine {

template <class T>
const Type& TypeOf();

/// The table of a class's designer-set fields and callable operations, filled in by its
///     static void Describe(Fields<SteamVent>& fields);
/// A class with nothing to add to its base's table needs no `Describe`.
///
/// A field may be a bool, int, int64_t, float, double, std::string, enumeration, vector, rotation, colour, curve,
/// gradient or described record; a `Ref`; a `std::shared_ptr` to an asset or a record; a class with
///     static T Read(const Node&);   or   static T Read(const Node&, Reader&);
/// or a std::vector, std::optional or OrderedMap of any of these.
template <class T>
class Fields {
public:
    explicit Fields(Type& type) : type(type) {}

    /// Takes over the fields, operations and order of a base class.
    template <class Base>
    void Extends() {
        type.Base = &TypeOf<Base>;
        type.ToBase = [](void* record) -> void* { return static_cast<Base*>(static_cast<T*>(record)); };
        if (type.Order == 0) type.Order = TypeOf<Base>().Order;
    }

    template <class Member, class Class>
    Field& Add(const char* name, Member Class::*member) {
        return type.Fields.emplace_back(Field{name, &TypeOf<Member>, false, Pack(member), &Locate<Member, Class>});
    }

    /// For wired listeners and animation events.
    template <class Result, class Class>
    void Operation(const char* name, Result (Class::*method)()) {
        const auto invoke = [](void* record, const MemberBytes& bytes, void*) {
            (static_cast<T*>(record)->*Unpack<decltype(method)>(bytes))();
        };
        type.Operations.push_back({name, nullptr, Pack(method), invoke});
    }
    template <class Result, class Class, class Parameter>
    void Operation(const char* name, Result (Class::*method)(Parameter)) {
        using Argument = std::remove_cvref_t<Parameter>;
        const auto invoke = [](void* record, const MemberBytes& bytes, void* argument) {
            (static_cast<T*>(record)->*Unpack<decltype(method)>(bytes))(*static_cast<Argument*>(argument));
        };
        type.Operations.push_back({name, &TypeOf<Argument>, Pack(method), invoke});
    }

    /// Components of a lower order are created, started and updated before those of a higher one. The default is 0.
    void Order(int order) { type.Order = order; }

    /// The dotted name that stands for this class in stored text.
    void StoredAs(const char* name) { type.StoredName = name; }

private:
    template <class Pointer>
    static MemberBytes Pack(Pointer pointer) {
        MemberBytes bytes{};
        std::memcpy(bytes.data(), &pointer, sizeof pointer);
        return bytes;
    }
    template <class Pointer>
    static Pointer Unpack(const MemberBytes& bytes) {
        Pointer pointer;
        std::memcpy(&pointer, bytes.data(), sizeof pointer);
        return pointer;
    }
    template <class Member, class Class>
    static void* Locate(void* record, const MemberBytes& bytes) {
        return &(static_cast<T*>(record)->*Unpack<Member Class::*>(bytes));
    }

    Type& type;
};

namespace detail {

/// Keeps the code for shared ownership out of every type's own.
std::shared_ptr<void> Own(void* value, void (*destruct)(void*));

template <class T>
T& As(const void* value) {
    return *static_cast<T*>(const_cast<void*>(value));
}

/// The class whose table a `Describe` fills: the class itself, or the base it inherits the function from.
template <class Class>
Class* DescribedBy(void (*)(Fields<Class>&));

template <class T>
concept Described = requires {
    DescribedBy(&T::Describe);
};

template <class T>
concept Loadable = requires(Assets& assets) {
    T::Load(assets, std::string());
};

template <class T>
void Shape(Type& type, T*) {
    if constexpr (Described<T>) {
        using Owner = std::remove_pointer_t<decltype(DescribedBy(&T::Describe))>;
        type.Is = Kind::Record;
        Fields<T> fields(type);
        if constexpr (std::is_same_v<Owner, T>) {
            T::Describe(fields);
            // A class that names no base takes its family's root, as every component does Component.
            if constexpr (requires { typename T::FieldsRoot; }) {
                using Root = typename T::FieldsRoot;
                if constexpr (!std::is_same_v<Root, T> && std::is_base_of_v<Root, T>) {
                    if (!type.Base) fields.template Extends<Root>();
                }
            }
        } else {
            fields.template Extends<Owner>();
        }
        if constexpr (std::is_base_of_v<Tracked, T>) {
            type.AsTracked = [](void* record) -> Tracked* { return static_cast<T*>(record); };
            if constexpr (std::is_default_constructible_v<T>) type.MakeTracked = []() -> Tracked* { return new T(); };
        }
    } else {
        type.Assign = [](void* to, const void* from) { As<T>(to) = As<T>(from); };
        if constexpr (std::is_same_v<T, bool>) type.Is = Kind::Bool;
        if constexpr (std::is_same_v<T, int>) type.Is = Kind::Int;
        if constexpr (std::is_same_v<T, int64_t>) type.Is = Kind::Int64;
        if constexpr (std::is_same_v<T, float>) type.Is = Kind::Float;
        if constexpr (std::is_same_v<T, double>) type.Is = Kind::Double;
        if constexpr (std::is_same_v<T, std::string>) type.Is = Kind::String;
        if constexpr (std::is_enum_v<T>) {
            type.Is = Kind::Enum;
            type.Members = EnumMembers<T>();
            type.GetEnum = [](const void* value) { return static_cast<int>(As<T>(value)); };
            type.SetEnum = [](void* value, int number) { As<T>(value) = static_cast<T>(number); };
        }
    }
    if constexpr (requires(const Node& node, Reader& reader) {
                      { T::Read(node, reader) } -> std::same_as<T>;
                  }) {
        type.Read = [](void* value, const Node& node, Reader& reader) { As<T>(value) = T::Read(node, reader); };
    } else if constexpr (requires(const Node& node) {
                             { T::Read(node) } -> std::same_as<T>;
                         }) {
        type.Read = [](void* value, const Node& node, Reader&) { As<T>(value) = T::Read(node); };
    }
}

template <class T>
void Shape(Type& type, std::vector<T>*) {
    type.Is = Kind::List;
    type.Element = &TypeOf<T>;
    type.Size = [](const void* list) { return As<std::vector<T>>(list).size(); };
    type.Resize = [](void* list, size_t size) { As<std::vector<T>>(list) = std::vector<T>(size); };
    type.At = [](void* list, size_t index) -> void* { return &As<std::vector<T>>(list)[index]; };
}

template <class T>
void Shape(Type& type, std::optional<T>*) {
    type.Is = Kind::Optional;
    type.Element = &TypeOf<T>;
    type.Size = [](const void* optional) -> size_t { return As<std::optional<T>>(optional).has_value(); };
    type.Resize = [](void* optional, size_t size) {
        As<std::optional<T>>(optional).reset();
        if (size > 0) As<std::optional<T>>(optional).emplace(T());
    };
    type.At = [](void* optional, size_t) -> void* { return &*As<std::optional<T>>(optional); };
}

template <class K, class V>
void Shape(Type& type, OrderedMap<K, V>*) {
    using Map = OrderedMap<K, V>;
    type.Is = Kind::Map;
    type.Key = &TypeOf<K>;
    type.Element = &TypeOf<V>;
    type.Size = [](const void* map) { return As<Map>(map).size(); };
    type.Resize = [](void* map, size_t) { As<Map>(map).clear(); };
    type.KeyAt = [](void* map, size_t index) -> void* { return &As<Map>(map).begin()[index].first; };
    type.At = [](void* map, size_t index) -> void* { return &As<Map>(map).begin()[index].second; };
    type.Insert = [](void* map, const void* key) -> void* { return &As<Map>(map)[As<K>(key)]; };
}

template <class T>
void Shape(Type& type, Ref<T>*) {
    type.Is = Kind::Reference;
    type.Name = ClassName(typeid(T));
    type.Target = [](const void* ref) { return dynamic_cast<Tracked*>(As<Ref<T>>(ref).Get()); };
    type.Point = [](void* ref, Tracked* target) {
        As<Ref<T>>(ref) = dynamic_cast<T*>(target);
        return !target || As<Ref<T>>(ref);
    };
}

template <class T>
void Shape(Type& type, std::shared_ptr<T>*) {
    using Pointer = std::shared_ptr<T>;
    using Bare = std::remove_const_t<T>;
    type.Hold = [](void* pointer, std::shared_ptr<void> held) { As<Pointer>(pointer) = static_pointer_cast<T>(held); };
    if constexpr (Described<Bare>) type.Element = &TypeOf<Bare>;
    if constexpr (Loadable<Bare>) {
        type.Is = Kind::Asset;
        type.Assign = [](void* to, const void* from) { As<Pointer>(to) = As<Pointer>(from); };
        type.Name = ClassName(typeid(Bare));
        type.AssetId = &typeid(Bare);
        type.Load = [](Assets& assets, const std::string& path) -> std::shared_ptr<void> {
            return Bare::Load(assets, path);
        };
    } else {
        static_assert(Described<Bare>, "a shared_ptr field holds an asset or a described record");
        type.Is = Kind::Owned;
        type.Held = [](const void* pointer) -> Value {
            Bare* held = const_cast<Bare*>(As<Pointer>(pointer).get());
            if constexpr (std::is_polymorphic_v<Bare>) {
                const Type* derived = held ? FindType(typeid(*held)) : nullptr;
                if (derived) return {derived, dynamic_cast<void*>(held)};
            }
            return {&TypeOf<Bare>(), held};
        };
    }
}

template <class T>
Type MakeType() {
    Type type;
    type.Name = ClassName(typeid(T));
    type.Id = &typeid(T);
    if constexpr (std::is_default_constructible_v<T>) {
        type.Make = [] {
            return Own(::new (::operator new(sizeof(T))) T(),
                       [](void* value) { std::destroy_at(static_cast<T*>(value)); });
        };
    }
    Shape(type, static_cast<T*>(nullptr));
    return type;
}

}  // namespace detail

template <class T>
const Type& TypeOf() {
    static const Type type = detail::MakeType<T>();
    return type;
}

template <class T>
Value ValueOf(T& value) {
    return {&TypeOf<T>(), &value};
}

}  // namespace engine
