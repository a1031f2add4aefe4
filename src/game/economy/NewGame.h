#pragma once

namespace game {

/// The new game: wipes the player's progress from the store and keeps the device settings, achievements and the
/// lifetime totals. The menu calls it, then marks the shops to reset their own data at their next start.
void ClearBaseProfileWithoutSystemSettings();

}  // namespace game
