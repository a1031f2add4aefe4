/*
 * Converts text between UTF-8 and code points, finds capitals, and splits tagged text into spans
 * of one colour or one icon. `ParseRichText` walks from one '<' to the next: `ReadTag` checks the
 * shape of a tag, `Apply` acts on its meaning, and `SpanBuilder` gathers the spans under a stack
 * of open colours. Whatever either step turns down ends up as ordinary text, so no input makes
 * parsing fail.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

/// The continuation bytes that follow a lead byte, and the bits the lead byte carries.
struct Lead {
    int Following;
    char32_t Bits;
};

std::optional<Lead> ReadLead(unsigned char byte) {
    if (byte < 0x80) return Lead{0, byte};
    if ((byte & 0xE0) == 0xC0) return Lead{1, byte & 0x1Fu};
    if ((byte & 0xF0) == 0xE0) return Lead{2, byte & 0x0Fu};
    if ((byte & 0xF8) == 0xF0) return Lead{3, byte & 0x07u};
    // A stray continuation byte (0x80 to 0xBF) or a byte from 0xF8 up starts no sequence.
    return std::nullopt;
}

bool IsOverlong(char32_t code, int following) {
    // The smallest code that needs each number of following bytes. C0 80 carries 0 in two bytes,
    // below 0x80, so it is refused.
    constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
    return code < kSmallest[following];
}

// Only `a` is lowered, so `b` must be given in lower case.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == y; });
}

/// `<name=value>` or `</name>`, read from the text after its '<'; the tag's length is returned through `length`.
struct Tag {
    std::string_view Name;
    std::string_view Value;
    bool Closing = false;
    size_t Length = 0;
};

std::optional<Tag> ReadTag(std::string_view text) {
    const size_t end = text.find('>');
    if (!text.starts_with('<') || end == std::string_view::npos) return std::nullopt;
    Tag tag;
    std::string_view inside = text.substr(1, end - 1);
    // A second '<' before the '>' means this one was only a character: in `a < b <icon=x>` the
    // first is passed over and the search goes on to the real tag.
    if (inside.find('<') != std::string_view::npos) return std::nullopt;
    // Counts both brackets, so that `</color>` has length 8 and the caller can step right over it.
    tag.Length = end + 1;
    if (inside.starts_with('/')) {
        tag.Closing = true;
        tag.Name = inside.substr(1);
        return tag;
    }
    const size_t equals = inside.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    tag.Name = inside.substr(0, equals);
    tag.Value = inside.substr(equals + 1);
    // Quotes come off only as a matching pair. The length check keeps a lone quote from being
    // taken for both ends.
    if (tag.Value.size() >= 2 && (tag.Value.front() == '"' || tag.Value.front() == '\'') &&
        tag.Value.back() == tag.Value.front()) {
        tag.Value = tag.Value.substr(1, tag.Value.size() - 2);
    }
    return tag;
}

class SpanBuilder {
public:
    void AddText(std::string_view text) {
        if (text.empty()) return;
        const std::optional<Color> colour = colours.empty() ? std::nullopt : std::optional(colours.back());
        // Text joins the last span unless that is an icon or has another colour. An empty colour
        // pair between `a` and `b` therefore leaves one span, `ab`.
        if (spans.empty() || !spans.back().Icon.empty() || spans.back().Colour != colour) {
            spans.push_back({{}, {}, colour});
        }
        spans.back().Text += DecodeUtf8(text);
    }
    void AddIcon(std::string_view name) {
        spans.push_back({{}, std::string(name), colours.empty() ? std::nullopt : std::optional(colours.back())});
    }
    void PushColour(Color colour) { colours.push_back(colour); }
    bool PopColour() {
        if (colours.empty()) return false;
        colours.pop_back();
        return true;
    }
    std::vector<TextSpan> Take() { return std::move(spans); }

private:
    std::vector<TextSpan> spans;
    std::vector<Color> colours;
};

/// Whether the tag meant something; if not, it stays as text.
bool Apply(const Tag& tag, SpanBuilder& spans) {
    if (EqualsIgnoringCase(tag.Name, "color")) {
        // With no colour open, the closing tag reports false and stays visible as text.
        if (tag.Closing) return spans.PopColour();
        const std::optional<Color> colour = Color::Parse(tag.Value);
        if (colour) spans.PushColour(*colour);
        return colour.has_value();
    }
    if (EqualsIgnoringCase(tag.Name, "icon") && !tag.Closing && !tag.Value.empty()) {
        spans.AddIcon(tag.Value);
        return true;
    }
    return false;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string codes;
    codes.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const std::optional<Lead> lead = ReadLead(static_cast<unsigned char>(text[at]));
        ++at;
        if (!lead) {
            codes.push_back(kReplacement);
            continue;
        }
        char32_t code = lead->Bits;
        int read = 0;
        // Stops at the first byte that does not continue the sequence and leaves it unread, so it
        // is decoded afresh: E2 82 41 gives U+FFFD and then `A`.
        for (; read < lead->Following && at < text.size(); ++read, ++at) {
            const auto byte = static_cast<unsigned char>(text[at]);
            if ((byte & 0xC0) != 0x80) break;
            code = code << 6 | (byte & 0x3Fu);
        }
        // Too short, overlong, beyond the last code point or a surrogate half: the bytes read so
        // far become one replacement.
        const bool broken = read < lead->Following || IsOverlong(code, lead->Following) || code > 0x10FFFF ||
                            (code >= 0xD800 && code <= 0xDFFF);
        codes.push_back(broken ? kReplacement : code);
    }
    return codes;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string bytes;
    for (const char32_t code : text) {
        const auto put = [&](char32_t bits) { bytes.push_back(static_cast<char>(bits)); };
        if (code < 0x80) {
            put(code);
        } else if (code < 0x800) {
            // The lead byte takes the high bits and each following byte six more: 0xE9 becomes C3
            // A9.
            put(0xC0 | code >> 6);
            put(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            put(0xE0 | code >> 12);
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else {
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

char32_t ToUpper(char32_t code) {
    if (code >= U'a' && code <= U'z') return code - 32;
    if ((code >= 0xE0 && code <= 0xFE && code != 0xF7)) return code - 32;  // Latin-1, but for the division sign
    // The one small letter here whose capital lies outside Latin-1.
    if (code == 0xFF) return 0x178;
    if (code >= 0x430 && code <= 0x44F) return code - 32;  // Cyrillic а to я
    if (code >= 0x450 && code <= 0x45F) return code - 80;  // ѐ to џ, ё among them
    // The paired letters of extended Cyrillic: capital first, but for a run that starts after the palochka.
    const bool pairedEven =
        (code >= 0x460 && code <= 0x481) || (code >= 0x48A && code <= 0x4BF) || (code >= 0x4D0 && code <= 0x52F);
    // Small letters are odd in these ranges, so 0x461 gives 0x460. In the run from 0x4C1 they are
    // even, and 0x4C2 gives 0x4C1.
    if (pairedEven && (code & 1)) return code - 1;
    if (code >= 0x4C1 && code <= 0x4CE && !(code & 1)) return code - 1;
    if (code == 0x4CF) return 0x4C0;
    if (code >= 0x3B1 && code <= 0x3C9 && code != 0x3C2) return code - 32;  // Greek α to ω, but for final sigma
    return code;
}

std::u32string ToUpper(std::u32string_view text) {
    std::u32string upper(text);
    for (char32_t& code : upper) code = ToUpper(code);
    return upper;
}

std::vector<TextSpan> ParseRichText(std::string_view text) {
    SpanBuilder spans;
    size_t plainFrom = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        const std::optional<Tag> tag = ReadTag(text.substr(at));
        // `plainFrom` stays put, so this '<' goes out with the plain text around it.
        if (!tag) continue;
        // Must come before `Apply`: text takes the colour open at the moment it is added.
        spans.AddText(text.substr(plainFrom, at - plainFrom));
        if (!Apply(*tag, spans)) spans.AddText(text.substr(at, tag->Length));
        plainFrom = at + tag->Length;
        // Lands on the tag's '>', since the loop searches from `at + 1`. After `<icon=a>` at 0,
        // with length 8, `at` is 7 and the search resumes at 8.
        at += tag->Length - 1;
    }
    spans.AddText(text.substr(plainFrom));
    return spans.Take();
}

std::vector<TextSpan> PlainText(std::string_view text) {
    if (text.empty()) return {};
    return {TextSpan{DecodeUtf8(text), {}, std::nullopt}};
}

}  // namespace engine
