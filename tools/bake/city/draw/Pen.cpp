/*
 * Turns shapes given in a pen's own frame into coloured triangles, sorted into the sectors of the
 * city. At, Side, Scaled and With return changed copies, so a pen can be passed on and varied
 * freely, while all copies write to the same Site and draw from its dice. The shapes break down
 * into Face calls, and Polygon alone turns corners into world triangles and picks the lists they
 * go to. Mark, Prop and Inside record places instead of triangles.
 */
#include "bake/city/draw/Pen.h"

#include <utility>

namespace bake::city {
namespace {

Vec3 Round(int step, float sides, Vec2 radiusAndHeight) {
    const float angle = 2 * engine::kPi * static_cast<float>(step) / sides;
    return {std::cos(angle) * radiusAndHeight.x, radiusAndHeight.y, std::sin(angle) * radiusAndHeight.x};
}

}  // namespace

// Replaces the whole set of targets: Near() on a solid pen draws detail that is not solid.
Pen Pen::With(unsigned newTargets) const {
    Pen pen = *this;
    pen.targets = newTargets;
    return pen;
}

// The offset is measured in this pen's frame, before the turn. Turns are in degrees and add up; at
// yaw 90 the pen's right is world -z and its +z is world +x.
Pen Pen::At(Vec3 offset, float turn) const {
    Pen pen = *this;
    pen.origin = ToWorld(offset);
    pen.yaw = engine::Repeat(yaw + turn, 360);
    pen.right = {std::cos(pen.yaw * engine::kDegToRad), 0, -std::sin(pen.yaw * engine::kDegToRad)};
    if (std::fmod(pen.yaw, 90.F) == 0) pen.right = glm::round(pen.right);  // so that edges meet exactly
    return pen;
}

// Factors multiply, and the origin stays where it is. Later offsets and shapes are all measured in
// the new scale.
Pen Pen::Scaled(float factor) const {
    Pen pen = *this;
    pen.scale *= factor;
    return pen;
}

// The quarter turns make local -z point out of the rectangle on each side and +z into it, so side
// 1 (west) has yaw 90 and faces world -x.
Pen Pen::Side(const Rect& rect, int side, float height) const {
    const Vec2 c = rect.Centre();
    const Vec2 middles[] = {{c.x, rect.Z0}, {rect.X0, c.y}, {c.x, rect.Z1}, {rect.X1, c.y}};
    return At(Lift(middles[side], height), 90.F * side);
}

Vec3 Pen::ToWorld(Vec3 point) const {
    return origin + scale * (right * point.x + Vec3(0, point.y, 0) + Vec3(-right.z, 0, right.x) * point.z);
}

// Points beyond the edge of the world are clamped into the outermost sectors, so the index stays
// in range.
Sector& Pen::SectorAt(Vec3 world) const {
    const auto cell = [](float at) {
        return std::clamp(static_cast<int>((at + kWorldHalf) / kSectorSize), 0, kSectorsAcross - 1);
    };
    return site->Result.Sectors[cell(world.x) + kSectorsAcross * cell(world.z)];
}

// Splits the corners into a fan around the first one, which is why they must be convex. Each
// triangle goes to the sector of its own centre, so one polygon may be spread over several
// sectors.
void Pen::Polygon(std::span<const Vec3> corners, Paint paint) const {
    const auto found = site->Plan.Colors.find(paint.Name);
    if (found == site->Plan.Colors.end())
        throw std::runtime_error(fmt::format("Colors needs an entry \"{}\"", paint.Name));
    const Vec3 rgb = glm::min(found->second.Rgb() * paint.Shade, 1.F);
    for (size_t i = 2; i < corners.size(); ++i) {
        const Vec3 a = ToWorld(corners[0]), b = ToWorld(corners[i - 1]), c = ToWorld(corners[i]);
        // Drops triangles without area, such as half of a four-cornered face whose top has shrunk
        // to a point.
        if (glm::length(glm::cross(b - a, c - a)) < 1e-5F) continue;
        const Triangle triangle{{a, b, c}, {rgb.x, rgb.y, rgb.z}, paint.Name.starts_with("glass")};
        Sector& sector = SectorAt((a + b + c) / 3.F);
        if (targets & kShell) sector.Shell.push_back(triangle);
        if (targets & kDetail) sector.Detail.push_back(triangle);
        // Slender only chooses between the two solid lists; without kSolid it has no effect.
        if (targets & kSolid) (targets & kSlender ? sector.Slender : sector.Solid).push_back(triangle);
        if (targets & kCanopy) sector.Canopy.push_back(triangle);
        if (targets & kGround) site->Result.Ground.push_back(triangle);
    }
}

void Pen::Floor(const Rect& r, float y, Paint paint) const {
    Face({{r.X0, y, r.Z0}, {r.X0, y, r.Z1}, {r.X1, y, r.Z1}, {r.X1, y, r.Z0}}, paint);
}

void Pen::Panel(float x0, float y0, float x1, float y1, float out, Paint paint) const {
    Face({{x0, y0, -out}, {x0, y1, -out}, {x1, y1, -out}, {x1, y0, -out}}, paint);
}

// Has no back, as that lies in the front plane. Swapping x0 and x1 in the second Floor reverses
// the winding, so that it faces down; a ledge that starts at or below 0 gets no such underside.
void Pen::Ledge(float x0, float y0, float x1, float y1, float out, Paint paint) const {
    Panel(x0, y0, x1, y1, out, paint);
    Floor({x0, -out, x1, 0}, y1, paint);
    if (y0 > 0) Floor({x1, -out, x0, 0}, y0, paint * 0.85F);
    Face({{x0, y0, 0}, {x0, y1, 0}, {x0, y1, -out}, {x0, y0, -out}}, paint);
    Face({{x1, y0, -out}, {x1, y1, -out}, {x1, y1, 0}, {x1, y0, 0}}, paint);
}

// A rectangle of 10 by 10 with a taper of 2 gets a lid of 6 by 6: the sides lean in by 2 both
// along and across, which is just what Inset takes off, so the edges meet.
void Pen::Box(const Rect& rect, float y0, float y1, Paint paint, float taper) const {
    for (int side = 0; side < 4; ++side) {
        const float half = SideLength(rect, side) / 2;
        Side(rect, side)
            .Face({{-half, y0, 0}, {taper - half, y1, taper}, {half - taper, y1, taper}, {half, y0, 0}}, paint);
    }
    Floor(rect.Inset(taper), y1, paint);
}

void Pen::Slab(const Rect& rect, float y0, float y1, Paint paint) const {
    Box(rect, y0, y1, paint);
    Floor({rect.X1, rect.Z0, rect.X0, rect.Z1}, y0, paint * 0.85F);
}

// A radius of 0 closes the shape to a tip, where Polygon drops the empty half of each face. Ends
// with any other radius stay open.
void Pen::Lathe(std::initializer_list<Vec2> profile, int sides, Paint paint) const {
    for (const Vec2* low = profile.begin(); low + 1 != profile.end(); ++low)
        for (int i = 0; i < sides; ++i)
            Face({Round(i, sides, low[0]), Round(i, sides, low[1]), Round(i + 1, sides, low[1]),
                  Round(i + 1, sides, low[0])},
                 paint);
}

void Pen::Beam(Vec3 from, Vec3 to, float thickness, Paint paint) const {
    const Vec3 along = glm::normalize(to - from);
    // A nearly upright beam has almost no cross product with up, so it takes its width from the
    // right axis instead.
    Vec3 u =
        glm::normalize(glm::cross(along, std::abs(along.y) > 0.99F ? engine::kRight : engine::kUp)) * (thickness / 2);
    Vec3 v = glm::cross(along, u);
    for (int side = 0; side < 4; ++side) {
        Face({from + u - v, from + u + v, to + u + v, to + u - v}, paint);
        // A quarter turn about the beam: u becomes v, and v becomes the old u reversed.
        u = std::exchange(v, -u);
    }
}

// Two rings of six corners, the upper one turned by half a step, are joined by a zigzag band and
// closed by a point at each end. The random shifts are stored per corner, so neighbouring faces
// still meet. Every call takes numbers from the shared dice, so adding one changes what later
// calls roll.
void Pen::Lump(Vec3 centre, float radius, Paint paint) const {
    constexpr int kSides = 6;
    std::array<Vec3, kSides> low, high;
    const Pen pen = At(centre, Dice().Range(0.F, 60.F)).Scaled(radius);
    for (int i = 0; i < kSides; ++i) {
        low[i] = Round(2 * i, 2 * kSides, {1, -0.35F}) + Dice().InsideUnitSphere() * 0.16F;
        high[i] = Round(2 * i + 1, 2 * kSides, {0.82F, 0.48F}) + Dice().InsideUnitSphere() * 0.16F;
    }
    for (int i = 0; i < kSides; ++i) {
        const int next = (i + 1) % kSides;
        pen.Face({low[i], low[next], {0, -0.8F, 0}}, paint * 0.85F);
        pen.Face({low[i], high[i], low[next]}, paint * 0.96F);
        pen.Face({high[i], high[next], low[next]}, paint);
        pen.Face({high[i], {0, 0.9F, 0}, high[next]}, paint * 1.1F);
    }
}

// Each pass draws one slope and one end wall, the one on its own right. The eaves carry the slope
// on past the wall: with a depth of 10 and a rise of 2.5, run is 5 and drop is -0.25.
void Pen::Gable(const Rect& rect, float y, float rise, Paint roof, Paint wall) const {
    constexpr float kEaves = 0.5F;
    const float half = rect.Width() / 2, run = rect.Depth() / 2, x = half + kEaves, drop = -kEaves * rise / run;
    for (const int side : {0, 2}) {
        const Pen pen = Side(rect, side, y);
        pen.Face({{-x, drop, -kEaves}, {-x, rise, run}, {x, rise, run}, {x, drop, -kEaves}}, roof);
        // The same slope with its corners reversed, to be seen from below.
        pen.Near().Face({{x, drop, -kEaves}, {x, rise, run}, {-x, rise, run}, {-x, drop, -kEaves}}, "trim");
        pen.Face({{half, 0, 0}, {half, rise, run}, {half, 0, 2 * run}}, wall);
    }
}

void Pen::Mark(std::string name) const {
    site->Result.Places.push_back({std::move(name), origin, yaw});
}

void Pen::Prop(std::string name) const {
    SectorAt(origin).Props.push_back({std::move(name), origin, yaw});
}

// Stored once, in the sector of its centre, even if it reaches into others. Empty boxes are left
// out.
void Pen::Inside(const Rect& rect, float y0, float y1) const {
    if (rect.Width() <= 0 || rect.Depth() <= 0 || y1 <= y0) return;
    const Vec2 middle = rect.Centre();
    const Vec3 centre = ToWorld({middle.x, (y0 + y1) / 2, middle.y});
    SectorAt(centre).Insides.push_back({centre, scale * Vec3(rect.Width(), y1 - y0, rect.Depth()), yaw});
}

}  // namespace bake::city
