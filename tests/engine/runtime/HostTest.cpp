#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/core/Fields.h"
#include "engine/runtime/Host.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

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
        host->Frame(1.0f / 60);
        Heard().clear();
    }

    support::TempFolder folder;
    std::unique_ptr<Host> host;
};

TEST_F(HostTest, AClosedWindowEndsTheRunBeforeAnotherFrameAndRaisesQuitOnce) {
    host->RequestClose();
    EXPECT_TRUE(host->CloseRequested());
    host->Run();
    EXPECT_THAT(Heard(), testing::ElementsAre("quit"));
}

TEST_F(HostTest, WithoutAWindowARunIsOneFrameThenQuit) {
    host->Run();
    EXPECT_THAT(Heard(), testing::ElementsAre("frame", "quit"));
}

}  // namespace
}  // namespace engine
