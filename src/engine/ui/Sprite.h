#pragma once

#include <memory>
#include <string>

#include "engine/ui/Box.h"

namespace engine {

class Assets;
class Texture;

/// A picture for the interface: an area of a texture, with the borders that nine-slicing keeps unstretched.
///
/// From a PNG, or a YAML file of a part of one:
///     Texture: ui/atlas.png
///     Area: [0, 0, 64, 64]        # left, top, width, height in pixels
///     Border: [24, 24, 24, 24]    # left, bottom, right, top in pixels
///     PixelsPerUnit: 2            # texture pixels to a canvas unit
/// or of a shape drawn on load:
///     Shape: RoundedRectangle     # or Circle
///     Radius: 48                  # pixels: of the corners, or of the circle
///     Outline: 6                  # pixels: only a ring of this width; 0 fills
///     Softness: 2                 # pixels over which the edge fades
///     PixelsPerUnit: 2
class Sprite {
public:
    std::shared_ptr<Texture> Image;
    Vec2 UvMin{0, 0};  ///< top left, (0, 0) being the texture's top left
    Vec2 UvMax{1, 1};  ///< bottom right
    Vec2 Pixels{1, 1};
    Vec4 Border{0, 0, 0, 0};  ///< left, bottom, right, top, in pixels
    float PixelsPerUnit = 1;

    static std::shared_ptr<Sprite> Load(Assets& assets, const std::string& path);
    /// The whole of a texture.
    static std::shared_ptr<Sprite> Whole(std::shared_ptr<Texture> texture);

    /// The sprite's size in canvas units.
    Vec2 Size() const { return Pixels / PixelsPerUnit; }
    bool HasBorder() const { return Border != Vec4(0); }
};

enum class SpriteShape { RoundedRectangle, Circle };

/// A white shape on clear, its edge smoothed over `softness` pixels: a square with corners of `radius`, sliced so
/// that it stretches into any rectangle, or a disc of that radius. `outline` 0 fills it; otherwise only a ring of
/// that width is drawn, inside the edge.
std::shared_ptr<Sprite> DrawShape(SpriteShape shape, float radius, float outline = 0, float softness = 1);

}  // namespace engine
