#include "CombatFixture.h"

namespace game {

void CombatFixture::Start(const std::string& objects) {
    Write("data/factions/relations.yaml",
          "m_DefaultPlayerRaltions: data/factions/player.yaml\nm_DefaultNPCRelations: data/factions/npcs.yaml\n");
    Write("data/factions/player.yaml",
          "Items:\n  - {NpcFaction: Military, RelationValue: 20}\n  - {NpcFaction: Gang, RelationValue: -20}\n"
          "  - {NpcFaction: Police, RelationValue: 0}\n");
    Write("data/factions/npcs.yaml",
          "Items:\n  - {FirstFaction: Police, SecondFaction: Civilian, TheirRelations: Friendly}\n");
    Write("scenes/Game.yaml",
          "objects:\n"
          "  Counters: {components: {PlayerInfoManager: {}, LevelManager: {}}}\n"
          "  Rules: {components: {FactionsManager: {m_RelationManager: data/factions/relations.yaml}}}\n"
          "  Managers: {components: {PoolManager: {}, TargetManager: {}}}\n" +
              objects);
    Make();
}

void CombatFixture::Make() {
    engine::ApplicationSettings settings{{folder.Path()}};
    settings.Platform.Preferences = store;
    app = std::make_unique<engine::Application>(std::move(settings));
    app->World().LoadScene("Game");
    Frames(3);
}

void CombatFixture::Restart() {
    app->World().Quit();
    app.reset();
    Make();
}

engine::Object& CombatFixture::Find(std::string_view path) const {
    engine::Object* found = app->World().Find(path);
    if (!found) throw std::logic_error("no object at " + std::string(path));
    return *found;
}

void CombatFixture::Frames(int count, float seconds) {
    for (int i = 0; i < count; ++i) app->World().Frame(seconds);
}

void CombatFixture::Play(float seconds) {
    const int frames = static_cast<int>(seconds / engine::Time::kStep + 0.5f);
    Frames(frames, engine::Time::kStep);
}

}  // namespace game
