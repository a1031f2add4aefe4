#include "engine/platform/Platform.h"

#include "engine/platform/Fakes.h"

namespace engine {

Platform::Platform()
    : Preferences(std::make_shared<engine::Preferences>()),
      Clock(std::make_shared<FakeClock>()),
      Device(std::make_shared<FakeDevice>()),
      Http(std::make_shared<FakeHttp>()) {}

Platform Platform::Real(const std::filesystem::path& saveFolder) {
    Platform platform;
    // This comes before the device because opening the store creates the folder in which the
    // device keeps its installation id.
    platform.Preferences = std::make_shared<engine::Preferences>(SaveFile(saveFolder));
    platform.Clock = std::make_shared<SystemClock>();
    platform.Device = std::make_shared<SystemDevice>(saveFolder);
    platform.Http = MakeSystemHttp();
    platform.SaveFolder = saveFolder;
    return platform;
}

}  // namespace engine
