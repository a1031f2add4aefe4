/*
 * Builds the test street out of YAML text: templates, faction tables and a scene are written as
 * files, and the real loader, pool and managers then run on them. SetUp only writes the files;
 * StartStreet starts a scene whose managers name them by path, so a test that wants another table
 * or template writes it between the two. After that the helpers work by a template's bare file
 * name, through the pool that the scene's managers hold. Copies carry the template's name with
 * "(Clone)" after it, which is how they are found and counted.
 */
#include "PeopleFixture.h"

#include "engine/assets/Assets.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "game/foundation/pool/PoolManager.h"
#include "support/MeleeYaml.h"

namespace game {

void PeopleFixture::SetUp() {
    // At -15 the gang is below the -10 where a relation turns hostile, so it is the player's enemy
    // from the start; the other two begin neutral at 0.
    folder.Write("data/players.yaml", R"(Items:
  - {NpcFaction: Gang, RelationValue: -15}
  - {NpcFaction: Civilian, RelationValue: 0}
  - {NpcFaction: Police, RelationValue: 0}
)");
    // Each pair is listed once and is meant for both directions. Gang with gang needs no row,
    // since members of one faction count as friends.
    folder.Write("data/npcs.yaml", R"(Items:
  - {FirstFaction: Police, SecondFaction: Civilian, TheirRelations: Friendly}
  - {FirstFaction: Gang, SecondFaction: Police, TheirRelations: Hostile}
  - {FirstFaction: Gang, SecondFaction: Civilian, TheirRelations: Hostile}
)");
    folder.Write("data/relations.yaml",
                 "m_DefaultPlayerRaltions: data/players.yaml\nm_DefaultNPCRelations: data/npcs.yaml\n");
    folder.Write("templates/simple.yaml", "components:\n  SimpleHumanoidController: {}\n");
    // The distances are ones the tests reckon with: a fighter with his bat stops 2 m short of
    // MeleeAttackDistance, so 3.4 brings him to 1.4 m from his victim.
    folder.Write("templates/smart.yaml", R"(components:
  SmartHumanoidController: {RunSpeed: 1, MeleeWeaponDistance: 2, MeleeAttackDistance: 3.4}
  SmartHumanoidAnimationController: {MoveSpeedMultiplier: 4, GroundLayerMask: [Default]}
  SmartHumanoidWeaponController: {}
)");
    // Apart from WaitsToBeSeen the values equal those of smart.yaml, so a difference in behaviour
    // between the two comes from that flag alone. Change them together.
    folder.Write("templates/unseen.yaml", R"(components:
  SmartHumanoidController: {RunSpeed: 1, MeleeWeaponDistance: 2, MeleeAttackDistance: 3.4, WaitsToBeSeen: true}
  SmartHumanoidAnimationController: {MoveSpeedMultiplier: 4, GroundLayerMask: [Default]}
  SmartHumanoidWeaponController: {}
)");
    // The flag is false here so that a test can see a guard post turn it on for its guard, and see
    // it false again once the controller has gone back to the pool.
    folder.Write("templates/guard.yaml", R"(components:
  SmartHumanoidController: {IsFCKingManiac: false}
  SmartHumanoidAnimationController: {GroundLayerMask: [Default]}
  SmartHumanoidWeaponController: {}
)");
    // A weapon set whose first child is a gun of 9 mm rounds with a reach of 12 m, its muzzle at the chest ahead.
    const auto gunSet = [](const char* gun, const char* fields) {
        // `fields` lands inside the braces of RangedWeapon, so it must be comma-separated pairs
        // without braces. The text ends with a line break inside `children`, which lets a caller
        // append another weapon, indented by two, as a sibling of the gun.
        return std::string("components:\n  WeaponForSmartHumanoidNPC: {}\nchildren:\n  ") + gun +
               ":\n    components:\n      RangedWeapon: {AmmoType: mm9, WeaponDamageType: Bullet, "
               "RangedFireDistanceNPC: 12, " +
               fields + "}\n    children:\n      Muzzle: {position: [0, 1.2, 0.4]}\n";
    };
    // The pistol is meant to run dry: 2 rounds loaded and 4 spare, at 10 damage each, take at most
    // 60 of a person's 100 health, so the victim is still alive when the thug turns to his bat.
    // DamageTrigger and .Trigger must carry the same name.
    folder.Write(
        "templates/gunset.yaml",
        gunSet("Pistol", "Damage: 10, AttackDelay: 0.5, AmmoCartridgeCapacity: 2, AmmoOutOfCartridgeCount: 4") +
            "  Bat:\n" +
            support::MeleeWithReach({.Weapon = "Damage: 20, AttackDelay: 1, MeleeAnimations: [{AnimationState: "
                                               "DoubleArmHit1, DamageTrigger: Reach, AnimationLength: 0.5}]",
                                     .Trigger = "Reach",
                                     .At = {0, 1, 0.8f},
                                     .Radius = 0.6f},
                                    4));
    // A person's ragdoll as the game's is built: a body on each bone that takes damage, and the thighs, joined, 70 kg
    // in all, laid out as a person stands, its bones on the layer the game lays them on, and its water sensor on the
    // hips, as the city's has.
    folder.Write("templates/ragdoll.yaml", R"(components:
  RagdollStatus: {}
  RagdollWakeUper: {WakeUpFromChestAnimLength: 1, WakeUpFromBackAnimationLength: 1}
children:
  metarig:
    children:
      hips:
        layer: SmallDynamic
        position: [0, 0.98, 0]
        components:
          BoxCollider: {Size: [0.32, 0.22, 0.2], Center: [0, 0.04, 0]}
          Rigidbody: {Mass: 14, AngularDrag: 0.5}
        children:
          Drowning:
            components:
              SphereCollider: {Radius: 0.2, IsTrigger: true}
              CharacterWaterSensor: {DepthForDrowning: 0.5}
          spine:
            position: [0, 0.12, 0]
            children:
              chest:
                layer: SmallDynamic
                position: [0, 0.18, 0]
                components:
                  BoxCollider: {Size: [0.36, 0.32, 0.2], Center: [0, 0.1, 0]}
                  Rigidbody: {Mass: 20, AngularDrag: 0.5}
                  ConeTwistJoint: {ConnectedBody: ../.., Axis: [0, 1, 0], TwistLimit: 15, SwingLimit1: 30, SwingLimit2: 25}
                children:
                  head:
                    layer: SmallDynamic
                    position: [0, 0.3, 0]
                    components:
                      SphereCollider: {Radius: 0.11, Center: [0, 0.1, 0]}
                      Rigidbody: {Mass: 5, AngularDrag: 0.5}
                      ConeTwistJoint: {ConnectedBody: .., Axis: [0, 1, 0], TwistLimit: 30, SwingLimit1: 35, SwingLimit2: 35}
                  upper_arm.R:
                    layer: SmallDynamic
                    position: [0.22, 0.15, 0]
                    components:
                      CapsuleCollider: {Radius: 0.05, Height: 0.5, Center: [0, -0.24, 0]}
                      Rigidbody: {Mass: 4, AngularDrag: 0.5}
                      ConeTwistJoint: {ConnectedBody: .., Axis: [0, -1, 0], TwistLimit: 30, SwingLimit1: 80, SwingLimit2: 80}
                  upper_arm.L:
                    layer: SmallDynamic
                    position: [-0.22, 0.15, 0]
                    components:
                      CapsuleCollider: {Radius: 0.05, Height: 0.5, Center: [0, -0.24, 0]}
                      Rigidbody: {Mass: 4, AngularDrag: 0.5}
                      ConeTwistJoint: {ConnectedBody: .., Axis: [0, -1, 0], TwistLimit: 30, SwingLimit1: 80, SwingLimit2: 80}
          thigh.R:
            layer: SmallDynamic
            position: [0.095, -0.05, 0]
            components:
              CapsuleCollider: {Radius: 0.07, Height: 0.44, Center: [0, -0.21, 0]}
              Rigidbody: {Mass: 8, AngularDrag: 0.5}
              ConeTwistJoint: {ConnectedBody: .., Axis: [0, -1, 0], TwistLimit: 15, SwingLimit1: 60, SwingLimit2: 30}
            children:
              shin.R:
                layer: SmallDynamic
                position: [0, -0.42, 0]
                components:
                  CapsuleCollider: {Radius: 0.055, Height: 0.46, Center: [0, -0.22, 0]}
                  Rigidbody: {Mass: 3.5, AngularDrag: 0.5}
                  HingeJoint: {ConnectedBody: .., UseLimits: true, MinAngle: 0, MaxAngle: 130}
          thigh.L:
            layer: SmallDynamic
            position: [-0.095, -0.05, 0]
            components:
              CapsuleCollider: {Radius: 0.07, Height: 0.44, Center: [0, -0.21, 0]}
              Rigidbody: {Mass: 8, AngularDrag: 0.5}
              ConeTwistJoint: {ConnectedBody: .., Axis: [0, -1, 0], TwistLimit: 15, SwingLimit1: 60, SwingLimit2: 30}
            children:
              shin.L:
                layer: SmallDynamic
                position: [0, -0.42, 0]
                components:
                  CapsuleCollider: {Radius: 0.055, Height: 0.46, Center: [0, -0.22, 0]}
                  Rigidbody: {Mass: 3.5, AngularDrag: 0.5}
                  HingeJoint: {ConnectedBody: .., UseLimits: true, MinAngle: 0, MaxAngle: 130}
)");
    // Assembles a person's template from the parts that differ. `weapons` is pasted straight after
    // the temper inside the same braces, so it is either empty or starts with a comma: "Agressive"
    // and ", UsingWeapons: templates/gunset.yaml" give two entries of SpecificNPCLinks. `smart` is
    // the bare file name of the fighting controller's template.
    const auto person = [](const char* faction, const char* temper, const char* smart, const char* weapons) {
        // Tests count on the 100 health and on the 5 seconds a corpse lies. Only Simple and Smart
        // controllers are listed, so asking for another kind throws.
        return std::string(
                   "layer: Character\ncomponents:\n  Rigidbody: {Mass: 70, RotationLocks: 7}\n"
                   "  CapsuleCollider: {Radius: 0.3, Height: 1.8, Center: [0, 0.9, 0]}\n"
                   "  SpecificNPCLinks: {SmartActionType: ") +
               temper + weapons +
               "}\n"
               "  HumanoidStatusNPC: {Faction: " +
               faction +
               ", Health: {Max: 100}, NpcShootVectorOffset: [0, 1.2, 0], Ragdoll: templates/ragdoll.yaml, "
               "RagdollDestroyTime: 5}\n"
               "  HumanoidNPC:\n    QuietControllerType: Simple\n    NPCRigidbody: .\n    Controllers:\n"
               "      - {ControllerType: Simple, Controller: templates/simple.yaml}\n"
               "      - {ControllerType: Smart, Controller: templates/" +
               smart + ".yaml}\n";
    };
    folder.Write("templates/civilian.yaml", person("Civilian", "Coward", "smart", ""));
    folder.Write("templates/thug.yaml", person("Gang", "Agressive", "smart", ", UsingWeapons: templates/gunset.yaml"));
    // Weak but lasting fire: a round of 2 damage every 0.25 s is about 32 damage in 4 s, so the
    // victim outlives the time a test watches him, and 100 loaded rounds last some 25 s.
    folder.Write(
        "templates/rifleset.yaml",
        gunSet("Rifle", "Damage: 2, AttackDelay: 0.25, AmmoCartridgeCapacity: 100, AmmoOutOfCartridgeCount: 100"));
    folder.Write("templates/lurker.yaml",
                 person("Gang", "Agressive", "unseen", ", UsingWeapons: templates/rifleset.yaml"));
    // Shares the lurker's controller but carries the thug's set, because it needs the bat for
    // close quarters.
    folder.Write("templates/batbot.yaml",
                 person("Gang", "Agressive", "unseen", ", UsingWeapons: templates/gunset.yaml"));
    folder.Write("templates/guardsman.yaml", person("Gang", "Agressive", "guard", ""));
    // The four pickups from here on are listed by path in StartStreet, so a renamed file has to be
    // renamed there too.
    folder.Write("templates/money.yaml",
                 "components:\n  MoneyPickup: {}\n  SphereCollider: {Radius: 0.5, IsTrigger: true}\n");
    folder.Write("templates/kit.yaml", "components:\n  HealthPickup: {HealthPackType: Large}\n");
    folder.Write("templates/plates.yaml", "components:\n  BodyArmorPickUp: {}\n");
    folder.Write("templates/rounds.yaml", "components:\n  BulletsPickup: {BulletType: mm9}\n");
}

// `objects` is appended to the mapping that holds Managers and Ground, hence its indent of two;
// empty text leaves a bare street.
void PeopleFixture::StartStreet(const std::string& objects) {
    // The ground box is 1 m thick about y = -0.5, so its top is at y = 0, where people are set
    // down. It reaches 100 m from the origin along x and z; beyond that there is nothing to stand
    // on.
    Start(
        "  Managers:\n    components:\n      PoolManager: {}\n"
        "      FactionsManager: {m_RelationManager: data/relations.yaml}\n"
        "      PickUpManager: {Pickups: [templates/money.yaml, templates/kit.yaml, templates/plates.yaml, "
        "templates/rounds.yaml]}\n"
        "      TargetManager: {ShootingLayerMask: [Default, Character]}\n"
        "  Ground: {position: [0, -0.5, 0], components: {BoxCollider: {Size: [200, 1, 200]}}}\n" +
        objects);
}

// Gives null when the pool has reached its cap for this template, so callers that cap it must
// check. The copy belongs to the pool and goes back through ReturnToPool.
engine::Object* PeopleFixture::Spawn(const std::string& name, const engine::Vec3& at) {
    auto prefab = app->Assets().Get<engine::Template>("templates/" + name + ".yaml");
    return Pool().GetFromPool(*prefab, at, engine::kIdentity);
}

// The visit runs on after a match, so the null check is what keeps the first object of several
// with the same name. A pooled copy is asked for as "ragdoll(Clone)", and null means there is
// none.
engine::Object* PeopleFixture::Named(const std::string& name) const {
    engine::Object* found = nullptr;
    World().VisitRoots([&](engine::Object& root) {
        root.Visit([&](engine::Object& object) {
            if (found == nullptr && object.Name == name) found = &object;
        });
    });
    return found;
}

PoolManager& PeopleFixture::Pool() const {
    return PoolManager::Instance();
}

// Needs a started street. A cap of 0 makes the next request for a copy fail, as a full pool would;
// a cap of 1 makes successive users share one body.
void PeopleFixture::CapPool(const std::string& name, int most) const {
    auto prefab = app->Assets().Get<engine::Template>("templates/" + name + ".yaml");
    Pool().InitCustomConfig({.Prefab = &prefab->Root(), .InitialCount = 0, .MaximumCount = most});
}

// A copy must be both lent out and active to count, so a person hidden while his ragdoll lies in
// his place is left out.
int PeopleFixture::InUse(const std::string& name) const {
    int count = 0;
    World().VisitRoots([&](engine::Object& root) {
        root.Visit([&](engine::Object& object) {
            if (object.Name == name + "(Clone)" && object.ActiveInHierarchy() && Pool().IsInUse(object)) ++count;
        });
    });
    return count;
}

// 50 steps make one second, so Steps(300) is 6 s; the tests that call Frames without a step count
// 60 to the second.
void PeopleFixture::Steps(int count) {
    Frames(count, engine::Time::kStep);
}

}  // namespace game
