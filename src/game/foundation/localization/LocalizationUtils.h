#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// The pieces of a text that joins several keys with "~".
class LocalizationUtils {
public:
    static constexpr char kKeySeparator = '~';

    /// Appends the pieces in order, without empty ones; with `exceptWhiteSpaces`, without pieces of blanks either.
    static void SplitTextOnKeys(std::string_view text, std::vector<std::string>& keys, bool exceptWhiteSpaces);
    /// Empty once the spaces at both ends are trimmed.
    static bool StringIsWhiteSpaces(std::string_view text);
};

}  // namespace game
