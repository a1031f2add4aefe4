/*
 * Turns hex text into colors and back: `Parse` wants a leading '#' and six or eight digits, while
 * `Hex` writes six digits with neither '#' nor alpha.
 */
#include "engine/core/Color.h"

#include <charconv>
#include <cstdint>

#include <fmt/format.h>

namespace engine {

std::optional<Color> Color::Parse(std::string_view text) {
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;
    uint32_t bits = 0;
    const char* end = text.data() + text.size();
    if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
    // Six digits get a full alpha, so that `#ff8000` becomes `ff8000ff` and the shifts below fit
    // both forms.
    if (text.size() == 7) bits = bits << 8 | 0xFF;
    const auto channel = [bits](int shift) { return static_cast<float>(bits >> shift & 0xFF) / 255; };
    return Color{channel(24), channel(16), channel(8), channel(0)};
}

std::string Color::Hex() const {
    const auto byte = [](float channel) { return RoundToInt(Clamp01(channel) * 255); };
    return fmt::format("{:02x}{:02x}{:02x}", byte(r), byte(g), byte(b));
}

}  // namespace engine
