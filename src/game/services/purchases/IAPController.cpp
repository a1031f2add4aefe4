#include "game/services/purchases/IAPController.h"

namespace game {

std::string IAPController::FormattedPrice(Item /*item*/) {
    return {};
}

void IAPController::Buy(Item /*item*/) {}

}  // namespace game
