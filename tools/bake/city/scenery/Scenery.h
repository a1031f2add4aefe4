#pragma once

#include "bake/city/draw/Pen.h"
#include "bake/city/layout/Coast.h"

// The drawing of each part of the island. Sizes are in metres; a thing stands at its pen's origin.
namespace bake::city {

void DrawStreets(const Pen& pen, const StreetGrid& grid);
void DrawShore(const Pen& pen, const Coast& coast);
void DrawHarbour(const Pen& pen, const Coast& coast);
void DrawBlock(const Pen& pen, const Block& block);

constexpr float kGroundFloor = 4.4F, kStorey = 3.3F;

/// A flat-roofed building with windows.
struct Building {
    Rect Footprint;
    int Storeys = 3;  ///< above the ground floor
    Paint Wall = "cream";
    std::array<bool, 4> Shops{};     ///< by side
    std::array<float, 4> Covered{};  ///< how high a neighbour hides each side
    bool BareRoof = false;

    float Height() const { return kGroundFloor + kStorey * static_cast<float>(Storeys) + 0.6F; }
};

void DrawBuilding(const Pen& pen, const Building& building);
/// Returns the height of its top roof.
float DrawTower(const Pen& pen, Rect footprint, float height);
void DrawHouse(const Pen& pen);
void DrawSign(const Pen& wall, std::string_view text, float bottom, float height, float width, Paint board);

void DrawTree(const Pen& pen);
void DrawPine(const Pen& pen);
void DrawPalm(const Pen& pen);
void DrawContainer(const Pen& pen, Paint paint);
void DrawHelipad(const Pen& pen);
/// Rises along +z.
void DrawRamp(const Pen& pen, float length, float height);
/// Posts and two rails.
void DrawRailing(const Pen& pen, Vec3 from, Vec3 to, float height, Paint paint);

}  // namespace bake::city
