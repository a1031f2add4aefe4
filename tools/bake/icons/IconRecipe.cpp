/*
 * Turns lists of simple shapes into white pictures whose alpha is the covered share of each pixel.
 * BakeIcons checks the size and has ReadShape read each icon's shapes, then DrawIcon tests a grid
 * of sample points in every pixel with Shape::Contains. The order of the shapes matters, because
 * the last one that contains a point decides whether it is filled.
 */
#include "bake/icons/IconRecipe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/assets/Texture.h"

namespace bake {
namespace {

using engine::Node;
using engine::Vec2;

/// Samples a pixel side: enough for smooth slants at icon sizes.
constexpr int kSamples = 4;

/// One piece of a silhouette, in the recipe's pixels with y down. A cut takes its area out of what came before.
struct Shape {
    std::vector<Vec2> Polygon;  ///< empty for a disc
    Vec2 Centre{0, 0};
    float Radius = 0;
    float Hole = 0;  ///< a disc's inner radius: a ring when above 0
    bool Cut = false;

    bool Contains(Vec2 point) const {
        // An empty polygon is what marks a disc or ring. A plain disc has Hole at 0, so the second
        // test below holds for it at any distance.
        if (Polygon.empty()) {
            const float distance = engine::Length(point - Centre);
            return distance <= Radius && distance >= Hole;
        }
        // Even-odd crossings, so that a polygon may be drawn either way round.
        bool inside = false;
        // j trails i by one and starts at the last point, so the closing edge is tested too.
        for (size_t i = 0, j = Polygon.size() - 1; i < Polygon.size(); j = i++) {
            const Vec2 a = Polygon[i], b = Polygon[j];
            // The first test holds only when the edge's ends lie on different sides of the point's
            // height. That leaves out level edges, so the division cannot be by zero, and counts a
            // shared corner once. In a square from 0 to 10, the point (5, 5) has only the right
            // edge beyond it: one crossing, so inside.
            if ((a.y > point.y) != (b.y > point.y) && point.x < (b.x - a.x) * (point.y - a.y) / (b.y - a.y) + a.x) {
                inside = !inside;
            }
        }
        return inside;
    }
};

Shape ReadShape(const Node& node) {
    node.AllowKeys({"rect", "poly", "disc", "ring", "cut"});
    Shape shape;
    if (const Node* cut = node.Find("cut")) shape.Cut = cut->Bool();
    // If a node has several of these keys, the first in this order is taken and the rest are
    // ignored.
    if (const Node* rect = node.Find("rect")) {
        // left, top, width, height
        const engine::Vec4 r = rect->AsVec4();
        shape.Polygon = {{r.x, r.y}, {r.x + r.z, r.y}, {r.x + r.z, r.y + r.w}, {r.x, r.y + r.w}};
    } else if (const Node* poly = node.Find("poly")) {
        for (const Node& point : poly->Items()) shape.Polygon.push_back(point.AsVec2());
        // This also keeps an empty list from being taken for a disc.
        if (shape.Polygon.size() < 3) poly->Fail("a polygon needs three points or more");
    } else if (const Node* disc = node.Find("disc")) {
        // x, y, radius
        const engine::Vec3 d = disc->AsVec3();
        shape.Centre = {d.x, d.y};
        shape.Radius = d.z;
    } else if (const Node* ring = node.Find("ring")) {
        // x, y, outer radius, inner radius
        const engine::Vec4 r = ring->AsVec4();
        shape.Centre = {r.x, r.y};
        shape.Radius = r.z;
        shape.Hole = r.w;
    } else {
        node.Fail("a shape is a rect, poly, disc or ring");
    }
    return shape;
}

std::string DrawIcon(const std::vector<Shape>& shapes, int width, int height) {
    engine::Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Samples sit in the middle of their sub-cells, at 0.125, 0.375, 0.625 and
                    // 0.875 of the pixel.
                    const Vec2 point{static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSamples,
                                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSamples};
                    bool inside = false;
                    for (const Shape& shape : shapes) {
                        // A cut empties the point and a later solid shape fills it again.
                        if (shape.Contains(point)) inside = !shape.Cut;
                    }
                    covered += inside ? 1 : 0;
                }
            }
            // For example, 6 of the 16 samples covered give an alpha of 0.375.
            const float alpha = static_cast<float>(covered) / (kSamples * kSamples);
            texture.SetPixel(x, y, engine::kWhite.WithAlpha(alpha));
        }
    }
    return texture.EncodePng();
}

}  // namespace

Outputs BakeIcons(const Recipe& recipe) {
    const Node& root = recipe.Root;
    root.AllowKeys({"kind", "size", "icons"});
    const Vec2 size = root.At("size").AsVec2();
    // The fraction is dropped before the check, so 32.7 becomes 32 and 0.5 becomes 0 and fails.
    const int width = static_cast<int>(size.x), height = static_cast<int>(size.y);
    if (width < 1 || height < 1 || width > 1024 || height > 1024)
        root.At("size").Fail("an icon is 1 to 1024 pixels a side");
    Outputs outputs;
    for (const Node::Entry& icon : root.At("icons").Entries()) {
        std::vector<Shape> shapes;
        for (const Node& shape : icon.Value.Items()) shapes.push_back(ReadShape(shape));
        outputs[recipe.Name + "/" + icon.Name() + ".png"] = DrawIcon(shapes, width, height);
    }
    return outputs;
}

}  // namespace bake
