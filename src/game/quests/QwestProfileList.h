#pragma once

namespace game {

/// The keys of the quest profile: each member's name is its stored key.
enum class QwestProfileList { QwestStatus, QwestArrow };

}  // namespace game
