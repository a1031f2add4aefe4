/*
 * Draws the port, the lighthouse and the pier. DrawHarbour finds two points on the waterline
 * through the Coast and sets pens there: the quay's is not turned and has the water at -z, while
 * the pier's is turned to run out to sea. Cranes, rails, bays, stacks and the freighter share the
 * quay's frame, and their numbers depend on each other.
 */
#include "bake/city/scenery/Scenery.h"

namespace bake::city {
namespace {

/// A gantry with its boom over the water, at -z.
void DrawCrane(const Pen& at, Paint paint) {
    // The front legs stand at z = 0 and the rear ones at z = 12. The boom reaches 28 m out, and
    // the load hangs at z = -14, which is the freighter's middle line when the crane stands at z =
    // 3 on the quay.
    const Pen pen = at.Solid();
    for (const float x : {-5.F, 5.F}) {
        for (const float z : {0.F, 12.F}) pen.Beam({x, 0, z}, {x, 24, z}, 1, paint);
        pen.Beam({x, 9, 0}, {x, 9, 12}, 0.7F, paint);
        pen.Beam({x, 9, 12}, {x, 23, 0}, 0.5F, paint);
        pen.Beam({x, 24, 0}, {0, 36, 3}, 0.6F, paint);
    }
    for (const float z : {0.F, 12.F}) pen.Slab(Rect::Around(0, z, 11.2F, 1.2F), 23, 24.2F, paint);
    pen.Slab({-1.5F, -28, 1.5F, 20}, 24.2F, 25.5F, paint);
    pen.Slab({-3, 11, 3, 19}, 25.5F, 29, "white");
    for (const float z : {-26.F, -12.F, 18.F}) at.Beam({0, 36, 3}, {0, 25.5F, z}, 0.2F, "iron");
    pen.Slab({-1.3F, -8, 1.3F, -5}, 21.8F, 24.2F, "glass-dark");
    for (const float x : {-1.F, 1.F}) at.Beam({x, 24, -14}, {4 * x, 17, -14}, 0.1F, "iron");
    pen.Slab(Rect::Around(0, -14, 12, 2.5F), 14.4F, 17, "teal");
    pen.At({0, 25.5F, -20}).Mark("RoofSpot");
}

/// Ten metres long, with its bow at +x.
void DrawHull(const Pen& pen, Paint paint, Paint deck) {
    const Vec3 rim[] = {{-5, 0.7F, -0.9F}, {-5, 0.7F, 0.9F}, {3.2F, 0.7F, 1}, {5, 0.7F, 0}, {3.2F, 0.7F, -1}};
    pen.Solid().Polygon(rim, deck);
    // The keel is the rim drawn in and lowered to 0.4 below the pen, so the sides slope inward.
    // The hull has no bottom: it is meant to sit with its keel under the water.
    const auto keel = [](Vec3 point) { return Vec3(point.x * 0.9F, -0.4F, point.z * 0.75F); };
    for (size_t i = 0; i < std::size(rim); ++i) {
        const Vec3 a = rim[i], b = rim[(i + 1) % std::size(rim)];
        pen.Solid().Face({b, a, keel(a), keel(b)}, paint);
    }
}

void DrawFreighter(const Pen& pen) {
    DrawHull(pen.Scaled(8), "navy", "brick");
    // The hull is scaled by 8, which puts its rim of 0.7 at 5.6 m. The deck pen itself is not
    // scaled, so containers keep their real size. Change the two together.
    const Pen deck = pen.At({0, 5.6F, 0});
    deck.Solid().Box({-37, -6, -28, 6}, 0, 8, "white");
    deck.Solid().Box({-36, -5.8F, -28.2F, 5.8F}, 8, 9.4F, "glass-dark");
    deck.Solid().Slab({-37, -7, -27.5F, 7}, 9.4F, 10, "white");
    deck.Solid().At({-34, 10, 0}).Lathe({{1.7F, 0}, {1.4F, 4}, {0, 4}}, 8, "red");
    // Four bays from x = -25 to 24.8 fit between the bridge at the stern and the narrowing bow,
    // and five rows stay within 6.45 m of the middle line.
    for (int bay = 0; bay < 4; ++bay)
        for (int row = -2; row <= 2; ++row)
            for (int level = 0, levels = pen.Dice().Range(1, 4); level < levels; ++level)
                DrawContainer(deck.At({12.6F * bay - 19, 2.6F * level, 2.6F * row}),
                              pen.Dice().Pick(pen.Plan().Accents));
}

void DrawYacht(const Pen& pen) {
    DrawHull(pen.Scaled(1.2F), "white", "wood");
    // 0.84 is again the rim, 0.7 times the scale of 1.2, so the cabin stands on the deck.
    pen.Box({-2.5F, -0.8F, 1.5F, 0.8F}, 0.84F, 1.6F, pen.Dice().Pick(pen.Plan().Accents), 0.2F);
    pen.Beam({1, 1, 0}, {1, 12, 0}, 0.14F, "steel");
    pen.Face({{-4.5F, 2.2F, 0}, {0.9F, 11.6F, 0}, {0.9F, 2.2F, 0}}, "white");
    pen.Face({{0.9F, 2.2F, 0}, {0.9F, 11.6F, 0}, {-4.5F, 2.2F, 0}}, "white");
}

void DrawLighthouse(const Pen& at) {
    const Pen pen = at.Solid();
    // Each band starts with the radius at which the one below ended, so the tower tapers without
    // steps, from 4 m to 2.5 m at a height of 25 m.
    for (int band = 0; band < 5; ++band)
        pen.Lathe({{4 - 0.3F * band, 5.F * band}, {3.7F - 0.3F * band, 5.F * band + 5}}, 12,
                  band % 2 == 0 ? "white" : "red");
    pen.Lathe({{2.5F, 24}, {4, 25}, {4, 25.4F}, {0, 25.4F}}, 12, "iron");
    pen.Lathe({{2, 25.4F}, {2, 28}}, 12, "yellow");
    pen.Lathe({{2, 28}, {2.7F, 28}, {0, 30.5F}}, 12, "red");
    pen.At({0, 0, -6}).Mark("Lighthouse");
}

/// Runs out to sea along +z.
void DrawPier(const Pen& pen) {
    constexpr float kLength = 60;
    // Starts 1 m behind the waterline so that the deck laps onto the shore.
    pen.Solid().Slab({-3, -1, 3, kLength}, -0.4F, 0.03F, "wood");
    for (const float x : {-2.8F, 2.8F}) {
        DrawRailing(pen, {x, 0, 0}, {x, 0, kLength}, 0.95F, "white");
        for (int i = 1; i <= 6; ++i) pen.Beam({x, -8, 10.F * i - 0.5F}, {x, -0.4F, 10.F * i - 0.5F}, 0.4F, "bark");
        // Yachts on the -x side are turned round, so on both sides the bow points away from the
        // pier and the stern lies about 1 m from its deck.
        for (int i = 1; i <= 3; ++i) DrawYacht(pen.At({x * 3.6F, kSeaLevel, 15.F * i}, x < 0 ? 180 : 0));
    }
}

}  // namespace

void DrawHarbour(const Pen& pen, const Coast& coast) {
    const CityPlan& plan = pen.Plan();
    const Pen quay = pen.At(Lift(coast.Through(plan.Port).Waterline, kKerbHeight));
    // At z = 3 the crane's legs come to 3 and 15, where the rails below are laid. Move the two
    // together.
    for (const float x : {-45.F, 0.F, 45.F}) DrawCrane(quay.At({x, 0, 3}), x == 0 ? "red" : "orange");
    // The cranes' rails, a line to keep back from the edge, and bays painted for the containers.
    for (const float z : {3.F, 15.F}) {
        for (const float side : {-0.45F, 0.45F})
            quay.Near().Floor({-120, z + side - 0.06F, 120, z + side + 0.06F}, 0.03F, "steel");
    }
    quay.Floor({-130, 1, 130, 1.3F}, 0.025F, "yellow");
    for (int bay = -4; bay <= 4; ++bay) {
        if (bay == 0) continue;
        // The middle of four rows 2.7 m apart that begin at 26: 26 + 1.5 * 2.7 = 30.05. The
        // painted bay is a little larger than the 12 by 10.6 m the containers take. Bay 0 is left
        // out here and in the stacks, as a lane through the middle.
        const Rect lot = Rect::Around(16.F * bay, 26 + 1.35F * 3, 13.4F, 12.4F);
        for (const float x : {lot.X0, lot.X1}) quay.Near().Floor({x - 0.1F, lot.Z0, x + 0.1F, lot.Z1}, 0.025F, "white");
    }
    DrawFreighter(quay.At({0, kSeaLevel, -11}));
    // Unlike on the ship, the lower bound is 0, so some places in a bay can stay empty.
    for (int bay = -4; bay <= 4; ++bay)
        for (int row = 0; row < 4 && bay != 0; ++row)
            for (int level = 0, levels = pen.Dice().Range(0, 4); level < levels; ++level)
                DrawContainer(quay.At({16.F * bay, 2.6F * level, 26 + 2.7F * row}), pen.Dice().Pick(plan.Accents));
    quay.At({0, 0, 20}, 180).Mark("Port");
    // Scaled by 2, the ramp is 24 m long and 4 m high. From y = -4 and z = -24 its lip comes out
    // at 0, 0, level with the quay and right at its edge, so it leads up out of the water.
    DrawRamp(quay.At({-80, -4, -24}).Scaled(2), 12, 2);
    quay.At({-80, 0, 4}, 180).Mark("Slipway");
    // Turned round, this one rises towards the water, and its lip is 1 m short of the edge.
    DrawRamp(quay.At({80, 0, 15}, 180), 14, 4);

    DrawLighthouse(pen.At(Lift(plan.Lighthouse, kKerbHeight)));
    const Vec2 pier = coast.Through(plan.Pier).Waterline;
    // The pier's +z is turned to the direction from the world's centre to the shore point. A point
    // at x = 300, z = 300 gives 45 degrees, and one due south gives 180.
    DrawPier(pen.At(Lift(pier, kKerbHeight), std::atan2(pier.x, pier.y) * engine::kRadToDeg));
}

}  // namespace bake::city
