#pragma once

#include <string>

namespace game {

/// The store's catalogue, and buying from it. The store itself is not in the game yet: until it is, every item is
/// as before the store has started, without a price, and buying one does nothing.
class IAPController {
public:
    /// The catalogue's keys.
    enum class Item { NoAds = 0, Money100 = 1, Money200 = 2, Gems1 = 3, Gems2 = 4, Gems3 = 5, Gems4 = 6 };

    /// The store's price text; empty before the store has started.
    static std::string FormattedPrice(Item item);
    static void Buy(Item item);
};

}  // namespace game
