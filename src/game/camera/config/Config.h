#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/OrderedMap.h"
#include "engine/scene/Component.h"

namespace game {

/// The kinds of a camera parameter; the names are those of the override text.
enum class ConfigValue { Bool = 0, Range = 1, Vector3 = 2, Vector2 = 3, String = 4, Selection = 5 };

/// One element of a parameter's array in the override text.
using ParamDatum = std::variant<bool, double, std::string>;

/// One parameter value of a set.
class Param {
public:
    virtual ~Param() = default;
    virtual ConfigValue Type() const = 0;
    /// [kind name, values...], as the override text holds it.
    std::vector<ParamDatum> Serialize() const;
    /// From such an array; throws std::invalid_argument when an element is missing or of the wrong kind.
    virtual void Deserialize(const std::vector<ParamDatum>& data) = 0;
    /// This value between `p0` and `p1` at `t`; both are of this kind.
    virtual void Interpolate(const Param& p0, const Param& p1, float t) = 0;
    virtual void Set(const Param& p) = 0;
    virtual std::unique_ptr<Param> Clone() const = 0;

    /// A new parameter of a kind.
    static std::unique_ptr<Param> Make(ConfigValue kind);

protected:
    virtual void AppendValues(std::vector<ParamDatum>& into) const = 0;
};

template <class Self, ConfigValue Kind>
class ParamOf : public Param {
public:
    ConfigValue Type() const override { return Kind; }
    std::unique_ptr<Param> Clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
};

struct BoolParam : ParamOf<BoolParam, ConfigValue::Bool> {
    bool value = false;

    explicit BoolParam(bool value = false) : value(value) {}
    void Deserialize(const std::vector<ParamDatum>& data) override;
    /// Takes the new set's value at once.
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

/// A number with the bounds a tuning slider offers; all three fade.
struct RangeParam : ParamOf<RangeParam, ConfigValue::Range> {
    float value = 0;
    float min = 0;
    float max = 1;

    RangeParam() = default;
    RangeParam(float value, float min, float max) : value(value), min(min), max(max) {}
    void Deserialize(const std::vector<ParamDatum>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

struct Vector3Param : ParamOf<Vector3Param, ConfigValue::Vector3> {
    engine::Vec3 value{0};

    explicit Vector3Param(engine::Vec3 value = engine::Vec3{0}) : value(value) {}
    void Deserialize(const std::vector<ParamDatum>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

struct Vector2Param : ParamOf<Vector2Param, ConfigValue::Vector2> {
    engine::Vec2 value{0};

    explicit Vector2Param(engine::Vec2 value = engine::Vec2{0}) : value(value) {}
    void Deserialize(const std::vector<ParamDatum>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

struct StringParam : ParamOf<StringParam, ConfigValue::String> {
    std::string value;

    explicit StringParam(std::string value = {}) : value(std::move(value)) {}
    void Deserialize(const std::vector<ParamDatum>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

/// One of named options; only the chosen index is copied and faded.
struct SelectionParam : ParamOf<SelectionParam, ConfigValue::Selection> {
    int index = 0;
    std::vector<std::string> value;  ///< the options

    SelectionParam() = default;
    SelectionParam(int index, std::vector<std::string> options) : index(index), value(std::move(options)) {}
    /// The index of the first option equal to `val`, or -1.
    int Find(std::string_view val) const;
    void Deserialize(const std::vector<ParamDatum>& data) override;
    void Interpolate(const Param& p0, const Param& p1, float t) override;
    void Set(const Param& p) override;

protected:
    void AppendValues(std::vector<ParamDatum>& into) const override;
};

using ParamSet = engine::OrderedMap<std::string, std::unique_ptr<Param>>;

/// A camera's table of named parameter sets ("Default", "Aim", ...). One set is current; switching cross-fades the
/// values read from those in use at the switch to the new set's over its transition time. Each subclass builds its
/// built-in sets as it is created, then merges its override text ("camera/config/" + class name + ".json") over
/// them, so the override also changes the start values.
class Config : public engine::Component {
public:
    static constexpr float kDefaultTransition = 0.25f;  ///< seconds, for every built-in set

    using OnTransitMode = std::function<void(const std::string& mode, float t)>;
    using OnTransitionStart = std::function<void(const std::string& from, const std::string& to)>;

    engine::OrderedMap<std::string, ParamSet> Params;
    engine::OrderedMap<std::string, float> Transitions;
    OnTransitMode TransitCallback;
    OnTransitionStart TransitionStartCallback;
    int ModeIndex = 0;

    static void Describe(engine::Fields<Config>& fields);

    /// The class name that names the override text.
    virtual std::string ClassName() const { return "Config"; }
    /// The content path of the override text.
    std::string DefaultConfigPath() const;

    /// Builds the table: the built-in sets, the override merged over them, and "Default" current and settled.
    void Build();
    /// Starts a cross-fade to set `mode`; false, with nothing changed, when there is none or it is current.
    bool SetCameraMode(const std::string& mode);
    /// Makes set `mode` current and settled at once, with no cross-fade; false, with nothing changed, when there
    /// is no such set.
    bool SnapToMode(const std::string& mode);
    const std::string& GetCurrentMode() const { return currentMode; }
    /// How far the cross-fade to `key` has gone, 0 to 1; a set without time is there at once.
    float GetTransitionTime(const std::string& key) const;
    /// One step of the cross-fade: the table runs it once a frame itself, and its camera mode once more.
    void Step(float deltaTime);

    // The faded values of the current set. A key the table lacks throws std::out_of_range.
    float GetFloat(std::string_view key) const;
    engine::Vec3 GetVector3(std::string_view key) const;
    engine::Vec2 GetVector2(std::string_view key) const;
    bool IsFloat(std::string_view key) const;
    bool IsVector3(std::string_view key) const;

    // The current set's stored values, which do not fade.
    bool GetBool(std::string_view key) const;
    const std::string& GetString(std::string_view key) const;
    const std::string& GetSelection(std::string_view key) const;
    float GetFloatMin(std::string_view key) const;
    float GetFloatMax(std::string_view key) const;
    engine::Vec3 GetVector3Direct(std::string_view key) const;
    bool IsBool(std::string_view key) const;

    // A named set's stored values; what is missing reads false, -1, zero or empty.
    bool GetBool(std::string_view mode, std::string_view key) const;
    float GetFloat(std::string_view mode, std::string_view key) const;
    float GetFloatMin(std::string_view mode, std::string_view key) const;
    float GetFloatMax(std::string_view mode, std::string_view key) const;
    engine::Vec3 GetVector3(std::string_view mode, std::string_view key) const;
    engine::Vec2 GetVector2(std::string_view mode, std::string_view key) const;
    std::string GetString(std::string_view mode, std::string_view key) const;
    std::string GetSelection(std::string_view mode, std::string_view key) const;

    // A named set's values; a set or key that does not exist is left alone.
    void SetBool(std::string_view mode, std::string_view key, bool value);
    void SetFloat(std::string_view mode, std::string_view key, float value);
    void SetVector3(std::string_view mode, std::string_view key, engine::Vec3 value);
    void SetVector2(std::string_view mode, std::string_view key, engine::Vec2 value);
    void SetString(std::string_view mode, std::string_view key, const std::string& value);
    void SetSelection(std::string_view mode, std::string_view key, int index);
    void SetSelection(std::string_view mode, std::string_view key, std::string_view option);

    // The tuning editor's operations.
    /// A new set of copies of "Default".
    void AddMode(const std::string& cfgName);
    void DeleteMode(const std::string& cfgName);
    /// The override text of the whole table.
    std::string Serialize() const;
    /// Merges an override text over the table; a malformed entry is skipped with a warning. False when the text is
    /// no table at all.
    bool Deserialize(std::string_view text);
    void EnableLiveGUI(bool status) { enableLiveGUI = status; }

    static void CopyParams(const ParamSet& src, ParamSet& dst);

protected:
    /// Fills `Params` with the built-in sets.
    virtual void LoadDefault() {}

    void OnCreate() override;
    void OnFrame() override;

    /// A built-in set, with the default transition time.
    ParamSet& AddSet(const std::string& name);

private:
    template <class T>
    const T* Current(std::string_view key) const;
    template <class T>
    const T* Stored(std::string_view mode, std::string_view key) const;
    template <class T>
    T* Writable(std::string_view mode, std::string_view key);
    /// The override text that content holds for this class; empty when it has none.
    std::string FindOverride() const;

    std::string currentMode;
    float transitionTime = 0;
    ParamSet currParams;
    ParamSet oldParams;
    bool enableLiveGUI = false;
};

}  // namespace game
