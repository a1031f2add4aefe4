/*
 * Checks the spatial queries of Physics (rays, lines, sphere casts, overlaps) and the closest
 * point and bounds of a collider. Each test lays out a few shapes at round coordinates, so that
 * the expected distances follow from their faces, and queries them mostly without running a step.
 * The queries must therefore take up colliders and transforms as they were last written. Hits are
 * told apart by the name of the object that owns the collider.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/assets/Mesh.h"

namespace engine {
namespace {

using support::Near;

class QueryTest : public PhysicsTest {};

TEST_F(QueryTest, ARaySkipsWhatItStartsInAndMeasuresInMetresWhateverItsLength) {
    Box({0, 0, 0}, Vec3(2), "inside");
    Box({0, 0, 5}, Vec3(2), "ahead");
    // The direction is 10 long, yet the distance is in metres: the box ahead is centred at 5 with
    // a half size of 1, so its face is at 4. The box around the origin gives no hit.
    const auto hit = World().Raycast({{0, 0, 0}, {0, 0, 10}});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Collider->Owner().Name, "ahead");
    EXPECT_NEAR(hit->Distance, 4, 1e-3f);
    EXPECT_THAT(hit->Point, Near({0, 0, 4}));
    EXPECT_THAT(hit->Normal, Near(kBack));
    EXPECT_FALSE(World().Raycast({{0, 0, 0}, {0, 0, 10}}, 3.9f));
    EXPECT_TRUE(World().Raycast({{0, 0, -500}, {0, 0, 1}}));  // no limit
    // A line goes as far as its end.
    EXPECT_FALSE(World().Linecast({0, 0, 0}, {0, 0, 3.9f}));
    EXPECT_NEAR(World().Linecast({0, 0, 0}, {0, 0, 4.1f})->Distance, 4, 1e-3f);
}

TEST_F(QueryTest, CastsHitTriggersUnlessToldNotToAndHonourTheMask) {
    Object& sensor = Box({0, 0, 3}, Vec3(1), "sensor");
    sensor.Get<Collider>()->SetIsTrigger(true);
    Object& wall = Box({0, 0, 6}, Vec3(1), "wall");
    wall.Layer = 9;
    const Ray ray{{0, 0, 0}, kForward};
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "sensor");
    EXPECT_EQ(World().Raycast(ray, kInfinity, {kAllLayers, QueryTriggers::Ignore})->Collider->Owner().Name, "wall");
    // Triggers are ignored and the wall's layer 9 is masked out, so nothing is left to hit.
    EXPECT_FALSE(World().Raycast(ray, kInfinity, {~MaskOf(9), QueryTriggers::Ignore}));
    EXPECT_EQ(World().SphereCast(ray, 0.3f)->Collider->Owner().Name, "sensor");
    EXPECT_EQ(World().OverlapSphere({0, 0, 3}, 0.1f, {kAllLayers, QueryTriggers::Ignore}).size(), 0U);
}

TEST_F(QueryTest, AllHitsGiveOneForEachColliderNearestFirst) {
    // Two facing sheets in one mesh, and a box behind them.
    auto mesh = std::make_shared<Mesh>();
    mesh->Positions = {{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}, {-1, -1, 3}, {-1, 1, 3}, {1, 1, 3}, {1, -1, 3}};
    // Both sheets are wound the same way, with their fronts towards the origin. The ray crosses
    // both, but they belong to one collider, which gives one hit, at the nearer sheet.
    mesh->Indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    mesh->Apply();
    Object& sheets = App().World().Create("sheets");
    sheets.Add<MeshCollider>().SetMesh(mesh);
    Box({0, 0, 6}, Vec3(1), "box");
    const auto hits = World().RaycastAll({{0, 0, 0}, kForward});
    ASSERT_EQ(hits.size(), 2U);
    EXPECT_EQ(hits[0].Collider->Owner().Name, "sheets");
    EXPECT_NEAR(hits[0].Distance, 2, 1e-3f);
    EXPECT_EQ(hits[1].Collider->Owner().Name, "box");
    // Their backs do not stop a ray.
    EXPECT_EQ(World().Raycast({{0, 0, 4}, kBack}), std::nullopt);
}

TEST_F(QueryTest, AllHitsListsAreNearestFirstWhateverOrderTheCollidersCameIn) {
    // Made far to near and out of order, so that neither the making nor the broad phase's order is nearest first.
    for (const float z : {9.0f, 3.0f, 12.0f, 6.0f}) Box({0, 0, z}, Vec3(1), std::to_string(static_cast<int>(z)));
    const std::vector<std::string> nearestFirst{"3", "6", "9", "12"};
    const auto names = [](const std::vector<RaycastHit>& hits) {
        std::vector<std::string> found;
        for (const RaycastHit& hit : hits) found.push_back(hit.Collider->Owner().Name);
        return found;
    };
    EXPECT_EQ(names(World().RaycastAll({{0, 0, 0}, kForward})), nearestFirst);
    EXPECT_EQ(names(World().SphereCastAll({{0, 0, 0}, kForward}, 0.3f)), nearestFirst);
}

TEST_F(QueryTest, CastsSeeTransformsWrittenThisFrameAlsoWhilePaused) {
    Object& box = Box({0, 0, 5}, Vec3(1), "box");
    Rigidbody& body = Crate({0, 20, 0});
    // Paused, so the poses written below have to reach the queries without a physics step to carry
    // them.
    App().World().Time().SetScale(0);
    Steps(2);
    box.SetPosition({0, 0, 8});
    body.Owner().SetPosition({0, 0, 3});
    const Ray ray{{0, 0, 0}, kForward};
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "crate");
    body.Owner().SetPosition({0, 20, 0});
    // The crate is out of the way again, and the box moved to 8 shows its face at 8 - 0.5 = 7.5.
    EXPECT_NEAR(World().Raycast(ray)->Distance, 7.5f, 1e-3f);
    // A part of a body moved within it, as an animated door is.
    Object& flap = body.Owner().AddChild("flap");
    flap.Add<BoxCollider>().SetSize({1, 1, 0.1f});
    // This is a world position: the body stays at a height of 20 while its child collider hangs
    // far below it, in the ray's path.
    flap.SetPosition({0, 0, 2});
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "flap");
    // Back at the crate's centre, 20 m up, the flap leaves the ray free to reach the box.
    flap.SetLocalPosition(kZero);
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "box");
}

TEST_F(QueryTest, SphereCastsSkipWhatTheyStartInAndGiveTheSurfacePoint) {
    Box({0, 0, 0}, Vec3(1), "start");
    Box({0, 0, 5}, Vec3(2), "ahead");
    // The sphere spans heights from -0.2 to 0.8 and so starts overlapping the first box, whose top
    // is at 0.5.
    const auto hits = World().SphereCastAll({{0, 0.3f, 0}, {0, 0, 2}}, 0.5f);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].Collider->Owner().Name, "ahead");
    // The distance is how far the sphere's centre travels, 4 - 0.5 = 3.5, while the point lies on
    // the face itself at 4.
    EXPECT_NEAR(hits[0].Distance, 3.5f, 0.02f);
    EXPECT_NEAR(hits[0].Point.z, 4, 0.02f);
    EXPECT_THAT(hits[0].Normal, Near(kBack, 0.01f));
}

TEST_F(QueryTest, OverlapsTestExactShapes) {
    Box({0, 0, 0}, Vec3(1), "box");
    Object& ball = App().World().Create("ball");
    ball.SetPosition({3, 0, 0});
    ball.Add<SphereCollider>().SetRadius(0.5f);
    // Near the ball's box corner, clear of the ball.
    EXPECT_TRUE(World().OverlapSphere({3.45f, 0.45f, 0.45f}, 0.05f).empty());
    EXPECT_EQ(World().OverlapSphere({3.3f, 0, 0}, 0.1f).size(), 1U);
    // The nearest corner of the query box is 0.4 off the ball's centre on each axis, about 0.69
    // away, beyond the radius of 0.5.
    EXPECT_TRUE(World().OverlapBox({3.45f, 0.45f, 0.45f}, Vec3(0.05f)).empty());
    // The size is given as half extents: 1.5 ± 1.05 reaches from 0.45 to 2.55, just into the box
    // ending at 0.5 and the ball starting at 2.5.
    EXPECT_EQ(World().OverlapBox({1.5f, 0, 0}, {1.05f, 0.1f, 0.1f}).size(), 2U);
    EXPECT_TRUE(World().OverlapBox({0, 0.8f, 0}, Vec3(0.25f)).empty());
    // Upright, the query box ends at 0.8 - 0.25 = 0.55, above the top at 0.5. Turned, its half
    // diagonal of 0.35 reaches down to 0.45.
    EXPECT_EQ(World().OverlapBox({0, 0.8f, 0}, Vec3(0.25f), AngleAxis(45, kForward)).size(), 1U);  // a corner down
    EXPECT_EQ(World().OverlapCapsule({0, 2, 0}, {3, 2, 0}, 0.3f).size(), 0U);
    // Only the end lowered to 0.4 touches the ball; the slanting capsule passes well clear of the
    // box.
    EXPECT_EQ(World().OverlapCapsule({0, 2, 0}, {3, 0.4f, 0}, 0.3f).size(), 1U);
}

TEST_F(QueryTest, ClosestPointAndBounds) {
    Object& box = Box({0, 0, 0}, {2, 2, 2}, "box");
    box.SetRotation(AngleAxis(45, kUp));
    const Collider& collider = *box.Get<Collider>();
    // A point inside the collider comes back unchanged, not moved out to the surface.
    EXPECT_THAT(collider.ClosestPoint({0, 0.5f, 0}), Near({0, 0.5f, 0}));
    EXPECT_THAT(collider.ClosestPoint({0, 5, 0}), Near({0, 1, 0}));
    // Turned by 45 degrees, the box points a vertical edge along x, at half its diagonal: the root
    // of 2, not 1. The bounds below widen to the same value, while their height stays 1.
    EXPECT_THAT(collider.ClosestPoint({5, 0, 0}), Near({std::sqrt(2.0f), 0, 0}, 1e-3f));
    const Bounds bounds = collider.WorldBounds();
    EXPECT_NEAR(bounds.Max.x, std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(bounds.Max.y, 1, 0.01f);
}

}  // namespace
}  // namespace engine
