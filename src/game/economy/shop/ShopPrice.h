#pragma once

namespace game {

/// What a purchase charges: price − fraction × price in 32-bit float, rounded to the nearest, halves to even.
/// `fraction` is the discount, or else today's sale, as a share (0.3 for 30 %).
int ChargedPrice(int price, float fraction);

/// What the wallet must hold before a purchase: the price after today's sale alone, truncated (so the shown price
/// may be 1 below the charged one).
int PriceToAfford(int price, float salePercent);

}  // namespace game
