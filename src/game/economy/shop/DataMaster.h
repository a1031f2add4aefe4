#pragma once

namespace game {

/// The properties' stored time stamps.
class DataMaster {
public:
    static constexpr const char* SavedPropertyArrayName = "SavedPropertyArray";

    /// Deletes every property key listed in the stored text array, then the array.
    static void DeleteAllPropertys();
};

}  // namespace game
