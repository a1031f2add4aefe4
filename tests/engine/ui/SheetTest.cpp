/*
 * Starts the `WidgetSheet` scene in a host without a window, once for each of three screen sizes,
 * and checks how its widgets are laid out and how they answer a finger. `SetUp` builds the host
 * and runs three frames, so the test bodies read rectangles that have already been through the
 * frame loop. The bodies reach objects by path through `Find`, post input to the application and
 * run further frames by hand. The layout test can also leave a picture of the sheet behind.
 */
#include <cstdlib>

#include <gmock/gmock.h>

#include "engine/assets/Texture.h"
#include "engine/input/InputEvent.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

/// The sheet of every widget drawn at a screen size, headless.
class SheetTest : public testing::TestWithParam<glm::ivec2> {
protected:
    void SetUp() override {
        HostSettings settings;
        settings.Application.ContentRoots = {UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT};
        // Saves go to this fixture's own temporary folder, so runs do not see each other's files.
        settings.Application.Platform.SaveFolder = save.Path();
        settings.Size = GetParam();
        host = std::make_unique<Host>(std::move(settings));
        host->Start("WidgetSheet");
        for (int i = 0; i < 3; ++i) host->Frame(1.0f / 60);
    }
    void TearDown() override {
        // The world is told to quit while the host still exists. The host then goes before `save`,
        // the folder its settings point to.
        host->Application().World().Quit();
        host.reset();
    }

    // A wrong path throws with the path in the message, so the test fails there instead of going
    // on with a null pointer.
    Object& Find(std::string_view path) const {
        Object* found = host->Application().World().Find(path);
        if (!found) throw std::logic_error(fmt::format("no {}", path));
        return *found;
    }

    void Screenshot() const {
        const char* folder = std::getenv("UPDRAFT_SHOTS");
        // Unset and empty both mean that no picture is wanted. At 1024 by 768 the file is
        // `WidgetSheet-1024x768.png`, so the sizes do not overwrite one another.
        if (!folder || !*folder) return;
        std::filesystem::create_directories(folder);
        host->Capture()->SavePng(std::filesystem::path(folder) /
                                 fmt::format("WidgetSheet-{}x{}.png", GetParam().x, GetParam().y));
    }

    support::TempFolder save;
    std::unique_ptr<Host> host;
};

bool Inside(const Box& inner, const Box& outer) {
    // Half a unit of tolerance on each side, so that rounding in the layout does not count as
    // sticking out.
    constexpr float kSlack = 0.5f;
    return inner.Min.x >= outer.Min.x - kSlack && inner.Min.y >= outer.Min.y - kSlack &&
           inner.Max.x <= outer.Max.x + kSlack && inner.Max.y <= outer.Max.y + kSlack;
}

TEST_P(SheetTest, EveryWidgetFitsItsPanelAndEveryTextItsRectangleInBothLanguages) {
    const Box screen{{0, 0}, Vec2(GetParam())};
    for (const char* language : {"Interface/English", "Interface/Russian"}) {
        const Object& panel = Find(language);
        const Box panelBounds = panel.Get<Rect>()->ScreenBounds();
        EXPECT_TRUE(Inside(panelBounds, screen)) << language;
        for (const auto& row : panel.Children()) {
            EXPECT_TRUE(Inside(row->Get<Rect>()->ScreenBounds(), panelBounds)) << row->Path();
        }
        const_cast<Object&>(panel).Visit(
            [&](Object& object) {
                const Text* text = object.Get<Text>();
                // Hidden text is passed over, as is any object without a `Text`.
                if (!text || !object.ActiveInHierarchy()) return;
                const Box& area = object.Get<Rect>()->Area();
                const Vec2 used = text->Layout(area.Size()).Size;
                EXPECT_LE(used.x, area.Width() + 0.5f) << object.Path() << " " << text->Content;
                EXPECT_LE(used.y, area.Height() + 0.5f) << object.Path() << " " << text->Content;
            },
            false);
    }
    // Side by side, apart.
    const Box english = Find("Interface/English").Get<Rect>()->ScreenBounds();
    const Box russian = Find("Interface/Russian").Get<Rect>()->ScreenBounds();
    EXPECT_LT(english.Max.x, russian.Min.x);
    Screenshot();
}

TEST_P(SheetTest, TheSheetAnswersTouches) {
    Object& volume = Find("Interface/Russian/Volume");
    const Box bounds = volume.Get<Rect>()->ScreenBounds();
    Input& input = host->Application().Input();
    // The finger goes down at 20% of the slider's width and moves by 60%, so it lifts at 80%. The
    // check asks only for more than 0.7.
    const Vec2 start(bounds.Min.x + bounds.Width() * 0.2f, bounds.Center().y);
    input.Post(TouchEvent{0, start, true});
    host->Frame(1.0f / 60);
    input.Post(TouchEvent{0, start + Vec2(bounds.Width() * 0.6f, 0), true});
    host->Frame(1.0f / 60);
    input.Post(TouchEvent{0, start + Vec2(bounds.Width() * 0.6f, 0), false});
    host->Frame(1.0f / 60);
    EXPECT_GT(volume.Get<Slider>()->Value, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Screens, SheetTest,
                         testing::Values(glm::ivec2(1024, 768), glm::ivec2(1280, 720), glm::ivec2(2560, 1080)),
                         [](const auto& info) { return fmt::format("{}x{}", info.param.x, info.param.y); });

}  // namespace
}  // namespace engine
