/*
 * Turns a camera table into override text and merges such text back into a table. Writing lists
 * every set, wraps each element with its type name and prints the finished Json tree. Reading
 * strips the wrappers, lets the first element of each array choose the parameter class, and puts
 * the new parameter in the place of the stored one. It only adds or replaces, so sets, keys and
 * times that the text does not mention keep their values.
 */
#include <stdexcept>

#include "engine/core/Enum.h"
#include "engine/core/Log.h"
#include "game/camera/config/Config.h"
#include "game/foundation/save/Json.h"

// The override text: the save text of a map from set names to maps from keys to [kind, values...], every value in
// an any-value slot wrapped with its type, and "Transitions" from set names to seconds.
namespace game {
namespace {

constexpr const char* kContent = "$content";
constexpr const char* kType = "$type";
constexpr const char* kTransitions = "Transitions";
constexpr const char* kMapType = "System.Collections.Generic.Dictionary[System.String,System.Object]";
constexpr const char* kListType = "System.Collections.Generic.List[System.Object]";
constexpr const char* kSecondsType = "System.Collections.Generic.Dictionary[System.String,System.Single]";

/// The value inside the type wrappers.
const Json& Unwrapped(const Json& value) {
    const Json* at = &value;
    // Wrappers may be nested, so the walk goes on until a value has no `$content`. An object
    // without that member is returned itself, which lets plain maps of sets and keys pass through.
    // The result refers into `value` and must not outlive it.
    while (at->IsObject()) {
        const Json* inside = at->Find(kContent);
        if (!inside) break;
        at = inside;
    }
    return *at;
}

// Null, lists, maps and numbers that do not convert to a double all end in the exception, which
// makes ReadParam give up the whole entry.
ParamDatum Datum(const Json& value) {
    const Json& plain = Unwrapped(value);
    switch (plain.Is()) {
        case Json::Kind::Bool: return plain.AsBool();
        case Json::Kind::Number:
            if (const auto number = plain.AsDouble()) return *number;
            break;
        case Json::Kind::String: return plain.Text();
        default: break;
    }
    throw std::invalid_argument("a value is neither a flag, a number nor a text");
}

std::unique_ptr<Param> ReadParam(const Json& entry) {
    const Json& array = Unwrapped(entry);
    if (array.Is() != Json::Kind::Array || array.Items().empty()) {
        throw std::invalid_argument("is not a list of a kind and its values");
    }
    std::vector<ParamDatum> data;
    // The kind name stays in `data` as element 0, so the values a parameter reads start at index
    // 1: ["Bool", true] makes a BoolParam that finds its flag there.
    for (const Json& item : array.Items()) data.push_back(Datum(item));
    const std::string* kind = std::get_if<std::string>(&data.front());
    const auto type = kind ? engine::ParseEnum<ConfigValue>(*kind) : std::nullopt;
    // The message is worded to finish the warning in Config::Deserialize, after the key and the
    // set name.
    if (!type) throw std::invalid_argument("names no kind of parameter");
    std::unique_ptr<Param> param = Param::Make(*type);
    param->Deserialize(data);
    return param;
}

void AppendJson(std::string& out, const Json& value) {
    switch (value.Is()) {
        case Json::Kind::Null: out += "null"; break;
        case Json::Kind::Bool: out += value.AsBool() ? "true" : "false"; break;
        // A number is copied as the text it already holds, so its form was settled when the Json
        // value was made.
        case Json::Kind::Number: out += value.Text(); break;
        case Json::Kind::String: AppendQuoted(out, value.Text()); break;
        case Json::Kind::Array:
            out += '[';
            for (size_t i = 0; i < value.Items().size(); ++i) {
                if (i > 0) out += ',';
                AppendJson(out, value.Items()[i]);
            }
            out += ']';
            break;
        case Json::Kind::Object:
            out += '{';
            for (size_t i = 0; i < value.Members().size(); ++i) {
                if (i > 0) out += ',';
                AppendQuoted(out, value.Members()[i].first);
                out += ':';
                AppendJson(out, value.Members()[i].second);
            }
            out += '}';
            break;
    }
}

Json Wrapped(Json value, const char* type) {
    return Json::Object({{kContent, std::move(value)}, {kType, Json::String(type)}});
}

// `index` is the place in the serialized array, where 0 is the kind name. Only element 1 of a
// selection is a whole number: option 2 arrives as the double 2.0 and is written as "2" with the
// integer type. All other numbers are narrowed to float.
Json Written(const ParamDatum& datum, ConfigValue kind, size_t index) {
    if (const bool* flag = std::get_if<bool>(&datum)) return Wrapped(Json::Bool(*flag), "System.Boolean");
    if (const std::string* text = std::get_if<std::string>(&datum)) {
        return Wrapped(Json::String(*text), "System.String");
    }
    // Flag and text have been ruled out, so the double is the one alternative left and this cannot
    // throw.
    const double number = std::get<double>(datum);
    if (kind == ConfigValue::Selection && index == 1) {
        return Wrapped(Json::Number(std::to_string(static_cast<int>(number))), "System.Int32");
    }
    return Wrapped(Json::Number(FloatText(static_cast<float>(number))), "System.Single");
}

}  // namespace

std::string Config::Serialize() const {
    std::vector<Json::Member> sets;
    for (const auto& [name, set] : Params) {
        std::vector<Json::Member> entries;
        for (const auto& [key, param] : set) {
            std::vector<Json> items;
            const std::vector<ParamDatum> data = param->Serialize();
            for (size_t i = 0; i < data.size(); ++i) items.push_back(Written(data[i], param->Type(), i));
            entries.emplace_back(key, Wrapped(Json::Array(std::move(items)), kListType));
        }
        // The type member stands among the keys of the set, so Deserialize has to skip it by name.
        entries.emplace_back(kType, Json::String(kMapType));
        sets.emplace_back(name, Json::Object(std::move(entries)));
    }
    // With a single set the times are left out, and merging that text leaves the table's own
    // transitions alone.
    if (Params.size() > 1) {
        std::vector<Json::Member> seconds;
        for (const auto& [name, length] : Transitions) seconds.emplace_back(name, Json::Number(FloatText(length)));
        seconds.emplace_back(kType, Json::String(kSecondsType));
        sets.emplace_back(kTransitions, Json::Object(std::move(seconds)));
    }
    sets.emplace_back(kType, Json::String(kMapType));
    std::string text;
    AppendJson(text, Json::Object(std::move(sets)));
    return text;
}

bool Config::Deserialize(std::string_view text) {
    Json root;
    try {
        root = Json::Parse(text);
    } catch (const SerializerError& error) {
        engine::LogWarning("{}: not an override text: {}", DefaultConfigPath(), error.what());
        return false;
    }
    const Json& table = Unwrapped(root);
    if (!table.IsObject()) return false;
    for (const auto& [name, member] : table.Members()) {
        const Json& entries = Unwrapped(member);
        if (name == kType || !entries.IsObject()) continue;
        // The name is reserved in the text: a member so called is read as seconds, not as a
        // parameter set.
        if (name == kTransitions) {
            for (const auto& [set, seconds] : entries.Members()) {
                if (set == kType) continue;
                const Json& plain = Unwrapped(seconds);
                const auto value = plain.Is() == Json::Kind::Number ? plain.AsDouble() : std::nullopt;
                if (!value) {
                    engine::LogWarning("{}: the transition of {} is no number", DefaultConfigPath(), set);
                    continue;
                }
                // The name is not checked against `Params`, so a time may come before the set it
                // belongs to.
                Transitions[set] = static_cast<float>(*value);
            }
            continue;
        }
        // A set the table lacks is created here and holds just the keys the text gives it; nothing
        // is filled in from "Default".
        ParamSet& set = Params[name];
        for (const auto& [key, entry] : entries.Members()) {
            if (key == kType) continue;
            try {
                // The right side of an assignment is evaluated first, so when ReadParam throws,
                // the old parameter stays and a new key gets no null entry. On success the old
                // object is destroyed, and pointers to it with it; the new one may be of another
                // kind.
                set[key] = ReadParam(entry);
            } catch (const std::invalid_argument& problem) {
                engine::LogWarning("{}: {} of {} {}; it is left as it was", DefaultConfigPath(), key, name,
                                   problem.what());
            }
        }
    }
    return true;
}

}  // namespace game
