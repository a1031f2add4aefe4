/*
 * Loads two small scenes over the game's own content and checks that the managers of the
 * foundation template become reachable through `Instance()`. The first scene has a camera, which
 * the sector grid follows from its second step; the other has the managers alone. Loading one
 * after the other shows which managers are kept, by comparing addresses taken before and after.
 */
#include <gmock/gmock.h>

#include "engine/render/scene/Camera.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/foundation/app/GameManager.h"
#include "game/foundation/localization/LocalizationManager.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/foundation/timers/MainThreadExecuter.h"
#include "support/TempFolder.h"

namespace game {
namespace {

TEST(FoundationContent, TheManagersOfAScenePutThemselvesInPlace) {
    const support::TempFolder folder;
    folder.Write("scenes/Here.yaml", R"(
objects:
  Managers: {extends: templates/managers/Foundation.yaml}
  Eye: {tag: MainCamera, position: [9, 2, -180], components: {Camera: {}}}
)");
    // The same managers without a camera, so that this load sets new managers against the kept
    // ones.
    folder.Write("scenes/There.yaml", "objects:\n  Managers: {extends: templates/managers/Foundation.yaml}\n");
    engine::Application app({{folder.Path(), UPDRAFT_CONTENT}});
    app.World().LoadScene("Here");
    app.World().Frame(engine::Time::kStep);
    const SectorManager& sectors = SectorManager::Instance();
    EXPECT_EQ(sectors.GetAllActiveSectors().back(), -1);
    // Started before the first step, the grid follows the scene's own camera: column 10, row 6 of the 50 m grid.
    app.World().Frame(engine::Time::kStep);
    EXPECT_EQ(sectors.GetAllActiveSectors().back(), 10 + 20 * 6);
    EXPECT_NO_THROW(PoolManager::Instance());
    ASSERT_NE(MainThreadExecuter::Instance(), nullptr);
    ASSERT_NE(LocalizationManager::Instance(), nullptr);
    EXPECT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(LocalizationManager::Instance()->GetCurrentLanguageType(), LanguageType::En);
    // The English text equals its key, so it is the Russian line below that proves a table was
    // used.
    EXPECT_EQ(LocalizationManager::Instance()->Translate("Auto"), "Auto");
    LocalizationManager::Instance()->ChangeLanguage(LanguageType::Ru);
    EXPECT_EQ(LocalizationManager::Instance()->Translate("Auto"), "Авто");

    // The kept ones stay the same through a load; the scene's own are made again.
    const MainThreadExecuter* queue = MainThreadExecuter::Instance();
    const PoolManager* pool = &PoolManager::Instance();
    app.World().LoadScene("There");
    app.World().Frame(engine::Time::kStep);
    EXPECT_EQ(MainThreadExecuter::Instance(), queue);
    // `pool` serves as an address to compare; its object went with the first scene and must not be
    // dereferenced here.
    EXPECT_NE(&PoolManager::Instance(), pool);
    EXPECT_EQ(app.World().FindAllOfType<LocalizationManager>().size(), 1u);
}

}  // namespace
}  // namespace game
