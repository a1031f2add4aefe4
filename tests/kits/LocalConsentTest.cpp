/*
 * Drives the local consent kit through its info requests, form loads and shown forms, and checks
 * the order in which its answers arrive. The fixture turns each event into a short word in one
 * shared list, so a single comparison covers which answers came, how many and in what order.
 * Answers come after a delay, so a test asks, waits and only then compares; the list keeps growing
 * until a test clears it.
 */
#include <gmock/gmock.h>

#include "KitFixture.h"
#include "kits/consent/LocalConsent.h"

namespace kits {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class LocalConsentTest : public KitFixture {
protected:
    LocalConsent& Kit() const { return App().State<LocalConsent>(); }

    /// Writes down every answer of the kit.
    void Listen() {
        Kit().InfoUpdated.Add(&listener, [this](bool form) { heard.push_back(form ? "form" : "no form"); });
        Kit().InfoFailed.Add(&listener, [this](const std::string&) { heard.push_back("info failed"); });
        Kit().FormLoaded.Add(&listener, [this](ConsentFormStatus status) {
            // Any status other than Required and Obtained is written down as "not required".
            heard.push_back(status == ConsentFormStatus::Required   ? "required"
                            : status == ConsentFormStatus::Obtained ? "obtained"
                                                                    : "not required");
        });
        Kit().FormFailed.Add(&listener, [this](const std::string&) { heard.push_back("form failed"); });
        Kit().FormDismissed.Add(&listener, [this](const std::string&) { heard.push_back("dismissed"); });
    }
    // Waits slightly longer than the kit's own delay, so that a pending answer has arrived by the
    // time the list is read.
    void Answered() { Seconds(Kit().AnswerSeconds + 0.1); }

    engine::Tracked listener;
    std::vector<std::string> heard;
};

TEST_F(LocalConsentTest, OutsideTheEuropeanAreaThereIsNoForm) {
    Listen();
    Kit().RequestConsentInfo(false, "");
    // Nothing may be heard inside the call itself; the answer is due only after the delay.
    EXPECT_THAT(heard, IsEmpty());
    Answered();
    Kit().LoadForm();
    Answered();
    EXPECT_THAT(heard, ElementsAre("no form", "not required"));
    // Loading the form does not count as an info request.
    EXPECT_EQ(Kit().InfoRequests(), 1);

    // The test switch puts the device in the area.
    Kit().RequestConsentInfo(true, "test-device");
    Answered();
    EXPECT_THAT(heard, ElementsAre("no form", "not required", "form"));
}

TEST_F(LocalConsentTest, AnsweredFormsAreKeptAsObtainedWithTheirStringsAcrossRuns) {
    Kit().European = true;
    Listen();
    Kit().RequestConsentInfo(false, "");
    Answered();
    Kit().LoadForm();
    Answered();
    Kit().ShowForm();
    Frames(1);
    ASSERT_NE(Kit().Form(), nullptr);
    Tap("ConsentForm(Clone)/Card/Buttons/Refuse");
    EXPECT_EQ(Kit().Form(), nullptr);
    Frames(1);
    EXPECT_THAT(heard, ElementsAre("form", "required", "dismissed"));
    EXPECT_EQ(Kit().GetString("IABTCF_PurposeConsents"), std::string(LocalConsent::kPurposes, '0'));
    EXPECT_EQ(Kit().GetString("IABTCF_VendorConsents").size(), LocalConsent::kVendors);
    EXPECT_EQ(Kit().GetString("IABTCF_AddtlConsent"), "2~");
    EXPECT_EQ(Kit().GetString("IABTCF_TCString"), "local-stand-in:refused");

    Start();
    Kit().European = true;
    heard.clear();
    Listen();
    // No info is requested in this run: the load alone must find the refusal kept from the run
    // before.
    Kit().LoadForm();
    Answered();
    EXPECT_THAT(heard, ElementsAre("obtained"));
    EXPECT_EQ(Kit().GetString("IABTCF_TCString"), "local-stand-in:refused");

    Kit().ShowForm();
    Frames(1);
    Tap("ConsentForm(Clone)/Card/Buttons/Accept");
    EXPECT_EQ(Kit().GetString("IABTCF_PurposeConsents"), std::string(LocalConsent::kPurposes, '1'));
    EXPECT_EQ(Kit().GetString("IABTCF_AddtlConsent"), "2~1.35.41");

    Kit().ResetConsentState();
    EXPECT_EQ(Kit().GetString("IABTCF_VendorConsents"), "");
    Kit().LoadForm();
    Answered();
    // The reset forgets the answer but leaves European on, hence "required" and not "not
    // required".
    EXPECT_THAT(heard, ElementsAre("obtained", "dismissed", "required"));
}

TEST_F(LocalConsentTest, EachAnswerFollowsTheSettingsOfItsMoment) {
    Listen();
    // The first request is made with InfoFails on and European off, yet both answers must be
    // "form": the settings count when the answer is given, not when it is asked for.
    Kit().InfoFails = true;
    Kit().RequestConsentInfo(false, "");
    Kit().InfoFails = false;
    Kit().European = true;
    Kit().RequestConsentInfo(false, "");
    Answered();
    Kit().FormFails = true;
    Kit().LoadForm();
    Answered();
    EXPECT_THAT(heard, ElementsAre("form", "form", "form failed"));

    // With this chooser the form is accepted without a tap, within the two frames below.
    Kit().Answerer = LocalConsent::Chooser::Accepts;
    Kit().ShowForm();
    Frames(2);
    EXPECT_THAT(heard, ElementsAre("form", "form", "form failed", "dismissed"));
    EXPECT_EQ(Kit().FormsShown(), 1);
    EXPECT_EQ(Kit().GetString("IABTCF_TCString"), "local-stand-in:accepted");
}

}  // namespace
}  // namespace kits
