/*
 * Writes a small game into a temporary folder, runs an engine application over it and steps its
 * time for the tests. Start writes the faction tables and the scene and then calls Make; Restart
 * calls Make again over the same folder and preferences. Pointers into the scene do not outlive a
 * Restart.
 */
#include "CombatFixture.h"

#include <fmt/format.h>

#include "game/combat/HitEntity.h"
#include "game/combat/weapons/Weapon.h"

namespace game {

void CombatFixture::Start(const std::string& objects) {
    Write("data/factions/relations.yaml",
          "m_DefaultPlayerRaltions: data/factions/player.yaml\nm_DefaultNPCRelations: data/factions/npcs.yaml\n");
    Write("data/factions/player.yaml",
          "Items:\n  - {NpcFaction: Military, RelationValue: 20}\n  - {NpcFaction: Gang, RelationValue: -20}\n"
          "  - {NpcFaction: Police, RelationValue: 0}\n");
    Write("data/factions/npcs.yaml",
          "Items:\n  - {FirstFaction: Police, SecondFaction: Civilian, TheirRelations: Friendly}\n");
    // The caller's objects are pasted under the same "objects" key, so their indentation has to
    // match that of the fixed ones.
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
    if (withShippedContent)
        settings = engine::ApplicationSettings{{folder.Path(), UPDRAFT_BAKED_CONTENT, UPDRAFT_CONTENT}};
    // The fixture keeps its own share of the store, which is why saved values survive the
    // application.
    settings.Platform.Preferences = store;
    app = std::make_unique<engine::Application>(std::move(settings));
    app->World().LoadScene("Game");
    Frames(3);
}

void CombatFixture::Restart() {
    app->World().Quit();
    // Without this, Make would build the new application while the old one still lived, since the
    // assignment there frees the old one last.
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
    // Rounded to the nearest step: a quotient that comes out just under a whole number would
    // otherwise lose a frame.
    const int frames = static_cast<int>(seconds / engine::Time::kStep + 0.5f);
    Frames(frames, engine::Time::kStep);
}

std::string CombatFixture::Person(const Standing& who) {
    // Doubled braces print as single ones: a health of 50 gives ", Health: {Max: 50}".
    const std::string health = who.Health > 0 ? fmt::format(", Health: {{Max: {}}}", who.Health) : "";
    return fmt::format(
        "  {}:\n    position: [{}, {}, {}]\n    layer: Character\n    components:\n{}      {}\n"
        "      HitEntity: {{Faction: {}{}}}\n",
        who.Name, who.At.x, who.At.y, who.At.z, who.Kinematic ? "      Rigidbody: {IsKinematic: true}\n" : "",
        who.Collider, who.Faction, health);
}

void CombatFixture::HitAtItsDamage(Weapon& weapon) {
    weapon.InflictDamageEvent =
        Weapon::DamageEvent(&weapon, [](Weapon& hitting, HitEntity* owner, HitEntity& victim, const engine::Vec3& at,
                                        const engine::Vec3& direction, float reduction) {
            // The damage is read at the moment of the hit, so a change made to the weapon later
            // still counts.
            victim.OnHit(hitting.WeaponDamageType, owner, hitting.Damage, at, direction, reduction);
        });
}

}  // namespace game
