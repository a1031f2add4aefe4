/*
 * Describes a list of device models as data and tests one model against it, whole name for whole
 * name.
 */
#include "game/services/ads/DevicesToIgnoreConfig.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Fields.h"

namespace game {

REGISTER_TYPE(DevicesToIgnoreConfig);

void DevicesToIgnoreConfig::Describe(engine::Fields<DevicesToIgnoreConfig>& fields) {
    fields.Add("devicesToIgnore", &DevicesToIgnoreConfig::devicesToIgnore);
}

bool DevicesToIgnoreConfig::Contains(std::string_view model) const {
    // Takes an unsigned char because tolower is undefined for the negative values a plain char can
    // hold.
    const auto lower = [](unsigned char letter) { return std::tolower(letter); };
    return std::ranges::any_of(
        devicesToIgnore, [&](const std::string& entry) { return std::ranges::equal(entry, model, {}, lower, lower); });
}

}  // namespace game
