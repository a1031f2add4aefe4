/*
 * Draws the small things that the other scenery is furnished with, each from a pen at its foot.
 * Trees take a size from the dice, and all but pines a turn as well, so that no row looks stamped.
 * Solid(), Slender(), Canopy() and Unseen() on the pen set how a part counts beyond its looks, so
 * keep them when a shape changes.
 */
#include "bake/city/scenery/Scenery.h"

namespace bake::city {

void DrawTree(const Pen& at) {
    engine::Random& dice = at.Dice();
    const float turn = dice.Range(0.F, 360.F);
    const Pen pen = at.At({}, turn).Scaled(dice.Range(0.85F, 1.2F));
    // Names are repeated to weight the pick: three of the seven entries are leaf and two are lime.
    constexpr const char* kLeaves[] = {"leaf", "leaf", "leaf", "lime", "lime", "pine", "blossom"};
    const Paint leaf = dice.Pick(kLeaves);
    pen.Slender().Lathe({{0.24F, 0}, {0.14F, 4}}, 4, "bark");
    // The crown reaches down to 3.1 m and so hides the top of the trunk at 4 m.
    pen.Canopy().Lump({0, 5, 0}, 1.9F, leaf);
    pen.Near().Canopy().Lump({1.2F, 4, 0.3F}, 1.2F, leaf * 1.08F);
    pen.Near().Canopy().Lump({-1, 4.2F, -0.6F}, 1.3F, leaf * 0.92F);
}

void DrawPine(const Pen& at) {
    const Pen pen = at.Scaled(at.Dice().Range(0.9F, 1.5F));
    pen.Slender().Lathe({{0.25F, 0}, {0.2F, 2}}, 4, "bark");
    // One outline makes both skirts: it steps back out from 0.9 to 1.6 near 4 m, where the upper
    // skirt overhangs the lower.
    pen.Canopy().Lathe({{0, 2}, {2.2F, 1.8F}, {0.9F, 4.2F}, {1.6F, 4}, {0, 8}}, 6, "pine");
}

void DrawPalm(const Pen& at) {
    const float turn = at.Dice().Range(0.F, 360.F);
    const Pen pen = at.At({}, turn).Scaled(at.Dice().Range(0.9F, 1.25F));
    // The foot starts half a metre below the ground, so a leaning trunk shows no gap there.
    pen.Slender().Beam({0, -0.5F, 0}, {0.15F, 3.5F, 0}, 0.32F, Paint("wood") * 0.9F);
    // Solid up to the fronds: flown past, the upper trunk stops the camera as the lower one does.
    pen.Slender().Beam({0.15F, 3.4F, 0}, {0.6F, 7, 0}, 0.26F, "wood");
    for (int i = 0; i < 8; ++i) {
        const Pen frond = pen.At({0.6F, 7, 0}, 45.F * i).Canopy();
        // Fronds alternate between high and low: a lift of 0.8 puts the tip 0.2 m below the top of
        // the trunk, one of 0.3 puts it 1.2 m below.
        const float lift = i % 2 == 0 ? 0.8F : 0.3F;
        const Vec3 left(-0.5F, lift, 1.5F), right(0.5F, lift, 1.5F), tip(0, 2 * lift - 1.8F, 3.2F);
        frond.Face({left, tip, right, {}}, i % 2 == 0 ? "lime" : "leaf");
        frond.Face({right, tip, left, {}}, "leaf");
    }
}

void DrawContainer(const Pen& pen, Paint paint) {
    // Callers stack and space containers by these sizes, 12 by 2.5 m and 2.6 m high, so their
    // steps must change with them.
    const Rect body = Rect::Around(0, 0, 12, 2.5F);
    pen.Solid().Box(body, 0, 2.6F, paint);
    for (const int side : {0, 2})
        for (int rib = -7; rib <= 7; ++rib)
            pen.Near()
                .Side(body, side)
                .Panel(rib * 0.75F - 0.12F, 0.2F, rib * 0.75F + 0.12F, 2.4F, 0.03F, paint * 0.8F);
}

void DrawHelipad(const Pen& pen) {
    pen.Lathe({{7, 0.05F}, {6.2F, 0.05F}}, 16, "yellow");
    pen.Lathe({{6.2F, 0.05F}, {0, 0.05F}}, 16, "asphalt");
    for (const Rect& stroke : {Rect{-2.2F, -3, -1.4F, 3}, Rect{1.4F, -3, 2.2F, 3}, Rect{-1.4F, -0.4F, 1.4F, 0.4F}})
        pen.Floor(stroke, 0.09F, "white");
}

// Rises along +z from the pen to a lip at z = length. With a length of 12 and a height of 3, each
// of the six stripes is 2 m long and climbs 0.5 m.
void DrawRamp(const Pen& at, float length, float height) {
    constexpr int kStripes = 6;
    constexpr float kHalf = 3;
    const Pen pen = at.Solid();
    const Vec3 step = Vec3(0, height, length) / static_cast<float>(kStripes), side(kHalf, 0, 0);
    for (int i = 0; i < kStripes; ++i) {
        const Vec3 low = step * static_cast<float>(i);
        pen.Face({low - side, low + step - side, low + step + side, low + side}, i % 2 == 0 ? "orange" : "white");
    }
    pen.Face({{-kHalf, 0, length}, {-kHalf, height, length}, -side}, "steel");
    pen.Face({side, {kHalf, height, length}, {kHalf, 0, length}}, "steel");
    pen.At({0, 0, length}, 180).Panel(-kHalf, 0, kHalf, height, 0, "steel");
}

void DrawRailing(const Pen& pen, Vec3 from, Vec3 to, float height, Paint paint) {
    const Vec3 up(0, height, 0);
    pen.Near().Beam(from + up, to + up, 0.08F, paint);
    pen.Near().Beam(from + up / 2.F, to + up / 2.F, 0.05F, paint);
    // Counts the gaps, so there is one more post than this. 60 m gives 21 gaps of 2.86 m and 22
    // posts. The added 1 keeps gaps under 3 m and prevents a division by 0 on very short rails.
    const int posts = static_cast<int>(glm::distance(from, to) / 3) + 1;
    for (int i = 0; i <= posts; ++i) {
        const Vec3 foot = glm::mix(from, to, static_cast<float>(i) / posts);
        pen.Near().Beam(foot, foot + up, 0.08F, paint);
    }
    // A single unseen sheet fills the railing from foot to top, where the bars alone would leave
    // gaps.
    pen.Unseen().Face({from, from + up, to + up, to}, paint);
}

}  // namespace bake::city
