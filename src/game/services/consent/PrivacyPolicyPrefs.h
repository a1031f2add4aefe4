#pragma once

#include <string>

namespace game {

/// The consent flags, kept as plain whole numbers in the preference store without the save prefix.
class PrivacyPolicyPrefs {
public:
    static constexpr const char* PrivacyPolicyAcceptedKey = "PrivacyPolicyAcceptedKey";
    static constexpr const char* EuropeanUserKey = "EuropeanUserKey";

    /// True when the number stored is 1; a missing key reads 0.
    static bool GetBool(const std::string& key);
    /// Stores 1 or 0, and commits.
    static void SetBool(const std::string& key, bool state);
};

}  // namespace game
