#include "bake/frame/Baker.h"

#include <fstream>
#include <set>

#include <fmt/format.h>

#include "bake/city/CityRecipe.h"
#include "bake/model/ModelRecipe.h"
#include "bake/people/Gait.h"
#include "bake/people/PeopleRecipe.h"
#include "bake/sound/SoundRecipe.h"

namespace bake {
namespace {

namespace fs = std::filesystem;
using engine::Node;

constexpr const char* kPaletteFile = "palette.yaml";

Outputs Bake(const Recipe& recipe) {
    const Node& kind = recipe.Root.At("kind");
    if (kind.Text() == "model") return BakeModel(recipe);
    if (kind.Text() == "city") return BakeCity(recipe);
    if (kind.Text() == "people") return BakePeople(recipe);
    if (kind.Text() == "gaits") return BakeGaits(recipe);
    if (kind.Text() == "sounds") return BakeSounds(recipe);
    if (kind.Text() == "music") return BakeMusic(recipe);
    kind.Fail(fmt::format("unknown kind of recipe '{}'", kind.Text()));
}

void WriteIfChanged(const fs::path& file, const std::string& bytes) {
    if (fs::exists(file) && engine::ReadFile(file, file.string()) == bytes) return;
    fs::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary);
    if (!(stream << bytes).flush()) throw engine::ContentError(file.string(), "cannot be written");
    fmt::print("baked {}\n", file.string());
}

}  // namespace

void BakeAll(const fs::path& art, const fs::path& output) {
    const auto parse = [](const fs::path& file) { return Node::ParseFile(file, file.string()); };
    const Node palette = parse(art / kPaletteFile);
    std::set<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        if (entry.path().extension() == ".yaml" && entry.path() != art / kPaletteFile) files.insert(entry.path());
    }
    for (const fs::path& file : files) {
        const Recipe recipe{file.lexically_relative(art).replace_extension().generic_string(), parse(file), palette};
        for (const auto& [name, bytes] : Bake(recipe)) WriteIfChanged(output / name, bytes);
    }
}

}  // namespace bake
