#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/FrameProfile.h"
#include "engine/scene/Object.h"
#include "engine/scene/Subsystem.h"
#include "engine/scene/Time.h"

namespace engine {

class Assets;
class Input;
class Component;
class Node;
struct Platform;
class Scheduler;
class Template;

/// A loaded scene: a set of root objects. Scenes come from "scenes/Name.yaml".
class Scene : public Tracked {
public:
    const std::string& Name() const { return name; }
    std::span<const std::unique_ptr<Object>> Roots() const { return roots; }
    bool Loaded() const { return loaded; }
    /// The scene's own settings: its file's `settings` map.
    const Node& Settings() const;

    ~Scene() override;

private:
    friend class World;
    friend class Object;
    friend class SceneReader;

    std::string name;
    std::vector<std::unique_ptr<Object>> roots;
    std::unique_ptr<Node> settings;
    bool loaded = false;
    bool kept = false;  ///< the scene of objects kept across loads
};

/// An asynchronous load. Progress reaches 0.9 while loading and 1 once the scene is in.
class SceneLoad {
public:
    float Progress() const { return progress; }
    bool Done() const { return done; }
    /// While false, the load stops at 0.9.
    bool AllowActivation = true;

private:
    friend class World;
    std::string name;
    bool additive = false;
    float progress = 0;
    bool done = false;
    bool queued = false;
    std::unique_ptr<Scene> built;
};

/// Owns the scenes and their objects and runs the frame:
/// physics steps (step callbacks, step routines, simulation and reports), pointers, frame callbacks, routines,
/// animators, after-frame callbacks, drawing's preparation, end-of-frame routines, destruction and scene switches.
class World {
public:
    explicit World(Assets& assets);
    ~World();
    /// Disables and destroys every object, kept ones too, at once.
    void Clear();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Assets& GetAssets() const { return assets; }
    engine::Time& Time() { return time; }
    const engine::Time& Time() const { return time; }

    /// Adds a subsystem, which must outlive the world's objects.
    void AddSubsystem(Subsystem& subsystem);
    void RemoveSubsystem(Subsystem& subsystem);

    /// Advances by `realSeconds` of the wall clock and runs one frame.
    void Frame(float realSeconds);

    // Objects.

    /// A new, active root of the active scene.
    Object& Create(std::string name);
    /// A copy of a template, active unless the template is not. Named after it + "(Clone)".
    Object& Instantiate(const Template& original, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    Object& Instantiate(const Template& original, Object* parent = nullptr);
    /// A copy of an object of the world.
    Object& Instantiate(const Object& original, Object* parent = nullptr);
    /// Moves a root into the scene that no load unloads.
    void Keep(Object& object);

    /// The first active object by name or path ("a/b/c") among all loaded scenes.
    Object* Find(std::string_view path) const;
    Object* FindWithTag(std::string_view tag) const;
    /// Among active objects of the loaded scenes; `includeInactive` widens it.
    template <class T>
    T* FindOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindAllOfType(bool includeInactive = false) const;
    /// Visits the roots of every loaded scene, the kept one last.
    void VisitRoots(const std::function<void(Object&)>& visit) const;

    // Scenes.

    /// Switches at the end of the frame. A missing scene is a `ContentError` then.
    void LoadScene(std::string_view name);
    /// Adds a scene beside the others at the end of the frame.
    void LoadSceneAdditive(std::string_view name);
    /// Loads over a few frames. The load outlives nothing but the world.
    std::shared_ptr<SceneLoad> LoadSceneAsync(std::string_view name, bool additive = false);
    void UnloadScene(std::string_view name);
    /// The scene that new objects go to: the last one loaded that is not additive.
    Scene* ActiveScene() const { return active; }
    Scene* FindScene(std::string_view name) const;
    bool SceneExists(std::string_view name) const;

    Event<Scene&> SceneLoaded;
    Event<Scene&> SceneUnloaded;

    // The outside world.

    /// The window is closing: components hear OnQuit, then every object is disabled.
    void Quit();
    bool Quitting() const { return quitting; }
    void Pause(bool paused);
    /// While suspended, as when another program covers the game, a frame moves only the real clock and runs the
    /// subsystems' pointers, animation (with no game time) and preparation for drawing: no step, callback, routine,
    /// destruction or scene switch runs, and no game time passes.
    void Suspend(bool suspended) { this->suspended = suspended; }
    bool Suspended() const { return suspended; }

    /// The world begins frames and steps of it; the application's own by default.
    void SetInput(Input* target) { input = target; }
    /// Its network is polled at the start of each frame, so that replies arrive on this thread; the application's.
    void SetPlatform(Platform* target) { platform = target; }

    /// Measures where the frames' time goes until set back to null; the profile must outlive that.
    void SetProfile(FrameProfile* target) { profile = target; }
    FrameProfile* Profile() const { return profile; }

    /// Runs a callback of a component, logging what it throws.
    static void Call(Component& component, void (Component::*hook)());

private:
    friend class Object;
    friend class Component;
    friend class Template;
    friend class Scheduler;
    friend class SceneReader;

    uint32_t madeObjects = 0;  ///< the last object's instance number
    struct HookList;
    struct PendingLoad {
        std::string Name;
        bool Additive = false;
        std::shared_ptr<SceneLoad> From;
    };

    Scene& MakeScene(std::string name);
    std::unique_ptr<Scene> BuildScene(const std::string& name);
    std::vector<Scene*> ScenesToUnload() const;
    void UnloadNow(Scene& scene);
    void DestroyScene(Scene& scene);
    void SwitchScenes();
    void AdvanceLoads();
    Object& Place(std::unique_ptr<Object> made, Object* parent, bool worldPose);

    // Called by objects and components.
    void Enlist(Component& component);
    void CreateAndEnable(Object& root);
    void Wake(std::span<Object* const> roots);
    void Disable(Object& root);
    void Doom(Object& object);
    void Doom(Component& component);
    void DestroyDoomed();
    void DestroyNow(Object& object);

    void RunSuspendedFrame();
    void RunStep();
    void RunStarts();
    void RunHook(HookList& list, void (Component::*hook)());
    /// The profile's total for a subsystem, or for the scripts when `subsystem` is null; null without a profile.
    double* Spent(const Subsystem* subsystem);

    Assets& assets;
    engine::Time time;
    std::unique_ptr<Scheduler> scheduler;
    std::vector<Subsystem*> subsystems;
    std::vector<std::unique_ptr<Scene>> scenes;  ///< the kept scene first
    Scene* kept = nullptr;
    Scene* active = nullptr;
    std::unique_ptr<HookList> steps, frames, afterFrames;
    std::vector<Ref<Component>> toStart;
    std::vector<Ref<Object>> doomedObjects;
    std::vector<Ref<Component>> doomedComponents;
    std::vector<std::shared_ptr<SceneLoad>> loads;
    std::vector<PendingLoad> pending;
    std::vector<std::string> unloads;
    Input* input = nullptr;
    Platform* platform = nullptr;
    FrameProfile* profile = nullptr;
    uint64_t sequence = 0;
    bool quitting = false;
    bool suspended = false;
};

template <class T>
T* World::FindOfType(bool includeInactive) const {
    T* found = nullptr;
    VisitRoots([&](Object& root) {
        if (!found) found = root.FindInChildren<T>(includeInactive);
    });
    return found;
}

template <class T>
std::vector<T*> World::FindAllOfType(bool includeInactive) const {
    std::vector<T*> found;
    VisitRoots([&](Object& root) { root.AppendAllInChildren(found, includeInactive); });
    return found;
}

}  // namespace engine
