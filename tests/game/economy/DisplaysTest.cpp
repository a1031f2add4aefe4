/*
 * Checks that the views on screen agree with the economy behind them: counter texts, stat bars,
 * the equipment buttons and the bar of the worn armour. Each fixture writes its scene as YAML,
 * starts it through EconomyFixture, changes a counter, stat or owned count, and reads the text,
 * slider, colour or activity that results. The armour tests lean on restarts, because the shop and
 * the armour settle at start what is owned, worn and shown. World().Find passes over inactive
 * objects there, so a null result means the bar is hidden.
 */
#include <gmock/gmock.h>

#include "EconomyFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/BodyArmorManager.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/displays/CharacterStatDisplay.h"
#include "game/economy/displays/PlayerEquipmentItemDisplay.h"
#include "game/economy/displays/PlayerInfoDisplay.h"
#include "game/economy/items/GameItem.h"
#include "game/economy/shop/ShopManager.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/Player.h"
#include "game/world/pickups/PickUp.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

/// Views of the counters and of a stat, with a blink whose flash lifts its image's alpha for a moment.
constexpr const char* kViews =
    R"(  Money: {components: {Text: {}, PlayerIntInfoDisplay: {InfoType: Money, TextLink: .}}}
  Dollars: {components: {Text: {}, PlayerIntInfoDisplay: {InfoType: Money, TextLink: ., m_Prefix: "$ "}}}
  Gems: {components: {Text: {}, PlayerIntInfoDisplay: {InfoType: Gems, TextLink: ., m_Prefix: "Gems "}}}
  Bar:
    components: {Rect: {}, Slider: {Fill: Fill}, StatBar: {DoSetColor: true, BarColor: "#ff0000"}}
    children:
      Fill: {components: {Rect: {}, Image: {}}}
      Flash: {components: {Image: {Colour: "#ffffff00"}, Animator: {Controller: animators/Blink.yaml}}}
  Number: {components: {Text: {}, StatText: {DoSlowUpdate: true, SlowUpdateRate: 0.5}}}
  Floating:
    components: {WorldStatBar: {SpriteFrontTrf: Front}}
    children:
      Front: {}
      Label: {components: {Text: {}}}
)";

// The trigger moves Still to Flash with no blend, and the clip then holds alpha at 1 for half a
// second. Only Colour.a is keyed, so red, green and blue stay as the bar set them, which lets the
// tests tell a red flash from a green one.
constexpr const char* kBlink = R"(parameters:
  Blink: trigger
layers:
  Base:
    default: Still
    states:
      Still:
        transitions:
          - {to: Flash, when: Blink, duration: 0}
      Flash:
        loop: false
        clip:
          length: 0.5
          properties:
            - {component: Image, field: Colour.a, keys: [[0, 1], [0.5, 1]]}
)";

class Displays : public EconomyFixture {
protected:
    void SetUp() override {
        // The files must be in the folder before Start, which opens the application on it and
        // loads the scene that refers to them.
        folder.Write("animators/Blink.yaml", kBlink);
        // The standard font, which a language without a font of its own is given.
        folder.Write("ui/fonts/RobotoRegular.yaml",
                     "File: /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf\n");
        // The key keeps the space before the separator because the view's prefix is "Gems " with
        // its space. The translation carries one too, so the number does not stick to the word.
        folder.Write("localization/EnLocalizationFile.csv", "Gems ;Gems \n");
        folder.Write("localization/RuLocalizationFile.csv", "Gems ;Кристаллы \n");
        Start(kViews);
    }
    // Takes a path in the scene and dereferences at once, so the object must exist, be findable
    // and carry the component.
    template <class T>
    T& View(const char* path) {
        return *World().Find(path)->Get<T>();
    }
    std::string TextOf(const char* path) { return View<engine::Text>(path).Content; }
};

TEST_F(Displays, ACounterViewFollowsItsCounterAndTellsWhenItIsFull) {
    int full = 0;
    // The listener is tied to the Text object and counts calls, so the test sees both that OnMax
    // stays silent at 1234 and that it fires once at the maximum.
    View<PlayerIntInfoDisplay>("Money").OnMax.Add(engine::Listener<>(&View<engine::Text>("Money"), [&] { ++full; }));
    PlayerInfoManager::SetMoney(1234);
    EXPECT_EQ(TextOf("Money"), "1234") << "no prefix, only the number";
    EXPECT_EQ(full, 0);
    PlayerInfoManager::SetMoney(PlayerInfoManager::MoneyMaxValue);
    EXPECT_EQ(full, 1);
}

TEST_F(Displays, AWordyPrefixIsTranslatedAndFollowsTheLanguage) {
    PlayerInfoManager::SetMoney(250);
    PlayerInfoManager::SetGems(7);
    EXPECT_EQ(TextOf("Gems"), "Gems 7") << "without a language manager, as written";
    // The manager is added after the views have started, so they have to take up the language when
    // it changes and not only at their own start.
    auto& localization = World().Create("Localization").Add<LocalizationManager>();
    localization.ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(TextOf("Gems"), "Кристаллы 7");
    // "$ " has no entry in either table, and the prefix is shown as written while the one beside
    // it is translated.
    EXPECT_EQ(TextOf("Dollars"), "$ 250") << "a sign is no key";
    // A later change of the counter must redraw with the translated prefix, not with the one from
    // the scene file.
    PlayerInfoManager::SetGems(8);
    EXPECT_EQ(TextOf("Gems"), "Кристаллы 8");
    localization.ChangeLanguage(LanguageType::En);
    EXPECT_EQ(TextOf("Gems"), "Gems 8");
}

TEST_F(Displays, TheUpgradeBadgeShowsOnlyUnspentPoints) {
    // The badge is a plain object outside the scene. It reads the counter when asked, so the same
    // instance answers differently once the points change.
    UpgradeCount badge;
    EXPECT_FALSE(badge.NeedShow());
    EXPECT_EQ(badge.GetValue(), "0");
    PlayerInfoManager::SetUpgradePoints(3);
    EXPECT_TRUE(badge.NeedShow());
    EXPECT_EQ(badge.GetValue(), "3");
}

TEST_F(Displays, AStatDisplayWithNoMaximumKeepsItsOwnAndDoesNotClamp) {
    StatBar& bar = View<StatBar>("Bar");
    // 50 of 200 fills a quarter of the slider.
    bar.Setup(200, 50);
    EXPECT_FLOAT_EQ(View<engine::Slider>("Bar").Value, 0.25f);
    // A maximum of 0 means none given: the 200 from before stays, and 150 becomes the current
    // value under it.
    bar.Setup(0, 150);
    EXPECT_FLOAT_EQ(bar.max, 200);
    EXPECT_FLOAT_EQ(bar.current, 150);
    // A negative maximum is ignored in the same way as 0.
    bar.SetMax(-5);
    EXPECT_FLOAT_EQ(bar.max, 200);
    // SetCurrent does hold to the maximum: 500 is cut to 200, and the slider reads 200 / 200 = 1.
    bar.SetCurrent(500);
    EXPECT_FLOAT_EQ(bar.current, 200);
    EXPECT_FLOAT_EQ(View<engine::Slider>("Bar").Value, 1);
    EXPECT_EQ(View<engine::Image>("Bar/Fill").Colour, *engine::Color::Parse("#ff0000"))
        << "the slider's fill takes the bar colour";
}

TEST_F(Displays, ABarWithoutASliderSaysSoAndTurnsItselfOffThoughItHasAFillImage) {
    // Declared before the bar is switched on, since the message is expected during that
    // activation.
    support::ExpectedLog missing("Can't find Slider");
    engine::Object& lone = World().Create("Lone");
    // The object is assembled while inactive, so the bar's start-up sees the image and colour
    // already set and finds just the slider lacking.
    lone.SetActive(false);
    auto& image = lone.Add<engine::Image>();
    auto& bar = lone.Add<StatBar>();
    bar.fillImage = &image;
    bar.DoSetColor = true;
    bar.BarColor = engine::kRed;
    lone.SetActive(true);
    EXPECT_FALSE(bar.Enabled());
    // A call on the disabled bar must leave the image alone. 30 of 100 would otherwise show as a
    // fill of 0.3, and BarColor would turn it red.
    bar.Setup(100, 30);
    EXPECT_FLOAT_EQ(image.FillAmount, 1) << "the image is no stand-in for the slider";
    EXPECT_EQ(image.Colour, engine::kWhite);
}

TEST_F(Displays, ABarBlinksOnAChangeAndAHiddenOneWhenItIsShownAgain) {
    StatBar& bar = View<StatBar>("Bar");
    const engine::Image& flash = View<engine::Image>("Bar/Flash");
    bar.OnChanged(-10);
    // Two frames give the animator time to take the trigger and apply the clip's first values.
    Frames(2);
    EXPECT_FLOAT_EQ(flash.Colour.a, 1) << "the flash runs";
    EXPECT_FLOAT_EQ(flash.Colour.r, 1);
    EXPECT_FLOAT_EQ(flash.Colour.g, 0) << "in the bar colour";
    // A full second, twice the clip's length, so the first flash is over before the next part
    // begins.
    Frames(60);

    engine::Object& owner = *World().Find("Bar");
    owner.SetActive(false);
    // The object is inactive, so the animator cannot play now. The request is remembered in
    // delayedBlink, and the colour is chosen at this moment.
    bar.BlinkGreen();
    EXPECT_TRUE(bar.delayedBlink);
    owner.SetActive(true);
    // Activation itself uses up the remembered blink, before any frame has run. If the flag stayed
    // set, the bar would flash again each time it was shown.
    EXPECT_FALSE(bar.delayedBlink);
    Frames(2);
    EXPECT_FLOAT_EQ(flash.Colour.a, 1);
    EXPECT_FLOAT_EQ(flash.Colour.g, 1) << "in the colour it took when it was asked";
    EXPECT_FLOAT_EQ(flash.Colour.r, 0);
}

TEST_F(Displays, ASlowUpdatingNumberRedrawsEveryPeriod) {
    StatText& number = View<StatText>("Number");
    number.SetCurrent(40);
    EXPECT_EQ(TextOf("Number"), "40");
    // Writing the field directly goes round SetCurrent, which redraws at once, so only the
    // periodic update can bring 55 to the screen.
    number.current = 55;  // as a regenerating stat moves it between redraws
    Frames(20);           // a third of a second
    EXPECT_EQ(TextOf("Number"), "40");
    // Forty frames make two thirds of a second, past the period of 0.5 set in the scene.
    Frames(20);
    EXPECT_EQ(TextOf("Number"), "55");
}

TEST_F(Displays, AFloatingBarHidesWhenEmptyOrFullAndShowsItsShareBetween) {
    WorldStatBar& bar = View<WorldStatBar>("Floating");
    const engine::Object& front = *World().Find("Floating/Front");
    bar.Setup(100, 50);
    EXPECT_TRUE(front.ActiveSelf());
    // The share is shown by scaling the front on x: 50 of 100 gives 0.5, while y keeps the full
    // height.
    EXPECT_FLOAT_EQ(front.LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(front.LocalScale().y, 1);
    EXPECT_EQ(TextOf("Floating/Label"), "50/100");
    // Full and empty both hide the front. The later 25 proves that the hiding is undone as soon as
    // the value lies between them again.
    bar.SetCurrent(100);
    EXPECT_FALSE(front.ActiveSelf());
    bar.SetCurrent(0);
    EXPECT_FALSE(front.ActiveSelf());
    bar.SetCurrent(25);
    EXPECT_TRUE(front.ActiveSelf());
    EXPECT_EQ(TextOf("Floating/Label"), "25/100");
}

constexpr const char* kEquipment =
    R"(  Shop: {components: {ShopManager: {armorGameItem: /Catalogue/Armour, healthGameItem: /Catalogue/Kit}}}
  Pickups: {components: {PickUpManager: {BodyArmorGameItem: /Catalogue/Armour, HealthKitGameItem: /Catalogue/Kit}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Kit: {components: {GameItemHealth: {ID: 11, Type: HealthKit, ShopVariables: {MaxAmount: 10}}}}
      Armour: {components: {GameItemBodyArmor: {ID: 12, Type: BodyArmor, ShopVariables: {MaxAmount: 10}}}}
  Kits: {components: {Text: {}, PlayerEquipmentItemDisplay: {gameItem: /Catalogue/Kit, amountText: .}}}
  Vests: {components: {Text: {}, PlayerEquipmentItemDisplay: {gameItem: /Catalogue/Armour, amountText: .}}}
  Armour: {components: {BodyArmorManager: {BodyArmor: {Name: BodyArmor, Max: 100, Current: 60}}}}
)";

// The catalogue's kit has ID 11 and its armour ID 12. The tests set owned counts by those IDs and
// read them off the Kits and Vests buttons.
class EquipmentButton : public EconomyFixture {
protected:
    void SetUp() override { Start(kEquipment); }
    std::string TextOf(const char* path) { return World().Find(path)->Get<engine::Text>()->Content; }
};

TEST_F(EquipmentButton, ShowsItsOwnedCountAndEveryChangeOfIt) {
    // The counts go in by ID, and the restart below makes the buttons read them at their start.
    ShopManager::SetBIValue(11, 4, false);
    ShopManager::SetBIValue(12, 2, false);
    // Stored as armour already worn, so no owned vest has to be put on at the restart, and the new
    // game further down has armour to take off.
    BaseProfile::StoreValue(60.0f, "BodyArmor");
    Restart();
    EXPECT_EQ(TextOf("Kits"), "4");
    // The event goes to every button with the item and its new count. The kit button must compare
    // the item, or it would show 7 here.
    PlayerEquipmentItemDisplay::CallEvent(World().Find("Catalogue/Armour")->Get<GameItem>(), 7);
    EXPECT_EQ(TextOf("Kits"), "4") << "another item's count";
    PlayerEquipmentItemDisplay::CallEvent(World().Find("Catalogue/Kit")->Get<GameItem>(), 3);
    EXPECT_EQ(TextOf("Kits"), "3");

    // The first shop start after a new game empties the kits, and the button hears of it.
    BaseProfile::StoreValue(true, ShopManager::ShopResetKey);
    Restart();
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 0);
    EXPECT_EQ(ShopManager::GetBIValue(12, false), 0);
    EXPECT_EQ(TextOf("Kits"), "0");
    EXPECT_EQ(TextOf("Vests"), "0");
    EXPECT_FLOAT_EQ(BodyArmorManager::Instance()->BodyArmor.Current, 0) << "the armour worn is gone too";
    // Setting the armour to 0 is not enough: the stored key has to go as well, or a later load
    // could read the old amount.
    EXPECT_FALSE(BaseProfile::HasKey("BodyArmor"));
}

// A kit or a vest picked up shows on its button at once, while the button stays on screen.
TEST_F(EquipmentButton, AKitOrAVestPickedUpShowsOnItsButtonAtOnce) {
    World().Create("Pool").Add<PoolManager>();
    ASSERT_EQ(TextOf("Kits"), "0");
    // The pickup names no item itself. The scene's PickUpManager links health to the catalogue's
    // Kit, which is how the count of ID 11 and its button move together.
    World().Create("Kit").Add<HealthPickup>().TakePickUp();
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 1);
    EXPECT_EQ(TextOf("Kits"), "1");
    World().Create("Vest").Add<BodyArmorPickUp>().TakePickUp();
    World().Create("Vest").Add<BodyArmorPickUp>().TakePickUp();
    // The text is compared with whatever count the shop holds, because a vest may be worn instead
    // of kept. The next check then requires at least one to remain.
    EXPECT_EQ(TextOf("Vests"), std::to_string(ShopManager::GetBIValue(12, false)));
    EXPECT_GE(ShopManager::GetBIValue(12, false), 1) << "a second vest is kept while one is worn";
}

/// The same, with the hero to wear it.
class KitOnTheHero : public EquipmentButton {
protected:
    // Indented by two like kEquipment, so that it can be appended to the same list of scene
    // objects.
    static constexpr const char* kHero = R"(  Players: {components: {PlayerManager: {}}}
  Hero:
    tag: Player
    components:
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Radius: 0.3, Height: 1.8}
      AnimationController: {}
      Player: {Faction: Player}
)";
    // The base SetUp is not called: it would start a scene without the hero. Both texts are joined
    // first and started once.
    void SetUp() override {
        std::string objects = kEquipment;
        objects.append(kHero);
        Start(objects);
        // The scene file gives 60 points of armour. They are taken away so that the shots in the
        // test are a matter of health and kits alone.
        BodyArmorManager::Instance()->BodyArmor.Set(0);
        hero = World().Find("Hero")->Get<Player>();
        hero->Initialization(true, true);
    }
    Player* hero = nullptr;
};

TEST_F(KitOnTheHero, AKitSavesHimFromAShotThatWouldKillAndItsButtonCountsDownButABlastStillKills) {
    ShopManager::SetBIValue(11, 1, false);
    // The stored count is followed by the event, so the button shows 1 before the shot and the
    // later 0 is a visible change.
    PlayerEquipmentItemDisplay::CallEvent(World().Find("Catalogue/Kit")->Get<GameItem>(), 1);
    ASSERT_EQ(TextOf("Kits"), "1");
    hero->Health.Set(5);
    // With 5 health left a bullet of 20 would kill. The kit is spent instead: the count goes from
    // 1 to 0 and health returns to its maximum.
    hero->OnHit(DamageType::Bullet, nullptr, 20, engine::kZero, engine::kForward);
    EXPECT_FALSE(hero->IsDead());
    EXPECT_FLOAT_EQ(hero->Health.Current, hero->Health.Max) << "healed by the whole of his health";
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 0);
    EXPECT_EQ(TextOf("Kits"), "0") << "the button shows the kit gone";

    // A kit is put back before the blast, so his death cannot be put down to having none. The
    // count of 1 afterwards shows it was not spent.
    ShopManager::SetBIValue(11, 1, false);
    hero->Health.Set(5);
    hero->OnHit(DamageType::Explosion, nullptr, 20, engine::kZero, engine::kForward);
    EXPECT_TRUE(hero->IsDead()) << "no kit saves him from a blast";
    EXPECT_EQ(ShopManager::GetBIValue(11, false), 1);
}

/// The armour worn, with its bar at /Bar, and the shop and pickups that sell and give its vest.
constexpr const char* kArmourWorn =
    "  Armour: {components: {BodyArmorManager: {BodyArmor: {Name: BodyArmor, Max: 100, StatDisplay: /Bar}}}}\n";
// Kept apart from kArmourWorn so that a fixture can place the shop before or after the armour in
// the scene.
constexpr const char* kArmourSold = R"(  Shop: {components: {ShopManager: {armorGameItem: /Catalogue/Armour}}}
  Pickups: {components: {PickUpManager: {BodyArmorGameItem: /Catalogue/Armour}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Armour: {components: {GameItemBodyArmor: {ID: 12, Type: BodyArmor, ShopVariables: {MaxAmount: 10}}}}
)";

/// The armour's bar on screen, with the armour starting before the shop does.
class ArmourBar : public EconomyFixture {
protected:
    void SetUp() override {
        // The bar begins inactive, so if it can be found after a restart, the armour has switched
        // it on.
        Start(std::string(kArmourWorn) + "  Bar: {active: false, components: {CharacterStatDisplay: {}}}\n" +
              kArmourSold);
    }
};

TEST_F(ArmourBar, TheFirstShopStartAfterANewGameHidesTheBarOfTheArmourItTakesOff) {
    BodyArmorManager::Instance()->BodyArmor.Set(60);  // kept as the game closes
    Restart();
    // Asserted first, so that the missing bar at the end means it was hidden and not that it had
    // never appeared.
    ASSERT_NE(World().Find("Bar"), nullptr) << "armour worn shows its bar";

    BaseProfile::StoreValue(true, ShopManager::ShopResetKey);
    Restart();
    EXPECT_FLOAT_EQ(BodyArmorManager::Instance()->BodyArmor.Current, 0);
    // The manager's own record and the object on screen are checked separately, since one could
    // change without the other.
    EXPECT_FALSE(BodyArmorManager::Instance()->SliderShown());
    EXPECT_EQ(World().Find("Bar"), nullptr) << "the bar is off screen";
}

/// The armour and the shop, started in either order, over a fresh store for each case.
class ArmourAtTheStart : public EconomyFixture {
protected:
    void Open(bool armourFirst) {
        // The previous case's application is closed on its own store before a new one is made, so
        // what it writes on quitting cannot leak into the next case.
        if (app) {
            app->World().Quit();
            app.reset();
        }
        store = std::make_shared<engine::Preferences>();
        const std::string armour = kArmourWorn;
        // Shown, as the HUD has it, until the armour says otherwise.
        const std::string rest = std::string("  Bar: {components: {CharacterStatDisplay: {}}}\n") + kArmourSold;
        // The position in the scene text decides which of the two starts first.
        Start(armourFirst ? armour + rest : rest + armour);
    }
};

// The bar shows the armour worn and nothing else, and a vest owned is put on at the start when none is worn.
TEST_F(ArmourAtTheStart, TheBarShowsOnlyArmourWornAndAVestOwnedIsPutOnWhenNoneIs) {
    // `owned` vests and `stored` armour are put in before the restart; `shown`, `worn` and `left`
    // are what must be found after it.
    struct Case {
        const char* name;
        int owned;
        float stored;
        bool shown;
        float worn;
        int left;
    };
    // With 2 vests and no armour one vest is put on, giving 100 worn and 1 left. With 60 already
    // worn the vests are not touched and both remain.
    for (const Case& c : {Case{"a new game", 0, 0, false, 0, 0}, Case{"a vest owned, none worn", 2, 0, true, 100, 1},
                          Case{"armour worn and vests owned", 2, 60, true, 60, 2}}) {
        // Each case runs in both orders, because the armour may start before the shop's counts are
        // ready or after, and the outcome must not depend on it.
        for (const bool armourFirst : {true, false}) {
            Open(armourFirst);
            ShopManager::SetBIValue(12, c.owned, false);
            BodyArmorManager::Instance()->BodyArmor.Set(c.stored);  // kept as the game closes
            Restart();
            const std::string what = std::string(c.name) + (armourFirst ? ", armour first" : ", shop first");
            BodyArmorManager& armour = *BodyArmorManager::Instance();
            EXPECT_EQ(armour.SliderShown(), c.shown) << what;
            EXPECT_EQ(World().Find("Bar") != nullptr, c.shown) << what << ": the bar on screen";
            EXPECT_FLOAT_EQ(armour.BodyArmor.Current, c.worn) << what;
            EXPECT_EQ(ShopManager::GetBIValue(12, false), c.left) << what;
        }
    }
}

/// A shop whose scene has no armour yet: the hero who wears it comes later.
class ShopBeforeArmour : public EconomyFixture {};

TEST_F(ShopBeforeArmour, ANewGameClearsTheStoredArmourWithNoArmourInTheSceneToTakeOff) {
    // There is no BodyArmorManager in this scene, so the shop has to clear the stored amount
    // itself instead of asking the armour to come off.
    Start(R"(  Shop: {components: {ShopManager: {armorGameItem: /Catalogue/Armour}}}
  Catalogue:
    components: {ItemsManager: {}}
    children:
      Armour: {components: {GameItemBodyArmor: {ID: 12, Type: BodyArmor, ShopVariables: {MaxAmount: 10}}}}
)");
    BaseProfile::StoreValue(60.0f, BodyArmorManager::kSaveKey);  // worn as the old game closed
    BaseProfile::StoreValue(true, ShopManager::ShopResetKey);
    Restart();
    EXPECT_FALSE(BaseProfile::HasKey(BodyArmorManager::kSaveKey)) << "the next armour to load would wear it again";
    // The default passed is true, so a missing key would fail here too: the shop must have stored
    // false, or each later start would empty the player's goods again.
    EXPECT_FALSE(BaseProfile::ResolveValue<bool>(ShopManager::ShopResetKey, true));
}

}  // namespace
}  // namespace game
