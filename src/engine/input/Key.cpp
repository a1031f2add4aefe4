/*
 * Translates keys to their display names and back through one table in the order of the Key enum,
 * so a key's number is its index.
 */
#include "engine/input/Key.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

// clang-format off
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Up", "Down", "Left", "Right",
    "Space", "Esc", "Enter", "Tab", "Backspace", "Shift", "Ctrl", "Alt",
    "Num-",
    "LMB", "RMB", "MMB",
};
// clang-format on
static_assert(!kNames.back().empty(), "every key needs a name");

}  // namespace

// There is no range check: the key must be a real enumerator.
std::string_view KeyName(Key key) {
    return kNames[static_cast<std::size_t>(key)];
}

// The match is exact and case-sensitive, and its index is the key: "C" is found at 2, which is
// Key::C.
std::optional<Key> KeyNamed(std::string_view name) {
    const auto found = std::find(kNames.begin(), kNames.end(), name);
    if (found == kNames.end()) return std::nullopt;
    return static_cast<Key>(found - kNames.begin());
}

}  // namespace engine
