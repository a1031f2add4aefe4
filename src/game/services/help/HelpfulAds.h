#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "game/services/help/HelpfullAdsManager.h"

namespace game {

/// One kind of help that the help offers give for a watched rewarded advert. `Message` is what the offer asks.
class HelpfulAds : public engine::Component {
public:
    std::string Message;

    static void Describe(engine::Fields<HelpfulAds>& fields);

    virtual HelpfullAdsType HelpType() const { return HelpfullAdsType::None; }
    /// Gives the help.
    virtual void HelpAccepted() {}
};

/// Gives back a share of the player's health, with a line in the feed.
class HealingAds : public HelpfulAds {
public:
    float HealProcent = 0.25f;  ///< of the health's maximum

    static void Describe(engine::Fields<HealingAds>& fields);

    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Heal; }
    void HelpAccepted() override;
};

/// The feed's line for a heal of that share: its whole percent and "% ", as "25% ".
std::string HealedText(float healProcent);

/// Gives back a share of the player's stamina.
class SecondBreathAds : public HelpfulAds {
public:
    float RecoveryProcent = 0.5f;  ///< of the stamina's maximum

    static void Describe(engine::Fields<SecondBreathAds>& fields);

    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Stamina; }
    void HelpAccepted() override;
};

/// Gives money, with a line in the feed, or gems.
class MoneyAds : public HelpfulAds {
public:
    HelpfullAdsType AdsType = HelpfullAdsType::Money;
    int AddedMoney = 300;
    bool ByGems = false;

    static void Describe(engine::Fields<MoneyAds>& fields);

    HelpfullAdsType HelpType() const override { return AdsType; }
    void HelpAccepted() override;
};

/// Repairs the vehicle the player drove last by a share of its maximum health.
class RepairAds : public HelpfulAds {
public:
    float RepairProcent = 0.5f;

    static void Describe(engine::Fields<RepairAds>& fields);

    HelpfullAdsType HelpType() const override { return HelpfullAdsType::VehicleRepair; }
    void HelpAccepted() override;
};

/// Gives one purchase of reserve ammunition for the gun in hand.
class AmmoAds : public HelpfulAds {
public:
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Ammo; }
    void HelpAccepted() override;
};

/// Gives nothing itself: the one who asked brings the player back on the positive answer.
class RessurectAds : public HelpfulAds {
public:
    HelpfullAdsType HelpType() const override { return HelpfullAdsType::Ressurect; }
};

}  // namespace game
