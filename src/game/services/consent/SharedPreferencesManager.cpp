/*
 * Answers consent questions from texts the consent kit stores. The getters fetch the text anew on
 * each call and leave the parsing to two free functions, so a changed choice shows at the next
 * call.
 */
#include "game/services/consent/SharedPreferencesManager.h"

#include "engine/scene/Application.h"
#include "kits/consent/ConsentKit.h"

namespace game {

bool ConsentGiven(std::string_view bits, int number) {
    // The range tests come first and guard the index. For number 10, "1100000001" has '1' at index
    // 9 and gives true; "110" is too short and gives false.
    return number >= 1 && bits.size() >= static_cast<size_t>(number) && bits[number - 1] == '1';
}

std::vector<std::string> NonIabVendors(std::string_view text) {
    const size_t tilde = text.find('~');
    if (tilde == std::string_view::npos) return {};
    std::vector<std::string> ids;
    std::string_view rest = text.substr(tilde + 1);
    while (true) {
        const size_t dot = rest.find('.');
        // On the last id `dot` is npos, so `substr` takes all that remains: "1~7.12" gives "7",
        // then "12".
        ids.emplace_back(rest.substr(0, dot));
        if (dot == std::string_view::npos) return ids;
        rest.remove_prefix(dot + 1);
    }
}

SharedPreferencesManager& SharedPreferencesManager::GetInstance() {
    return engine::App().State<SharedPreferencesManager>();
}

std::string SharedPreferencesManager::GetString(std::string_view key) const {
    return kits::Consent().GetString(key);
}

bool SharedPreferencesManager::GetPurposeConsent(int purposeId) const {
    return ConsentGiven(GetString(PurposeConsentsKey), purposeId);
}

bool SharedPreferencesManager::GetVendorConsent(int vendorId) const {
    return ConsentGiven(GetString(VendorConsentsKey), vendorId);
}

std::vector<std::string> SharedPreferencesManager::GetNonIabVendorConsents() const {
    return NonIabVendors(GetString(AddtlConsentKey));
}

}  // namespace game
