/*
 * Turns pictures and text into triangles on an overlay. Points are worked out inside a rectangle,
 * paired with their place in the texture, and mapped to the screen by `toScreen`. Radial fills
 * take their shape from `RadialFillOutline`; text fetches each glyph from the atlas and draws it
 * as a quad. No state is kept here between calls.
 */
#include "engine/ui/Drawing.h"

#include <array>

#include "engine/ui/GlyphAtlas.h"

namespace engine {
namespace {

// Expects the corners in order round the rectangle: bottom left, top left, top right, bottom
// right. The two triangles share the diagonal from 0 to 2, so corners in another order would fold
// the quad.
constexpr std::array<uint32_t, 6> kQuad{0, 1, 2, 0, 2, 3};

// One fraction gives both the position and the texture place, so a partial fill cuts the picture
// off instead of squeezing it.
OverlayVertex Corner(const Affine& toScreen, const Box& rect, const UvBox& uv, Vec2 fraction, Color tint) {
    return {Apply(toScreen, rect.PointAt(fraction)), uv.At(fraction), tint};
}

/// The direction from the centre in which a radial fill starts.
Vec2 StartOf(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Left: return {-1, 0};
        case FillOrigin::Right: return {1, 0};
        case FillOrigin::Bottom: return {0, -1};
        case FillOrigin::Top: break;
    }
    return {0, 1};
}

/// Where a ray from the centre of the square from -1 to 1 leaves it.
Vec2 OnSquare(Vec2 start, float degrees, bool clockwise) {
    // With y up a positive angle turns counter-clockwise, hence the sign change for clockwise.
    const float radians = (clockwise ? -degrees : degrees) * kDegToRad;
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const Vec2 way(start.x * c - start.y * s, start.x * s + start.y * c);
    // Dividing by the larger component stretches the direction until it meets an edge: (0.707,
    // 0.707) becomes the corner (1, 1). A direction of unit length never has both components at 0.
    return way / std::max(std::abs(way.x), std::abs(way.y));
}

}  // namespace

Vec2 UvBox::At(Vec2 fraction) const {
    // Texture coordinates run downwards and fractions upwards, so the vertical ends are swapped.
    return {LerpUnclamped(TopLeft.x, BottomRight.x, fraction.x), LerpUnclamped(BottomRight.y, TopLeft.y, fraction.y)};
}

void DrawQuad(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
              Color tint) {
    const std::array<OverlayVertex, 4> corners{
        Corner(toScreen, rect, uv, {0, 0}, tint), Corner(toScreen, rect, uv, {0, 1}, tint),
        Corner(toScreen, rect, uv, {1, 1}, tint), Corner(toScreen, rect, uv, {1, 0}, tint)};
    overlay.AddTriangles(style, corners, kQuad);
}

void DrawSliced(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
                const Vec4& border, const Vec4& borderUv, Color tint, bool fillCentre) {
    const Vec2 size = rect.Size();
    Vec4 edges = border;
    // Borders that meet shrink together, keeping their proportion.
    for (int axis = 0; axis < 2; ++axis) {
        // Two places on in the vector is the opposite edge: left with right, bottom with top.
        const float both = border[axis] + border[axis + 2];
        if (both <= size[axis]) continue;
        // Borders of 30 and 10 in a width of 20 become 15 and 5. The second is taken as the
        // remainder so that the two meet without a gap or an overlap.
        edges[axis] = border[axis] / both * size[axis];
        edges[axis + 2] = size[axis] - edges[axis];
    }

    const std::array<float, 4> xs{rect.Min.x, rect.Min.x + edges.x, rect.Max.x - edges.z, rect.Max.x};
    const std::array<float, 4> ys{rect.Min.y, rect.Min.y + edges.y, rect.Max.y - edges.w, rect.Max.y};
    // The texture borders are not shrunk with the edges, so a squeezed corner still shows its
    // whole part of the picture.
    const std::array<float, 4> us{0, borderUv.x, 1 - borderUv.z, 1};
    const std::array<float, 4> vs{0, borderUv.y, 1 - borderUv.w, 1};
    std::array<OverlayVertex, 16> corners{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            corners[row * 4 + column] = {Apply(toScreen, Vec2(xs[column], ys[row])), uv.At({us[column], vs[row]}),
                                         tint};
        }
    }
    std::vector<uint32_t> triangles;
    triangles.reserve(54);
    for (uint32_t row = 0; row < 3; ++row) {
        for (uint32_t column = 0; column < 3; ++column) {
            if (!fillCentre && row == 1 && column == 1) continue;
            // `a` is the piece's bottom left corner, `a + 4` the one above it and `a + 1` the one
            // to its right. The order matches `kQuad`, and neighbouring pieces share their
            // corners.
            const uint32_t a = row * 4 + column;
            for (const uint32_t index : {a, a + 4, a + 5, a, a + 5, a + 1}) triangles.push_back(index);
        }
    }
    overlay.AddTriangles(style, corners, triangles);
}

std::vector<Vec2> RadialFillOutline(FillOrigin origin, float amount, bool clockwise) {
    const float sweep = Clamp01(amount) * 360;
    const Vec2 start = StartOf(origin);
    std::vector<Vec2> points{{0, 0}, OnSquare(start, 0, clockwise)};
    // From an edge's middle, the square's corners lie 45 degrees on, then every 90.
    for (float corner = 45; corner < sweep; corner += 90) points.push_back(OnSquare(start, corner, clockwise));
    // A quarter clockwise from the top sweeps 90 degrees and gives (0.5, 0.5), (0.5, 1), (1, 1)
    // and (1, 0.5). A fill that ends exactly on a corner gets that corner from here alone, as the
    // loop stops short of it.
    points.push_back(OnSquare(start, sweep, clockwise));
    for (Vec2& point : points) point = (point + 1.0f) * 0.5f;
    return points;
}

void DrawFilled(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect, const UvBox& uv,
                FillMethod method, FillOrigin origin, float amount, bool clockwise, Color tint) {
    const float share = Clamp01(amount);
    if (share <= 0) return;
    if (method != FillMethod::Radial) {
        Vec2 from(0, 0), to(1, 1);
        const int axis = method == FillMethod::Horizontal ? 0 : 1;
        // An origin that does not belong to the axis counts as the near side: a horizontal fill
        // from `Top` starts at the left.
        const bool fromFar = origin == (axis == 0 ? FillOrigin::Right : FillOrigin::Top);
        if (fromFar) {
            // A share of 0.3 from the right covers the fractions 0.7 to 1.
            from[axis] = 1 - share;
        } else {
            to[axis] = share;
        }
        const std::array<OverlayVertex, 4> corners{
            Corner(toScreen, rect, uv, from, tint), Corner(toScreen, rect, uv, {from.x, to.y}, tint),
            Corner(toScreen, rect, uv, to, tint), Corner(toScreen, rect, uv, {to.x, from.y}, tint)};
        overlay.AddTriangles(style, corners, kQuad);
        return;
    }
    const std::vector<Vec2> outline = RadialFillOutline(origin, share, clockwise);
    std::vector<OverlayVertex> corners;
    corners.reserve(outline.size());
    for (const Vec2& point : outline) corners.push_back(Corner(toScreen, rect, uv, point, tint));
    std::vector<uint32_t> triangles;
    // A fan about the centre, point 0. It holds beyond half a turn too, because the centre sees
    // every outline point directly.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        for (const uint32_t index : {0U, i, i + 1}) triangles.push_back(index);
    }
    overlay.AddTriangles(style, corners, triangles);
}

float ScaleOf(const Affine& map) {
    // The root of the determinant: axis scales of 2 and 8 give 4. Turning does not change it, and
    // the absolute value allows for mirrored maps.
    return std::sqrt(std::abs(map[0][0] * map[1][1] - map[0][1] * map[1][0]));
}

void DrawText(Overlay& overlay, const OverlayStyle& style, const Affine& toScreen, const Box& rect,
              const TextLayout& layout, const TextPaint& paint) {
    if (!paint.Typeface || !paint.Atlas || layout.Glyphs.empty()) return;
    const float scale = ScaleOf(toScreen);
    // The map is divided by the scale below, so a collapsed one has to stop here.
    if (scale <= 0) return;
    const bool upright = std::abs(toScreen[0][1]) < 1e-6f && std::abs(toScreen[1][0]) < 1e-6f;
    // The map without its offset, scaled to take pixels to pixels.
    Affine turn = toScreen;
    turn[2] = Vec3(0, 0, 1);
    // Glyph boxes from the atlas are already in pixels, so the scale must not be applied to them a
    // second time; the turn remains.
    turn[0] /= scale;
    turn[1] /= scale;

    OverlayStyle glyphStyle = style;
    glyphStyle.Image = paint.Atlas->Image();
    const float outlinePixels = paint.Outline * scale;
    const auto drawPass = [&](bool outlinePass) {
        for (const PlacedGlyph& glyph : layout.Glyphs) {
            // A glyph of size 12 at scale 1.5 is asked for at 18 pixels, and a tiny one at no less
            // than 1.
            const int pixels = std::max(1, RoundToInt(glyph.Size * scale));
            const std::optional<AtlasGlyph> placed =
                paint.Atlas->Find(*paint.Typeface, glyph.Glyph, pixels, outlinePass ? outlinePixels : 0);
            // A glyph the atlas does not return is skipped and the others are still drawn.
            if (!placed) continue;
            Vec2 pen = Apply(toScreen, rect.Min + glyph.Pen);
            // Only unturned text is rounded: on a slanted line rounding would shift each glyph off
            // it by a different amount.
            if (upright) pen = glm::round(pen);
            Color colour = outlinePass ? paint.OutlineColour : glyph.Colour;
            colour.a *= paint.Alpha;
            const Box box = Box::At(placed->Offset, placed->Size);
            const UvBox uv{placed->UvMin, placed->UvMax};
            DrawQuad(overlay, glyphStyle, Translation(pen) * turn, box, uv, colour);
        }
    };
    // The outlines of all glyphs are added before any face, so that one glyph's outline does not
    // come after its neighbour's face.
    if (outlinePixels > 0) drawPass(true);
    drawPass(false);
}

}  // namespace engine
