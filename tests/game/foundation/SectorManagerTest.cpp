/*
 * Checks the arithmetic of a square grid of sectors and the manager that keeps the sectors around
 * a viewer active. SectorGrid turns positions into numbers and numbers into blocks; SectorManager
 * uses such blocks at each refresh and reports the sectors that turned on or off to its listeners.
 * Refreshes come sooner the faster the viewer moves, and fast travel adds a second block ahead.
 * The fixture moves the viewer and steps the world together, so speed arises from real
 * displacement. The number -1 stands for a place off the grid throughout.
 */
#include <algorithm>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/sectors/SectorGrid.h"
#include "game/foundation/sectors/SectorManager.h"
#include "support/ExpectedLog.h"

namespace game {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAreArray;

TEST(SectorGrid, NumbersSectorsFromTheLowerLeftCorner) {
    const SectorGrid grid;
    // The default grid has ten sectors of 100 m a side around the origin, numbered as row along z
    // times 10 plus column along x. Position (0, 7, 0) is in column 5 and row 5, hence 55, and
    // height plays no part. The lower edge belongs to the grid, the upper one does not: -500 is
    // inside, 500 is off.
    const std::pair<engine::Vec3, int> cases[] = {
        {{-500, 0, -500}, 0},    {{499, 0, 499}, 99}, {{0, 7, 0}, 55},   {{-401, 0, -500}, 0},
        {{-500, 0, 499.9f}, 90}, {{500, 0, 0}, -1},   {{0, 0, 500}, -1},
    };
    for (const auto& [position, sector] : cases) EXPECT_EQ(grid.GetSector(position), sector) << position.x;
    {
        const support::ExpectedLog said("Out of sector net for Position: (-501.0, 0.0, 0.0)");
        EXPECT_EQ(grid.GetSector({-501, 0, 0}), -1);
    }
    // Four sectors of 50 m around x = 1000 begin at x = 900 and z = -100. The centre point falls
    // into column 2 and row 2, so its number is 2 * 4 + 2 = 10.
    const SectorGrid moved{{1000, 0, 0}, 50, 4};
    EXPECT_EQ(moved.GetSector({1000, 0, 0}), 10);
    EXPECT_EQ(moved.GetSectorCenter(10), engine::Vec3(1025, 0, 25));
    EXPECT_EQ(grid.GetSectorCenter(55), engine::Vec3(50, 0, 50));
    // Sector 34 is four columns and three rows from sector 0, and the straight line between them
    // is 5.
    EXPECT_FLOAT_EQ(grid.DistanceInSectors(0, 34), 5);
    // Without a range check, column 10 of row 0 would give the number 10, which belongs to the
    // first sector of the next row.
    EXPECT_EQ(grid.SectorByCoords(10, 0), -1);
}

TEST(SectorGrid, TheBlockAroundASectorListsItsNeighboursThenItself) {
    const SectorGrid grid;
    // Neighbours come column by column from the left, rows rising, with those off the grid left
    // out. These lists are compared in order, so a change of the loop order breaks them.
    EXPECT_THAT(grid.GetAroundSectors(0), ElementsAre(10, 1, 11, 0));
    EXPECT_THAT(grid.GetAroundSectors(5), ElementsAre(4, 14, 15, 6, 16, 5));
    EXPECT_THAT(grid.GetAroundSectors(55), ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55));
    EXPECT_THAT(grid.GetAroundSectors(100), IsEmpty());
    EXPECT_THAT(grid.GetAroundSectors(-1), IsEmpty());
    // Two each way: five columns of five rows, cut by the grid's edge, the sector itself last.
    const SectorGrid fine{engine::kZero, 50, 20};
    // With 20 sectors to a row, 210 is column 10 of row 10. Two back each way is column 8 of row
    // 8, and 8 * 20 + 8 = 168 comes first.
    const std::vector<int> block = fine.GetBlockSectors(210, 2);
    EXPECT_EQ(block.size(), 25u);
    EXPECT_EQ(block.front(), 168);
    EXPECT_EQ(block.back(), 210);
    EXPECT_THAT(fine.GetBlockSectors(0, 2), UnorderedElementsAreArray({0, 1, 2, 20, 21, 22, 40, 41, 42}));
    EXPECT_EQ(fine.GetBlockSectors(0, 2).back(), 0);
}

TEST(SectorGrid, TheRefreshQuickensWithSpeedAndLooksAheadAlongTheAxesOfTravel) {
    // The period is the base divided by 1 + factor * speed: at 15 m/s that is 2 / (1 + 0.2 * 15) =
    // 0.5 s. At rest the base remains.
    EXPECT_FLOAT_EQ(SectorRefreshPeriod(2, 0.2f, 0), 2);
    EXPECT_FLOAT_EQ(SectorRefreshPeriod(2, 0.2f, 5), 1);
    EXPECT_FLOAT_EQ(SectorRefreshPeriod(2, 0.2f, 15), 0.5f);
    const SectorGrid grid;
    // The velocity measured points back, against the travel.
    EXPECT_EQ(LookAheadSector(grid, 55, {-20, 0, 0}), 56);
    // Both axes carry the same speed here, so the step is diagonal, from 55 to 44. In the next
    // case 2 against 20 on z is too little to count, and the step stays in the row.
    EXPECT_EQ(LookAheadSector(grid, 55, {20, 0, 20}), 44);
    EXPECT_EQ(LookAheadSector(grid, 55, {-20, 0, 2}), 56);
    // Sector 9 ends its row, so a step along +x must leave the grid and not wrap round to sector
    // 10.
    EXPECT_EQ(LookAheadSector(grid, 9, {-20, 0, 0}), -1);
    EXPECT_EQ(LookAheadSector(grid, 55, {-20, 0, -20}, 2), 77);
    EXPECT_EQ(LookAheadSector(grid, 55, {-20, 0, 0}, 5), -1);
}

class SectorManagerTest : public testing::Test {
protected:
    /// A manager at the origin, made after the viewer it follows.
    SectorManager& Make(engine::Vec3 viewerAt, float sectorSize = 100, int lineCount = 10) {
        viewer.SetPosition(viewerAt);
        engine::Object& object = World().Create("Sectors");
        // The object is switched off while the manager gets its fields, so that it starts with
        // them and not with its defaults. The listeners join after the start, so they do not hear
        // the first block turn on.
        object.SetActive(false);
        auto& manager = object.Add<SectorManager>();
        manager.SectorSize = sectorSize;
        manager.SectorLineCount = lineCount;
        manager.Viewer = viewer;
        object.SetActive(true);
        manager.AddOnActivateListener({&listener, [this](const std::vector<int>& s) { activated.push_back(s); }});
        manager.AddOnDeactivateListener({&listener, [this](const std::vector<int>& s) { deactivated.push_back(s); }});
        return manager;
    }
    engine::World& World() { return app.World(); }
    void Steps(int count, engine::Vec3 velocity = engine::kZero) {
        for (int i = 0; i < count; ++i) {
            // The viewer moves before the frame, so each frame sees the displacement that belongs
            // to its own step.
            viewer.Translate(velocity * engine::Time::kStep);
            World().Frame(engine::Time::kStep);
        }
    }
    std::vector<std::vector<int>> Reports() {
        // Hands over what was recorded and leaves both lists empty, so a bare call serves to
        // forget earlier reports. Reports with no sectors in them are dropped.
        std::vector<std::vector<int>> all = std::exchange(activated, {});
        for (auto& report : std::exchange(deactivated, {})) all.push_back(std::move(report));
        std::erase_if(all, [](const auto& report) { return report.empty(); });
        return all;
    }

    // Members are built in the order they are declared, and the viewer is created in this
    // application's world, so the application has to come first.
    engine::Application app{{}};
    engine::Object& viewer = World().Create("camera");
    engine::Tracked listener;
    std::vector<std::vector<int>> activated;
    std::vector<std::vector<int>> deactivated;
};

TEST_F(SectorManagerTest, AtRestItRefreshesEveryTwoSecondsAndReportsNothing) {
    SectorManager& manager = Make({0, 0, 0});
    // The viewer's own sector is in the list twice: once as the end of its block and once more on
    // its own. That makes ten entries for nine sectors.
    EXPECT_THAT(manager.GetAllActiveSectors(), ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55, 55));
    Steps(1);
    EXPECT_FLOAT_EQ(manager.RefreshPeriod(), 2);
    Steps(500);
    EXPECT_THAT(Reports(), IsEmpty());
    EXPECT_TRUE(manager.IsInActiveSector({150, 0, 150}));
    EXPECT_FALSE(manager.IsInActiveSector({250, 0, 0}));
}

TEST_F(SectorManagerTest, AViewerFarFromTheOriginStartsAtRest) {
    SectorManager& manager = Make({320, 0, 330});
    Steps(1);
    // A speed measured from the origin to the viewer's first place would be enormous and would
    // shorten the period; 2 s shows that the start counts as no movement.
    EXPECT_FLOAT_EQ(manager.RefreshPeriod(), 2);
    EXPECT_FALSE(manager.IsExtraSectors());
    EXPECT_EQ(manager.GetAllActiveSectors().size(), 10u);
    EXPECT_THAT(Reports(), IsEmpty());
}

TEST_F(SectorManagerTest, FastTravelAddsTheBlockAhead) {
    SectorManager& manager = Make({40, 0, 50});
    Steps(1);
    Steps(200, {20, 0, 0});
    EXPECT_TRUE(manager.IsExtraSectors());
    // At 20 m/s the period is 2 / (1 + 0.2 * 20) = 0.4 s. The viewer has crossed from sector 55
    // into 56 by now.
    EXPECT_NEAR(manager.RefreshPeriod(), 0.4f, 0.01f);
    EXPECT_EQ(manager.DynamicSectorSize(), 200);
    std::vector<int> expected = manager.GetAroundSectors(56);
    for (const int sector : manager.GetAroundSectors(57)) {
        // The blocks around 56 and 57 overlap, and the manager lists a shared sector once. Only
        // the viewer's own sector is added a second time, below.
        if (std::ranges::find(expected, sector) == expected.end()) expected.push_back(sector);
    }
    expected.push_back(56);
    EXPECT_THAT(manager.GetAllActiveSectors(), UnorderedElementsAreArray(expected));
    // What turned on is exactly what was not on before: the columns 7 and 8 beside row 4 to 6.
    ASSERT_FALSE(activated.empty());
    EXPECT_THAT(activated.back(), testing::UnorderedElementsAre(47, 57, 67, 48, 58, 68));
}

TEST_F(SectorManagerTest, TheActiveBlockReachesAsFarInWholeSectorsWhateverTheirSize) {
    struct Case {
        float sectorSize;
        float activeReach;
        int sectors;
    };
    // The reach is divided by the sector size and rounded up, with one sector as the least: 100 /
    // 40 = 2.5 gives 3, and a reach of 0 still gives 1.
    const Case cases[] = {{100, 100, 1}, {50, 100, 2}, {40, 100, 3}, {100, 120, 2}, {100, 0, 1}, {200, 100, 1}};
    for (const Case& c : cases) {
        SectorManager manager;
        manager.SectorSize = c.sectorSize;
        manager.ActiveReach = c.activeReach;
        EXPECT_EQ(manager.ActiveBlockReach(), c.sectors) << c.sectorSize << " m sectors, " << c.activeReach << " m";
    }
}

TEST_F(SectorManagerTest, FiftyMetreSectorsKeepTheCityLiveAsFarAsHundredMetreOnes) {
    // In the middle of sector (10, 10) of twenty 50 m sectors a side.
    SectorManager& manager = Make({25, 0, 25}, 50, 20);
    // Two sectors each way make 5 * 5 = 25, plus the viewer's own sector repeated. The block runs
    // from -100 to 150 on both axes, which the points below test on either side of the edges.
    EXPECT_EQ(manager.GetAllActiveSectors().size(), 26u);
    Steps(1);
    for (const engine::Vec3& live : {engine::Vec3(145, 0, 25), engine::Vec3(-95, 0, -95), engine::Vec3(25, 0, 149)})
        EXPECT_TRUE(manager.IsInActiveSector(live)) << live.x << ", " << live.z;
    for (const engine::Vec3& off : {engine::Vec3(155, 0, 25), engine::Vec3(-105, 0, 25)})
        EXPECT_FALSE(manager.IsInActiveSector(off)) << off.x << ", " << off.z;
    // Fast along +x the block ahead is as far off as it reaches, four sectors on, where the 100 m grid's is two.
    Steps(150, {20, 0, 0});
    ASSERT_TRUE(manager.IsExtraSectors());
    EXPECT_EQ(manager.DynamicSectorSize(), 100);
    // The block around the viewer ends at most 150 m ahead of it, so a point 210 m ahead can only
    // be active through the block ahead.
    EXPECT_TRUE(manager.IsInActiveSector(manager.DynamicWorldCenter() + engine::Vec3(210, 0, 0)));
    EXPECT_FALSE(manager.IsInActiveSector(manager.DynamicWorldCenter() + engine::Vec3(-140, 0, 0)));
}

TEST_F(SectorManagerTest, ThePlayersDeathTurnsAllOffAndThenTheBlockOnAgain) {
    SectorManager& manager = Make({0, 0, 0});
    Steps(1);
    Reports();
    manager.PlayerDieEvent();
    Steps(110);
    // Turning off and turning on again are separate steps. At this point there has been one report
    // of the nine sectors, without the repeated entry, and no call at all for activation.
    EXPECT_THAT(deactivated, ElementsAre(ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55)));
    EXPECT_THAT(activated, IsEmpty());
    Reports();
    Steps(100);
    EXPECT_THAT(activated, ElementsAre(ElementsAre(44, 54, 64, 45, 65, 46, 56, 66, 55)));
}

TEST_F(SectorManagerTest, AViewerOutsideTheGridTurnsEverythingOff) {
    SectorManager& manager = Make({0, 0, 0});
    Steps(1);
    viewer.SetPosition({900, 0, 0});
    const support::ExpectedLog said("Out of sector net");
    Steps(110);
    EXPECT_THAT(deactivated, testing::Contains(testing::SizeIs(9)));
    EXPECT_THAT(manager.GetAllActiveSectors(), ElementsAre(-1));
    // Any place off the grid has sector -1, and so has the viewer now, so the two match.
    EXPECT_TRUE(manager.IsInActiveSector({950, 0, 0})) << "off the grid, like the viewer";
    EXPECT_FALSE(manager.IsInActiveSector({50, 0, 50}));
}

TEST_F(SectorManagerTest, AThingFlungOffTheGridIsNamedWithItsSpeedAndTheLineThatPushedItHardest) {
    SectorManager& manager = Make({0, 0, 0});
    Steps(1);
    engine::Object& crate = World().Create("crate");
    auto& body = crate.Add<engine::Rigidbody>();
    body.SetUseGravity(false);
    // The next line finds this call's line number as __LINE__ - 1, so nothing may come between the
    // two.
    body.SetVelocity({40, 0, 0});
    const int hardest = __LINE__ - 1;
    Steps(1);
    // Together with the 40 m/s sideways this makes sqrt(40 * 40 + 30 * 30) = 50 m/s. Gravity is
    // off, so the figures stay exact. The 40 must still be named as the hardest push although it
    // came first.
    body.AddForce({0, 30, 0}, engine::ForceMode::VelocityChange);  // the later push, but the softer
    Steps(1);
    EXPECT_TRUE(manager.IsInActiveSector(crate));
    crate.SetPosition({900, 600, 0});
    const support::ExpectedLog said(fmt::format(
        "Out of sector net for 'crate' (Rigidbody) at (900.0, 600.0, 0.0): body 'crate' at 50.0 m/s (30.0 up), "
        "pushed hardest by 40.0 m/s from SectorManagerTest.cpp:{}",
        hardest));
    EXPECT_FALSE(manager.IsInActiveSector(crate));
}

TEST_F(SectorManagerTest, WithoutAViewerItFollowsTheMainCamera) {
    engine::Object& camera = World().Create("GameCamera");
    camera.Tag = "MainCamera";
    camera.Add<engine::Camera>();
    // This is in sector 0, the corner, so the block has just three neighbours. The height of 10
    // must survive in the centre the manager reports.
    camera.SetPosition({-450, 10, -450});
    SectorManager& manager = World().Create("Sectors").Add<SectorManager>();
    Steps(1);
    EXPECT_EQ(manager.DynamicWorldCenter(), camera.Position());
    EXPECT_THAT(manager.GetAllActiveSectors(), ElementsAre(10, 1, 11, 0, 0));
}

TEST_F(SectorManagerTest, ALaterManagerStaysInertAndNoneIsAnError) {
    EXPECT_THROW(SectorManager::Instance(), std::logic_error);
    SectorManager& first = Make({0, 0, 0});
    SectorManager& second = Make({0, 0, 0});
    EXPECT_EQ(&SectorManager::Instance(), &first);
    second.IsDebug = true;
    Steps(300);
    // The second manager keeps its single -1 even after many refresh periods, with the viewer well
    // inside the grid.
    EXPECT_THAT(second.GetAllActiveSectors(), ElementsAre(-1));
}

}  // namespace
}  // namespace game
