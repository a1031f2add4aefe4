/*
 * Gathers facts about the machine and passes a few requests on to the desktop through SDL. The
 * constructor collects memory, language, model and installation id once, while the display's
 * density waits until Facts can ask for it. The other methods query or command the system afresh
 * at each call.
 */
#include "engine/platform/Device.h"

#include <fstream>
#include <random>

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A file that is missing or unreadable gives the same empty string as an empty first line, and
// both callers then turn to a fallback.
std::string FirstLine(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::string line;
    std::getline(stream, line);
    return line;
}

std::string SystemLanguage() {
    const std::unique_ptr<SDL_Locale, decltype(&SDL_free)> locales(SDL_GetPreferredLocales(), &SDL_free);
    const std::string language = locales && locales->language ? locales->language : "";
    // Only the first preferred locale counts. A three-letter code such as "fil" fails the size
    // test and becomes "en".
    return language.size() == 2 ? language : "en";
}

std::string SystemModel() {
    const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
    return product.empty() ? SDL_GetPlatform() : product;
}

std::string InstallationId(const std::filesystem::path& file) {
    std::string id = FirstLine(file);
    if (id.empty()) {
        std::random_device random;
        // Four draws of eight hex digits each make an id of 32 characters.
        id = fmt::format("{:08x}{:08x}{:08x}{:08x}", random(), random(), random(), random());
        std::ofstream(file) << id << '\n';
    }
    return id;
}

/// The main display's diagonal dots per inch, or 0 without a display that tells.
float ScreenDpi() {
    float diagonal = 0;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_GetDisplayDPI(0, &diagonal, nullptr, nullptr) != 0) return 0;
    return diagonal;
}

}  // namespace

SystemDevice::SystemDevice(const std::filesystem::path& saveFolder)
    : facts{.MemoryMegabytes = SDL_GetSystemRAM(),
            .Language = SystemLanguage(),
            .Model = SystemModel(),
            .UniqueId = InstallationId(saveFolder / "installation-id")} {}

const DeviceFacts& SystemDevice::Facts() const {
    // The display is known only once the window has opened it.
    if (facts.ScreenDpi == 0) facts.ScreenDpi = ScreenDpi();
    return facts;
}

bool SystemDevice::IsOnline() const {
    ifaddrs* first = nullptr;
    if (getifaddrs(&first) != 0) return false;
    // Frees the whole list on either way out below, so entries must not be kept past this
    // function.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(first, &freeifaddrs);
    for (const ifaddrs* entry = first; entry; entry = entry->ifa_next) {
        // An interface without an address has a null pointer here. Loopback runs even with no
        // network, so it proves nothing.
        if (!entry->ifa_addr || (entry->ifa_flags & IFF_LOOPBACK) || !(entry->ifa_flags & IFF_RUNNING)) continue;
        if (entry->ifa_addr->sa_family == AF_INET || entry->ifa_addr->sa_family == AF_INET6) return true;
    }
    return false;
}

void SystemDevice::KeepScreenAwake(bool awake) {
    if (awake) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

bool SystemDevice::OpenLink(const std::string& url) {
    // Links may come from a server, and the desktop's opener would as gladly run a local file.
    const bool allowed = url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:");
    if (allowed && SDL_OpenURL(url.c_str()) == 0) return true;
    LogWarning("Cannot open {}: {}", url, allowed ? SDL_GetError() : "not a web or mail link");
    return false;
}

}  // namespace engine
