#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace kits {

/// Where the user stands with the consent form.
enum class ConsentFormStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };

/// The consent kit: it finds out whether the user must be asked for consent (users in the European area), shows its
/// consent form and keeps the choices, under the IAB keys ("IABTCF_TCString", "IABTCF_AddtlConsent",
/// "IABTCF_PurposeConsents", "IABTCF_VendorConsents"), in a store of its own. Events come on the main thread,
/// inside a frame, later than the call that caused them and in the order they happened.
class ConsentKit {
public:
    virtual ~ConsentKit() = default;

    /// Answered by `InfoUpdated` (whether a form is available, as it is for users in the European area) or
    /// `InfoFailed`. `debugGeographyEea` makes the kit take the device as being in the European area.
    virtual void RequestConsentInfo(bool debugGeographyEea, const std::string& testDeviceHashedId) = 0;
    /// Answered by `FormLoaded` with the user's status, or `FormFailed`.
    virtual void LoadForm() = 0;
    /// Puts the form up; `FormDismissed` once the user has chosen.
    virtual void ShowForm() = 0;
    /// Forgets the choices.
    virtual void ResetConsentState() = 0;
    /// A text of the kit's store, empty when it has none.
    virtual std::string GetString(std::string_view key) const = 0;

    engine::Event<bool> InfoUpdated;
    engine::Event<std::string> InfoFailed;
    engine::Event<ConsentFormStatus> FormLoaded;
    engine::Event<std::string> FormFailed;
    engine::Event<std::string> FormDismissed;
};

/// The application's consent kit. So far the only one is `LocalConsent`, the stand-in that asks no one.
ConsentKit& Consent();

}  // namespace kits
