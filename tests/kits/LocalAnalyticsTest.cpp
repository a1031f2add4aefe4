#include <fstream>

#include <gmock/gmock.h>

#include "KitFixture.h"
#include "kits/analytics/LocalAnalytics.h"

namespace kits {
namespace {

using testing::ElementsAre;

class LocalAnalyticsTest : public KitFixture {
protected:
    // Looked up on each call, because a restart replaces the application and the kit with it.
    LocalAnalytics& Kit() const { return App().State<LocalAnalytics>(); }

    std::vector<std::string> LoggedLines() const {
        // One event per line; a file that cannot be opened gives an empty list.
        std::ifstream file(save.Path() / LocalAnalytics::kLogFile);
        std::vector<std::string> lines;
        for (std::string line; std::getline(file, line);) lines.push_back(line);
        return lines;
    }
};

TEST_F(LocalAnalyticsTest, TheCheckIsAnsweredLaterAsThingsStandThen) {
    std::vector<DependencyStatus> answers;
    Kit().CheckAndFixDependencies([&](DependencyStatus status) { answers.push_back(status); });
    // Changed between the two requests and before either answer. Both report it, so the status is
    // read when answering, not when asked.
    Kit().DependenciesAvailable = false;
    Kit().CheckAndFixDependencies([&](DependencyStatus status) { answers.push_back(status); });
    EXPECT_TRUE(answers.empty());
    Seconds(Kit().AnswerSeconds + 0.1);
    EXPECT_THAT(answers, ElementsAre(DependencyStatus::Unavailable, DependencyStatus::Unavailable));
}

TEST_F(LocalAnalyticsTest, EventsAreAppendedToTheSaveFolderUnlessCollectionIsOff) {
    Kit().LogEvent("T_Session_start");
    Kit().SetCollectionEnabled(false);
    // Dropped for good: turning collection on again does not bring it back.
    Kit().LogEvent("AM_PPolicy_Confirmed");
    Kit().SetCollectionEnabled(true);
    Kit().LogEvent("M_Shop_Open");
    EXPECT_THAT(Kit().Collected(), ElementsAre("T_Session_start", "M_Shop_Open"));

    // The new application's list starts empty, while the file keeps its two lines and gains a
    // third.
    Start();
    Kit().LogEvent("T_Session_start");
    EXPECT_THAT(Kit().Collected(), ElementsAre("T_Session_start"));
    EXPECT_THAT(LoggedLines(), ElementsAre("T_Session_start", "M_Shop_Open", "T_Session_start"));
}

}  // namespace
}  // namespace kits
