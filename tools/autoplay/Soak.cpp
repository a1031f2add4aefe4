#include "Soak.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "Growth.h"
#include "Session.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Queries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/scene/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Rect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "game/combat/DamageType.h"
#include "game/combat/HitEntity.h"
#include "game/combat/death/PlayerDieManager.h"
#include "game/combat/weapons/Weapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/Instances.h"
#include "game/foundation/pool/PoolManager.h"
#include "game/foundation/quality/QualityManager.h"
#include "game/foundation/sectors/SectorManager.h"
#include "game/input/panels/ControlPanel.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/input/panels/WeaponControlPanel.h"
#include "game/npc/BaseNPC.h"
#include "game/npc/factions/FactionsManager.h"
#include "game/npc/ragdoll/RagdollStatus.h"
#include "game/npc/ragdoll/RagdollWakeUper.h"
#include "game/npc/status/BaseStatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/SurfaceSensor.h"
#include "game/vehicles/DrivableCar.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/VehicleParking.h"
#include "game/vehicles/weapons/VehicleGuns.h"
#include "game/world/WorldEdge.h"
#include "game/world/respawn/StashManager.h"

namespace autoplay {
namespace {

using engine::Key;
using engine::Vec3;

constexpr int kMinute = 60 * 60;  ///< frames
/// The world's edge holds the hero on his feet, in flight or at the wheel at its line each step; a seat or a bone
/// may stand a little past it. His ragdoll it does not hold: lying, he is out of the world only past the sector
/// grid's own border, where nothing knows where he is.
constexpr float kPastTheEdge = 5;
constexpr float kLowest = -60;
constexpr float kHighest = 600;
/// Walks in a row that may move the hero less than this before he counts as unable to move.
constexpr int kStuckWalks = 8;
constexpr float kStuckMetres = 0.3f;
/// Seconds the hero may be missing from the city: a body swap takes a frame or two.
constexpr float kMissingAllowed = 5;
/// Seconds over the game's own allowance for a death or a fall before he counts as unable to act.
constexpr float kAllowanceMargin = 3;
/// Growth: a sample every this many frames, judged by the rules `kCityGrowth` and `kMemoryGrowth`.
constexpr int kSampleFrames = kGrowthSampleSeconds * 60;

/// Walking towards a place: checked this often (frames), he has walked into something if he moved less than this,
/// and that near a vehicle is near enough to get in.
constexpr int kBlockedFrames = 120;
constexpr float kBlockedMetres = 0.5f;
constexpr float kNearEnough = 6;
/// Nearer than this to a vehicle's middle the game offers it to enter.
constexpr float kCloseEnough = game::PlayerInteractionsManager::distanceForDisableGetIn - 1;
/// And nearer than this to its body: 5 m from a motorcycle's middle its body is still out of the game's reach.
constexpr float kBodyReach = game::PlayerInteractionsManager::kGetInReach - 1;
/// Frames of walking after a take-off that failed.
constexpr int kFlightRetry = 600;
/// Farther than this he flies.
constexpr float kFarByFoot = 60;
/// Flying: the height he keeps over the sea's level, over the towers (up to 115 m; only the spire stands higher), how
/// far out he starts down, and how low over the place he lets go (metres). Flown into something at 10 m/s or more
/// he is thrown into his ragdoll, as a hero without the flight's collision immunity is, and from high up the fall
/// kills him. So he climbs nearly straight up, where the flight's sprint meets a wall at less than that, comes down
/// at the plain flight's pace, and sprints along only at cruising height.
constexpr float kCruise = 125;
constexpr float kDescent = 80;
constexpr float kLowEnough = 3;
constexpr float kClimbPitch = -75;   ///< degrees, up
constexpr float kDescentPitch = 50;  ///< degrees, down, in a flight with no place to come down at
constexpr float kClearOfStreet = 8;  ///< metres over the take-off, above the awnings, before a sprint up

/// Metres from a target beyond which his own blast does not reach him.
constexpr float kClearOfBlast = 12;

/// One parked vehicle of each kind, the near ones first: the two wheels by the start, the robot's car in the lot
/// south of it, the gangs' armoured car, and the army yard's.
constexpr const char* kVehicles[] = {"Sedan",      "Motorcycle", "Bicycle", "RoboCar", "Armored",
                                     "Helicopter", "Tank",       "Spider",  "Bigfoot"};
/// The armoured car's guns, each on its own button: the hood's, the roof turret's and the trunk's rockets.
constexpr struct {
    game::CarPlaceType Place;
    Key Button;
    const char* Name;
} kCarGuns[] = {{game::CarPlaceType::Hood, Key::MouseLeft, "hood"},
                {game::CarPlaceType::Roof, Key::MouseRight, "roof"},
                {game::CarPlaceType::Trunk, Key::V, "trunk"}};

struct Failure {
    int64_t Frame;
    std::string What;
};

/// What the player did, for the closing line and the digest.
struct Tally {
    int Walks = 0, Fights = 0, Powers = 0, Flights = 0, Deaths = 0, Pauses = 0, Settings = 0, Menus = 0, Restarts = 0;
    std::vector<std::string> Entered;
    std::vector<std::string> Missed;
    /// Shots of each of the armoured car's guns, by `kCarGuns`.
    std::array<int, std::size(kCarGuns)> CarGunShots{};
    /// Every death of the hero, the ones he asked for too, by what killed him.
    std::map<std::string, int> Killed;
};

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

uint64_t Mix(uint64_t hash, uint64_t value) {
    // FNV-1a over the value's bytes.
    for (int byte = 0; byte < 8; ++byte) {
        hash ^= (value >> (byte * 8)) & 0xff;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}
uint64_t Mix(uint64_t hash, float value) {
    // To the millimetre, so that the digest follows the state and not the last bit of a sum.
    return Mix(hash, static_cast<uint64_t>(std::llround(static_cast<double>(value) * 1000)));
}
uint64_t Mix(uint64_t hash, std::string_view text) {
    for (const char c : text) hash = Mix(hash, static_cast<uint64_t>(static_cast<unsigned char>(c)));
    return hash;
}

/// A pool's parking object: the inactive holder, under the pool manager, of the copies waiting to be taken.
bool Parking(const engine::Object& object) {
    return !object.ActiveSelf() && object.Parent() && object.Parent()->Get<game::PoolManager>() &&
           object.Name.ends_with("_Pool");
}

/// The objects of the city, and apart from them the copies parked in the pools. A pool keeps every copy it made
/// for the next take, and a fresh city's pools fill over its first minutes of play towards the most of each thing
/// that was out at once; a copy out of its pool is counted with the city wherever it is, so one never given back
/// is still seen to grow. Of the city's objects, those of copies taken from a pool are told apart from its own:
/// the scene's, switched on and off with their sectors but never made again, and what is made outside the pools.
struct Counted {
    size_t City = 0;  ///< its own and the taken copies'
    size_t Taken = 0;
    size_t Parked = 0;
    size_t Own() const { return City - Taken; }
};
Counted CountObjects(const engine::World& world) {
    Counted counted;
    const auto* pools = game::Instances::Find<game::PoolManager>();
    const std::function<void(const engine::Object&, bool)> visit = [&](const engine::Object& object, bool taken) {
        ++counted.City;
        if (Parking(object)) {
            for (const auto& copy : object.Children()) copy->Visit([&](engine::Object&) { ++counted.Parked; });
            return;
        }
        taken = taken || (pools && pools->IsInUse(object));
        if (taken) ++counted.Taken;
        for (const auto& child : object.Children()) visit(*child, taken);
    };
    world.VisitRoots([&](engine::Object& root) { visit(root, false); });
    return counted;
}

std::string TemplateName(std::string name) {
    if (const size_t copy = name.find("(Clone)"); copy != std::string::npos) name.resize(copy);
    return name;
}

/// The objects of the world by their roots' names, and by each root's children as "root/child"; a copy counted
/// with its template's.
std::map<std::string, int> CountRoots(const engine::World& world) {
    std::map<std::string, int> counts;
    world.VisitRoots([&](engine::Object& root) {
        const std::string name = TemplateName(root.Name);
        root.Visit([&](engine::Object&) { ++counts[name]; });
        for (const auto& child : root.Children())
            child->Visit([&](engine::Object&) { ++counts[name + "/" + TemplateName(child->Name)]; });
    });
    return counts;
}

std::string_view DamageName(game::DamageType type) {
    switch (type) {
        case game::DamageType::Instant: return "instant";
        case game::DamageType::MeleeHit: return "melee";
        case game::DamageType::Bullet: return "bullet";
        case game::DamageType::Explosion: return "explosion";
        case game::DamageType::Water: return "water";
        case game::DamageType::Collision: return "collision";
        case game::DamageType::Energy: return "energy";
    }
    return "?";
}

/// Who dealt a hit, as the city knows him: the outermost copy of a template he is part of (a gunner in his car is
/// the car), else his root.
std::string Dealer(const engine::Object& object) {
    const engine::Object* named = &object;
    for (const engine::Object* at = &object; at; at = at->Parent())
        if (at->Name.find("(Clone)") != std::string::npos || !at->Parent()) named = at;
    return TemplateName(named->Name);
}

class Soak {
public:
    explicit Soak(const SoakOptions& options)
        : options(options),
          save(std::filesystem::temp_directory_path() / fmt::format("updraft-soak-{}-{}", options.Seed, getpid())),
          session({save, options.Draw, {1280, 720}, options.Seed}),
          random(options.Seed) {
        std::filesystem::create_directories(save);
    }
    ~Soak() {
        session.Close();
        std::error_code ignored;
        std::filesystem::remove_all(save, ignored);
    }
    Soak(const Soak&) = delete;
    Soak& operator=(const Soak&) = delete;

    int Run() {
        const engine::LogCapture capture([&](engine::LogLevel level, std::string_view line) {
            if (level == engine::LogLevel::Error) Fail(fmt::format("logged an error: {}", line));
            Say(line);
        });
        end = static_cast<int64_t>(options.Minutes * kMinute);
        session.AfterFrame = [&](double) { Check(); };
        IntoTheCity();
        while (!failure && session.FramesPlayed() < end) {
            if (session.SceneName() != "Game") {
                IntoTheCity();
                continue;
            }
            Act();
        }
        session.ReleaseAll();
        EndCity();
        if (options.Round && !failure)
            if (const std::string missed = RoundMissed(); !missed.empty())
                Fail(fmt::format("the round did not come to {}", missed));
        const uint64_t digest = Digest();
        session.AfterFrame = nullptr;
        if (failure) {
            fmt::print("soak: FAILED, seed {}, frame {}: {}\n", options.Seed, failure->Frame, failure->What);
            return 1;
        }
        fmt::print(
            "soak: seed {}, {:.1f} game minutes, {} frames: {} walks, {} fights, {} powers, {} flights, vehicles "
            "entered {}/{} [{}{}{}], the armoured car's guns fired {}, {} deaths [{}], {} pauses, {} settings changed, "
            "{} trips to the menu, {} "
            "restarts; growth judged in {} cities, with their pools' copies in {}; digest {:016x}\n",
            options.Seed, static_cast<double>(session.FramesPlayed()) / kMinute, session.FramesPlayed(), tally.Walks,
            tally.Fights, tally.Powers, tally.Flights, tally.Entered.size(), std::size(kVehicles),
            fmt::join(tally.Entered, " "), tally.Missed.empty() ? "" : "; missed ", fmt::join(tally.Missed, ", "),
            CarGunsFired(), tally.Deaths, Causes(), tally.Pauses, tally.Settings, tally.Menus, tally.Restarts,
            citiesJudged, citiesJudgedWithPools, digest);
        return 0;
    }

private:
    // Chance.
    int Roll(int count) { return static_cast<int>(random() % static_cast<uint64_t>(count)); }
    float Between(float low, float high) {
        return low + (high - low) * static_cast<float>(random() % 10000) / 10000.0f;
    }
    void Say(std::string_view what) {
        if (options.Verbose) fmt::print("{:>7} {}\n", session.FramesPlayed(), what);
    }

    void Fail(std::string what) {
        if (!failure) failure = Failure{session.FramesPlayed(), std::move(what)};
    }

    // The checks, after every frame.
    void Check() {
        if (failure) return;
        if (session.SceneName() != "Game") {
            // Out of the city: the next one is a new city, with its own objects and a hero starting afresh.
            EndCity();
            return;
        }
        inCity = true;
        // Each city made anew has its own stash, so it is squeezed again every frame.
        if (options.Squeezed)
            if (auto* stash = game::StashManager::Instance()) stash->FrameBudgetUs = 1;
        const game::Player* hero = session.Hero();
        Able(hero);
        if (failure) return;
        if (hero) {
            const Vec3 at = hero->Position();
            if (!Finite(at)) return Fail("the hero's position is not finite");
            if (OutOfTheWorld(*hero))
                return Fail(fmt::format("the hero left the world, at {:.1f}, {:.1f}, {:.1f}", at.x, at.y, at.z));
            if (!std::isfinite(hero->Health.Current)) return Fail("the hero's health is not finite");
            WatchHits(*hero);
            if (options.Verbose) Hurt(*hero);
            if (hero->IsDead() && !heroDead) Died(*hero);
            heroDead = hero->IsDead();
        }
        if (const engine::Camera* eye = engine::Camera::Main(); eye && !Finite(eye->Owner().Position()))
            return Fail("the camera's position is not finite");
        if (session.FramesPlayed() % 60 == 0) {
            for (const game::DrivableVehicle* car : session.World().FindAllOfType<game::DrivableVehicle>())
                if (!Finite(car->Position()))
                    return Fail(fmt::format("{} is at a place not finite", car->Owner().Path()));
            for (const game::BaseNPC* npc : session.World().FindAllOfType<game::BaseNPC>())
                if (!Finite(npc->Position()))
                    return Fail(fmt::format("{} is at a place not finite", npc->Owner().Path()));
        }
        if (session.FramesPlayed() % kSampleFrames == 0) Sample();
    }

    /// Past the line the world's edge holds him to, or, lying, past the sector grid; under the sea's floor or over
    /// the sky.
    static bool OutOfTheWorld(const game::Player& hero) {
        const Vec3 at = hero.Position();
        if (at.y < kLowest || at.y > kHighest) return true;
        const auto* sectors = game::Instances::Find<game::SectorManager>();
        if (!sectors) return false;
        const auto* edge = sectors->Owner().Get<game::WorldEdge>();
        const float inset = hero.CurrentRagdoll() || !edge ? 0 : edge->Margin - kPastTheEdge;
        const Vec3 low = sectors->StartPoint() + Vec3(inset, 0, inset);
        const Vec3 high = sectors->EndPoint() - Vec3(inset, 0, inset);
        return at.x < low.x || at.z < low.z || at.x > high.x || at.z > high.z;
    }

    /// What keeps the hero from acting now, and how long the game itself lets that last, in seconds.
    struct Unable {
        std::string What;
        float Allowed = 0;
    };
    static std::optional<Unable> WhyUnable(const game::Player* hero) {
        const game::PlayerDieManager* deaths = game::PlayerDieManager::Instance();
        if (!hero) return Unable{"is missing from the city", kMissingAllowed};
        // A death waits for the one under way to end: at most two sequences.
        if (hero->IsDead()) return Unable{"stays dead", 2 * DeathSequenceSeconds(deaths) + kAllowanceMargin};
        if (hero->CurrentRagdoll()) return Unable{"stays down in his ragdoll", LyingSeconds(*hero) + kAllowanceMargin};
        if (deaths && deaths->HoldsControls())
            return Unable{"has his controls held after a death", DeathSequenceSeconds(deaths) + kAllowanceMargin};
        return std::nullopt;
    }

    /// The death sequence from the fall to the black screen's clearing and the report after it, at its slowest.
    static float DeathSequenceSeconds(const game::PlayerDieManager* deaths) {
        if (!deaths || deaths->FadeSpeed <= 0) return 0;
        const float fadeIn = std::ceil(deaths->BlackScreenLevel / deaths->FadeSpeed) * Session::kFrame;
        const float fadeOut = std::ceil(1 / (2 * deaths->FadeSpeed)) * Session::kFrame;
        const auto characters = static_cast<float>(deaths->DeadMessage.size());
        return fadeIn + characters * deaths->TextTypingDelay * 1.5f + deaths->WaitingTime + fadeOut +
               game::PlayerDieManager::DeadEventDelay;
    }

    /// How long the game lets the hero lie: past the wait it shakes him free each check, hurting him a little each
    /// time, so by the time that has taken all his health he has got up or died; then the clip of getting up.
    static float LyingSeconds(const game::Player& hero) {
        using game::RagdollStatus, game::RagdollWakeUper;
        const float shakes = std::ceil(std::max(hero.Health.Max, 0.0f) / RagdollWakeUper::PeriodicDamage);
        float getUp = 0;
        if (const engine::Object* ragdoll = hero.CurrentRagdoll())
            if (const auto* wakeUper = ragdoll->FindInChildren<RagdollWakeUper>(true))
                getUp = wakeUper->BlendTime +
                        std::max(wakeUper->WakeUpFromChestAnimLength, wakeUper->WakeUpFromBackAnimationLength);
        return RagdollWakeUper::ForceWakeupTime + (shakes + 1) * RagdollStatus::CheckWakeUpAbilityPeriod + getUp;
    }

    /// Fails when the hero has been unable to act, for one reason, longer than the game allows it. A screen over the
    /// game (a pause, the settings, an offer, an advert) holds the game's clock too, so its frames do not count.
    void Able(const game::Player* hero) {
        const std::optional<Unable> why = WhyUnable(hero);
        if (!why) {
            unable.reset();
            return;
        }
        if (!unable || unable->What != why->What) {
            unable = why;
            unableFrames = 0;
        }
        // The allowance of the longest-lived reason, as the hero's health or the ragdoll are only known now.
        unable->Allowed = std::max(unable->Allowed, why->Allowed);
        if (ScreenOverTheGame()) return;
        ++unableFrames;
        const float seconds = static_cast<float>(unableFrames) * Session::kFrame;
        if (seconds <= unable->Allowed) return;
        const Vec3 at = hero ? hero->Position() : engine::kZero;
        Fail(fmt::format("the hero {} for {:.1f} s, longer than the game allows ({:.1f} s), at {:.1f}, {:.1f}, {:.1f}",
                         unable->What, seconds, unable->Allowed, at.x, at.y, at.z));
    }

    bool ScreenOverTheGame() const {
        return session.Shown("Interface/Screens/Pause/Card") || session.Shown("Interface/Screens/Settings") ||
               session.Shown(kOffer) || session.Shown(kAdCard);
    }

    /// The last hit as an entity records it.
    struct Hit {
        game::DamageType Type = game::DamageType::Instant;
        float Damage = 0;
        engine::Ref<game::HitEntity> By;  ///< outlives the attacker, who may be gone when the hit is told
        bool operator==(const Hit&) const = default;
    };
    static Hit LastHit(const game::HitEntity& struck) {
        return {struck.LastDamageType, struck.LastDamage, struck.LastHitOwner};
    }

    /// Keeps what hit him last. Lying in his ragdoll, its own health takes the hits and passes them on to his; when
    /// it dies it kills him with a blow of his own in the same frame, so a new hit on the ragdoll comes first.
    void WatchHits(const game::Player& hero) {
        const engine::Object* ragdoll = hero.CurrentRagdoll();
        const auto* status = ragdoll ? ragdoll->FindInChildren<game::RagdollStatus>(true) : nullptr;
        const Hit own = LastHit(hero);
        const Hit lying = status ? LastHit(*status) : Hit{};
        // A ragdoll from the pool keeps its last user's hit until it takes one of its own.
        const bool newRagdoll = status != lastStatus;
        if (status && !newRagdoll && lying != lastLyingHit) {
            blow = lying;
        } else if (own != lastOwnHit) {
            blow = own;
        }
        lastStatus = status;
        lastOwnHit = own;
        lastLyingHit = lying;
        heroNow = &hero;
    }
    std::string Blow() const {
        const game::HitEntity* by = blow.By.Get();
        return fmt::format("{} by {}", DamageName(blow.Type),
                           !by                                 ? std::string("nothing")
                           : by == heroNow || by == lastStatus ? std::string("himself")
                                                               : Dealer(by->Owner()));
    }

    /// A death, by the hit that killed him: its kind, whose it was, and what he was doing then.
    void Died(const game::Player& hero) {
        ++tally.Deaths;
        std::string cause;
        if (killKeyPressed) {
            cause = "the kill key";
        } else {
            cause = Blow();
            const auto* motor = hero.Owner().Get<game::AnimationController>();
            if (session.InVehicle())
                cause += " at the wheel";
            else if (hero.CurrentRagdoll())
                cause += " lying";
            else if (hero.IsFlying())
                cause += " flying";
            else if (motor && motor->IsRopeFlying())
                cause += " on the rope";
        }
        const Vec3 at = hero.Position();
        Say(fmt::format("the hero died: {}, at {:.1f}, {:.1f}, {:.1f}", cause, at.x, at.y, at.z));
        ++tally.Killed[cause];
    }

    /// For a verbose run: each time he goes down, how fast he was going and what he was doing the frame before, and
    /// each hurt, with how fast he, or the fastest bone of his ragdoll, was going.
    void Hurt(const game::Player& hero) {
        const float health = hero.Health.Current;
        const engine::Object* ragdoll = hero.CurrentRagdoll();
        if (ragdoll && !lying) Say(fmt::format("down, at {:.1f} m/s, {}", lastSpeed, lastDoing));
        lying = ragdoll != nullptr;
        const engine::Rigidbody* own = hero.MainRigidbody();
        lastSpeed = own ? engine::Length(own->Velocity()) : 0;
        const auto* animator = hero.Owner().Get<engine::Animator>();
        lastDoing = fmt::format("{} at {:.1f} m",
                                hero.IsFlying() ? "flying"
                                : animator      ? animator->CurrentStateName()
                                                : "?",
                                hero.Position().y);
        if (health < lastHealth - 0.01f && !hero.IsDead()) {
            float fastest = lastSpeed;
            std::string part;
            for (const engine::Rigidbody* bone :
                 ragdoll ? ragdoll->FindAllInChildren<engine::Rigidbody>() : std::vector<engine::Rigidbody*>{}) {
                if (const float speed = engine::Length(bone->Velocity()); speed > fastest || part.empty()) {
                    fastest = speed;
                    part = bone->Owner().Name;
                }
            }
            Say(fmt::format("hurt {:.1f} ({}), health {:.0f}, {} at {:.1f} m/s", lastHealth - health, Blow(), health,
                            ragdoll ? "lying, the fastest bone " + part : lastDoing, fastest));
        }
        lastHealth = health;
    }

    /// The armoured car's shots by gun, "hood 12, roof 3, trunk 0".
    std::string CarGunsFired() const {
        std::string line;
        for (size_t gun = 0; gun < std::size(kCarGuns); ++gun)
            line += fmt::format("{}{} {}", line.empty() ? "" : ", ", kCarGuns[gun].Name, tally.CarGunShots[gun]);
        return line;
    }

    /// The deaths by cause, most first.
    std::string Causes() const {
        std::vector<std::pair<int, std::string>> causes;
        for (const auto& [cause, count] : tally.Killed) causes.emplace_back(count, cause);
        std::ranges::sort(causes, [](const auto& a, const auto& b) { return a.first > b.first; });
        std::string line;
        for (const auto& [count, cause] : causes)
            line += fmt::format("{}{} {}", line.empty() ? "" : ", ", count, cause);
        return line;
    }

    /// Every ten game seconds: the objects of the city and the copies parked in its pools, which are judged per city,
    /// and the process's memory, judged over the whole run. Growth that does not come back down fails.
    void Sample() {
        const Counted counted = CountObjects(session.World());
        objects.push_back(static_cast<double>(counted.City));
        parked.push_back(static_cast<double>(counted.Parked));
        own.push_back(static_cast<double>(counted.Own()));
        memory.push_back(ResidentMegabytes());
        if (options.Verbose && session.FramesPlayed() % kMinute == 0) {
            Say(
                fmt::format("minute {}: {} objects ({} of the city's own, the rest taken from pools), {} parked in "
                            "pools, {:.0f} MB, {} vehicles and {} people about, digest {:016x}",
                            session.FramesPlayed() / kMinute, objects.back(), own.back(), parked.back(), memory.back(),
                            session.World().FindAllOfType<game::DrivableVehicle>().size(),
                            session.World().FindAllOfType<game::BaseNPC>().size(), Digest()));
            SayGrowth();
        }
        JudgeTheCity();
        if (const Growth grown = JudgeGrowth(memory, kMemoryGrowth); grown.Grows)
            Fail(
                fmt::format("the memory keeps growing: {:.0f} MB at the least of the last third of the run, over "
                            "{:.0f} MB at the most of its first third",
                            grown.LateLeast, grown.EarlyMost));
    }

    /// The city's objects and the copies parked in its pools, together: what the pools hand out moves between the
    /// two, and the city's count swings by a tenth as the streets fill and empty, but together they are all the
    /// city has made, which stops growing once its pools hold the most that was out at once. A copy never given
    /// back, so that the pool makes another, or an object never destroyed, keeps it growing. The city's own
    /// objects, apart from the pools' copies, do not wait for the pools to fill: an object made outside them and
    /// never destroyed shows in a city of a minute and a half.
    void JudgeTheCity() {
        const double minutes = static_cast<double>(objects.size() * kSampleFrames) / kMinute;
        if (const Growth grown = JudgeGrowth(own, kCityOwnGrowth); grown.Grows)
            return Fail(
                fmt::format("the city's own objects, apart from its pools' copies, keep growing: {:.0f} at the "
                            "least of the last third of this city's {:.1f} minutes, over {:.0f} at the most "
                            "of its first third",
                            grown.LateLeast, minutes, grown.EarlyMost));
        std::vector<double> made(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) made[i] = objects[i] + parked[i];
        if (const Growth grown = JudgeGrowth(made, kCityGrowth); grown.Grows)
            Fail(
                fmt::format("the objects of the city with the copies parked in its pools keep growing: {:.0f} at the "
                            "least of the last third of this city's {:.1f} minutes, over {:.0f} at the most of its "
                            "first third; {:.0f} objects and {:.0f} parked now",
                            grown.LateLeast, minutes, grown.EarlyMost, objects.back(), parked.back()));
    }

    /// A city left: its growth judged as it stood, and the next city's samples start afresh.
    void EndCity() {
        if (!inCity) return;
        inCity = false;
        if (JudgeGrowth(own, kCityOwnGrowth).Judged) ++citiesJudged;
        if (JudgeGrowth(objects, kCityGrowth).Judged) ++citiesJudgedWithPools;
        objects.clear();
        parked.clear();
        own.clear();
        unable.reset();
    }

    /// The roots whose objects grew most since the last minute, to tell a leak from a city filling up.
    void SayGrowth() {
        std::map<std::string, int> now = CountRoots(session.World());
        // The roots first, then, within the one that grew most, its children.
        const auto growth = [&](const std::function<bool(const std::string&)>& counted) {
            std::vector<std::pair<int, std::string>> grown;
            for (const auto& [name, count] : now) {
                if (!counted(name)) continue;
                const auto before = lastRoots.find(name);
                const int more = count - (before == lastRoots.end() ? 0 : before->second);
                if (more > 0) grown.emplace_back(more, name);
            }
            std::ranges::sort(grown, std::greater<>());
            grown.resize(std::min<size_t>(grown.size(), 6));
            return grown;
        };
        const auto roots = growth([](const std::string& name) { return name.find('/') == std::string::npos; });
        if (roots.empty()) {
            lastRoots = std::move(now);
            return;
        }
        const std::string within = roots.front().second + "/";
        const auto children = growth([&](const std::string& name) { return name.starts_with(within); });
        std::string line;
        for (const auto& [more, name] : roots) line += fmt::format("{}{} +{}", line.empty() ? "" : ", ", name, more);
        if (!children.empty()) line += ";";
        for (const auto& [more, name] : children) {
            // Of a pool's parking object, how many copies wait there, to tell more copies from bigger ones.
            line += fmt::format(" {} +{}", name, more);
            // Parked copies are inactive, which a search by path passes by.
            const std::string childName = name.substr(within.size());
            const int objects = now[name];
            session.World().VisitRoots([&](engine::Object& root) {
                if (TemplateName(root.Name) + "/" != within) return;
                for (const auto& child : root.Children())
                    if (child->Name == childName)
                        line += fmt::format(" ({} copies in {})", child->Children().size(), objects);
            });
        }
        Say("grew: " + line);
        lastRoots = std::move(now);
    }

    uint64_t Digest() const {
        uint64_t hash = 0xcbf29ce484222325ULL;
        hash = Mix(hash, static_cast<uint64_t>(session.FramesPlayed()));
        hash = Mix(hash, session.SceneName());
        if (session.Running() && session.SceneName() == "Game") {
            if (const game::Player* hero = session.Hero()) {
                const Vec3 at = hero->Position();
                hash = Mix(Mix(Mix(Mix(hash, at.x), at.y), at.z), hero->Health.Current);
            }
            if (auto* factions = game::FactionsManager::Find())
                hash = Mix(hash, static_cast<uint64_t>(factions->Stars()));
            const Counted counted = CountObjects(session.World());
            hash = Mix(Mix(hash, static_cast<uint64_t>(counted.City)), static_cast<uint64_t>(counted.Parked));
            for (const game::DrivableVehicle* car : session.World().FindAllOfType<game::DrivableVehicle>()) {
                const Vec3 at = car->Position();
                hash = Mix(Mix(Mix(hash, at.x), at.y), at.z);
            }
        }
        for (const int count : {tally.Walks, tally.Fights, tally.Powers, tally.Flights, tally.Deaths, tally.Pauses,
                                tally.Settings, tally.Menus, tally.Restarts})
            hash = Mix(hash, static_cast<uint64_t>(count));
        return hash;
    }

    void IntoTheCity() {
        if (!session.Running()) session.Launch();
        if (session.ReachTheMenu() < 0) return Fail("the menu never came");
        if (session.PlayFromTheMenu() < 0) return Fail("Play did not bring the city");
        session.Seconds(1);
    }

    /// With `--round`, one of each first: the vehicle last, for its trip may take the rest of a short run.
    static constexpr std::array<std::string_view, 8> kRound = {"walk",     "fight", "powers",  "death",
                                                               "settings", "menu",  "restart", "vehicle"};

    /// What the round came to too few times, when it was played.
    std::string RoundMissed() const {
        std::vector<std::string_view> missed;
        for (const auto& [count, what] : {std::pair{tally.Deaths, "a death"}, std::pair{tally.Pauses, "a pause"},
                                          std::pair{tally.Settings, "a change of settings"},
                                          std::pair{tally.Menus, "the menu"}, std::pair{tally.Restarts, "a restart"}})
            if (count == 0) missed.emplace_back(what);
        return fmt::format("{}", fmt::join(missed, ", "));
    }

    // The player.
    void Act() {
        // A screen over the game is closed first, as a player does before playing on.
        if (session.Shown("Interface/Screens/Pause/Card")) {
            Say("a paused screen is up: Resume");
            session.Click("Interface/Screens/Pause/Card/Resume");
            session.Frames(15);
            return;
        }
        if (Answer()) return;
        if (options.Round && roundAt < kRound.size()) {
            const std::string_view next = kRound[roundAt++];
            Say(fmt::format("the round: {}", next));
            if (next == "walk") return Walk();
            if (next == "fight") return Fight();
            if (next == "powers") return Powers();
            if (next == "death") return Die();
            if (next == "settings") return Pause(true);
            if (next == "menu") return ToTheMenu();
            if (next == "restart") return Restart();
            return Vehicle();
        }
        const int roll = Roll(100);
        if (roll < 30) return Walk();
        if (roll < 45) return Fight();
        if (roll < 58) return Powers();
        if (roll < 76) return Vehicle();
        if (roll < 80) return Die();
        if (roll < 90) return Pause();
        if (roll < 95) return ToTheMenu();
        return Restart();
    }

    void Walk() {
        ++tally.Walks;
        game::Player* hero = session.Hero();
        if (!hero || session.InVehicle()) return;
        const Vec3 from = hero->Position();
        const float turn = Between(-40, 40);
        const int frames = 60 + Roll(180);
        const bool sprint = Roll(2) == 0;
        const Key direction = std::array{Key::W, Key::W, Key::A, Key::D, Key::S}[Roll(5)];
        Say(fmt::format("walk {} frames", frames));
        session.Hold(direction, true);
        session.Hold(Key::Shift, sprint);
        for (int frame = 0; frame < frames && session.Hero(); ++frame) {
            session.MoveMouse({turn / 10, 0});
            if (Roll(90) == 0) session.Hold(Key::Space, true);
            if (Roll(90) == 0) session.Hold(Key::C, true);
            session.Frame();
            session.Hold(Key::Space, false);
            session.Hold(Key::C, false);
        }
        session.ReleaseAll();
        session.Frame();
        hero = session.Hero();
        if (!hero || hero->IsDead() || hero->CurrentRagdoll() || session.InVehicle() || frames < 120) return;
        stuckWalks = engine::Distance(from, hero->Position()) < kStuckMetres ? stuckWalks + 1 : 0;
        if (stuckWalks >= kStuckWalks) {
            // What holds him: his motor's state and the controls the keys go to.
            const auto* animator = hero->Owner().Get<engine::Animator>();
            const auto* panels = game::ControlsPanelManager::Instance();
            const game::ControlPanel* panel = panels ? panels->ActivePanel() : nullptr;
            Fail(fmt::format(
                "the hero has not moved in {} walks, at {:.1f}, {:.1f}, {:.1f}, in {}, with the {} controls",
                stuckWalks, hero->Position().x, hero->Position().y, hero->Position().z,
                animator ? animator->CurrentStateName() : "?", panel ? panel->Owner().Name : "no"));
        }
    }

    void Fight() {
        ++tally.Fights;
        game::Player* hero = session.Hero();
        if (!hero) return;
        session.Tap(std::array{Key::Digit1, Key::Digit2, Key::Digit3, Key::Digit4, Key::Digit5}[Roll(5)]);
        const int frames = 90 + Roll(200);
        Say(fmt::format("fight {} frames", frames));
        for (int frame = 0; frame < frames && session.Hero(); ++frame) {
            const game::BaseNPC* target = session.NearestPerson(session.Hero()->Position(), 30);
            const float nearest = target ? engine::Distance(target->Position(), session.Hero()->Position()) : 30;
            // A blast hurts its shooter too: with a launcher or a grenade he keeps his distance and fires only at
            // someone beyond it.
            const auto* weapons = session.Hero()->Owner().Get<game::WeaponController>();
            const game::Weapon* weapon = weapons ? weapons->CurrentWeapon() : nullptr;
            const bool blasts = weapon && (weapon->Archetype == game::WeaponArchetype::Grenade ||
                                           weapon->WeaponDamageType == game::DamageType::Explosion);
            if (target) {
                const Vec3 to = target->Position() - session.Hero()->Position();
                session.LookTowards(glm::degrees(std::atan2(to.x, to.z)), 5);
                session.Hold(Key::W, nearest > (blasts ? kClearOfBlast : 3));
            }
            session.Hold(Key::MouseRight, true);
            session.Hold(Key::MouseLeft, frame % 20 < 8 && (!blasts || (target && nearest > kClearOfBlast)));
            session.Frame();
        }
        session.ReleaseAll();
        session.Frame();
    }

    void Powers() {
        ++tally.Powers;
        switch (Roll(4)) {
            case 0: Fly(Between(45, 120), 3 + Between(0, 6)); break;
            case 1:
                Say("rope");
                session.Tap(Key::Q);
                session.Seconds(2);
                break;
            case 2:
                Say("kick");
                session.Tap(Key::X);
                session.Seconds(1);
                break;
            default:
                // The melee slot's weapon, fists or a blade, on the fire button.
                Say("punches");
                session.Tap(Key::Digit1);
                for (int i = 0; i < 4; ++i) {
                    session.Tap(Key::MouseLeft);
                    session.Seconds(0.3f);
                }
        }
        session.ReleaseAll();
    }

    /// F, up and along a heading at a sprint, F again to drop; false when he could not take off.
    bool Fly(float yaw, float seconds) {
        if (!session.Hero() || session.InVehicle()) return false;
        Say("fly");
        session.Tap(Key::F);
        if (!session.WaitFor([&] { return session.Hero() && session.Hero()->IsFlying(); }, 1)) {
            if (const game::Player* hero = session.Hero()) {
                const auto* motor = hero->Owner().Get<game::AnimationController>();
                const auto* animator = hero->Owner().Get<engine::Animator>();
                Say(fmt::format("F did not take off: flight {}, rope {}, climbing {}, in {}",
                                motor && motor->UseSuperFly ? "bought" : "not bought", motor && motor->IsRopeFlying(),
                                motor && motor->IsWallClimbing(), animator ? animator->CurrentStateName() : "?"));
            }
            return false;
        }
        ++tally.Flights;
        const auto flying = [&] { return session.Hero() && session.Hero()->IsFlying(); };
        // Up over the roofs first, then along at a sprint, then down at the plain pace to a few metres over the
        // ground, where he lets go.
        const float takeOff = session.Hero()->Position().y;
        session.Hold(Key::W, true);
        for (int frame = 0; frame < 15 * 60 && flying() && session.Hero()->Position().y < kCruise - 10; ++frame) {
            session.Hold(Key::Shift, session.Hero()->Position().y > takeOff + kClearOfStreet);
            session.LookTowards(yaw, kClimbPitch);
            session.Frame();
        }
        session.Hold(Key::Shift, true);
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && flying(); ++frame) {
            session.LookTowards(yaw, 0);
            session.Frame();
        }
        session.Hold(Key::Shift, false);
        for (int frame = 0; frame < 25 * 60 && flying(); ++frame) {
            const game::SurfaceSensor* ground = session.Hero()->SurfaceSensor();
            if (ground && (ground->AboveGround() || ground->AboveWater())) break;
            session.LookTowards(yaw, kDescentPitch);
            session.Frame();
        }
        if (flying()) Land();
        session.ReleaseAll();
        session.Seconds(3);
        return true;
    }

    /// Near the ground in flight: he stops, hovers a moment and lets go, to drop a few metres.
    void Land() {
        session.ReleaseAll();
        session.Seconds(0.5f);
        session.Tap(Key::F);
        session.Seconds(3);
    }

    /// To a place beside a vehicle, which may roll or be pushed while he comes; whether he got there.
    bool GoTo(game::DrivableVehicle& car, std::string_view name) {
        const engine::Ref<game::DrivableVehicle> vehicle(&car);
        const auto door = [&] {
            // Beside it on the level, so that a bike that fell over has its sides beside it, not above: at either
            // door, or before or behind it.
            const Vec3 ahead = engine::Flat(vehicle->Owner().Forward());
            const Vec3 forward = engine::Length(ahead) > 0.1f ? engine::Normalized(ahead) : engine::Vec3{0, 0, 1};
            const Vec3 side = engine::Cross(engine::kUp, forward);
            const float reach = name == "Tank" ? 4.5f : 3.0f;
            const Vec3 from = session.Hero() ? session.Hero()->Position() : vehicle->Position();
            // The game offers whichever of the vehicles near him its rule chooses: the nearest place with no other
            // vehicle near, else the nearest of the doors.
            const auto others = [&](const Vec3& at) {
                int near = 0;
                for (const game::DrivableVehicle* other : game::DrivableVehicle::Made())
                    if (other != vehicle.Get() && other->Owner().ActiveInHierarchy() &&
                        engine::Distance(other->Position(), at) < kCloseEnough + 1)
                        ++near;
                return near;
            };
            const Vec3 places[] = {vehicle->Position() - side * reach, vehicle->Position() + side * reach,
                                   vehicle->Position() + forward * (reach + 1),
                                   vehicle->Position() - forward * (reach + 1)};
            const Vec3* best = nullptr;
            for (const Vec3& place : places)
                if (others(place) == 0 && (!best || engine::Distance(from, place) < engine::Distance(from, *best)))
                    best = &place;
            if (best) return *best;
            return engine::Distance(from, places[0]) < engine::Distance(from, places[1]) ? places[0] : places[1];
        };
        // Aimed anew every so often, at where the vehicle is by then.
        const int64_t until = session.FramesPlayed() + 90 * 60;
        while (!failure && vehicle && session.FramesPlayed() < std::min(until, end)) {
            const float left = static_cast<float>(until - session.FramesPlayed()) / 60;
            if (GoTo(door(), std::min(left, 20.0f)) && vehicle) {
                // Stopped short by something in the way, he closes in until the vehicle is his to enter.
                for (int frame = 0; frame < 180 && vehicle && session.Hero(); ++frame) {
                    const Vec3 at = session.Hero()->Position();
                    if (engine::Distance(at, vehicle->Position()) < kCloseEnough &&
                        vehicle->DistanceToBody(at) < kBodyReach)
                        break;
                    session.WalkTowards(vehicle->Position(), 0, false);
                }
                session.ReleaseAll();
                return vehicle != nullptr;
            }
            const game::Player* hero = session.Hero();
            if (!hero || hero->IsDead()) return false;
        }
        return false;
    }

    /// Walks to a point near, or flies to one far; whether he got within a few metres.
    bool GoTo(const Vec3& target, float seconds) {
        bool flying = false;
        float takeOff = 0;                                          ///< the height he took off from
        float nearestInFlight = std::numeric_limits<float>::max();  ///< to the place, at the checks of this flight
        int64_t climbUntil = 0;  ///< after flying into something: up, or aside by `aside` degrees
        float aside = 0;
        Vec3 lastPlace = session.Hero() ? session.Hero()->Position() : engine::kZero;
        float lastDistance = std::numeric_limits<float>::max();  ///< flat, from the target at the last check
        int blockedTimes = 0;
        const int64_t until = std::min(end, session.FramesPlayed() + static_cast<int64_t>(seconds * 60));
        while (!failure && session.FramesPlayed() < until) {
            game::Player* hero = session.Hero();
            if (!hero || hero->IsDead()) return false;
            // Knocked down, he lies where his ragdoll fell and his body's place tells nothing: he waits to get up.
            if (hero->CurrentRagdoll()) {
                session.ReleaseAll();
                session.Frame();
                flying = false;
                lastPlace = hero->Position();
                blockedTimes = 0;
                continue;
            }
            const Vec3 to = engine::Flat(target - hero->Position());
            const float distance = engine::Length(to);
            // Walked up a wall: no flight takes off from one, and walking on climbs higher. He jumps off it and goes
            // over by air.
            if (const auto* motor = hero->Owner().Get<game::AnimationController>(); motor && motor->IsWallClimbing()) {
                Say("off the wall");
                session.ReleaseAll();
                session.Tap(Key::Space);
                session.Seconds(1);
                blockedTimes = 2;
                continue;
            }
            if (flying || hero->IsFlying()) {
                // A flight that ended on its own (he touched down, or a rope or a hit took him out of it) goes on
                // by foot, or by another take-off.
                if (!hero->IsFlying()) {
                    Say("came down on the way");
                    flying = false;
                    session.ReleaseAll();
                    session.Frame();
                    continue;
                }
                if (!flying) {
                    takeOff = hero->Position().y;
                    nearestInFlight = std::numeric_limits<float>::max();
                }
                flying = true;
                // Low over the place, he lets go; from higher the fall would hurt him or kill him.
                const float above = hero->Position().y - target.y;
                if (distance < 20 && above < kLowEnough) {
                    Land();
                    flying = false;
                    continue;
                }
                const auto* motor = hero->Owner().Get<game::AnimationController>();
                const float ceiling = (motor ? motor->MaxHigh : 100) - 20;
                // Flown into something: he climbs steeply for a while, over it, and if that does not free him, turns
                // aside, one way or the other, round it.
                // Only coming nearer than ever frees him: the climb out of a ledge and the way back down onto it
                // is no way round it.
                if (session.FramesPlayed() % kBlockedFrames == 0) {
                    const float toGo = engine::Distance(hero->Position(), target);
                    if (engine::Distance(hero->Position(), lastPlace) < kBlockedMetres * 4) {
                        ++blockedTimes;
                        climbUntil = session.FramesPlayed() + 120;
                        aside = blockedTimes % 2 == 0 ? (Roll(2) ? 90.0f : -90.0f) : 0.0f;
                        Say(aside == 0 ? "flown into something: up" : "flown into something: aside");
                    } else if (toGo < nearestInFlight - kBlockedMetres * 4) {
                        blockedTimes = 0;
                    }
                    nearestInFlight = std::min(nearestInFlight, toGo);
                    lastPlace = hero->Position();
                }
                const float heading =
                    glm::degrees(std::atan2(to.x, to.z)) + (session.FramesPlayed() < climbUntil ? aside : 0.0f);
                // Over the towers at a cruising height, then down a slope to a few metres over the place.
                const float cruise = std::min(ceiling, kCruise);
                const float y = hero->Position().y;
                const bool unblocked = session.FramesPlayed() >= climbUntil;
                const float pitch =
                    !unblocked && aside == 0 ? kClimbPitch
                    : distance < kDescent
                        ? std::clamp(glm::degrees(std::atan2(above - kLowEnough / 2, distance)), -30.0f, 80.0f)
                    : y < cruise - 10 ? kClimbPitch
                    : y > cruise      ? 15.0f
                                      : 0.0f;
                const bool sprint = unblocked && distance >= kDescent &&
                                    (y >= cruise - 10 || (pitch == kClimbPitch && y > takeOff + kClearOfStreet));
                session.Hold(Key::W, true);
                session.Hold(Key::Shift, sprint);
                session.LookTowards(heading, pitch);
                session.Frame();
                continue;
            }
            // Far, up on a roof, or walled in: over it by air.
            if (session.FramesPlayed() >= noFlightBefore &&
                (distance > kFarByFoot || std::abs(hero->Position().y - target.y) > 3 || blockedTimes > 1)) {
                blockedTimes = 0;
                session.ReleaseAll();
                session.Tap(Key::F);
                if (!session.WaitFor([&] { return session.Hero() && session.Hero()->IsFlying(); }, 1)) {
                    Say("could not take off on the way");
                    noFlightBefore = session.FramesPlayed() + kFlightRetry;
                }
                continue;
            }
            // Near in plan but high above, he is still coming down.
            if (session.WalkTowards(target, 2.5f, true) && std::abs(hero->Position().y - target.y) < 2) return true;
            // Walked into something, or along it without coming nearer: near enough will do, else a step aside.
            if (session.FramesPlayed() % kBlockedFrames == 0) {
                const bool blocked = engine::Distance(hero->Position(), lastPlace) < kBlockedMetres ||
                                     lastDistance - distance < kBlockedMetres;
                lastPlace = hero->Position();
                lastDistance = distance;
                if (blocked && distance < kNearEnough && std::abs(hero->Position().y - target.y) < 2) return true;
                blockedTimes = blocked ? blockedTimes + 1 : 0;
                if (blocked) {
                    const Key aside = Roll(2) ? Key::A : Key::D;
                    session.Hold(aside, true);
                    session.Seconds(0.8f);
                    session.Hold(aside, false);
                }
            }
        }
        session.ReleaseAll();
        return false;
    }

    void Vehicle() {
        if (session.InVehicle()) return;
        const char* name = kVehicles[nextVehicle % std::size(kVehicles)];
        ++nextVehicle;
        engine::Object* place = session.World().Find(std::string("Vehicles/") + name);
        if (!place) return;
        // The place's own vehicle, wherever it is now: one driven before stays where he left it until it goes back
        // to its pool, and only then does the place park another. A place parks only while its sector is in play,
        // so to a far one he goes first.
        auto* parking = place->Get<game::VehicleParking>();
        if (!parking) return;
        Say(fmt::format("to the {}", name));
        if (!parking->Parked() && !GoTo(Beside(*place), 90)) return Missed(name, StoppedAt());
        if (!parking->Parked()) session.WaitFor([&] { return parking->Parked() != nullptr; }, 1);
        game::DrivableVehicle* car = parking->Parked();
        if (!car) return Missed(name, "nothing parked");
        if (!GoTo(*car, name)) return Missed(name, StoppedAt());
        // Knocked down on the way, he gets up before he tries the door.
        session.WaitFor([&] { return session.Hero() && !session.Hero()->CurrentRagdoll(); }, 8);
        const float pressedFrom = session.Hero() ? engine::Distance(session.Hero()->Position(), car->Position()) : 0;
        session.Tap(Key::E);
        // The walk to the door may take the game's whole allowance before it seats him anyway.
        if (!session.WaitFor([&] { return session.InVehicle(); }, game::PlayerInteractionsManager::kWalkTimeout + 2))
            return Missed(name, WhyNotIn(*car, pressedFrom));
        // Of two parked side by side the game offers the one its rule chooses; he drives what he is in.
        if (game::DrivableVehicle* in = game::PlayerInteractionsManager::Instance()->LastDrivableVehicle.Get();
            in && in != car) {
            Missed(name, fmt::format("the game gave him the {} beside it", InWhat()));
            car = in;
        } else if (std::ranges::find(tally.Entered, name) == tally.Entered.end()) {
            tally.Entered.emplace_back(name);
        }
        Say(fmt::format("in the {}", InWhat()));
        const int frames = 180 + Roll(300);
        const bool lifts = car->GetVehicleType() == game::VehicleType::Copter;
        const std::array<int, std::size(kCarGuns)> shotsBefore = CarGunShots(*car);
        for (int frame = 0; frame < frames && session.InVehicle(); ++frame) {
            if (frame % 60 == 0) {
                session.Hold(Key::W, Roll(4) != 0);
                session.Hold(Key::A, Roll(3) == 0);
                session.Hold(Key::D, Roll(3) == 0);
                session.Hold(Key::Space, lifts && frame < frames / 2);
                // The fire buttons: a mech's or the tank's two, and the armoured car's three.
                for (const auto& gun : kCarGuns) session.Hold(gun.Button, Roll(4) == 0);
            }
            session.Frame();
        }
        const std::array<int, std::size(kCarGuns)> shotsAfter = CarGunShots(*car);
        for (size_t gun = 0; gun < std::size(kCarGuns); ++gun)
            tally.CarGunShots[gun] += std::max(shotsAfter[gun] - shotsBefore[gun], 0);
        session.ReleaseAll();
        // To a stop, down to the ground for the helicopter, and out.
        session.Hold(Key::S, !lifts);
        session.Hold(Key::C, lifts);
        session.WaitFor(
            [&] {
                game::DrivableVehicle* driven = game::PlayerInteractionsManager::Instance()->LastDrivableVehicle.Get();
                return !driven || std::abs(driven->Speed()) < 1;
            },
            lifts ? 12 : 8);
        session.ReleaseAll();
        session.Tap(Key::E);
        if (!session.WaitFor([&] { return !session.InVehicle(); }, 10)) {
            Fail(fmt::format("the hero cannot leave the {}", name));
        }
        session.Seconds(2);
        if (const game::Player* hero = session.Hero()) {
            const auto* animator = hero->Owner().Get<engine::Animator>();
            Say(fmt::format("out of the {} at {:.0f} km/h, in {}", name, car->Speed(),
                            animator ? animator->CurrentStateName() : "?"));
        }
    }

    /// The shots of each of a car's guns by `kCarGuns` so far; none for a vehicle without them.
    static std::array<int, std::size(kCarGuns)> CarGunShots(const game::DrivableVehicle& vehicle) {
        std::array<int, std::size(kCarGuns)> shots{};
        const auto* armed = dynamic_cast<const game::DrivableCarWithGuns*>(&vehicle);
        const game::SlotsOnCar* slots = armed ? armed->SlotsController.Get() : nullptr;
        const game::CarTowerGunController* guns = slots ? slots->GunController() : nullptr;
        if (!guns) return shots;
        for (size_t gun = 0; gun < std::size(kCarGuns); ++gun)
            for (const game::VehicleLauncher* launcher : guns->LaunchersAt(kCarGuns[gun].Place))
                shots[gun] += launcher->Shots();
        return shots;
    }

    /// A point 8 m to one side of a parking place, off the place itself: on the side open to the sky, for one
    /// under a roof is not to be reached from the air.
    Vec3 Beside(const engine::Object& place) const {
        constexpr float kHigh = 150, kOverHead = 2;
        auto* physics = session.App().FindState<engine::Physics>();
        const auto open = [&](const Vec3& at) {
            const engine::Ray down{at + engine::kUp * kHigh, engine::kDown};
            return !physics || !physics->Raycast(down, kHigh - kOverHead, {.Triggers = engine::QueryTriggers::Ignore});
        };
        const Vec3 right = place.Position() + place.Right() * 8.0f, left = place.Position() - place.Right() * 8.0f;
        return open(right) || !open(left) ? right : left;
    }

    std::string InWhat() const {
        const auto* interactions = game::PlayerInteractionsManager::Instance();
        const game::DrivableVehicle* in = interactions ? interactions->LastDrivableVehicle.Get() : nullptr;
        return in ? TemplateName(in->Owner().Name) : std::string("nothing");
    }

    std::string StoppedAt() const {
        const game::Player* hero = session.Hero();
        if (!hero) return "did not get there";
        if (hero->IsDead()) return "died on the way";
        if (session.FramesPlayed() >= end) return "the time was up on the way";
        const Vec3 at = hero->Position();
        return fmt::format("stopped at {:.0f}, {:.0f}, {:.0f}", at.x, at.y, at.z);
    }

    /// What stood between E and the seat, for the closing line.
    std::string WhyNotIn(game::DrivableVehicle& car, float pressedFrom) {
        const auto* interactions = game::PlayerInteractionsManager::Instance();
        const game::Player* hero = session.Hero();
        if (!interactions || !hero) return "E did not get him in";
        const game::DrivableVehicle* chosen = interactions->LastDrivableVehicle.Get();
        const auto* animator = hero->Owner().Get<engine::Animator>();
        return fmt::format(
            "E did not get him in: pressed {:.1f} m from it, now {:.1f} m, {}, it {}, {} near, hero {} "
            "in {}{}",
            pressedFrom, engine::Distance(hero->Position(), car.Position()),
            chosen == &car ? "chosen"
            : chosen       ? fmt::format("{} chosen", chosen->Owner().Path())
                           : std::string("none chosen"),
            car.IsAbleToEnter() ? "enterable" : "not enterable", interactions->NearestVehicles().size(),
            hero->IsActiveAndEnabled() ? "enabled" : "disabled", animator ? animator->CurrentStateName() : "?",
            interactions->WalkingToVehicle() ? ", walking to a door" : "");
    }

    void Missed(const char* name, const std::string& why) {
        Say(fmt::format("the {}: {}", name, why));
        tally.Missed.push_back(fmt::format("{} ({})", name, why));
        session.ReleaseAll();
    }

    void Die() {
        if (session.InVehicle()) return;
        Say("dies");
        killKeyPressed = true;
        session.Tap(Key::KeypadMinus);
        session.Seconds(1);
        killKeyPressed = false;
        if (!session.WaitFor(
                [&] { return session.SceneName() != "Game" || (session.Hero() && !session.Hero()->IsDead()); }, 30))
            Fail("the hero did not come back within 30 s of dying");
        // With half the cost in hand he is offered an advert for it once the message is gone; the game waits.
        if (session.WaitFor([&] { return session.Shown(kOffer); }, 8)) Answer();
        session.Seconds(1);
    }

    static constexpr const char* kOffer = "Dialog/Content/Card";
    static constexpr const char* kAdCard = "AdCard(Clone)/Card";
    /// A yes/no offer over the game holds it until a button is clicked: a player takes it or turns it down. An
    /// advert over the game, the one shown on the way back from a pause too, holds it until it is closed.
    bool Answer() {
        if (!session.Shown(kOffer)) {
            if (!session.Shown(kAdCard)) return false;
            Say("an advert is up: Close");
            CloseTheAdvert();
            return true;
        }
        const bool yes = Roll(2) == 0;
        Say(yes ? "an offer is up: Yes" : "an offer is up: No");
        session.Click(yes ? "Dialog/Content/Card/Buttons/Yes" : "Dialog/Content/Card/Buttons/No");
        session.Frames(15);
        if (session.Shown(kOffer)) Fail("an offer stayed up after its button was clicked");
        // An advert taken plays to its end on the stand-in's card, which is closed as a player closes it.
        if (session.Shown(kAdCard)) {
            const bool earned = session.WaitFor(
                [&] {
                    const engine::Object* status = session.World().Find("AdCard(Clone)/Card/Status");
                    const auto* text = status ? status->Get<engine::Text>() : nullptr;
                    return text && text->Content == "Reward earned";
                },
                15);
            if (!earned) Fail("the rewarded advert never ended");
            CloseTheAdvert();
        }
        return true;
    }
    void CloseTheAdvert() {
        session.Click("AdCard(Clone)/Card/Close");
        session.Frames(15);
        if (session.Shown(kAdCard)) Fail("the advert stayed up after Close");
    }

    /// Escape, a while paused, and at times (with `change` always) the settings screen and a change in it.
    void Pause(bool change = false) {
        Say("pause");
        ++tally.Pauses;
        session.Tap(Key::Escape);
        session.Frames(15);
        if (!session.Shown("Interface/Screens/Pause/Card")) {
            session.Tap(Key::Escape);
            return;
        }
        session.Seconds(Between(0.5f, 2));
        if ((change || Roll(2) == 0) && session.Click("Interface/Screens/Pause/Card/Settings")) {
            session.Frames(15);
            const std::vector<float> before = SettingsNow();
            // A click may land on the setting as it stands: a change is counted only when one took.
            for (int tries = 0; tries < (change ? 4 : 1) && SettingsNow() == before; ++tries) {
                if (Roll(2) == 0) {
                    const char* preset = std::array{"Low", "Mid", "High", "Ultra"}[Roll(4)];
                    Say(fmt::format("settings: {}", preset));
                    session.Click(preset);
                } else {
                    const char* slider = kSliders[Roll(std::size(kSliders))];
                    const float at = Between(0.05f, 0.95f);
                    Say(fmt::format("settings: {} at {:.2f}", slider, at));
                    session.Click(slider, {at, 0.5f});
                }
                session.Seconds(Between(0.5f, 3));
            }
            if (SettingsNow() != before) ++tally.Settings;
            session.Tap(Key::Escape);
            session.Frames(15);
        }
        session.Tap(Key::Escape);
        session.Frames(15);
    }

    static constexpr const char* kSliders[] = {"Traffic", "Distance", "Sound", "Music"};
    /// The settings as the settings screen shows them: the quality's level and each slider's value.
    std::vector<float> SettingsNow() const {
        std::vector<float> now{static_cast<float>(game::QualityManager::QualityLevel())};
        for (const char* slider : kSliders) {
            const engine::Object* widget = session.Widget(slider);
            const auto* bar = widget ? widget->Get<engine::Slider>() : nullptr;
            now.push_back(bar ? bar->Value : -1);
        }
        return now;
    }

    void ToTheMenu() {
        Say("to the menu");
        session.Tap(Key::Escape);
        session.Frames(15);
        const std::string exitHit = HitAt("Interface/Screens/Pause/Card/Exit");
        if (!session.Click("Interface/Screens/Pause/Card/Exit")) return;
        session.Frames(15);
        const std::string before = Screens();
        const bool asked = session.Click("Dialog/Content/Card/Buttons/Yes");
        if (!session.WaitFor([&] { return session.SceneName() == "Menu"; }, 10))
            return Fail(
                fmt::format("leaving for the menu did not bring it: Exit under {}; before Yes, {}; Yes {}; now, {}",
                            exitHit, before, asked ? "clicked" : "not shown", Screens()));
        ++tally.Menus;
        session.Seconds(Between(0.5f, 3));
    }

    /// The screens over the game that are up, for a failure to tell what stood in the way.
    std::string Screens() const {
        std::string up;
        for (const char* screen : {"Interface/Screens/Pause/Card", "Interface/Screens/Settings", kOffer, kAdCard,
                                   "Interface/Screens/Dead", "QualityCover/Waiting/Cover", "Interface/Waiting/Cover"})
            if (session.Shown(screen)) up += fmt::format("{}{}", up.empty() ? "" : ", ", screen);
        return fmt::format("{} in {}", up.empty() ? "nothing up" : up, session.SceneName());
    }

    /// What a press at the middle of a widget lands on.
    std::string HitAt(std::string_view path) const {
        const engine::Object* widget = session.World().Find(path);
        const auto* rect = widget ? widget->Get<engine::Rect>() : nullptr;
        const auto* ui = session.App().FindState<engine::Ui>();
        if (!rect || !ui) return "nothing";
        const engine::Object* hit = ui->Hit(rect->ScreenBounds().PointAt({0.5f, 0.5f}));
        return hit ? hit->Path() : "nothing";
    }

    void Restart() {
        Say("restart");
        ++tally.Restarts;
        session.ReleaseAll();
        session.Close();
        IntoTheCity();
    }

    const SoakOptions& options;
    std::filesystem::path save;
    Session session;
    std::mt19937_64 random;
    Tally tally;
    std::optional<Failure> failure;
    std::vector<double> objects, parked, own;  ///< of the city now, a sample each `kSampleFrames`
    std::vector<double> memory;                ///< of the whole run, in the city
    bool inCity = false;
    int citiesJudged = 0;           ///< cities played long enough for their own objects' growth to be judged
    int citiesJudgedWithPools = 0;  ///< and for that of their objects with their pools' copies
    std::optional<Unable> unable;   ///< what keeps him from acting, since `unableFrames` frames of play
    int unableFrames = 0;
    std::map<std::string, int> lastRoots;  ///< at the last minute, for the growth told in verbose runs
    int64_t end = 0;                       ///< the frame to stop at
    int stuckWalks = 0;
    bool heroDead = false;
    bool lying = false;
    Hit blow, lastOwnHit, lastLyingHit;  ///< the hit that hurt him last, and the records it is told by
    const game::RagdollStatus* lastStatus = nullptr;
    const game::Player* heroNow = nullptr;
    float lastHealth = 0;
    float lastSpeed = 0;
    std::string lastDoing;
    bool killKeyPressed = false;  ///< a death now is the one he asked for
    size_t nextVehicle = 0;
    size_t roundAt = 0;          ///< of `kRound`, the next to play
    int64_t noFlightBefore = 0;  ///< after a take-off that failed, he walks for a while
};

}  // namespace

int RunSoak(const SoakOptions& options) {
    Soak soak(options);
    return soak.Run();
}

}  // namespace autoplay
