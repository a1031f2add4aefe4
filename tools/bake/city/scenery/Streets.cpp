/*
 * Draws the roads and pavements of the street grid in flat layers, each lifted slightly above the
 * one below so that they do not flicker through each other. DrawStreets lays the asphalt of
 * junctions and streets, then calls DrawCarriageway twice a street, the second time from the far
 * end and turned round, so that one routine serves both directions. Avenues also get a planted
 * median, and each block gets its pavement last.
 */
#include <string>
#include <string_view>

#include "bake/city/scenery/Scenery.h"

namespace bake::city {
namespace {

constexpr float kPaintHeight = 0.02F;
constexpr float kStopLine = 5.6F;  // from the edge of the junction

/// A block's pavement with its rounded corners, and the asphalt that they leave free.
void DrawPavement(const Pen& pen, const Rect& kerb) {
    constexpr int kCornerPieces = 4;
    const Vec3 up(0, kKerbHeight, 0);
    for (int side = 0; side < 4; ++side) {
        const Pen edge = pen.Side(kerb, side);
        const float half = SideLength(kerb, side) / 2, straight = half - kKerbRadius;
        // The centre of the block, in the side's own axes with z pointing inwards. The index side
        // + 1 reaches 4 on the last pass, so SideLength has to accept it.
        const Vec3 middle(0, kKerbHeight, SideLength(kerb, side + 1) / 2);
        Vec3 from(-straight, 0, 0);
        for (int piece = 0; piece <= kCornerPieces; ++piece) {
            // Piece 0 has angle 0 and is the straight run; the others bend round the corner. Piece
            // 2 of 4 ends at 45 degrees, 0.71 of the radius along and 0.29 inwards, and piece 4
            // ends where the next side's straight run starts.
            const float angle = engine::kPi / 2 * static_cast<float>(piece) / kCornerPieces;
            const Vec3 to(straight + kKerbRadius * std::sin(angle), 0, kKerbRadius * (1 - std::cos(angle)));
            edge.Ground().Face({from, from + up, to + up, to}, "kerb");
            edge.Ground().Face({from + up, middle, to + up}, "pavement");
            // Fills the sliver between the curve and the square corner. For piece 0 all three
            // points lie on one line, so there is nothing to fill.
            if (piece > 0) edge.Ground().Face({from, to, {half, 0, 0}}, "asphalt");
            from = to;
        }
        const float y = kKerbHeight + 0.012F;
        edge.Near().Floor({-straight, 0, straight, 0.3F}, y, "kerb");
        edge.Near().Floor({-straight, 0.3F, straight, 1.5F}, y, "paver");
        for (int i = 0; i * 2.5F < 2 * straight; ++i)
            edge.Near().Floor(Rect::Around(i * 2.5F - straight, 3.25F, 0.05F, 3.5F), y, Paint("pavement") * 0.88F);
    }
}

/// The half of a street whose traffic runs along +z, from z = 0 to the junction at z = `length`.
void DrawCarriageway(const Pen& pen, const Street& street, float length, bool hasLights) {
    const Pen paint = pen.Near().At({0, kPaintHeight, 0});
    const float kerb = street.HalfWidth, stop = length - kStopLine;
    // Stripes are 0.6 m wide and stop short of the kerb: with a half width of 8 there are six, the
    // last ending at 6.9.
    for (const float crossing : {kWalkLine, length - kWalkLine})
        for (int i = 0; i * 1.2F + 1 < kerb; ++i)
            paint.Floor(Rect::Around(0.6F + i * 1.2F, crossing, 0.6F, 3), 0, "white");
    paint.Floor({street.Median, stop - 0.4F, kerb - 0.5F, stop}, 0, "white");
    // With Median at 0, the opposite half lays its own line at 0.06 to 0.2 on the other side,
    // which makes a double line.
    pen.Floor({street.Median - 0.2F, kStopLine, street.Median - 0.06F, stop}, kPaintHeight, "yellow");
    // Only one dashed line is drawn, a lane's width from the median, while the arrows below follow
    // kLanes.
    for (int i = 1; i * 6 + 5 < stop; ++i)
        paint.Floor(Rect::Around(street.Median + kLaneWidth, i * 6.F + 2, 0.14F, 2.6F), 0, "white");
    for (int lane = 0; lane < kLanes; ++lane) {
        const Pen arrow = paint.At({street.Median + kLaneWidth * (lane + 0.5F), 0, stop - 4});
        arrow.Floor({-0.1F, -2, 0.1F, 0}, 0, "white");
        arrow.Face({{-0.45F, 0, 0}, {0, 0, 1.3F}, {0.45F, 0, 0}}, "white");
    }
    // The range is the right way round only if stop is at least 22, which takes a street of 27.6 m
    // or more.
    const float manhole = pen.Dice().Range(12.F, stop - 10);
    paint.At({street.Median + 1.5F, 0, manhole}).Lathe({{0.45F, 0}, {0, 0}}, 8, "iron");

    const auto kerbside = [&](float z) { return pen.At({kerb + 0.85F, kKerbHeight, z}); };
    if (hasLights) kerbside(stop).Prop(street.RunsNorth ? "traffic_light" : "traffic_light_cross");
    // Lamps, trees and the prop at 0.39 use different shares so that none coincide; the closest
    // are 0.11 of the length apart.
    for (const float share : {0.13F, 0.62F}) kerbside(length * share).Prop("lamp_post");
    for (const float share : {0.28F, 0.5F, 0.75F}) {
        DrawTree(kerbside(length * share));
        kerbside(length * share).Near().Floor(Rect::Around(0, 0, 1.1F, 1.5F), 0.025F, "bark");
    }
    constexpr std::string_view kProps[] = {"hydrant", "bin", "bench"};
    const std::string_view prop = pen.Dice().Pick(kProps);
    // A bench's length runs along the kerb, its seat facing the road.
    kerbside(length * 0.39F).At({}, prop == "bench" ? 90.F : 0.F).Prop(std::string(prop));
}

void DrawMedian(const Pen& pen, const Street& street, float length) {
    // The bed needs a Median above 0.5. Its ends lie 9 m in, so the palm at 0.2 stands on it only
    // from a length of 45 m.
    const Rect bed{0.5F - street.Median, 9, street.Median - 0.5F, length - 9};
    pen.Solid().Box(bed, 0, kKerbHeight, "kerb");
    pen.Floor(bed.Inset(0.2F), kKerbHeight + 0.03F, "grass");
    for (const float share : {0.2F, 0.5F, 0.8F}) DrawPalm(pen.At({0, kKerbHeight, length * share}));
    for (const float share : {0.32F, 0.38F, 0.62F, 0.68F})
        pen.Near().Lump({0, 0.4F, length * share}, 0.7F, pen.Dice().Chance(0.5F) ? "blossom" : "leaf");
}

}  // namespace

void DrawStreets(const Pen& pen, const StreetGrid& grid) {
    for (const Junction& junction : grid.Junctions)
        pen.Ground().Floor(Rect::Around(junction.Centre.x, junction.Centre.y, 2 * junction.Half.x, 2 * junction.Half.y),
                           0, "asphalt");
    for (const Street& street : grid.Streets) {
        const float length = glm::distance(street.Start, street.End);
        const Pen out = pen.At(Lift(street.Start, 0), street.RunsNorth ? 0 : 90);
        out.Ground().Floor({-street.HalfWidth, 0, street.HalfWidth, length}, 0, "asphalt");
        DrawCarriageway(out, street, length, grid.Junctions[street.To].ArmCount() > 2);
        // Seen from the far end, the junction ahead is From, so its arms decide about the lights.
        DrawCarriageway(out.At({0, 0, length}, 180), street, length, grid.Junctions[street.From].ArmCount() > 2);
        if (street.Avenue) DrawMedian(out, street, length);
    }
    for (const Block& block : grid.Blocks) DrawPavement(pen, block.Kerb);
}

}  // namespace bake::city
