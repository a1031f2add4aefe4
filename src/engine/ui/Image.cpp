/*
 * Draws a sprite or flat colour as a plain quad, a nine-sliced frame or a partial fill, and tells
 * layout what size it wants. Colour and style come from the base class, and a missing sprite
 * leaves the default texture box.
 */
#include "engine/ui/Image.h"

#include "engine/core/Fields.h"

namespace engine {

REGISTER_TYPE(Image);

void Image::Describe(Fields<Image>& fields) {
    fields.Extends<Graphic>();
    fields.Add("Sprite", &Image::Sprite);
    fields.Add("Kind", &Image::Kind);
    fields.Add("PreserveAspect", &Image::PreserveAspect);
    fields.Add("FillCentre", &Image::FillCentre);
    fields.Add("BorderScale", &Image::BorderScale);
    fields.Add("Fill", &Image::Fill);
    fields.Add("Origin", &Image::Origin);
    fields.Add("FillAmount", &Image::FillAmount);
    fields.Add("Clockwise", &Image::Clockwise);
    fields.Operation("SetFillAmount", &Image::SetFillAmount);
}

void Image::Draw(const GraphicPaint& paint) {
    const Color colour = DrawnColour(paint.Alpha);
    if (colour.a <= 0) return;
    const OverlayStyle style = StyleFor(paint.Style, Sprite ? Sprite->Image : nullptr);
    const UvBox uv = Sprite ? UvBox{Sprite->UvMin, Sprite->UvMax} : UvBox{};
    Box area = paint.Area;
    switch (Kind) {
        case ImageKind::Sliced:
            if (Sprite && Sprite->HasBorder()) {
                const Vec4 pixels(Sprite->Pixels, Sprite->Pixels);
                // The borders go in twice: in the rectangle's units for the corners' drawn size,
                // and as shares of the sprite for its texture. With 2 pixels per unit, 16 pixels
                // of a 64-pixel sprite are 8 units and 0.25.
                DrawSliced(paint.Into, style, paint.ToScreen, area, uv,
                           Sprite->Border / Sprite->PixelsPerUnit * BorderScale, Sprite->Border / pixels, colour,
                           FillCentre);
                return;
            }
            // Without borders there is nothing to slice, so the sprite is stretched below.
            break;
        case ImageKind::Filled:
            DrawFilled(paint.Into, style, paint.ToScreen, area, uv, Fill, Origin, FillAmount, Clockwise, colour);
            return;
        case ImageKind::Simple:
            if (PreserveAspect && Sprite && Sprite->Pixels.x > 0 && Sprite->Pixels.y > 0) {
                const float aspect = Sprite->Pixels.x / Sprite->Pixels.y;
                Vec2 size = area.Size();
                // The side that is too long is cut: a 200 by 100 sprite in a 300 by 100 area gets
                // 200 by 100, with 50 left free on either side.
                if (size.x > size.y * aspect)
                    size.x = size.y * aspect;
                else
                    size.y = size.x / aspect;
                area = Box::At(area.Center() - size / 2.0f, size);
            }
            break;
    }
    DrawQuad(paint.Into, style, paint.ToScreen, area, uv, colour);
}

LayoutSizes Image::Measure(float) const {
    if (!Sprite) return {};
    if (Kind == ImageKind::Sliced) {
        // This must match the border sum in `Draw`, so that the size asked for just holds the
        // opposite edges: 8 and 8 make 16.
        const Vec4 border = Sprite->Border / Sprite->PixelsPerUnit * BorderScale;
        const Vec2 edges(border.x + border.z, border.y + border.w);
        return {edges, edges, {0, 0}};
    }
    return {{0, 0}, Sprite->Size(), {0, 0}};
}

}  // namespace engine
