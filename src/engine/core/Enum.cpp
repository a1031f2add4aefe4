#include "engine/core/Enum.h"

#include <cctype>

namespace engine::detail {

// The spelling ends like "Values = {(Side)-1, Side::Left, Side::Right, (Side)2}]": members are the entries that end in
// a name rather than a number.
std::vector<EnumMember> ParseSpelling(std::string_view spelling, int firstValue) {
    std::vector<EnumMember> members;
    std::string_view rest = spelling.substr(spelling.rfind("Values = "));
    rest.remove_suffix(2);
    for (int value = firstValue; !rest.empty(); ++value) {
        const size_t comma = rest.find(", ");
        const std::string_view entry = rest.substr(0, comma);
        const std::string_view name = entry.substr(entry.find_last_of(":){< ") + 1);
        // A byte above 127 starts a letter outside ASCII (content names some members in Cyrillic).
        const auto first = static_cast<unsigned char>(name[0]);
        if (std::isalpha(first) || first == '_' || first > 127) members.push_back({name, value});
        rest.remove_prefix(comma == std::string_view::npos ? rest.size() : comma + 2);
    }
    return members;
}

}  // namespace engine::detail
