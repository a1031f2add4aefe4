/*
 * Plays the consent flow on the device: requests queue their answers, the form is built from a
 * template, and the choice is written to a preferences store. Animate drives it, first answering
 * the form when the chooser is not the player, then delivering due events unless the world is
 * suspended. The formUp flag ties the steps together: ShowForm sets it and Choose clears it, so
 * showing a form already up or answering one that is not up does nothing.
 */
#include "kits/consent/LocalConsent.h"

#include <string>

#include "engine/assets/Assets.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "kits/common/Kit.h"
#include "kits/common/KitText.h"

namespace kits {
namespace {

constexpr const char* kTcString = "IABTCF_TCString";
constexpr const char* kAdditionalConsent = "IABTCF_AddtlConsent";
constexpr const char* kPurposeConsents = "IABTCF_PurposeConsents";
constexpr const char* kVendorConsents = "IABTCF_VendorConsents";

/// The providers outside the IAB list that the stand-in's partners are, as "version~id.id.id".
constexpr const char* kAcceptedProviders = "2~1.35.41";
constexpr const char* kRefusedProviders = "2~";

double RealNow() {
    return engine::App().World().Time().RealNow();
}

}  // namespace

ConsentKit& Consent() {
    return KitOf<ConsentKit, LocalConsent>();
}

LocalConsent::LocalConsent() = default;
// Defined here, where engine::Preferences is a complete type, because the unique_ptr has to delete
// it.
LocalConsent::~LocalConsent() = default;

engine::Preferences& LocalConsent::Store() const {
    // Opened at first use, which may be a const read through GetString; hence the mutable member.
    if (!store) {
        const auto& folder = engine::App().Platform().SaveFolder;
        store = folder.empty() ? std::make_unique<engine::Preferences>()
                               : std::make_unique<engine::Preferences>(folder / kStoreFile);
    }
    return *store;
}

std::string LocalConsent::GetString(std::string_view key) const {
    return Store().GetString(key);
}

engine::Object* LocalConsent::Form() const {
    // The object outlives the answer, merely hidden, so its existence alone does not mean that the
    // form is up.
    return formUp && form ? form.Get() : nullptr;
}

void LocalConsent::Post(std::function<void()> event, double delay) {
    deliveries.Post(RealNow(), delay, std::move(event));
}

void LocalConsent::RequestConsentInfo(bool debugGeographyEea, const std::string& /*testDeviceHashedId*/) {
    ++infoRequests;
    // Kept beyond this request: LoadForm's answer consults it too, and a later request replaces it
    // even for answers still queued.
    europeanDebug = debugGeographyEea;
    Post(
        [this] {
            if (InfoFails) return InfoFailed.Raise("The stand-in was told to fail its consent information.");
            InfoUpdated.Raise(European || europeanDebug);
        },
        AnswerSeconds);
}

void LocalConsent::LoadForm() {
    Post(
        [this] {
            if (FormFails) return FormFailed.Raise("The stand-in was told to fail its form.");
            // Tested before the store, so outside the European area the status is NotRequired even
            // when a choice has been saved.
            if (!European && !europeanDebug) return FormLoaded.Raise(ConsentFormStatus::NotRequired);
            FormLoaded.Raise(Store().GetInt(kObtainedKey) == 1 ? ConsentFormStatus::Obtained
                                                               : ConsentFormStatus::Required);
        },
        AnswerSeconds);
}

void LocalConsent::ShowForm() {
    if (formUp) return;
    ++formsShown;
    // Set even when there is no template, so that Choose still works and FormDismissed still
    // comes.
    formUp = true;
    engine::Application& app = engine::App();
    // Built once, then hidden and shown again. The labels are translated only here, so a later
    // change of language does not reach a form already made.
    if (!form && app.Assets().Exists(kFormTemplate)) {
        engine::Object& made = app.World().Instantiate(*app.Assets().Get<engine::Template>(kFormTemplate));
        app.World().Keep(made);
        form = made;
        SetLabel(made, "Card/Title", KitText("Your privacy"));
        SetLabel(made, "Card/Body",
                 KitText("We and our partners use data from this device to show adverts and to count how the game is "
                         "played. You can accept or refuse."));
        SetLabel(made, "Card/Note", KitText("Nothing leaves this device: this form is the game's own stand-in."));
        SetLabel(made, "Card/Buttons/Refuse/Label", KitText("Refuse"));
        SetLabel(made, "Card/Buttons/Accept/Label", KitText("Accept"));
        for (const auto& [path, accept] : {std::pair{"Card/Buttons/Accept", true}, {"Card/Buttons/Refuse", false}}) {
            engine::Object* button = made.Find(path);
            if (auto* widget = button ? button->Get<engine::Button>() : nullptr) {
                // The flag is copied into the handler, which runs after the loop's pair is gone.
                widget->Clicked.Add(button, [this, accept = accept] { Choose(accept); });
            }
        }
    }
    if (form) form->SetActive(true);
}

void LocalConsent::Choose(bool accept) {
    if (!formUp) return;
    formUp = false;
    if (form) form->SetActive(false);

    // One commit stores the choices together.
    engine::Preferences& choices = Store();
    const char given = accept ? '1' : '0';
    choices.SetString(kTcString, std::string("local-stand-in:") + (accept ? "accepted" : "refused"));
    choices.SetString(kAdditionalConsent, accept ? kAcceptedProviders : kRefusedProviders);
    // One character for each purpose: accepting stores eleven '1's, refusing eleven '0's. The
    // vendors' string is made the same way, 700 long.
    choices.SetString(kPurposeConsents, std::string(kPurposes, given));
    choices.SetString(kVendorConsents, std::string(kVendors, given));
    // Written after a refusal too: it marks the form as answered, not as accepted.
    choices.SetInt(kObtainedKey, 1);
    choices.Commit();
    // Even without a delay this waits its turn in the queue: behind an answer due in 0.3 s, it
    // comes no sooner than that.
    Post([this] { FormDismissed.Raise({}); }, 0);
}

void LocalConsent::ResetConsentState() {
    engine::Preferences& choices = Store();
    // Dropping kObtainedKey as well makes LoadForm report Required again where consent is needed.
    for (const char* key : {kTcString, kAdditionalConsent, kPurposeConsents, kVendorConsents, kObtainedKey}) {
        choices.DeleteKey(key);
    }
    choices.Commit();
}

void LocalConsent::Animate(float /*delta*/, float /*realDelta*/) {
    // Done before the delivery, so the dismissal it posts can go out in this same frame. It also
    // happens while the world is suspended, when the dismissal has to wait.
    if (formUp && Answerer != Chooser::Player) Choose(Answerer == Chooser::Accepts);
    if (!engine::App().World().Suspended()) deliveries.Deliver(RealNow());
}

}  // namespace kits
