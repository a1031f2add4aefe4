/*
 * Parses save text into a `Json` tree and formats strings and floating-point numbers for writing.
 * `Parser` descends recursively over the text, and its first error throws `SerializerError` out of
 * the whole parse, so no partial tree comes back. Numbers stay as text in the tree until
 * `AsInteger` or `AsDouble` is called, which lets the reader choose the type without rounding
 * beforehand. The writing functions and the parser must agree on the escapes and on the words NaN,
 * Infinity and -Infinity.
 */
#include "game/foundation/save/Json.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

namespace game {
namespace {

constexpr char32_t kReplacement = 0xfffd;
constexpr char32_t kLastCodePoint = 0x10ffff;
constexpr char32_t kFirstSurrogate = 0xd800;
constexpr char32_t kFirstLowSurrogate = 0xdc00;
constexpr char32_t kLastSurrogate = 0xdfff;
constexpr char32_t kLastTwoByteUnit = 0xffff;
constexpr char32_t kFirstNotAscii = 0x80;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Surrogates and values past the last code point become the replacement character, so the bytes
// added are valid UTF-8. For example, 0xe9 becomes 0xc3 0xa9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code > kLastCodePoint || (code >= kFirstSurrogate && code <= kLastSurrogate)) code = kReplacement;
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

/// The code point that starts at `at`, which it moves past; a broken sequence gives the replacement character.
char32_t DecodeUtf8(std::string_view text, size_t& at) {
    // The lead byte is consumed whatever it is, so a loop over broken text still ends. `at` must
    // be inside the text.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    int extra = 0;
    char32_t code = 0;
    // The smallest code point that needs this length. The bytes 0xc0 0x80 decode to 0, below 0x80,
    // and so give the replacement character.
    char32_t least = 0;
    if ((lead & 0xe0) == 0xc0) {
        extra = 1, code = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        extra = 2, code = lead & 0x0f, least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        extra = 3, code = lead & 0x07, least = 0x10000;
    } else {
        return kReplacement;
    }
    for (int i = 0; i < extra; ++i) {
        // The byte that breaks the sequence is not consumed, so it is decoded afresh: 0xc3 0x41
        // gives the replacement character and then 'A'.
        if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) return kReplacement;
        code = (code << 6) | (static_cast<unsigned char>(text[at++]) & 0x3f);
    }
    const bool surrogate = code >= kFirstSurrogate && code <= kLastSurrogate;
    return code < least || code > kLastCodePoint || surrogate ? kReplacement : code;
}

// `at` is the next unread character and never passes the end of the text. The parser holds a view,
// so the text must outlive it.
class Parser {
public:
    explicit Parser(std::string_view text) : text(text) {}

    Json Document() {
        SkipBlanks();
        if (at == text.size()) throw SerializerError("No input");
        Json value = Value(0);
        SkipBlanks();
        if (at != text.size()) Fail("text after the end of the value");
        return value;
    }

private:
    // Being `[[noreturn]]`, it may end `Value` and other branches that have no result to return.
    [[noreturn]] void Fail(std::string_view problem) const {
        throw SerializerError(fmt::format("The save text is broken at character {}: {}", at, problem));
    }

    void SkipBlanks() {
        while (at < text.size() && IsBlank(text[at])) ++at;
    }

    // At the end of the text `substr` gives an empty view, so the match fails without a bounds
    // check. What follows the word is not examined: in "truer" the leftover 'r' is caught by the
    // caller.
    bool Take(std::string_view word) {
        if (text.substr(at, word.size()) != word) return false;
        at += word.size();
        return true;
    }

    Json Value(int depth) {
        // The limit bounds the recursion, so deeply nested text ends in an error and not in an
        // exhausted stack.
        if (depth >= Json::kDeepest) Fail(fmt::format("values are nested deeper than {}", Json::kDeepest));
        SkipBlanks();
        if (at == text.size()) Fail("the text ends before a value");
        const char c = text[at];
        if (c == '{') return ObjectValue(depth);
        if (c == '[') return ArrayValue(depth);
        if (c == '"') return Json::String(StringValue());
        if (Take("true")) return Json::Bool(true);
        if (Take("false")) return Json::Bool(false);
        if (Take("null")) return {};
        if (Take("NaN")) return Json::Number("NaN");
        if (Take("Infinity")) return Json::Number("Infinity");
        // Must come before the number branch, which would take the '-' and then fail for want of
        // digits.
        if (Take("-Infinity")) return Json::Number("-Infinity");
        if (c == '-' || IsDigit(c)) return Json::Number(NumberText());
        Fail(fmt::format("'{}' begins no value", c));
    }

    Json ObjectValue(int depth) {
        ++at;
        std::vector<Json::Member> members;
        SkipBlanks();
        // An empty object is recognized only here. After a comma the loop insists on a name, so
        // {"a":1,} is refused.
        if (Take("}")) return Json::Object(std::move(members));
        while (true) {
            SkipBlanks();
            if (at == text.size() || text[at] != '"') Fail("a member's name must be in quotes");
            std::string name = StringValue();
            SkipBlanks();
            if (!Take(":")) Fail("a member's name must be followed by ':'");
            // Members keep their order, and repeated names are all kept; `Find` returns the first.
            members.emplace_back(std::move(name), Value(depth + 1));
            SkipBlanks();
            if (Take("}")) return Json::Object(std::move(members));
            if (!Take(",")) Fail("members must be separated by ','");
        }
    }

    Json ArrayValue(int depth) {
        ++at;
        std::vector<Json> items;
        SkipBlanks();
        if (Take("]")) return Json::Array(std::move(items));
        while (true) {
            // A value must follow each comma, so [1,] fails at the bracket.
            items.push_back(Value(depth + 1));
            SkipBlanks();
            if (Take("]")) return Json::Array(std::move(items));
            if (!Take(",")) Fail("items must be separated by ','");
        }
    }

    // Checks the shape and keeps the characters as written. Digits are required before and after a
    // point and after an exponent mark, so "1." fails, while leading zeros pass.
    std::string NumberText() {
        const size_t start = at;
        if (text[at] == '-') ++at;
        const auto digits = [this] {
            const size_t first = at;
            while (at < text.size() && IsDigit(text[at])) ++at;
            if (at == first) Fail("a number needs digits");
        };
        digits();
        if (at < text.size() && text[at] == '.') {
            ++at;
            digits();
        }
        if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
            ++at;
            if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
            digits();
        }
        return std::string(text.substr(start, at - start));
    }

    char32_t HexUnit() {
        if (at + 4 > text.size()) Fail("\\u needs four hexadecimal digits");
        uint32_t unit = 0;
        const auto [end, error] = std::from_chars(text.data() + at, text.data() + at + 4, unit, 16);
        // `from_chars` stops at the first character that is no hexadecimal digit, so "12g4" is
        // caught by the end pointer and not by the error code.
        if (error != std::errc() || end != text.data() + at + 4) Fail("\\u needs four hexadecimal digits");
        at += 4;
        return static_cast<char32_t>(unit);
    }

    std::string StringValue() {
        ++at;
        std::string out;
        while (true) {
            if (at >= text.size()) Fail("a text has no closing quote");
            const char c = text[at++];
            if (c == '"') return out;
            if (c != '\\') {
                // Bytes are copied undecoded. No byte of a multi-byte UTF-8 sequence can equal a
                // quote or a backslash, so they cannot end the text early.
                out += c;
                continue;
            }
            if (at >= text.size()) Fail("a text ends inside an escape");
            switch (const char escaped = text[at++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case '0': out += '\0'; break;
                case 'u': AppendUtf8(out, Unit()); break;
                default: Fail(fmt::format("'\\{}' is no escape", escaped));
            }
        }
    }

    /// A code point from \u, joining the two halves of a pair.
    char32_t Unit() {
        const char32_t unit = HexUnit();
        if (unit < kFirstSurrogate || unit > kLastSurrogate) return unit;
        // A low half without a high one before it, or a high half with no escape after it, stands
        // for nothing.
        if (unit >= kFirstLowSurrogate || text.substr(at, 2) != "\\u") return kReplacement;
        const size_t before = at;
        at += 2;
        const char32_t low = HexUnit();
        if (low < kFirstLowSurrogate || low > kLastSurrogate) {
            at = before;
            return kReplacement;
        }
        return 0x10000 + ((unit - kFirstSurrogate) << 10) + (low - kFirstLowSurrogate);
    }

    std::string_view text;
    size_t at = 0;
};

void AppendUnit(std::string& out, char32_t unit) {
    out += fmt::format("\\u{:04x}", static_cast<uint32_t>(unit));
}

}  // namespace

Json Json::Parse(std::string_view text) {
    return Parser(text).Document();
}

Json Json::Bool(bool value) {
    Json made;
    made.kind = Kind::Bool;
    made.flag = value;
    return made;
}

// The text is taken unchecked; one that is no number shows up later as an empty result from
// `AsInteger` or `AsDouble`.
Json Json::Number(std::string text) {
    Json made;
    made.kind = Kind::Number;
    made.text = std::move(text);
    return made;
}

Json Json::String(std::string text) {
    Json made;
    made.kind = Kind::String;
    made.text = std::move(text);
    return made;
}

Json Json::Array(std::vector<Json> items) {
    Json made;
    made.kind = Kind::Array;
    made.items = std::move(items);
    return made;
}

Json Json::Object(std::vector<Member> members) {
    Json made;
    made.kind = Kind::Object;
    made.members = std::move(members);
    return made;
}

std::optional<int64_t> Json::AsInteger() const {
    // The letters turn away fractions, exponents, NaN and the infinities, so "5.0" is not an
    // integer even though its value is whole.
    if (kind != Kind::Number || text.find_first_of(".eEIN") != std::string::npos) return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Also covers overflow: 9223372036854775808 is one past the largest `int64_t` and gives
    // nothing.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> Json::AsDouble() const {
    if (kind != Kind::Number) return std::nullopt;
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for a double, such as 1e999, gives nothing and does not become infinity.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Gives null for a value that is no object, as its members are empty. The pointer leads into this
// `Json` and is valid only as long as the member stays in place.
const Json* Json::Find(std::string_view name) const {
    for (const Member& member : members) {
        if (member.first == name) return &member.second;
    }
    return nullptr;
}

void AppendQuoted(std::string& out, std::string_view utf8) {
    out += '"';
    // `DecodeUtf8` advances `at`, by one byte at least.
    for (size_t at = 0; at < utf8.size();) {
        const char32_t code = DecodeUtf8(utf8, at);
        switch (code) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\a': out += "\\a"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (code < kFirstNotAscii) {
                    out += static_cast<char>(code);
                } else if (code <= kLastTwoByteUnit) {
                    AppendUnit(out, code);
                } else {
                    AppendUnit(out, kFirstSurrogate + ((code - 0x10000) >> 10));
                    AppendUnit(out, kFirstLowSurrogate + ((code - 0x10000) & 0x3ff));
                }
        }
    }
    out += '"';
}

std::string FloatText(float value) {
    constexpr float kLargest = std::numeric_limits<float>::max();
    // The largest float skips the cut, because seven digits would turn it into 3.402823e+38, a
    // smaller number.
    if (!std::isfinite(value) || std::abs(value) == kLargest) return DoubleText(value);
    // Widened directly, 0.1f would be written as 0.100000001490116. Cutting it to seven digits
    // first and reading that as a double gives 0.1.
    const std::string cut = fmt::format("{:.7g}", value);
    double widened = 0;
    std::from_chars(cut.data(), cut.data() + cut.size(), widened);
    return DoubleText(widened);
}

std::string DoubleText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    std::string digits = fmt::format("{:.15g}", value);
    // Marks the number as floating-point: 5 is written as 5.0, which `AsInteger` refuses. An
    // exponent is mark enough, so 1e+20 stays as it is.
    if (digits.find_first_of(".eE") == std::string::npos) digits += ".0";
    return digits;
}

}  // namespace game
