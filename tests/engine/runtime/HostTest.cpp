/*
 * Runs a Host without a window on scenes written to a temporary folder. One part follows the order
 * of frames and quit through a component that notes what it hears; the other checks that drawing
 * work is done only when something is drawn, while layout goes on regardless.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/Fields.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Renderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Ui.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

// Shared by all, because the scene file creates the component and the test has no chance to hand
// it a list.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

/// Notes the frames and the quit it hears.
class QuitNotes : public Component {
public:
    static void Describe(Fields<QuitNotes>&) {}

private:
    void OnFrame() override { Heard().push_back("frame"); }
    void OnQuit() override { Heard().push_back("quit"); }
};
// Lets the scene text below name the component by its type.
REGISTER_TYPE(QuitNotes);

class HostTest : public testing::Test {
protected:
    HostTest() {
        Heard().clear();
        folder.Write("scenes/Game.yaml", "objects:\n  Thing: {components: {QuitNotes: {}}}\n");
        HostSettings settings;
        settings.Application.ContentRoots = {folder.Path()};
        settings.Draw = false;
        host = std::make_unique<Host>(std::move(settings));
        host->Start("Game");
        // Brings the scene in, and the clearing after it leaves a test with only the notes of its
        // own Run.
        host->Frame(1.0f / 60);
        Heard().clear();
    }

    // Outlives the host, which is declared after it and so destroyed first.
    support::TempFolder folder;
    std::unique_ptr<Host> host;
};

TEST_F(HostTest, AClosedWindowEndsTheRunBeforeAnotherFrameAndRaisesQuitOnce) {
    // Asked for before Run, so not even the one frame of a windowless run takes place.
    host->RequestClose();
    EXPECT_TRUE(host->CloseRequested());
    host->Run();
    EXPECT_THAT(Heard(), testing::ElementsAre("quit"));
}

TEST_F(HostTest, WithoutAWindowARunIsOneFrameThenQuit) {
    host->Run();
    EXPECT_THAT(Heard(), testing::ElementsAre("frame", "quit"));
}

// The world gathers what there is to draw only for a frame that is drawn; turned back on, the next frame has it all.
TEST(HostDrawing, AFrameNotDrawnGathersNothingToDrawAndSeesNothing) {
    support::TempFolder folder;
    folder.Write("scenes/Street.yaml", R"(
objects:
  Eye: {position: [0, 1, 0], components: {Camera: {Far: 100}}}
  Ahead: {position: [0, 1, 10], components: {MeshRenderer: {Mesh: "builtin:Cube"}}}
  Hud:
    components: {Rect: {}, Canvas: {}}
    children:
      Badge: {components: {Rect: {Size: [100, 100]}, Image: {}}}
)");
    for (const bool painted : {true, false}) {
        HostSettings settings;
        settings.Application.ContentRoots = {folder.Path()};
        settings.Draw = painted;
        Host host(std::move(settings));
        host.Start("Street");
        World& world = host.Application().World();
        const Rendering& rendering = host.Application().State<Rendering>();
        const Ui& ui = host.Application().State<Ui>();
        const auto gathered = [&] {
            host.Frame(1.0f / 60);
            const Camera* eye = world.Find("Eye")->Get<Camera>();
            const Renderer* ahead = world.Find("Ahead")->Get<Renderer>();
            // Both sides must change together: a prepared list that is empty exactly when the
            // renderer was not seen.
            EXPECT_EQ(rendering.PreparedFor(*eye).empty(), !ahead->IsVisible());
            // The interface likewise: drawn only for a picture, laid out for every frame.
            EXPECT_EQ(ui.Overlay().Vertices().empty(), !ahead->IsVisible());
            EXPECT_GT(world.Find("Hud/Badge")->Get<Rect>()->ScreenBounds().Width(), 0);
            return ahead->IsVisible();
        };
        host.Frame(1.0f / 60);  // the scene comes in
        EXPECT_EQ(gathered(), painted) << (painted ? "drawn" : "without a painter");
        host.SetDrawing(false);
        EXPECT_FALSE(gathered());
        host.SetDrawing(true);
        // A host made with Draw off has nothing to turn back on, so it still gathers nothing.
        EXPECT_EQ(gathered(), painted);
    }
}

}  // namespace
}  // namespace engine
