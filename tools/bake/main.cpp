// `bake ART OUTPUT` turns the recipes into content; `bake preview` draws what was baked.
#include <exception>
#include <filesystem>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "bake/frame/Baker.h"
#include "bake/preview/Preview.h"
#include "engine/assets/Node.h"

namespace {

/// The digest of the running program, so that a new baker bakes everything again.
std::string Version(const char* argument) {
    // With an error code, read_symlink reports failure instead of throwing. Where /proc does not
    // exist, the program's first argument is used, which then has to be a path that opens from the
    // working folder.
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) self = argument;
    // The whole executable is digested, so any rebuild that changes its bytes makes every recipe
    // stale.
    return fmt::format("{:016x}", bake::Digest(engine::ReadFile(self, self.string())));
}

// The options are bound by reference and filled in during parsing, so `options` must outlive the
// parse.
void AddPreviewOptions(CLI::App& command, bake::PreviewOptions& options) {
    command.add_option("models", options.Models, "glTF files, from here or from build/content");
    command.add_option("-o,--output", options.Output, "the PNG to write");
    // The delimiter splits "1280x720" into two values, and the range applies to each of them.
    command.add_option("--size", options.Size, "WxH of the picture, or of each frame of a strip")
        ->delimiter('x')
        ->expected(2)
        ->check(CLI::Range(1, 8192));
    command.add_option("--eye", options.Eye, "x,y,z of the camera; without it everything is framed")
        ->delimiter(',')
        ->expected(3);
    command.add_option("--at", options.Target, "x,y,z to look at")->delimiter(',')->expected(3);
    command.add_option("--yaw", options.Yaw, "the way a framing camera looks, degrees");
    command.add_option("--pitch", options.Pitch, "how far a framing camera looks down, degrees");
    command.add_option("--fov", options.FieldOfView, "vertical field of view, degrees");
    command.add_option("--far", options.Far, "view distance, metres");
    command.add_option("--spacing", options.Spacing, "metres between models and poses, set in a row");
    command.add_option("--clip", options.Clip, "file.glb#Name to pose with");
    command.add_option("--times", options.Times, "seconds into the clip, a copy for each")->delimiter(',');
    command.add_option("--strip", options.Strip, "frames of the clip side by side, seen from the right")
        ->check(CLI::Range(1, 64));
    command.add_option("--stage", options.Stage, "a YAML file of a camera and models to place");
    command.add_option("--hide", options.Hidden, "nodes to leave out")->delimiter(',');
    command.add_flag("--ground", options.Ground, "add a chequered floor at height 0");
    command.add_option("--seconds", options.Seconds, "how far clouds and water have moved");
    command.add_option("--quality", options.Quality, "6 to 9");
    command.add_option("--scale", options.Scale, "render scale")->check(CLI::Range(0.1, 2.0));
    command.add_option("--frames", options.Frames, "how many to draw and time")->check(CLI::PositiveNumber);
}

}  // namespace

// The try covers the whole body, so an exception from baking or previewing ends as a message on
// stderr and exit code 1.
int main(int argc, char** argv) try {
    CLI::App app("Bakes the recipes of an art folder into content, and draws what was baked.");
    std::string art, output;
    bool quiet = false;
    // Neither folder is marked as required, because `bake preview` runs without them; they are
    // checked by hand further down.
    app.add_option("art", art, "the folder of recipes");
    app.add_option("output", output, "the folder to bake into");
    app.add_flag("-q,--quiet", quiet, "print nothing but errors");
    bake::PreviewOptions preview;
    CLI::App& draw = *app.add_subcommand("preview", "Draws baked models, or a strip of frames of a clip, to a PNG.");
    AddPreviewOptions(draw, preview);
    // The macro returns from main by itself on a parse error, and also after printing the help.
    CLI11_PARSE(app, argc, argv);

    // A subcommand converts to true when it was given on the command line.
    if (draw) {
        // Parsing is over by now, so this goes to the catch below and not to CLI11's own error
        // handling.
        if (preview.Models.empty() && preview.Stage.empty()) throw CLI::RequiredError("models or --stage");
        bake::Preview(preview);
        return 0;
    }
    // Reached only without the subcommand; exit code 2 tells missing folders from a failed bake.
    if (art.empty() || output.empty()) {
        fmt::print(stderr, "{}", app.help());
        return 2;
    }
    bake::BakeAll(art, output, {.Progress = !quiet, .Version = Version(argv[0])});
    return 0;
} catch (const std::exception& error) {
    fmt::print(stderr, "{}\n", error.what());
    return 1;
}
