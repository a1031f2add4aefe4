/*
 * Builds an animator controller from a YAML document and checks it on the way, so that playing can
 * work with indices instead of names. Parameters are read before layers, and all state names of a
 * layer before any state's contents, so each mention of a name can be resolved or refused where it
 * stands. One ControllerReader holds the half-built controller for a single Run. Code after a call
 * of Fail relies on it not returning. Load supplies clips from the assets, while Read takes any
 * clip source.
 */
#include "engine/animation/AnimatorController.h"

#include <charconv>

#include "engine/animation/StateBehaviour.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Reader.h"
#include "engine/core/Names.h"

namespace engine {
namespace {

// The position here is cast to ParameterKind, so the order has to follow the enumerators.
constexpr std::string_view kKinds[] = {"float", "int", "bool", "trigger"};

// Collects the names of parameters or states, to list the valid ones in an error message.
std::vector<std::string> Names(const auto& list) {
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item.Name);
    return names;
}

/// A single value, or a list of them.
std::vector<Node> OneOrMany(const Node& node) {
    // Lets "mask: spine" and "mask: [spine]" read alike. The nodes are copied into the result.
    if (node.IsList()) return {node.Items().begin(), node.Items().end()};
    return {node};
}

class ControllerReader {
public:
    ControllerReader(const Node& document, const AnimatorController::ClipSource& clips, Assets* assets)
        : document(document), clips(clips), assets(assets) {}

    std::shared_ptr<AnimatorController> Run() {
        document.AllowKeys({"clips", "root", "parameters", "layers"});
        controller = std::make_shared<AnimatorController>();
        controller->Path = document.File();
        // Has to be known before the layers are read, as FindClip completes bare clip names with
        // it.
        if (const Node* file = document.Find("clips")) clipFile = file->Text();
        if (const Node* root = document.Find("root")) controller->RootBone = root->Text();
        // Parameters may be left out; the loop then runs over an empty span. They come before the
        // layers because conditions, blends and "speedBy" look them up by name.
        for (const Node::Entry& entry :
             document.Find("parameters") ? document.At("parameters").Entries() : std::span<const Node::Entry>{}) {
            ReadParameter(entry);
        }
        const Node& layers = document.At("layers");
        if (layers.Entries().empty()) layers.Fail("a controller needs a layer");
        for (const Node::Entry& entry : layers.Entries()) ReadLayer(entry);
        return controller;
    }

private:
    void ReadParameter(const Node::Entry& entry) {
        // Tested before the new entry is added, which would otherwise be found as its own
        // duplicate.
        if (controller->FindParameter(entry.Name()) >= 0) entry.Key.Fail("this parameter is given twice");
        ParameterDefinition& parameter = controller->Parameters.emplace_back();
        parameter.Name = entry.Name();
        // "Forward: float", or with a default: "Speed: {float: 1}".
        const Node* kind = &entry.Value;
        const Node* value = nullptr;
        // In the long form the map's single key is the kind and its value the default: "{float:
        // 1}" gives "float" and 1.
        if (entry.Value.IsMap()) {
            if (entry.Value.Entries().size() != 1) entry.Value.Fail("expected one kind and its default");
            kind = &entry.Value.Entries()[0].Key;
            value = &entry.Value.Entries()[0].Value;
        }
        const auto found = std::find(std::begin(kKinds), std::end(kKinds), kind->Text());
        if (found == std::end(kKinds)) {
            kind->Fail(UnknownName("parameter kind", kind->Text(),
                                   std::vector<std::string>(std::begin(kKinds), std::end(kKinds))));
        }
        // The distance from the start is the enumerator: "int" is at 1, so it becomes
        // ParameterKind(1).
        parameter.Kind = static_cast<ParameterKind>(found - std::begin(kKinds));
        // The short form keeps the Default that the definition was created with.
        if (!value) return;
        switch (parameter.Kind) {
            case ParameterKind::Float: parameter.Default = value->Float(); break;
            case ParameterKind::Int: parameter.Default = static_cast<float>(value->Int()); break;
            case ParameterKind::Bool:
            // Flags are stored as 1 or 0, the same numbers that the animator sets for them.
            case ParameterKind::Trigger: parameter.Default = value->Bool() ? 1 : 0; break;
        }
    }

    void ReadLayer(const Node::Entry& entry) {
        const Node& source = entry.Value;
        source.AllowKeys({"weight", "blending", "mask", "default", "states", "anyState"});
        // This reference holds until another layer is added, and nothing called from here adds
        // one.
        LayerDefinition& layer = controller->Layers.emplace_back();
        layer.Name = entry.Name();
        if (const Node* weight = source.Find("weight")) layer.Weight = weight->Float();
        if (const Node* blending = source.Find("blending")) {
            if (blending->Text() == "additive") {
                layer.Blending = LayerBlending::Additive;
            } else if (blending->Text() != "override") {
                blending->Fail(
                    UnknownName("blending", blending->Text(), std::vector<std::string>{"override", "additive"}));
            }
        }
        if (const Node* mask = source.Find("mask")) {
            for (const Node& bone : OneOrMany(*mask)) layer.Mask.push_back(bone.Text());
        }
        const Node& states = source.At("states");
        if (states.Entries().empty()) states.Fail("a layer needs a state");
        // The first round only records the names and gives each state its index. Duplicates are
        // refused here, so that FindState has one answer for each name.
        for (const Node::Entry& state : states.Entries()) {
            if (layer.FindState(state.Name()) >= 0) state.Key.Fail("this state is given twice");
            layer.States.emplace_back().Name = state.Name();
        }
        // Transitions name states that may come later, so they are read once all are known.
        for (size_t i = 0; i < layer.States.size(); ++i) ReadState(states.Entries()[i].Value, layer, layer.States[i]);
        // Resolved after the states are known, since it names one of them.
        if (const Node* first = source.Find("default")) layer.DefaultState = StateIndex(layer, *first);
        if (const Node* any = source.Find("anyState")) {
            // The flag picks the other set of allowed keys and makes "when" compulsory.
            for (const Node& transition : any->Items())
                layer.AnyState.push_back(ReadTransition(transition, layer, true));
        }
    }

    void ReadState(const Node& source, const LayerDefinition& layer, StateDefinition& state) {
        source.AllowKeys({"clip", "blend", "speed", "speedBy", "loop", "tag", "events", "behaviours", "transitions"});
        // Both keys would write the same Play, and the second would silently replace the first.
        if (source.Find("clip") && source.Find("blend")) source.Fail("a state plays a clip or a blend, not both");
        if (const Node* clip = source.Find("clip")) state.Play = ReadMotion(*clip, false);
        if (const Node* blend = source.Find("blend")) state.Play = ReadMotion(*blend, true);
        if (const Node* speed = source.Find("speed")) state.Speed = speed->Float();
        if (const Node* by = source.Find("speedBy")) state.SpeedParameter = NumberParameter(*by);
        // Needs Play, so it follows the clip or blend. The result is a default that an explicit
        // "loop" replaces in the next line.
        state.Loop = FirstClipLoops(state.Play);
        if (const Node* loop = source.Find("loop")) state.Loop = loop->Bool();
        if (const Node* tag = source.Find("tag")) state.Tag = tag->Text();
        if (const Node* events = source.Find("events")) {
            for (const Node& event : events->Items()) state.Events.push_back(ReadEvent(event));
            // The sort is stable, so events at the same time keep the order of the document.
            std::stable_sort(state.Events.begin(), state.Events.end(),
                             [](const auto& a, const auto& b) { return a.Time < b.Time; });
        }
        if (const Node* behaviours = source.Find("behaviours")) {
            Reader reader(assets);
            // Read through reflection straight into the state's list, so a behaviour's fields are
            // filled by name. These are the controller's originals, from which each animator makes
            // its copies.
            reader.Read(*behaviours, ValueOf(state.Behaviours));
        }
        if (const Node* transitions = source.Find("transitions")) {
            for (const Node& transition : transitions->Items()) {
                state.Transitions.push_back(ReadTransition(transition, layer, false));
            }
        }
    }

    /// A clip by name or path, or `{by: Parameter, motions: [[threshold, motion], ...]}`, where a motion is a clip
    /// or `{blend: ...}`, and a plane takes `by: [X, Y]` and points `[x, y]`.
    Motion ReadMotion(const Node& source, bool tree) {
        // `tree` tells that the source is the inside of a blend rather than a clip or a "{blend:
        // ...}" map. Children are read with false, and a nested "{blend: ...}" comes back with
        // true, so blends may be nested to any depth.
        Motion motion;
        if (!tree) {
            if (source.IsMap() && source.Find("blend")) {
                source.AllowKeys({"blend"});
                return ReadMotion(source.At("blend"), true);
            }
            // A map without "blend" is a clip written out in place, made of property curves.
            if (source.IsMap()) return ReadPropertyClip(source);
            motion.Clip = FindClip(source);
            return motion;
        }
        source.AllowKeys({"by", "motions"});
        // Keeps parameter indices, not names. One parameter makes a line of thresholds, two make a
        // plane of points.
        for (const Node& by : OneOrMany(source.At("by"))) motion.By.push_back(NumberParameter(by));
        if (motion.By.size() > 2) source.At("by").Fail("a blend goes by one parameter or two");
        const bool plane = motion.By.size() == 2;
        for (const Node& child : source.At("motions").Items()) {
            if (!child.IsList() || child.Items().size() != 2) child.Fail("expected [threshold, motion]");
            const Node& at = child.Items()[0];
            // Stays valid while the nested motion is read, since the inner call fills a Motion of
            // its own.
            MotionChild& added = motion.Children.emplace_back();
            // A threshold on a line goes into x with y at 0: [0.5, Walk] is held at (0.5, 0).
            added.At = plane ? at.AsVec2() : Vec2(at.Float(), 0);
            added.Play = ReadMotion(child.Items()[1], false);
            // Compares with the child before. Equal thresholds pass, so 0, 0.5, 0.5 is accepted
            // and 0, 0.5, 0.2 is refused at the last one. Points on a plane may come in any order.
            if (!plane && motion.Children.size() > 1 && added.At.x < motion.Children.end()[-2].At.x) {
                at.Fail("thresholds must rise");
            }
        }
        if (motion.Children.empty()) source.At("motions").Fail("a blend needs a motion");
        return motion;
    }

    /// `{length: 0.25, loop: false, properties: [{path: Frame, component: Rect, field: Position.y, keys: ...}]}`.
    static Motion ReadPropertyClip(const Node& source) {
        source.AllowKeys({"length", "loop", "properties"});
        Motion motion;
        // The clip made here carries the name, length and looping; the curves themselves go into
        // the motion's Properties.
        motion.Clip = std::make_shared<AnimationClip>();
        // Such a clip has no name of its own, so it is called after the file and line where it is
        // written.
        motion.Clip->Name = fmt::format("{}:{}", source.File(), source.Line());
        for (const Node& entry : source.At("properties").Items()) {
            entry.AllowKeys({"path", "component", "field", "keys"});
            PropertyTrack& track = motion.Properties.emplace_back();
            if (const Node* path = entry.Find("path")) track.Path = path->Text();
            track.Component = entry.At("component").Text();
            track.Field = entry.At("field").Text();
            track.Keys = Reader().Read<Curve>(entry.At("keys"));
            // Grows to the last key of the longest track: tracks ending at 0.2 and 0.35 give 0.35.
            motion.Clip->Length = std::max(motion.Clip->Length, track.Keys.EndTime());
        }
        // An explicit length replaces the one worked out from the keys, also when it is shorter.
        if (const Node* length = source.Find("length")) motion.Clip->Length = length->Float();
        if (const Node* loop = source.Find("loop")) motion.Clip->Loop = loop->Bool();
        return motion;
    }

    std::shared_ptr<AnimationClip> FindClip(const Node& mention) const {
        const std::string& text = mention.Text();
        // Text with "#" or "/" is already a full mention and goes to the source unchanged, as does
        // everything when the document names no "clips" file.
        if (clipFile.empty() || text.find_first_of("#/") != std::string::npos) return clips(mention);
        // A bare name is taken from the controller's clip file: "Walk" with the file "hero.glb"
        // becomes "hero.glb#Walk".
        Node full = Node::Scalar(clipFile + "#" + text);
        // Ties the node made here to the mention in the document, which is where the text came
        // from.
        full.Attribute(mention);
        return clips(full);
    }

    static bool FirstClipLoops(const Motion& motion) {
        if (motion.Clip) return motion.Clip->Loop;
        // A blend follows its first child, down to the first clip. A state that plays nothing does
        // not loop.
        return !motion.Children.empty() && FirstClipLoops(motion.Children.front().Play);
    }

    static AnimationEvent ReadEvent(const Node& source) {
        source.AllowKeys({"at", "call", "with"});
        AnimationEvent event;
        event.Time = source.At("at").Float();
        // Both ends are allowed, so an event may sit exactly at the start or the end of the state.
        if (event.Time < 0 || event.Time > 1) source.At("at").Fail("expected a normalised time, from 0 to 1");
        event.Call = source.At("call").Text();
        if (const Node* with = source.Find("with")) {
            const std::string& text = with->Text();
            float number = 0;
            // The type of the value is worked out from its text. "true" and "false" become flags,
            // and "0.5" becomes a number. "3 steps" stays text, because parsing stops before its
            // end, which is what the test of `end` catches.
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
            if (text == "true" || text == "false") {
                event.With = text == "true";
            } else if (error == std::errc() && end == text.data() + text.size()) {
                event.With = number;
            } else {
                event.With = text;
            }
        }
        return event;
    }

    Transition ReadTransition(const Node& source, const LayerDefinition& layer, bool anyState) {
        // "toSelf" is accepted for any-state transitions only, and "exitTime" only for those that
        // belong to a state.
        if (anyState) {
            source.AllowKeys({"to", "when", "duration", "offset", "interruptible", "toSelf"});
        } else {
            source.AllowKeys({"to", "when", "exitTime", "duration", "offset", "interruptible"});
        }
        Transition transition;
        // Works for states further down the document too, since ReadLayer has recorded all names
        // by now.
        transition.To = StateIndex(layer, source.At("to"));
        if (const Node* when = source.Find("when")) {
            // A single condition may be written without a list.
            for (const Node& condition : OneOrMany(*when)) transition.Conditions.push_back(ReadCondition(condition));
        }
        if (const Node* exit = source.Find("exitTime")) transition.ExitTime = exit->Float();
        if (const Node* duration = source.Find("duration")) transition.Duration = duration->Float();
        if (const Node* offset = source.Find("offset")) transition.Offset = offset->Float();
        if (const Node* interruptible = source.Find("interruptible")) transition.Interruptible = interruptible->Bool();
        if (const Node* self = source.Find("toSelf")) transition.ToSelf = self->Bool();
        // Tested after reading, so the duration can be negative only if the key is there, and At
        // finds the node to blame.
        if (transition.Duration < 0) source.At("duration").Fail("a duration cannot be negative");
        if (!anyState && transition.Conditions.empty() && !transition.ExitTime) {
            source.Fail("a transition needs 'when' or 'exitTime'");
        }
        if (anyState && transition.Conditions.empty()) source.Fail("an any-state transition needs 'when'");
        return transition;
    }

    /// "OnGround", "not OnGround", "!OnGround", "Forward > 0.1", "Melee == 3", "Melee != 3".
    Condition ReadCondition(const Node& source) const {
        std::vector<std::string> words;
        std::string text = source.Text();
        // Rewrites the short form, so that "!OnGround" and "not OnGround" are the same two words
        // from here on.
        if (text.starts_with('!')) text = "not " + text.substr(1);
        // Splits at spaces, and runs of them yield no empty words. `min` turns a failed find into
        // the end of the text. "Forward > 0.1" gives three words, but "Forward>0.1" is a single
        // one and is then refused as an unknown parameter.
        for (size_t at = 0; at < text.size();) {
            const size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        Condition condition;
        const bool negated = !words.empty() && words[0] == "not";
        if (negated) words.erase(words.begin());
        // Counted without the "not". An empty text, or "not" alone, leaves no word and stops here,
        // so words[0] exists below.
        if (words.size() != 1 && words.size() != 3) source.Fail("expected 'Name', 'not Name' or 'Name > number'");
        condition.Parameter = ParameterIndex(source, words[0]);
        const ParameterKind kind = controller->Parameters[static_cast<size_t>(condition.Parameter)].Kind;
        // The kind decides which forms are allowed: flags stand alone, numbers need a comparison.
        const bool flag = kind == ParameterKind::Bool || kind == ParameterKind::Trigger;
        if (words.size() == 1) {
            if (!flag) source.Fail(fmt::format("'{}' is a number: compare it with >, <, == or !=", words[0]));
            if (negated && kind == ParameterKind::Trigger) source.Fail("a trigger cannot be tested for being unset");
            condition.Is = negated ? Condition::Test::False : Condition::Test::True;
            return condition;
        }
        // Stops "OnGround == 1", which compares a flag, as well as "not Melee == 3", which negates
        // a comparison.
        if (negated || flag)
            source.Fail(fmt::format("'{}' is a flag: write '{}' or 'not {}'", words[0], words[0], words[0]));
        constexpr std::pair<std::string_view, Condition::Test> kTests[] = {{">", Condition::Test::Greater},
                                                                           {"<", Condition::Test::Less},
                                                                           {"==", Condition::Test::Equal},
                                                                           {"!=", Condition::Test::NotEqual}};
        const auto test = std::find_if(std::begin(kTests), std::end(kTests),
                                       [&](const auto& pair) { return pair.first == words[1]; });
        if (test == std::end(kTests)) source.Fail(fmt::format("unknown comparison '{}'; use >, <, == or !=", words[1]));
        // Equality is left to ints, which are held as floats but compare exactly as whole numbers.
        // A damped or computed float may pass a value without ever being equal to it.
        const bool exact = test->second == Condition::Test::Equal || test->second == Condition::Test::NotEqual;
        if (exact && kind == ParameterKind::Float) source.Fail("floats are compared with > or <");
        condition.Is = test->second;
        const std::string& number = words[2];
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), condition.Threshold);
        // The whole word has to be a number: "3x" parses as 3 but leaves the "x", so it is
        // refused.
        if (error != std::errc() || end != number.data() + number.size()) {
            source.Fail(fmt::format("expected a number, found '{}'", number));
        }
        return condition;
    }

    // Callers use the result as an index without a check, which holds because an unknown name
    // fails here, at the node that mentions it.
    int ParameterIndex(const Node& where, std::string_view name) const {
        const int index = controller->FindParameter(name);
        if (index < 0) where.Fail(UnknownName("parameter", name, Names(controller->Parameters)));
        return index;
    }

    /// A float or int parameter.
    int NumberParameter(const Node& name) const {
        const int index = ParameterIndex(name, name.Text());
        const ParameterKind kind = controller->Parameters[static_cast<size_t>(index)].Kind;
        // Speeds and blends follow a quantity, so flags and triggers are refused although they too
        // are stored as numbers.
        if (kind != ParameterKind::Float && kind != ParameterKind::Int) name.Fail("expected a float or int parameter");
        return index;
    }

    // Searches one layer, so a transition cannot lead to a state of another layer. That layer's
    // names must be recorded first.
    static int StateIndex(const LayerDefinition& layer, const Node& name) {
        const int index = layer.FindState(name.Text());
        if (index < 0) name.Fail(UnknownName("state", name.Text(), Names(layer.States)));
        return index;
    }

    // This and the clip source are references to the arguments of Read, so the reader must not
    // outlive that call.
    const Node& document;
    const AnimatorController::ClipSource& clips;
    Assets* assets;
    std::shared_ptr<AnimatorController> controller;
    // Empty when the document has no "clips" key; FindClip then passes mentions on as they are.
    std::string clipFile;
};

}  // namespace

// Tests a parameter's stored value, in which flags and triggers are 0 when unset. Both comparisons
// with the threshold are strict: "Forward > 0.1" does not hold at exactly 0.1.
bool Condition::Holds(float value) const {
    switch (Is) {
        case Test::True: return value != 0;
        case Test::False: return value == 0;
        case Test::Greater: return value > Threshold;
        case Test::Less: return value < Threshold;
        case Test::Equal: return value == Threshold;
        case Test::NotEqual: return value != Threshold;
    }
    return false;
}

// Returns the state's index in the layer, or -1. The same index picks the animator's behaviours
// for that state.
int LayerDefinition::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i) {
        if (States[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Load(Assets& assets, const std::string& path) {
    // Holds `assets` by reference, and is used only while Read runs below.
    const ClipSource clips = [&assets](const Node& mention) {
        const std::string& clipPath = assets.Require(mention);
        try {
            return assets.Get<AnimationClip>(clipPath);
        } catch (const ContentError& error) {
            // Reports a clip that cannot be loaded at the place in the controller that mentions
            // it, keeping the text of the original error.
            mention.Fail(error.what());
        }
    };
    return Read(assets.Yaml(path), clips, &assets);
}

std::shared_ptr<AnimatorController> AnimatorController::Read(const Node& document, const ClipSource& clips,
                                                             Assets* assets) {
    // A new reader for each call, so nothing carries over from one document to the next.
    return ControllerReader(document, clips, assets).Run();
}

// Returns -1 for an unknown name. It also runs while the controller is still being read, when it
// finds just the parameters read so far; the test for duplicates depends on that.
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i) {
        if (Parameters[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
