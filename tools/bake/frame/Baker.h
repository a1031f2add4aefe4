#pragma once

#include <filesystem>

namespace bake {

/// Bakes every recipe below `art` into `output`, writing only the files that differ.
/// Throws `ContentError` for a bad recipe.
void BakeAll(const std::filesystem::path& art, const std::filesystem::path& output);

}  // namespace bake
