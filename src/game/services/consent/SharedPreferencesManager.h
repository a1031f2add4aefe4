#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace game {

/// Reads the consent choices that the consent kit keeps under the IAB keys. One for the application.
class SharedPreferencesManager {
public:
    static constexpr const char* TCStringKey = "IABTCF_TCString";
    static constexpr const char* AddtlConsentKey = "IABTCF_AddtlConsent";
    static constexpr const char* PurposeConsentsKey = "IABTCF_PurposeConsents";
    static constexpr const char* VendorConsentsKey = "IABTCF_VendorConsents";

    static SharedPreferencesManager& GetInstance();

    /// Whether consent was given for the purpose, numbered from 1.
    bool GetPurposeConsent(int purposeId) const;
    /// Whether consent was given to the vendor, numbered from 1.
    bool GetVendorConsent(int vendorId) const;
    /// The providers outside the IAB list that consent was given to.
    std::vector<std::string> GetNonIabVendorConsents() const;

    /// The raw texts; a missing key reads as empty.
    std::string GetString(std::string_view key) const;
};

/// Whether the text of '0' and '1' has a '1' for the number, counted from 1; too short a text gives none.
bool ConsentGiven(std::string_view bits, int number);
/// From "version~id.id.id", the ids: empty for an empty text and for one without '~'.
std::vector<std::string> NonIabVendors(std::string_view text);

}  // namespace game
