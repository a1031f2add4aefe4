/*
 * Checks which event names reach the local analytics kit, in what order, and when nothing may be
 * sent. Events go out through the analytics manager or through the designer's helper, which adds
 * once-only limits and follow-up actions, and Collected reads back what the kit received. Open
 * loads the scene and runs a second so that the kit can start; the consent answer and the kit's
 * availability are set before it. Start begins a new run on the same saved data, which tells
 * session limits from lifetime ones.
 */
#include <gmock/gmock.h>

#include "ServicesFixture.h"
#include "game/foundation/save/BaseProfile.h"
#include "game/services/analytics/AnalyticsController.h"
#include "game/services/analytics/AnalyticsEventHelper.h"
#include "game/services/analytics/BaseAnalyticAction.h"
#include "game/services/analytics/BaseAnalyticsAdapter.h"
#include "game/services/analytics/BaseAnalyticsManager.h"
#include "game/services/consent/PrivacyPolicyPrefs.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

/// The scene's analytics manager with the kit's adapter and the designer's events, some with follow-ups.
constexpr const char* kAnalytics = R"(  Analytics:
    components:
      AnalyticsManager: {}
      KitAnalyticsAdapter: {}
      AnalyticsEventHelper:
        Events:
          - {Name: Shop opened, ActionType: M, EventLabel: Shop, ValueName: Shop, Value: Open, OnePerSession: true,
             AdditionalActions: [Third]}
          - {Name: Quest done, ActionType: P, EventLabel: QuestDone, ValueName: Quest, Value: Any,
             OnePerLifetime: true, AdditionalActions: [Total, Named]}
          - {Name: Settings, ActionType: M, EventLabel: Settings, ValueName: Settings, Value: Open}
    children:
      Third:
        components:
          InvokationCounter: {analyticActionType: M, analyticLabel: Shop, analyticValue: Third}
      Total:
        components:
          TotalInvokationCounter:
            analyticActionType: P
            analyticLabel: Quests
            counterPrefsKey: QuestsDone
            invokationRequiredGradation: [1, 2, 1500]
      Named:
        components:
          InvokedWithValue: {analyticActionType: P, analyticLabel: Boss, analyticValue: Beaten, requiredValue: Boss}
)";

class AnalyticsTest : public ServicesFixture {
protected:
    /// Starts the analytics scene and lets the kit start.
    void Open() {
        WriteScene("Analytics", kAnalytics);
        World().LoadScene("Analytics");
        Run(1);
    }
    /// Makes the device a European one whose form was answered.
    void EuropeanWhoChose(bool accepted) {
        // Tests call this before Open, so the answer already stands when the analytics scene
        // starts.
        PrivacyPolicyPrefs::SetBool(PrivacyPolicyPrefs::EuropeanUserKey, true);
        Consent().European = true;
        Consent().ShowForm();
        Consent().Choose(accepted);
    }
    std::vector<std::string> Collected() const { return Analytics().Collected(); }
};

TEST_F(AnalyticsTest, AnEventsNameIsItsPartsCleanedAndCut) {
    EXPECT_EQ(EventName("AM", "PPolicy", "Confirmed"), "AM_PPolicy_Confirmed");
    EXPECT_EQ(EventName(" T ", "Session", "start"), "T_Session_start");
    {
        // The value has 13 characters and is cleaned before it is measured: without the space and
        // the exclamation mark 11 remain, which is the length logged, and the cut to 10 then drops
        // the k.
        const support::ExpectedLog cut("Analytic value [Abcdefghijk] length is 11, but max is 10",
                                       engine::LogLevel::Info);
        EXPECT_EQ(EventName("M", "Abcde fghij!k", "1"), "M_Abcdefghij_1");
    }
    // Letters outside ASCII and the hyphen are dropped, not replaced, which leaves 7 characters
    // and nothing to cut.
    EXPECT_EQ(FixValue("Ünïcode-ok", 10), "ncodeok");
    EXPECT_EQ(FixValue("", 10), "");

    EXPECT_EQ(AnalyticsController::GetShortenedNumber(999), "999");
    // Thousands are cut off, not rounded: 1500 gives 1k and not 2k.
    EXPECT_EQ(AnalyticsController::GetShortenedNumber(1500), "1k");
    EXPECT_EQ(AnalyticsController::GetShortenedNumber(25000), "25k");
}

TEST_F(AnalyticsTest, EventsWaitForTheKitAndThenGoInTheOrderTheyCame) {
    WriteScene("Analytics", kAnalytics);
    World().LoadScene("Analytics");
    // One frame brings the manager up but leaves the kit unstarted, so the events below have to be
    // held back.
    Frames(1);
    BaseAnalyticsManager::Instance()->SendEvent(AnalyticEventActionType::AM, "PPolicy", "Confirmed");
    BaseAnalyticsManager::Instance()->SendEvent(AnalyticEventActionType::U, "Level", 7);
    BaseAnalyticsManager::Instance()->SendParameterizedEvent(AnalyticsEventName::quest_done,
                                                             AdaptableParameter(AnalyticsParameterName::quest_id, 3));
    Frames(1);
    EXPECT_THAT(Collected(), IsEmpty());
    EXPECT_FALSE(KitAnalyticsAdapter::IsInit());
    Run(1);
    EXPECT_TRUE(KitAnalyticsAdapter::IsInit());
    // The session's start comes last, because the events held back are let go before it is sent.
    EXPECT_THAT(Collected(), ElementsAre("AM_PPolicy_Confirmed", "U_Level_7", "T_Session_start"));
}

TEST_F(AnalyticsTest, AManagerInALaterSceneGivesWayAndNoSecondSessionStarts) {
    Open();
    WriteScene("Again", kAnalytics);
    World().LoadScene("Again");
    Run(1);
    // The manager of the first scene outlives the load, and the one in "Again" is removed.
    EXPECT_EQ(World().FindAllOfType<BaseAnalyticsManager>().size(), 1u);
    EXPECT_THAT(Collected(), ElementsAre("T_Session_start"));
}

TEST_F(AnalyticsTest, AEuropeanRefusalSwitchesCollectionOff) {
    EuropeanWhoChose(false);
    Open();
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Settings);
    EXPECT_FALSE(Analytics().CollectionEnabled());
    EXPECT_THAT(Collected(), IsEmpty());
    // A refusal leaves no trace on disk either: the kit's log file is never created.
    EXPECT_FALSE(std::filesystem::exists(save.Path() / kits::LocalAnalytics::kLogFile));
}

TEST_F(AnalyticsTest, AEuropeanConsentKeepsCollectionOn) {
    EuropeanWhoChose(true);
    Open();
    EXPECT_TRUE(Analytics().CollectionEnabled());
    EXPECT_THAT(Collected(), ElementsAre("T_Session_start"));
}

TEST_F(AnalyticsTest, AKitThatCannotStartKeepsEveryEventBack) {
    Analytics().DependenciesAvailable = false;
    // Stays in scope to the end of the test, so the message may come at any time after Open.
    const support::ExpectedLog why("The analytics kit cannot start", engine::LogLevel::Info);
    Open();
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Settings);
    // Gives the held event another second in which it could wrongly slip out.
    Run(1);
    EXPECT_THAT(Collected(), IsEmpty());
}

TEST_F(AnalyticsTest, DesignersEventsGoOnceASessionOrALifetimeAndTheirFollowUpsCount) {
    Open();
    // Three sends give one M_Shop_Open and one M_Shop_Third from the follow-up.
    for (int i = 0; i < 3; ++i) AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Shop);
    // The limit goes by the value too, so "Sale" is sent although "Open" already was. The
    // follow-up's own event does not go out again.
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Shop, "Sale");
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::QuestDone);
    // "Boss" replaces the designer's "Any". It brings the total to 2, a listed step, and matches
    // requiredValue, so P_Quests_2 and P_Boss_Beaten follow.
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::QuestDone, "Boss");
    // Neither this label nor the next has an entry in the scene's Events, so both calls send
    // nothing.
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Disabled);
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Vehicles);
    EXPECT_THAT(Collected(), ElementsAre("T_Session_start", "M_Shop_Open", "M_Shop_Third", "M_Shop_Sale", "P_Quest_Any",
                                         "P_Quests_1", "P_Quest_Boss", "P_Quests_2", "P_Boss_Beaten"));

    // Once a session is once a run; once a lifetime is once ever, and the lifetime counter goes on.
    Start();
    Open();
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Shop);
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::QuestDone);
    AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::QuestDone, "Boss");
    EXPECT_THAT(Collected(), ElementsAre("T_Session_start", "M_Shop_Open"));
    // Two quests in each run make 4. The total counts even when the event itself is held back by
    // its lifetime limit, and 3 and 4 are not among the steps 1, 2 and 1500, so no P_Quests event
    // goes out in the second run.
    EXPECT_EQ(BaseProfile::ResolveValue("QuestsDone", 0), 4);
}

TEST_F(AnalyticsTest, WithoutAManagerNothingIsSentButFollowUpsStillCount) {
    WriteScene("Helper", R"(  Helper:
    components:
      AnalyticsEventHelper:
        Events: [{ActionType: M, EventLabel: Shop, ValueName: Shop, Value: Open, AdditionalActions: [Third]}]
    children:
      Third: {components: {InvokationCounter: {analyticLabel: Shop, analyticValue: Third, invokationRequired: 2}}}
)");
    World().LoadScene("Helper");
    Run(1);
    // Two sends, because Third asks for two invocations before its own event is due.
    for (int i = 0; i < 2; ++i) AnalyticsEventHelper::SendAnalyticsEvent(EventsLabels::Shop);
    EXPECT_EQ(World().Find("Helper/Third")->Get<InvokationCounter>()->AchievedCount(), 2);
    // The key is the action type, label and value run together, with UN for the type that Third
    // leaves out. Reaching the count without a manager must not mark the event as sent.
    EXPECT_FALSE(AnalyticsController::WasSendAlready("UNShopThird"));
    EXPECT_THAT(Collected(), IsEmpty());
}

}  // namespace
}  // namespace game
