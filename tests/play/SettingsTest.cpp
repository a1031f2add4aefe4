#include <algorithm>
#include <set>

#include <gmock/gmock.h>

#include "engine/assets/AudioClip.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/platform/Fakes.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Rendering.h"
#include "engine/render/scene/SkinnedMeshRenderer.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/audio/BackgroundMusic.h"
#include "game/foundation/audio/SoundManager.h"
#include "game/foundation/benchmark/BenchmarkMotion.h"
#include "game/foundation/localization/LanguageType.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/traffic/TrafficManager.h"
#include "support/PlayTest.h"

namespace support {
namespace {

/// The first start on an empty store, the benchmark, and the settings of the menu.
class SettingsTest : public PlayTest {
protected:
    bool In(const std::string& scene) const { return SceneName() == scene; }

    /// Inactive objects too, below an active root.
    engine::Object& Find(std::string_view path) const {
        const size_t slash = path.find('/');
        engine::Object* root = World().Find(path.substr(0, slash));
        engine::Object* found = root && slash != std::string_view::npos ? root->Find(path.substr(slash + 1)) : root;
        if (!found) throw std::runtime_error(fmt::format("no {}", path));
        return *found;
    }
    /// A finger down and up on a point of a widget: (0.5, 0.5) is its middle.
    void TapOn(std::string_view path, glm::vec2 share = {0.5f, 0.5f}) {
        const engine::Box bounds = Find(path).Get<engine::Rect>()->ScreenBounds();
        const glm::vec2 where = bounds.Min + (bounds.Max - bounds.Min) * share;
        Touch(0, where);
        Frames(1);
        Lift(0, where);
        Frames(1);
    }
    engine::AudioSource* Music() const {
        auto* music = game::BackgroundMusic::Instance();
        return music ? music->GetAudioSource() : nullptr;
    }

    /// From an empty store through the benchmark back to the menu; the seconds it took.
    float Measure() {
        Launch("Menu");
        EXPECT_TRUE(WaitFor([&] { return In("PerformanceDetecting"); }, 0.5f));
        EXPECT_TRUE(Music() == nullptr || !Music()->IsPlaying()) << "no menu music before the benchmark";
        int frames = 0;
        while (!In("Menu") && frames < 10 * 60) {
            if (frames == 90) Screenshot("benchmark");
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) * kFrame;
    }
};

TEST_F(SettingsTest, TheFirstStartMeasuresTheDeviceThenTheMenuPlaysAndTheNextStartSkipsIt) {
    const float took = Measure();
    ASSERT_TRUE(In("Menu"));
    EXPECT_LT(took, 6);
    EXPECT_TRUE(game::QualityManager::PerformanceDetected());
    // A machine that draws every frame of 60 and reads its clock at once is an Ultra device.
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::Ultra);

    ASSERT_TRUE(WaitFor([&] { return Music() && Music()->IsPlaying(); }, 0.2f));
    EXPECT_EQ(Music()->Clip->Name.find("menu") != std::string::npos, true) << Music()->Clip->Name;
    EXPECT_EQ(Music()->Group, engine::Mixer::kMusic);
    Screenshot("menu");

    Restart("Menu");
    Seconds(1);
    EXPECT_TRUE(In("Menu"));
    EXPECT_TRUE(Music() && Music()->IsPlaying());
    EXPECT_EQ(App().State<engine::Rendering>().QualityLevel(), 9);
}

TEST_F(SettingsTest, TheBenchmarksPassersByWalkThePavementsApartInTheCitysLooksAndTheirStepsAreHeard) {
    std::vector<std::string> unheard;
    const engine::LogCapture capture([&](engine::LogLevel, std::string_view line) {
        if (line.find("animation event") != std::string::npos) unheard.emplace_back(line);
    });
    Launch("Menu");
    ASSERT_TRUE(WaitFor([&] { return In("PerformanceDetecting"); }, 0.5f));
    // The avenue's kerbs are 8.5 m either side of its middle and its pavements 5 m wide.
    const auto onPavement = [](const engine::Vec3& at) {
        return std::abs(at.x) > 8.5f && std::abs(at.x) < 13.5f && std::abs(at.y - 0.1f) < 0.05f;
    };
    std::set<const engine::Mesh*> looks;
    size_t most = 0;
    int frames = 0;
    bool shot = false;
    while (In("PerformanceDetecting") && frames < 10 * 60) {
        const std::vector<game::BenchmarkWalker*> walkers = World().FindAllOfType<game::BenchmarkWalker>();
        most = std::max(most, walkers.size());
        for (size_t i = 0; i < walkers.size(); ++i) {
            const engine::Vec3 at = walkers[i]->Owner().Position();
            ASSERT_TRUE(onPavement(at)) << "a passer-by at " << at.x << ", " << at.y << ", " << at.z;
            for (size_t j = 0; j < i; ++j) {
                const engine::Vec3 other = walkers[j]->Owner().Position();
                ASSERT_GT(engine::Distance(at, other), 0.6f) << "two passers-by inside one another at " << at.x << ", "
                                                             << at.z << " and " << other.x << ", " << other.z;
            }
            for (const auto* body : walkers[i]->Owner().FindAllInChildren<engine::SkinnedMeshRenderer>())
                looks.insert(body->Mesh.get());
        }
        if (walkers.size() >= 12 && !shot) {
            shot = true;
            Screenshot("benchmark-crowd");
        }
        Frames(1);
        ++frames;
    }
    EXPECT_GE(most, 12u) << "the crowd did not come";
    EXPECT_GE(looks.size(), 6u) << "passers-by in too few of the city's looks";
    EXPECT_THAT(unheard, testing::IsEmpty());
}

TEST_F(SettingsTest, ChoosingLowWaitsThenShortensTheViewAndThinsTheCityAndSurvivesARestart) {
    Measure();
    ASSERT_TRUE(In("Menu"));
    // The first visit after the benchmark asks for the privacy policy to be confirmed.
    Frames(2);
    TapOn("Privacy/Panel/Card/Buttons/Accept");
    Seconds(3.5f);  // the manager's own start
    ASSERT_FALSE(Find("Privacy/Panel").ActiveSelf());
    ASSERT_FALSE(Find("Interface/Waiting/Cover").ActiveSelf());
    ASSERT_FLOAT_EQ(engine::Camera::Main()->Far, 450);

    TapOn("Interface/Main/Settings/Presets/Low");
    EXPECT_TRUE(Find("Interface/Waiting/Cover").ActiveSelf());
    Screenshot("waiting");
    Seconds(2.2f);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Far, 120);
    EXPECT_EQ(App().State<engine::Rendering>().QualityLevel(), 6);
    EXPECT_FLOAT_EQ(App().State<engine::Rendering>().RenderScale(), 0.75f);
    EXPECT_EQ(game::QualityManager::CountVehicles(), 3);
    EXPECT_EQ(game::QualityManager::CountPedestrians(), 3);
    EXPECT_TRUE(Find("Interface/Main/Settings/Presets/Low/Chosen").ActiveSelf());
    EXPECT_FALSE(Find("Interface/Main/Settings/Presets/Ultra/Chosen").ActiveSelf());
    Seconds(1.2f);
    EXPECT_FALSE(Find("Interface/Waiting/Cover").ActiveSelf());

    // The sliders' tracks run between the handle's half widths.
    TapOn("Interface/Main/Settings/Sound/Track", {0.25f, 0.5f});
    TapOn("Interface/Main/Settings/Music/Track", {0.6f, 0.5f});
    const float sound = game::SoundManager::instance().GetSoundValue();
    const float music = game::SoundManager::instance().GetMusicValue();
    EXPECT_NEAR(sound, 0.25f, 0.05f);
    EXPECT_NEAR(music, 0.6f, 0.05f);
    Screenshot("settings");

    Restart("Menu");
    Seconds(3.5f);
    EXPECT_TRUE(In("Menu"));
    EXPECT_EQ(game::QualityManager::QualityLvl(), game::QualityLvls::Low);
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Far, 120);
    EXPECT_FLOAT_EQ(App().State<engine::Rendering>().RenderScale(), 0.75f);
    EXPECT_FLOAT_EQ(game::SoundManager::instance().GetSoundValue(), sound);
    EXPECT_FLOAT_EQ(App().State<engine::Audio>().Mixer().Gain(engine::Mixer::kMusic), music);
    EXPECT_FLOAT_EQ(Find("Interface/Main/Settings/Sound").Get<engine::Slider>()->Value, sound);

    // Where it counts: the city itself.
    Restart("Game");
    Seconds(3.5f);  // the manager's own start again
    EXPECT_FLOAT_EQ(engine::Camera::Main()->Far, 120);
    EXPECT_EQ(game::TrafficManager::Instance().MaxCountVehicles, 3);
    EXPECT_EQ(game::TrafficManager::Instance().MaxCountPedestrians, 3);
}

TEST_F(SettingsTest, ATooSlowDeviceMayTakeTheBonusGameAndIsMeasuredAgainNextTime) {
    Launch("Menu");
    // The stage: a device with too little memory.
    dynamic_cast<engine::FakeDevice&>(*App().Platform().Device).Reported.MemoryMegabytes = 512;
    ASSERT_TRUE(WaitFor([&] { return In("PerformanceDetecting"); }, 0.5f));
    Frames(2);
    ASSERT_TRUE(Find("Interface/Result").ActiveSelf());
    Screenshot("too-slow");
    {
        // The question stands alone in the middle of the screen: the progress card, whose bar stopped when the
        // measuring did, has gone rather than wait half full beneath it.
        EXPECT_FALSE(Find("Interface/Bar").ActiveInHierarchy());
        const engine::Box question = Find("Interface/Result").Get<engine::Rect>()->ScreenBounds();
        const engine::Box screen = Find("Interface").Get<engine::Rect>()->ScreenBounds();
        const engine::Vec2 off = question.Center() - screen.Center();
        EXPECT_LT(glm::length(off), 0.05f * screen.Size().y) << "the question is off the screen's middle";
    }
    {
        // A player slow to answer: the city behind the question glides over the same clear street again and again,
        // never on into the trees and the shop fronts further along.
        const engine::Object& eye = Find("Eye");
        const engine::Vec3 start = eye.Position();
        float farthest = 0;
        for (int second = 0; second < 40; ++second) {
            SecondsUndrawn(1);
            farthest = std::max(farthest, engine::Distance(eye.Position(), start));
        }
        EXPECT_LT(farthest, 20) << "the camera glided on for good";
        EXPECT_GT(farthest, 5) << "the camera stood still";
        Frames(1);
        Screenshot("too-slow-waited");
    }

    // A Russian player reads it in Russian.
    game::BaseProfile::StoreValue(game::LanguageType::Ru, "LocalizationCurrentLanguage");
    Restart("Menu");
    dynamic_cast<engine::FakeDevice&>(*App().Platform().Device).Reported.MemoryMegabytes = 512;
    ASSERT_TRUE(WaitFor([&] { return In("PerformanceDetecting"); }, 0.5f));
    Frames(2);
    ASSERT_TRUE(Find("Interface/Result").ActiveSelf());
    EXPECT_EQ(Find("Interface/Bar/Title").Get<engine::Text>()->Content, "Настраиваем игру под ваше устройство");
    EXPECT_EQ(Find("Interface/Result/BonusGame/Label").Get<engine::Text>()->Content, "Бонусная игра");
    Screenshot("too-slow-ru");
    TapOn("Interface/Result/BonusGame");
    ASSERT_TRUE(WaitFor([&] { return In("Game"); }, 1));
    EXPECT_FALSE(game::QualityManager::PerformanceDetected());
    Frames(2);
    EXPECT_FLOAT_EQ(game::QualityManager::State().CameraSensitivity, 1);

    Restart("Menu");
    EXPECT_TRUE(WaitFor([&] { return In("PerformanceDetecting"); }, 0.5f));
}

}  // namespace
}  // namespace support
