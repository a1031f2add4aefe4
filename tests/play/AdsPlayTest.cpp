#include <gmock/gmock.h>

#include "engine/assets/Assets.h"
#include "engine/scene/Template.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/combat/AmmoManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"
#include "game/services/ads/AdsController.h"
#include "game/services/consent/PrivacyViewController.h"
#include "game/services/help/HelpfullAdsManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/VehicleStatus.h"
#include "kits/ads/LocalAds.h"
#include "support/PlayTest.h"

namespace {

using engine::Object;

/// The game scene's adverts, played with the mouse and the keys: the help offer when the hero is out of breath, and
/// the game's own full-screen ad when online ads cannot load.
class AdsPlay : public support::PlayTest {
protected:
    kits::LocalAds& Ads() const { return App().State<kits::LocalAds>(); }
    game::Player& Hero() const { return *game::PlayerManager::Instance()->Player; }
    game::CharacterStat& Stamina() const { return Hero().stats.stamina; }
    bool Offered() const {
        const auto* dialog = game::UniversalYesNoPanel::Instance();
        return dialog && dialog->IsShown();
    }
    std::string TextOf(std::string_view path) const {
        const Object* found = World().Find(path);
        return found && found->Get<engine::Text>() ? found->Get<engine::Text>()->Content : std::string("<hidden>");
    }
    float Scale() const { return World().Time().Scale(); }
    /// What a press at the middle of a widget lands on.
    std::string Hit(std::string_view path) const {
        const Object* widget = World().Find(path);
        const Object* hit =
            widget ? App().State<engine::Ui>().Hit(widget->Get<engine::Rect>()->ScreenBounds().Center()) : nullptr;
        return hit ? hit->Path() : "nothing";
    }

    /// A finger on the middle of a widget on screen, and off again: in play the mouse looks around.
    void Tap(std::string_view path) {
        const Object* widget = World().Find(path);
        ASSERT_TRUE(widget && widget->ActiveInHierarchy()) << path << " is not on screen";
        const glm::vec2 middle = widget->Get<engine::Rect>()->ScreenBounds().Center();
        Touch(0, middle);
        Frames(1);
        Lift(0, middle);
        Frames(1);
    }
    using PlayTest::Tap;
    /// The stage: the hero just above the cost of a jump.
    void NearlyOutOfBreath() { Stamina().Set(Hero().StaminaPerJump + 1); }

    /// A part of the advertising kit's card.
    static std::string Card(std::string_view part) { return fmt::format("AdCard(Clone)/Card/{}", part); }

    /// The menu of a device measured already, whose player has confirmed the privacy policy, so that nothing comes
    /// before it; `loadsFail` from its first frame.
    void EnterTheMenu(bool loadsFail) {
        Launch("WidgetSheet");
        game::QualityManager::SetPerformanceDetected(true);
        game::BaseProfile::StoreValue(true, game::PrivacyViewController::ConfirmedKey);
        Restart("Menu");
        Ads().LoadsFail = loadsFail;
    }
    /// From the menu's Play button into the game.
    void PlayOn() {
        Tap("Interface/Main/Buttons/Play");
        ASSERT_TRUE(WaitFor([&] { return World().ActiveScene() && World().ActiveScene()->Name() == "Game"; }, 5));
        Frames(3);
    }
    bool OwnBannerShown() const {
        const Object* own = World().Find("AdsInterface/Banner/Offline");
        return own && own->ActiveInHierarchy();
    }
    float Strip() const { return World().Find("AdsInterface/Banner")->Get<engine::Rect>()->Size.y; }
};

TEST_F(AdsPlay, TheBannerRunsAlongTheMenuAndLeavesTheGameFree) {
    EnterTheMenu(false);
    ASSERT_TRUE(WaitFor([&] { return Ads().BannerOnScreen(); }, 3));
    EXPECT_FALSE(OwnBannerShown());
    EXPECT_GT(Strip(), 0);
    Seconds(2);
    Screenshot("menu");

    PlayOn();
    EXPECT_FALSE(Ads().BannerOnScreen());
    EXPECT_EQ(Strip(), 0);
    SecondsUndrawn(5);
    EXPECT_FALSE(Ads().BannerOnScreen());
}

TEST_F(AdsPlay, WithLoadsFailingTheMenuShowsTheGamesOwnBannerAndTheGameNone) {
    EnterTheMenu(true);
    ASSERT_TRUE(WaitFor([&] { return OwnBannerShown(); }, 3));
    EXPECT_FALSE(Ads().BannerOnScreen());
    EXPECT_EQ(TextOf("AdsInterface/Banner/Offline/Label"), "Play without adverts");
    Seconds(2);
    Screenshot("menu");

    PlayOn();
    SecondsUndrawn(2);
    EXPECT_FALSE(OwnBannerShown());
    EXPECT_EQ(Strip(), 0);
}

TEST_F(AdsPlay, OutOfBreathTheHeroIsOfferedStaminaForAnAdvertOnceInTwoMinutes) {
    Launch("Game");
    SecondsUndrawn(1.5f);  // the hero stands, and the rewarded ad loads
    NearlyOutOfBreath();
    Tap(engine::Key::Space);
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 2)) << "stamina " << Stamina().Current;
    EXPECT_EQ(TextOf("Dialog/Content/Card/Message"), "Out of breath? Watch an advert and get half your stamina back.");
    EXPECT_EQ(Scale(), 0);
    Frames(10);
    Screenshot("offer");

    const float before = Stamina().Current;
    Tap("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(Ads().AdOnScreen());
    SecondsUndrawn(2);
    EXPECT_EQ(TextOf(Card("Status")), "Reward in 3 s");
    Frames(1);
    Screenshot("advert");
    SecondsUndrawn(3.5f);
    EXPECT_EQ(TextOf(Card("Status")), "Reward earned");
    Tap(Card("Close"));
    ASSERT_TRUE(WaitFor([&] { return Stamina().Current > before + Stamina().Max / 2 - 1; }, 1));
    EXPECT_FALSE(Ads().AdOnScreen());
    EXPECT_EQ(Scale(), 1);

    // Out of breath again and again for two minutes of play, and no offer comes until they are over.
    const double answered = World().Time().Now();
    const auto outOfBreathAt = [&](double seconds) {
        SecondsUndrawn(static_cast<float>(answered + seconds - World().Time().Now()));
        NearlyOutOfBreath();
        Tap(engine::Key::Space);
        SecondsUndrawn(0.5f);
    };
    for (const double seconds : {10.0, 30.0, 60.0, 90.0, 118.0}) {
        outOfBreathAt(seconds);
        EXPECT_FALSE(Offered()) << seconds << " s after the answer";
    }
    outOfBreathAt(121);
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 1));

    // Closed before its end, the advert gives nothing.
    Tap("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(Ads().AdOnScreen());
    SecondsUndrawn(1);
    const float skipped = Stamina().Current;
    Tap(Card("Close"));
    SecondsUndrawn(1);
    EXPECT_FALSE(Ads().AdOnScreen());
    EXPECT_LT(Stamina().Current, skipped + Stamina().Max / 4);  // no more than it regains by itself
}

TEST_F(AdsPlay, AfterADeclinedStaminaOfferTheRopeComesBackWithHisBreathAndFreeMoneyWithTheNextOffer) {
    Launch("Game");
    SecondsUndrawn(1.5f);  // the hero stands, and the rewarded ad loads
    const auto shown = [&](std::string_view path) {
        const Object* found = World().Find(path);
        return found && found->ActiveInHierarchy();
    };
    const std::string rope = "UI/Canvas/Game/Controls/Character/OnFoot/Buttons/Rope";
    const std::string money = "Interface/Hud/FreeMoney/Button";
    ASSERT_TRUE(WaitFor([&] { return shown(money) && shown(rope); }, 5)) << "FREE MONEY and Q at the start";
    NearlyOutOfBreath();
    Tap(engine::Key::Space);
    ASSERT_TRUE(WaitFor([&] { return Offered(); }, 2)) << "stamina " << Stamina().Current;
    Tap("Dialog/Content/Card/Buttons/No");
    Frames(3);
    EXPECT_FALSE(Offered());
    EXPECT_EQ(Scale(), 1) << "the game goes on";
    // Out of breath, he has no rope to throw, and the next advert waits for the offers' pause.
    EXPECT_FALSE(shown(rope)) << "stamina " << Stamina().Current;
    Seconds(1.5f);
    EXPECT_FALSE(shown(money));
    Screenshot("declined");
    // Standing still he gets his breath back, and Q with it, long before the next offer.
    ASSERT_TRUE(WaitFor([&] { return shown(rope); }, 15)) << "Q stays hidden at stamina " << Stamina().Current;
    EXPECT_FALSE(shown(money));
    Screenshot("rope-back");
    const double declined = World().Time().Now();
    bool back = false;
    while (!back && World().Time().Now() - declined < 130) {
        SecondsUndrawn(2);
        back = shown(money);
    }
    EXPECT_TRUE(back) << "FREE MONEY stays hidden after the offers' pause";
    EXPECT_TRUE(shown(rope));
}

TEST_F(AdsPlay, WithLoadsFailingTheOfflineAdCountsDownAndPlayResumesASecondAfterItCloses) {
    Launch("Game");
    Ads().LoadsFail = true;
    SecondsUndrawn(121);  // online ads are given up after the third failed check; the first interstitial is due

    Tap(engine::Key::Escape);  // pause
    SecondsUndrawn(0.5f);
    Tap(engine::Key::Escape);  // and back to the game, where an interstitial may come
    const Object* view = World().Find("AdsInterface/Fullscreen/View");
    ASSERT_TRUE(view && view->ActiveInHierarchy());
    EXPECT_EQ(TextOf("AdsInterface/Fullscreen/View/Countdown/Number"), "5");
    EXPECT_EQ(Scale(), 0);
    SecondsUndrawn(2.5f);
    EXPECT_EQ(TextOf("AdsInterface/Fullscreen/View/Countdown/Number"), "3");
    Frames(1);
    Screenshot("offline");
    {
        // The shipped ad has no store page, so no button: its card ends a margin below the words.
        const auto bounds = [&](std::string_view part) {
            return World()
                .Find(fmt::format("AdsInterface/Fullscreen/View/{}", part))
                ->Get<engine::Rect>()
                ->ScreenBounds();
        };
        EXPECT_EQ(World().Find("AdsInterface/Fullscreen/View/Card/Look"), nullptr);
        const engine::Box card = bounds("Card"), kicker = bounds("Card/Kicker"), body = bounds("Card/Body");
        const float words = std::max(kicker.Max.y, body.Max.y) - std::min(kicker.Min.y, body.Min.y);
        EXPECT_LT(card.Size().y - words, 0.4f * words) << "the card keeps room for a button it does not show";
    }
    SecondsUndrawn(3);
    EXPECT_EQ(TextOf("AdsInterface/Fullscreen/View/Countdown/Number"), "<hidden>");

    Tap(engine::Key::Escape);  // closes it as its cross does
    EXPECT_FALSE(view->ActiveInHierarchy());
    const double gameTime = World().Time().Now();
    SecondsUndrawn(0.9f);
    EXPECT_EQ(Scale(), 0);
    EXPECT_EQ(World().Time().Now(), gameTime);
    SecondsUndrawn(0.2f);
    EXPECT_EQ(Scale(), 1);
    SecondsUndrawn(0.5f);
    Frames(1);
    EXPECT_GT(World().Time().Now(), gameTime + 0.4);
    Screenshot("resumed");
}

TEST_F(AdsPlay, TheInterstitialOnTheWayBackFromAPauseHoldsTheGameUntilItsCardIsClosed) {
    Launch("Game");
    SecondsUndrawn(121);  // the first interstitial is due
    Object& hero = Hero().Owner();

    // A quality change on the way, as it came in play: the city runs on at the new preset afterwards.
    Tap(engine::Key::Escape);
    Frames(15);
    Tap("Interface/Screens/Pause/Card/Settings");
    Frames(15);
    Object* mid = nullptr;
    World().Find("Interface/Screens/Settings/Card")->Visit([&](Object& object) {
        if (!mid && object.Name == "Mid" && object.Get<engine::Rect>()) mid = &object;
    });
    ASSERT_NE(mid, nullptr);
    Tap(mid->Path());
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::Mid);
    SecondsUndrawn(1);
    Tap(engine::Key::Escape);  // back to the pause screen
    Frames(15);
    Tap(engine::Key::Escape);  // and to the game, where the interstitial comes
    Frames(15);
    const auto cardShown = [&] {
        const Object* close = World().Find(Card("Close"));
        return close && close->ActiveInHierarchy();
    };
    ASSERT_TRUE(cardShown());
    EXPECT_FALSE(game::GameplayUtils::OnPause());
    Screenshot("interstitial");

    // The card holds the whole world: W walks nobody, the traffic stands, game time stands still.
    const engine::Vec3 held = hero.Position();
    const double gameTime = World().Time().Now();
    Press(engine::Key::W);
    SecondsUndrawn(1);
    Release(engine::Key::W);
    EXPECT_EQ(hero.Position(), held);
    EXPECT_EQ(World().Time().Now(), gameTime);

    Tap(engine::Key::Escape);  // closes it as its button does
    Frames(15);
    EXPECT_FALSE(cardShown());
    const engine::Vec3 from = hero.Position();
    Press(engine::Key::W);
    SecondsUndrawn(1.5f);
    Release(engine::Key::W);
    EXPECT_GT(glm::length(hero.Position() - from), 2.0f) << "closed, the card lets the hero walk on";
    EXPECT_GT(World().Time().Now(), gameTime + 1);
    Frames(1);
    Screenshot("walks-on");

    // Back to the settings a minute later, and out again: the next advert waits its 80 s from the last one.
    SecondsUndrawn(60);
    Tap(engine::Key::Escape);
    Frames(15);
    Tap("Interface/Screens/Pause/Card/Settings");
    Frames(15);
    Tap(engine::Key::Escape);
    Frames(15);
    Tap(engine::Key::Escape);
    Frames(15);
    EXPECT_FALSE(cardShown()) << "an advert after every visit to the settings";
    EXPECT_FALSE(game::GameplayUtils::OnPause()) << "back in play";
    // Once they have passed, the way back from a pause brings one again.
    SecondsUndrawn(25);
    Tap(engine::Key::Escape);
    Frames(15);
    Tap(engine::Key::Escape);
    Frames(15);
    EXPECT_TRUE(cardShown());
    Tap(engine::Key::Escape);
}

TEST_F(AdsPlay, OnceTheInterstitialIsClosedThePauseScreenLeadsToTheMenuAtOnce) {
    Launch("Game");
    SecondsUndrawn(121);  // the first interstitial is due
    Tap(engine::Key::Escape);
    Frames(15);
    Tap(engine::Key::Escape);  // back to the game, where the interstitial comes
    Frames(15);
    ASSERT_TRUE(World().Find(Card("Close"))->ActiveInHierarchy());
    Tap(Card("Close"));
    Frames(15);

    // Straight to the menu, as a player who has had enough: nothing left of the ad may stand over the pause screen.
    const Object* waiting = World().Find("Overlay/Waiting");
    EXPECT_FALSE(waiting && waiting->ActiveInHierarchy()) << "the advert's wait stays over the screen after it closed";
    Tap(engine::Key::Escape);
    Frames(15);
    Tap("Interface/Screens/Pause/Card/Exit");
    Frames(15);
    ASSERT_TRUE(Offered()) << "the press on Exit went to " << Hit("Interface/Screens/Pause/Card/Exit");
    Tap("Dialog/Content/Card/Buttons/Yes");
    EXPECT_TRUE(WaitFor([&] { return World().ActiveScene() && World().ActiveScene()->Name() == "Menu"; }, 5));
}

TEST_F(AdsPlay, TheFreeMoneyButtonPaysForAnAdvertWatchedToItsEnd) {
    Launch("Game");
    Frames(3);
    EXPECT_EQ(World().Find("Interface/Hud/FreeMoney/Button"), nullptr) << "no advert is loaded yet";
    SecondsUndrawn(2);  // the rewarded ad loads, and the next tick shows the button
    Frames(1);
    Screenshot("button");
    const int money = game::PlayerInfoManager::Money();
    Tap("Interface/Hud/FreeMoney/Button");
    ASSERT_TRUE(Offered());
    EXPECT_EQ(TextOf("Dialog/Content/Card/Message"), "Watch an advert for 300 money?");
    Tap("Dialog/Content/Card/Buttons/Yes");
    SecondsUndrawn(Ads().AdSeconds + 0.5f);
    Tap(Card("Close"));
    SecondsUndrawn(1.5f);
    EXPECT_EQ(game::PlayerInfoManager::Money(), money + 300);
    EXPECT_FALSE(World().Find("Interface/Hud/FreeMoney/Button"));
    const auto* feed = game::InGameLogManager::Exists() ? &game::InGameLogManager::Instance() : nullptr;
    ASSERT_NE(feed, nullptr);
    ASSERT_FALSE(feed->Shown().empty());
    EXPECT_THAT(feed->Shown().back()->Get<engine::Text>()->Content, testing::HasSubstr("300"));
    Frames(1);
    Screenshot("paid");
}

TEST_F(AdsPlay, ADryPistolOffersItsAmmunitionForAnAdvert) {
    Launch("Game");
    SecondsUndrawn(1.5f);
    Tap(engine::Key::Digit3);
    SecondsUndrawn(0.3f);
    auto* pistol = dynamic_cast<game::RangedWeapon*>(Hero().Get<game::WeaponController>()->CurrentWeapon());
    ASSERT_NE(pistol, nullptr) << "3 draws the pistol";
    game::JointAmmoContainer* reserve = game::AmmoManager::Instance()->GetContainer(pistol->AmmoType);
    ASSERT_NE(reserve, nullptr);

    // The last round in the magazine and none in reserve.
    reserve->SetAmmoCount(0);
    pistol->SetAmmoInCartridgeCount(1);
    Press(engine::Key::MouseLeft);
    const bool offered = WaitFor([&] { return Offered(); }, 4);
    Release(engine::Key::MouseLeft);
    ASSERT_TRUE(offered) << pistol->AmmoInCartridgeCount() << " in the magazine, " << reserve->AmmoCount() << " left";
    EXPECT_EQ(reserve->AmmoCount(), 0);
    EXPECT_EQ(TextOf("Dialog/Content/Card/Message"), "Out of ammunition? Watch an advert for more.");
    Frames(2);
    Screenshot("offer");

    Tap("Dialog/Content/Card/Buttons/Yes");
    SecondsUndrawn(Ads().AdSeconds + 0.5f);
    Tap(Card("Close"));
    SecondsUndrawn(1.5f);
    const int bought = reserve->AmmoCount();
    EXPECT_GT(bought, 0) << "a purchase of 9 mm rounds";
    Press(engine::Key::MouseLeft);
    const bool reloaded = WaitFor([&] { return pistol->AmmoInCartridgeCount() > 0; }, 3);
    Release(engine::Key::MouseLeft);
    EXPECT_TRUE(reloaded) << "the pistol reloads from them";
}

TEST_F(AdsPlay, TheRepairOfferMendsHalfOfTheCarDrivenLast) {
    Launch("Game");
    SecondsUndrawn(2);
    engine::Object* place = World().Find("Vehicles/Sedan");
    ASSERT_NE(place, nullptr);
    game::DrivableVehicle* car = place->Get<game::VehicleParking>()->Parked();
    ASSERT_NE(car, nullptr);
    game::VehicleStatus& status = *car->GetVehicleStatus();
    game::PlayerInteractionsManager::Instance()->LastDrivableVehicle = car;
    status.Health.Set(status.Health.Max * 0.2f);

    // Nothing in the game asks for a repair yet; the offer is the designers' to place.
    game::HelpfullAdsManager::Instance()->OfferAssistance(game::HelpfullAdsType::VehicleRepair, {});
    ASSERT_TRUE(Offered());
    EXPECT_EQ(TextOf("Dialog/Content/Card/Message"), "Car in pieces? Watch an advert to repair half of it.");
    Frames(2);
    Tap("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(Ads().AdOnScreen());
    SecondsUndrawn(Ads().AdSeconds + 0.5f);
    Tap(Card("Close"));
    SecondsUndrawn(0.5f);
    EXPECT_NEAR(status.Health.Current, status.Health.Max * 0.7f, 1);
}

}  // namespace
