/*
 * Plays the layers of an animator controller over time and turns them into a pose, property
 * values, root motion and notes of what happened. Step moves time on: it cuts each layer's time at
 * fade ends and exit times, takes transitions there, and lets AdvancePlaying collect events and
 * root motion. Evaluate and EvaluateProperties then read the resulting times without changing
 * them. Requests made between steps leave their notes in `pending`, which the next Step hands out
 * first. SetController and Bind come before all this, as they size the per-layer and per-bone
 * data.
 */
#include "engine/animation/StateMachine.h"

namespace engine {
namespace {

/// Visits every clip that a motion may play.
template <class Visit>
void ForEachClip(const Motion& motion, Visit&& visit) {
    if (motion.Clip) visit(*motion.Clip);
    for (const MotionChild& child : motion.Children) ForEachClip(child.Play, visit);
}

bool IsMasked(const std::vector<std::string>& mask, std::string_view path) {
    if (mask.empty()) return true;
    // Tests each name of the path in turn, so naming a bone takes in everything below it: a mask
    // of "hips" matches "metarig/hips/spine" at its second name. The last name has no slash after
    // it, and `end` then falls on the path's length, which ends the loop.
    for (size_t at = 0; at <= path.size();) {
        const size_t end = std::min(path.find('/', at), path.size());
        if (std::find(mask.begin(), mask.end(), path.substr(at, end - at)) != mask.end()) return true;
        at = end + 1;
    }
    return false;
}

}  // namespace

// Parameters keep their values across the change when the new controller has one of the same name
// and kind; the rest take their defaults. The old controller is needed for that lookup, so it is
// replaced only afterwards. The layers start afresh and enter their default states in the next
// Step. A null controller leaves no layers or values.
void StateMachine::SetController(std::shared_ptr<const AnimatorController> next) {
    std::vector<float> kept(next ? next->Parameters.size() : 0);
    for (size_t i = 0; i < kept.size(); ++i) {
        const ParameterDefinition& parameter = next->Parameters[i];
        kept[i] = parameter.Default;
        const int old = controller ? controller->FindParameter(parameter.Name) : -1;
        if (old >= 0 && controller->Parameters[static_cast<size_t>(old)].Kind == parameter.Kind) {
            kept[i] = values[static_cast<size_t>(old)];
        }
    }
    controller = std::move(next);
    values = std::move(kept);
    properties.clear();
    propertyOf.clear();
    const auto gather = [&](const auto& self, const Motion& motion) -> void {
        for (const PropertyTrack& track : motion.Properties) {
            const PropertyKey key{track.Path, track.Component, track.Field};
            const auto found = std::find(properties.begin(), properties.end(), key);
            // For a new key, `found` is the end, so its distance is the very index that the push
            // below fills. Tracks that set the same field share one index, which is how they blend
            // with each other.
            propertyOf[&track] = static_cast<int>(found - properties.begin());
            if (found == properties.end()) properties.push_back(key);
        }
        for (const MotionChild& child : motion.Children) self(self, child.Play);
    };
    for (size_t i = 0; controller && i < controller->Layers.size(); ++i) {
        for (const StateDefinition& state : controller->Layers[i].States) gather(gather, state.Play);
    }
    velocities.assign(values.size(), 0);
    layers.assign(controller ? controller->Layers.size() : 0, {});
    for (size_t i = 0; i < layers.size(); ++i) layers[i].Weight = controller->Layers[i].Weight;
    // Bind takes its rig by value, so the member can be moved out and back in. It must run after
    // `layers` is sized, because it fills their masks.
    Bind(std::move(rig));
}

// Works out everything that depends on bone indices: the clip bindings, each layer's mask, and
// `driven`, which marks the bones that at least one clip of the controller moves. Old bindings are
// dropped first since their indices belong to the former rig.
void StateMachine::Bind(Rig bones) {
    rig = std::move(bones);
    bindings.clear();
    driven.assign(rig.Size(), 0);
    if (!controller) return;
    const auto mark = [&](const AnimationClip& clip) {
        const AnimationClip* played = Resolve(&clip);
        if (!played) return;
        for (const int bone : Binding(*played).Bones) {
            if (bone >= 0) driven[static_cast<size_t>(bone)] = 1;
        }
    };
    for (size_t i = 0; i < layers.size(); ++i) {
        const LayerDefinition& layer = controller->Layers[i];
        layers[i].Mask.assign(rig.Size(), 0);
        for (size_t bone = 0; bone < rig.Size(); ++bone) layers[i].Mask[bone] = IsMasked(layer.Mask, rig.Paths[bone]);
        for (const StateDefinition& state : layer.States) ForEachClip(state.Play, mark);
    }
}

void StateMachine::OverrideClip(const std::string& name, std::shared_ptr<AnimationClip> clip) {
    if (clip) {
        overrides[name] = std::move(clip);
    } else {
        overrides.erase(name);
    }
    // Bindings are keyed by clip address and `driven` depends on the clips in use, so both are
    // made anew once the override is in place.
    Bind(std::move(rig));
}

void StateMachine::Set(int parameter, float value) {
    values[static_cast<size_t>(parameter)] = value;
    // A value set outright starts from rest if it is damped later, instead of carrying on with the
    // old velocity.
    velocities[static_cast<size_t>(parameter)] = 0;
}

void StateMachine::SetDamped(int parameter, float target, float dampTime, float elapsed) {
    const auto at = static_cast<size_t>(parameter);
    if (dampTime <= 0) return Set(parameter, target);
    values[at] = SmoothDamp(values[at], target, velocities[at], dampTime, elapsed);
}

// Only marks the layers as not started; parameters, layer weights and masks stay. The next Step
// enters the default states, and the states left this way get no exit note.
void StateMachine::Restart() {
    pending.clear();
    for (Layer& layer : layers) {
        layer.Started = false;
        layer.Fading = false;
    }
}

void StateMachine::Play(int layer, int state, float normalisedTime) {
    CrossFade(layer, state, 0, normalisedTime);
}

void StateMachine::CrossFade(int layer, int state, float seconds, float normalisedTime) {
    // A layer that has not started has no state to leave, so it enters its default first. The exit
    // note that follows from Begin or the end of the fade then has its matching enter.
    if (!layers[static_cast<size_t>(layer)].Started) Start(layer, pending);
    Begin(layer, state, seconds, normalisedTime, false, pending);
}

void StateMachine::SetLayerWeight(int layer, float weight) {
    layers[static_cast<size_t>(layer)].Weight = Clamp01(weight);
}

const StateDefinition& StateMachine::Definition(int layer, int state) const {
    return controller->Layers[static_cast<size_t>(layer)].States[static_cast<size_t>(state)];
}

const AnimationClip* StateMachine::Resolve(const AnimationClip* clip) const {
    if (!clip || overrides.empty()) return clip;
    const auto found = overrides.find(clip->Name);
    return found == overrides.end() ? clip : found->second.get();
}

// Appends to `out`, so only the entries from `first` on are resolved; those before it belong to
// the caller. Overrides change the clip but not `From`, which still leads to the motion's property
// tracks.
void StateMachine::Leaves(const StateDefinition& state, float weight, std::vector<WeightedClip>& out) const {
    const size_t first = out.size();
    CollectClips(state.Play, values, weight, out);
    for (size_t i = first; i < out.size(); ++i) out[i].Clip = Resolve(out[i].Clip);
}

// The mean of the clip lengths by share: a 1 second and a 2 second clip at half each make a state
// of 1.5 seconds. Callers divide by the result, so a state without any length gets
// kEmptyStateLength.
float StateMachine::StateLength(const StateDefinition& state) const {
    std::vector<WeightedClip> clips;
    Leaves(state, 1, clips);
    float length = 0;
    for (const WeightedClip& clip : clips) length += clip.Clip->Length * clip.Weight;
    return length > 0 ? length : kEmptyStateLength;
}

float StateMachine::StateSpeed(const StateDefinition& state) const {
    return state.Speed * (state.SpeedParameter >= 0 ? Get(state.SpeedParameter) : 1.0f);
}

// Binds a clip on first use and keeps the result until the next Bind. It needs a controller for
// the root bone's name.
const ClipBinding& StateMachine::Binding(const AnimationClip& clip) {
    const auto found = bindings.find(&clip);
    if (found != bindings.end()) return found->second;
    return bindings.emplace(&clip, BindClip(clip, rig, controller->RootBone)).first->second;
}

StateMachine::Playing StateMachine::Entry(int layer, int state, float offset) const {
    Playing playing;
    playing.State = state;
    playing.Progress = offset;
    playing.Time = StateSpeed(Definition(layer, state)) < 0 ? 1 - offset : offset;
    return playing;
}

void StateMachine::Start(int layer, std::vector<StateNote>& notes) {
    Layer& playing = layers[static_cast<size_t>(layer)];
    playing.Started = true;
    playing.Fading = false;
    playing.Current = Entry(layer, controller->Layers[static_cast<size_t>(layer)].DefaultState, 0);
    notes.push_back({StateNote::Kind::Enter, layer, playing.Current.State, playing.Current.Time});
}

bool StateMachine::Holds(const Transition& transition) const {
    return std::all_of(transition.Conditions.begin(), transition.Conditions.end(),
                       [&](const Condition& condition) { return condition.Holds(Get(condition.Parameter)); });
}

// Clears the triggers a transition used, so that one trigger does not set off a second transition
// later in the same step. Other parameters stay as they are.
void StateMachine::Consume(const Transition& transition) {
    for (const Condition& condition : transition.Conditions) {
        if (controller->Parameters[static_cast<size_t>(condition.Parameter)].Kind == ParameterKind::Trigger) {
            Set(condition.Parameter, 0);
        }
    }
}

// Takes at most one transition, the first in the list that may go, with those from any state
// before the state's own. During a fade the state fading in counts as the present one. Transitions
// from any state can cut a fade short even when it is not interruptible.
bool StateMachine::TryTransitions(int layer, std::vector<StateNote>& notes) {
    const LayerDefinition& definition = controller->Layers[static_cast<size_t>(layer)];
    const Layer& playing = layers[static_cast<size_t>(layer)];
    const int target = playing.Fading ? playing.Next.State : playing.Current.State;
    const auto take = [&](const Transition& transition) {
        Consume(transition);
        Begin(layer, transition.To, transition.Duration, transition.Offset, transition.Interruptible, notes);
        return true;
    };
    for (const Transition& transition : definition.AnyState) {
        // Without the check on `target`, a condition that stays true would enter the same state
        // again and again.
        if ((transition.To != target || transition.ToSelf) && Holds(transition)) return take(transition);
    }
    if (playing.Fading && !playing.Interruptible) return false;
    const Playing& source = playing.Fading ? playing.Next : playing.Current;
    for (const Transition& transition : Definition(layer, source.State).Transitions) {
        // An exit time of 1 or more stays passed once Progress reaches it: 1.5 is passed at 1.7.
        // One below 1 comes round in every loop, so it has to be met as it is crossed, which Step
        // looks after.
        const bool passed =
            !transition.ExitTime || (*transition.ExitTime >= 1 && source.Progress >= *transition.ExitTime);
        const bool timed = playing.Fading && transition.ExitTime;
        if (passed && !timed && Holds(transition)) return take(transition);
    }
    return false;
}

void StateMachine::Begin(int layer, int state, float duration, float offset, bool interruptible,
                         std::vector<StateNote>& notes) {
    Layer& playing = layers[static_cast<size_t>(layer)];
    // A fade under way ends at once, so the state that was fading in becomes the one to leave.
    // This keeps each layer to two states at most.
    if (playing.Fading) FinishFade(layer, notes);
    const Playing next = Entry(layer, state, offset);
    notes.push_back({StateNote::Kind::Enter, layer, state, next.Time});
    // Without a duration the change is immediate: the new state's enter note comes first, then the
    // old one's exit, the same order as in a fade.
    if (duration <= 0) {
        notes.push_back({StateNote::Kind::Exit, layer, playing.Current.State, playing.Current.Time});
        playing.Current = next;
        return;
    }
    playing.Next = next;
    playing.Fading = true;
    playing.Interruptible = interruptible;
    playing.FadeElapsed = 0;
    playing.FadeDuration = duration;
}

void StateMachine::FinishFade(int layer, std::vector<StateNote>& notes) {
    Layer& playing = layers[static_cast<size_t>(layer)];
    notes.push_back({StateNote::Kind::Exit, layer, playing.Current.State, playing.Current.Time});
    playing.Current = playing.Next;
    playing.Fading = false;
}

// Moves each layer on by `seconds` in slices that end where something is due, so the outcome
// hardly depends on the frame rate. With 0.5 seconds to go and 0.2 left of a fade, it plays 0.2,
// ends the fade, and plays 0.3 in the new state. A step of no time still hands out pending notes
// and starts layers, but takes no transitions.
RootMotion StateMachine::Step(float seconds, std::vector<StateNote>& notes) {
    RootMotion motion;
    if (!controller) return motion;
    notes.insert(notes.end(), pending.begin(), pending.end());
    pending.clear();
    for (size_t index = 0; index < layers.size(); ++index) {
        const int layer = static_cast<int>(index);
        Layer& playing = layers[index];
        if (!playing.Started) Start(layer, notes);
        if (seconds <= 0) continue;
        float remaining = seconds;
        int taken = 0;
        while (true) {
            // The limit ends chains of transitions whose conditions keep holding. Once it is
            // reached, the layer plays out its remaining time, apart from a stop to finish a fade.
            if (taken < kMaxTransitionsPerStep && TryTransitions(layer, notes)) ++taken;
            // Go on to the next moment at which something is due: the end of the cross-fade or an exit time.
            float step = remaining;
            const Transition* due = nullptr;
            if (playing.Fading) {
                step = std::min(step, std::max(0.0f, playing.FadeDuration - playing.FadeElapsed));
            } else if (taken < kMaxTransitionsPerStep) {
                const StateDefinition& state = Definition(layer, playing.Current.State);
                // Loops per second, which turns a distance in Progress into a wait in seconds. At
                // a rate of zero no exit time is ever reached, so those transitions are passed
                // over below.
                const float rate = std::abs(StateSpeed(state)) / StateLength(state);
                for (const Transition& transition : state.Transitions) {
                    // Conditions can be tested ahead of the crossing because parameters change
                    // within a step only when a trigger is consumed, and the loop looks again
                    // after that.
                    if (!transition.ExitTime || rate <= 0 || !Holds(transition)) continue;
                    const float exit = *transition.ExitTime;
                    const float progress = playing.Current.Progress;
                    if (exit >= 1 && progress >= exit) continue;  // taken above when its conditions hold
                    // A crossing that rounding put a hair behind is still due.
                    const float target = exit >= 1 ? exit : exit + std::floor(progress - exit - kTimeSlack) + 1;
                    // An exit time below 1 is moved to its next crossing: 0.75 at a Progress of
                    // 1.9 gives 2.75, since 1.75 has gone by. At a rate of 0.5 loops a second that
                    // is a wait of 1.7 seconds.
                    const float wait = std::max(0.0f, target - progress) / rate;
                    if (wait - step <= kTimeSlack / rate) {
                        step = std::min(wait, step);
                        due = &transition;
                    }
                }
            }
            const RootMotion moved = Advance(layer, step, notes);
            // Only the base layer moves the character. Its slices follow one another, so they are
            // chained rather than summed by weight.
            if (layer == 0) motion = motion.Then(moved);
            remaining -= step;
            if (playing.Fading && playing.FadeElapsed >= playing.FadeDuration) {
                FinishFade(layer, notes);
            } else if (due) {
                Consume(*due);
                Begin(layer, due->To, due->Duration, due->Offset, due->Interruptible, notes);
                ++taken;
            }
            // Tested after the transitions, so that one due exactly at the end of the step still
            // happens in it.
            if (remaining <= 0) break;
        }
    }
    return motion;
}

// Both states of a fade move on by the same time, and their root motions mix by the share reached
// at the end of the slice.
RootMotion StateMachine::Advance(int layer, float seconds, std::vector<StateNote>& notes) {
    Layer& playing = layers[static_cast<size_t>(layer)];
    const RootMotion current = AdvancePlaying(layer, playing.Current, seconds, notes);
    if (!playing.Fading) return current;
    playing.FadeElapsed += seconds;
    const RootMotion next = AdvancePlaying(layer, playing.Next, seconds, notes);
    const float share = Clamp01(playing.FadeElapsed / playing.FadeDuration);
    RootMotionMixer mix;
    mix.Add(current, 1 - share);
    mix.Add(next, share);
    return mix.Result();
}

// Moves one state on and gathers what it passed on the way. Time is not wrapped, so it goes on
// counting loops. `leaves` and `crossed` are buffers shared between calls and hold good only until
// the next one fills them.
RootMotion StateMachine::AdvancePlaying(int layer, Playing& playing, float seconds, std::vector<StateNote>& notes) {
    const StateDefinition& state = Definition(layer, playing.State);
    leaves.clear();
    Leaves(state, 1, leaves);
    const float from = playing.Time;
    // At speed 2, a slice of 0.1 seconds in a state 0.5 seconds long covers 0.4 of a loop.
    const float to = from + seconds * StateSpeed(state) / StateLength(state);
    crossed.clear();
    // The clips of a blend play in step, so the heaviest one speaks for them all and no event comes twice.
    const auto heaviest = std::max_element(leaves.begin(), leaves.end(),
                                           [](const auto& a, const auto& b) { return a.Weight < b.Weight; });
    if (heaviest != leaves.end() && heaviest->Clip->Length > 0) {
        // Clip events are timed in seconds, so the factor brings them to the state's normalised
        // time. The state's own events are normalised already and pass with a factor of 1.
        CrossedEvents(heaviest->Clip->Events, 1 / heaviest->Clip->Length, from, to, state.Loop, playing.Fresh, crossed);
    }
    CrossedEvents(state.Events, 1, from, to, state.Loop, playing.Fresh, crossed);
    if (!state.Events.empty() && heaviest != leaves.end() && !heaviest->Clip->Events.empty()) {
        // Both lists are in order of their own; merged, they are in the order they were passed.
        const bool forward = to >= from;
        const auto position = [&](const AnimationEvent* event) {
            // The address tells which list an event comes from, and so whether its time is in
            // loops or in seconds.
            const bool own = event >= state.Events.data() && event < state.Events.data() + state.Events.size();
            return own ? event->Time : event->Time / heaviest->Clip->Length;
        };
        std::stable_sort(crossed.begin(), crossed.end(), [&](const auto* a, const auto* b) {
            return forward ? position(a) < position(b) : position(a) > position(b);
        });
    }
    for (const AnimationEvent* event : crossed) {
        notes.push_back({StateNote::Kind::Event, layer, playing.State, to, event});
    }
    RootMotionMixer motion;
    if (layer == 0 && from != to) {
        for (const WeightedClip& leaf : leaves) {
            motion.Add(RootMotionBetween(*leaf.Clip, Binding(*leaf.Clip), from, to, state.Loop), leaf.Weight);
        }
    }
    playing.Time = to;
    // The distance is taken without its sign, so Progress grows when the state plays backwards
    // too.
    playing.Progress += std::abs(to - from);
    playing.Fresh = false;
    return motion.Result();
}

// Starts from the rest pose and lays the layers over it in order. The base layer counts in full
// whatever its Weight says, and before the first Step the result is plain rest.
void StateMachine::Evaluate(Pose& pose) {
    pose = rig.Rest;
    if (!controller) return;
    for (size_t index = 0; index < layers.size(); ++index) {
        const float weight = index == 0 ? 1 : layers[index].Weight;
        if (weight > 0 && layers[index].Started) AddLayerPose(static_cast<int>(index), pose);
    }
}

void StateMachine::AddLayerPose(int layer, Pose& pose) {
    const Layer& playing = layers[static_cast<size_t>(layer)];
    const float share = playing.Fading ? Clamp01(playing.FadeElapsed / playing.FadeDuration) : 0;
    mixer.Reset(rig.Size());
    const auto mix = [&](const Playing& state, float weight) {
        const StateDefinition& definition = Definition(layer, state.State);
        leaves.clear();
        Leaves(definition, weight, leaves);
        for (const WeightedClip& leaf : leaves) {
            // Bones that the clip does not set must enter the mix at rest, not with what the clip
            // before left in the buffer.
            sample = rig.Rest;
            const float seconds = ClipSeconds(*leaf.Clip, state.Time, definition.Loop, StateSpeed(definition) < 0);
            SampleClip(*leaf.Clip, Binding(*leaf.Clip), seconds, sample);
            mixer.Add(sample, leaf.Weight);
        }
    };
    mix(playing.Current, 1 - share);
    if (playing.Fading) mix(playing.Next, share);
    if (mixer.Weight() <= 0) return;  // an empty state lets the layers below show through
    layerPose.resize(rig.Size());
    mixer.Finish(rig.Rest, layerPose);
    // Finish divides by the total weight, so what an empty state failed to add must be taken off
    // here. A quarter of the way into a fade to an empty state the mixer holds 0.75, and at a
    // layer weight of 0.8 the layer counts for 0.6.
    const float weight = (layer == 0 ? 1 : playing.Weight) * std::min(1.0f, mixer.Weight());
    const bool additive = controller->Layers[static_cast<size_t>(layer)].Blending == LayerBlending::Additive;
    for (size_t bone = 0; bone < rig.Size(); ++bone) {
        // The root bone keeps its rest pose, because its movement leaves through the root motion
        // of Step and would otherwise show twice.
        if (!playing.Mask[bone] || static_cast<int>(bone) == rig.Root) continue;
        if (additive) {
            const BonePose& rest = rig.Rest[bone];
            // An additive layer adds only its difference from rest: a bone resting at height 1 and
            // posed at 1.2 adds 0.1 at weight 0.5. Rotation works likewise from identity, and
            // scale is left alone.
            pose[bone].Position += (layerPose[bone].Position - rest.Position) * weight;
            pose[bone].Rotation = Normalized(
                pose[bone].Rotation * Slerp(kIdentity, Inverse(rest.Rotation) * layerPose[bone].Rotation, weight));
        } else {
            pose[bone] = Blend(pose[bone], layerPose[bone], weight);
        }
    }
}

// `set` tells which properties got a value, as a zero in `out` may be either a real value or none.
// Both are sized and cleared before the early return. Layer masks and additive blending play no
// part here.
void StateMachine::EvaluateProperties(std::vector<float>& out, std::vector<uint8_t>& set) {
    out.assign(properties.size(), 0);
    set.assign(properties.size(), 0);
    if (!controller || properties.empty()) return;
    for (size_t index = 0; index < layers.size(); ++index) {
        const Layer& playing = layers[index];
        if (!playing.Started || (index > 0 && playing.Weight <= 0)) continue;
        propertySums.assign(properties.size(), 0);
        propertyWeights.assign(properties.size(), 0);
        const float share = playing.Fading ? Clamp01(playing.FadeElapsed / playing.FadeDuration) : 0;
        const auto add = [&](const Playing& state, float weight) {
            const StateDefinition& definition = Definition(static_cast<int>(index), state.State);
            leaves.clear();
            Leaves(definition, weight, leaves);
            for (const WeightedClip& leaf : leaves) {
                const float seconds = ClipSeconds(*leaf.Clip, state.Time, definition.Loop, StateSpeed(definition) < 0);
                for (const PropertyTrack& track : leaf.From->Properties) {
                    // The lookup relies on SetController having gathered the tracks of each state
                    // in the controller. With an overridden clip the tracks remain those of the
                    // motion, read at the time of the clip that replaces it.
                    const auto key = static_cast<size_t>(propertyOf.at(&track));
                    propertySums[key] += track.Keys.Evaluate(seconds) * leaf.Weight;
                    propertyWeights[key] += leaf.Weight;
                }
            }
        };
        add(playing.Current, 1 - share);
        if (playing.Fading) add(playing.Next, share);
        for (size_t key = 0; key < properties.size(); ++key) {
            if (propertyWeights[key] <= 0) continue;
            const float value = propertySums[key] / propertyWeights[key];
            const float weight = (index == 0 ? 1 : playing.Weight) * std::min(1.0f, propertyWeights[key]);
            // There is no rest value to blend from, so the first layer to reach a property sets it
            // outright, whatever its weight. Later ones blend over it: from 0.2 towards 1 at
            // weight 0.5 gives 0.6.
            out[key] = set[key] ? Lerp(out[key], value, weight) : value;
            set[key] = 1;
        }
    }
}

// During a fade this is still the state being left. Before the layer starts it is the default
// state, which the first Step would enter.
int StateMachine::CurrentState(int layer) const {
    const Layer& playing = layers[static_cast<size_t>(layer)];
    return playing.Started ? playing.Current.State : controller->Layers[static_cast<size_t>(layer)].DefaultState;
}

int StateMachine::NextState(int layer) const {
    const Layer& playing = layers[static_cast<size_t>(layer)];
    return playing.Fading ? playing.Next.State : -1;
}

// Name and Tag point into the controller, so the result must not outlive it.
AnimatorStateInfo StateMachine::Info(int layer, int state, float time) const {
    const StateDefinition& definition = Definition(layer, state);
    return {&definition.Name, &definition.Tag, time, StateLength(definition), StateSpeed(definition), definition.Loop};
}

AnimatorStateInfo StateMachine::CurrentInfo(int layer) const {
    const Layer& playing = layers[static_cast<size_t>(layer)];
    return Info(layer, CurrentState(layer), playing.Started ? playing.Current.Time : 0);
}

// Without a fade the result is a default one with null Name and Tag, which callers have to check
// before use.
AnimatorStateInfo StateMachine::NextInfo(int layer) const {
    const Layer& playing = layers[static_cast<size_t>(layer)];
    return playing.Fading ? Info(layer, playing.Next.State, playing.Next.Time) : AnimatorStateInfo{};
}

// Shares are those within the state, so they are not reduced while it fades out. Overrides are
// applied already.
std::vector<WeightedClip> StateMachine::CurrentClips(int layer) const {
    std::vector<WeightedClip> clips;
    Leaves(Definition(layer, CurrentState(layer)), 1, clips);
    return clips;
}

// Gives the length of the heaviest clip, not the mean of StateLength: 1 second at 0.7 and 2
// seconds at 0.3 give 1, where the state lasts 1.3. A state without clips gives 0.
float StateMachine::ClipLength(int layer) const {
    const std::vector<WeightedClip> clips = CurrentClips(layer);
    const auto heaviest =
        std::max_element(clips.begin(), clips.end(), [](const auto& a, const auto& b) { return a.Weight < b.Weight; });
    return heaviest == clips.end() ? 0 : heaviest->Clip->Length;
}

}  // namespace engine
