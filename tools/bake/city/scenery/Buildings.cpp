/*
 * Builds shops, blocks of flats, towers and houses out of flat panels. DrawBuilding picks one
 * window style and accent for the whole building, then draws four facades, a roof and what stands
 * on it. DrawTower puts three shrinking tiers on such a building and returns the level of its
 * roof. Details are laid at growing distances from the wall, so that each shows in front of the
 * one before. Each building also marks its inside, kept back from the walls and the top.
 */
#include "bake/city/scenery/Scenery.h"

namespace bake::city {
namespace {

// Height of the low wall round a flat roof. Facades and tiers carry their outer walls this far
// above the roof, and DrawRoof adds the inside and the top, so all of them must use the same
// value.
constexpr float kParapet = 0.6F;
/// How far a building's marked inside keeps from its walls and roof: a body clinging to a face or standing on the
/// roof is outside it.
constexpr float kInsideMargin = 0.6F;

void DrawAwning(const Pen& wall, float half, Paint paint) {
    // The count is always odd, so both ends show the accent and not white. A half width of 3.2
    // gives 5 * 2 + 1 = 11 stripes, each 0.58 m wide.
    const int stripes = static_cast<int>(half / 0.6F) * 2 + 1;
    const float width = 2 * half / stripes;
    for (int i = 0; i < stripes; ++i) {
        const float x0 = i * width - half, x1 = x0 + width;
        const Paint stripe = i % 2 == 0 ? paint : "white";
        wall.Face({{x0, 2.65F, -1.4F}, {x0, 3.3F, 0}, {x1, 3.3F, 0}, {x1, 2.65F, -1.4F}}, stripe);
        // The same corners in the opposite order make the underside, which a person below the
        // awning sees.
        wall.Face({{x1, 2.65F, -1.4F}, {x1, 3.3F, 0}, {x0, 3.3F, 0}, {x0, 2.65F, -1.4F}}, stripe);
        wall.Panel(x0, 2.4F, x1, 2.65F, 1.4F, stripe);
    }
}

// The layers go outward from 0.05 to 0.19: surround, glass, bars, door frame, door glass. A new
// part needs a distance of its own. The half width must be at least 1, since panes divides the
// width below.
void DrawShop(const Pen& wall, float half) {
    const Paint accent = wall.Dice().Pick(wall.Plan().Accents);
    const Pen near = wall.Near();
    wall.Panel(-half, 0, half, 4.1F, 0.05F, accent * 0.75F);
    wall.Panel(0.3F - half, 0.6F, half - 0.3F, 3.1F, 0.1F, "glass-shop");
    const int panes = static_cast<int>(half);
    for (int i = 0; i <= panes; ++i) {
        const float x = (half - 0.3F) * (2.F * i / panes - 1);
        near.Panel(x - 0.06F, 0.6F, x + 0.06F, 3.1F, 0.13F, "trim");
    }
    near.Ledge(half - 2, 0, half - 0.6F, 2.5F, 0.17F, accent);
    near.Panel(half - 1.8F, 0.9F, half - 0.8F, 2.3F, 0.19F, "glass-dark");
    DrawSign(near, wall.Dice().Pick(wall.Plan().Shops), 3.35F, 0.8F, 2 * half, accent);
    // The camera keeps out of an awning as out of a crown: it stood in the stripes over a hero beneath.
    if (wall.Dice().Chance(0.65F)) DrawAwning(near.Canopy(), half - 0.2F, accent);
}

void DrawFireEscape(const Pen& wall, int storeys) {
    for (int storey = 0; storey < storeys; ++storey) {
        const Pen landing = wall.Near().At({0, kGroundFloor + storey * kStorey + 0.3F, 0});
        landing.Ledge(-2.4F, 0.01F, 2.4F, 0.12F, 1.1F, "iron");
        landing.Beam({-2.4F, 1.1F, -1.1F}, {2.4F, 1.1F, -1.1F}, 0.06F, "iron");
        for (const float x : {-2.4F, 2.4F}) landing.Beam({x, 0, -1.1F}, {x, 1.1F, -1.1F}, 0.06F, "iron");
        // The stair climbs to the landing above, so the topmost landing has none.
        if (storey + 1 < storeys) landing.Beam({-1.7F, 0, -0.7F}, {1.7F, kStorey, -0.7F}, 0.25F, "iron");
    }
}

enum class WindowStyle { Sash, Shuttered, Balconied, Wide };

void DrawWindow(const Pen& wall, WindowStyle style, bool odd, bool plain, Paint accent) {
    const float half = style == WindowStyle::Wide ? 1.15F : 0.65F;
    const Pen near = wall.Near();
    // The shade of the glass is drawn before plain is looked at, so plain and detailed windows
    // take the same number of dice.
    wall.Panel(-half, 0.9F, half, 2.7F, 0.08F, Paint("glass-window") * wall.Dice().Range(0.75F, 1.3F));
    // The trim is larger than the glass but lies behind it, at 0.04 against 0.08, so only a 0.13 m
    // border shows. The shutters work in the same way: one wide panel at 0.02, of which just the
    // two ends can be seen.
    near.Panel(-half - 0.13F, 0.75F, half + 0.13F, 2.88F, 0.04F, "trim");
    if (plain) return;
    near.Panel(-0.04F, 0.9F, 0.04F, 2.7F, 0.11F, "trim");
    if (style == WindowStyle::Shuttered) near.Panel(-1.25F, 0.9F, 1.25F, 2.7F, 0.02F, accent * 0.85F);
    if (style == WindowStyle::Sash) near.Panel(-half, 2, half, 2.08F, 0.11F, "trim");
    if (style == WindowStyle::Balconied && odd) near.Ledge(-1.2F, 0.3F, 1.2F, 1.25F, 0.9F, "trim");
}

void DrawFacade(const Pen& pen, const Building& building, int side, WindowStyle style, Paint accent) {
    const Pen wall = pen.Side(building.Footprint, side);
    const float half = SideLength(building.Footprint, side) / 2, top = building.Height();
    const float covered = building.Covered[side];
    // A neighbour at least as high as the parapet hides this side completely. Otherwise the wall
    // starts at the neighbour's height: with a roof at 13 m beside a neighbour of 10 m, it runs
    // from 10 to 13.6.
    if (covered >= top + kParapet) return;
    wall.Panel(-half, covered, half, top + kParapet, 0, building.Wall);
    // The strip that shows above a neighbour stays blank, without windows, cornice or fire escape.
    if (covered > 0) return;

    const bool front = building.Shops[side];
    // A wall 14 m long has half 7 and gets 4 bays, centred at -4.95, -1.65, 1.65 and 4.95. Below a
    // half of 1.6 there are none, and the loop that divides by bays is skipped.
    const int bays = static_cast<int>(half / 1.6F);
    // Storey 0 is the first above the ground floor. Sides without shops start at -1, which puts a
    // row of windows on the ground floor too.
    for (int storey = front ? 0 : -1; storey < building.Storeys; ++storey)
        for (int bay = 0; bay < bays; ++bay)
            DrawWindow(wall.At({(half - 0.4F) * ((2.F * bay + 1) / bays - 1), kGroundFloor + storey * kStorey, 0}),
                       style, bay % 2 == 1, !front, accent);
    wall.Ledge(-half, top - 0.1F, half, top + 0.4F, 0.4F, "trim");
    if (!front) {
        // BareRoof rules out fire escapes as well as roof clutter, and then no dice are used here.
        if (!building.BareRoof && pen.Dice().Chance(0.5F)) DrawFireEscape(wall, building.Storeys);
        return;
    }
    wall.Near().Ledge(-half, kGroundFloor - 0.15F, half, kGroundFloor + 0.15F, 0.25F, "trim");
    // A wall 28 m long has half 14 and gets 3 shops, 9.33 m apart, each with a half width of 4.22.
    // The 0.45 taken off leaves 0.9 m of plain wall between neighbours.
    const int shops = std::max(1, static_cast<int>(half / 4));
    for (int shop = 0; shop < shops; ++shop)
        DrawShop(wall.At({half * ((2.F * shop + 1) / shops - 1), 0, 0}), half / shops - 0.45F);
}

/// A flat roof and the inside and top of the low wall round it.
void DrawRoof(const Pen& pen, const Rect& rect, float y, Paint wall) {
    constexpr float kThickness = 0.35F;
    pen.Solid().Floor(rect, y, Paint("roofing") * pen.Dice().Range(0.8F, 1.25F));
    for (int side = 0; side < 4; ++side) {
        const Pen edge = pen.Side(rect, side).Solid();
        const float half = SideLength(rect, side) / 2;
        // Each strip covers the corner where it starts and stops one thickness short of the next.
        // The four go round without overlapping, so no corner is covered twice.
        edge.Floor({-half, 0, half - kThickness, kThickness}, y + kParapet, "trim");
        // The ends are given from right to left, which turns the panel to face the roof instead of
        // the street.
        edge.Panel(half, y, -half, y + kParapet, -kThickness, wall);
    }
}

void DrawWaterTank(const Pen& pen) {
    for (int leg = 0; leg < 4; ++leg) pen.At({}, 90.F * leg).Beam({1.1F, 0, 1.1F}, {0.9F, 2, 0.9F}, 0.15F, "iron");
    pen.Solid().Lathe({{0, 2}, {1.6F, 2}, {1.5F, 4.6F}}, 8, "wood");
    pen.Solid().Lathe({{1.75F, 4.55F}, {0, 5.6F}}, 8, "slate");
}

void DrawRoofClutter(const Pen& pen, const Rect& roof, float y, Paint wall) {
    const Pen deck = pen.At(Lift(roof.Centre(), y));
    const float x = roof.Width() / 2 - 3, z = roof.Depth() / 2 - 3;
    const Rect stairs = Rect::Around(-x, z, 3, 3.4F);
    deck.Solid().Box(stairs, 0, 2.6F, wall);
    deck.Near().Side(stairs, 0).Panel(-0.5F, 0, 0.5F, 2.1F, 0.03F, "iron");
    // The dice choose where the count begins, not where it ends. A start of 1 leaves two coolers,
    // at x - 2.2 and x - 4.4.
    for (int i = pen.Dice().Range(0, 3); i < 3; ++i) {
        const Pen cooler = deck.Near().At({x - 2.2F * i, 0, -z + 2});
        cooler.Solid().Box(Rect::Around(0, 0, 1.6F, 1.4F), 0, 0.95F, "steel");
        cooler.Lathe({{0.55F, 0.98F}, {0, 0.98F}}, 8, "iron");
    }
    if (pen.Dice().Chance(0.4F)) DrawWaterTank(deck.At({x, 0, z}));
    if (pen.Dice().Chance(0.16F)) {
        const Pen board = deck.At({0, 0, -z - 1});
        for (const float post : {-3.F, 3.F}) board.Beam({post, 0, 0.3F}, {post, 5, 0.3F}, 0.25F, "iron");
        board.Solid().Slab({-4.9F, 0, 4.9F, 0.15F}, 1.8F, 5.4F, "white");
        // Picked in a statement of its own: the arguments of a call may be evaluated in any order,
        // so two draws in one call could swap between compilers.
        const Paint ground = pen.Dice().Pick(pen.Plan().Accents);
        DrawSign(board, pen.Dice().Pick(pen.Plan().Billboards), 2, 3.2F, 9.4F, ground);
    }
    if (pen.Dice().Chance(0.15F)) deck.Mark("RoofSpot");
}

/// A stretch of tower: a glass body behind bands, piers or both.
void DrawTier(const Pen& pen, const Rect& rect, float y0, float y1, int style, Paint glass, Paint frame) {
    constexpr float kOfficeStorey = 3.6F;
    for (int side = 0; side < 4; ++side) {
        const Pen wall = pen.Side(rect, side);
        const float half = SideLength(rect, side) / 2;
        // Storeys are stretched to fill the tier exactly: 22 m gives 6 storeys of 3.67 m. The
        // sides must be at least 3.2 m long, since bays is divided by below and may not be 0.
        const int storeys = std::max(1, static_cast<int>((y1 - y0) / kOfficeStorey)),
                  bays = static_cast<int>(half / 1.6F);
        const float pitch = (y1 - y0) / storeys, band = style == 0 ? 1.4F : style == 1 ? 0.25F : 0.9F;
        // One unseen panel spans the whole side up to the parapet, in place of the many strips
        // that are seen.
        wall.Unseen().Panel(-half, y0, half, y1 + kParapet, 0, frame);
        for (int storey = 0; storey < storeys; ++storey) {
            const float y = y0 + storey * pitch;
            wall.Panel(-half, y, half, y + band, 0, style == 1 ? glass * 0.6F : frame * 0.93F);
            wall.Panel(-half, y + band, half, y + pitch, 0, glass * pen.Dice().Range(0.92F, 1.08F));
        }
        for (int bay = 0; bay <= bays; ++bay) {
            // width is half of a pier's width. bay % bays is 0 for the first and the last bay, so
            // the corners get piers 1 m wide in every style. Taking width off half keeps those
            // within the wall.
            const float width = style == 2 || bay % bays == 0 ? 0.5F : 0.08F,
                        x = (half - width) * (2.F * bay / bays - 1);
            (width > 0.1F || style == 1 ? wall : wall.Near()).Panel(x - width, y0, x + width, y1, 0.1F, frame);
        }
        wall.Ledge(-half - 0.15F, y1 - 0.6F, half + 0.15F, y1 + kParapet, 0.15F, frame);
    }
    DrawRoof(pen, rect, y1, frame);
}

}  // namespace

void DrawSign(const Pen& wall, std::string_view text, float bottom, float height, float width, Paint board) {
    wall.Ledge(-width / 2, bottom, width / 2, bottom + height, 0.22F, board);
    wall.Text(text, bottom + height / 2, height * 0.56F, width * 0.86F, 0.26F, "white");
}

void DrawBuilding(const Pen& pen, const Building& building) {
    // The upper bound goes with the four values of WindowStyle; change it when a style is added or
    // removed.
    const auto style = static_cast<WindowStyle>(pen.Dice().Range(0, 4));
    const Paint accent = pen.Dice().Pick(pen.Plan().Accents);
    const float top = building.Height();
    for (int side = 0; side < 4; ++side) {
        DrawFacade(pen, building, side, style, accent);
        const float half = SideLength(building.Footprint, side) / 2;
        // Runs from the ground to the parapet on all four sides, even those that DrawFacade leaves
        // out or begins higher up because of a neighbour.
        pen.Side(building.Footprint, side).Unseen().Panel(-half, 0, half, top + kParapet, 0, building.Wall);
    }
    DrawRoof(pen, building.Footprint, top, building.Wall);
    if (!building.BareRoof) DrawRoofClutter(pen, building.Footprint, top, building.Wall);
    pen.Inside(building.Footprint.Inset(kInsideMargin), 0, top - kInsideMargin);
}

// The tiers end at a drawn 55 to 75 percent of the height, at 88 percent and at the full height.
// Each is drawn in by 7.5 percent of the shorter side all round, so a 40 m square shrinks to 34,
// 28.9 and 24.6 m. The height must leave the first tier's top above the podium.
float DrawTower(const Pen& pen, Rect footprint, float height) {
    engine::Random& dice = pen.Dice();
    constexpr const char* kFrames[] = {"white", "cream", "trim", "slate", "sandstone"};
    const Paint frame = dice.Pick(kFrames), glass = dice.Pick(pen.Plan().Glass);
    const int style = dice.Range(0, 3);
    const Building podium{footprint, dice.Range(1, 3), frame, {true, true, true, true}, {}, true};
    DrawBuilding(pen, podium);
    float y = podium.Height();
    const float first = dice.Range(0.55F, 0.75F);
    for (const float share : {first, 0.88F, 1.F}) {
        footprint = footprint.Inset(std::min(footprint.Width(), footprint.Depth()) * 0.075F);
        DrawTier(pen, footprint, y, height * share, style, glass, frame);
        pen.Inside(footprint.Inset(kInsideMargin), y, height * share - kInsideMargin);
        y = height * share;
    }
    const Pen roof = pen.At(Lift(footprint.Centre(), y));
    // A roof wider than 25 m stays clear in the middle. A 50 m square ends at 30.7 m and gets no
    // crown, while one of 40 m ends at 24.6 and draws for it.
    const int crown = footprint.Width() > 25 ? 0 : dice.Range(1, 4);
    if (crown == 1) roof.Solid().Box(Rect::Around(0, 0, 10, 10), 0, 9, "copper", 5);
    if (crown == 2) DrawRoofClutter(pen, footprint, y, frame);
    if (crown == 3) roof.Solid().Lathe({{4, 0}, {4, 3}, {2, 4}, {0.3F, 6}, {0, 16}}, 8, frame);
    roof.At({-footprint.Width() / 2 + 1.2F, 0, -footprint.Depth() / 2 + 1.2F}).Mark("RoofSpot");
    return y;
}

// Drawn from the middle of the plot's street edge, with +z leading away from the street: hedges at
// the front, a path 6 m long, the house from 6 to 15 m and a tree at 20 m.
void DrawHouse(const Pen& pen) {
    engine::Random& dice = pen.Dice();
    const Paint wall = dice.Pick(pen.Plan().Walls), roof = dice.Pick(pen.Plan().Roofs),
                door = dice.Pick(pen.Plan().Accents);
    const int storeys = dice.Range(1, 3);
    const float top = 3.1F * storeys + 0.3F;
    const Rect body{-5.5F, 6, 5.5F, 15};
    const int ridge = dice.Range(0, 2);
    for (int side = 0; side < 4; ++side) {
        const Pen face = pen.Side(body, side);
        face.Solid().Panel(-SideLength(body, side) / 2, 0, SideLength(body, side) / 2, top, 0, wall);
        for (int storey = 0; storey < storeys; ++storey)
            for (const float x : {-2.9F, 2.9F})
                DrawWindow(face.At({x, 3.1F * storey - 0.1F, 0}), WindowStyle::Shuttered, false, false, door);
    }
    // ridge is 0 or 1. At 1 the gable is turned by 90 degrees and its two lengths swap, so it
    // covers the same 11 by 9 m either way. The 10.5 is the middle of the body and has to move
    // with it.
    pen.At({0, 0, 10.5F}, 90.F * ridge)
        .Solid()
        .Gable(Rect::Around(0, 0, SideLength(body, ridge), SideLength(body, ridge + 1)), top, 3.2F, roof, wall);
    pen.Inside(body.Inset(kInsideMargin), 0, top - kInsideMargin);
    // The chimney starts at the eaves and ends 0.6 m above the 3.2 m gable.
    pen.Box(Rect::Around(3, 12, 0.9F, 0.9F), top, top + 3.8F, "brick");
    pen.Side(body, 0).Panel(-0.6F, 0, 0.6F, 2.2F, 0.06F, door);
    pen.At({0, 0, 5.2F}, 90).Near().Gable(Rect::Around(0, 0, 1.4F, 2), 2.7F, 0.7F, roof, "trim");
    pen.Floor({-0.8F, 0, 0.8F, 6}, 0.06F, "paver");
    // Each hedge runs from 1.2 to 7.4 m off the middle, which leaves the path open between them.
    for (const float x : {-4.3F, 4.3F})
        pen.Near().Solid().Box(Rect::Around(x, 0.6F, 6.2F, 0.8F), 0, 0.9F, "pine", 0.1F);
    const Pen garden = pen.At({dice.Range(-5.F, 5.F), 0, 20});
    dice.Chance(0.3F) ? DrawPine(garden) : DrawTree(garden);
}

}  // namespace bake::city
