#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace game {

/// Text that cannot be read as a stored value, or a value that cannot be written.
class SerializerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One value of the save text. The text is JSON with a few additions of the format: the bare words NaN, Infinity
/// and -Infinity, and the escapes \a and \0.
class Json {
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    /// Nesting past this is refused, so that no text can exhaust the stack.
    static constexpr int kDeepest = 128;

    /// The whole text is one value, with blanks around it. Throws `SerializerError`: "No input" for a text of blanks.
    static Json Parse(std::string_view text);

    Json() = default;
    static Json Bool(bool value);
    /// `text` is a number as written: digits, a sign, a point, an exponent, or one of the bare words.
    static Json Number(std::string text);
    static Json String(std::string text);
    static Json Array(std::vector<Json> items = {});
    static Json Object(std::vector<Member> members = {});

    Kind Is() const { return kind; }
    bool IsNull() const { return kind == Kind::Null; }
    bool IsObject() const { return kind == Kind::Object; }

    bool AsBool() const { return flag; }
    /// The number's text, or the string's.
    const std::string& Text() const { return text; }
    /// Empty for a number that has a point or an exponent, or does not fit.
    std::optional<int64_t> AsInteger() const;
    std::optional<double> AsDouble() const;

    const std::vector<Json>& Items() const { return items; }
    const std::vector<Member>& Members() const { return members; }
    /// The first member of that name, or null.
    const Json* Find(std::string_view name) const;

private:
    Kind kind = Kind::Null;
    bool flag = false;
    std::string text;
    std::vector<Json> items;
    std::vector<Member> members;
};

// Pieces of the written text.

/// In quotes, with the escapes of the format and every character past 127 as \u and four hexadecimal digits.
void AppendQuoted(std::string& out, std::string_view utf8);
/// Cut to 7 significant digits, then written as a double is.
std::string FloatText(float value);
/// Up to 15 significant digits; ".0" when that leaves a whole number; NaN, Infinity and -Infinity as words.
std::string DoubleText(double value);

}  // namespace game
