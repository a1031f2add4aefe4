/*
 * Bakes a folder of recipes and skips those whose inputs have not changed. BakeAll digests each
 * recipe together with the version and the palette, and compares the result with the manifest that
 * the last run left in the output folder. Stale recipes go through Bake, which picks the baker by
 * the recipe's kind; the outputs are then written, leftovers are removed and the manifest is
 * saved. After a fault the manifest is saved as well, so finished work is kept.
 */
#include "bake/frame/Baker.h"

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <fmt/format.h>

#include "bake/city/CityRecipe.h"
#include "bake/icons/IconRecipe.h"
#include "bake/model/ModelRecipe.h"
#include "bake/people/ClipsRecipe.h"
#include "bake/people/PeopleRecipe.h"
#include "bake/sound/SoundRecipe.h"

namespace bake {
namespace {

namespace fs = std::filesystem;
using engine::Node;

constexpr const char* kPaletteFile = "palette.yaml";
/// Below the output folder: for each recipe, the digest of what it was baked from and the files it made.
constexpr const char* kManifestFile = ".bake/manifest";

Outputs Bake(const Recipe& recipe) {
    const Node& kind = recipe.Root.At("kind");
    if (kind.Text() == "model") return BakeModel(recipe);
    if (kind.Text() == "city") return BakeCity(recipe);
    if (kind.Text() == "people") return BakePeople(recipe);
    if (kind.Text() == "clips") return BakeClips(recipe);
    if (kind.Text() == "sounds") return BakeSounds(recipe);
    if (kind.Text() == "music") return BakeMusic(recipe);
    if (kind.Text() == "icons") return BakeIcons(recipe);
    // Nothing is returned after this, so Fail has to throw. A new kind needs a branch above and
    // its name in this message.
    kind.Fail(
        fmt::format("unknown kind of recipe '{}': model, city, people, clips, sounds, music or icons", kind.Text()));
}

bool WriteIfChanged(const fs::path& file, const std::string& bytes) {
    // Equal files are left alone, so their modification time stays as it was.
    if (fs::exists(file) && engine::ReadFile(file, file.string()) == bytes) return false;
    fs::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    // Flushing here brings out errors such as a full disk while they can still be reported; the
    // stream's destructor would swallow them.
    if (!(stream << bytes).flush()) throw engine::ContentError(file.string(), "cannot be written");
    return true;
}

struct Entry {
    // BakeAll stores 0 to have a recipe baked again, as a real digest is very unlikely to match
    // it.
    uint64_t Digest = 0;
    std::vector<std::string> Files;
};
using Manifest = std::map<std::string, Entry, std::less<>>;

/// One line a recipe: its name, its digest and its files, parted by tabs.
Manifest ReadManifest(const fs::path& file) {
    Manifest manifest;
    // Without a manifest the stream yields no lines, and the empty result makes every recipe
    // stale.
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        std::istringstream fields(line);
        std::string name, digest, output;
        if (!std::getline(fields, name, '\t') || !std::getline(fields, digest, '\t')) continue;
        Entry& entry = manifest[name];
        entry.Digest = std::stoull(digest, nullptr, 16);
        while (std::getline(fields, output, '\t')) entry.Files.push_back(output);
    }
    return manifest;
}

// The map is sorted, so equal manifests give equal bytes. Names and paths must hold no tab or
// newline, since those part the fields and the lines.
void WriteManifest(const fs::path& file, const Manifest& manifest) {
    std::string text;
    for (const auto& [name, entry] : manifest) {
        text += fmt::format("{}\t{:016x}", name, entry.Digest);
        for (const std::string& output : entry.Files) text += "\t" + output;
        text += "\n";
    }
    WriteIfChanged(file, text);
}

bool AllThere(const fs::path& output, const Entry& entry) {
    // An entry without files passes, so a recipe that makes nothing is not baked on each run.
    return std::all_of(entry.Files.begin(), entry.Files.end(),
                       [&](const std::string& name) { return fs::exists(output / name); });
}

}  // namespace

uint64_t Digest(std::string_view bytes, uint64_t seed) {
    constexpr uint64_t kPrime = 1099511628211ULL;
    // The cast matters where char is signed: a byte from 0x80 up would be sign-extended and flip
    // the upper bits too. Passing one digest as the next seed equals digesting the joined bytes.
    for (const char byte : bytes) seed = (seed ^ static_cast<uint8_t>(byte)) * kPrime;
    return seed;
}

BakeReport BakeAll(const fs::path& art, const fs::path& output, const BakeSettings& settings) {
    const auto parse = [](const fs::path& file) { return Node::ParseFile(file, file.string()); };
    const std::string paletteBytes = engine::ReadFile(art / kPaletteFile, (art / kPaletteFile).string());
    const Node palette = parse(art / kPaletteFile);
    // Every recipe's digest starts from this one, so a new version or palette makes them all
    // stale.
    const uint64_t common = Digest(paletteBytes, Digest(settings.Version));
    // A set gives a fixed order, which directory iteration does not promise; the positions in the
    // progress lines follow it.
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        if (entry.path().extension() == ".yaml" && entry.path() != art / kPaletteFile) files.insert(entry.path());
    }

    const Manifest before = ReadManifest(output / kManifestFile);
    Manifest after;
    BakeReport report;
    report.Recipes = static_cast<int>(files.size());
    int position = 0;
    for (const fs::path& file : files) {
        ++position;
        const auto start = std::chrono::steady_clock::now();
        // For example, city/island.yaml below the art folder becomes "city/island", with forward
        // slashes on every platform.
        const std::string name = file.lexically_relative(art).replace_extension().generic_string();
        const uint64_t digest = Digest(engine::ReadFile(file, file.string()), common);
        const auto last = before.find(name);
        if (last != before.end() && last->second.Digest == digest && AllThere(output, last->second)) {
            after[name] = last->second;
            continue;
        }
        ++report.Baked;
        Outputs outputs;
        try {
            outputs = Bake({name, parse(file), palette});
        } catch (const std::exception& error) {
            // What was baked before the fault need not be baked again; the broken recipe and those after it will be.
            for (const auto& [other, entry] : before) after.try_emplace(other, Entry{0, entry.Files});
            fs::create_directories(output / fs::path(kManifestFile).parent_path());
            WriteManifest(output / kManifestFile, after);
            // A ContentError goes on as it is; other exceptions are wrapped to name the recipe's
            // file.
            if (dynamic_cast<const engine::ContentError*>(&error)) throw;
            throw engine::ContentError(file.string(), error.what());
        }
        Entry& made = after[name];
        made.Digest = digest;
        int written = 0;
        for (const auto& [path, bytes] : outputs) {
            made.Files.push_back(path);
            written += WriteIfChanged(output / path, bytes) ? 1 : 0;
        }
        report.Written += written;
        if (last != before.end()) {
            for (const std::string& old : last->second.Files) {
                // The order of the tests matters: a file that was just made must not reach remove.
                // Files already gone are not counted.
                if (outputs.contains(old) || !fs::remove(output / old)) continue;
                ++report.Removed;
            }
        }
        if (settings.Progress) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            fmt::print("[{}/{}] {}: {} files, {} changed, {:.2f} s\n", position, files.size(), name, outputs.size(),
                       written, seconds);
            // Piped output is buffered in blocks, so without this the lines would arrive late.
            std::fflush(stdout);
        }
    }
    // Recipes that existed at the last run but have no source now: all their files go.
    for (const auto& [name, entry] : before) {
        if (after.contains(name)) continue;
        for (const std::string& old : entry.Files) report.Removed += fs::remove(output / old) ? 1 : 0;
    }
    if (settings.Progress && report.Baked == 0) fmt::print("content is up to date: {} recipes\n", report.Recipes);
    fs::create_directories(output / fs::path(kManifestFile).parent_path());
    // Saved last, so a run that is cut short leaves the old digests, and changed recipes are baked
    // again.
    WriteManifest(output / kManifestFile, after);
    return report;
}

}  // namespace bake
