#pragma once

#include <memory>

#include "engine/platform/Clock.h"
#include "engine/platform/Device.h"
#include "engine/platform/Http.h"
#include "engine/platform/Preferences.h"

namespace engine {

/// The services of the outside world, read with `App().State<Platform>()`. A default one touches nothing real:
/// its store is in memory and the rest are the stand-ins of Fakes.h.
struct Platform {
    Platform();

    /// The real services, saving in `saveFolder`.
    static Platform Real(const std::filesystem::path& saveFolder);
    static std::filesystem::path SaveFile(const std::filesystem::path& saveFolder) { return saveFolder / "save.db"; }

    std::shared_ptr<engine::Preferences> Preferences;
    std::shared_ptr<engine::Clock> Clock;
    std::shared_ptr<engine::Device> Device;
    std::shared_ptr<engine::Http> Http;
    /// For files beside the store, such as downloads and screenshots. Empty in a default one.
    std::filesystem::path SaveFolder;
};

}  // namespace engine
