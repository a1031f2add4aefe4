#include <gmock/gmock.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Application.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/EntityManager.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollDrowning.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/CharacterWaterSensor.h"
#include "game/player/Human.h"
#include "game/player/Player.h"
#include "game/player/abilities/RopeDragAbility.h"
#include "support/ExpectedLog.h"
#include "support/TempFolder.h"

namespace game {
namespace {

/// A body and a ragdoll of hips, chest and head, each bone a rigid body, the wake-up component under the hips.
class RagdollFixture : public testing::Test {
protected:
    RagdollFixture() : app(engine::ApplicationSettings{{folder.Path()}}) {
        engine::World& world = app.World();
        engine::Object& bodyObject = world.Create("Body");
        body = &bodyObject.Add<Human>();
        body->DestroyTime = 7;
        body->Health.Setup(60, 100);
        person = &world.Create("Person").Add<HumanoidStatusNPC>();
        person->Health.Setup(60, 100);
        ragdoll = &world.Create("Ragdoll");
        status = &ragdoll->Add<RagdollStatus>();
        engine::Object& hips = ragdoll->AddChild("metarig").AddChild("hips");
        hips.Add<engine::BoxCollider>();
        hips.Add<engine::Rigidbody>();
        engine::Object& chest = hips.AddChild("spine").AddChild("chest");
        chest.SetLocalPosition({0, 0.6f, 0});
        chest.Add<engine::BoxCollider>();
        chest.Add<engine::Rigidbody>();
        engine::Object& head = chest.AddChild("neck").AddChild("head");
        head.SetLocalPosition({0, 0.6f, 0});
        head.Add<engine::SphereCollider>();
        head.Add<engine::Rigidbody>();
        wakeUper = &hips.AddChild("WakeUper").Add<RagdollWakeUper>();
        app.State<engine::Physics>().SetGravity(engine::kZero);
        Run(0.1f);
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) app.World().Frame(0.02f);
    }
    double Now() const { return app.World().Time().Now(); }

    support::TempFolder folder;
    engine::Application app;
    Human* body = nullptr;  ///< the player's kind of body
    HumanoidStatusNPC* person = nullptr;
    engine::Object* ragdoll = nullptr;
    RagdollStatus* status = nullptr;
    RagdollWakeUper* wakeUper = nullptr;
};

TEST_F(RagdollFixture, InitLaysTheBodyDownNowWithItsOwnDestroyTimeWhateverTheLastUseLeft) {
    // As a ragdoll used before and left getting up, long after its last knock-down.
    wakeUper->CurrentState = RagdollState::Animated;
    Run(3);
    Defence defence;
    defence.SetValue(DamageType::Bullet, 0.5f);
    wakeUper->Init(body->Owner(), 100, 60, defence, Faction::Civilian);
    EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled);
    EXPECT_DOUBLE_EQ(wakeUper->KnockdownTime(), Now());
    EXPECT_FLOAT_EQ(wakeUper->RagDollDestroyTime(), 7);
    EXPECT_EQ(wakeUper->OriginHitEntity(), body);

    // The ragdoll's health is the body's, and each main bone takes hits, the head five times over.
    EXPECT_FLOAT_EQ(status->Health.Current, 60);
    EXPECT_FLOAT_EQ(status->Defence.GetValue(DamageType::Bullet), 0.5f);
    EXPECT_EQ(status->Faction, Faction::Civilian);
    EXPECT_TRUE(EntityManager::Instance().IsLivingRagdoll(status));
    ASSERT_EQ(status->damageRecievers.size(), 3u);
    auto* head = ragdoll->Find("metarig/hips/spine/chest/neck/head")->Get<RagdollDamageReciever>();
    ASSERT_NE(head, nullptr);
    head->OnHit(DamageType::Explosion, nullptr, 4, engine::kZero, engine::kUp);
    EXPECT_FLOAT_EQ(status->Health.Current, 40);
    // Each bone's own rigid body is the one the hits and the rope push.
    for (const char* bone : {"metarig/hips", "metarig/hips/spine/chest", "metarig/hips/spine/chest/neck/head"}) {
        engine::Object* part = ragdoll->Find(bone);
        ASSERT_NE(part->Get<RagdollDamageReciever>(), nullptr) << bone;
        EXPECT_EQ(part->Get<RagdollDamageReciever>()->BodyPartRigidbody(), part->Get<engine::Rigidbody>()) << bone;
    }

    status->DeInit();
    EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_TRUE(status->damageRecievers.empty());
}

TEST_F(RagdollFixture, ANpcBodyGetsUpOnlyOnceItsBonesAreAtRest) {
    wakeUper->Init(body->Owner(), 100, 60, Defence{}, Faction::Civilian);
    const auto slide = [&](float speed) {
        for (const auto& bone : status->Rigidbodies()) bone->SetVelocity({speed, 0, 0});
    };
    // Sliding a little faster than an NPC may get up from, checked once a second after the first.
    for (int second = 0; second < 3; ++second) {
        slide(0.11f);
        Run(1);
        slide(0.11f);
        EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled) << second;
    }
    slide(0.05f);
    Run(1.1f);
    EXPECT_NE(wakeUper->CurrentState, RagdollState::Ragdolled);
}

// A bone wedged against something that keeps driving it (a car creeping on, a kerb it slides along, a gap it
// shakes in) never comes to rest: past the time a stuck player may lie, the player's body gets up where it lies, unless
// it is still flung about. A person's body just waits, however long, until it rests.
TEST_F(RagdollFixture, APlayersBodyThatNeverComesToRestGetsUpOnceItHasLainTooLongAPersonsWaits) {
    struct Case {
        const char* what;
        bool player;
        float speed;
        bool shaking;  ///< its way turned round every step
        bool getsUp;
    };
    for (const Case& c : {Case{"the player pushed along by a creeping car", true, 0.3f, false, true},
                          Case{"the player shaking in a gap", true, 3, true, true},
                          Case{"the player flung along", true, 2, false, false},
                          Case{"a person sliding on a little too fast to rest", false, 0.11f, false, false},
                          Case{"a person pushed along by a creeping car", false, 0.3f, false, false},
                          Case{"a person shaking in a gap", false, 3, true, false}}) {
        wakeUper->Init(c.player ? body->Owner() : person->Owner(), 100, 60, Defence{}, Faction::Civilian);
        ragdoll->SetActive(false);
        ragdoll->SetActive(true);
        const double down = Now();
        double up = -1;
        float way = 1;
        while (Now() - down < RagdollWakeUper::ForceWakeupTime + 3 && up < 0) {
            if (c.shaking) way = -way;
            for (const auto& bone : status->Rigidbodies()) bone->SetVelocity({way * c.speed, 0, 0});
            app.World().Frame(0.02f);
            if (wakeUper->CurrentState != RagdollState::Ragdolled) up = Now() - down;
        }
        EXPECT_EQ(up >= 0, c.getsUp) << c.what << ": up after " << up << " s";
        if (c.getsUp) {
            EXPECT_GT(up, RagdollWakeUper::ForceWakeupTime) << c.what << ": up before it had lain long";
        }
        wakeUper->DeInitRagdoll(false, false, true);
    }
}

/// Hands a bone a contact as the physics would.
struct ContactOf : RagdollDamageReciever {
    static void Enter(RagdollDamageReciever& bone, const engine::Contact& contact) {
        (bone.*(&ContactOf::OnContactEnter))(contact);
    }
};

/// A street of the terrain's layer for a lying body to strike.
engine::BoxCollider& Street(engine::World& world) {
    engine::Object& street = world.Create("Street");
    street.Layer = engine::layers::kTerrain;
    return street.Add<engine::BoxCollider>();
}

/// The bone strikes the street at `approach` metres a second.
void StrikeTheStreet(RagdollDamageReciever& bone, engine::BoxCollider& street, float approach) {
    engine::Contact contact;
    contact.Other = &street;
    contact.RelativeVelocity = {0, approach, 0};
    contact.Points = {{.Point = bone.Owner().Position(), .Normal = {0, 1, 0}}};
    ContactOf::Enter(bone, contact);
}

// A body lying on the ground is hurt by what strikes its bones hard, by the speed it strikes with; a body parting
// from it, however fast, and a soft touch, do it no harm.
TEST_F(RagdollFixture, ABoneIsHurtByAHardKnockAndNeverByABodyPartingFromIt) {
    wakeUper->Init(body->Owner(), 100, 60, Defence{}, Faction::Civilian);
    auto* chest = ragdoll->Find("metarig/hips/spine/chest")->Get<RagdollDamageReciever>();
    ASSERT_NE(chest, nullptr);
    engine::Object& crate = app.World().Create("Crate");
    auto& box = crate.Add<engine::BoxCollider>();
    const struct {
        float approach;  // metres a second along the normal, positive towards the bone
        float loss;
    } cases[] = {{12, 12}, {7, 7}, {-12, 0}, {-30, 0}, {3, 0}};
    for (const auto& c : cases) {
        status->Health.Set(60);
        engine::Contact contact;
        contact.Other = &box;
        contact.RelativeVelocity = {0, 0, c.approach};
        contact.Points = {{.Point = {0, 0.6f, 0}, .Normal = {0, 0, 1}}};
        ContactOf::Enter(*chest, contact);
        EXPECT_FLOAT_EQ(status->Health.Current, 60 - c.loss) << "approach " << c.approach;
    }
}

// The hero's body lying is hurt by the street or a building once, by the first knock harder than the blow that threw
// it down set it going, by as much again as any knock needs: its other limbs coming down, and its bounce back, are
// part of that blow. Laid down again, it may be hurt again. A person's body is hurt by every hard knock.
TEST_F(RagdollFixture, TheHerosLyingBodyIsHurtByTheStreetOnceALyingAPersonsByEveryKnock) {
    Player& hero = app.World().Create("Hero").Add<Player>();
    engine::BoxCollider& ground = Street(app.World());
    struct Knock {
        bool head;
        float approach;  ///< metres a second along the street's normal, towards it
        float loss;
    };
    struct Case {
        const char* what;
        bool hero;
        float thrownAt;  ///< metres a second its bones go as it is laid down
        std::vector<Knock> knocks;
    };
    const Case cases[] = {
        {"the hero tripped", true, 0, {{false, 12, 12}, {true, 9, 0}, {false, 14, 0}}},
        {"the hero thrown hard", true, 10, {{false, 11, 0}, {true, 15, 0}, {false, 20, 20}, {true, 25, 0}}},
        {"the hero laid down again", true, 0, {{true, 9, 9}, {false, 12, 0}}},
        {"a person thrown hard", false, 10, {{false, 11, 11}, {true, 15, 15}, {false, 20, 20}}},
    };
    for (const Case& c : cases) {
        for (engine::Rigidbody* bone : ragdoll->FindAllInChildren<engine::Rigidbody>(true))
            bone->SetVelocity({c.thrownAt, 0, 0});
        wakeUper->Init(c.hero ? hero.Owner() : person->Owner(), 100, 90, Defence{}, Faction::Civilian);
        ASSERT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled);
        RagdollDamageReciever* chest = ragdoll->Find("metarig/hips/spine/chest")->Get<RagdollDamageReciever>();
        RagdollDamageReciever* head = ragdoll->Find("metarig/hips/spine/chest/neck/head")->Get<RagdollDamageReciever>();
        ASSERT_TRUE(chest && head);
        for (const Knock& knock : c.knocks) {
            RagdollDamageReciever& bone = knock.head ? *head : *chest;
            const float before = status->Health.Current;
            StrikeTheStreet(bone, ground, knock.approach);
            EXPECT_FLOAT_EQ(before - status->Health.Current, knock.loss)
                << c.what << ": the " << (knock.head ? "head" : "chest") << " striking at " << knock.approach;
        }
        wakeUper->DeInitRagdoll(false, false, true);
    }
}

// Taken again for a body that cannot get up, so without Init, the ragdoll lies: the last use's wake-up is gone.
TEST_F(RagdollFixture, ARagdollUsedAgainWithoutAWakeUpStaysDown) {
    wakeUper->Init(body->Owner(), 100, 60, Defence{}, Faction::Civilian);
    wakeUper->DeInitRagdoll(false, false, true);
    EXPECT_EQ(status->wakeUper.Get(), nullptr);
    ragdoll->SetActive(false);
    ragdoll->SetActive(true);
    Run(2.5f);
    EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled) << "a body nobody wakes got up";
}

TEST_F(RagdollFixture, ADeadBodyEndsItsRagdollWithItsDeathReportedOnce) {
    // A body of flesh leaves money where it dies, and this scene has none to leave.
    const support::ExpectedLog noMoney("Pickup Money not assigned!");
    body->Initialization(false, true);
    int deaths = 0;
    body->DiedEvent.Add(body, [&] { ++deaths; });
    wakeUper->Init(body->Owner(), 100, 60, Defence{}, Faction::Civilian);
    status->OnHit(DamageType::Bullet, nullptr, 100, engine::kZero, engine::kForward);
    EXPECT_TRUE(status->IsDead());
    EXPECT_TRUE(body->IsDead());
    EXPECT_EQ(deaths, 1);
    EXPECT_FALSE(EntityManager::Instance().IsLivingRagdoll(status));
    EXPECT_EQ(wakeUper->OriginHitEntity(), nullptr) << "the wake-up component forgot the body";
}

// The street kills a body lying by nobody's hand: the death is put down to whoever shot it, on its feet before a bump
// laid it down or as it lay, and never to the one who shot the ragdoll's last body.
TEST_F(RagdollFixture, ABodyTheStreetKillsIsTheKillOfWhoeverShotItNotOfWhoeverShotTheRagdollsLastBody) {
    Player& hero = app.World().Create("Hero").Add<Player>();
    engine::BoxCollider& ground = Street(app.World());
    struct Case {
        const char* what;
        bool shotStanding, shotLying, lastBodyShot;
        bool heros;
    };
    const Case cases[] = {
        {"shot, then bumped down by nobody", true, false, false, true},
        {"shot as it lay", false, true, false, true},
        {"laid down by nobody where the hero shot the last body", false, false, true, false},
    };
    for (const Case& c : cases) {
        if (c.lastBodyShot) {
            auto& last = app.World().Create("Last").Add<HitEntity>();
            last.Health.Setup(100, 100);
            wakeUper->Init(last.Owner(), 100, 100, Defence{}, Faction::Civilian);
            status->OnHit(DamageType::Bullet, &hero, 10, engine::kZero, engine::kForward);
            wakeUper->DeInitRagdoll(false, false, true);
        }
        auto& person = app.World().Create(c.what).Add<HitEntity>();
        person.Health.Setup(100, 100);
        if (c.shotStanding) person.OnHit(DamageType::Bullet, &hero, 30, engine::kZero, engine::kForward);
        person.OnHit(DamageType::Collision, nullptr, 10, engine::kZero, engine::kForward);
        wakeUper->Init(person.Owner(), 100, person.Health.Current, Defence{}, Faction::Civilian);
        RagdollDamageReciever* chest = ragdoll->Find("metarig/hips/spine/chest")->Get<RagdollDamageReciever>();
        ASSERT_NE(chest, nullptr);
        if (c.shotLying) chest->OnHit(DamageType::Bullet, &hero, 10, chest->Owner().Position(), engine::kForward);
        Run(0.3f);
        StrikeTheStreet(*chest, ground, 200);
        ASSERT_TRUE(person.IsDead()) << c.what;
        EXPECT_EQ(person.Killer(), c.heros ? &hero : nullptr) << c.what;
    }
}

TEST_F(RagdollFixture, TheRopeYanksTheHipsOfTheBoneItHoldsTowardsItsSourceAndLaysAGettingUpBodyDown) {
    wakeUper->Init(body->Owner(), 100, 60, Defence{}, Faction::Civilian);
    wakeUper->CurrentState = RagdollState::Animated;
    // Bones apart, so that only the pull moves them.
    for (auto* box : ragdoll->FindAllInChildren<engine::BoxCollider>()) box->SetSize({0.2f, 0.2f, 0.2f});
    ragdoll->Find("metarig/hips/spine/chest/neck/head")->Get<engine::SphereCollider>()->SetRadius(0.1f);
    engine::Object& hero = app.World().Create("Hero");
    hero.SetPosition({0, 0.6f, -10});
    auto& source = hero.Add<engine::Rigidbody>();
    engine::Object* chest = ragdoll->Find("metarig/hips/spine/chest");
    auto* bone = chest->Get<RagdollDamageReciever>();
    ASSERT_NE(bone, nullptr);
    engine::RaycastHit hit;
    hit.Point = chest->Position();
    bone->Drag(hit, source);
    Run(0.02f);
    EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled) << "the body getting up is down again";
    // The pull of ten metres, six times over, and six times the lift: the hips take it, not the bone.
    const engine::Vec3 hips = ragdoll->Find("metarig/hips")->Get<engine::Rigidbody>()->Velocity();
    EXPECT_NEAR(hips.y, 30, 1);
    EXPECT_NEAR(hips.z, -6 * RopeDragAbility::ForceScale(10), 1);
    EXPECT_NEAR(engine::Length(chest->Get<engine::Rigidbody>()->Velocity()), 0, 0.01f);
}

// A ragdoll's root stays where the body was swapped for it; its water sensor measures from the hips, where the body
// lies. Half a metre under the surface it drowns: the body it stood for dies, and it floats up to that surface.
TEST_F(RagdollFixture, ARagdollWhoseHipsLieHalfAMetreUnderTheSurfaceDrownsAndFloatsUpThere) {
    struct Case {
        float depth;
        bool drowns;
    };
    // Bones apart, so that they stay where they are put.
    for (auto* box : ragdoll->FindAllInChildren<engine::BoxCollider>()) box->SetSize({0.2f, 0.2f, 0.2f});
    ragdoll->Find("metarig/hips/spine/chest/neck/head")->Get<engine::SphereCollider>()->SetRadius(0.1f);
    for (const Case c : {Case{0.4f, false}, Case{0.6f, true}}) {
        SCOPED_TRACE(c.depth);
        engine::World& world = app.World();
        engine::Object& sea = world.Create("Sea");
        sea.Layer = engine::LayerNamed("Water");
        sea.SetPosition({0, 2, 0});
        auto& water = sea.Add<engine::BoxCollider>();
        water.SetSize({40, 20, 40});
        water.SetCenter({0, -10, 0});
        water.SetIsTrigger(true);
        engine::Object& hips = *ragdoll->Find("metarig/hips");
        engine::Object& sensorObject = hips.AddChild("Drowning");
        auto& sphere = sensorObject.Add<engine::SphereCollider>();
        sphere.SetRadius(0.2f);
        sphere.SetIsTrigger(true);
        auto& sensor = sensorObject.Add<CharacterWaterSensor>();
        sensor.DepthForDrowning = 0.5f;
        auto& person = world.Create("Person").Add<HitEntity>();
        person.Health.Setup(100, 100);
        wakeUper->Init(person.Owner(), 100, 100, Defence{}, Faction::Civilian);
        // Each case lies down anew: not yet at rest for long enough to get up.
        status->StopRoutines();
        status->SetEnabled(false);
        status->SetEnabled(true);
        // The root high and dry on the quay, the hips in the water below it.
        ragdoll->SetPosition({0, 3, 0});
        hips.SetPosition({0, 2 - c.depth, 0});
        Run(0.6f);
        EXPECT_EQ(status->IsDead(), c.drowns);
        EXPECT_EQ(person.IsDead(), c.drowns);
        auto* floating = hips.Get<RagdollDrowning>();
        ASSERT_EQ(floating != nullptr, c.drowns);
        if (c.drowns) {
            EXPECT_TRUE(floating->IsInit());
            EXPECT_FLOAT_EQ(floating->waterHight, 2) << "it floats at the surface, not at the depth it drowned at";
            EXPECT_EQ(wakeUper->CurrentState, RagdollState::Ragdolled);
        }
        sea.Destroy();
        sensorObject.Destroy();
        person.Owner().Destroy();
        if (floating) floating->Destroy();
        Run(0.1f);
    }
}

}  // namespace
}  // namespace game
