#include <gmock/gmock.h>
#include <unistd.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/input/InputEvent.h"
#include "engine/platform/Preferences.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/economy/counters/PlayerInfoManager.h"
#include "game/economy/stuff/PlayerStoreProfile.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/localization/LanguageType.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/player/PlayerManager.h"
#include "game/services/consent/PrivacyViewController.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/feed/InGameLogManager.h"
#include "game/ui/shell/UIGame.h"
#include "support/ExpectedLog.h"
#include "support/KilledWhileWorking.h"
#include "support/PlayTest.h"

namespace {

using engine::Object;

/// Plays the menu and the game screen as a player does: the mouse on the widgets' middles, and Escape.
class MenuPlay : public support::PlayTest {
protected:
    Object* Find(std::string_view path) const { return World().Find(path); }
    bool Shown(std::string_view path) const {
        const Object* found = Find(path);
        return found && found->ActiveInHierarchy();
    }
    std::string TextOf(std::string_view path) const {
        const Object* found = Find(path);
        return found && found->Get<engine::Text>() ? found->Get<engine::Text>()->Content : std::string("<none>");
    }

    void Escape() {
        Tap(engine::Key::Escape);
        Frames(15);
    }

    /// Every text on screen fits its rectangle, and every widget the screen.
    void ExpectEverythingFits() const {
        const engine::Box screen{{0, 0}, glm::vec2(ScreenSize)};
        World().VisitRoots([&](Object& root) {
            root.Visit(
                [&](Object& object) {
                    const auto* rect = object.Get<engine::Rect>();
                    const auto* text = object.Get<engine::Text>();
                    if (!rect || !text || text->Content.empty() || !object.ActiveInHierarchy()) return;
                    const engine::Box& area = rect->Area();
                    const glm::vec2 used = text->Layout(area.Size()).Size;
                    EXPECT_LE(used.x, area.Width() + 0.5f) << object.Path() << ": " << text->Content;
                    EXPECT_LE(used.y, area.Height() + 0.5f) << object.Path() << ": " << text->Content;
                    const engine::Box bounds = rect->ScreenBounds();
                    EXPECT_TRUE(bounds.Min.x >= -0.5f && bounds.Max.x <= screen.Max.x + 0.5f && bounds.Min.y >= -0.5f &&
                                bounds.Max.y <= screen.Max.y + 0.5f)
                        << object.Path() << " leaves the screen";
                },
                false);
        });
    }

    /// A card stands inside the area left to it, clear of its edges.
    void ExpectInside(std::string_view card, std::string_view area) const {
        constexpr float kMargin = 8;  // pixels
        const Object* inner = Find(card);
        const Object* outer = Find(area);
        ASSERT_TRUE(inner && outer) << card << " in " << area;
        const engine::Box bounds = inner->Get<engine::Rect>()->ScreenBounds();
        const engine::Box room = outer->Get<engine::Rect>()->ScreenBounds().Grown(glm::vec4(-kMargin));
        EXPECT_TRUE(bounds.Min.x >= room.Min.x && bounds.Min.y >= room.Min.y && bounds.Max.x <= room.Max.x &&
                    bounds.Max.y <= room.Max.y)
            << card << " reaches the edge of " << area;
    }
    /// Two things on screen do not overlap.
    void ExpectApart(std::string_view one, std::string_view other) const {
        const Object* a = Find(one);
        const Object* b = Find(other);
        ASSERT_TRUE(a && b) << one << " and " << other;
        EXPECT_TRUE(a->Get<engine::Rect>()->ScreenBounds().Intersect(b->Get<engine::Rect>()->ScreenBounds()).Empty())
            << one << " overlaps " << other;
    }

    engine::Mixer& Mixer() const { return App().State<engine::Audio>().Mixer(); }

    /// The mouse down on a slider's handle, along its track in steps to a share of the track's width, and up.
    void DragSlider(const std::string& slider, float share) {
        const Object* handle = Find(slider + "/Track/Handle");
        const Object* track = Find(slider + "/Track");
        ASSERT_TRUE(handle && track && handle->ActiveInHierarchy()) << slider << " is not on screen";
        const glm::vec2 from = handle->Get<engine::Rect>()->ScreenBounds().Center();
        const glm::vec2 to = track->Get<engine::Rect>()->ScreenBounds().PointAt({share, 0.5f});
        glm::vec2 at = App().Input().MousePosition();
        const auto moveTo = [&](glm::vec2 next) {
            App().Input().Post(engine::MouseMoveEvent{next, next - at});
            at = next;
            Frames(1);
        };
        moveTo(from);
        Press(engine::Key::MouseLeft);
        Frames(1);
        constexpr int kSteps = 8;
        for (int step = 1; step <= kSteps; ++step) moveTo(glm::mix(from, to, static_cast<float>(step) / kSteps));
        // Past the end, as a hand goes, for a drag to the full.
        if (share >= 1) moveTo(to + glm::vec2(60, 0));
        Release(engine::Key::MouseLeft);
        Frames(2);
    }

    /// Starts in a scene on a device that has been measured already, so that the menu does not send the player to
    /// the benchmark, and whose player has confirmed the privacy policy, so that the menu does not ask.
    void Start(std::string_view scene, bool draw = true) {
        Launch("WidgetSheet", draw);
        game::QualityManager::SetPerformanceDetected(true);
        game::BaseProfile::StoreValue(true, game::PrivacyViewController::ConfirmedKey);
        Restart(scene);
        Seconds(kQualityCover);
    }
    /// Time for the quality manager to apply the stored preset as the scene starts (with no cover when nothing
    /// switches).
    static constexpr float kQualityCover = 3.5f;

    static constexpr const char* kMain = "Interface/Main";
    static constexpr const char* kButtons = "Interface/Main/Buttons";
    static constexpr const char* kSettings = "Interface/Main/Settings";
    static constexpr const char* kDialog = "Dialog/Content";
};

/// The menu's screens at the shapes from 4:3 to 21:9, in English and Russian, with a screenshot of each.
class MenuScreens : public MenuPlay, public testing::WithParamInterface<glm::ivec2> {
protected:
    void SetUp() override { ScreenSize = GetParam(); }
    void Shot(const std::string& name) const { Screenshot("menu-" + name); }
};

TEST_P(MenuScreens, EveryScreenFitsInBothLanguages) {
    Start("Menu");
    ASSERT_TRUE(Shown(kMain));
    ASSERT_TRUE(Shown(kSettings));
    ExpectEverythingFits();
    // Above the ad banner, which shortens the main screen.
    ExpectInside(kSettings, kMain);
    ExpectInside(kButtons, kMain);
    Shot("main");

    // Русский: open the list of languages, take the last.
    Click(std::string(kSettings) + "/Language");
    const auto& list = Find(std::string(kSettings) + "/Language/List")->Children();
    ASSERT_GE(list.size(), 3);
    Click(list.back()->Path());
    EXPECT_EQ(TextOf(std::string(kSettings) + "/Title"), "Настройки");
    EXPECT_EQ(TextOf(std::string(kButtons) + "/Play/Label"), "Играть");
    ExpectEverythingFits();
    Shot("main-ru");

    Click(std::string(kButtons) + "/Exit");
    ASSERT_TRUE(Shown(kDialog));
    EXPECT_EQ(TextOf("Dialog/Content/Card/Header"), "ВЫЙТИ ИЗ ИГРЫ");
    ExpectEverythingFits();
    Shot("exit-ru");
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuScreens,
                         testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2560, 1080)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

TEST_F(MenuPlay, AGleamSweepsAcrossThePlayButtonNowAndThen) {
    Start("Menu");
    const std::string gleam = std::string(kButtons) + "/Play/Gleam";
    ASSERT_TRUE(Shown(gleam));
    const engine::Box bounds = Find(gleam)->Get<engine::Rect>()->ScreenBounds();
    const int row = static_cast<int>((bounds.Min.y + bounds.Max.y) / 2);
    const int left = static_cast<int>(bounds.Min.x);
    const int right = static_cast<int>(bounds.Max.x);
    const auto lumaAlongTheButton = [&] {
        const auto picture = GetHost().Capture();
        std::vector<float> lumas;
        for (int x = left; x < right; ++x) {
            const engine::Color pixel = picture->GetPixel(x, picture->Height() - 1 - row);
            lumas.push_back(0.3f * pixel.r + 0.59f * pixel.g + 0.11f * pixel.b);
        }
        return lumas;
    };
    // Through one turn of the gleam: its band is off the button for most of it, which gives the plain button.
    std::vector<std::vector<float>> seen;
    for (int i = 0; i < 40; ++i) {
        Frames(5);
        seen.push_back(lumaAlongTheButton());
    }
    std::vector<float> plain = seen.front();
    for (const auto& lumas : seen) {
        for (size_t x = 0; x < plain.size(); ++x) plain[x] = std::min(plain[x], lumas[x]);
    }
    // Where the band is in each frame that shows it, from left to right.
    std::vector<int> bandAt;
    for (size_t frame = 0; frame < seen.size(); ++frame) {
        float brightest = 0;
        int at = -1;
        for (size_t x = 0; x < plain.size(); ++x) {
            const float added = seen[frame][x] - plain[x];
            if (added > brightest) {
                brightest = added;
                at = static_cast<int>(x);
            }
        }
        if (brightest > 0.15f) bandAt.push_back(at);
    }
    ASSERT_GE(bandAt.size(), 3U) << "the gleam never showed";
    EXPECT_LE(bandAt.size(), seen.size() / 2) << "the gleam should pass, not stay";
    int sweeps = 0;
    for (size_t i = 1; i < bandAt.size(); ++i) {
        if (bandAt[i] < bandAt[i - 1]) ++sweeps;  // it started over on the left
    }
    EXPECT_LE(sweeps, 1) << "it runs left to right";
    EXPECT_GT(*std::ranges::max_element(bandAt) - *std::ranges::min_element(bandAt), (right - left) / 2)
        << "it crosses the button";

    // Caught in the middle of a pass, for the picture.
    ASSERT_TRUE(WaitFor(
        [&] {
            const std::vector<float> lumas = lumaAlongTheButton();
            const size_t middle = lumas.size() / 2;
            return lumas[middle] - plain[middle] > 0.15f;
        },
        4));
    Screenshot("gleam");
}

TEST_F(MenuPlay, ExitAsksFirstAndEscapeClosesOnlyTheDialog) {
    Start("Menu", false);  // no pictures: only the rules
    // An open list of languages is the top of the screen.
    Click(std::string(kSettings) + "/Language");
    ASSERT_TRUE(Shown(std::string(kSettings) + "/Language/List"));
    Escape();
    EXPECT_FALSE(Shown(std::string(kSettings) + "/Language/List"));
    EXPECT_FALSE(Shown(kDialog)) << "only the list closed";

    Escape();  // the menu's back key is Exit
    ASSERT_TRUE(Shown(kDialog));
    EXPECT_EQ(TextOf("Dialog/Content/Card/Header"), "EXIT GAME");
    EXPECT_TRUE(game::GameplayUtils::OnPause());

    Escape();
    EXPECT_FALSE(Shown(kDialog));
    EXPECT_TRUE(Shown(kMain)) << "only the dialog closed";
    EXPECT_FALSE(App().ExitRequested());
    EXPECT_FALSE(game::GameplayUtils::OnPause());

    Click(std::string(kButtons) + "/Exit");
    Click("Dialog/Content/Card/Buttons/Yes");
    EXPECT_TRUE(App().ExitRequested());
}

TEST_F(MenuPlay, TheSettingsChangeTheVolumesThePresetAndTheLanguageForGood) {
    Start("Menu", false);  // no pictures: only the rules
    const std::string sound = std::string(kSettings) + "/Sound";
    const std::string music = std::string(kSettings) + "/Music";
    EXPECT_FLOAT_EQ(Find(sound)->Get<engine::Slider>()->Value, 1) << "the stored volume, 1 at first";

    // The tracks run between the handle's half widths.
    Click(sound + "/Track", {0.25f, 0.5f});
    Click(music + "/Track", {0.5f, 0.5f});
    EXPECT_NEAR(game::SoundManager::instance().GetSoundValue(), 0.25f, 0.03f);
    EXPECT_NEAR(Mixer().Gain(engine::Mixer::kMusic), 0.5f, 0.03f);

    EXPECT_FALSE(game::QualityManager::CustomQualitySettings());
    Click(std::string(kSettings) + "/Presets/High");
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::High);
    EXPECT_TRUE(Shown(std::string(kSettings) + "/Presets/High/Chosen"));
    EXPECT_FALSE(Shown(std::string(kSettings) + "/Presets/Low/Chosen"));
    Seconds(3.5f);  // behind the waiting panel
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Far, 350);
    EXPECT_FLOAT_EQ(Find(std::string(kSettings) + "/Distance")->Get<engine::Slider>()->Value, 350);
    EXPECT_TRUE(game::QualityManager::CustomQualitySettings());

    // The view distance follows its slider at once; the traffic slider sets both counts within their ranges.
    Click(std::string(kSettings) + "/Distance/Track", {0.5f, 0.5f});
    EXPECT_NEAR(engine::Camera::Main()->Far, 285, 8);
    EXPECT_EQ(game::QualityManager::FarClipPlane(), static_cast<int>(engine::Camera::Main()->Far));
    Click(std::string(kSettings) + "/Traffic/Track", {1, 0.5f});
    EXPECT_EQ(game::QualityManager::CountPedestrians(), 13);
    EXPECT_EQ(game::QualityManager::CountVehicles(), 10);

    Click(std::string(kSettings) + "/Language");
    Click(Find(std::string(kSettings) + "/Language/List")->Children().back()->Path());
    EXPECT_EQ(TextOf(std::string(kButtons) + "/Exit/Label"), "Выход");

    Restart("Menu");
    Seconds(kQualityCover);
    EXPECT_EQ(TextOf(std::string(kButtons) + "/NewGame/Label"), "Новая игра");
    EXPECT_NEAR(Find(sound)->Get<engine::Slider>()->Value, 0.25f, 0.03f);
    EXPECT_NEAR(Find(music)->Get<engine::Slider>()->Value, 0.5f, 0.03f);
    EXPECT_TRUE(Shown(std::string(kSettings) + "/Presets/High/Chosen"));
    EXPECT_EQ(Find(std::string(kSettings) + "/Language")->Get<engine::Dropdown>()->Value, 2);
}

/// Where the k-th move of the sound slider puts it: far from where the move before put it.
float SoundAt(int k) {
    return 0.1f + 0.05f * static_cast<float>((k * 7) % 17);
}

TEST_F(MenuPlay, KilledWhileItSavesTheGameStartsAgainWithEveryCommittedValue) {
    engine::Random random(5);
    constexpr int kKills = 6;
    for (int round = 0; round < kKills; ++round) {
        // The player moves the sound slider over and over; each move is stored before the next begins.
        const auto moveTheSlider = [&](int report) {
            Start("Menu", false);
            const std::string track = fmt::format("{}/Sound/Track", kSettings);
            for (int k = 0;; ++k) {
                Click(track, {SoundAt(k), 0.5f});
                if (write(report, &k, sizeof k) != sizeof k) _exit(1);
            }
        };
        int stored = -1;
        ASSERT_NO_FATAL_FAILURE(support::KilledWhileWorking(moveTheSlider, random.Range(0, 400000), true, stored))
            << "the game did not start";

        Launch("Menu", false);
        Seconds(kQualityCover);
        EXPECT_EQ(App().Platform().Preferences->Problem(), "") << "round " << round;
        ASSERT_TRUE(Shown(kSettings)) << "round " << round;
        // The last move reported, or the one after it if the kill came between its commit and its report.
        const float volume = Find(fmt::format("{}/Sound", kSettings))->Get<engine::Slider>()->Value;
        const bool last = std::abs(volume - SoundAt(stored)) < 0.03f;
        const bool next = std::abs(volume - SoundAt(stored + 1)) < 0.03f;
        EXPECT_TRUE(last || next) << "round " << round << ": " << volume << " after move " << stored;
        EXPECT_FLOAT_EQ(game::SoundManager::instance().GetSoundValue(), volume);
        TearDown();
    }
}

TEST_F(MenuPlay, ANewGameAsksFirstThenClearsTheProgressButNotTheSettings) {
    Start("Menu", false);  // no pictures: only the rules
    game::BaseProfile::StoreValue(5, "Health");
    game::BaseProfile::StoreValue(8, "QualityLevel");
    Click(std::string(kButtons) + "/NewGame");
    ASSERT_TRUE(Shown(kDialog));
    EXPECT_EQ(TextOf("Dialog/Content/Card/Header"), "START A NEW GAME?");
    Escape();
    EXPECT_TRUE(game::BaseProfile::HasKey("Health")) << "no means no";

    Click(std::string(kButtons) + "/NewGame");
    Click("Dialog/Content/Card/Buttons/Yes");
    EXPECT_FALSE(game::BaseProfile::HasKey("Health"));
    EXPECT_EQ(game::QualityManager::QualityLevel(), 8);
    EXPECT_TRUE(game::BaseProfile::ResolveValue("ShopReset", false));
    EXPECT_TRUE(Shown("Interface/Loading"));
    ASSERT_TRUE(WaitFor([&] { return Find("Game") != nullptr; }, 5));
}

/// In the game scene: the screen over the world.
class GamePlay : public MenuPlay {
protected:
    game::InGameLogManager& Feed() const { return game::InGameLogManager::Instance(); }
};

TEST_F(GamePlay, PlayLoadsTheGameBehindTheLoadingScreen) {
    Start("Menu");
    const game::PlayerInfoManager* counters = game::PlayerInfoManager::Instance();
    ASSERT_NE(counters, nullptr) << "the menu has the player's counters";
    Click(std::string(kButtons) + "/Play");
    EXPECT_TRUE(Shown("Interface/Loading"));
    Screenshot("loading");
    ASSERT_TRUE(WaitFor([&] { return Find("Game") != nullptr; }, 5));
    EXPECT_EQ(game::PlayerInfoManager::Instance(), counters) << "they live on into the game";
    EXPECT_EQ(World().FindAllOfType<game::PlayerInfoManager>().size(), 1u) << "and the game's own copy went";
    EXPECT_TRUE(Shown("Overlay/Loading")) << "the game's own cover while it settles";
    Seconds(1);
    EXPECT_FALSE(Shown("Overlay/Loading"));
    EXPECT_TRUE(Shown("Interface/Screens/Play"));
}

TEST_F(GamePlay, TheMenusSettingsAreTheOnesThePauseShowsAndTheCityPlaysBy) {
    Start("Menu");
    const std::string menu = kSettings;
    // A slow device's preset, as the measuring chose it for the player of the report.
    Click(menu + "/Presets/Low");
    Seconds(kQualityCover);
    ASSERT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::Low);
    DragSlider(menu + "/Traffic", 1);
    DragSlider(menu + "/Distance", 0.5f);
    DragSlider(menu + "/Sound", 0.3f);
    DragSlider(menu + "/Music", 0.6f);
    const auto value = [&](const std::string& path) { return Find(path)->Get<engine::Slider>()->Value; };
    ASSERT_FLOAT_EQ(value(menu + "/Traffic"), 13);
    const float distance = value(menu + "/Distance");
    const float sound = value(menu + "/Sound");
    const float music = value(menu + "/Music");
    EXPECT_NEAR(distance, 285, 10);
    Click(menu + "/Language");
    Click(Find(menu + "/Language/List")->Children().back()->Path());
    const int language = Find(menu + "/Language")->Get<engine::Dropdown>()->Value;
    EXPECT_EQ(language, 2);
    Screenshot("menu-dragged");

    Click(std::string(kButtons) + "/Play");
    ASSERT_TRUE(WaitFor([&] { return Find("Game") != nullptr; }, 5));
    Seconds(kQualityCover);
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::Low) << "the preset stays the chosen one";
    auto& traffic = game::TrafficManager::Instance();
    EXPECT_EQ(traffic.MaxCountPedestrians, 13);
    EXPECT_EQ(traffic.MaxCountVehicles, 10);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Far, static_cast<float>(static_cast<int>(distance)));
    // The streets fill up to the player's numbers, well past Low's three of each.
    SecondsUndrawn(20);
    EXPECT_GT(traffic.CurrentVehicleCount(), 5);
    EXPECT_GT(traffic.CurrentPedestrianCount(), 8);
    Frames(1);
    Screenshot("city");

    // The pause's settings show the same values, laid out where they stay from the first frame drawn.
    Escape();
    Click("Interface/Screens/Pause/Card/Settings", {0.5f, 0.5f}, 0);
    const std::string pause = "Interface/Screens/Settings/Card";
    const engine::Box screen = Find("Interface")->Get<engine::Rect>()->ScreenBounds();
    for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_TRUE(Shown(pause));
        const engine::Box card = Find(pause)->Get<engine::Rect>()->ScreenBounds();
        EXPECT_NEAR(card.Center().x, screen.Center().x, 2) << "the card stands off the middle";
        if (frame < 3) Screenshot(fmt::format("pause-settings-{}", frame));
        Frames(1);
    }
    EXPECT_FLOAT_EQ(value(pause + "/Traffic"), 13);
    EXPECT_FLOAT_EQ(value(pause + "/Distance"), static_cast<float>(static_cast<int>(distance)));
    EXPECT_FLOAT_EQ(value(pause + "/Sound"), sound);
    EXPECT_FLOAT_EQ(value(pause + "/Music"), music);
    EXPECT_TRUE(Shown(pause + "/Presets/Low/Chosen"));
    EXPECT_EQ(Find(pause + "/Language")->Get<engine::Dropdown>()->Value, language);
    EXPECT_EQ(TextOf(pause + "/Title"), "Настройки");
    Seconds(0.5f);
    Screenshot("pause-settings");
}

// A hand at a slow machine: the mouse's press, its moves and its lift all come in between two frames, as they did at
// the seven frames a second of a software renderer, and the pause's sliders follow it there as they do a slow drag.
TEST_F(GamePlay, AClickOrAQuickFlickOnAPauseSliderSetsItWhereTheMouseLifts) {
    Start("Game");
    Seconds(1);
    Escape();
    Click("Interface/Screens/Pause/Card/Settings");
    const std::string traffic = "Interface/Screens/Settings/Card/Traffic";
    ASSERT_TRUE(Shown(traffic));
    const auto value = [&] { return Find(traffic)->Get<engine::Slider>()->Value; };
    const engine::Box track = Find(traffic + "/Track")->Get<engine::Rect>()->ScreenBounds();
    glm::vec2 at = App().Input().MousePosition();
    const auto moveTo = [&](glm::vec2 next) {
        App().Input().Post(engine::MouseMoveEvent{next, next - at});
        at = next;
    };
    // The track runs 3 to 13 cars and people.
    const auto countAt = [](float share) { return std::round(3 + 10 * share); };
    struct Hand {
        const char* what;
        float from;  ///< where the press lands, as a share of the track
        float to;    ///< where it lifts
    };
    for (const Hand& hand : {Hand{"a click on the track", 0.8f, 0.8f}, Hand{"a flick from the handle", -1, 0.3f},
                             Hand{"a flick along the track", 0.5f, 1}}) {
        SCOPED_TRACE(hand.what);
        const float from = hand.from >= 0 ? hand.from : (value() - 3) / 10;
        moveTo(track.PointAt({from, 0.5f}));
        Press(engine::Key::MouseLeft);
        for (int step = 1; step <= 4; ++step) moveTo(track.PointAt({glm::mix(from, hand.to, step / 4.0f), 0.5f}));
        Release(engine::Key::MouseLeft);
        Frames(3);
        EXPECT_FLOAT_EQ(value(), countAt(hand.to));
        EXPECT_EQ(game::QualityManager::CountPedestrians(), static_cast<int>(countAt(hand.to)));
    }
    Screenshot("pause-traffic-flicked");
}

TEST_F(GamePlay, APauseSilencesTheWorldButNotTheMusicAndFreezesTheFeed) {
    Start("Game", false);  // the screens are pictured below
    Seconds(1);
    for (const char* line : {"Loaded up", "Next", "Third", "Fourth"})
        Feed().RegisterNewMessage(game::MessageType::Item, line);
    Feed().RegisterNewMessage(game::MessageType::HealthPack, "HealthPack");
    Frames(2);
    EXPECT_EQ(Feed().Shown().size(), 1) << "one by one";
    Seconds(0.75f);
    EXPECT_EQ(Feed().Shown().size(), 1);
    Seconds(0.1f);
    EXPECT_EQ(Feed().Shown().size(), 2);
    EXPECT_GT(Mixer().Gain(engine::Mixer::kGame), 0);

    Escape();
    EXPECT_TRUE(Shown("Interface/Screens/Pause/Card"));
    EXPECT_TRUE(game::GameplayUtils::OnPause());
    EXPECT_EQ(Mixer().Gain(engine::Mixer::kGame), 0) << "the world is silent";
    EXPECT_GT(Mixer().Gain(engine::Mixer::kMusic), 0) << "the music plays on";
    const size_t shown = Feed().Shown().size();
    const size_t queued = Feed().Queued().size();
    Seconds(5);
    EXPECT_EQ(Feed().Shown().size(), shown);
    EXPECT_EQ(Feed().Queued().size(), queued);

    Escape();
    EXPECT_TRUE(Shown("Interface/Screens/Play"));
    EXPECT_FALSE(game::GameplayUtils::OnPause());
    EXPECT_GT(Mixer().Gain(engine::Mixer::kGame), 0);
    Seconds(0.6f);
    EXPECT_LT(Feed().Queued().size(), queued) << "the feed goes on";
    Seconds(6);
    EXPECT_TRUE(Feed().Queued().empty());
    EXPECT_TRUE(Feed().Shown().empty()) << "every line has gone in its time, those shown before the pause too";
}

// Leaving for the menu and coming back with PLAY goes on with what the game keeps: his money and the weapons he
// picked up, each in the slot it went into. Where he stood is not kept: he comes back at the start of the city.
TEST_F(GamePlay, PlayAfterLeavingForTheMenuKeepsHisMoneyAndWeaponsAndStartsHimWhereTheCityBegins) {
    Start("Game", false);
    Seconds(1);
    Object* hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    const engine::Vec3 start = hero->Position();
    const auto weapons = [] {
        std::vector<std::string> held;
        const game::WeaponSet& set = game::PlayerManager::Instance()->DefaultWeaponController->WeaponSet;
        for (const game::WeaponSlot& slot : set.Slots)
            held.push_back(slot.WeaponPrefab ? slot.WeaponPrefab->Path() : "");
        return held;
    };
    const std::vector<std::string> before = weapons();
    // The stage: money in his pocket and a crate with a gun a step ahead, which he walks into.
    game::PlayerInfoManager::Instance()->ChangeInfoValue(game::PlayerInfoType::Money, 1234, false);
    const auto crate = App().Assets().Get<engine::Template>("templates/world/pickups/SmgCrate.yaml");
    Object* gun = game::PoolManager::Instance().GetFromPool(*crate, hero->Position() + hero->Forward() * 2.5f);
    ASSERT_NE(gun, nullptr);
    Press(engine::Key::W);
    ASSERT_TRUE(WaitFor([&] { return !gun->ActiveInHierarchy(); }, 3)) << "he did not pick the gun up";
    Seconds(3);  // and on, up the pavement
    Release(engine::Key::W);
    Seconds(0.5f);
    ASSERT_GT(engine::Distance(hero->Position(), start), 5);
    const std::vector<std::string> picked = weapons();
    ASSERT_NE(picked, before) << "the gun went into no slot";
    const int money = game::PlayerInfoManager::Money();
    ASSERT_GE(money, 1234);

    Escape();
    Click("Interface/Screens/Pause/Card/Exit");
    Click("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(WaitFor([&] { return Find("Menu") != nullptr; }, 3));
    Frames(20);
    Click(std::string(kButtons) + "/Play");
    ASSERT_TRUE(WaitFor([&] { return Find("Game") != nullptr; }, 5));
    Seconds(kQualityCover);
    EXPECT_EQ(game::PlayerInfoManager::Money(), money);
    EXPECT_EQ(weapons(), picked);
    hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(engine::Distance(hero->Position(), start), 1) << "not where he was left";
}

TEST_F(GamePlay, PickupsWalkedIntoComeUpInTheFeedOneByOneAndWaitThroughAPause) {
    Start("Game", false);
    Seconds(1);
    // The stage: four pickups on the pavement a step ahead of the hero, which he walks into.
    Object* hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    const engine::Vec3 ahead = hero->Position() + hero->Forward() * 2.5f;
    for (const char* kind : {"Money", "Bullets9mm", "BodyArmor", "Energy"}) {
        const auto pickup = App().Assets().Get<engine::Template>(fmt::format("templates/world/pickups/{}.yaml", kind));
        ASSERT_NE(game::PoolManager::Instance().GetFromPool(*pickup, ahead), nullptr) << kind;
    }
    const auto lines = [&] { return Feed().Queued().size() + Feed().Shown().size(); };
    Frames(5);
    ASSERT_EQ(lines(), 0) << "out of reach until he walks";
    Press(engine::Key::W);
    ASSERT_TRUE(WaitFor([&] { return lines() == 4; }, 3)) << lines() << " lines";
    Release(engine::Key::W);

    // Each line comes up on its own, the feed's spacing after the one before.
    constexpr float kSpacing = 0.8f;  // the scene's StartedShowTime
    std::vector<double> cameUp;
    size_t shown = Feed().Shown().size();
    if (shown > 0) cameUp.push_back(World().Time().Now());
    while (cameUp.size() < 2) {
        Frames(1);
        ASSERT_LE(Feed().Shown().size(), shown + 1) << "two lines came up in one frame";
        if (Feed().Shown().size() > shown) cameUp.push_back(World().Time().Now());
        shown = Feed().Shown().size();
        ASSERT_LT(World().Time().Now(), 10) << "the feed is stuck";
    }
    EXPECT_GE(cameUp[1] - cameUp[0], kSpacing - 0.02);

    Escape();
    ASSERT_TRUE(game::GameplayUtils::OnPause());
    const size_t queued = Feed().Queued().size();
    ASSERT_GT(queued, 0);
    Seconds(4);
    EXPECT_EQ(Feed().Queued().size(), queued) << "nothing comes up in a pause";
    EXPECT_EQ(Feed().Shown().size(), shown) << "nor goes";

    Escape();
    ASSERT_FALSE(game::GameplayUtils::OnPause());
    EXPECT_TRUE(WaitFor([&] { return lines() == 0; }, 8)) << "after the pause every line comes and goes";
}

/// Whether a text has a letter of the Latin alphabet, which a line in Russian should not.
bool HasLatinLetters(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

TEST_F(GamePlay, InRussianTheFeedsAmountsAndNamesAndTheCountersReadInRussian) {
    Start("Game");
    game::BaseProfile::StoreValue(game::LanguageType::Ru, "LocalizationCurrentLanguage");
    Restart("Game");
    Seconds(kQualityCover);
    for (const char* counter : {"Hud/Strip/Gems", "Hud/Strip/Level"})
        EXPECT_FALSE(HasLatinLetters(TextOf(counter))) << TextOf(counter);

    Object* hero = Find("Hero");
    ASSERT_NE(hero, nullptr);
    const engine::Vec3 ahead = hero->Position() + hero->Forward() * 2.5f;
    for (const char* kind : {"Money", "Bullets9mm", "BulletsNato", "Energy"}) {
        const auto pickup = App().Assets().Get<engine::Template>(fmt::format("templates/world/pickups/{}.yaml", kind));
        ASSERT_NE(game::PoolManager::Instance().GetFromPool(*pickup, ahead), nullptr) << kind;
    }
    Press(engine::Key::W);
    ASSERT_TRUE(WaitFor([&] { return Feed().Queued().size() + Feed().Shown().size() == 4; }, 3));
    Release(engine::Key::W);
    std::vector<std::string> lines;
    ASSERT_TRUE(WaitFor(
        [&] {
            for (const auto& line : Feed().Shown()) {
                const std::string& text = line->Get<engine::Text>()->Content;
                if (std::ranges::find(lines, text) == lines.end()) lines.push_back(text);
            }
            return lines.size() == 4;
        },
        5));
    EXPECT_THAT(lines, testing::Contains("Патроны 9 мм"));
    EXPECT_THAT(lines, testing::Contains("Патроны 5,56 мм"));
    for (const std::string& line : lines) EXPECT_FALSE(HasLatinLetters(line)) << line;
    Screenshot("feed-ru");
}

TEST_F(GamePlay, F12SavesADoubleSizeScreenshotBesideTheSaveAndF9HaltsTheGame) {
    Start("Game");
    Seconds(0.5f);
    {
        const support::ExpectedLog said("Screenshot saved to location: ", engine::LogLevel::Info);
        Tap(engine::Key::F12);
        Frames(1);
    }
    std::vector<std::filesystem::path> shots;
    for (const auto& entry : std::filesystem::directory_iterator(save.Path())) {
        if (entry.path().filename().string().starts_with("screen-2560x1440-")) shots.push_back(entry.path());
    }
    ASSERT_EQ(shots.size(), 1);
    const std::string bytes = engine::ReadFile(shots[0], "screenshot");
    const auto picture =
        engine::Texture::Decode(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    EXPECT_EQ(picture->Width(), 2560);
    EXPECT_EQ(picture->Height(), 1440);
    if (const char* pictures = std::getenv("UPDRAFT_SHOTS"); pictures && *pictures) {
        std::filesystem::copy_file(shots[0], std::filesystem::path(pictures) / "F12Screenshot-double-size.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    Screenshot("after-the-screenshot");  // the frames after it are at the screen's own size again
    EXPECT_EQ(GetHost().Capture()->Width(), 1280);

    Tap(engine::Key::F9);
    EXPECT_TRUE(game::GameplayUtils::OnPause());
    const double halted = World().Time().Now();
    Seconds(1);
    EXPECT_EQ(World().Time().Now(), halted) << "the game stands still";
    EXPECT_FALSE(Shown("Interface/Screens/Pause/Card")) << "without a panel";
    Tap(engine::Key::F9);
    EXPECT_FALSE(game::GameplayUtils::OnPause());
    Seconds(0.5f);
    EXPECT_GT(World().Time().Now(), halted);

    Escape();
    ASSERT_TRUE(Shown("Interface/Screens/Pause/Card"));
    for (int press = 0; press < 2; ++press) {
        Tap(engine::Key::F9);
        EXPECT_TRUE(game::GameplayUtils::OnPause()) << "the halt key never lets a paused game run on under its panel";
    }
}

TEST_F(GamePlay, EscapeClosesOnlyTheTopScreenAndLeavingForTheMenuAsksFirst) {
    Start("Game", false);  // the screens are pictured below
    Seconds(1);
    Click("Interface/Hud/Pause");
    ASSERT_TRUE(Shown("Interface/Screens/Pause/Card"));
    Click("Interface/Screens/Pause/Card/Settings");
    ASSERT_TRUE(Shown("Interface/Screens/Settings/Card"));
    Escape();
    ASSERT_TRUE(Shown("Interface/Screens/Pause/Card")) << "back to the pause screen, still paused";
    EXPECT_TRUE(game::GameplayUtils::OnPause());

    Click("Interface/Screens/Pause/Card/Exit");
    ASSERT_TRUE(Shown(kDialog));
    EXPECT_EQ(TextOf("Dialog/Content/Card/Header"), "EXIT GAME");
    Escape();
    EXPECT_FALSE(Shown(kDialog));
    EXPECT_TRUE(Shown("Interface/Screens/Pause/Card")) << "only the dialog closed";
    EXPECT_TRUE(game::GameplayUtils::OnPause()) << "the dialog leaves the pause it found";

    Click("Interface/Screens/Pause/Card/Exit");
    Click("Dialog/Content/Card/Buttons/Yes");
    ASSERT_TRUE(WaitFor([&] { return Find("Menu") != nullptr; }, 2));
    Frames(20);
    EXPECT_TRUE(Shown(kMain));
    EXPECT_FALSE(game::GameplayUtils::OnPause());
}

// The screens' cards are see-through, and the on-screen controls lie under them: the look pad's chip stood in the
// settings card's top edge beside its auto-aim toggle as if it were one of the card's own. The controls fade out of
// the way while a screen is up, as the heads-up display does, and come back, to be touched again, when play goes on.
TEST_F(GamePlay, TheControlsFadeOutUnderTheScreensAndComeBackWithThePlay) {
    Start("Game", false);
    Seconds(1);
    const auto* controls = Find("UI/Canvas/Game")->Get<engine::CanvasGroup>();
    ASSERT_NE(controls, nullptr);
    const std::string chip = "UI/Canvas/Game/Controls/Character/OnFoot/LookPad/Key";
    ASSERT_TRUE(Shown(chip));
    EXPECT_GT(controls->Alpha, 0.95f);

    Escape();
    Seconds(0.5f);
    ASSERT_TRUE(Shown("Interface/Screens/Pause/Card"));
    EXPECT_EQ(controls->Alpha, 0) << "under the pause";
    EXPECT_FALSE(controls->BlocksPointers);
    Click("Interface/Screens/Pause/Card/Settings");
    Seconds(0.5f);
    ASSERT_TRUE(Shown("Interface/Screens/Settings/Card"));
    const engine::Box card = Find("Interface/Screens/Settings/Card")->Get<engine::Rect>()->ScreenBounds();
    const engine::Box under = Find(chip)->Get<engine::Rect>()->ScreenBounds();
    EXPECT_TRUE(card.Min.x < under.Max.x && under.Min.x < card.Max.x && card.Min.y < under.Max.y &&
                under.Min.y < card.Max.y)
        << "the chip lies under the card";
    EXPECT_EQ(controls->Alpha, 0) << "under the settings";
    Screenshot("settings");

    Escape();
    ASSERT_TRUE(Shown("Interface/Screens/Pause/Card"));
    Escape();
    EXPECT_FALSE(game::GameplayUtils::OnPause());
    Seconds(1);
    EXPECT_GT(controls->Alpha, 0.95f) << "back with the play";
    EXPECT_TRUE(controls->BlocksPointers);
    Screenshot("play");
}

/// The game scene's screens at the three shapes, in English and Russian.
class GameScreens : public GamePlay, public testing::WithParamInterface<glm::ivec2> {
protected:
    void SetUp() override { ScreenSize = GetParam(); }
};

TEST_P(GameScreens, EveryScreenFitsInBothLanguages) {
    for (const bool russian : {false, true}) {
        if (russian) {
            game::BaseProfile::StoreValue(game::LanguageType::Ru, "LocalizationCurrentLanguage");
            Restart("Game");
        } else {
            Start("Game");
        }
        const std::string language = russian ? "-ru" : "";
        Seconds(1);
        for (const char* line : {"Pistol", "Rifle"}) Feed().RegisterNewMessage(game::MessageType::Item, line);
        Feed().RegisterNewMessage(game::MessageType::HealthPack, "HealthPack");
        Feed().RegisterNewMessage(game::MessageType::Money, "250");
        Seconds(2);
        ExpectEverythingFits();
        Screenshot("hud" + language);

        Escape();
        ExpectEverythingFits();
        Screenshot("pause" + language);
        Click("Interface/Screens/Pause/Card/Settings");
        ExpectEverythingFits();
        ExpectInside("Interface/Screens/Settings/Card", "Interface/Screens/Settings");
        ExpectApart("Interface/Screens/Settings/Card", "Hud/Strip");
        ExpectApart("Interface/Screens/Settings/Card", "Interface/Screens/Settings/Back");
        ExpectApart("Interface/Screens/Settings/Back", "Hud/Strip");
        Screenshot("settings" + language);
        Escape();
        Click("Interface/Screens/Pause/Card/Exit");
        ExpectEverythingFits();
        Screenshot("exit" + language);
        Escape();
        Escape();

        Find("Overlay")->Find("Waiting")->SetActive(true);
        Frames(10);
        ExpectEverythingFits();
        Screenshot("waiting" + language);
        Seconds(2.5f);
        EXPECT_FALSE(Shown("Overlay/Waiting")) << "it goes by itself";

        game::UIGame::Instance()->Complete(true, 2);
        Frames(15);
        ExpectEverythingFits();
        Screenshot("win" + language);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, GameScreens,
                         testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2560, 1080)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
