/*
 * Checks the state that belongs to one running application: pausing, screenshots, scene loading,
 * the current level and the game manager. Each test makes an application over a temporary folder
 * with two small scenes and moves time on by hand, a tenth of a second per frame, so delays can be
 * counted in frames. The game's singletons are reached through static calls but live and die with
 * the application, so an application must exist before they are used. The last one made must also
 * be destroyed before another takes its place.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/platform/Fakes.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Slider.h"
#include "game/foundation/app/AsyncSceneLoader.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/app/GameplayUtils.h"
#include "game/foundation/app/LevelsProfile.h"
#include "game/foundation/app/LoadSceneController.h"
#include "game/foundation/app/MApplication.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

using testing::ElementsAre;

class ApplicationStateTest : public testing::Test {
protected:
    // The members, and with them the application, are made before this body runs. The scenes can
    // still be written here because a scene's file is needed only once it is loaded.
    ApplicationStateTest() {
        folder.Write("scenes/Menu.yaml", "objects:\n  MenuRoot: {}\n");
        folder.Write("scenes/Game.yaml",
                     "objects:\n  City: {components: {GameManager: {IsTransformersGame: true, TransformationTypes: "
                     "[Car, Mech]}}}\n");
    }
    engine::World& World() { return app->World(); }
    void Frames(int count, float seconds = 0.1f) {
        for (int i = 0; i < count; ++i) World().Frame(seconds);
    }

    // The order of the members matters: the application's initialiser uses the folder and the
    // device, and on destruction the application goes first, while its folder still exists.
    support::TempFolder folder;
    std::shared_ptr<engine::FakeDevice> device = std::make_shared<engine::FakeDevice>();
    std::unique_ptr<engine::Application> app = [this] {
        engine::ApplicationSettings settings{{folder.Path()}};
        settings.Platform.Device = device;
        return std::make_unique<engine::Application>(std::move(settings));
    }();
};

TEST_F(ApplicationStateTest, APauseRemembersTheScaleBeforeTheFirstPauseAndMutesTheGameWorld) {
    std::vector<float> heard;
    engine::Tracked listener;
    SoundManager::instance().GameSoundChanged.Add(&listener, [&](float volume) { heard.push_back(volume); });
    SoundManager::instance().SetSoundValue(0.5f);
    // Half speed tells a restored scale from the default of 1.
    World().Time().SetScale(0.5f);
    GameplayUtils::PauseGame();
    // If the second pause saved the scale again it would save the paused one, and the game would
    // stay still after resuming.
    GameplayUtils::PauseGame();
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_TRUE(SoundManager::instance().GameSoundMuted());
    GameplayUtils::ResumeGame();
    EXPECT_EQ(World().Time().Scale(), 0.5f);
    EXPECT_FALSE(GameplayUtils::OnPause());
    // One entry for setting the volume, one for each of the two pauses and one for resuming.
    EXPECT_THAT(heard, ElementsAre(0.5f, 0, 0, 0.5f));
    // Muting changes what is heard and not the setting, so the stored volume is still the player's
    // own.
    EXPECT_EQ(BaseProfile::SoundVolume(), 0.5);
}

TEST_F(ApplicationStateTest, AResumeWithoutAPauseGoesBackToFullSpeed) {
    World().Time().SetScale(0.25f);
    // With no scale remembered the result is 1, and the 0.25 set above is given up.
    GameplayUtils::ResumeGame();
    EXPECT_EQ(World().Time().Scale(), 1);
}

TEST(Screenshots, TheFileIsNamedByItsSizeAndTheLocalTimeOnTheTwelveHourClock) {
    struct Case {
        engine::DateTime Local;
        const char* Name;
    };
    // The date is year, month and day with two digits each. The hour runs from 12 to 11: half past
    // midnight becomes 123000, a minute past noon 120100, and 23:59:59 becomes 115959. Seconds
    // left out count as 00.
    const Case cases[] = {
        {{.Year = 2026, .Month = 12, .Day = 29, .Hour = 7, .Minute = 5, .Second = 9},
         "screen-2560x1440-261229-070509.png"},
        {{.Year = 2026, .Month = 1, .Day = 2, .Hour = 0, .Minute = 30}, "screen-2560x1440-260102-123000.png"},
        {{.Year = 2026, .Month = 1, .Day = 2, .Hour = 12, .Minute = 1}, "screen-2560x1440-260102-120100.png"},
        {{.Year = 2030, .Month = 7, .Day = 14, .Hour = 23, .Minute = 59, .Second = 59},
         "screen-2560x1440-300714-115959.png"},
    };
    for (const Case& shot : cases) EXPECT_EQ(ScreenshotFileName(2560, 1440, shot.Local), shot.Name);
}

TEST_F(ApplicationStateTest, AScreenshotIsAskedOfTheMainLoopBesideTheSaveAtItsScale) {
    // A fixed clock makes the file name predictable: 15:06:07 becomes 030607.
    auto clock = std::make_shared<engine::FakeClock>();
    clock->Set({.Year = 2026, .Month = 3, .Day = 4, .Hour = 15, .Minute = 6, .Second = 7});
    engine::ApplicationSettings settings{{folder.Path()}};
    settings.Platform.Clock = clock;
    settings.Platform.SaveFolder = folder.Path() / "save";
    app.reset();  // applications nest: the one made last must go first
    app = std::make_unique<engine::Application>(std::move(settings));
    // The name carries the size of the picture and not of the screen, so scale 3 gives 3840x2160.
    app->Input().SetScreenSize({1280, 720});
    auto& rendering = app->State<engine::Rendering>();

    // A scale of 0 is treated as 1, which is why the expected values use the larger of the two.
    for (const int superSize : {0, 1, 2, 3}) {
        const support::ExpectedLog said("Screenshot saved to location: ", engine::LogLevel::Info);
        const std::filesystem::path path = GameplayUtils::PerformScreenshot(superSize);
        const int scale = std::max(superSize, 1);
        EXPECT_EQ(path,
                  folder.Path() / "save" / fmt::format("screen-{}x{}-260304-030607.png", 1280 * scale, 720 * scale));
        // Only a request is left for the renderer, and taking it empties the place, so one call
        // gives one picture.
        const auto request = rendering.TakeScreenshotRequest();
        ASSERT_TRUE(request.has_value()) << superSize;
        EXPECT_EQ(request->File, path);
        EXPECT_EQ(request->Scale, scale);
        EXPECT_FALSE(rendering.TakeScreenshotRequest().has_value()) << "taken once";
    }
}

TEST_F(ApplicationStateTest, WithoutAFolderForItNoScreenshotIsTaken) {
    const support::ExpectedLog warned("No folder", engine::LogLevel::Warning);
    // The fixture sets no save folder. An empty path tells the caller that nothing was asked for,
    // and no request may be left behind.
    EXPECT_TRUE(GameplayUtils::PerformScreenshot(2).empty());
    EXPECT_FALSE(app->State<engine::Rendering>().TakeScreenshotRequest().has_value());
}

TEST_F(ApplicationStateTest, AControllerHandsTheMenuStateOverOnlyWhenItLoadsDirectly) {
    engine::Object& buttons = World().Create("buttons");
    // Without this the object would go with the old scene, and the controllers on it could not
    // finish their work.
    World().Keep(buttons);
    auto& direct = buttons.Add<LoadSceneController>();
    direct.MenuState = Constants::MenuState::Levels;
    direct.Delay = 1;
    direct.Load();
    // Five frames are half of the one-second delay, and the six after them bring the time to 1.1
    // seconds.
    Frames(5);
    EXPECT_EQ(World().FindScene("Menu"), nullptr);
    Frames(6);
    EXPECT_NE(World().FindScene("Menu"), nullptr);
    EXPECT_EQ(MApplication::instance().MenuState(), Constants::MenuState::Levels);

    // Put back to None, so that a state handed over by the second controller would be noticed.
    MApplication::instance().SetMenuState(Constants::MenuState::None);
    auto& loading = buttons.Add<AsyncSceneLoader>();
    auto& viaLoader = buttons.Add<LoadSceneController>();
    viaLoader.SceneToLoad = Constants::Scenes::Game;
    viaLoader.MenuState = Constants::MenuState::Levels;
    viaLoader.Loader = loading;
    viaLoader.Load();
    // Two seconds, enough for the loader's own wait of half a second and the load that follows.
    Frames(20);
    EXPECT_NE(World().FindScene("Game"), nullptr);
    EXPECT_EQ(MApplication::instance().MenuState(), Constants::MenuState::None);
}

TEST_F(ApplicationStateTest, TheLoadingScreenWaitsHalfASecondThenShowsTheLoadsProgress) {
    engine::Object& screen = World().Create("loading");
    World().Keep(screen);
    engine::Object& panel = screen.AddChild("panel");
    panel.SetActive(false);
    auto& slider = screen.AddChild("bar").Add<engine::Slider>();
    // The bar ends on 1.1, so its range has to reach beyond 1.
    slider.Max = 2;
    auto& loader = screen.Add<AsyncSceneLoader>();
    loader.m_Panel = panel;
    loader.m_Slider = slider;
    loader.LoadScene("Game");
    // The panel shows at once, before any frame has run.
    EXPECT_TRUE(panel.ActiveSelf());
    EXPECT_TRUE(loader.Loading());
    std::vector<float> shown;
    // The limit of ten frames turns a load that does not end into a failed check instead of an
    // endless loop.
    for (int frame = 0; frame < 10 && loader.Loading(); ++frame) {
        Frames(1);
        shown.push_back(slider.Value);
    }
    EXPECT_FALSE(loader.Loading());
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_NE(World().FindScene("Game"), nullptr);
    // Half a second and a frame at nothing, then the engine's steps of the load, shown a frame late.
    EXPECT_THAT(shown, ElementsAre(0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.55f, 1.0f));
    // The bar stands 0.1 ahead of the load: nothing done shows as 0.1 and a finished load as 1.1.
    // That last value appears one frame after the loading has ended.
    Frames(1);
    EXPECT_FLOAT_EQ(slider.Value, 1.1f);
}

TEST_F(ApplicationStateTest, TheApplicationsStateStartsAfreshWithEachApplication) {
    EXPECT_FALSE(device->ScreenKeptAwake);
    // The first use of the instance creates it, and this is what keeps the screen awake. Before it
    // the device is untouched.
    EXPECT_EQ(MApplication::instance().CurrentLevel(), 1);
    EXPECT_TRUE(device->ScreenKeptAwake);
    MApplication::instance().SetCurrentLevel(4);
    GameManager::SetShowDebugs(true);

    // Destroyed before the next one is made, as applications nest. Assigning directly would build
    // the new one while the old still lives.
    app.reset();
    app = std::make_unique<engine::Application>(engine::ApplicationSettings{{folder.Path()}});
    EXPECT_EQ(MApplication::instance().CurrentLevel(), 1);
    EXPECT_FALSE(GameManager::ShowDebugs());
}

TEST_F(ApplicationStateTest, TheGameManagerIsFoundInTheSceneWhenNoneRegistered) {
    EXPECT_EQ(GameManager::Instance(), nullptr);
    World().LoadScene("Game");
    Frames(1);
    GameManager* registered = GameManager::Instance();
    ASSERT_NE(registered, nullptr);
    EXPECT_TRUE(registered->IsTransformersGame);
    EXPECT_EQ(registered->TransformationTypes, (std::vector<ControlsType>{ControlsType::Car, ControlsType::Mech}));
    registered->Owner().Destroy();
    engine::Object& later = World().Create("later");
    // Made inactive before the component is added, so that the manager does not come into use by
    // being added.
    later.SetActive(false);
    auto& unregistered = later.Add<GameManager>();
    // Lets the destruction of the first manager take effect, so the null below is about the
    // inactive one alone.
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    // Becoming active is enough, with no frame in between.
    later.SetActive(true);
    EXPECT_EQ(GameManager::Instance(), &unregistered);
}

TEST_F(ApplicationStateTest, LevelRecordsReadAsNoneAndKeepTheBestStars) {
    const LevelInfo fresh = LevelsProfile::GetLevelInfo(1);
    EXPECT_EQ(fresh.StarsCount, 0);
    EXPECT_FALSE(fresh.IsAvailable);
    // Reading a level without a record writes its defaults under these keys. The spelling is part
    // of the saved data: with a changed key, records already saved would no longer be found.
    EXPECT_TRUE(BaseProfile::HasKey("LevelInfo_1_LevelInfo.isAvaiable"));
    EXPECT_TRUE(BaseProfile::HasKey("LevelInfo_1_LevelInfo.StarsCount"));

    LevelsProfile::CompleteLevel(1, 2);
    // The worse second result must not lower the record.
    LevelsProfile::CompleteLevel(1, 1);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(1).StarsCount, 2);
    // Finishing level 1 opens level 2, but gives it no stars.
    EXPECT_TRUE(LevelsProfile::GetLevelInfo(2).IsAvailable);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(2).StarsCount, 0);
}

}  // namespace
}  // namespace game
