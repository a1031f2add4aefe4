#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Routine.h"

namespace engine {

template <class T>
class Fields;
struct Type;
class Collider;
class Object;
class World;
struct Contact;

/// A part of an object's behaviour. A class lists its designer-set fields in a `static void Describe(Fields<T>&)`
/// and overrides the hooks it needs; the world calls the per-frame and per-step ones only of components that do.
///
/// Life: OnCreate once, when the object is first active; OnEnable and OnDisable as the component and its object go
/// on and off; OnStart before the first step after the create; OnDestroy last. A hook that throws is logged and ends
/// only itself.
class Component : public Tracked {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override;

    /// A component's table extends this one unless it says otherwise.
    using FieldsRoot = Component;
    static void Describe(Fields<Component>&) {}
    /// Its own class, as the field tables know it.
    const Type& Class() const { return *type; }

    Object& Owner() const { return *owner; }
    engine::World& World() const;

    /// Whether its own switch is on.
    bool Enabled() const { return enabled; }
    void SetEnabled(bool on);
    /// On, and on an active object.
    bool IsActiveAndEnabled() const;

    // Shorthands for the owner's transform and lookups.
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(const Vec3& position);
    void SetRotation(const Quat& rotation);
    Vec3 Forward() const;
    Vec3 Right() const;
    Vec3 Up() const;
    template <class T>
    T* Get() const;
    template <class T>
    T* FindInParents(bool includeInactive = false) const;
    template <class T>
    T* FindInChildren(bool includeInactive = false) const;

    /// Runs to the routine's first wait at once.
    RoutineHandle Start(Routine routine);
    /// Ends every routine this component started.
    void StopRoutines();

    /// Removes the component at the end of the frame.
    void Destroy();

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnStart() {}
    virtual void OnDestroy() {}

    /// In each physics step, before the simulation. `Time().Delta()` is the step then.
    virtual void OnStep() { unused |= kStepHook; }
    /// Once a frame, before routines and animators.
    virtual void OnFrame() { unused |= kFrameHook; }
    /// Once a frame, after animators and before drawing.
    virtual void OnAfterFrame() { unused |= kAfterFrameHook; }

    /// The game is about to end: save now.
    virtual void OnQuit() {}
    /// The window lost or regained focus.
    virtual void OnPause(bool /*paused*/) {}

    // From the physics: triggers on this object, and contacts of its body.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnContactEnter(const Contact& /*contact*/) {}
    virtual void OnContactStay(const Contact& /*contact*/) {}
    virtual void OnContactExit(const Contact& /*contact*/) {}

private:
    friend class Object;
    friend class World;
    friend class SceneReader;

    static constexpr uint8_t kStepHook = 1;
    static constexpr uint8_t kFrameHook = 2;
    static constexpr uint8_t kAfterFrameHook = 4;

    Object* owner = nullptr;
    /// Sets `type`, and `classIndex` with it.
    void SetClass(const Type& of);

    const Type* type = nullptr;
    /// Its class's number in the lookups by type (`Object::As`); -1 where `type` is not its own class, which the
    /// lookups then cast as they find it.
    int classIndex = -1;
    uint64_t sequence = 0;  ///< when it was added, for a stable order
    int order = 0;          ///< of its class
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool live = false;  ///< enabled on an active object, and its OnEnable has run
    bool doomed = false;
    bool destroyed = false;  ///< its OnDestroy has run
    uint8_t unused = 0;      ///< hooks it turned out not to override
    uint8_t listed = 0;      ///< hook lists it is in
    std::vector<std::shared_ptr<RoutineState>> routines;
};

}  // namespace engine

// Its lookups need the object, which needs it.
#include "engine/scene/Object.h"
