#pragma once

#include <map>

#include "engine/assets/Node.h"

namespace bake {

/// What a kind of recipe is given to bake.
struct Recipe {
    /// The path below the art folder, without its extension.
    std::string Name;
    engine::Node Root;
    engine::Node Palette;

    /// A name from the palette, or a colour written out.
    engine::Color ColorOf(const engine::Node& value) const {
        const bool named = value.IsScalar() && !value.Text().starts_with('#');
        if (!named) return value.AsColor();
        const engine::Node* color = Palette.Find(value.Text());
        if (!color) value.Fail("the palette has no colour '" + value.Text() + "'");
        return color->AsColor();
    }
};

/// The bytes of each baked file, by its path below the output folder.
using Outputs = std::map<std::string, std::string>;

}  // namespace bake
