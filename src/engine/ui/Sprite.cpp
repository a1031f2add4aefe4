/*
 * Makes sprites from a whole texture, from part of one named in a YAML file, or from a shape drawn
 * pixel by pixel. Load picks the source first, then applies the optional keys to the result, so
 * Area, Border and PixelsPerUnit work on drawn shapes too. DrawShape turns each pixel's signed
 * distance from the shape's edge into alpha.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Assets.h"
#include "engine/assets/Texture.h"
#include "engine/core/Enum.h"

namespace engine {
namespace {

/// Signed distance from a point to a rectangle of half size `half` with corners of `radius`, about the origin.
float RoundedDistance(Vec2 point, Vec2 half, float radius) {
    // Measures from the centre of the nearest corner's arc. With half 10 and radius 4, the point
    // (10, 0) gives q (4, -6) and distance 0, the corner (10, 10) gives about 1.66, and the middle
    // gives -10.
    const Vec2 q = glm::abs(point) - half + radius;
    return Length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

std::shared_ptr<Sprite> ReadShape(const Node& file) {
    const auto shape = ParseEnum<SpriteShape>(file.At("Shape").Text());
    // The shape is dereferenced below, so this relies on Fail not returning.
    if (!shape) file.At("Shape").Fail("a shape is RoundedRectangle or Circle");
    const float radius = file.At("Radius").Float();
    // The upper bound limits the work: at 1000 with the default softness the texture is 2002
    // pixels a side, some four million set one by one.
    if (radius < 1 || radius > 1000) file.At("Radius").Fail("the radius must be 1 to 1000 pixels");
    const Node* outline = file.Find("Outline");
    const Node* softness = file.Find("Softness");
    return DrawShape(*shape, radius, outline ? outline->Float() : 0, softness ? softness->Float() : 1);
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Whole(std::shared_ptr<Texture> texture) {
    auto sprite = std::make_shared<Sprite>();
    // Read before the texture is moved away on the next line.
    sprite->Pixels = Vec2(texture->Width(), texture->Height());
    sprite->Image = std::move(texture);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(Assets& assets, const std::string& path) {
    if (!path.ends_with(".yaml")) return Whole(Texture::Load(assets, path));
    const Node& file = assets.Yaml(path);
    file.AllowKeys({"Texture", "Area", "Border", "PixelsPerUnit", "Shape", "Radius", "Outline", "Softness"});
    std::shared_ptr<Sprite> sprite;
    if (file.Find("Shape")) {
        sprite = ReadShape(file);
    } else {
        sprite = Whole(assets.Get<Texture>(assets.Require(file.At("Texture"))));
    }
    // The full size, kept because Pixels shrinks to the area below while the UVs are fractions of
    // the whole.
    const Vec2 side = sprite->Pixels;
    if (const Node* area = file.Find("Area")) {
        const Vec4 box = area->AsVec4();
        if (box.x < 0 || box.y < 0 || box.z <= 0 || box.w <= 0 || box.x + box.z > side.x || box.y + box.w > side.y) {
            area->Fail("the area must lie inside the texture");
        }
        // In a texture of 256 by 128, the area [64, 32, 64, 64] gives UVs from (0.25, 0.25) to
        // (0.5, 0.75).
        sprite->UvMin = Vec2(box.x, box.y) / side;
        sprite->UvMax = Vec2(box.x + box.z, box.y + box.w) / side;
        sprite->Pixels = Vec2(box.z, box.w);
    }
    // Replaces the border that DrawShape gave a rounded rectangle.
    if (const Node* border = file.Find("Border")) sprite->Border = border->AsVec4();
    if (const Node* scale = file.Find("PixelsPerUnit")) {
        sprite->PixelsPerUnit = scale->Float();
        // Size() divides by this.
        if (sprite->PixelsPerUnit <= 0) scale->Fail("pixels per unit must be above 0");
    }
    // Checked last, against the size after cutting. Borders that exactly fill the sprite pass, as
    // those of a drawn rounded rectangle can.
    if (sprite->Border.x + sprite->Border.z > sprite->Pixels.x ||
        sprite->Border.y + sprite->Border.w > sprite->Pixels.y) {
        file.Fail("the borders are wider than the sprite");
    }
    return sprite;
}

std::shared_ptr<Sprite> DrawShape(SpriteShape shape, float radius, float outline, float softness) {
    // The floor keeps the division by fade below from reaching 0.
    const float fade = std::max(softness, 0.5f);
    // Margin enough that the smoothed edge is not cut off.
    const int margin = std::max(1, CeilToInt(fade / 2));
    // Radius 48 with softness 2 gives a margin of 1 and a side of 98.
    const int side = 2 * (CeilToInt(radius) + margin);
    auto texture = std::make_shared<Texture>(side, side);
    texture->Repeat = false;
    const Vec2 half(static_cast<float>(side) / 2);
    const Vec2 edge = half - static_cast<float>(margin);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Half a pixel is added to sample at pixel centres, which keeps the shape symmetric.
            const Vec2 point = Vec2(x, y) + 0.5f - half;
            float distance =
                shape == SpriteShape::Circle ? Length(point) - edge.x : RoundedDistance(point, edge, radius);
            // Moves the zero line to both sides of a ring: with an outline of 6, distances 0 and
            // -6 become 0, and -3, the middle of the ring, becomes -3.
            if (outline > 0) distance = std::abs(distance + outline / 2) - outline / 2;
            // Half opaque on the edge, full at fade / 2 inside it and clear at fade / 2 outside.
            texture->SetPixel(x, y, kWhite.WithAlpha(Clamp01(0.5f - distance / fade)));
        }
    }
    auto sprite = Sprite::Whole(std::move(texture));
    if (shape == SpriteShape::RoundedRectangle) sprite->Border = Vec4(static_cast<float>(margin) + radius);
    return sprite;
}

}  // namespace engine
