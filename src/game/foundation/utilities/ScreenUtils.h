#pragma once

#include "engine/core/Math.h"

namespace game {

/// The screen against the reference one the interface is drawn for.
class ScreenUtils {
public:
    static constexpr float EthalonWidth = 1920;
    static constexpr float EthalonHeight = 1080;
    /// Dots per inch of a screen at the scale of 1.
    static constexpr float kBaseDpi = 160;

    /// The screen's height in pixels over the reference height.
    static float ScaleHeight();
    static float ScaleHeight(engine::Vec2 screen) { return screen.y / EthalonHeight; }
    /// Width and height over 3000.
    static float ScaleRatio();
    static float ScaleRatio(engine::Vec2 screen);
    /// The device screen's dots per inch over 160; 1 for a screen that reports none.
    static float DpxRatio();
    static float DpxRatio(float dotsPerInch) { return dotsPerInch == 0 ? 1 : dotsPerInch / kBaseDpi; }
};

}  // namespace game
