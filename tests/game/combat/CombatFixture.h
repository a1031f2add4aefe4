#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace game {

class Weapon;

/// A game scene with the counters, the faction tables (soldiers friendly to the player, gangs hostile), the
/// pool and the hit-scan service, over a store that outlives a restart.
class CombatFixture : public testing::Test {
protected:
    /// Extra objects of the scene go in `objects`, YAML indented by two.
    void Start(const std::string& objects = {});
    void Restart();
    engine::World& World() const { return app->World(); }
    engine::Object& Find(std::string_view path) const;
    template <class T>
    T& Get(std::string_view path) const {
        T* found = Find(path).Get<T>();
        if (!found) throw std::logic_error("no such component at " + std::string(path));
        return *found;
    }
    void Frames(int count, float seconds = 1.0f / 60);
    /// Advances game time by `seconds` in frames of a physics step.
    void Play(float seconds);
    void Write(const std::string& name, const std::string& text) const { folder.Write(name, text); }
    /// Makes the weapon's hits land at its own damage, as a holder of it does.
    static void HitAtItsDamage(Weapon& weapon);

    /// Someone to hit, on the Character layer.
    struct Standing {
        std::string_view Name;
        engine::Vec3 At;
        std::string_view Faction;
        float Health = 0;  ///< 0 for the entity's own
        std::string_view Collider = "BoxCollider: {Size: [0.6, 1.8, 0.6]}";
        bool Kinematic = false;
    };
    /// The object of the scene for `Start`; children may follow it, indented as its own.
    static std::string Person(const Standing& who);

    bool withShippedContent = false;  ///< the game's own templates and models behind the test's own files
    support::TempFolder folder;
    std::shared_ptr<engine::Preferences> store = std::make_shared<engine::Preferences>();
    std::unique_ptr<engine::Application> app;

private:
    void Make();
    std::string scene;
};

}  // namespace game
