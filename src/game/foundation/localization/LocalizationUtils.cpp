/*
 * Cuts a joined text at each "~" and tells blank pieces from the rest; "a~~b" gives a and b, as
 * empty pieces are dropped.
 */
#include "game/foundation/localization/LocalizationUtils.h"

namespace game {

void LocalizationUtils::SplitTextOnKeys(std::string_view text, std::vector<std::string>& keys, bool exceptWhiteSpaces) {
    while (true) {
        const size_t separator = text.find(kKeySeparator);
        const std::string_view piece = text.substr(0, separator);
        if (!piece.empty() && !(exceptWhiteSpaces && StringIsWhiteSpaces(piece))) keys.emplace_back(piece);
        if (separator == std::string_view::npos) return;
        text.remove_prefix(separator + 1);
    }
}

bool LocalizationUtils::StringIsWhiteSpaces(std::string_view text) {
    // Spaces alone count as blank, so a tab makes this false; an empty text gives true.
    return text.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace game
