#include "game/economy/shop/SalesManager.h"

namespace game {

std::map<int, int> SalesManager::currentSales;

float SalesManager::GetSale(int itemID) {
    const auto found = currentSales.find(itemID);
    return found == currentSales.end() ? 0 : static_cast<float>(found->second);
}

void SalesManager::SetSale(int itemID, int percent) {
    currentSales[itemID] = percent;
}

void SalesManager::ClearSales() {
    currentSales.clear();
}

}  // namespace game
