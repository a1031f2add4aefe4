/*
 * Passes requests to the consent kit and relays its five kinds of answer to callbacks held here.
 * The constructor subscribes to the kit and `Init` fills in the callbacks, so `Init` has to come
 * before the first request for its answer to reach anyone. The requests return nothing; results
 * arrive only through the `On...` methods.
 */
#include "game/services/consent/ConsentManagerAndroid.h"

#include "engine/core/Log.h"
#include "kits/consent/ConsentKit.h"

namespace game {

ConsentManagerAndroid::ConsentManagerAndroid() {
    kits::ConsentKit& kit = kits::Consent();
    kit.InfoUpdated.Add(this, [this](bool form) { OnConsentInfoUpdateSuccess(form); });
    kit.InfoFailed.Add(this, [this](const std::string& message) { OnConsentInfoUpdateFailure(message); });
    // The status travels on as a plain int, and `PrivacyPolicyManager` casts it back to
    // `ConsentStatus`, so the numbers of both enums must agree: 2 has to mean REQUIRED in each.
    kit.FormLoaded.Add(this,
                       [this](kits::ConsentFormStatus status) { OnConsentFormLoadSuccess(static_cast<int>(status)); });
    kit.FormFailed.Add(this, [this](const std::string& message) { OnConsentFormLoadFailure(message); });
    kit.FormDismissed.Add(this, [this](const std::string& message) { OnConsentFormDismissed(message); });
}

ConsentManagerAndroid::~ConsentManagerAndroid() = default;

// Replaces all five callbacks at once; one passed empty simply silences that answer, as each
// handler tests its callback before calling it.
void ConsentManagerAndroid::Init(InfoSuccess consentInfoUpdateSuccess, Failure consentInfoUpdateFailure,
                                 FormSuccess consentFormLoadSuccess, Failure consentFormLoadFailure,
                                 Failure consentFormDismissed) {
    infoSuccess = std::move(consentInfoUpdateSuccess);
    infoFailure = std::move(consentInfoUpdateFailure);
    formSuccess = std::move(consentFormLoadSuccess);
    formFailure = std::move(consentFormLoadFailure);
    formDismissed = std::move(consentFormDismissed);
}

void ConsentManagerAndroid::RequestConsentInfo(bool useDEBUG_GEOGRAPHY_EEA, const std::string& testDeviceHashedId) {
    kits::Consent().RequestConsentInfo(useDEBUG_GEOGRAPHY_EEA, testDeviceHashedId);
}

void ConsentManagerAndroid::LoadForm() {
    kits::Consent().LoadForm();
}

void ConsentManagerAndroid::ShowForm() {
    kits::Consent().ShowForm();
}

// Changes only the kit's state; the flags in `PrivacyPolicyPrefs` stay as they are.
void ConsentManagerAndroid::ResetConsentState() {
    kits::Consent().ResetConsentState();
}

void ConsentManagerAndroid::OnConsentInfoUpdateSuccess(bool isConsentFormAvailable) {
    engine::LogInfo("###success");
    if (infoSuccess) infoSuccess(isConsentFormAvailable);
}

void ConsentManagerAndroid::OnConsentInfoUpdateFailure(const std::string& message) {
    engine::LogInfo("###failure");
    if (infoFailure) infoFailure(message);
}

void ConsentManagerAndroid::OnConsentFormLoadSuccess(int consentStatusCode) {
    if (formSuccess) formSuccess(consentStatusCode);
}

void ConsentManagerAndroid::OnConsentFormLoadFailure(const std::string& message) {
    if (formFailure) formFailure(message);
}

// Comes after the form has closed; the text may be empty, and `PrivacyPolicyManager` logs it only
// when it is not.
void ConsentManagerAndroid::OnConsentFormDismissed(const std::string& message) {
    if (formDismissed) formDismissed(message);
}

}  // namespace game
