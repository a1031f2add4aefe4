#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

/// A key by its place on the keyboard, whatever the layout, or a mouse button. Left and right modifiers are one key.
// clang-format off
enum class Key : std::uint8_t {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Up, Down, Left, Right,
    Space, Escape, Enter, Tab, Backspace, Shift, Control, Alt,
    KeypadMinus,
    MouseLeft, MouseRight, MouseMiddle,
};
// clang-format on

inline constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::MouseMiddle) + 1;

constexpr bool IsMouseButton(Key key) {
    return key >= Key::MouseLeft;
}

/// The name used in content and shown to the player: "W", "1", "Esc", "LMB".
std::string_view KeyName(Key key);
std::optional<Key> KeyNamed(std::string_view name);

}  // namespace engine
