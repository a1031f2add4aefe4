/*
 * Turns C++ type information into the dotted names that content uses, and words the complaint
 * about a name that matches nothing, suggesting the valid one that takes the fewest edits to
 * reach.
 */
#include "engine/core/Names.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <utility>
#include <vector>

#include <cxxabi.h>
#include <fmt/format.h>

namespace engine {
namespace {

// Levenshtein distance without regard to case, keeping one row of the table: "Lamb" and "lamp" are
// 1 apart.
size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), 0);
    for (const unsigned char letter : a) {
        // The cell up and to the left must be saved before the row is overwritten in place.
        size_t diagonal = row[0]++;
        for (size_t i = 1; i <= b.size(); ++i) {
            const bool same = std::tolower(letter) == std::tolower(static_cast<unsigned char>(b[i - 1]));
            const size_t best = std::min({row[i] + 1, row[i - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = std::exchange(row[i], best);
        }
    }
    return row.back();
}

void Replace(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement is not itself searched.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string ClassName(const std::type_info& type) {
    // The demangler allocates with malloc, hence std::free; on failure it gives null and the raw
    // name serves.
    const std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                       std::free);
    std::string name = plain ? plain.get() : type.name();
    // Scopes must go before "::" becomes a dot, or they would no longer match: "game::Door::State"
    // ends as "Door.State".
    for (const auto* scope : {"engine::", "game::", "bake::", "(anonymous namespace)::"}) Replace(name, scope, "");
    Replace(name, "::", ".");
    return name;
}

std::string UnknownName(std::string_view kind, std::string_view name, std::span<const std::string> valid) {
    const auto nearest = std::min_element(valid.begin(), valid.end(), [name](const auto& a, const auto& b) {
        return EditDistance(name, a) < EditDistance(name, b);
    });
    if (nearest == valid.end()) return fmt::format("unknown {} '{}'", kind, name);
    return fmt::format("unknown {} '{}'; did you mean '{}'?", kind, name, *nearest);
}

}  // namespace engine
