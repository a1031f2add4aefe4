// Starts the game: options in, a host with its application out.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/runtime/Host.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path SaveFolder;
    std::vector<fs::path> Content;
    std::vector<int> Size{1280, 720};
    bool Fullscreen = false;
    std::string Scene;
};

/// Where saves go unless told otherwise: the desktop's data folder.
fs::path DefaultSaveFolder() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) return fs::path(data) / "updraft";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/updraft";
    return fs::current_path() / "save";
}

/// The baked content beside the program, then the written content of the checkout it was built in.
std::vector<fs::path> DefaultContent(const char* program) {
    std::error_code error;
    const fs::path self = fs::canonical("/proc/self/exe", error);
    const fs::path bin = error ? fs::absolute(program).parent_path() : self.parent_path();
    return {bin.parent_path() / "content", bin.parent_path().parent_path() / "content"};
}

/// Makes the save folder and checks it takes files, so that a folder the game cannot write to is told at once rather
/// than at the first save, when progress would be lost.
void PrepareSaveFolder(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        throw std::runtime_error(fmt::format("Cannot make the save folder {}: {}", folder.string(), error.message()));
    const fs::path probe = folder / ".write-test";
    errno = 0;
    if (!std::ofstream(probe, std::ios::binary | std::ios::trunc)) {
        throw std::runtime_error(
            fmt::format("Cannot write to the save folder {}: {}", folder.string(), std::strerror(errno)));
    }
    fs::remove(probe, error);
}

}  // namespace

int main(int argc, char** argv) try {
    Options options;
    CLI::App app("Updraft: a super-powered hero in a living city.");
    app.set_version_flag("--version", "Updraft " UPDRAFT_VERSION);
    app.add_option("--save-dir", options.SaveFolder, "where progress and settings are kept")
        ->default_str(DefaultSaveFolder().string());
    app.add_option("--content", options.Content, "content folders, searched in order");
    app.add_option("--size", options.Size, "the window's size, WxH")
        ->delimiter('x')
        ->expected(2)
        ->check(CLI::Range(320, 16384));
    app.add_flag("--fullscreen", options.Fullscreen, "start on the whole screen (F11 switches)");
    app.add_option("--scene", options.Scene, "start in this scene rather than the first");
    CLI11_PARSE(app, argc, argv);

    if (options.SaveFolder.empty()) options.SaveFolder = DefaultSaveFolder();
    if (options.Content.empty()) options.Content = DefaultContent(argv[0]);
    PrepareSaveFolder(options.SaveFolder);

    engine::HostSettings settings;
    settings.Application.ContentRoots = options.Content;
    settings.Application.Platform = engine::Platform::Real(options.SaveFolder);
    settings.Application.Seed = static_cast<uint64_t>(std::random_device()());
    settings.Window = engine::WindowSettings{"Updraft", {options.Size[0], options.Size[1]}, options.Fullscreen};
    engine::Host host(std::move(settings));
    host.Start(options.Scene);
    host.Run();
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
