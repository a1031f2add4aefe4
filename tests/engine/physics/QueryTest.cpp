#include <array>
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
    EXPECT_FALSE(World().Raycast(ray, kInfinity, {~MaskOf(9), QueryTriggers::Ignore}));
    EXPECT_EQ(World().SphereCast(ray, 0.3f)->Collider->Owner().Name, "sensor");
    EXPECT_EQ(World().OverlapSphere({0, 0, 3}, 0.1f, {kAllLayers, QueryTriggers::Ignore}).size(), 0U);
}

TEST_F(QueryTest, AllHitsGiveOneForEachColliderNearestFirst) {
    // Two facing sheets in one mesh, and a box behind them.
    auto mesh = std::make_shared<Mesh>();
    mesh->Positions = {{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, -1, 2}, {-1, -1, 3}, {-1, 1, 3}, {1, 1, 3}, {1, -1, 3}};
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
    App().World().Time().SetScale(0);
    Steps(2);
    box.SetPosition({0, 0, 8});
    body.Owner().SetPosition({0, 0, 3});
    const Ray ray{{0, 0, 0}, kForward};
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "crate");
    body.Owner().SetPosition({0, 20, 0});
    EXPECT_NEAR(World().Raycast(ray)->Distance, 7.5f, 1e-3f);
    // A part of a body moved within it, as an animated door is.
    Object& flap = body.Owner().AddChild("flap");
    flap.Add<BoxCollider>().SetSize({1, 1, 0.1f});
    flap.SetPosition({0, 0, 2});
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "flap");
    flap.SetLocalPosition(kZero);
    EXPECT_EQ(World().Raycast(ray)->Collider->Owner().Name, "box");
}

TEST_F(QueryTest, SphereCastsSkipWhatTheyStartInAndGiveTheSurfacePoint) {
    Box({0, 0, 0}, Vec3(1), "start");
    Box({0, 0, 5}, Vec3(2), "ahead");
    const auto hits = World().SphereCastAll({{0, 0.3f, 0}, {0, 0, 2}}, 0.5f);
    ASSERT_EQ(hits.size(), 1U);
    EXPECT_EQ(hits[0].Collider->Owner().Name, "ahead");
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
    EXPECT_TRUE(World().OverlapBox({3.45f, 0.45f, 0.45f}, Vec3(0.05f)).empty());
    EXPECT_EQ(World().OverlapBox({1.5f, 0, 0}, {1.05f, 0.1f, 0.1f}).size(), 2U);
    EXPECT_TRUE(World().OverlapBox({0, 0.8f, 0}, Vec3(0.25f)).empty());
    EXPECT_EQ(World().OverlapBox({0, 0.8f, 0}, Vec3(0.25f), AngleAxis(45, kForward)).size(), 1U);  // a corner down
    EXPECT_EQ(World().OverlapCapsule({0, 2, 0}, {3, 2, 0}, 0.3f).size(), 0U);
    EXPECT_EQ(World().OverlapCapsule({0, 2, 0}, {3, 0.4f, 0}, 0.3f).size(), 1U);
}

TEST_F(QueryTest, ClosestPointAndBounds) {
    Object& box = Box({0, 0, 0}, {2, 2, 2}, "box");
    box.SetRotation(AngleAxis(45, kUp));
    const Collider& collider = *box.Get<Collider>();
    EXPECT_THAT(collider.ClosestPoint({0, 0.5f, 0}), Near({0, 0.5f, 0}));
    EXPECT_THAT(collider.ClosestPoint({0, 5, 0}), Near({0, 1, 0}));
    EXPECT_THAT(collider.ClosestPoint({5, 0, 0}), Near({std::sqrt(2.0f), 0, 0}, 1e-3f));
    const Bounds bounds = collider.WorldBounds();
    EXPECT_NEAR(bounds.Max.x, std::sqrt(2.0f), 0.01f);
    EXPECT_NEAR(bounds.Max.y, 1, 0.01f);
}

TEST_F(QueryTest, PushOutIsTheLeastMoveOutOfWhatThePartsSinkInto) {
    // A capsule of a shin's size along z, from `near` to `far`, on a body of its own.
    const auto shin = [&](float near, float far, const Vec3& across = kZero) -> Collider& {
        Object& bone = App().World().Create("shin");
        bone.SetPosition(Vec3(0, 1, (near + far) / 2) + across);
        auto& capsule = bone.Add<CapsuleCollider>();
        capsule.SetAxis(2);
        capsule.SetRadius(0.06f);
        capsule.SetHeight(far - near + 0.12f);
        bone.Add<Rigidbody>();
        return capsule;
    };
    struct Case {
        const char* Name;
        float Near, Far;  ///< of the capsule's axis along z; the wall's face is at z = 5
        bool Mesh;        ///< a house's triangles rather than a box
        Vec3 Expected;
    };
    for (const Case& sunk : {
             Case{"clear of the box", 4.0f, 4.9f, false, kZero},
             Case{"clear of the mesh", 4.0f, 4.9f, true, kZero},
             Case{"mostly before the box", 4.5f, 5.1f, false, {0, 0, -0.16f}},
             Case{"mostly before the mesh", 4.5f, 5.1f, true, {0, 0, -0.16f}},
             // The way through the face is the shorter; the way out is to its front all the same.
             Case{"mostly behind the mesh's face", 4.9f, 5.25f, true, {0, 0, -0.31f}},
             Case{"mostly behind the box's face", 4.9f, 5.25f, false, {0, 0, -0.31f}},
         }) {
        app.reset();
        app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
        if (sunk.Mesh) {
            MeshBox({0, 2, 7}, {10, 4, 4});
        } else {
            Box({0, 2, 7}, {10, 4, 4}, "house");
        }
        Collider& part = shin(sunk.Near, sunk.Far);
        std::array<Collider*, 1> parts{&part};
        EXPECT_THAT(World().PushOut(parts), Near(sunk.Expected, 0.01f)) << sunk.Name;
        // Moved so, it sinks into nothing.
        part.Owner().SetPosition(part.Owner().Position() + World().PushOut(parts));
        EXPECT_THAT(World().PushOut(parts), Near(kZero, 0.01f)) << sunk.Name << ", moved";
    }

    // In a corner, out of both walls at once; two parts in one wall go by the deeper.
    app.reset();
    app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
    MeshBox({0, 2, 7}, {10, 4, 4}, "east");
    MeshBox({-6, 2, 2}, {4, 4, 14}, "north");
    Collider& toes = shin(4.9f, 5.1f, {-4.03f, 0, 0});  // 0.09 m into the north wall, 0.16 m into the east
    Collider& heel = shin(4.7f, 5.0f, {-3.5f, 0, 0});
    std::array<Collider*, 2> feet{&toes, &heel};
    EXPECT_THAT(World().PushOut(feet), Near({0.09f, 0, -0.16f}, 0.01f));

    // What it is told to leave, and its own body's other parts, do not push it.
    app.reset();
    app = std::make_unique<Application>(ApplicationSettings{{folder.Path()}});
    Object& wall = MeshBox({0, 2, 7}, {10, 4, 4});
    wall.Layer = 9;
    Collider& part = shin(4.5f, 5.1f);
    part.Owner().Add<SphereCollider>().SetRadius(0.15f);
    std::array<Collider*, 1> parts{&part};
    EXPECT_THAT(World().PushOut(parts, {~MaskOf(9), QueryTriggers::Ignore}), Near(kZero));
    EXPECT_THAT(World().PushOut(parts), Near({0, 0, -0.16f}, 0.01f));
}

}  // namespace
}  // namespace engine
