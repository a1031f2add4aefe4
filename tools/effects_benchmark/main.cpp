// Times a busy street's effects: fires, smoke columns, explosions going off and hits raining sparks and blood, first
// as the world moves them on and gathers them, then as the software rasteriser draws them at 1280x720; and what a
// great many systems with nothing alive cost.
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/assets/Mesh.h"
#include "engine/core/Random.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/Painter.h"
#include "engine/render/effects/Effects.h"
#include "engine/render/effects/ParticleSystem.h"
#include "engine/render/scene/Camera.h"
#include "engine/render/scene/MeshRenderer.h"
#include "engine/render/scene/Rendering.h"
#include "engine/scene/Application.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60;
// The first two seconds run untimed. Frame 120, the last of them, also restarts the blasts, so the
// measured stretch begins with fresh explosions.
constexpr int kWarmUp = 120;
constexpr int kMeasured = 600;
constexpr int kDrawn = 60;
constexpr int kIdle = 2000;
constexpr int kFires = 8;
constexpr int kSmokes = 12;
constexpr int kExplosions = 4;
// At 600 measured frames this makes 200 hits.
constexpr int kHitEvery = 3;  ///< frames between hits
constexpr int kHitParticles = 20;

// Returns the mean time of one call, timed as a single stretch so that reading the clock adds next
// to nothing. `times` must be above zero, as it is the divisor.
double Milliseconds(const std::function<void()>& work, int times) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < times; ++i) work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / times;
}

Object& Place(Application& app, const char* path, const Vec3& at) {
    return app.World().Instantiate(*app.Assets().Get<Template>(path), at, kIdentity);
}

// Adds up what every system in the world holds at this moment, so the figure is a snapshot rather
// than an average over the run.
int Alive(const World& world) {
    int count = 0;
    for (const ParticleSystem* system : world.FindAllOfType<ParticleSystem>()) {
        count += static_cast<int>(system->Particles().size());
    }
    return count;
}

void Busy() {
    Application app(ApplicationSettings{{UPDRAFT_CONTENT}});
    app.Input().SetScreenSize({1280, 720});
    World& world = app.World();
    Object& eye = world.Create("Eye");
    eye.Tag = "MainCamera";
    eye.SetPose({0, 9, -32}, Euler(14, 0, 0));
    eye.Add<Camera>();
    Object& ground = world.Create("Ground");
    ground.SetLocalScale({8, 1, 8});
    ground.Add<MeshRenderer>().Mesh = app.Assets().Get<Mesh>("builtin:Plane");

    // The three rows are centred near x = 0: fires from -14 to 14, smoke from -16 to 17,
    // explosions from -9 to 9.
    for (int i = 0; i < kFires; ++i) Place(app, "effects/Fire.yaml", {-14 + 4.0f * i, 0, 6});
    for (int i = 0; i < kSmokes; ++i) Place(app, "effects/Smoke.yaml", {-16 + 3.0f * i, 0.5f, 14});
    std::vector<ParticleSystem*> blasts;
    for (int i = 0; i < kExplosions; ++i) {
        for (ParticleSystem* system :
             Place(app, "effects/Explosion.yaml", {-9 + 6.0f * i, 0, -2}).FindAllInChildren<ParticleSystem>()) {
            blasts.push_back(system);
        }
    }
    // There is one object of each kind for all the hits. A hit places no new object but emits from
    // these at its own position, so their systems hold the particles of many hits at once.
    Object& sparks = Place(app, "effects/Sparks.yaml", {});
    Object& blood = Place(app, "effects/BloodSpurt.yaml", {});
    // A fixed number rather than the time, so each run rains the same hits in the same places.
    Random random(5);
    int frame = 0;
    // `frame` and `random` are captured by reference, so the count and the hits carry on from the
    // warm-up into the measured run.
    const auto step = [&] {
        if (++frame % kHitEvery == 0) {
            Object& hit = random.Chance(0.5f) ? sparks : blood;
            const Vec3 at{random.Range(-15.0f, 15.0f), random.Range(0.5f, 2.0f), random.Range(-5.0f, 15.0f)};
            for (ParticleSystem* system : hit.FindAllInChildren<ParticleSystem>()) {
                system->Emit({.Position = at, .Rotation = Euler(-30, random.Range(0.0f, 360.0f), 0)}, kHitParticles);
            }
        }
        // All the blasts start over together every two seconds: on frames 240, 360, 480, 600 and
        // 720 of the measured run. The counts printed below are taken right after the last of
        // these.
        if (frame % 120 == 0) {
            for (ParticleSystem* system : blasts) {
                system->Stop();
                system->Play();
            }
        }
        world.Frame(kFrame);
    };
    Milliseconds(step, kWarmUp);
    const double moved = Milliseconds(step, kMeasured);
    const Effects& effects = app.State<Effects>();
    std::printf("busy street: %d particles alive in %zu live effects, %d meshes of %zu triangles a frame\n",
                Alive(world), effects.LiveCount(), effects.MeshesBuilt(), effects.TrianglesBuilt());
    std::printf("  moving on and gathering, with the rest of the frame: %.3f ms a frame\n", moved);

    // The context is made before the painter and, being declared first, goes after it.
    OffscreenContext context;
    Painter painter;
    Rendering& rendering = app.State<Rendering>();
    // Drawing does not move the world on, so each pass draws the same moment. Finish is part of
    // the timed work.
    const auto draw = [&] {
        rendering.Render(painter, {1280, 720});
        painter.Finish();
    };
    // One untimed draw keeps the costs of a first frame out of the mean.
    draw();
    const double withEffects = Milliseconds(draw, kDrawn);
    for (ParticleSystem* system : world.FindAllOfType<ParticleSystem>()) system->SetEnabled(false);
    // Lets the world take in that the systems are off before the scene is drawn again. It calls
    // Frame and not `step`, which would emit further hits and restart the blasts.
    world.Frame(kFrame);
    draw();
    const double without = Milliseconds(draw, kDrawn);
    std::printf("  drawn at 1280x720 (%s): %.2f ms, %.2f ms without the effects\n",
                painter.IsSoftware() ? "software" : "graphics card", withEffects, without);
}

void Idle() {
    // Each call builds its own application and tears it down on return, so the run with no systems
    // leaves nothing behind for the other.
    const auto frameTime = [](int systems) {
        Application app(ApplicationSettings{{UPDRAFT_CONTENT}});
        Object& eye = app.World().Create("Eye");
        eye.Tag = "MainCamera";
        eye.Add<Camera>();
        for (int i = 0; i < systems; ++i) {
            Object& object = app.World().Create("Idle");
            // The object is inactive while the component is added, so PlayOnEnable is already
            // false by the time the system is enabled.
            object.SetActive(false);
            object.Add<ParticleSystem>().PlayOnEnable = false;
            object.SetActive(true);
        }
        const auto step = [&] { app.World().Frame(kFrame); };
        Milliseconds(step, kWarmUp);
        return Milliseconds(step, kMeasured);
    };
    const double none = frameTime(0);
    const double idle = frameTime(kIdle);
    // The difference is in milliseconds for all the systems together: 0.5 ms against 0.1 ms would
    // be 0.4 * 1000 / 2000 = 0.2 us each.
    std::printf("%d systems with nothing alive: %.3f ms a frame against %.3f ms with none, %.2f us each\n", kIdle, idle,
                none, (idle - none) * 1000 / kIdle);
}

}  // namespace

int main() {
    Busy();
    Idle();
    return 0;
}
