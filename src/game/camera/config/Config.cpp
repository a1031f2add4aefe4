/*
 * Keeps one table of typed camera parameters per mode and blends the values in use from one mode
 * to the next. Building fills the tables from the defaults and then from an optional asset, and
 * starts in "Default". A mode switch keeps the values of that moment as the start of the fade, and
 * each frame's step then moves the current values from there towards the mode's table. Floats and
 * vectors asked for by key alone come from the blended values; flags, texts, selections and limits
 * come straight from the current mode's table. Setters write to the tables, never to the blended
 * values.
 */
#include "game/camera/config/Config.h"

#include <stdexcept>

#include "engine/assets/Assets.h"
#include "engine/core/Enum.h"
#include "engine/core/Fields.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "game/camera/utils/Interpolation.h"

namespace game {

REGISTER_TYPE(Config);

namespace {

// `GetSelection` by key returns a reference, so its empty answer has to outlive the call.
const std::string kNoText;

// Only a datum held as a double passes: a bool or a text throws and is not converted.
double NumberAt(const std::vector<ParamDatum>& data, size_t index) {
    if (index >= data.size()) throw std::invalid_argument("too few values");
    if (const double* number = std::get_if<double>(&data[index])) return *number;
    throw std::invalid_argument("a value is not a number");
}

float FloatAt(const std::vector<ParamDatum>& data, size_t index) {
    return static_cast<float>(NumberAt(data, index));
}

template <class T>
const T& Required(const std::vector<ParamDatum>& data, size_t index) {
    if (index >= data.size()) throw std::invalid_argument("too few values");
    if (const T* held = std::get_if<T>(&data[index])) return *held;
    throw std::invalid_argument("a value is of the wrong kind");
}

// An unchecked downcast: the caller must know that the kinds agree. `Step` and `CopyParams`
// compare `Type()` before they call anything that comes here.
template <class T>
const T& As(const Param& p) {
    return static_cast<const T&>(p);
}

}  // namespace

// The kind's name takes place 0 and the values follow, which is why every `Deserialize` reads from
// place 1. A range of 5 between 1 and 10 becomes the name, 5, 1, 10.
std::vector<ParamDatum> Param::Serialize() const {
    std::vector<ParamDatum> data{std::string(engine::EnumName(Type()))};
    AppendValues(data);
    return data;
}

// Gives an empty parameter of the kind, for `Deserialize` to fill, and null for a number outside
// the enum.
std::unique_ptr<Param> Param::Make(ConfigValue kind) {
    switch (kind) {
        case ConfigValue::Bool: return std::make_unique<BoolParam>();
        case ConfigValue::Range: return std::make_unique<RangeParam>();
        case ConfigValue::Vector3: return std::make_unique<Vector3Param>();
        case ConfigValue::Vector2: return std::make_unique<Vector2Param>();
        case ConfigValue::String: return std::make_unique<StringParam>();
        case ConfigValue::Selection: return std::make_unique<SelectionParam>();
    }
    return nullptr;
}

void BoolParam::Deserialize(const std::vector<ParamDatum>& data) {
    value = Required<bool>(data, 1);
}
// A flag has no halfway, so it takes the target's value at the first step of a fade, whatever `t`
// is. Texts and selections do the same.
void BoolParam::Interpolate(const Param& /*p0*/, const Param& p1, float /*t*/) {
    value = As<BoolParam>(p1).value;
}
void BoolParam::Set(const Param& p) {
    value = As<BoolParam>(p).value;
}
void BoolParam::AppendValues(std::vector<ParamDatum>& into) const {
    into.emplace_back(value);
}

// The order is value, min, max, as `AppendValues` writes it. The value is not held to the limits
// here.
void RangeParam::Deserialize(const std::vector<ParamDatum>& data) {
    value = FloatAt(data, 1);
    min = FloatAt(data, 2);
    max = FloatAt(data, 3);
}
// Works from the two ends and not from its own last value, so repeated steps add up no error. The
// limits blend along with the value.
void RangeParam::Interpolate(const Param& p0, const Param& p1, float t) {
    const auto& a = As<RangeParam>(p0);
    const auto& b = As<RangeParam>(p1);
    value = Interpolation::LerpS2(a.value, b.value, t);
    min = Interpolation::LerpS2(a.min, b.min, t);
    max = Interpolation::LerpS2(a.max, b.max, t);
}
void RangeParam::Set(const Param& p) {
    const auto& other = As<RangeParam>(p);
    value = other.value;
    min = other.min;
    max = other.max;
}
void RangeParam::AppendValues(std::vector<ParamDatum>& into) const {
    into.emplace_back(static_cast<double>(value));
    into.emplace_back(static_cast<double>(min));
    into.emplace_back(static_cast<double>(max));
}

void Vector3Param::Deserialize(const std::vector<ParamDatum>& data) {
    // All three numbers are read before the assignment, so a list that is too short throws and
    // leaves the old vector whole.
    value = {FloatAt(data, 1), FloatAt(data, 2), FloatAt(data, 3)};
}
void Vector3Param::Interpolate(const Param& p0, const Param& p1, float t) {
    value = Interpolation::LerpS2(As<Vector3Param>(p0).value, As<Vector3Param>(p1).value, t);
}
void Vector3Param::Set(const Param& p) {
    value = As<Vector3Param>(p).value;
}
void Vector3Param::AppendValues(std::vector<ParamDatum>& into) const {
    // Widened because numbers are held as doubles, the one numeric kind `NumberAt` accepts.
    for (int i = 0; i < 3; ++i) into.emplace_back(static_cast<double>(value[i]));
}

void Vector2Param::Deserialize(const std::vector<ParamDatum>& data) {
    value = {FloatAt(data, 1), FloatAt(data, 2)};
}
void Vector2Param::Interpolate(const Param& p0, const Param& p1, float t) {
    value = Interpolation::LerpS2(As<Vector2Param>(p0).value, As<Vector2Param>(p1).value, t);
}
void Vector2Param::Set(const Param& p) {
    value = As<Vector2Param>(p).value;
}
void Vector2Param::AppendValues(std::vector<ParamDatum>& into) const {
    for (int i = 0; i < 2; ++i) into.emplace_back(static_cast<double>(value[i]));
}

void StringParam::Deserialize(const std::vector<ParamDatum>& data) {
    value = Required<std::string>(data, 1);
}
void StringParam::Interpolate(const Param& /*p0*/, const Param& p1, float /*t*/) {
    value = As<StringParam>(p1).value;
}
void StringParam::Set(const Param& p) {
    value = As<StringParam>(p).value;
}
void StringParam::AppendValues(std::vector<ParamDatum>& into) const {
    into.emplace_back(value);
}

// An exact match, case included. The first of two equal options wins, and -1 means there is none.
int SelectionParam::Find(std::string_view val) const {
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == val) return static_cast<int>(i);
    }
    return -1;
}
// Place 1 holds the chosen index and the options start at place 2: the name, 1, "Near", "Far"
// selects "Far". The index is not checked against the options here; the getters do that when they
// read.
void SelectionParam::Deserialize(const std::vector<ParamDatum>& data) {
    index = static_cast<int>(NumberAt(data, 1));
    value.clear();
    for (size_t i = 2; i < data.size(); ++i) value.push_back(Required<std::string>(data, i));
}
void SelectionParam::Interpolate(const Param& /*p0*/, const Param& p1, float /*t*/) {
    index = As<SelectionParam>(p1).index;
}
// Only the choice is copied and the list of options stays this parameter's own. `Clone` is what
// brings a list along.
void SelectionParam::Set(const Param& p) {
    index = As<SelectionParam>(p).index;
}
void SelectionParam::AppendValues(std::vector<ParamDatum>& into) const {
    into.emplace_back(static_cast<double>(index));
    for (const std::string& option : value) into.emplace_back(option);
}

void Config::Describe(engine::Fields<Config>& fields) {
    // Before the camera modes and the collision, which read their tables as they start.
    fields.Order(-40);
}

std::string Config::DefaultConfigPath() const {
    return "camera/config/" + ClassName() + ".json";
}

void Config::OnCreate() {
    Build();
}

// A name already in the table keeps its parameters but has its transition set back to the default,
// so a length of its own must be written after this call.
ParamSet& Config::AddSet(const std::string& name) {
    Transitions[name] = kDefaultTransition;
    return Params[name];
}

void Config::Build() {
    Params.clear();
    Transitions.clear();
    LoadDefault();
    // Read after the defaults, so that the asset has the last word. An empty text counts as no
    // override.
    if (const std::string text = FindOverride(); !text.empty()) Deserialize(text);
    currentMode = "Default";
    // Both ends of the blend get the same values, so the first steps have nothing to fade.
    if (const ParamSet* defaults = Params.Find(currentMode)) {
        CopyParams(*defaults, currParams);
        CopyParams(*defaults, oldParams);
    }
}

std::string Config::FindOverride() const {
    engine::Assets& assets = engine::App().Assets();
    const std::string path = DefaultConfigPath();
    return assets.Exists(path) ? assets.Get<engine::TextAsset>(path)->Text : std::string();
}

// False for an unknown mode and for the one already current, so asking for the same mode every
// frame does not restart its fade. The callback runs while the old mode is still in place.
bool Config::SetCameraMode(const std::string& mode) {
    if (!Params.Contains(mode) || mode == currentMode) return false;
    if (TransitionStartCallback) TransitionStartCallback(currentMode, mode);
    currentMode = mode;
    transitionTime = 0;
    // The fade starts from the blended values, not from the old mode's table, so a switch in
    // mid-fade does not jump. A value going from 2 to 6 that has reached 4 goes on from 4 towards
    // the new mode's 10.
    CopyParams(currParams, oldParams);
    return true;
}

// Takes the mode's values at once and does not call `TransitionStartCallback`. It accepts the
// current mode too, which cuts a running fade short.
bool Config::SnapToMode(const std::string& mode) {
    const ParamSet* set = Params.Find(mode);
    if (!set) return false;
    currentMode = mode;
    CopyParams(*set, currParams);
    CopyParams(*set, oldParams);
    // The clock still starts anew, so `TransitCallback` is called over the mode's transition
    // length although the values no longer move.
    transitionTime = 0;
    return true;
}

// A fraction from 0 to 1, not seconds: 0.25 s into a transition of 0.5 s gives 0.5, and 0.75 s
// gives 1. The key chooses only the length; the time is counted from the last switch, whichever
// mode is asked about.
float Config::GetTransitionTime(const std::string& key) const {
    const float* length = Transitions.Find(key);
    // No time to fade in, or none yet spent on a fade of no length: the set is there.
    if (!length || *length <= 0) return 1;
    return std::min(transitionTime / *length, 1.0f);
}

void Config::OnFrame() {
    Step(World().Time().Delta());
}

void Config::Step(float deltaTime) {
    if (Params.empty()) return;
    transitionTime += deltaTime;
    const float t = GetTransitionTime(currentMode);
    // Called only strictly between the ends, so a listener gets no call for the finish. It runs
    // before the values move and reads those of the step before.
    if (t > 0 && t < 1 && TransitCallback) TransitCallback(currentMode, t);
    const ParamSet* target = Params.Find(currentMode);
    if (!target) return;
    // The first table supplies the keys, so a parameter missing from it is not blended in any
    // mode. This goes on after the fade, with `t` at 1, which is how a value set in the current
    // mode's table reaches the blended ones.
    for (const auto& [key, first] : Params.begin()->second) {
        std::unique_ptr<Param>* now = currParams.Find(key);
        const std::unique_ptr<Param>* from = oldParams.Find(key);
        const std::unique_ptr<Param>* to = target->Find(key);
        // The kinds must agree before `Interpolate`, whose casts are unchecked. A key that fails
        // keeps its current value.
        if (!now || !from || !to || (*to)->Type() != (*now)->Type() || (*from)->Type() != (*now)->Type()) continue;
        (*now)->Interpolate(**from, **to, t);
    }
}

// Null both for a missing key and for a parameter of another kind, so callers cannot tell the two
// apart.
template <class T>
const T* Config::Current(std::string_view key) const {
    const std::unique_ptr<Param>* found = currParams.Find(key);
    return found ? dynamic_cast<const T*>(found->get()) : nullptr;
}

template <class T>
const T* Config::Stored(std::string_view mode, std::string_view key) const {
    const ParamSet* set = Params.Find(mode);
    const std::unique_ptr<Param>* found = set ? set->Find(key) : nullptr;
    return found ? dynamic_cast<const T*>(found->get()) : nullptr;
}

template <class T>
T* Config::Writable(std::string_view mode, std::string_view key) {
    ParamSet* set = Params.Find(mode);
    std::unique_ptr<Param>* found = set ? set->Find(key) : nullptr;
    return found ? dynamic_cast<T*>(found->get()) : nullptr;
}

namespace {

// Makes a missing parameter an error for the getters that take a key alone. Those that also take a
// mode return a fallback instead.
template <class T>
const T& Require(const T* found, std::string_view key) {
    if (!found) throw std::out_of_range("the camera table has no parameter " + std::string(key) + " of that kind");
    return *found;
}

}  // namespace

float Config::GetFloat(std::string_view key) const {
    return Require(Current<RangeParam>(key), key).value;
}
engine::Vec3 Config::GetVector3(std::string_view key) const {
    return Require(Current<Vector3Param>(key), key).value;
}
engine::Vec2 Config::GetVector2(std::string_view key) const {
    return Require(Current<Vector2Param>(key), key).value;
}
bool Config::IsFloat(std::string_view key) const {
    return Current<RangeParam>(key) != nullptr;
}
bool Config::IsVector3(std::string_view key) const {
    return Current<Vector3Param>(key) != nullptr;
}

// Read from the mode's table, so it changes with the mode itself, without waiting for a step.
bool Config::GetBool(std::string_view key) const {
    return Require(Stored<BoolParam>(currentMode, key), key).value;
}
// The reference points into the table: it lasts only while that parameter does, and a later
// `SetString` on it shows through.
const std::string& Config::GetString(std::string_view key) const {
    return Require(Stored<StringParam>(currentMode, key), key).value;
}
const std::string& Config::GetSelection(std::string_view key) const {
    const SelectionParam& selection = Require(Stored<SelectionParam>(currentMode, key), key);
    if (selection.index < 0 || selection.index >= static_cast<int>(selection.value.size())) return kNoText;
    return selection.value[static_cast<size_t>(selection.index)];
}
float Config::GetFloatMin(std::string_view key) const {
    return Require(Stored<RangeParam>(currentMode, key), key).min;
}
float Config::GetFloatMax(std::string_view key) const {
    return Require(Stored<RangeParam>(currentMode, key), key).max;
}
// The value the mode is heading for, where `GetVector3` gives the blended one during a fade.
engine::Vec3 Config::GetVector3Direct(std::string_view key) const {
    return Require(Stored<Vector3Param>(currentMode, key), key).value;
}
bool Config::IsBool(std::string_view key) const {
    return Stored<BoolParam>(currentMode, key) != nullptr;
}

// False for a missing flag as well as for one that is off; `IsBool` tells them apart for the
// current mode.
bool Config::GetBool(std::string_view mode, std::string_view key) const {
    const BoolParam* found = Stored<BoolParam>(mode, key);
    return found && found->value;
}
// -1 stands for a missing parameter, but a stored -1 reads the same.
float Config::GetFloat(std::string_view mode, std::string_view key) const {
    const RangeParam* found = Stored<RangeParam>(mode, key);
    return found ? found->value : -1;
}
float Config::GetFloatMin(std::string_view mode, std::string_view key) const {
    const RangeParam* found = Stored<RangeParam>(mode, key);
    return found ? found->min : -1;
}
float Config::GetFloatMax(std::string_view mode, std::string_view key) const {
    const RangeParam* found = Stored<RangeParam>(mode, key);
    return found ? found->max : -1;
}
engine::Vec3 Config::GetVector3(std::string_view mode, std::string_view key) const {
    const Vector3Param* found = Stored<Vector3Param>(mode, key);
    return found ? found->value : engine::kZero;
}
engine::Vec2 Config::GetVector2(std::string_view mode, std::string_view key) const {
    const Vector2Param* found = Stored<Vector2Param>(mode, key);
    return found ? found->value : engine::Vec2{0};
}
std::string Config::GetString(std::string_view mode, std::string_view key) const {
    const StringParam* found = Stored<StringParam>(mode, key);
    return found ? found->value : std::string();
}
std::string Config::GetSelection(std::string_view mode, std::string_view key) const {
    const SelectionParam* found = Stored<SelectionParam>(mode, key);
    if (!found || found->index < 0 || found->index >= static_cast<int>(found->value.size())) return {};
    return found->value[static_cast<size_t>(found->index)];
}

// Like the other setters, changes only a parameter that exists with this kind and otherwise does
// nothing; none is created.
void Config::SetBool(std::string_view mode, std::string_view key, bool value) {
    if (auto* found = Writable<BoolParam>(mode, key)) found->value = value;
}
// Not clamped to the parameter's limits. For the current mode, `GetFloat` by key alone shows the
// change only after the next step.
void Config::SetFloat(std::string_view mode, std::string_view key, float value) {
    if (auto* found = Writable<RangeParam>(mode, key)) found->value = value;
}
void Config::SetVector3(std::string_view mode, std::string_view key, engine::Vec3 value) {
    if (auto* found = Writable<Vector3Param>(mode, key)) found->value = value;
}
void Config::SetVector2(std::string_view mode, std::string_view key, engine::Vec2 value) {
    if (auto* found = Writable<Vector2Param>(mode, key)) found->value = value;
}
void Config::SetString(std::string_view mode, std::string_view key, const std::string& value) {
    if (auto* found = Writable<StringParam>(mode, key)) found->value = value;
}
// Any index is stored; one outside the options reads back as an empty text.
void Config::SetSelection(std::string_view mode, std::string_view key, int index) {
    if (auto* found = Writable<SelectionParam>(mode, key)) found->index = index;
}
void Config::SetSelection(std::string_view mode, std::string_view key, std::string_view option) {
    auto* found = Writable<SelectionParam>(mode, key);
    if (!found) return;
    // An unknown option leaves the earlier choice standing.
    if (const int index = found->Find(option); index >= 0) found->index = index;
}

// Starts the new mode as a copy of "Default", or empty when there is none. A mode of the same name
// is replaced.
void Config::AddMode(const std::string& cfgName) {
    const ParamSet* defaults = Params.Find("Default");
    ParamSet copy;
    if (defaults) {
        // Each parameter is cloned because the tables own theirs: a later change to the new mode
        // must not reach "Default".
        for (const auto& [key, value] : *defaults) copy[key] = value->Clone();
    }
    Params[cfgName] = std::move(copy);
    Transitions[cfgName] = kDefaultTransition;
}

void Config::DeleteMode(const std::string& cfgName) {
    Params.Remove(cfgName);
    Transitions.Remove(cfgName);
    ModeIndex = 0;
}

// Merges `src` into `dst`: keys that only `dst` has stay as they are, and the two never share a
// parameter.
void Config::CopyParams(const ParamSet& src, ParamSet& dst) {
    for (const auto& [key, value] : src) {
        std::unique_ptr<Param>* existing = dst.Find(key);
        // With the same kind the object in place is kept and only given the new value. Another
        // kind needs a fresh clone, since `Set` casts without a check.
        if (existing && (*existing)->Type() == value->Type()) {
            (*existing)->Set(*value);
        } else if (existing) {
            *existing = value->Clone();
        } else {
            dst[key] = value->Clone();
        }
    }
}

}  // namespace game
