#include "game/economy/shop/ShopPrice.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

constexpr float kPercent = 0.01f;

}  // namespace

int ChargedPrice(int price, float fraction) {
    const auto whole = static_cast<float>(price);
    // The default rounding mode is to the nearest, ties to even.
    return static_cast<int>(std::nearbyint(whole - fraction * whole));
}

int PriceToAfford(int price, float salePercent) {
    return static_cast<int>(
        std::trunc((1 - std::clamp(salePercent * kPercent, 0.0f, 1.0f)) * static_cast<float>(price)));
}

}  // namespace game
