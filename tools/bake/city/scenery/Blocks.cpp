/*
 * Draws what stands on a city block, chosen by the block's use. DrawBlock is the entry: it sets a
 * pen at the middle of the kerb, raised to the pavement, and hands it with a centred ground
 * rectangle to one helper per use. The helpers mostly work through pen.Side, whose x runs along an
 * edge and whose +z runs inward, so one routine serves several edges. Sizes and paints come from
 * the pen's dice, so an added or moved draw changes what later draws give. Marks leave named
 * places behind.
 */
#include "bake/city/scenery/Scenery.h"

// Each block is drawn about its own middle, on the pavement's level.
namespace bake::city {
namespace {

constexpr float kTurf = 0.03F;  // lawns and yards lie this far above the paving, so that they never flicker

// Splits the length into buildings about 14 m wide and moves each inner boundary by up to 1.5 m.
// For a length of 60 that is 4 buildings with boundaries near -15, 0 and 15. onCorners puts shops
// on the two end walls as well, for rows that reach the block's corners.
void DrawShopRow(const Pen& pen, float length, float depth, int mostStoreys, bool onCorners) {
    const int count = std::max(1, static_cast<int>(length / 14));
    std::vector<Building> row;
    float x = -length / 2;
    for (int i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        // The last building ends exactly at length / 2, with no shift, so the row fills its edge.
        // Since x then moves to end, neighbours share a boundary and leave no gap.
        const float end = last ? length / 2 : length * ((i + 1.F) / count - 0.5F) + pen.Dice().Range(-1.5F, 1.5F);
        row.push_back({{x, 0, end, depth},
                       pen.Dice().Range(mostStoreys - 3, mostStoreys + 1),
                       pen.Dice().Pick(pen.Plan().Walls),
                       {true, onCorners && i == 0, false, onCorners && last}});
        x = end;
    }
    // Drawing waits until the whole row is known, because a building needs the height of the
    // neighbour on either side. Side 1 faces the previous building and side 3 the next; the outer
    // ends stay uncovered.
    for (int i = 0; i < count; ++i) {
        if (i > 0) row[i].Covered[1] = row[i - 1].Height();
        if (i + 1 < count) row[i].Covered[3] = row[i + 1].Height();
        DrawBuilding(pen, row[i]);
    }
}

// Rings the block with four rows of shops round an inner yard. Sides 0 and 2 run the full length
// and take the corners. Sides 1 and 3 lose 2 * (14 + 4) = 36 m, which leaves a 4 m alley at each
// end: an 80 m side gets a 44 m row. The block's sides must therefore be longer than 36 m.
void DrawShops(const Pen& pen, const Rect& ground, int mostStoreys) {
    constexpr float kDepth = 14, kAlley = 4;
    for (int side = 0; side < 4; ++side) {
        const bool full = side % 2 == 0;
        DrawShopRow(pen.Side(ground, side), SideLength(ground, side) - (full ? 0 : 2 * (kDepth + kAlley)), kDepth,
                    mostStoreys, full);
    }
    // Things to vault, low and high.
    const Rect yard = ground.Inset(kDepth);
    pen.Floor(yard, kTurf, "roofing");
    pen.Near().Solid().Box(Rect::Around(-4, yard.Z0 + 1, 2.4F, 1.4F), 0, 1.3F, "green");
    pen.Near().Solid().Box(Rect::Around(4, yard.Z1 - 1.5F, 1.4F, 1.4F), 0, 0.9F, "wood");
    pen.Near().Solid().Box(Rect::Around(0, 4, 7, 0.6F), 0, 1.2F, "brick");
}

void DrawHouses(const Pen& pen, const Rect& ground) {
    pen.Floor(ground, kTurf, "grass");
    // Plots are at least 15 m wide, as a house with its front hedges takes 14.8 m. A width of 80
    // gives 5 plots of 16 m, with houses at -32, -16, 0, 16 and 32. Below 15 m the count is 0, the
    // loop does not run and nothing is divided by it.
    const int count = static_cast<int>(ground.Width() / 15);
    for (const int side : {0, 2})
        for (int i = 0; i < count; ++i)
            DrawHouse(pen.Side(ground, side).At({ground.Width() * ((i + 0.5F) / count - 0.5F), 0, 0}));
}

// Cuts the block into four lots with a 4 m lane between them both ways. The south-west and
// north-east lots get towers and the other two lower buildings, so the towers stand on a diagonal.
void DrawTowers(const Pen& pen, const Rect& ground) {
    for (int quarter = 0; quarter < 4; ++quarter) {
        const bool east = quarter % 2 == 1, north = quarter >= 2;
        const Rect lot{east ? 2 : ground.X0, north ? 2 : ground.Z0, east ? ground.X1 : -2, north ? ground.Z1 : -2};
        // Sides count 0 south, 1 west, 2 north, 3 east. The flags put shops on the two walls that
        // face the streets and leave those on the lanes without.
        if (east == north)
            DrawTower(pen, lot, pen.Dice().Range(55.F, 115.F));
        else
            DrawBuilding(
                pen, {lot, pen.Dice().Range(4, 9), pen.Dice().Pick(pen.Plan().Walls), {!north, !east, north, east}});
    }
}

void DrawSpire(const Pen& pen, const Rect& ground) {
    // DrawTower returns the level of its topmost roof, so the helipad, the mast and the mark stand
    // on it. The mast is set off to one corner and the pad towards the other, and the tip ends 32
    // m above the roof.
    const Pen roof = pen.At({0, DrawTower(pen, ground.Inset(4), 140), 0});
    DrawHelipad(roof.At({-3, 0, -3}));
    roof.At({8, 0, 8}).Solid().Lathe({{3, 0}, {1.2F, 8}, {2.6F, 10}, {0.6F, 12}, {0, 32}}, 8, "white");
    roof.Mark("Spire");
}

void DrawPark(const Pen& pen, const Rect& ground) {
    pen.Floor(ground, kTurf, "grass");
    // The layers are stacked to keep them apart: grass at 0.03, paths and ring at 0.06, the paved
    // disc at 0.09.
    const Pen paths = pen.At({0, 2 * kTurf, 0});
    paths.Floor({-2.5F, ground.Z0, 2.5F, ground.Z1}, 0, "sand");
    paths.Floor({ground.X0, -2.5F, ground.X1, 2.5F}, 0, "sand");
    const float ring = std::min(ground.Width(), ground.Depth()) * 0.38F;
    paths.Lathe({{ring + 2, 0}, {ring - 2, 0}}, 32, "sand");
    paths.Lathe({{15, kTurf}, {0, kTurf}}, 20, "paver");
    // The lathe turns pairs of radius and height about the upright axis. The basin's wall rises at
    // radius 8 and drops inside to 0.4 at radius 7.3, just where the water begins.
    pen.Solid().Lathe({{8, 0}, {8, 0.7F}, {7.3F, 0.7F}, {7.3F, 0.4F}}, 16, "trim");
    pen.Solid().Lathe({{7.3F, 0.4F}, {0, 0.4F}}, 16, "glass-pond");
    pen.Solid().Lathe(
        {{1.2F, 0.4F}, {0.6F, 2}, {3.2F, 2.8F}, {0.5F, 2.7F}, {0.4F, 4.4F}, {1.6F, 4.9F}, {0.3F, 4.9F}, {0, 7}}, 12,
        "trim");
    // Round the fountain, each bench's length along the ring and its seat facing the middle.
    for (int i = 0; i < 4; ++i) pen.At({}, 45 + 90.F * i).At({13, 0, 0}, 90).Prop("bench");
    // The pond lies on the diagonal of the north-east quarter, between the two paths and the ring.
    // A Vec2 holds x and z here, so its y is the distance north.
    const Vec2 pond(ring * 0.44F);
    paths.At(Lift(pond, 0)).Lathe({{13, 0}, {12, 0.25F}, {11.5F, 0.05F}}, 14, "rock");
    paths.At(Lift(pond, 0)).Lathe({{11.5F, 0.05F}, {0, 0.05F}}, 14, "glass-pond");
    // These are 170 tries, not 170 plants: a spot that falls on something else is dropped and not
    // drawn again.
    for (int i = 0; i < 170; ++i) {
        const Vec2 at{pen.Dice().Range(ground.X0 + 3, ground.X1 - 3), pen.Dice().Range(ground.Z0 + 3, ground.Z1 - 3)};
        const float out = glm::length(at);
        // Each limit is the half width or radius of a thing plus some room: 2.5 m paths, the 15 m
        // disc, the ring's 2 m on either side and the 13 m pond. Change these along with the
        // shapes above.
        if (std::abs(at.x) < 5 || std::abs(at.y) < 5 || out < 18 || std::abs(out - ring) < 4 ||
            glm::distance(at, pond) < 15)
            continue;
        // The kind follows the number of the try, not of the plant. Of every eight tries two are
        // for pines, one for a blossom bush, one for a leafy bush and four for trees: try 9 is
        // blossom and try 5 leaf.
        if (i % 4 == 0)
            DrawPine(pen.At(Lift(at, 0)));
        else if (i % 4 == 1)
            pen.Near().Lump(Lift(at, 0.4F), 1, i % 8 == 1 ? "blossom" : "leaf");
        else
            DrawTree(pen.At(Lift(at, 0)).Scaled(1.4F));
    }
    pen.At({0, 0, -12}).Mark("Park");
}

void DrawParking(const Pen& pen, const Rect& lot) {
    pen.Floor(lot, kTurf, "asphalt");
    // Paints the lines between bays along the lot's far edge. A lot 20 m wide gets six, at 1, 4.2,
    // 7.4, 10.6, 13.8 and 17 m from its left side.
    for (int bay = 0; bay * 3.2F + 2 < lot.Width(); ++bay) {
        const float x = lot.X0 + 1 + bay * 3.2F;
        pen.Near().Floor({x, lot.Z1 - 6, x + 0.12F, lot.Z1 - 0.5F}, 2 * kTurf, "white");
        // Every fourth bay from the second on is marked, midway between its lines. The test on x +
        // 4 keeps out a bay whose far line would not fit: in a 20 m lot bay 1 is marked and bay 5
        // is not.
        if (bay % 4 == 1 && x + 4 < lot.X1) pen.At({x + 1.6F, 0, lot.Z1 - 3.2F}, 180).Mark("Parking");
    }
}

/// A public building behind a forecourt; returns a pen at the middle of its front.
Pen DrawCivic(const Pen& pen, const Rect& ground, const char* place, const char* title, int storeys, Paint wall,
              Paint accent) {
    const Building hall{{ground.X0 + 3, -4, ground.X1 - 3, ground.Z1 - 2}, storeys, wall, {}, {}, true};
    DrawBuilding(pen, hall);
    DrawHelipad(pen.At(Lift(hall.Footprint.Centre(), hall.Height())));
    const Pen front = pen.Side(hall.Footprint, 0);
    // An accent slab 10 m wide stands 1 m out from the front and rises 3 m above the roof. There
    // its back can be seen, so the next line adds a panel turned the other way.
    front.Solid().Ledge(-5, 0, 5, hall.Height() + 3, 1, accent);
    front.At({0, 0, 0}, 180).Solid().Panel(-5, hall.Height(), 5, hall.Height() + 3, 0, accent);
    // At 1.06 m the doors lie just in front of the slab's face at 1 m; any less and the slab would
    // hide them.
    front.Panel(-3, 0, 3, 3.2F, 1.06F, "glass-shop");
    front.Solid().Ledge(-8, 3.6F, 8, 4, 6, "white");
    for (const float x : {-7.3F, 7.3F}) front.Solid().Beam({x, 0, -5.4F}, {x, 3.6F, -5.4F}, 0.45F, "white");
    DrawSign(front.At({0, 0, -5.8F}), title, 4, 2, 16, accent);
    front.At({0, 0, -9}, 180).Mark(place);
    // The car parks begin 9 m to either side of the middle, which keeps the 16 m canopy, its
    // columns and the approach to the door clear.
    DrawParking(pen, {ground.X0, ground.Z0, -9, -9});
    DrawParking(pen, {9, ground.Z0, ground.X1, -9});
    // One metre out is the face of the accent slab, so callers can lay an emblem on it with a
    // small offset of their own.
    return front.At({0, hall.Height() - 2.5F, -1});
}

void DrawArmyYard(const Pen& pen, const Rect& ground) {
    pen.Floor(ground, kTurf, Paint("sand") * 0.8F);
    for (int side = 0; side < 4; ++side) {
        const Pen edge = pen.Side(ground, side).Solid();
        // Only side 0 has a gate, 12 m wide. On the others gate is 0 and the two halves of the
        // wall meet in the middle.
        const float half = SideLength(ground, side) / 2, gate = side == 0 ? 6 : 0;
        edge.Box({-half, 0, -gate, 0.5F}, 0, 2.6F, "rock");
        edge.Box({gate, 0, half, 0.5F}, 0, 2.6F, "rock");
        // One post near the end of each side gives one at each of the four corners.
        const Pen post = edge.At({half - 3, 0, 3});
        post.Box(Rect::Around(0, 0, 2.6F, 2.6F), 0, 6, "rock", 0.4F);
        post.Slab(Rect::Around(0, 0, 3.6F, 3.6F), 6, 7.2F, "olive");
        post.Box(Rect::Around(0, 0, 3, 3), 7.2F, 8.2F, "glass-dark");
        post.Box(Rect::Around(0, 0, 4.2F, 4.2F), 8.2F, 9.2F, "olive", 2.1F);
    }
    DrawSign(pen.Side(ground, 0).At({-12, 0, 0}), "FORT ANVIL", 1, 1.4F, 9, "olive");
    for (const float x : {-10.F, 10.F}) {
        // Turned by 90 degrees, each hangar is 18 m long from north to south and 14 m wide, which
        // leaves 6 m between the two. Its side 3 then faces south, so the doors look towards the
        // gate.
        const Pen hangar = pen.At({x, 0, ground.Z1 - 15}, 90);
        hangar.Solid().Box(Rect::Around(0, 0, 18, 14), 0, 5, "olive");
        hangar.Solid().Gable(Rect::Around(0, 0, 18, 14), 5, 2.5F, Paint("olive") * 0.8F, "olive");
        hangar.Side(Rect::Around(0, 0, 18, 14), 3).Panel(-4.5F, 0, 4.5F, 4.4F, 0.06F, "iron");
    }
    DrawHelipad(pen.At({12, kTurf, -10}));
    pen.At({12, 0, -10}).Mark("Helipad");
    pen.At({-8, 0, -10}, 180).Mark("ArmyYard");
}

void DrawDepot(const Pen& pen, const Rect& ground) {
    pen.Floor(ground, kTurf, "roofing");
    const Rect shed{ground.X0 + 2, 0, ground.X1 - 2, ground.Z1 - 2};
    const Paint wall = pen.Dice().Chance(0.5F) ? "brick" : "steel";
    pen.Solid().Box(shed, 0, 8, wall);
    pen.Solid().Gable(shed, 8, 4, pen.Dice().Pick(pen.Plan().Roofs), wall);
    for (const int side : {0, 2}) {
        for (const float x : {-15.F, -5.F, 5.F, 15.F})
            pen.Side(shed, side).Ledge(x - 3, 0, x + 3, 4.6F, 0.15F, "slate");
        DrawSign(pen.Side(shed, side), "GULL FREIGHT", 5.3F, 1.9F, 20, "navy");
    }
    // Six stacks stand in front of the shed, in two columns 28 m apart. i - i % 2 gives 0, 0, 2,
    // 2, 4, 4, so the rows lie 4, 7 and 10 m from the south edge. The height is drawn once per
    // stack, in the loop's first clause; in the condition it would be drawn again at each level.
    for (int i = 0; i < 6; ++i)
        for (int level = 0, levels = pen.Dice().Range(1, 4); level < levels; ++level)
            DrawContainer(pen.At({i % 2 == 0 ? -14 : 14, 2.6F * level, ground.Z0 + 4 + 1.5F * (i - i % 2)}),
                          pen.Dice().Pick(pen.Plan().Accents));
}

/// Two lots kept free for later buildings, as car parks.
void DrawPlots(const Pen& pen, const Rect& ground) {
    for (const int side : {0, 2}) {
        const Pen lot = pen.Side(ground, side);
        const float half = ground.Width() / 2, depth = ground.Depth() / 2;
        DrawParking(lot, {-half, 0, half, depth - 2});
        lot.Solid().Box({-half, depth - 2, half, depth}, 0, 0.8F, "pine");
        for (const float x : {-0.8F, 0.F, 0.8F}) DrawPalm(lot.At({x * half, 0.8F, depth - 1}));
        // A reference to the shared counter, so that naming carries on from block to block. With
        // three names and two such blocks, the first takes two, the second one, and the last lot
        // stays unmarked. The order in which blocks are drawn decides which lot gets which name.
        size_t& named = pen.Shared().PlotsNamed;
        if (named < pen.Plan().Plots.size()) lot.At({0, 0, 10}, 180).Mark(pen.Plan().Plots[named++]);
    }
}

}  // namespace

void DrawBlock(const Pen& world, const Block& block) {
    const Pen pen = world.At(Lift(block.Kerb.Centre(), kKerbHeight));
    // The rectangle keeps only the size of the block's ground and is centred on the kerb's middle,
    // so the helpers can treat 0, 0 as the middle of the block.
    const Rect ground = Rect::Around(0, 0, block.Ground().Width(), block.Ground().Depth());
    switch (block.Use) {
        case BlockUse::Sea: break;
        // Blocks whose middle is within 180 m of the world's centre get the higher limit on
        // storeys.
        case BlockUse::Shops: DrawShops(pen, ground, glm::length(block.Kerb.Centre()) < 180 ? 6 : 4); break;
        case BlockUse::Turf:
            DrawShops(pen, ground, 4);
            pen.Mark("GangTurf");
            break;
        case BlockUse::Houses: DrawHouses(pen, ground); break;
        case BlockUse::Towers: DrawTowers(pen, ground); break;
        case BlockUse::Spire: DrawSpire(pen, ground); break;
        case BlockUse::Park: DrawPark(pen, ground); break;
        case BlockUse::Hospital: {
            const Pen emblem = DrawCivic(pen, ground, "Hospital", "HOSPITAL", 6, "white", "teal");
            emblem.Panel(-3, -1, 3, 1, 0.1F, "white");
            emblem.Panel(-1, -3, 1, 3, 0.1F, "white");
            break;
        }
        case BlockUse::Police:
            DrawCivic(pen, ground, "PoliceStation", "POLICE", 3, "sandstone", "navy")
                .Face({{0, -3, -0.1F},
                       {-2.4F, -0.5F, -0.1F},
                       {-2.4F, 2.5F, -0.1F},
                       {2.4F, 2.5F, -0.1F},
                       {2.4F, -0.5F, -0.1F}},
                      "yellow");
            break;
        case BlockUse::Army: DrawArmyYard(pen, ground); break;
        case BlockUse::Depot: DrawDepot(pen, ground); break;
        case BlockUse::Stunts:
            pen.Floor(ground, kTurf, "asphalt");
            // The first two ramps face each other: their lips are at z = -6 and z = 8, a jump of
            // 14 m. The third, higher and longer, stands beside them with its lip at z = 8.
            DrawRamp(pen.At({-12, 0, -18}), 12, 3);
            DrawRamp(pen.At({-12, 0, 20}, 180), 12, 3);
            DrawRamp(pen.At({12, 0, -8}), 16, 5);
            pen.Mark("StuntPark");
            break;
        case BlockUse::Plot: DrawPlots(pen, ground); break;
    }
}

}  // namespace bake::city
