/*
 * Builds the coast: the ground from kerb to sea bed, what stands on it, and the rectangles of sea
 * around it. DrawShore turns each cut into a Profile and joins it strip by strip to the next
 * cut's, with the last joined to the first. Dress then sets things on that stretch by the same
 * point and strip indices, so moving a point in ProfileOf also moves what Dress places there.
 */
#include "bake/city/scenery/Scenery.h"

namespace bake::city {
namespace {

/// The ground along one cut, from the kerb to the sea bed, and the colour of the strip that starts at each point.
struct Profile {
    std::array<Vec3, 8> Points;
    std::array<const char*, 7> Paints;
};

Profile ProfileOf(const ShoreCut& cut) {
    // Outward is the direction from the map's origin, so Waterline must not lie on the origin.
    // Negative distances in shore() are inland.
    const Vec2 out = glm::normalize(cut.Waterline);
    const auto shore = [&](float seaward, float y) { return Lift(cut.Waterline + out * seaward, y); };
    Profile profile{{Lift(cut.Kerb, 0), Lift(cut.Kerb, kKerbHeight), Lift(cut.Inland, kKerbHeight),
                     shore(-9, kKerbHeight), shore(0, kKerbHeight), shore(0.1F, -4), shore(14, -6), shore(40, kSeaBed)},
                    {"kerb", "pavement", "grass", "paver", "rock", "sand", "sand"}};
    if (cut.Kind == ShoreKind::Quay) profile.Paints[2] = profile.Paints[3] = "concrete";
    if (cut.Kind == ShoreKind::Rocks) {
        profile.Points[4] = shore(-2, -0.8F);
        profile.Points[5] = shore(4, -4);
        profile.Paints[3] = "rock";
    }
    if (cut.Kind == ShoreKind::Beach) {
        profile.Points[3] = Lift(glm::mix(cut.Inland, cut.Waterline, 0.25F), kKerbHeight);
        // The wet strip falls 0.8 m over 10 m, from 0.3 above the sea to 0.5 below it, so it meets
        // sea level 3.75 m along, just inland of Waterline.
        profile.Points[4] = shore(-4, kSeaLevel + 0.3F);
        profile.Points[5] = shore(6, kSeaLevel - 0.5F);
        profile.Paints[3] = "sand";
        profile.Paints[4] = "wet-sand";
    }
    return profile;
}

void Dress(const Pen& pen, ShoreKind kind, const Profile& a, const Profile& b) {
    engine::Random& dice = pen.Dice();
    const auto within = [&](int strip, float low, float high) {
        return pen.At(glm::mix(a.Points[strip], a.Points[strip + 1], dice.Range(low, high)));
    };
    if (kind == ShoreKind::Promenade) DrawRailing(pen, a.Points[4], b.Points[4], 0.95F, "white");
    // The railing comes before this test so that it has no gap at short stretches, which get
    // nothing else.
    if (glm::distance(a.Points[4], b.Points[4]) < 6) return;
    switch (kind) {
        case ShoreKind::Beach: {
            DrawPalm(within(2, 0.4F, 1));
            const Pen spot = within(3, 0.2F, 0.8F);
            const Paint cloth = dice.Pick(pen.Plan().Accents);
            spot.Near().Beam({}, {0, 2.4F, 0}, 0.06F, "white");
            spot.Lathe({{0, 2.4F}, {1.7F, 2.1F}, {0, 2.7F}}, 8, cloth);
            spot.Near().Box({0.6F, -1, 1.3F, 1}, -0.1F, 0.3F, "white");
            break;
        }
        case ShoreKind::Rocks:
            // The lumps stand at the start and the middle; the end is left to the next stretch.
            for (int i = 0; i < 2; ++i)
                pen.Solid().Lump(glm::mix(a.Points[4], b.Points[4], 0.5F * i), dice.Range(1.5F, 3.8F), "rock");
            DrawPine(within(2, 0.5F, 0.95F));
            DrawTree(within(2, 0.2F, 0.6F).Scaled(1.3F));
            break;
        case ShoreKind::Promenade:
            DrawPalm(pen.At(a.Points[3]));
            if (dice.Chance(0.5F)) DrawTree(within(2, 0.3F, 0.8F).Scaled(1.3F));
            break;
        case ShoreKind::Quay:
            // On a quay this strip is 9 m wide, so 0.88 to 0.9 of the way leaves 0.9 to 1.08 m to
            // the edge.
            within(3, 0.88F, 0.9F).Near().Lathe({{0.25F, 0}, {0.2F, 0.5F}, {0.35F, 0.6F}, {0, 0.7F}}, 6, "iron");
            break;
    }
}

/// Rows of rectangles over every cell that the sea reaches.
std::vector<Rect> SeaRectangles(const Coast& coast) {
    constexpr float kCell = 10, kOpenSea = 2000;
    std::vector<Rect> sea{{-kOpenSea, -kOpenSea, kOpenSea, -kWorldHalf}, {-kOpenSea, kWorldHalf, kOpenSea, kOpenSea}};
    for (int row = 0; row * kCell < 2 * kWorldHalf; ++row) {
        const float z = row * kCell - kWorldHalf;
        float start = -kOpenSea;
        for (int column = 0; column * kCell < 2 * kWorldHalf; ++column) {
            const float x = column * kCell - kWorldHalf;
            // A cell counts as land only when all four corners give 1 or more.
            if (std::min({coast.Inland({x, z}), coast.Inland({x + kCell, z}), coast.Inland({x, z + kCell}),
                          coast.Inland({x + kCell, z + kCell})}) < 1)
                continue;
            // Land cells side by side add nothing, since start already equals x. With land cells
            // at x = 0 and x = 10, the row gives one rectangle up to 0 and one from 20 on.
            if (start < x) sea.push_back({start, z, x, z + kCell});
            start = x + kCell;
        }
        sea.push_back({start, z, kOpenSea, z + kCell});
    }
    return sea;
}

}  // namespace

void DrawShore(const Pen& pen, const Coast& coast) {
    for (size_t i = 0; i < coast.Cuts.size(); ++i) {
        const Profile a = ProfileOf(coast.Cuts[i]), b = ProfileOf(coast.Cuts[(i + 1) % coast.Cuts.size()]);
        for (size_t strip = 0; strip < a.Paints.size(); ++strip)
            pen.Ground().Face({a.Points[strip], b.Points[strip], b.Points[strip + 1], a.Points[strip + 1]},
                              a.Paints[strip]);
        // Carries the sea bed on in the same direction to three times kWorldHalf from the origin;
        // the two triangles below fill the gap between neighbouring cuts.
        const auto far = [](const Profile& profile) {
            return Lift(glm::normalize(OnMap(profile.Points.back())) * 3.F * kWorldHalf, kSeaBed);
        };
        pen.Shared().Result.Ground.push_back({{a.Points.back(), b.Points.back(), far(b)}});
        pen.Shared().Result.Ground.push_back({{a.Points.back(), far(b), far(a)}});
        Dress(pen, coast.Cuts[i].Kind, a, b);
    }
    pen.Shared().Result.Sea = SeaRectangles(coast);
}

}  // namespace bake::city
