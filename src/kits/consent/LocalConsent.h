#pragma once

#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Subsystem.h"
#include "kits/common/Deliveries.h"
#include "kits/consent/ConsentKit.h"

namespace engine {
class Object;
class Preferences;
}  // namespace engine

namespace kits {

/// The stand-in for the consent kit. It contacts nobody: it answers by itself after `AnswerSeconds`, its form is a
/// card of its own, and it keeps the choices in "consent.db" in the save folder (in memory without one). Once its
/// form has been answered it reports the consent as obtained, on later runs too. A test says whether the device is
/// in the European area, what fails and who answers the form; each answer follows the settings of its moment.
class LocalConsent : public ConsentKit, public engine::Subsystem {
public:
    static constexpr const char* kFormTemplate = "ui/kits/ConsentForm.yaml";
    static constexpr const char* kStoreFile = "consent.db";
    static constexpr const char* kObtainedKey = "LocalConsentObtained";
    /// The vendors and purposes of the stand-in's consent strings.
    static constexpr int kVendors = 700;
    static constexpr int kPurposes = 11;

    /// Who answers the form.
    enum class Chooser {
        Player,   ///< with the form's buttons
        Accepts,  ///< at once
        Refuses,  ///< at once
    };

    bool European = false;
    bool InfoFails = false;
    bool FormFails = false;
    double AnswerSeconds = 0.5;  ///< real seconds from a request to its answer
    Chooser Answerer = Chooser::Player;

    LocalConsent();
    ~LocalConsent() override;

    int InfoRequests() const { return infoRequests; }
    int FormsShown() const { return formsShown; }
    /// The form, while it is up; null without content for it.
    engine::Object* Form() const;
    /// Answers the form, as its buttons do.
    void Choose(bool accept);

    void RequestConsentInfo(bool debugGeographyEea, const std::string& testDeviceHashedId) override;
    void LoadForm() override;
    void ShowForm() override;
    void ResetConsentState() override;
    std::string GetString(std::string_view key) const override;

    void Animate(float delta, float realDelta) override;

private:
    void Post(std::function<void()> event, double delay);
    engine::Preferences& Store() const;

    Deliveries deliveries;
    mutable std::unique_ptr<engine::Preferences> store;
    engine::Ref<engine::Object> form;
    bool formUp = false;
    bool europeanDebug = false;  ///< asked with the test switch
    int infoRequests = 0;
    int formsShown = 0;
};

}  // namespace kits
