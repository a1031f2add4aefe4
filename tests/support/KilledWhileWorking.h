#pragma once

#include <functional>

namespace support {

/// Runs `work` in a child process and kills it without warning, as the system kills a game in the background:
/// `work` writes each whole number it has committed to the descriptor it is given, over and over, and never returns.
/// When `awaitFirst`, the kill comes `micros` microseconds after the first report (and the test fails if none
/// comes); otherwise `micros` after the start. `last` becomes the last number reported, and is left as it was when
/// none was.
void KilledWhileWorking(const std::function<void(int report)>& work, int micros, bool awaitFirst, int& last);

}  // namespace support
