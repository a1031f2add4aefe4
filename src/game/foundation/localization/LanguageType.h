#pragma once

namespace game {

/// The languages of the game's texts. `None` follows the device's language, and is shown as "Auto".
enum class LanguageType { None = 0, En = 1, Ru = 2 };

}  // namespace game
