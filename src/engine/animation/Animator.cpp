/*
 * Drives one object's bones, component fields, state behaviours and events from a state machine.
 * Machine() notices that the controller has changed, drops what was derived from the old one and
 * binds again; Bone and RestorePose skip that check and use the last binding. Bind lists the bone
 * objects in the same order as the rig it gives the state machine, and this shared index is how
 * poses, root motion and inverse kinematics reach their objects. Parameters go through Slot, which
 * turns a program-wide id into an index of the current controller.
 */
#include "engine/animation/Animator.h"

#include <map>

#include "engine/animation/Animation.h"
#include "engine/scene/Application.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

/// Names of parameters by id, for every controller.
struct ParameterNames {
    // The transparent comparison lets ParameterId look up a string_view without building a string.
    std::map<std::string, int, std::less<>> ids;
    // The position in this list is the id. Names are only appended, so an id stays valid for the
    // whole run.
    std::vector<std::string> names;
};

ParameterNames& Names() {
    // Built at first use, so an id may be asked for while other globals are still being
    // initialised.
    static ParameterNames table;
    return table;
}

std::string_view KindName(ParameterKind kind) {
    // Indexed by the enumerator's number, so the order has to follow ParameterKind.
    constexpr std::string_view kNames[] = {"float", "int", "bool", "trigger"};
    return kNames[static_cast<size_t>(kind)];
}

/// Calls an event's operation with the event's value, when the two agree.
bool Invoke(const BoundOperation& operation, const AnimationEvent& event) {
    // Null stands for an operation without an argument. That one is called whatever the event
    // carries, and the event's value is dropped.
    const Type* wanted = operation.Of->ArgumentType ? &operation.Of->ArgumentType() : nullptr;
    if (!wanted) {
        operation();
        return true;
    }
    return std::visit(
        [&](auto value) {
            using Given = decltype(value);
            // A number in an event arrives as a float, so an operation that takes an int gets it
            // rounded: 3.0 is passed as 3.
            if constexpr (std::is_same_v<Given, float>) {
                if (wanted == &TypeOf<int>()) {
                    int whole = RoundToInt(value);
                    operation(&whole);
                    return true;
                }
            }
            // An event without a value holds monostate. It falls through to false when the
            // operation wants an argument, and CallEvent then warns.
            if constexpr (!std::is_same_v<Given, std::monostate>) {
                // Apart from float to int the types must match exactly: a bool is not passed to an
                // operation that takes a float.
                if (wanted == &TypeOf<Given>()) {
                    operation(&value);
                    return true;
                }
            }
            return false;
        },
        event.With);
}

}  // namespace

REGISTER_TYPE(Animator);

void HumanBones::Describe(Fields<HumanBones>& fields) {
    fields.Add("Body", &HumanBones::Body);
    fields.Add("Head", &HumanBones::Head);
    fields.Add("Eyes", &HumanBones::Eyes);
    fields.Add("LeftArm", &HumanBones::LeftArm);
    fields.Add("RightArm", &HumanBones::RightArm);
}

void Animator::Describe(Fields<Animator>& fields) {
    fields.Add("Controller", &Animator::Controller);
    fields.Add("ApplyRootMotion", &Animator::ApplyRootMotion);
    fields.Add("Speed", &Animator::Speed);
    fields.Add("UpdateMode", &Animator::UpdateMode);
    fields.Add("Bones", &Animator::Bones);
    // Events and listeners know it as "SetTrigger" and pass the parameter's name as text, hence
    // the version that takes a string.
    fields.Operation("SetTrigger", static_cast<void (Animator::*)(const std::string&)>(&Animator::SetTriggerNamed));
    fields.Operation("Rebind", &Animator::Rebind);
}

int Animator::ParameterId(std::string_view name) {
    ParameterNames& table = Names();
    const auto found = table.ids.find(name);
    if (found != table.ids.end()) return found->second;
    // The next free id is the count of names so far: the first name asked for gets 0, the second
    // 1.
    const int id = static_cast<int>(table.names.size());
    table.names.emplace_back(name);
    table.ids.emplace(std::string(name), id);
    return id;
}

// Binding.

StateMachine& Animator::Machine() const {
    // The controller is a public field that may be assigned directly, so the change is found by
    // comparing pointers at the next use. Queries come through here too, which is why the method
    // is const and the state it refreshes is mutable or reached by a cast.
    if (machineController != Controller.get()) {
        machineController = Controller.get();
        machine.SetController(Controller);
        // Slots hold parameter indices of the old controller and would point at the wrong
        // parameters of the new one. Clearing the warnings lets the new controller's own
        // mismatches be reported.
        slots.clear();
        warned.clear();
        const_cast<Animator*>(this)->CopyBehaviours();
        // Binding comes after SetController because BindProperties asks the machine which
        // properties to look for. An animator that has not been bound yet waits for OnEnable or
        // Rebind.
        if (bound) const_cast<Animator*>(this)->Bind();
    }
    return machine;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    Controller = std::move(controller);
    Machine();
}

// Fills `behaviours` so that [layer][state] uses the controller's own indices, with an empty list
// for a state that has none. Dispatch and Animate index it without checks, so it has to be
// refilled whenever the controller changes.
void Animator::CopyBehaviours() {
    behaviours.clear();
    if (!Controller) return;
    const Type& type = TypeOf<std::shared_ptr<StateBehaviour>>();
    for (const LayerDefinition& layer : Controller->Layers) {
        auto& states = behaviours.emplace_back();
        for (const StateDefinition& state : layer.States) {
            // Makes that many null pointers first, which CopyValue then fills through reflection.
            auto& copies = states.emplace_back(state.Behaviours.size());
            for (size_t i = 0; i < copies.size(); ++i) CopyValue(type, &copies[i], &state.Behaviours[i]);
        }
    }
}

void Animator::Rebind() {
    // Bones come first, so that the layers start over on the new ones. If the controller was
    // replaced as well, Machine() notices it and binds once more before the restart.
    Bind();
    Machine().Restart();
}

void Animator::SetBoneRoot(Object* root) {
    boneRoot = root;
    Rebind();
}

void Animator::RestorePose() {
    const std::vector<uint8_t>& driven = machine.Driven();
    const Pose& rest = machine.Bones().Rest;
    // Checks all three lengths, as this may be called before anything is bound or evaluated.
    for (size_t i = 0; i < bones.size() && i < rest.size() && i < driven.size(); ++i) {
        Object* bone = bones[i].Get();
        // Bones that the controller does not drive are left alone, since other code may be placing
        // them.
        if (!driven[i] || !bone) continue;
        bone->SetLocalPose(rest[i].Position, rest[i].Rotation);
        if (bone->LocalScale() != rest[i].Scale) bone->SetLocalScale(rest[i].Scale);
    }
}

// Walks the children depth first and adds to `rig` and `bones` in step, so that bone i of the rig
// is bones[i]. Every index kept elsewhere depends on that, which is why the name lists for inverse
// kinematics are looked up again here. A child with an animator of its own is skipped together
// with everything below it.
void Animator::Bind() {
    Rig rig;
    bones.clear();
    // The lambda is handed to itself as `self`, as it cannot call itself by name.
    const auto visit = [&](const auto& self, const Object& parent, const std::string& prefix) -> void {
        for (const auto& child : parent.Children()) {
            if (child->Get<Animator>()) continue;  // it animates its own bones
            // Paths are relative to the bone root and leave out its name: a "spine" below
            // "metarig" becomes "metarig/spine".
            const std::string path = prefix.empty() ? child->Name : prefix + "/" + child->Name;
            // The local transform at this moment becomes the rest pose that RestorePose goes back
            // to.
            rig.Add(path, {child->LocalPosition(), child->LocalRotation(), child->LocalScale()});
            bones.emplace_back(child.get());
            self(self, *child, path);
        }
    };
    visit(visit, boneRoot ? *boneRoot : Owner(), "");
    // Without a controller the root is looked up under the name "metarig". When no bone has the
    // name, MoveByRoot sees a negative index and leaves the motion at zero.
    rig.Root = rig.Find(Controller ? Controller->RootBone : "metarig");
    bound = true;
    // From here on the rig belongs to the machine. BonesNamed searches it there, so the lists
    // below have to be made after this line.
    machine.Bind(std::move(rig));
    BindProperties();
    // Searched for at binding only, so a receiver that is added below the object later is found
    // after the next Rebind.
    childReceiver = Owner().FindInChildren<RootMotionReceiver>(true);
    bodyBones = BonesNamed(Bones.Body);
    headBones = BonesNamed(Bones.Head);
    eyeBones = BonesNamed(Bones.Eyes);
    for (int side = 0; side < 2; ++side) {
        armBones[side] = BonesNamed(side == 0 ? Bones.LeftArm : Bones.RightArm);
        // An arm is solved as exactly three joints. If one of its names is missing the whole arm
        // is dropped, and SolveIk skips an empty one.
        if (armBones[side].size() != 3) armBones[side].clear();
    }
}

// Resolves each property key to an address that WriteProperties can write each pass without a
// search. A key that fails still gets its entry, with null data, because the targets share their
// indices with the values the machine evaluates.
void Animator::BindProperties() {
    propertyTargets.clear();
    for (const PropertyKey& key : machine.Properties()) {
        PropertyTarget& target = propertyTargets.emplace_back();
        const auto fail = [&](std::string_view problem) {
            LogWarning("{}: {} in {}.{} of '{}'", Owner().Path(), problem, key.Component, key.Field, key.Path);
        };
        // An empty path means the animator's own object.
        Object* holder = key.Path.empty() ? &Owner() : Owner().Find(key.Path);
        const Type* type = FindType(key.Component);
        if (!holder || !type) {
            fail(holder ? "no class of that name" : "no object there");
            continue;
        }
        Value record;
        for (const auto& component : holder->Components()) {
            // The class named by the key may be a base of the component's class; the first
            // component that fits is taken.
            record = AsBase(Reflect(*component), *type);
            if (record) {
                target.Holder = component.get();
                break;
            }
        }
        // "Position.y" is split into the field "Position" and the part "y". Without a dot the
        // position is npos, and the substr below yields the whole name.
        const size_t dot = key.Field.find('.');
        Value field = record ? FindField(record, std::string_view(key.Field).substr(0, dot)) : Value{};
        if (!field) {
            fail("no such component or field");
            continue;
        }
        // This address points into the component, so it may be used only while `Holder` still
        // refers to a living one.
        target.Data = field.Data;
        target.Is = field.Of->Is;
        if (dot != std::string::npos) {
            constexpr std::string_view kVectors = "xyzw", kColours = "rgba";
            const std::string_view part = std::string_view(key.Field).substr(dot + 1);
            const std::type_info& id = *field.Of->Id;
            const bool colour = id == typeid(Color);
            // Zero for any other type, which makes every index fail the test below.
            const size_t size = id == typeid(Vec2) ? 2 : id == typeid(Vec3) ? 3 : id == typeid(Vec4) || colour ? 4 : 0;
            // A part of more than one letter, or an unknown letter, gives npos, which is above
            // every size. "y" of a Vec3 gives 1 and passes; "w" gives 3 and fails against the size
            // of 3.
            const size_t index = part.size() == 1 ? (colour ? kColours : kVectors).find(part[0]) : std::string::npos;
            if (index >= size) {
                fail("no such number of that field");
                target.Data = nullptr;
                continue;
            }
            target.Data = static_cast<float*>(field.Data) + index;
            // The target is now one number inside the field, so it is written as a float and
            // passes the kind test below.
            target.Is = Kind::Float;
        }
        if (target.Is != Kind::Float && target.Is != Kind::Int && target.Is != Kind::Bool) {
            fail("a field that is not a number");
            target.Data = nullptr;
        }
    }
}

void Animator::WriteProperties() {
    if (propertyTargets.empty()) return;
    machine.EvaluateProperties(propertyValues, propertySet);
    for (size_t i = 0; i < propertyTargets.size(); ++i) {
        const PropertyTarget& target = propertyTargets[i];
        // Leaves the field as it is when this pass gave it no value, when the key did not resolve,
        // or when the component is gone.
        if (!propertySet[i] || !target.Data || !target.Holder) continue;
        const float value = propertyValues[i];
        if (target.Is == Kind::Float) *static_cast<float*>(target.Data) = value;
        if (target.Is == Kind::Int) *static_cast<int*>(target.Data) = RoundToInt(value);
        // Curves give floats, so a flag switches half way: 0.5 writes true and 0.49 writes false.
        if (target.Is == Kind::Bool) *static_cast<bool*>(target.Data) = value >= 0.5f;
    }
}

// Names without a bone are left out, so the result may be shorter than the list and its positions
// need not match it. A caller that needs all of them has to check the size, as Bind does for arms.
std::vector<int> Animator::BonesNamed(const std::vector<std::string>& names) const {
    std::vector<int> found;
    for (const std::string& name : names) {
        if (const int bone = machine.Bones().Find(name); bone >= 0) found.push_back(bone);
    }
    return found;
}

Object* Animator::Bone(std::string_view name) const {
    const int bone = machine.Bones().Find(name);
    // Null both for an unknown name and for a bone object that has been destroyed since binding.
    return bone >= 0 ? bones[static_cast<size_t>(bone)].Get() : nullptr;
}

void Animator::OverrideClip(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    Machine().OverrideClip(name, std::move(clip));
}

void Animator::SetRootMotionReceiver(RootMotionReceiver* receiver) {
    chosenReceiver = receiver;
}

void Animator::OnEnable() {
    // The first enabling may bind before the machine has its controller; the next call of
    // Machine() then sets it and binds again, properties included.
    if (!bound) Bind();
    // `played` is set by OnDisable, so this restarts the layers on every enabling but the first.
    if (played) Machine().Restart();
    App().State<Animation>().Add(*this);
}

void Animator::OnDisable() {
    played = true;
    // FindState may give null, and then there is no list to leave.
    if (Animation* animation = App().FindState<Animation>()) animation->Remove(*this);
}

// Parameters.

void Animator::WarnEvent(const AnimationEvent& event, fmt::format_string<const std::string&> problem) {
    // Keyed by the operation's name alone, so an animator reports each name once, even if both
    // kinds of problem occur. Unlike `warned`, this set is kept when the controller changes.
    if (warnedEvents.insert(event.Call).second) LogWarning("{}: {}", Owner().Path(), fmt::format(problem, event.Call));
}

void Animator::Warn(int id, std::string_view problem) const {
    if (!warned.insert(id).second) return;
    LogWarning("{}: {}", Owner().Path(), problem);
}

int Animator::Slot(int id, ParameterKind kind) const {
    Machine();  // catches up with a controller set directly
    // `at` throws for a number that ParameterId did not hand out.
    const std::string& name = Names().names.at(static_cast<size_t>(id));
    if (!Controller) {
        Warn(id, fmt::format("the animator has no controller for the parameter '{}'", name));
        return -1;
    }
    // Built at the first use after a controller change. Ids are shared by all controllers, so the
    // table has gaps: if this controller's parameters 0 and 1 have the ids 5 and 2, it gets six
    // entries, with slots[5] = 0, slots[2] = 1 and -1 in the rest.
    if (slots.empty()) {
        for (size_t i = 0; i < Controller->Parameters.size(); ++i) {
            const auto at = static_cast<size_t>(ParameterId(Controller->Parameters[i].Name));
            if (slots.size() <= at) slots.resize(at + 1, -1);
            slots[at] = static_cast<int>(i);
        }
    }
    // An id beyond the table belongs to a name that this controller lacks, perhaps one first
    // mentioned after the table was built.
    const int slot = static_cast<size_t>(id) < slots.size() ? slots[static_cast<size_t>(id)] : -1;
    if (slot < 0) {
        Warn(id, fmt::format("{} has no parameter '{}'", Controller->Path, name));
        return -1;
    }
    const ParameterKind actual = Controller->Parameters[static_cast<size_t>(slot)].Kind;
    if (actual != kind) {
        Warn(id, fmt::format("'{}' of {} is a {}, not a {}", name, Controller->Path, KindName(actual), KindName(kind)));
        return -1;
    }
    return slot;
}

// The getters and setters call Slot before they touch `machine`, and Slot brings the machine up to
// date with the controller. On a mismatch the getters return 0 or false.
float Animator::GetFloat(int id) const {
    const int slot = Slot(id, ParameterKind::Float);
    return slot < 0 ? 0 : machine.Get(slot);
}
int Animator::GetInt(int id) const {
    const int slot = Slot(id, ParameterKind::Int);
    return slot < 0 ? 0 : static_cast<int>(machine.Get(slot));
}
bool Animator::GetBool(int id) const {
    const int slot = Slot(id, ParameterKind::Bool);
    return slot >= 0 && machine.Get(slot) != 0;
}
void Animator::SetFloat(int id, float value) {
    if (const int slot = Slot(id, ParameterKind::Float); slot >= 0) machine.Set(slot, value);
}
void Animator::SetFloat(int id, float value, float dampTime, float elapsed) {
    if (const int slot = Slot(id, ParameterKind::Float); slot >= 0) machine.SetDamped(slot, value, dampTime, elapsed);
}
void Animator::SetInt(int id, int value) {
    // The machine holds every kind of parameter as a float, so whole numbers are exact up to
    // 16,777,216.
    if (const int slot = Slot(id, ParameterKind::Int); slot >= 0) machine.Set(slot, static_cast<float>(value));
}
void Animator::SetBool(int id, bool value) {
    if (const int slot = Slot(id, ParameterKind::Bool); slot >= 0) machine.Set(slot, value ? 1 : 0);
}
void Animator::SetTrigger(int id) {
    if (const int slot = Slot(id, ParameterKind::Trigger); slot >= 0) machine.Set(slot, 1);
}
void Animator::SetTriggerNamed(const std::string& name) {
    SetTrigger(ParameterId(name));
}
void Animator::ResetTrigger(int id) {
    if (const int slot = Slot(id, ParameterKind::Trigger); slot >= 0) machine.Set(slot, 0);
}
// Playing and queries.

void Animator::Play(std::string_view state, int layer, float normalisedTime) {
    // A cross-fade of no length is an immediate switch.
    CrossFade(state, 0, layer, normalisedTime);
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalisedTime) {
    // Brings the machine up to date first, so that the state index found below in Controller means
    // the same state to the machine.
    StateMachine& playing = Machine();
    if (!Controller || layer < 0 || layer >= LayerCount()) {
        return LogError("{}: the animator has no layer {}", Owner().Path(), layer);
    }
    const int index = Controller->Layers[static_cast<size_t>(layer)].FindState(state);
    if (index < 0) return LogError("{}: {} has no state '{}'", Owner().Path(), Controller->Path, state);
    playing.CrossFade(layer, index, seconds, normalisedTime);
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (layer >= 0 && layer < LayerCount()) Machine().SetLayerWeight(layer, weight);
}

int Animator::LayerCount() const {
    // Reads the controller directly. It is 0 without one, so the range checks in the queries also
    // keep them from asking a machine that has nothing to play.
    return Controller ? static_cast<int>(Controller->Layers.size()) : 0;
}

std::string_view Animator::CurrentStateName(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return *Machine().CurrentInfo(layer).Name;
}

bool Animator::HasTag(std::string_view tag, int layer) const {
    return layer >= 0 && layer < LayerCount() && *Machine().CurrentInfo(layer).Tag == tag;
}

float Animator::NormalisedTime(int layer) const {
    return layer >= 0 && layer < LayerCount() ? Machine().CurrentInfo(layer).NormalisedTime : 0;
}

bool Animator::IsInTransition(int layer) const {
    return layer >= 0 && layer < LayerCount() && Machine().InTransition(layer);
}

float Animator::CurrentClipLength(int layer) const {
    return layer >= 0 && layer < LayerCount() ? Machine().ClipLength(layer) : 0;
}

std::vector<WeightedClip> Animator::CurrentClips(int layer) const {
    if (layer < 0 || layer >= LayerCount()) return {};
    return Machine().CurrentClips(layer);
}

void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    look = {weight, body, head, eyes, clamp};
}

// The pass.

void Animator::Animate(float delta, float realDelta) {
    // An animator may be disabled by an earlier one in the same frame, while the subsystem still
    // walks its copy of the list.
    if (!IsActiveAndEnabled() || !Controller) return;
    StateMachine& playing = Machine();
    const float frameTime = UpdateMode == AnimatorUpdate::UnscaledTime ? realDelta : delta;
    notes.clear();
    // Speed scales the step alone; MoveByRoot gets the plain frame time. At Speed 0 a receiver is
    // therefore still called, while at a frame time of 0 it is not.
    const RootMotion motion = playing.Step(frameTime * Speed, notes);
    playing.Evaluate(pose);
    WritePose();
    WriteProperties();
    // Notes wait until the pose and properties are written, so that behaviours and event
    // operations see this frame's bones.
    for (const StateNote& note : notes) Dispatch(note);
    for (int layer = 0; layer < LayerCount(); ++layer) {
        const auto update = [&](int state, const AnimatorStateInfo& info) {
            for (const auto& behaviour : behaviours[static_cast<size_t>(layer)][static_cast<size_t>(state)]) {
                Contain([&] { behaviour->OnStateUpdate(*this, info, layer); });
            }
        };
        update(playing.CurrentState(layer), playing.CurrentInfo(layer));
        // During a transition both states are updated, the one being left before the one being
        // entered.
        if (playing.InTransition(layer)) update(playing.NextState(layer), playing.NextInfo(layer));
    }
    // Comes after WritePose, since it reads the root bone's world rotation. The solve follows it
    // because the goals are in world space and would be missed if the object moved afterwards.
    MoveByRoot(motion, frameTime);
    SolveIk();
}

void Animator::WritePose() {
    const std::vector<uint8_t>& driven = machine.Driven();
    for (size_t i = 0; i < bones.size() && i < pose.size(); ++i) {
        Object* bone = bones[i].Get();
        // Bones that no clip drives keep the pose they have, so other code can place them.
        if (!driven[i] || !bone) continue;
        bone->SetLocalPose(pose[i].Position, pose[i].Rotation);
        if (bone->LocalScale() != pose[i].Scale) bone->SetLocalScale(pose[i].Scale);
    }
}

void Animator::Dispatch(const StateNote& note) {
    if (note.Is == StateNote::Kind::Event) return CallEvent(*note.Event);
    // Describes the state at the note's own time, which may differ from where the layer stands
    // after the step.
    const AnimatorStateInfo info = machine.Info(note.Layer, note.State, note.Time);
    for (const auto& behaviour : behaviours[static_cast<size_t>(note.Layer)][static_cast<size_t>(note.State)]) {
        Contain([&] {
            if (note.Is == StateNote::Kind::Enter) behaviour->OnStateEnter(*this, info, note.Layer);
            if (note.Is == StateNote::Kind::Exit) behaviour->OnStateExit(*this, info, note.Layer);
        });
    }
}

// Calls the operation on every component of the object that has it, not just the first. One that
// refuses the value still counts as heard, so only the more precise warning appears.
void Animator::CallEvent(const AnimationEvent& event) {
    bool heard = false;
    // By index, as a call may add components.
    for (size_t i = 0; i < Owner().Components().size(); ++i) {
        const Value record = Reflect(*Owner().Components()[i]);
        const BoundOperation operation = record ? FindOperation(record, event.Call) : BoundOperation{};
        if (!operation) continue;
        heard = true;
        Contain([&] {
            if (!Invoke(operation, event)) {
                WarnEvent(event, "the operation '{}' does not take what its animation event gives");
            }
        });
    }
    if (!heard) WarnEvent(event, "no component has the operation '{}' that an animation event calls");
}

void Animator::MoveByRoot(const RootMotion& motion, float frameTime) {
    // Reset first, so that DeltaPosition() reads zero when there is no root bone.
    deltaPosition = kZero;
    deltaRotation = kIdentity;
    const int root = machine.Bones().Root;
    if (Object* bone = root >= 0 ? bones[static_cast<size_t>(root)].Get() : nullptr) {
        // The clip moves the root in the axes of its parent; the character turns and walks in its own.
        const Quat axes = Normalized(Inverse(Rotation()) * bone->Rotation());
        const Vec3 scale = bone->Parent() ? bone->Parent()->LossyScale() : kOne;
        // Turning the rotation by `axes` and back expresses the same turn in other axes: its angle
        // stays, and only the axis it goes round changes.
        deltaRotation = Normalized(axes * motion.Rotation * Inverse(axes));
        deltaPosition = Rotation() * (axes * motion.Position) * scale;
    }
    // The deltas above are still updated for a frame without time, but nothing is moved and no
    // receiver is called.
    if (frameTime <= 0) return;
    // The receiver set by hand wins, then one on the object itself, looked up each pass, then the
    // one Bind found below it.
    RootMotionReceiver* receiver = chosenReceiver.Get();
    if (!receiver) receiver = Owner().Get<RootMotionReceiver>();
    if (!receiver) receiver = childReceiver.Get();
    // A receiver takes over entirely; ApplyRootMotion is not consulted.
    if (receiver) return receiver->OnAnimatorMove(*this, deltaPosition, deltaRotation);
    // The position delta is in world axes and is added; the rotation delta is in the object's own
    // axes and so goes on the right.
    if (ApplyRootMotion) Owner().SetPose(Position() + deltaPosition, Normalized(Rotation() * deltaRotation));
}

std::vector<Joint> Animator::Chain(const std::vector<int>& indices) const {
    std::vector<Joint> joints;
    for (const int index : indices) {
        const Object* bone = bones[static_cast<size_t>(index)].Get();
        // A bone that is gone still gets a default joint, so that the joints keep matching the
        // indices when Store writes them back.
        joints.push_back(bone ? Joint{bone->Position(), bone->Rotation()} : Joint{});
    }
    return joints;
}

// Writes world rotations only; positions follow from the hierarchy. The list has to run from
// parent to child, as turning a parent later would also turn a child that is already stored.
void Animator::Store(const std::vector<int>& indices, std::span<const Joint> joints) const {
    for (size_t i = 0; i < indices.size(); ++i) {
        if (Object* bone = bones[static_cast<size_t>(indices[i])].Get()) bone->SetRotation(joints[i].Rotation);
    }
}

void Animator::SolveIk() {
    // By index, as a receiver may add components while it is called. The receivers run first
    // because they set the goals solved below.
    for (size_t i = 0; i < Owner().Components().size(); ++i) {
        if (auto* receiver = dynamic_cast<IkReceiver*>(Owner().Components()[i].get())) {
            Contain([&] { receiver->OnAnimatorIk(*this); });
        }
    }
    // The head is required, while the body and eye chains may be empty.
    if (look.Weight > 0 && !headBones.empty()) {
        std::vector<Joint> body = Chain(bodyBones), head = Chain(headBones), eyes = Chain(eyeBones);
        SolveLookAt(body, head, eyes, Forward(), lookTarget, look);
        Store(bodyBones, body);
        Store(headBones, head);
        Store(eyeBones, eyes);
    }
    // The arms are read after the look is stored, because turning the spine or chest carries them
    // along.
    for (int side = 0; side < 2; ++side) {
        const LimbGoal& goal = limbs[side];
        if (armBones[side].empty() || (goal.PositionWeight <= 0 && goal.RotationWeight <= 0)) continue;
        std::vector<Joint> arm = Chain(armBones[side]);
        SolveTwoBone(arm[0], arm[1], arm[2], goal);
        Store(armBones[side], arm);
    }
    // Goals last for one pass. A receiver has to set its weights each time, or the limbs go back
    // to the clips' pose. The look target itself is kept.
    look.Weight = 0;
    for (LimbGoal& goal : limbs) goal = {};
}

}  // namespace engine
