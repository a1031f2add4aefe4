#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace bake {

struct BakeSettings {
    /// Prints a line for each recipe as it is done.
    bool Progress = true;
    /// Stands for the baker itself: a recipe baked by another version is baked again.
    std::string Version;
};

/// What `BakeAll` did.
struct BakeReport {
    int Recipes = 0;
    int Baked = 0;  ///< the others were up to date
    int Written = 0;
    int Removed = 0;
};

/// Bakes every recipe below `art` into `output`. A recipe is baked again only when it, the palette or the version
/// have changed since it was last baked there, or one of its files is gone; only files that differ are written, and
/// those that a recipe no longer makes are removed. Throws `ContentError` for a bad recipe, naming its file.
BakeReport BakeAll(const std::filesystem::path& art, const std::filesystem::path& output,
                   const BakeSettings& settings = {});

/// A 64-bit FNV-1a digest, to tell whether inputs have changed.
uint64_t Digest(std::string_view bytes, uint64_t seed = 14695981039346656037ULL);

}  // namespace bake
