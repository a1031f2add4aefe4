/*
 * Reads the current screen size or dots per inch from the application and hands it to the
 * overloads that work on given values.
 */
#include "game/foundation/utilities/ScreenUtils.h"

#include "engine/scene/Application.h"

namespace game {
namespace {

constexpr float kRatioDivisor = 3000;

engine::Vec2 Screen() {
    return engine::App().Input().ScreenSize();
}

}  // namespace

float ScreenUtils::ScaleHeight() {
    return ScaleHeight(Screen());
}

float ScreenUtils::DpxRatio() {
    return DpxRatio(engine::App().Platform().Device->Facts().ScreenDpi);
}

float ScreenUtils::ScaleRatio() {
    return ScaleRatio(Screen());
}

float ScreenUtils::ScaleRatio(engine::Vec2 screen) {
    // A 1920 by 1080 screen gives 1.
    return (screen.x + screen.y) / kRatioDivisor;
}

}  // namespace game
