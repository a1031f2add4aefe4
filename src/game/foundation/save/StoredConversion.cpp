/*
 * Converts a boxed value to the type of the place that is to receive it, first by structure and
 * then by content. ConvertStoredValue tries an identical type, a pointer place and an optional
 * place in that order, and passes what is left to ConvertPlain. There PlainOf widens the source to
 * one of four alternatives, so that each target kind deals with those instead of every source
 * kind, and WholeOf, RealOf and TextOf draw out what the target needs. The destination is written
 * only once a fitting value is in hand.
 */
#include "game/foundation/save/StoredConversion.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include <fmt/format.h>

#include "engine/platform/Clock.h"
#include "game/foundation/save/DateText.h"

namespace game {
namespace {

using engine::Kind;
using engine::Type;
using engine::Value;

// Nothing is checked here: the caller must have matched T to the type's Kind, or to IsDate, before
// going through it.
template <class T>
T& As(void* data) {
    return *static_cast<T*>(data);
}

/// A whole number, a real one, a text or a date: what the plain kinds have in common.
using Plain = std::variant<int64_t, double, std::string, engine::DateTime>;

// Dates have no case of their own in the switches below, so the default branches recognise one by
// its C++ type. Id is tested first because it may be empty.
bool IsDate(const Type& type) {
    return type.Id && *type.Id == typeid(engine::DateTime);
}

// Widens without loss: an int becomes int64_t, a float becomes double, true becomes 1. A type that
// is neither plain nor a date gives nullopt, which ConvertPlain takes as a refusal.
std::optional<Plain> PlainOf(const Type& type, void* data) {
    switch (type.Is) {
        case Kind::Bool: return Plain(int64_t{As<bool>(data) ? 1 : 0});
        case Kind::Int: return Plain(int64_t{As<int>(data)});
        case Kind::Int64: return Plain(As<int64_t>(data));
        case Kind::Float: return Plain(double{As<float>(data)});
        case Kind::Double: return Plain(As<double>(data));
        case Kind::String: return Plain(As<std::string>(data));
        case Kind::Enum: return Plain(int64_t{type.GetEnum(data)});
        default: return IsDate(type) ? std::optional<Plain>(As<engine::DateTime>(data)) : std::nullopt;
    }
}

// Strips spaces only, so a tab or a line break still makes the parsers refuse the text. The result
// points into the caller's text and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    text = Trimmed(text);
    // from_chars takes a minus sign but not a plus, so "+5" has to lose its sign first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12" gives 12, while "12.5" and "12 kg" stop early and are
    // refused, as is a number beyond 64 bits.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseReal(std::string_view text) {
    text = Trimmed(text);
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Each character is lowered before it is compared, so `word` must be given in lower case. "True"
// passes; the text "1" does not, though the number 1 becomes true through RealOf.
std::optional<bool> ParseBool(std::string_view text) {
    text = Trimmed(text);
    const auto is = [text](std::string_view word) {
        return text.size() == word.size() && std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == b;
               });
    };
    if (is("true")) return true;
    if (is("false")) return false;
    return std::nullopt;
}

/// A whole number of the plain value: a real one rounded half to even, a text parsed.
std::optional<int64_t> WholeOf(const Plain& plain) {
    if (const auto* integer = std::get_if<int64_t>(&plain)) return *integer;
    if (const auto* real = std::get_if<double>(&plain)) {
        // The largest double below 2^63, so that the cast cannot overflow.
        constexpr double kLimit = 9223372036854774784.0;
        // nearbyint follows the current rounding mode, by default half to even: 2.5 gives 2 and
        // 3.5 gives 4.
        const double rounded = std::nearbyint(*real);
        if (!std::isfinite(rounded) || std::abs(rounded) > kLimit) return std::nullopt;
        return static_cast<int64_t>(rounded);
    }
    if (const auto* text = std::get_if<std::string>(&plain)) return ParseInteger(*text);
    return std::nullopt;
}

std::optional<double> RealOf(const Plain& plain) {
    if (const auto* integer = std::get_if<int64_t>(&plain)) return static_cast<double>(*integer);
    if (const auto* real = std::get_if<double>(&plain)) return *real;
    if (const auto* text = std::get_if<std::string>(&plain)) return ParseReal(*text);
    return std::nullopt;
}

// The source type is consulted first because Plain has lost what the text depends on: a bool is
// already 1 or 0, an enumeration member is a number, and 0.1f widened to double would print as
// 0.10000000149011612 instead of 0.1.
std::optional<std::string> TextOf(const Plain& plain, const Type& from, void* data) {
    switch (from.Is) {
        case Kind::Bool: return As<bool>(data) ? "True" : "False";
        case Kind::Float: return fmt::format("{}", As<float>(data));
        case Kind::Double: return fmt::format("{}", As<double>(data));
        case Kind::Enum:
            for (const engine::EnumMember& member : from.Members) {
                if (member.Value == from.GetEnum(data)) return std::string(member.Name);
            }
            return fmt::format("{}", from.GetEnum(data));
        default: break;
    }
    if (const auto* integer = std::get_if<int64_t>(&plain)) return fmt::format("{}", *integer);
    if (const auto* text = std::get_if<std::string>(&plain)) return *text;
    if (const auto* date = std::get_if<engine::DateTime>(&plain)) return DateText(*date);
    return std::nullopt;
}

template <class Int>
bool StoreWhole(std::optional<int64_t> whole, void* data) {
    // The range is tested in 64 bits, before narrowing: 3000000000 is refused for an int, not
    // wrapped round.
    if (!whole || *whole < std::numeric_limits<Int>::min() || *whole > std::numeric_limits<Int>::max()) return false;
    As<Int>(data) = static_cast<Int>(*whole);
    return true;
}

bool ConvertPlain(const Type& fromType, void* fromData, Value into) {
    const std::optional<Plain> plain = PlainOf(fromType, fromData);
    if (!plain) return false;
    const bool fromDate = std::holds_alternative<engine::DateTime>(*plain);
    const auto* text = std::get_if<std::string>(&*plain);
    switch (into.Of->Is) {
        case Kind::Bool: {
            if (fromDate) return false;
            std::optional<bool> truth = text ? ParseBool(*text) : std::nullopt;
            // Numbers go through RealOf, so 0.5 is true and only zero is false; NaN is neither and
            // is refused.
            if (!text) {
                const std::optional<double> real = RealOf(*plain);
                if (real && !std::isnan(*real)) truth = *real != 0;
            }
            if (!truth) return false;
            As<bool>(into.Data) = *truth;
            return true;
        }
        case Kind::Int: return !fromDate && StoreWhole<int>(WholeOf(*plain), into.Data);
        case Kind::Int64: return !fromDate && StoreWhole<int64_t>(WholeOf(*plain), into.Data);
        case Kind::Float:
        case Kind::Double: {
            const std::optional<double> real = fromDate ? std::nullopt : RealOf(*plain);
            if (!real) return false;
            // A finite number beyond the range of float, such as 1e300, is refused for a float
            // place. Infinities and NaN have float counterparts and pass.
            if (into.Of->Is == Kind::Double) {
                As<double>(into.Data) = *real;
            } else if (std::abs(*real) > std::numeric_limits<float>::max() && std::isfinite(*real)) {
                return false;
            } else {
                As<float>(into.Data) = static_cast<float>(*real);
            }
            return true;
        }
        case Kind::String: {
            const std::optional<std::string> written = TextOf(*plain, fromType, fromData);
            if (!written) return false;
            As<std::string>(into.Data) = *written;
            return true;
        }
        case Kind::Enum: {
            // Names are tried before numbers, with their case exact. A text that matches none goes
            // on to be parsed, so "3" works as a number.
            if (text) {
                for (const engine::EnumMember& member : into.Of->Members) {
                    if (member.Name == Trimmed(*text)) {
                        into.Of->SetEnum(into.Data, member.Value);
                        return true;
                    }
                }
            }
            // Whole numbers only: a fraction or a date stands for no member.
            const bool whole = std::holds_alternative<int64_t>(*plain) || text;
            int number = 0;
            if (!whole || !StoreWhole<int>(WholeOf(*plain), &number)) return false;
            // The number is not compared with the members, so one without a name is stored as it
            // is.
            into.Of->SetEnum(into.Data, number);
            return true;
        }
        default:
            if (!IsDate(*into.Of)) return false;
            if (fromDate) {
                As<engine::DateTime>(into.Data) = std::get<engine::DateTime>(*plain);
                return true;
            }
            if (const std::optional<engine::DateTime> date = text ? ParseDateText(*text) : std::nullopt) {
                As<engine::DateTime>(into.Data) = *date;
                return true;
            }
            return false;
    }
}

}  // namespace

bool ConvertStoredValue(const engine::Boxed& from, Value into) {
    if (!from.Of || !from.Data) return false;
    const Type& type = *into.Of;
    // Types are compared by address, which relies on there being one Type object for each type.
    if (from.Of == &type) {
        engine::CopyValue(type, into.Data, from.Data.get());
        return true;
    }
    if (type.Is == Kind::Owned) {
        const Value part = engine::AsBase({from.Of, from.Data.get()}, type.Element());
        if (!part) return false;
        // This pointer aims at the base part but shares ownership of the whole boxed object, so
        // the record lives as long as either holder and is not copied here.
        type.Hold(into.Data, std::shared_ptr<void>(from.Data, part.Data));
        return true;
    }
    if (type.Is == Kind::Optional) {
        // The element is converted in a temporary, so that a failure leaves the optional
        // untouched. For the text "5" and an optional int, the temporary becomes 5, Resize makes
        // room for one value, and the 5 is copied in.
        const engine::Boxed element = engine::Boxed::Default(type.Element());
        if (!ConvertStoredValue(from, {element.Of, element.Data.get()})) return false;
        type.Resize(into.Data, 1);
        engine::CopyValue(type.Element(), type.At(into.Data, 0), element.Data.get());
        return true;
    }
    return ConvertPlain(*from.Of, from.Data.get(), into);
}

}  // namespace game
