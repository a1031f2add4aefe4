#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct DeviceFacts {
    int MemoryMegabytes = 0;
    std::string Language;  ///< two lower-case letters, such as "en" or "ru"
    std::string Model;
    std::string UniqueId;       ///< of this installation
    std::string AdvertisingId;  ///< empty where the system has none
    float ScreenDpi = 0;        ///< dots per inch of the main display; 0 where it reports none
};

/// The machine the game runs on.
class Device {
public:
    virtual ~Device() = default;

    virtual const DeviceFacts& Facts() const = 0;
    /// Whether there is a network to try; a request may still fail.
    virtual bool IsOnline() const = 0;
    virtual void KeepScreenAwake(bool awake) = 0;
    /// Shows a web or mail link in the player's own program. False when it is any other kind, or nothing could.
    virtual bool OpenLink(const std::string& url) = 0;
};

class SystemDevice : public Device {
public:
    /// The installation's id is a random number kept in `saveFolder`, so it says nothing about the machine.
    explicit SystemDevice(const std::filesystem::path& saveFolder);

    const DeviceFacts& Facts() const override;
    bool IsOnline() const override;
    void KeepScreenAwake(bool awake) override;
    bool OpenLink(const std::string& url) override;

private:
    mutable DeviceFacts facts;
};

}  // namespace engine
