/*
 * Runs the game world: it owns the scenes and, in each frame, calls component hooks, physics
 * steps, subsystems and routines in a fixed order. Wake creates and enables components, lists them
 * for their hooks and queues their start, and RunStarts empties that queue ahead of the hook
 * passes. Hook lists are cleaned lazily, after a pass that met a dead or unused entry. Dooming,
 * loading and unloading only queue a request; Frame carries these out near its end, after the
 * hooks and subsystems have run.
 */
#include "engine/scene/World.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Node.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Template.h"
#include "engine/scene/detail/SceneReader.h"

namespace engine {
namespace {

// Eight steps of 0.02 s cover 0.16 s of game time.
constexpr int kMostStepsInAFrame = 8;
/// Rounding must not cost a step, nor give one.
constexpr double kStepSlack = 1e-6;
/// Destroying may doom more; past this many rounds something dooms itself for ever.
constexpr int kMostDestroyRounds = 16;
/// An asynchronous load spreads its work over frames.
constexpr float kParsedProgress = 0.45f;
constexpr float kBuiltProgress = 0.9f;

std::string ScenePath(std::string_view name) {
    return fmt::format("scenes/{}.yaml", name);
}

}  // namespace

/// The components that asked for one hook, in update order.
struct World::HookList {
    // Order and Sequence are copied in, so sorting never touches a component that may be gone.
    // Life has to be asked before Target is followed.
    struct Entry {
        Component* Target;
        Lifetime Life;
        int Order;
        uint64_t Sequence;
    };

    std::vector<Entry> entries;
    bool sorted = true;
    uint8_t flag = 0;

    void Add(Component& component, int order, uint64_t sequence) {
        if (!entries.empty()) {
            const Entry& last = entries.back();
            // Only the last entry needs comparing, as the flag already speaks for those before it.
            // After an entry with order 0 and sequence 9, adding order 0 and sequence 4 calls for
            // a sort.
            if (last.Order > order || (last.Order == order && last.Sequence > sequence)) sorted = false;
        }
        entries.push_back({&component, component.Life(), order, sequence});
    }

    void Sort() {
        if (sorted) return;
        std::ranges::stable_sort(entries, [](const Entry& a, const Entry& b) {
            return a.Order != b.Order ? a.Order < b.Order : a.Sequence < b.Sequence;
        });
        sorted = true;
    }
};

Scene::~Scene() = default;

const Node& Scene::Settings() const {
    static const Node empty = Node::Map();
    return settings ? *settings : empty;
}

World::World(Assets& assets)
    : assets(assets),
      scheduler(std::make_unique<Scheduler>(time)),
      steps(std::make_unique<HookList>()),
      frames(std::make_unique<HookList>()),
      afterFrames(std::make_unique<HookList>()) {
    steps->flag = Component::kStepHook;
    frames->flag = Component::kFrameHook;
    afterFrames->flag = Component::kAfterFrameHook;
    // This scene must be the first one made, because VisitRoots counts on finding it at index 0.
    // Its kept flag hides it from FindScene and ScenesToUnload, so loads and unloads leave it
    // alone.
    Scene& keep = MakeScene("DontDestroyOnLoad");
    keep.kept = true;
    keep.loaded = true;
    kept = &keep;
    Scene& first = MakeScene("Untitled");
    first.loaded = true;
    active = &first;
}

World::~World() {
    Clear();
}

void World::Clear() {
    quitting = true;
    // Everything is disabled before anything is destroyed, so disable hooks still find the objects
    // of other scenes. Going backwards leaves the kept scene for last.
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        // A disable hook may move objects between roots (a pooled effect given back to its pool): walk a copy.
        std::vector<Ref<Object>> roots;
        roots.reserve((*it)->roots.size());
        for (const auto& root : (*it)->roots) roots.emplace_back(root.get());
        for (const Ref<Object>& root : roots) {
            if (root) root->SetActive(false);
        }
    }
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) DestroyScene(**it);
    doomedObjects.clear();
    doomedComponents.clear();
}

void World::AddSubsystem(Subsystem& subsystem) {
    if (std::ranges::find(subsystems, &subsystem) == subsystems.end()) subsystems.push_back(&subsystem);
}

void World::RemoveSubsystem(Subsystem& subsystem) {
    std::erase(subsystems, &subsystem);
}

void World::Call(Component& component, void (Component::*hook)()) {
    Contain([&] { (component.*hook)(); });
}

// The frame.

void World::Frame(float realSeconds) {
    realSeconds = std::max(realSeconds, 0.0f);
    ++time.frames;
    time.realDelta = realSeconds;
    time.realNow += realSeconds;
    if (suspended) {
        RunSuspendedFrame();
        return;
    }
    // The cap applies before the scale: a real frame of 0.5 s at scale 2 advances the game by 0.3
    // * 2 = 0.6 s.
    time.delta = std::min(realSeconds, Time::kLongestFrame) * time.scale;
    const double frameEnd = time.now + time.delta;
    if (input) input->BeginFrame();
    if (platform && platform->Http) Contain([&] { platform->Http->Poll(); });

    {
        const ProfileTimer timer(Spent(nullptr));
        RunStarts();
    }
    int stepsRun = 0;
    // Steps run while a whole one fits. With 1.00 s stepped and the frame ending at 1.05, they
    // reach 1.02 and 1.04, and the 0.01 s left over gives a step fraction of 0.5. A 0.3 s frame
    // would need 15 steps, so it stops after 8 and the clock of the steps jumps to one step before
    // the frame's end.
    while (time.stepped + Time::kStep <= frameEnd + kStepSlack && stepsRun < kMostStepsInAFrame) {
        time.stepped += Time::kStep;
        time.now = time.stepped;
        RunStep();
        ++stepsRun;
    }
    // A frame that falls behind by more than the longest frame drops the rest rather than catching up.
    if (stepsRun == kMostStepsInAFrame) time.stepped = std::max(time.stepped, frameEnd - Time::kStep);
    // The slack may let the last step end a hair past the frame, and the clock must not fall
    // behind the steps.
    time.now = std::max(frameEnd, time.stepped);
    time.stepFraction = static_cast<float>(Clamp((time.now - time.stepped) / Time::kStep, 0.0, 1.0));

    // A copy is walked, so a subsystem may be added or removed during the calls.
    for (Subsystem* subsystem : std::vector(subsystems)) {
        const ProfileTimer timer(Spent(subsystem));
        Contain([&] { subsystem->HandlePointers(); });
    }
    {
        const ProfileTimer timer(Spent(nullptr));
        // Steps and pointer handling may have woken more components, which get their start ahead
        // of this frame's hooks.
        RunStarts();
        RunHook(*frames, &Component::OnFrame);
        scheduler->Run(Scheduler::Pass::Frame);
    }
    for (Subsystem* subsystem : std::vector(subsystems)) {
        const ProfileTimer timer(Spent(subsystem));
        Contain([&] { subsystem->Animate(time.delta, time.realDelta); });
    }
    {
        const ProfileTimer timer(Spent(nullptr));
        RunStarts();
        RunHook(*afterFrames, &Component::OnAfterFrame);
    }
    for (Subsystem* subsystem : std::vector(subsystems)) {
        const ProfileTimer timer(Spent(subsystem));
        Contain([&] { subsystem->Prepare(); });
    }
    {
        const ProfileTimer timer(Spent(nullptr));
        scheduler->Run(Scheduler::Pass::EndOfFrame);
    }
    {
        const ProfileTimer timer(profile ? &profile->Housekeeping : nullptr);
        DestroyDoomed();
        // AdvanceLoads comes before SwitchScenes, so a load that becomes ready here is switched to
        // in the same frame.
        AdvanceLoads();
        SwitchScenes();
    }
    if (input) input->EndFrame(time.scale == 0);
}

// A null subsystem stands for the time of components and routines. Without a profile the result is
// null.
double* World::Spent(const Subsystem* subsystem) {
    if (!profile) return nullptr;
    return subsystem ? &profile->Subsystems[subsystem] : &profile->Scripts;
}

// Game time, steps, component hooks and routines stand still here, while Frame has already moved
// the real clock. Doomed objects and queued loads also wait until a frame runs in full.
void World::RunSuspendedFrame() {
    time.delta = 0;
    if (input) input->BeginFrame();
    for (Subsystem* subsystem : std::vector(subsystems)) Contain([&] { subsystem->HandlePointers(); });
    for (Subsystem* subsystem : std::vector(subsystems)) Contain([&] { subsystem->Animate(0, time.realDelta); });
    for (Subsystem* subsystem : std::vector(subsystems)) Contain([&] { subsystem->Prepare(); });
    if (input) input->EndFrame(true);
}

void World::RunStep() {
    // While this is set, Time::Delta gives the length of a step, so hooks and routines can use it
    // in either kind of pass.
    time.inStep = true;
    if (input) input->BeginStep();
    {
        const ProfileTimer timer(Spent(nullptr));
        RunStarts();
        RunHook(*steps, &Component::OnStep);
        scheduler->Run(Scheduler::Pass::Step);
    }
    for (Subsystem* subsystem : std::vector(subsystems)) {
        const ProfileTimer timer(Spent(subsystem));
        Contain([&] { subsystem->Simulate(Time::kStep); });
    }
    if (input) input->EndStep();
    time.inStep = false;
}

void World::RunStarts() {
    while (!toStart.empty()) {
        // The queue is swapped for an empty one before the walk, as a start may wake further
        // components; the outer loop then takes those in turn.
        for (const Ref<Component>& waiting : std::exchange(toStart, {})) {
            Component* component = waiting.Get();
            // A component that went to sleep before its start is dropped here. Wake queues it
            // again when it is next enabled, because `started` is still false.
            if (!component || component->started || !component->live) continue;
            component->started = true;
            Call(*component, &Component::OnStart);
        }
    }
}

void World::RunHook(HookList& list, void (Component::*hook)()) {
    list.Sort();
    // Components enlisted during the pass are appended past this count and wait for the next pass.
    const size_t count = list.entries.size();
    bool holes = false;
    for (size_t i = 0; i < count; ++i) {
        // The entry is copied because a hook may enlist components and make the vector reallocate.
        const HookList::Entry entry = list.entries[i];
        if (!entry.Life.Alive() || !entry.Target->live || (entry.Target->unused & list.flag)) {
            holes = true;
            continue;
        }
        Call(*entry.Target, hook);
        // The unused bit may have been set during the call; the entry then goes at the end of this
        // pass.
        if (entry.Target->unused & list.flag) holes = true;
    }
    if (!holes) return;
    std::erase_if(list.entries, [&list](const HookList::Entry& entry) {
        if (entry.Life.Alive() && entry.Target->live && !(entry.Target->unused & list.flag)) return false;
        // Clearing the bit lets Enlist add the component again when it is next enabled. A
        // component that sleeps and wakes before the cleaning keeps both bit and entry, so it
        // isn't listed twice.
        if (entry.Life.Alive()) entry.Target->listed &= static_cast<uint8_t>(~list.flag);
        return true;
    });
}

void World::Enlist(Component& component) {
    for (HookList* list : {steps.get(), frames.get(), afterFrames.get()}) {
        if ((component.unused & list->flag) || (component.listed & list->flag)) continue;
        component.listed |= list->flag;
        list->Add(component, component.order, component.sequence);
    }
}

// Life and death.

void World::CreateAndEnable(Object& root) {
    Object* roots[] = {&root};
    Wake(roots);
}

void World::Wake(std::span<Object* const> roots) {
    // Everything that comes to life together is created before anything is enabled, so creates may rely on each
    // other's objects but not on each other's work.
    std::vector<Component*> waking;
    const std::function<void(Object&, bool)> wake = [&](Object& object, bool parentActive) {
        // An inactive, doomed or template object ends the walk of its branch, so nothing below it
        // wakes either.
        if (object.isTemplate || !object.activeSelf || !parentActive || object.doomed) return;
        object.activeInHierarchy = true;
        for (const auto& component : object.components) {
            if (component->enabled && !component->live && !component->doomed) waking.push_back(component.get());
        }
        for (size_t i = 0; i < object.children.size(); ++i) wake(*object.children[i], true);
    };
    for (Object* root : roots) {
        // A child follows its parent, and a root needs a loaded scene. Objects built for a scene
        // that isn't switched to yet therefore stay asleep.
        wake(*root, root->parent ? root->parent->activeInHierarchy : root->scene && root->scene->loaded);
    }
    // The order holds across all the roots together, not within each tree: order 0 in the second
    // root comes before order 5 in the first.
    std::ranges::stable_sort(waking, [](const Component* a, const Component* b) {
        return a->order != b->order ? a->order < b->order : a->sequence < b->sequence;
    });

    for (Component* component : waking) {
        if (component->created) continue;
        // Set before the call, so a hook that wakes the same component again doesn't create it
        // twice. It also stays set through later sleeps.
        component->created = true;
        Call(*component, &Component::OnCreate);
    }
    for (Component* component : waking) {
        // Checked again because the create and enable hooks before this one may have enabled,
        // disabled or doomed this component.
        if (component->live || !component->enabled || component->doomed || !component->owner->activeInHierarchy) {
            continue;
        }
        component->live = true;
        Enlist(*component);
        Call(*component, &Component::OnEnable);
        if (!component->started) toStart.emplace_back(component);
    }
}

// The whole branch is marked inactive before the first disable hook runs, so hooks don't see a
// half-sleeping tree. A branch that is already inactive is skipped.
void World::Disable(Object& root) {
    std::vector<Component*> going;
    const std::function<void(Object&)> sleep = [&](Object& object) {
        if (!object.activeInHierarchy) return;
        object.activeInHierarchy = false;
        for (const auto& component : object.components) {
            // Routines end for every component of the object, live or not, since disabling a
            // component alone leaves its routines running.
            component->StopRoutines();
            if (component->live) going.push_back(component.get());
        }
        for (size_t i = 0; i < object.children.size(); ++i) sleep(*object.children[i]);
    };
    sleep(root);
    for (Component* component : going) {
        // An earlier disable hook may already have put this one to sleep.
        if (!component->live) continue;
        component->live = false;
        Call(*component, &Component::OnDisable);
    }
}

void World::Doom(Object& object) {
    doomedObjects.emplace_back(object);
}

void World::Doom(Component& component) {
    doomedComponents.emplace_back(component);
}

void World::DestroyDoomed() {
    for (int round = 0; round < kMostDestroyRounds; ++round) {
        if (doomedObjects.empty() && doomedComponents.empty()) return;
        // Both queues are swapped out before their walk, so what a hook dooms meanwhile lands in a
        // fresh queue for a later step or round. Components go before objects, and one that was
        // doomed along with its owner is already removed when the owner goes.
        for (const Ref<Component>& doomed : std::exchange(doomedComponents, {})) {
            Component* component = doomed.Get();
            if (!component) continue;
            Object& owner = *component->owner;
            if (component->live) {
                component->live = false;
                Call(*component, &Component::OnDisable);
            }
            component->StopRoutines();
            if (component->created) Call(*component, &Component::OnDestroy);
            std::erase_if(owner.components, [component](const auto& held) { return held.get() == component; });
        }
        for (const Ref<Object>& doomed : std::exchange(doomedObjects, {})) {
            // When a parent and its child are both doomed, destroying the parent first leaves the
            // reference to the child empty.
            if (Object* object = doomed.Get()) DestroyNow(*object);
        }
    }
    LogError("Objects kept dooming others as they were destroyed; the rest go next frame");
}

// All hooks of the branch run while its objects still exist. Erasing the owning pointer at the end
// frees the object, so the reference is dead after this call.
void World::DestroyNow(Object& object) {
    object.doomed = true;
    Disable(object);
    object.Visit([](Object& part) {
        for (const auto& component : part.components) {
            if (component->created && !component->destroyed) {
                component->destroyed = true;
                Call(*component, &Component::OnDestroy);
            }
        }
    });
    if (object.parent) {
        std::erase_if(object.parent->children, [&object](const auto& child) { return child.get() == &object; });
    } else if (object.scene) {
        std::erase_if(object.scene->roots, [&object](const auto& root) { return root.get() == &object; });
    }
}

// Objects.

Object& World::Create(std::string name) {
    auto made = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object& object = *made;
    object.scene = active;
    active->roots.push_back(std::move(made));
    object.UpdateActivity(active->loaded);
    return object;
}

Object& World::Instantiate(const Template& original, const Vec3& position, const Quat& rotation, Object* parent) {
    std::unique_ptr<Object> copy = SceneReader::CopyTree(*this, original.Root(), false);
    copy->Name = original.Root().Name + "(Clone)";
    copy->SetLocalPose(position, rotation);
    // The pose was written as a local one only to carry it over; Place reads it back and applies
    // it in world space once the parent is known.
    return Place(std::move(copy), parent, true);
}

Object& World::Instantiate(const Template& original, Object* parent) {
    std::unique_ptr<Object> copy = SceneReader::CopyTree(*this, original.Root(), false);
    copy->Name = original.Root().Name + "(Clone)";
    return Place(std::move(copy), parent, false);
}

Object& World::Instantiate(const Object& original, Object* parent) {
    std::unique_ptr<Object> copy = SceneReader::CopyTree(*this, original, false);
    copy->Name = original.Name + "(Clone)";
    // The original's local pose is relative to its own parent, so a copy without a parent takes
    // the world pose instead.
    if (!parent) copy->SetLocalPose(original.Position(), original.Rotation());
    return Place(std::move(copy), parent, false);
}

Object& World::Place(std::unique_ptr<Object> made, Object* parent, bool worldPose) {
    Object& object = *made;
    const Vec3 position = object.localPosition;
    const Quat rotation = object.localRotation;
    if (parent) {
        object.parent = parent;
        parent->children.push_back(std::move(made));
        if (worldPose) object.SetPose(position, rotation);
    } else {
        object.scene = active;
        active->roots.push_back(std::move(made));
    }
    object.MarkPoseChanged();
    // Activity is updated last, when the owner, scene and pose are settled, so whatever wakes
    // finds the object in its place.
    object.UpdateActivity(parent ? parent->activeInHierarchy : active->loaded);
    return object;
}

void World::Keep(Object& object) {
    if (object.parent) throw std::logic_error(fmt::format("only a root is kept across loads, not '{}'", object.Name));
    if (object.scene == kept) return;
    auto& roots = object.scene->roots;
    auto found = std::ranges::find_if(roots, [&object](const auto& root) { return root.get() == &object; });
    // Only the owning pointer moves, so the object keeps its address. The early return above makes
    // sure that the two lists differ, and so `found` stays valid through this push.
    kept->roots.push_back(std::move(*found));
    roots.erase(found);
    object.scene = kept;
}

void World::VisitRoots(const std::function<void(Object&)>& visit) const {
    // The kept scene is made first, and searched last.
    for (size_t i = 1; i <= scenes.size(); ++i) {
        // With three scenes the order is 1, 2, 0.
        Scene& scene = *scenes[i % scenes.size()];
        if (!scene.loaded) continue;
        // The size is read afresh each time, since a visit may add roots.
        for (size_t j = 0; j < scene.roots.size(); ++j) {
            if (!scene.roots[j]->doomed) visit(*scene.roots[j]);
        }
    }
}

Object* World::Find(std::string_view path) const {
    // For "Ship/Deck/Door" the root must be named "Ship", and "Deck/Door" is searched below it.
    // Without a slash the whole path is the root's name.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    Object* found = nullptr;
    VisitRoots([&](Object& root) {
        // Several roots may share a name, so the search goes on until one of them leads to an
        // active object.
        if (found || root.Name != first || !root.activeInHierarchy) return;
        Object* below = slash == std::string_view::npos ? &root : root.Find(path.substr(slash + 1));
        if (below && below->activeInHierarchy) found = below;
    });
    // A path with a slash is tied to a root and gets no deeper search.
    if (found || slash != std::string_view::npos) return found;
    // A bare name is looked for at any depth.
    VisitRoots([&](Object& root) {
        if (found) return;
        root.Visit(
            [&](Object& object) {
                if (!found && object.Name == first) found = &object;
            },
            false);
    });
    return found;
}

// The first match in the order of VisitRoots wins, so the kept scene comes last; null when there
// is none.
Object* World::FindWithTag(std::string_view tag) const {
    Object* found = nullptr;
    VisitRoots([&](Object& root) {
        if (found) return;
        root.Visit(
            [&](Object& object) {
                if (!found && object.Tag == tag) found = &object;
            },
            false);
    });
    return found;
}

// Scenes.

Scene& World::MakeScene(std::string name) {
    auto scene = std::make_unique<Scene>();
    scene->name = std::move(name);
    // Scenes are held by pointer, so this reference outlives any growth of the list.
    Scene& made = *scene;
    scenes.push_back(std::move(scene));
    return made;
}

bool World::SceneExists(std::string_view name) const {
    return assets.Exists(ScenePath(name));
}

Scene* World::FindScene(std::string_view name) const {
    for (const auto& scene : scenes) {
        if (scene->name == name && scene->loaded && !scene->kept) return scene.get();
    }
    return nullptr;
}

void World::LoadScene(std::string_view name) {
    // Nothing was built ahead, so the null load makes SwitchScenes build the scene on the spot.
    pending.push_back({std::string(name), false, nullptr});
}

void World::LoadSceneAdditive(std::string_view name) {
    pending.push_back({std::string(name), true, nullptr});
}

std::shared_ptr<SceneLoad> World::LoadSceneAsync(std::string_view name, bool additive) {
    auto load = std::make_shared<SceneLoad>();
    load->name = name;
    load->additive = additive;
    loads.push_back(load);
    return load;
}

void World::UnloadScene(std::string_view name) {
    unloads.emplace_back(name);
}

// Each load moves one stage per frame: from 0 to 0.45 when parsed, to 0.9 when built, then into
// the queue. It activates in its third frame at the earliest, and stays at 0.9 for as long as
// AllowActivation is false.
void World::AdvanceLoads() {
    for (const auto& load : loads) {
        if (load->progress < kParsedProgress) {
            assets.Yaml(ScenePath(load->name));
            load->progress = kParsedProgress;
        } else if (load->progress < kBuiltProgress) {
            load->built = BuildScene(load->name);
            load->progress = kBuiltProgress;
        } else if (load->AllowActivation && !load->queued) {
            load->queued = true;
            pending.push_back({load->name, load->additive, load});
        }
    }
    std::erase_if(loads, [](const auto& load) { return load->queued; });
}

std::unique_ptr<Scene> World::BuildScene(const std::string& name) {
    auto scene = std::make_unique<Scene>();
    scene->name = name;
    const std::string path = ScenePath(name);
    SceneReader::ReadScene(*this, assets.Yaml(path), *scene);
    return scene;
}

void World::SwitchScenes() {
    // Names are looked up only now, so asking twice for the same scene unloads it once and then
    // warns, unless another scene of that name is loaded.
    for (const std::string& name : std::exchange(unloads, {})) {
        Scene* scene = FindScene(name);
        if (!scene) {
            LogWarning("There is no scene '{}' to unload", name);
            continue;
        }
        UnloadNow(*scene);
    }
    // A load requested by a hook during this loop goes into the fresh queue and waits for the next
    // full frame.
    for (PendingLoad& load : std::exchange(pending, {})) {
        std::unique_ptr<Scene> scene =
            load.From && load.From->built ? std::move(load.From->built) : BuildScene(load.Name);
        const std::vector<Scene*> old = load.Additive ? std::vector<Scene*>() : ScenesToUnload();
        Scene& added = *scene;
        scenes.push_back(std::move(scene));
        if (!load.Additive) {
            // The new scene becomes active before the old ones go, so objects created by their
            // last hooks land in it and UnloadNow has no need for an empty scene.
            active = &added;
            time.sceneLoadedAt = time.now;
        }
        for (Scene* gone : old) UnloadNow(*gone);
        // Marked only after the old scenes are gone, so their hooks don't find the new objects.
        // Roots those hooks created here are woken below with the rest.
        added.loaded = true;
        for (size_t i = 0; i < added.roots.size(); ++i) added.roots[i]->scene = &added;
        // A scene's objects are all created before any of them is enabled.
        std::vector<Object*> roots;
        for (const auto& root : added.roots) roots.push_back(root.get());
        Wake(roots);
        if (load.From) {
            // The load counts as done after the enable hooks, but the start hooks run no sooner
            // than the next frame's RunStarts.
            load.From->progress = 1;
            load.From->done = true;
        }
        LogInfo("Loaded the scene '{}'", added.name);
        SceneLoaded.Raise(added);
    }
}

std::vector<Scene*> World::ScenesToUnload() const {
    std::vector<Scene*> found;
    for (const auto& scene : scenes) {
        if (!scene->kept && scene->loaded) found.push_back(scene.get());
    }
    return found;
}

void World::UnloadNow(Scene& scene) {
    for (const auto& root : scene.roots) root->SetActive(false);
    DestroyScene(scene);
    scene.loaded = false;
    // Listeners are told while the scene is still held by the list, as the next lines free it.
    SceneUnloaded.Raise(scene);
    Scene* gone = &scene;
    std::erase_if(scenes, [gone](const auto& held) { return held.get() == gone; });
    if (active == gone) {
        active = nullptr;
        for (const auto& other : scenes) {
            // Without a break, the last remaining scene that isn't the kept one becomes active.
            if (!other->kept) active = other.get();
        }
        // Create and Place use the active scene without a check, so there must be one at all
        // times.
        if (!active) {
            Scene& empty = MakeScene("Untitled");
            empty.loaded = true;
            active = &empty;
        }
    }
}

// The destroy hooks of all roots run before the first root is freed, so they can still reach each
// other's objects. The doomed mark hides a root from searches.
void World::DestroyScene(Scene& scene) {
    for (const auto& root : scene.roots) {
        root->doomed = true;
        root->Visit([](Object& part) {
            for (const auto& component : part.components) {
                if (component->created && !component->destroyed) {
                    component->destroyed = true;
                    Call(*component, &Component::OnDestroy);
                }
            }
        });
    }
    while (!scene.roots.empty()) scene.roots.pop_back();
}

// The outside world.

void World::Quit() {
    // A second call does nothing, nor does one made after Clear has begun.
    if (quitting) return;
    quitting = true;
    VisitRoots([](Object& root) {
        root.Visit([](Object& object) {
            for (const auto& component : object.components) {
                // Every live component hears of the quit before the first object is put to sleep.
                if (component->live) Call(*component, &Component::OnQuit);
            }
        });
    });
    VisitRoots([](Object& root) { root.SetActive(false); });
}

void World::Pause(bool paused) {
    VisitRoots([paused](Object& root) {
        root.Visit([paused](Object& object) {
            for (const auto& component : object.components) {
                // Sleeping components aren't told, so one that is enabled later has to find out
                // the pause state by itself.
                if (component->live) Contain([&] { component->OnPause(paused); });
            }
        });
    });
}

}  // namespace engine
