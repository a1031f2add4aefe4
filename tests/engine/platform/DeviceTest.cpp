/*
 * Checks the facts a device reports and which links it agrees to open. Each device works from a
 * folder, and that folder is what ties it to an installation.
 */
#include <gmock/gmock.h>

#include "engine/platform/Device.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

TEST(DeviceTest, TheInstallationKeepsItsOwnRandomIdAndTheFactsHaveTheirForm) {
    const support::TempFolder first, second;
    const DeviceFacts facts = SystemDevice(first.Path()).Facts();
    // The first call makes the id; a new device on the same folder has to find it again, while
    // another folder gets its own.
    EXPECT_THAT(facts.UniqueId, testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_EQ(SystemDevice(first.Path()).Facts().UniqueId, facts.UniqueId) << "a restart is the same installation";
    EXPECT_NE(SystemDevice(second.Path()).Facts().UniqueId, facts.UniqueId);
    EXPECT_THAT(facts.Language, testing::MatchesRegex("[a-z][a-z]"));
    EXPECT_GT(facts.MemoryMegabytes, 0);
    EXPECT_FALSE(facts.Model.empty());
}

TEST(DeviceTest, OnlyWebAndMailLinksAreOpened) {
    const support::TempFolder folder;
    SystemDevice device(folder.Path());
    // Has to exist before the loop to hear its warnings, one for each refused link.
    const support::ExpectedLog said("not a web or mail link", LogLevel::Warning);
    for (const char* link : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "ftp://example.com/"}) {
        EXPECT_FALSE(device.OpenLink(link)) << link;
    }
    EXPECT_EQ(said.Count(), 4);
}

}  // namespace
}  // namespace engine
