#pragma once

#include <memory>
#include <string_view>

namespace engine {

class Texture;

/// The pictures made in code, white on clear, named "builtin:Name":
///     SoftDot  a dot that fades from its middle
///     Disc     a dot with a crisp edge
///     Puff     a lumpy cloud, lighter above than below, for smoke and dust
///     Star     a bright middle with four thin rays, for flashes and glints
///     Ring     a thin soft ring, for ripples and shock waves
/// Null for any other name.
std::shared_ptr<Texture> MakeBuiltinTexture(std::string_view name);

}  // namespace engine
