#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/Renderer.h"
#include "engine/scene/Layers.h"
#include "engine/scene/World.h"
#include "game/combat/HitEntity.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/controllers/SmartHumanoidController.h"
#include "game/npc/ragdoll/RagdollDamageReciever.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/status/HumanoidStatusNPC.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"
#include "game/player/abilities/SuperKick.h"
#include "game/traffic/Autopilot.h"
#include "game/traffic/TrafficManager.h"
#include "game/ui/panels/UniversalYesNoPanel.h"
#include "game/world/respawn/ObjectRespawner.h"
#include "support/PlayTest.h"

namespace support {
namespace {

/// The robots in disguise met as a newcomer meets them: through the menu to the city, standing about, knocked out
/// and back at the hospital.
class RobotsPlay : public PlayTest {
protected:
    /// A first start: the privacy question accepted, through the benchmark to the menu, `inMenu` seconds there, then
    /// Play into the city, where `play` notes when it began; a second on, every hurt of the `hero` is listened to.
    void FromTheStartIntoTheCity(float inMenu) {
        Launch();
        ASSERT_TRUE(WaitFor([&] { return PolicyAsked(); }, 2));
        Frames(10);
        Click("Interface/Policy/Card/Buttons/Accept");
        for (int quarter = 0; quarter < 60 && SceneName() != "Menu"; ++quarter) SecondsUndrawn(0.25f);
        ASSERT_EQ(SceneName(), "Menu");
        SecondsUndrawn(inMenu);
        Frames(1);
        Click("Interface/Main/Buttons/Play");
        ASSERT_TRUE(WaitFor([&] { return SceneName() == "Game"; }, 5));
        play = World().Time().Now();
        SecondsUndrawn(1);
        hero = game::PlayerManager::Instance()->Player.Get();
        ASSERT_NE(hero, nullptr);
        Listen(*hero);
    }
    /// The robots' first wait, and the wait between their waves, set to `seconds` for this play: the traffic takes it
    /// when it wakes, ten seconds into the city, so it is set before that.
    void RobotsWait(float seconds) {
        auto* traffic = game::TrafficManager::Find();
        ASSERT_NE(traffic, nullptr);
        ASSERT_FALSE(traffic->Awaked()) << "the traffic woke with the city's own wait before the play set it";
        traffic->TransformerSpawnCooldown = seconds;
    }
    /// Whether the middle of a body standing at `feet` is in the main camera's picture.
    static bool InPicture(const engine::Vec3& feet) {
        const engine::Camera* camera = engine::Camera::Main();
        if (!camera) return false;
        const engine::Vec3 at = camera->WorldToViewportPoint(feet + engine::Vec3(0, 1.2f, 0));
        return at.z > 0 && at.x > 0 && at.x < 1 && at.y > 0 && at.y < 1;
    }
    /// How far the deepest of a robot's hands, elbows, feet and knees reaches into the body of the hero standing at
    /// `feet`, metres: within his trunk's half-width of the line up his middle, from ankle to crown; 0 when none does.
    static float LimbIn(const engine::Object& robot, const engine::Vec3& feet, std::string* which = nullptr) {
        static const std::set<std::string> limbs{"grip.L",    "grip.R", "hand.L", "hand.R", "forearm.L",
                                                 "forearm.R", "foot.L", "foot.R", "shin.L", "shin.R"};
        float deepest = 0;
        const std::function<void(const engine::Object&)> walk = [&](const engine::Object& at) {
            if (limbs.contains(at.Name)) {
                const engine::Vec3 joint = at.Position();
                const float up = std::clamp(joint.y - feet.y, kAnkle, kCrown);
                const float in = kTrunk - engine::Distance(joint, feet + engine::Vec3(0, up, 0));
                if (in > deepest) {
                    deepest = in;
                    if (which) *which = at.Name;
                }
            }
            for (const auto& child : at.Children()) walk(*child);
        };
        walk(robot);
        return deepest;
    }
    /// Robots out in the city: their cars on the way, those on foot and those knocked down who will get up.
    int RobotsOut() {
        int out = 0;
        for (auto* pilot : World().FindAllOfType<game::TransformerAutopilot>())
            if (pilot->IsWorking() && pilot->Vehicle()) ++out;
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (!npc->Get<game::Transformer>()) continue;
            const auto* status = dynamic_cast<const game::HumanoidStatusNPC*>(npc->StatusNpc.Get());
            if (npc->Owner().ActiveInHierarchy() || (status && status->LiesAsRagdoll() && !status->IsDead())) ++out;
        }
        return out;
    }
    /// Listens to every hurt of the hero: by whom, and whether the one who did it was in the picture then.
    struct Hurt {
        std::string by;
        const engine::Object* body = nullptr;
        bool robot = false;
        bool inPicture = false;
        double at = 0;
        int kind = 0;  ///< of damage
        float damage = 0;
        double sinceInPicture = -1;          ///< seconds since the one who did it was last in the picture; -1 never
        double stretch = 0;                  ///< seconds it had been in the picture until then, gaps of a moment aside
        engine::Vec3 where = engine::kZero;  ///< in the picture: shares of its width and height, and depth
        bool beforeTheLens = false;          ///< the one who did it stood faded by the camera, before its lens
    };
    void Listen(game::Player& player) {
        player.DamageEvent.Add(&player, [this, &player](float damage, game::HitEntity* attacker) {
            if (damage <= 0) return;
            Hurt hurt;
            hurt.at = World().Time().Now();
            hurt.kind = static_cast<int>(player.LastDamageType);
            hurt.damage = damage;
            if (attacker) {
                hurt.by = attacker->Owner().Name;
                const engine::Object* body = &attacker->Owner();
                while (body->Parent() && !body->Get<game::BaseNPC>()) body = body->Parent();
                hurt.body = body;
                // Who he is and why he fights: his controller, his temper and his grudges.
                if (const auto* npc = body->Get<game::BaseNPC>()) {
                    hurt.by += fmt::format(" of faction {}, controller {}", static_cast<int>(attacker->Faction),
                                           static_cast<int>(npc->CurrentControllerType()));
                    if (const auto* smart =
                            dynamic_cast<const game::SmartHumanoidController*>(npc->CurrentController())) {
                        hurt.by += fmt::format(", maniac {}, {} grudges", smart->IsFCKingManiac,
                                               smart->PersonalTargets().size());
                        for (const auto& grudge : smart->PersonalTargets())
                            if (grudge) hurt.by += fmt::format(" {} ({})", grudge->Owner().Name, grudge->Owner().Tag);
                    }
                }
                hurt.robot = body->Get<game::Transformer>() != nullptr;
                for (const engine::Renderer* drawn : body->FindAllInChildren<engine::Renderer>())
                    hurt.beforeTheLens = hurt.beforeTheLens || drawn->Alpha() < game::kShownWhole;
                const auto last = inPictureAt.find(body);
                hurt.sinceInPicture = last == inPictureAt.end() ? -1 : hurt.at - last->second;
                if (const auto since = inPictureSince.find(body);
                    since != inPictureSince.end() && last != inPictureAt.end())
                    hurt.stretch = last->second - since->second;
                hurt.inPicture = InPicture(body->Position()) ||
                                 (last != inPictureAt.end() &&
                                  hurt.at - last->second <= game::SmartHumanoidController::kSeenFor + kWindUp + kTick);
                if (const engine::Camera* camera = engine::Camera::Main())
                    hurt.where = camera->WorldToViewportPoint(body->Position() + engine::Vec3(0, 1.2f, 0));
            }
            hurts.push_back(hurt);
        });
    }
    /// Tenths of a second until he is hurt or `seconds` pass, noting when each robot was last in the picture.
    void WaitForAHurt(float seconds) {
        for (float waited = 0; waited < seconds && hurts.empty(); waited += kTick) {
            SecondsUndrawn(kTick);
            for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
                if (npc->Owner().ActiveInHierarchy() && npc->Get<game::Transformer>() && InPicture(npc->Position())) {
                    if (!pictured && game::ShownToThePlayer(npc->Owner(), npc->Position() + engine::Vec3(0, 1.4f, 0),
                                                            engine::kAllLayers)) {
                        pictured = true;
                        Frames(1);
                        Screenshot("a-robot-comes-into-sight");
                    }
                    inPictureAt[&npc->Owner()] = World().Time().Now();
                }
        }
    }

    /// `seconds` of standing about in which nobody hurts him and no robot comes out, counted from `since` in what
    /// a failure tells; then a picture `shot`.
    void LeftAlone(float seconds, double since, std::string_view shot) {
        WaitForAHurt(seconds);
        EXPECT_TRUE(hurts.empty()) << "hurt " << hurts.front().at - since << " s in by " << hurts.front().by;
        EXPECT_EQ(RobotsOut(), 0) << "a robot came within " << World().Time().Now() - since << " s";
        Frames(1);
        Screenshot(shot);
    }

    /// Notes every NPC in the picture now, and when the stretch in it that this continues began.
    void NoteWhoIsInPicture() {
        const double now = World().Time().Now();
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (!npc->Owner().ActiveInHierarchy() || !InPicture(npc->Position())) continue;
            const engine::Object* body = &npc->Owner();
            const auto last = inPictureAt.find(body);
            if (last == inPictureAt.end() || now - last->second > game::SmartHumanoidController::kSeenFor + kFrame)
                inPictureSince[body] = now;
            inPictureAt[body] = now;
        }
    }

    /// The NPC that the respawner at `path` keeps in the city.
    const engine::Object* Held(const char* path) const {
        const engine::Object* point = World().Find(path);
        const auto* spawner = point ? point->Get<game::ObjectRespawner>() : nullptr;
        return spawner ? spawner->ControlledObject() : nullptr;
    }

    /// One round of a newcomer's walk about the city: a walk, a sprint and a walk of two seconds each, then a look
    /// about, now one way, now the other, and every third round right round, as a newcomer takes in the city.
    /// `playFor` plays on for the seconds given; `eachLookFrame` is called on every frame of the look.
    void NewcomersRound(int round, const std::function<void(float)>& playFor,
                        const std::function<void()>& eachLookFrame) {
        Press(engine::Key::W);
        playFor(2);
        Press(engine::Key::Shift);
        playFor(2);
        Release(engine::Key::Shift);
        playFor(2);
        Release(engine::Key::W);
        const float turn = (round % 3 == 2 ? 480.0f : 160.0f) * (round % 2 == 0 ? 1 : -1);
        for (int step = 0; step < 8; ++step) {
            MoveMouse({turn / 8, 0});
            Frames(1);
            eachLookFrame();
        }
        playFor(1);
    }

    /// The robots' first wave met as a newcomer meets it, one who only stands and looks about and one who walks and
    /// sprints: for a minute from the first robot's blow, every time he is laid down is followed, by what, how far he
    /// is thrown, how long he lies, and what strikes him lying and as he rises. A smash throws him a few metres, not
    /// across the street, and once up he has a moment on his feet to run or take off before a robot lays him down
    /// again: thrown some twenty metres to get up among them and be smashed down again, a newcomer went down four times
    /// in a minute and was out without once standing free. One who only stands there is still on his feet at the end of
    /// that minute: smashed down every eight seconds, a third of his health each time, he was out in twenty-five. And
    /// the robots that fight him keep to where their blows reach him, none with a hand or foot in his body.
    void MeetTheFirstWave(bool runs) {
        ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
        ASSERT_NO_FATAL_FAILURE(RobotsWait(20));

        struct Fall {
            double at = 0;
            std::string cause;  ///< the hurt that laid him down
            bool smash = false;
            engine::Vec3 from = engine::kZero;
            engine::Vec3 upAt = engine::kZero;
            float fastest = 0;  ///< the hips' speed in the first half second
            double lay = -1;    ///< seconds until he stood again; -1 never
            int hitsLying = 0;
        };
        std::vector<Fall> falls;
        double roseAt = -engine::kInfinity;
        std::vector<std::string> soonAfterRising;  ///< what laid him down again within the grace
        const engine::Object* lyingIn = nullptr;
        engine::Vec3 stood = hero->Owner().Position();
        std::optional<double> firstBlow;
        int robotsMet = 0;
        size_t seenHurts = 0;
        std::vector<game::RagdollStatus*> heard;
        bool out = false;
        float deepest = 0;  ///< the farthest a robot's limb reached into him standing, metres
        std::string deepestLimb;
        double deepestAt = 0;
        int limbShots = 0;
        const auto follow = [&] {
            const double now = World().Time().Now();
            // How near the robots that fight him come: one beside him fighting an officer may stand closer.
            if (!hero->CurrentRagdoll() && !hero->IsDead()) {
                for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
                    const auto* smart = dynamic_cast<const game::SmartHumanoidController*>(npc->CurrentController());
                    if (!npc->Owner().ActiveInHierarchy() || !npc->Get<game::Transformer>() || !smart ||
                        smart->EnemyTarget() != hero)
                        continue;
                    std::string limb;
                    const float in = LimbIn(npc->Owner(), hero->Owner().Position(), &limb);
                    if (in <= deepest) continue;
                    deepest = in;
                    deepestLimb = limb;
                    deepestAt = now - play;
                    if (in > kLimbIn && limbShots < 2) {
                        Frames(1);
                        Screenshot(fmt::format("a-robots-{}-{:.0f}-cm-into-him", limb, in * 100));
                        ++limbShots;
                    }
                }
            }
            for (; seenHurts < hurts.size(); ++seenHurts) {
                const Hurt& hurt = hurts[seenHurts];
                if (hurt.robot && !firstBlow) {
                    firstBlow = hurt.at;
                    Frames(1);
                    Screenshot("the-first-blow");
                }
            }
            engine::Object* ragdoll = hero->CurrentRagdoll();
            const engine::Object* hips = ragdoll ? ragdoll->Find("metarig/hips") : nullptr;
            if (ragdoll && ragdoll != lyingIn) {
                Fall fall;
                fall.at = now - play;
                fall.from = stood;
                // A blow: the smash or the fists, which spare him as he rises, where a shot does not.
                bool blow = false;
                if (!hurts.empty() && now - hurts.back().at < 0.2) {
                    const Hurt& last = hurts.back();
                    fall.smash = last.robot && last.kind == static_cast<int>(game::DamageType::Explosion);
                    blow = fall.smash || last.kind == static_cast<int>(game::DamageType::MeleeHit);
                    fall.cause = fmt::format("{} (kind {})", last.by, last.kind);
                } else {
                    fall.cause = "nothing that struck him";
                }
                if (now - roseAt < kRiseGrace && firstBlow && blow) soonAfterRising.push_back(fall.cause);
                falls.push_back(fall);
                // His lying body takes what strikes him while he lies.
                auto* status = ragdoll->FindInChildren<game::RagdollStatus>(true);
                if (status && std::ranges::find(heard, status) == heard.end()) {
                    heard.push_back(status);
                    status->DamageEvent.Add(status, [&, status](float damage, game::HitEntity* by) {
                        if (damage > 0 && by && hero->CurrentRagdoll() == &status->Owner() && !falls.empty())
                            ++falls.back().hitsLying;
                    });
                }
            }
            if (ragdoll && hips && !falls.empty() && now - play - falls.back().at < 0.5) {
                if (const auto* body = hips->Get<engine::Rigidbody>())
                    falls.back().fastest = std::max(falls.back().fastest, engine::Length(body->Velocity()));
            }
            if (!ragdoll && lyingIn && !falls.empty() && !hero->IsDead()) {
                falls.back().lay = now - play - falls.back().at;
                falls.back().upAt = hero->Owner().Position();
                roseAt = now;
            }
            if (!ragdoll && !hero->IsDead()) stood = hero->Owner().Position();
            robotsMet = std::max(robotsMet, RobotsOut());
            lyingIn = ragdoll;
            if (hero->IsDead()) out = true;
        };
        const auto playFor = [&](float seconds) {
            for (float waited = 0; waited < seconds && !out; waited += kFrame) {
                SecondsUndrawn(kFrame);
                follow();
                if (const auto* dialog = game::UniversalYesNoPanel::Instance(); dialog && dialog->IsShown()) {
                    Frames(1);
                    Tap(engine::Key::Escape);
                    Frames(5);
                }
            }
        };
        for (int round = 0; round < 60 && !out && World().Time().Now() - play < 200 &&
                            (!firstBlow || World().Time().Now() - *firstBlow < kWithTheWave);
             ++round) {
            if (runs) {
                NewcomersRound(round, playFor, follow);
            } else {
                // He stands and turns the view a little, now one way, now the other, as one waits and looks about.
                playFor(3);
                for (int step = 0; step < 8 && !out; ++step) {
                    MoveMouse({(round % 2 == 0 ? 1 : -1) * 90.0f / 8, 0});
                    Frames(1);
                    follow();
                }
            }
        }
        Frames(1);
        Screenshot(runs ? "first-wave-running" : "first-wave-standing");

        ASSERT_TRUE(firstBlow.has_value()) << "no robot struck him in " << World().Time().Now() - play << " s";
        // Standing there, he has the minute to learn what they are and what to do: in it the robots deal him less
        // than his health and what he gets back of it, and he is not knocked out unless somebody else joined in. An
        // officer fighting a robot beside him may: his shots and his baton strike what stands in their way.
        if (!runs) {
            float byRobots = 0;
            bool byOthers = false;
            for (const Hurt& hurt : hurts) {
                if (hurt.at - *firstBlow > kWithTheWave) continue;
                if (hurt.robot) {
                    byRobots += hurt.damage;
                } else {
                    byOthers = true;
                }
            }
            const double followed = std::min(World().Time().Now() - *firstBlow, kWithTheWave);
            EXPECT_LT(byRobots, hero->Health.Max + hero->Health.RegenPerSecond * followed)
                << "the robots dealt him that in the " << followed << " s from their first blow";
            if (!byOthers) {
                EXPECT_FALSE(out) << "standing, knocked out by the robots alone " << World().Time().Now() - *firstBlow
                                  << " s after their first blow";
            }
        }
        int smashes = 0;
        for (const Fall& fall : falls) {
            const float thrown = engine::Distance(engine::Flat(fall.from), engine::Flat(fall.upAt));
            std::printf(
                "first wave (%s): %.1f s down by %s, hips at %.1f m/s, lay %.1f s, thrown %.1f m, %d hurts lying\n",
                runs ? "running" : "standing", fall.at, fall.cause.c_str(), fall.fastest, fall.lay,
                fall.lay >= 0 ? thrown : -1.0f, fall.hitsLying);
            if (!fall.smash) continue;
            ++smashes;
            if (fall.lay >= 0) {
                EXPECT_LE(thrown, kMostSmashThrow) << "a smash " << fall.at << " s in threw him " << thrown << " m";
            }
        }
        std::printf("first wave (%s): a robot's %s %.2f m into him %.1f s in\n", runs ? "running" : "standing",
                    deepestLimb.c_str(), deepest, deepestAt);
        std::printf("first wave (%s): %d robots out at most, %zu falls, %d by a smash, %s, %zu hurts\n",
                    runs ? "running" : "standing", robotsMet, falls.size(), smashes,
                    out ? fmt::format("out {:.0f} s after the first blow", World().Time().Now() - *firstBlow).c_str()
                        : "never out",
                    hurts.size());
        for (const Hurt& hurt : hurts)
            std::printf("first wave (%s): %.1f s hurt %.1f of kind %d by %s\n", runs ? "running" : "standing",
                        hurt.at - play, hurt.damage, hurt.kind, hurt.by.c_str());
        // Three at once, as the traffic sends them, those knocked down counted: a newcomer told of four.
        EXPECT_LE(robotsMet, game::TrafficManager::kTransformersLimit) << "robots out at once";
        // A robot that fights him stands where its blows reach him, not pressed against him with its fists in his
        // body: run on for the half second between its looks at him, a robot struck, smashed and stood so.
        EXPECT_LE(deepest, kLimbIn) << "a robot's " << deepestLimb << " " << deepest << " m into him " << deepestAt
                                    << " s in";
        for (const std::string& cause : soonAfterRising)
            ADD_FAILURE() << "laid down again within " << kRiseGrace << " s of getting up, by " << cause;
    }

    static constexpr float kTick = 0.1f;
    /// His trunk's half-width, and the heights above his feet of his ankles and crown, metres.
    static constexpr float kTrunk = 0.17f;
    static constexpr float kAnkle = 0.1f;
    static constexpr float kCrown = 1.7f;
    /// How far a robot's limb may come into him, metres: a fist that lands on his chest.
    static constexpr float kLimbIn = 0.05f;
    /// Seconds from the first robot's blow that the first wave's plays follow him.
    static constexpr double kWithTheWave = 60;
    /// A robot's smash lands about a second after it raises its fists, and it may have run on by then.
    static constexpr double kWindUp = 1;
    /// The farthest a robot's smash may throw him, metres, and the moment he has on his feet after getting up.
    static constexpr float kMostSmashThrow = 6;
    static constexpr double kRiseGrace = 3.5;
    /// How near a robot on foot comes before the newcomer of the smash play stops to face it, metres.
    static constexpr float kFacesWithin = 15;
    /// How near the newcomer who fights back walks up to a robot, and within what he swings at it, metres.
    static constexpr float kCloseIn = 1.2f;
    static constexpr float kPunchesWithin = 2.2f;
    double play = 0;
    game::Player* hero = nullptr;
    std::vector<Hurt> hurts;
    std::map<const engine::Object*, double> inPictureAt;
    std::map<const engine::Object*, double> inPictureSince;
    bool pictured = false;
};

// A newcomer who lingers in the menu and then stands in the street is left alone for the city's first two minutes,
// robots and all, as the city has them.
TEST_F(RobotsPlay, ANewcomerStandingInTheStreetIsLeftAloneForTwoMinutes) {
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
    LeftAlone(120, play, "two-minutes-standing");
}

// With the robots due a minute and a half in, a newcomer who lingers in the menu and then stands in the street is left
// alone till then; the first robot to shoot him is in his picture when it does; and knocked out, he comes back at the
// hospital to a minute and more of quiet, no robot of those that hunted him left.
TEST_F(RobotsPlay, TheyComeInTheirTimeShootOnlyOnceSeenAndLeaveTheRevivedHeroAlone) {
    // Longer in the menu than the robots' wait: their clock starts with the city, not the program.
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(100));
    ASSERT_NO_FATAL_FAILURE(RobotsWait(90));

    LeftAlone(85, play, "a-minute-and-a-half-in");

    // Their time has come: the first robot to hurt him is in the picture as it strikes, or was a moment before.
    WaitForAHurt(120);
    ASSERT_FALSE(hurts.empty()) << "nothing hurt him in " << World().Time().Now() - play << " s";
    EXPECT_TRUE(hurts.front().robot) << "first hurt by " << hurts.front().by;
    EXPECT_TRUE(hurts.front().inPicture) << "shot from out of the picture, from " << hurts.front().where.x << ", "
                                         << hurts.front().where.y << " at " << hurts.front().where.z
                                         << " m, damage of kind " << hurts.front().kind << ", "
                                         << hurts.front().sinceInPicture << " s after it was in it";
    Frames(1);
    Screenshot("the-first-robots-shot");

    // Knocked out by the developers' key, as a newcomer is by the robots: back at the hospital, he stands a minute
    // untouched, and none of the robots that hunted him is still about.
    // He has got away from them, farther than a knock-out clears round him, as far as the north hospital, where he
    // goes down.
    const int hunting = RobotsOut();
    ASSERT_GT(hunting, 0);
    const engine::Object* north = World().Find("Places/HospitalNorth");
    ASSERT_NE(north, nullptr);
    hero->Owner().SetPosition(north->Position() + engine::Vec3(0, 0.5f, -1));
    SecondsUndrawn(1);
    ASSERT_GT(RobotsOut(), 0) << "the robots left with his going";
    Tap(engine::Key::KeypadMinus);
    ASSERT_TRUE(WaitFor([&] { return hero->IsDead(); }, 2));
    ASSERT_TRUE(WaitFor([&] { return !hero->IsDead(); }, 10));
    EXPECT_EQ(RobotsOut(), 0) << "robots of before still out";
    hurts.clear();
    const double revived = World().Time().Now();
    WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10);
    Screenshot("revived");
    LeftAlone(65, revived, "a-minute-after-revival");
}

// With the robots held back, nobody in the city shoots a newcomer who only stands there: not at the start, not at
// the hospital he comes back to after a knock-out. The gang's guards alone fight him unasked, once he walks onto
// their turf. Should anyone else shoot him, the failure names him, his controller, his temper and his grudges.
TEST_F(RobotsPlay, WithTheRobotsHeldBackOnlyTheGuardsOnTheirTurfFightTheStandingHero) {
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
    ASSERT_NO_FATAL_FAILURE(RobotsWait(1e9f));

    LeftAlone(90, play, "held-back-start");

    // Knocked out by the developers' key where he stands, he comes back at the west hospital, the nearest.
    Tap(engine::Key::KeypadMinus);
    ASSERT_TRUE(WaitFor([&] { return hero->IsDead(); }, 2));
    ASSERT_TRUE(WaitFor([&] { return !hero->IsDead(); }, 10));
    const engine::Object* west = World().Find("Places/Hospital");
    ASSERT_NE(west, nullptr);
    EXPECT_LT(engine::Distance(engine::Flat(hero->Owner().Position()), engine::Flat(west->Position())), 10);
    WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10);
    hurts.clear();
    LeftAlone(90, World().Time().Now(), "held-back-hospital");

    // The block's buildings stand 14 m off the turf's middle. From the yard's north-east corner, just off the turf,
    // he walks onto it with W: a guard fights him. The corner leaves the camera room behind him.
    const engine::Object* turf = World().Find("Turf");
    ASSERT_NE(turf, nullptr);
    const engine::Vec3 centre = engine::Flat(turf->Position());
    const engine::Vec3 start = centre + engine::Vec3(12.2f, 0.5f, 12.2f);
    hero->Owner().SetPosition(start);
    hero->Owner().SetRotation(engine::LookRotation(engine::Normalized(engine::Flat(centre - start))));
    hero->Get<engine::Rigidbody>()->SetVelocity(engine::kZero);
    SecondsUndrawn(2);
    // Set down inside a building, he would be put out of it anywhere round it, maybe on the far side of its walls.
    ASSERT_LT(engine::Distance(engine::Flat(hero->Owner().Position()), engine::Flat(start)), 0.5f)
        << "not left where he was set down";
    hurts.clear();
    LookAlong(centre - engine::Flat(hero->Owner().Position()));
    Frames(5);
    Press(engine::Key::W);
    const bool onIt =
        WaitFor([&] { return engine::Distance(engine::Flat(hero->Owner().Position()), centre) < 11; }, 12);
    Release(engine::Key::W);
    Screenshot("onto-the-turf");
    ASSERT_TRUE(onIt) << "he never got onto the turf: "
                      << engine::Distance(engine::Flat(hero->Owner().Position()), centre) << " m from its middle";
    WaitForAHurt(8);
    ASSERT_FALSE(hurts.empty()) << "no guard fought him on the turf";
    const engine::Object* by = hurts.front().body;
    EXPECT_TRUE(by && (by == Held("TurfGuardA") || by == Held("TurfGuardB") || by == Held("TurfGuardC")))
        << "first hurt on the turf by " << hurts.front().by;
    Frames(1);
    Screenshot("a-guard-on-the-turf");
}

// A newcomer's first minutes as he plays them: through the menu, then up and down the streets round the start,
// walking, sprinting and looking about with the mouse, knocked out maybe and going on from where he comes back, for
// longer than the robots' first wait, set to a minute and a half for this. Whoever hurts him, robot, gang member or
// anyone, was in his picture as he did, or had been a moment before; and nobody hurts him who has not been there long
// enough to be noticed.
TEST_F(RobotsPlay, ANewcomerWhoWalksAndSprintsTheStreetsIsHurtByNobodyHeCouldNotSee) {
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
    ASSERT_NO_FATAL_FAILURE(RobotsWait(90));

    // Out of breath, he is offered his stamina for an advert, and says no, with the Escape its button shows. Who is in
    // the picture is noted every frame, as the robots look: with a tenth of a second between notes, and none while he
    // looks about, a robot coming into sight would be noted as much as a quarter of a second late.
    int offers = 0;
    const auto playFor = [&](float seconds) {
        for (float waited = 0; waited < seconds; waited += kFrame) {
            SecondsUndrawn(kFrame);
            NoteWhoIsInPicture();
            if (const auto* dialog = game::UniversalYesNoPanel::Instance(); dialog && dialog->IsShown()) {
                ++offers;
                Frames(1);
                Tap(engine::Key::Escape);
                Frames(5);
            }
        }
    };
    int knockOuts = 0;
    int robotsMet = 0;
    bool robotPictured = false;
    // Two and a half minutes, past the robots' first minute and a half: a few steps, a sprint, a look round.
    for (int round = 0; round < 40 && World().Time().Now() - play < 150; ++round) {
        if (hero->IsDead()) {
            ++knockOuts;
            ASSERT_TRUE(WaitFor([&] { return !hero->IsDead(); }, 12)) << "never came back";
            WaitFor([&] { return World().Find("Interface/Screens/Dead") == nullptr; }, 10);
            Screenshot(fmt::format("newcomer-back-{}", knockOuts));
        }
        NewcomersRound(round, playFor, [&] { NoteWhoIsInPicture(); });
        robotsMet = std::max(robotsMet, RobotsOut());
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>())
            if (!robotPictured && npc->Owner().ActiveInHierarchy() && npc->Get<game::Transformer>() &&
                InPicture(npc->Position())) {
                robotPictured = true;
                Frames(1);
                Screenshot("newcomer-sees-a-robot");
            }
        if (round % 6 == 0) {
            Frames(1);
            Screenshot(fmt::format("newcomer-{}", round));
        }
    }
    Frames(1);
    Screenshot("newcomer-end");
    EXPECT_GT(robotsMet, 0) << "no robot came in two and a half minutes";

    int byNPCs = 0;
    double shortest = engine::kInfinity;
    for (const Hurt& hurt : hurts) {
        if (hurt.body == nullptr || !hurt.body->Get<game::BaseNPC>()) continue;
        ++byNPCs;
        const std::string who = fmt::format("hurt {:.1f} s in by {}", hurt.at - play, hurt.by);
        // A blow in motion as it left the picture lands within its wind-up.
        EXPECT_GE(hurt.sinceInPicture, 0) << who << ", never once in his picture";
        EXPECT_LE(hurt.sinceInPicture, game::SmartHumanoidController::kSeenFor + kWindUp + kTick)
            << who << ", " << hurt.sinceInPicture << " s after it was in the picture";
        if (hurt.robot) {
            // Noted each frame: its first frame in the picture is the robot's own, and the last before the blow may
            // be one short of the frame its shot was let go, and that one short of the frame it lands.
            EXPECT_GE(hurt.stretch, game::SmartHumanoidController::kNoticedAfter - 2 * kFrame)
                << who << ", in the picture only " << hurt.stretch << " s before";
            EXPECT_FALSE(hurt.kind == static_cast<int>(game::DamageType::Explosion) && hurt.beforeTheLens)
                << who << ", a smash from before the lens, faded by the camera";
            shortest = std::min(shortest, hurt.stretch);
        }
    }
    std::printf(
        "newcomer: %.0f s, %zu hurts, %d by people, %d knock-outs, %d robots out at most, %d offers, the "
        "shortest sight of a robot before its blow %.2f s\n",
        World().Time().Now() - play, hurts.size(), byNPCs, knockOuts, robotsMet, offers, shortest);
}

// A newcomer walks the streets with the robots due twenty seconds in, stops to face one that comes near, until one of
// them has smashed him to the ground and he has got up again. Every loss of his health, on his feet or lying, is a blow
// somebody dealt, or one knock of his body against the street: flung against the robot that struck him, and the robot
// the same smash threw, his body lost more than the smash itself to three knocks of his limbs in a twentieth of a
// second, and he was out before he could see what had happened. Each robot that hurts him was in his picture, drawn
// whole and not faded by the camera as it stood before the lens, a moment before.
TEST_F(RobotsPlay, ARobotsSmashLaysTheNewcomerDownForWhatItDealsAndNoMore) {
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
    ASSERT_NO_FATAL_FAILURE(RobotsWait(20));

    struct Loss {
        double at = 0;
        float damage = 0;
        bool lying = false;
        bool bySomebody = false;
        int kind = 0;
        int lyingDown = 0;                      ///< how many times he had been laid down by then
        const engine::Object* robot = nullptr;  ///< the robot that dealt it
        double sinceSeenWhole = -1;             ///< seconds since that robot was last drawn whole; -1 never
        bool beforeTheLens = false;             ///< that robot stood faded by the camera, before or beside its lens
        std::string by;                         ///< who dealt it
    };
    std::vector<Loss> losses;
    int lyingDowns = 0;
    // When each robot was last in his picture drawn whole, not faded by the camera as it stood before the lens.
    std::map<const engine::Object*, double> seenWhole;
    const auto lost = [&](float damage, bool lying, const game::HitEntity& struck, const game::HitEntity* by) {
        Loss loss{World().Time().Now() - play,
                  damage,
                  lying,
                  by != nullptr,
                  static_cast<int>(struck.LastDamageType),
                  lyingDowns};
        const engine::Object* body = by ? &by->Owner() : nullptr;
        if (by) loss.by = fmt::format("{} ({})", by->Owner().Name, by->Owner().Tag);
        while (body && body->Parent() && !body->Get<game::BaseNPC>()) body = body->Parent();
        if (body && body->Get<game::Transformer>()) {
            loss.robot = body;
            if (const auto seen = seenWhole.find(body); seen != seenWhole.end())
                loss.sinceSeenWhole = loss.at - seen->second;
            for (const engine::Renderer* drawn : body->FindAllInChildren<engine::Renderer>())
                loss.beforeTheLens = loss.beforeTheLens || drawn->Alpha() < game::kShownWhole;
        }
        losses.push_back(loss);
    };
    const auto noteTheRobots = [&] {
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (!npc->Owner().ActiveInHierarchy() || !npc->Get<game::Transformer>() || !InPicture(npc->Position()))
                continue;
            float alpha = 1;
            for (const engine::Renderer* drawn : npc->Owner().FindAllInChildren<engine::Renderer>())
                alpha = std::min(alpha, drawn->Alpha());
            if (alpha >= 0.99f) seenWhole[&npc->Owner()] = World().Time().Now() - play;
        }
    };
    std::vector<const game::RagdollStatus*> heard;
    const engine::Object* lyingIn = nullptr;
    std::optional<double> smashedAt;
    bool upAfterSmash = false;
    hero->DamageEvent.Add(hero, [&](float damage, game::HitEntity* by) {
        if (damage <= 0 || hero->CurrentRagdoll()) return;
        lost(damage, false, *hero, by);
        if (hero->LastDamageType == game::DamageType::Explosion && by && by->Owner().Get<game::HumanoidStatusNPC>() &&
            by->Owner().Tag == "Robot" && !smashedAt)
            smashedAt = World().Time().Now();
    });
    // His lying body takes the blows and knocks while he lies; its losses are his.
    const auto watchTheBody = [&] {
        const engine::Object* ragdoll = hero->CurrentRagdoll();
        if (ragdoll != lyingIn) {
            if (ragdoll) ++lyingDowns;
            if (!ragdoll && smashedAt) upAfterSmash = true;
            lyingIn = ragdoll;
        }
        auto* lying = ragdoll ? ragdoll->FindInChildren<game::RagdollStatus>(true) : nullptr;
        if (!lying || std::ranges::find(heard, lying) != heard.end()) return;
        heard.push_back(lying);
        lying->DamageEvent.Add(lying, [&, lying](float damage, game::HitEntity* by) {
            if (damage <= 0 || hero->CurrentRagdoll() != &lying->Owner()) return;
            lost(damage, true, *lying, by);
        });
    };
    const auto playFor = [&](float seconds) {
        for (float waited = 0; waited < seconds; waited += kFrame) {
            SecondsUndrawn(kFrame);
            watchTheBody();
            noteTheRobots();
            if (const auto* dialog = game::UniversalYesNoPanel::Instance(); dialog && dialog->IsShown()) {
                Frames(1);
                Tap(engine::Key::Escape);
                Frames(5);
            }
        }
    };
    // The robot on foot nearest him within `kFacesWithin`, if any.
    const auto nearestRobot = [&]() -> const engine::Object* {
        const engine::Object* nearest = nullptr;
        float best = kFacesWithin;
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (!npc->Owner().ActiveInHierarchy() || !npc->Get<game::Transformer>() ||
                (npc->StatusNpc && npc->StatusNpc->IsDead()))
                continue;
            const float away = engine::Distance(engine::Flat(npc->Position()), engine::Flat(hero->Owner().Position()));
            if (away < best) {
                best = away;
                nearest = &npc->Owner();
            }
        }
        return nearest;
    };
    int facings = 0;
    for (int round = 0; World().Time().Now() - play < 200 && !upAfterSmash;) {
        if (hero->IsDead()) {
            Screenshot("smash-knocked-out");
            ASSERT_TRUE(WaitFor([&] { return !hero->IsDead(); }, 12)) << "never came back";
        }
        // A robot come for him, he stops and turns to face it, as a newcomer does who wonders what it is, and stands
        // while it comes up: walking and sprinting on, he ran past robots that then fought him at his back with
        // guns and fists, a gang member in the way of their smash, for a minute and a half without one.
        if (const engine::Object* robot = nearestRobot(); robot && !hero->CurrentRagdoll()) {
            if (facings++ == 0) Screenshot("smash-a-robot-comes");
            float gain = 2;  // pixels a degree; its sign is learnt from the first move
            for (int step = 0; step < 30 && !hero->CurrentRagdoll(); ++step) {
                const float before = HeadingTo(robot->Position() - hero->Owner().Position());
                if (std::abs(before) < 5) break;
                MoveMouse({std::clamp(before * gain, -60.0f, 60.0f), 0});
                playFor(kFrame);
                if (std::abs(HeadingTo(robot->Position() - hero->Owner().Position())) > std::abs(before) + 0.5f)
                    gain = -gain;
            }
            playFor(1);
            continue;
        }
        NewcomersRound(round++, playFor, [&] {
            watchTheBody();
            noteTheRobots();
        });
    }
    Frames(1);
    Screenshot("smash-after");

    std::map<int, int> knocks;  // knocks by nothing, by the lying-down they came in
    for (const Loss& loss : losses) {
        std::printf("smash play: %.2f s lost %.1f, kind %d%s by %s%s, last seen whole %.2f s before\n", loss.at,
                    loss.damage, loss.kind, loss.lying ? ", lying" : "", loss.bySomebody ? loss.by.c_str() : "nothing",
                    loss.robot ? ", a robot" : "", loss.sinceSeenWhole);
        if (loss.lying && !loss.bySomebody) ++knocks[loss.lyingDown];
    }
    ASSERT_TRUE(smashedAt.has_value()) << "no robot smashed him in " << World().Time().Now() - play << " s";
    for (const auto& [lyingDown, count] : knocks)
        EXPECT_LE(count, 1) << "lying down for the " << lyingDown << ". time, his body was knocked " << count
                            << " times by nothing that struck him";
    // A robot strikes once it has been in the picture, whole: a blow in motion as it left it lands within its wind-up.
    for (const Loss& loss : losses) {
        if (!loss.robot) continue;
        const double since = loss.sinceSeenWhole;
        EXPECT_TRUE(since >= 0 && since <= game::SmartHumanoidController::kSeenFor + kWindUp + kTick)
            << "hurt " << loss.at << " s in for " << loss.damage << " by a robot "
            << (since < 0 ? std::string("never drawn whole in his picture")
                          : fmt::format("last drawn whole {:.2f} s before", since));
        // Its smash comes down where it stands: never from before the lens, round at his back, where it is a
        // see-through shape, though it was seen before him a moment ago. A shot let go before may still land.
        EXPECT_FALSE(loss.kind == static_cast<int>(game::DamageType::Explosion) && loss.beforeTheLens)
            << "smashed " << loss.at << " s in by a robot faded before the lens";
    }
    float inTheSecond = 0;
    for (const Loss& loss : losses)
        if (loss.at >= *smashedAt - play && loss.at < *smashedAt - play + 1 && !loss.bySomebody)
            inTheSecond += loss.damage;
    EXPECT_LT(inTheSecond, game::RagdollDamageReciever::kKnockThreshold * 3)
        << "in the second after the smash he lost " << inTheSecond << " to knocks nobody dealt";
}

// A newcomer who fights back: he stands about until the robots come for him, then turns to the nearest on foot with
// the mouse, walks up to it and punches it with the left button, kicking it with X whenever the kick is ready; laid
// down, he lets go until he is up. He beats the first wave, the three robots that came for him, and is never knocked
// out: among the robots, fists against their rifles and smashes, a newcomer was knocked out three times in three games
// and never landed a blow.
TEST_F(RobotsPlay, ANewcomerWhoFightsBackWithFistsAndKickBeatsTheFirstWave) {
    ASSERT_NO_FATAL_FAILURE(FromTheStartIntoTheCity(5));
    ASSERT_NO_FATAL_FAILURE(RobotsWait(20));
    auto* kick = hero->Owner().Find("Kick")->Get<game::SuperKick>();
    ASSERT_NE(kick, nullptr);

    // The robots on foot as they come out of their cars, in that order: the first three are the first wave.
    std::vector<engine::Ref<game::BaseNPC>> wave;
    std::map<const game::BaseNPC*, float> worst;  // the least health each was left with
    // Those of the wave who died; one gone from the street unbeaten is not beaten. A pooled robot that comes again
    // later is the same body, counted once.
    std::set<const game::HitEntity*> died;
    int kicks = 0;
    int punches = 0;
    int falls = 0;
    const engine::Object* lyingIn = nullptr;
    const auto alive = [](const game::BaseNPC& robot) {
        return robot.Owner().ActiveInHierarchy() && robot.StatusNpc && !robot.StatusNpc->IsDead();
    };
    const auto beaten = [&] { return std::ssize(died) == game::TrafficManager::kTransformersLimit; };
    bool walking = false;
    float gain = 2;  // pixels a degree; its sign is learnt from the first move
    double firstRobot = -1;
    for (int frame = 0; World().Time().Now() - play < 240 && !hero->IsDead() && !beaten(); ++frame) {
        SecondsUndrawn(kFrame);
        if (const auto* dialog = game::UniversalYesNoPanel::Instance(); dialog && dialog->IsShown()) {
            Frames(1);
            Tap(engine::Key::Escape);
            Frames(5);
        }
        for (game::BaseNPC* npc : World().FindAllOfType<game::BaseNPC>()) {
            if (std::ssize(wave) >= game::TrafficManager::kTransformersLimit) break;
            if (npc->Get<game::Transformer>() && alive(*npc) &&
                std::ranges::none_of(wave, [&](const auto& robot) { return robot.Get() == npc; })) {
                wave.emplace_back(npc);
                const game::HitEntity* status = npc->StatusNpc.Get();
                npc->StatusNpc->DiedEvent.Add(npc->StatusNpc.Get(), [&died, status] { died.insert(status); });
                if (firstRobot < 0) firstRobot = World().Time().Now() - play;
            }
        }
        for (const auto& robot : wave)
            if (robot && robot->StatusNpc) {
                const float health = robot->StatusNpc->Health.Current;
                if (const auto least = worst.find(robot.Get()); least == worst.end() || health < least->second)
                    worst[robot.Get()] = health;
            }
        if (hero->CurrentRagdoll() != lyingIn) {
            lyingIn = hero->CurrentRagdoll();
            if (lyingIn) ++falls;
        }
        // The nearest robot of the wave still fighting.
        const game::BaseNPC* foe = nullptr;
        float away = engine::kInfinity;
        for (const auto& robot : wave) {
            if (!robot || !alive(*robot)) continue;
            const float distance =
                engine::Distance(engine::Flat(robot->Position()), engine::Flat(hero->Owner().Position()));
            if (distance < away) {
                away = distance;
                foe = robot.Get();
            }
        }
        const bool fights = foe && !hero->CurrentRagdoll();
        if (const bool walk = fights && away > kCloseIn; walk != walking) {
            walk ? Press(engine::Key::W) : Release(engine::Key::W);
            walking = walk;
        }
        if (!fights) continue;
        const float before = HeadingTo(foe->Position() - hero->Owner().Position());
        if (std::abs(before) > 5) {
            MoveMouse({std::clamp(before * gain, -60.0f, 60.0f), 0});
            Frames(1);
            if (std::abs(HeadingTo(foe->Position() - hero->Owner().Position())) > std::abs(before) + 0.5f) gain = -gain;
        }
        if (away > kPunchesWithin || frame % 6 != 0) continue;
        if (kick->KickConditions()) {
            Tap(engine::Key::X);
            ++kicks;
        } else {
            Tap(engine::Key::MouseLeft);
            ++punches;
        }
        if (punches + kicks == 1) Screenshot("fights-back");
    }
    Release(engine::Key::W);
    Frames(1);
    Screenshot("fought-the-first-wave");
    for (const auto& [robot, health] : worst)
        std::printf("fights back: a robot left with %.0f of its health\n", health);
    std::printf(
        "fights back: the first robot %.0f s in, %.0f s on, %zu robots, %zu beaten, %d punches, %d kicks, %d "
        "falls, health %.0f%s\n",
        firstRobot, World().Time().Now() - play - firstRobot, wave.size(), died.size(), punches, kicks, falls,
        hero->Health.Current, hero->IsDead() ? ", knocked out" : "");
    ASSERT_EQ(std::ssize(wave), game::TrafficManager::kTransformersLimit) << "the first wave never came whole";
    EXPECT_FALSE(hero->IsDead()) << "knocked out " << World().Time().Now() - play - firstRobot
                                 << " s after the first robot came";
    EXPECT_TRUE(beaten()) << "the first wave still stands after " << World().Time().Now() - play - firstRobot << " s";
}

// A newcomer who stands and looks about meets the robots' first wave: a smash throws him a few metres, once up he
// has a moment on his feet before a robot lays him down again, and a minute on he is not knocked out.
TEST_F(RobotsPlay, TheFirstWaveThrowsAStandingNewcomerAFewMetresLetsHimUpAndGivesHimAMinute) {
    MeetTheFirstWave(false);
}

// The same for a newcomer who walks and sprints the streets about the start.
TEST_F(RobotsPlay, TheFirstWaveThrowsARunningNewcomerAFewMetresAndLetsHimUp) {
    MeetTheFirstWave(true);
}

}  // namespace
}  // namespace support
