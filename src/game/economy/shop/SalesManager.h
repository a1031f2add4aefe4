#pragma once

#include <map>

namespace game {

/// Today's sales: a percentage off per item ID. The daily draw fills it; until it runs, nothing is on sale.
class SalesManager {
public:
    /// The item's sale percentage, 0 when it has none.
    static float GetSale(int itemID);
    static void SetSale(int itemID, int percent);
    static void ClearSales();

private:
    static std::map<int, int> currentSales;
};

}  // namespace game
