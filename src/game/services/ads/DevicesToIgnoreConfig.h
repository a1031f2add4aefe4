#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/DataAsset.h"

namespace game {

/// The device models on which no online ad is ever asked for.
class DevicesToIgnoreConfig : public engine::Data<DevicesToIgnoreConfig> {
public:
    std::vector<std::string> devicesToIgnore;

    static void Describe(engine::Fields<DevicesToIgnoreConfig>& fields);

    /// Whether an entry equals the model, ignoring the case of ASCII letters.
    bool Contains(std::string_view model) const;
};

}  // namespace game
