#pragma once

namespace game {

/// The player's counters. The member names are part of their save keys.
enum class PlayerInfoType {
    Money = 0,
    Gems = 1,
    Experience = 2,  ///< collected towards the next level
    LvL = 3,
    VipLvL = 4,
    UpgradePoints = 5,  ///< unspent stat upgrade points
    AllReceivedGems = 6,
    TotalReceivedMoney = 7,
    TotalSpentMoney = 8,        ///< a negative sum
    TotalTimeInGame = 9,        ///< minutes
    TotalSpentGems = 10,        ///< a negative sum
    TotalExchangedGems = 11,    ///< a negative sum
    TotalTimeOnGameScene = 12,  ///< minutes outside the shop
    TotalTimeOnMenuScene = 13,  ///< minutes
    TotalTimeOnShopScene = 14,  ///< minutes with the shop open
};

}  // namespace game
