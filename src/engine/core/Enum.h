#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Names of the members of an `enum class`, read from the compiler's own spelling of them.
namespace engine {

/// The values searched for members. Specialise it for an enumeration that reaches further.
template <class E>
inline constexpr std::pair<int, int> kEnumRange{-1, 63};

struct EnumMember {
    std::string_view Name;
    int Value = 0;
};

namespace detail {

template <auto... Values>
constexpr const char* SpellValues() {
    return __PRETTY_FUNCTION__;
}

template <class E, int... Offsets>
constexpr const char* SpellRange(std::integer_sequence<int, Offsets...>) {
    return SpellValues<static_cast<E>(kEnumRange<E>.first + Offsets)...>();
}

std::vector<EnumMember> ParseSpelling(std::string_view spelling, int firstValue);

}  // namespace detail

/// In rising order of value.
template <class E>
std::span<const EnumMember> EnumMembers() {
    constexpr int kCount = kEnumRange<E>.second - kEnumRange<E>.first + 1;
    static const auto members =
        detail::ParseSpelling(detail::SpellRange<E>(std::make_integer_sequence<int, kCount>{}), kEnumRange<E>.first);
    return members;
}

template <class E>
std::vector<E> EnumValues() {
    std::vector<E> values;
    for (const EnumMember& member : EnumMembers<E>()) values.push_back(static_cast<E>(member.Value));
    return values;
}

/// Empty for a value that is no member.
template <class E>
std::string_view EnumName(E value) {
    for (const EnumMember& member : EnumMembers<E>()) {
        if (member.Value == static_cast<int>(value)) return member.Name;
    }
    return {};
}

template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    for (const EnumMember& member : EnumMembers<E>()) {
        if (member.Name == name) return static_cast<E>(member.Value);
    }
    return std::nullopt;
}

}  // namespace engine
