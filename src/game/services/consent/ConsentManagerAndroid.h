#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"

namespace game {

/// The consent kit's form statuses.
enum class ConsentStatus { UNKNOWN = 0, NOT_REQUIRED = 1, REQUIRED = 2, OBTAINED = 3 };

/// The bridge to the consent kit: it makes the kit's calls and hands each of the kit's answers to the callback
/// registered for it. Answers come on the main thread, later than the call that asked.
class ConsentManagerAndroid : public engine::Tracked {
public:
    using InfoSuccess = std::function<void(bool)>;
    using Failure = std::function<void(const std::string&)>;
    using FormSuccess = std::function<void(int)>;

    ConsentManagerAndroid();
    ~ConsentManagerAndroid() override;

    void Init(InfoSuccess consentInfoUpdateSuccess, Failure consentInfoUpdateFailure,
              FormSuccess consentFormLoadSuccess, Failure consentFormLoadFailure, Failure consentFormDismissed);

    void RequestConsentInfo(bool useDEBUG_GEOGRAPHY_EEA, const std::string& testDeviceHashedId);
    void LoadForm();
    void ShowForm();
    /// Forgets the user's choices, so that the next form is required again.
    void ResetConsentState();

    // The kit's answers.
    void OnConsentInfoUpdateSuccess(bool isConsentFormAvailable);
    void OnConsentInfoUpdateFailure(const std::string& message);
    void OnConsentFormLoadSuccess(int consentStatusCode);
    void OnConsentFormLoadFailure(const std::string& message);
    void OnConsentFormDismissed(const std::string& message);

private:
    InfoSuccess infoSuccess;
    Failure infoFailure;
    FormSuccess formSuccess;
    Failure formFailure;
    Failure formDismissed;
};

}  // namespace game
