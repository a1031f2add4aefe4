#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

/// Code points of a UTF-8 text. A broken sequence stands as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);
/// The capital of a Latin, Latin-1, Greek or Cyrillic letter; anything else as it is.
char32_t ToUpper(char32_t code);
std::u32string ToUpper(std::u32string_view text);

/// A stretch of text in one colour, or one inline icon.
struct TextSpan {
    std::u32string Text;
    std::string Icon;             ///< an icon's name; `Text` is empty then
    std::optional<Color> Colour;  ///< none: the text's own

    bool operator==(const TextSpan&) const = default;
};

/// Reads the tags `<color=#rrggbb>` or `<color=#rrggbbaa>` ... `</color>` (nesting) and `<icon=name>`, in either case.
/// Anything else in angle brackets is text. Adjacent text of one colour makes one span.
std::vector<TextSpan> ParseRichText(std::string_view text);
/// The whole text as a single span, tags and all.
std::vector<TextSpan> PlainText(std::string_view text);

}  // namespace engine
