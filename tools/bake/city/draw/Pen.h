#pragma once

#include <span>

#include "bake/city/City.h"
#include "engine/core/Random.h"

namespace bake::city {

/// A colour of the plan by name, lighter or darker. Those whose name starts with "glass" reflect the sky.
struct Paint {
    std::string_view Name;
    float Shade = 1;

    Paint(const char* name) : Name(name) {}
    Paint(const std::string& name) : Name(name) {}
    Paint operator*(float shade) const {
        Paint paint = *this;
        paint.Shade *= shade;
        return paint;
    }
};

/// What all pens share while a city is drawn.
struct Site {
    const CityPlan& Plan;
    City& Result;
    engine::Random Dice;
    size_t PlotsNamed = 0;
};

/// Draws into the city in a frame of its own. The front of a thing faces -z, so that +x is the onlooker's right.
class Pen {
public:
    explicit Pen(Site& site) : site(&site) {}

    const CityPlan& Plan() const { return site->Plan; }
    engine::Random& Dice() const { return site->Dice; }
    Site& Shared() const { return *site; }

    Pen At(Vec3 offset, float turn = 0) const;
    Pen Scaled(float factor) const;
    /// At the middle of a side of a rectangle (0 south, 1 west, 2 north, 3 east), with that side as its front.
    Pen Side(const Rect& rect, int side, float height = 0) const;
    /// What it draws shows only from near by.
    Pen Near() const { return With(kDetail); }
    /// What it draws can be bumped into as well.
    Pen Solid() const { return With(targets | kSolid); }
    /// What it draws is only bumped into.
    Pen Unseen() const { return With(kSolid); }
    /// What it draws is solid but too slender to hang on: a trunk, a post.
    Pen Slender() const { return With(targets | kSolid | kSlender); }
    /// What it draws is a crown of leaves: seen, and kept out of by the camera, but walked and flown through.
    Pen Canopy() const { return With(targets | kCanopy); }
    Pen Ground() const { return With(kShell | kGround); }

    /// Convex, clockwise as seen.
    void Polygon(std::span<const Vec3> corners, Paint paint) const;
    void Face(std::initializer_list<Vec3> corners, Paint paint) const { Polygon(corners, paint); }
    void Floor(const Rect& rect, float y, Paint paint) const;
    /// A rectangle standing `out` metres before the front plane.
    void Panel(float x0, float y0, float x1, float y1, float out, Paint paint) const;
    /// A box that sticks out of the front plane.
    void Ledge(float x0, float y0, float x1, float y1, float out, Paint paint) const;
    /// Four sides that lean in by `taper` at the top, and a lid.
    void Box(const Rect& rect, float y0, float y1, Paint paint, float taper = 0) const;
    /// A box that is also seen from below.
    void Slab(const Rect& rect, float y0, float y1, Paint paint) const;
    /// Turned about the vertical through (radius, height) pairs, from the bottom up.
    void Lathe(std::initializer_list<Vec2> profile, int sides, Paint paint) const;
    void Beam(Vec3 from, Vec3 to, float thickness, Paint paint) const;
    /// A lump, lighter on top: a tree's crown or a boulder.
    void Lump(Vec3 centre, float radius, Paint paint) const;
    /// A pitched roof with its ridge along x.
    void Gable(const Rect& rect, float y, float rise, Paint roof, Paint wall) const;
    /// Capitals centred on x = 0, made smaller if they are wider than `width`.
    void Text(std::string_view text, float middle, float height, float width, float out, Paint paint) const;

    /// Names this spot, heading along +z.
    void Mark(std::string name) const;
    void Prop(std::string name) const;
    /// Marks the hollow inside of a building from `y0` to `y1` over `rect`, where no one belongs.
    void Inside(const Rect& rect, float y0, float y1) const;

private:
    static constexpr unsigned kShell = 1, kDetail = 2, kSolid = 4, kGround = 8, kSlender = 16, kCanopy = 32;

    Pen With(unsigned newTargets) const;
    Vec3 ToWorld(Vec3 point) const;
    Sector& SectorAt(Vec3 world) const;

    Site* site;
    Vec3 origin;
    float yaw = 0, scale = 1;
    Vec3 right{1, 0, 0};
    unsigned targets = kShell;
};

/// The length of the side that `Pen::Side` faces.
inline float SideLength(const Rect& rect, int side) {
    return side % 2 == 0 ? rect.Width() : rect.Depth();
}

}  // namespace bake::city
