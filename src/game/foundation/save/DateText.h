#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Clock.h"

namespace game {

/// A date and time as the save text writes it: 2024-05-01T10:20:30.0000000+03:00, with seven fractional digits and
/// the offset from universal time.
std::string DateText(const engine::DateTime& date);
/// Also takes Z for universal time, and fewer fractional digits. Empty for anything else, or a date that does not
/// exist.
std::optional<engine::DateTime> ParseDateText(std::string_view text);

}  // namespace game
