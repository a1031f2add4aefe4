#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

/// Today's sales: once a calendar day the shop's start puts a few items the player does not own on sale, each at
/// one of a few percentages. The day's set is stored and read back until the local date changes; a new game keeps
/// it.
class SalesManager : public engine::Component {
public:
    static constexpr const char* lastSalesUpdateKey = "SalesUpdateTime";
    static constexpr const char* currentSalesKey = "CurrentSales";

    bool DebugLog = false;
    /// The badge texts for 10, 20 and 30 percent, in that order.
    std::vector<std::string> SalesText;
    int SalesCount = 2;
    std::vector<int> SalesValues{10, 20, 30};

    static void Describe(engine::Fields<SalesManager>& fields);

    /// The registered one; failing that, the first in the scene (then remembered); else null.
    static SalesManager* Instance();

    /// Once: the first run ever stores today and still draws.
    void Init();
    /// A new draw on a later day than the last; else the stored set.
    void UpdateSales();

    /// The item's sale percentage, 0 when it has none.
    static float GetSale(int itemID);
    /// The percentage, and the badge text of 10, 20 or 30 percent (empty for another percentage or none).
    int GetSale(int itemID, std::string& saleText) const;

private:
    void OnCreate() override;
    void OnDestroy() override;

    void Draw();

    int64_t lastSalesUpdateTime = 0;
    bool inited = false;
};

}  // namespace game
