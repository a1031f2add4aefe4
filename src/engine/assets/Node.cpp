/*
 * Holds a tree of YAML values that remember their file and line, so that a wrong value can be
 * reported where it was written. Parse runs libyaml's events through YamlParser, which builds the
 * nodes recursively; the readers then convert text to numbers, vectors and colours on demand and
 * throw ContentError through Fail. Nodes can share their contents, and changes go through Edit,
 * which first makes a shared block the node's own. Merge lays one tree over another, both for "<<"
 * keys and for callers.
 */
#include "engine/assets/Node.h"

#include <charconv>
#include <fstream>
#include <map>
#include <unordered_set>

#include <yaml.h>

#include "engine/core/Names.h"

namespace engine {

// One block serves all shapes: a scalar uses `text`, a list `items`, a map `entries`.
struct Node::Contents {
    std::string text;
    std::vector<Node> items;
    std::vector<Entry> entries;
};

/// Builds nodes from libyaml's events.
class YamlParser {
public:
    YamlParser(std::string_view yaml, std::string name) : file(std::make_shared<std::string>(std::move(name))) {
        yaml_parser_initialize(&parser);
        // An empty view may have a null data(), and libyaml asserts that its input is not null. It
        // keeps the pointer, so the text must outlive the parser.
        const char* text = yaml.empty() ? "" : yaml.data();
        yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text), yaml.size());
    }
    ~YamlParser() {
        yaml_event_delete(&event);
        yaml_parser_delete(&parser);
    }

    // The calls of Advance step over the stream start, document start and document end. A stream
    // that ends without a document gives a null node that still knows its file.
    Node Document() {
        Advance();
        if (Advance() == YAML_STREAM_END_EVENT) return Here();
        Advance();
        Node root = Value(0);
        Advance();
        if (Advance() != YAML_STREAM_END_EVENT) Here().Fail("a file holds one document");
        return root;
    }

private:
    static constexpr int kMaxDepth = 128;

    // Frees the previous event, so text needed from it must be copied before this call. libyaml
    // counts lines from 0, errors from 1.
    yaml_event_type_t Advance() {
        yaml_event_delete(&event);
        if (!yaml_parser_parse(&parser, &event)) {
            throw ContentError(*file, static_cast<int>(parser.problem_mark.line) + 1,
                               parser.problem ? parser.problem : "not YAML");
        }
        return event.type;
    }

    Node Here() const {
        Node node;
        node.file = file;
        node.line = static_cast<int>(event.start_mark.line) + 1;
        return node;
    }

    static std::string Text(const yaml_char_t* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

    // Expects the value's first event to be current and leaves its last one current, so callers
    // advance between values. An alias yields the anchored node, with the line of the anchor.
    Node Value(int depth) {
        Node node = Here();
        if (depth > kMaxDepth) node.Fail("nested too deeply");
        std::string anchor;
        if (event.type == YAML_ALIAS_EVENT) {
            const auto found = anchors.find(Text(event.data.alias.anchor));
            if (found == anchors.end()) node.Fail("unknown anchor");
            return found->second;
        }
        if (event.type == YAML_SCALAR_EVENT) {
            anchor = Text(event.data.scalar.anchor);
            ReadScalar(node);
        } else if (event.type == YAML_SEQUENCE_START_EVENT) {
            anchor = Text(event.data.sequence_start.anchor);
            auto& items = node.Edit(Node::Shape::List).items;
            while (Advance() != YAML_SEQUENCE_END_EVENT) items.push_back(Value(depth + 1));
        } else {
            anchor = Text(event.data.mapping_start.anchor);
            ReadMap(node, depth);
        }
        // Stored only when the value is complete, so an anchor cannot contain itself.
        if (!anchor.empty()) anchors[anchor] = node;
        return node;
    }

    void ReadScalar(Node& node) const {
        std::string text(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
        const bool plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
        // Only unquoted text can mean null: "~" in quotes stays a one-character string.
        if (plain && (text.empty() || text == "~" || text == "null")) return;
        node.Edit(Node::Shape::Scalar).text = std::move(text);
    }

    void ReadMap(Node& node, int depth) {
        auto& entries = node.Edit(Node::Shape::Map).entries;
        std::unordered_set<std::string_view> keys;
        Node inherited;
        while (Advance() != YAML_MAPPING_END_EVENT) {
            const Node key = Value(depth + 1);
            Advance();
            // Inherited values collect apart from the map's own, which win wherever "<<" stands
            // among them. Of several "<<" maps, the later wins.
            if (key.Text() == "<<") {
                inherited = Merge(inherited, Value(depth + 1));
                continue;
            }
            if (!keys.insert(key.Text()).second) key.Fail(fmt::format("'{}' is given twice", key.Text()));
            entries.push_back({key, Value(depth + 1)});
        }
        if (!inherited.IsNull()) node = Merge(inherited, node);
    }

    std::shared_ptr<const std::string> file;
    yaml_parser_t parser{};
    yaml_event_t event{};
    std::map<std::string, Node> anchors;
};

ContentError::ContentError(std::string_view file, int line, std::string_view problem)
    : FatalError(line > 0 ? fmt::format("{}:{}: {}", file, line, problem) : fmt::format("{}: {}", file, problem)) {}

Node Node::Scalar(std::string text) {
    Node node;
    node.Edit(Shape::Scalar).text = std::move(text);
    return node;
}

// fmt writes the shortest text that reads back as the same float: 0.1f becomes "0.1".
Node Node::Number(float value) {
    return Scalar(fmt::format("{}", value));
}

Node Node::Numbers(std::initializer_list<float> values) {
    Node list = List();
    for (const float value : values) list.Append(Number(value));
    return list;
}

Node Node::List(std::vector<Node> items) {
    Node node;
    node.Edit(Shape::List).items = std::move(items);
    return node;
}

Node Node::Map() {
    Node node;
    node.Edit(Shape::Map);
    return node;
}

Node Node::Parse(std::string_view yaml, std::string name) {
    return YamlParser(yaml, std::move(name)).Document();
}

Node Node::ParseFile(const std::filesystem::path& file, std::string name) {
    const std::string yaml = ReadFile(file, name);
    return Parse(yaml, std::move(name));
}

const std::string& Node::Text() const {
    if (!IsScalar()) Fail(IsNull() ? "a value is missing" : "expected a single value");
    return contents->text;
}

bool Node::Bool() const {
    if (Text() != "true" && Text() != "false") Fail(fmt::format("expected true or false, found '{}'", Text()));
    return Text() == "true";
}

// The whole text must be the number: "12px" fails, as do "1.5" and "3000000000" for an int.
// from_chars takes no leading "+", so that is removed first. "inf" passes for a double; AsVector
// turns it away.
template <class T>
T Node::ParseNumber(const char* expected) const {
    std::string_view text = Text();
    if (text.starts_with('+')) text.remove_prefix(1);
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || std::isnan(static_cast<double>(value))) {
        Fail(fmt::format("expected {}, found '{}'", expected, Text()));
    }
    return value;
}

int Node::Int() const {
    return ParseNumber<int>("a whole number");
}

int64_t Node::Int64() const {
    return ParseNumber<int64_t>("a whole number");
}

float Node::Float() const {
    // Narrowed from double, so "1e-50" becomes 0 where parsing it as a float would be out of
    // range.
    return static_cast<float>(Double());
}

double Node::Double() const {
    return ParseNumber<double>("a number");
}

template <int N>
Vec<N> Node::AsVector() const {
    // A single number fills all components: 2 as a Vec3 is (2, 2, 2).
    if (!IsScalar() && (!IsList() || Items().size() != N)) Fail(fmt::format("expected a list of {} numbers", N));
    Vec<N> vector;
    for (int i = 0; i < N; ++i) {
        vector[i] = IsScalar() ? Float() : Items()[i].Float();
        if (!std::isfinite(vector[i])) Fail("expected finite numbers");
    }
    return vector;
}

Vec2 Node::AsVec2() const {
    return AsVector<2>();
}

Vec3 Node::AsVec3() const {
    return AsVector<3>();
}

Vec4 Node::AsVec4() const {
    return AsVector<4>();
}

Quat Node::AsRotation() const {
    // Three numbers are Euler angles, four a quaternion as x, y, z, w. A single number fails in
    // Items instead of filling the vector.
    if (Items().size() != 4) return Euler(AsVec3());
    const Vec4 q = AsVec4();
    return Normalized(Quat(q.w, q.x, q.y, q.z));
}

Color Node::AsColor() const {
    if (IsList()) {
        const Vec4 channels = Items().size() == 3 ? Vec4(AsVec3(), 1) : AsVec4();
        return {channels.x, channels.y, channels.z, channels.w};
    }
    const auto color = IsScalar() ? Color::Parse(Text()) : std::nullopt;
    // Without quotes, YAML takes "#20a0c0" after a space as a comment and the value arrives as
    // null, hence the hint.
    if (!color) Fail("expected a colour such as \"#20a0c0\" (with the quotes)");
    return *color;
}

std::span<const Node> Node::Items() const {
    // A null reads as an empty list, so a key left without a value needs no check by the caller.
    if (IsNull()) return {};
    if (!IsList()) Fail("expected a list");
    return contents->items;
}

std::span<const Node::Entry> Node::Entries() const {
    if (IsNull()) return {};
    if (!IsMap()) Fail("expected names with values");
    return contents->entries;
}

// Null if the key is absent; a key written without a value is found and gives a null node. The
// pointer goes into this node's entries, so changing the node can invalidate it.
const Node* Node::Find(std::string_view key) const {
    for (const Entry& entry : Entries()) {
        if (entry.Name() == key) return &entry.Value;
    }
    return nullptr;
}

const Node& Node::At(std::string_view key) const {
    const Node* value = Find(key);
    if (!value) Fail(fmt::format("'{}' is missing", key));
    return *value;
}

void Node::AllowKeys(std::initializer_list<std::string_view> keys) const {
    for (const Entry& entry : Entries()) {
        if (std::find(keys.begin(), keys.end(), entry.Name()) != keys.end()) continue;
        entry.Key.Fail(UnknownName("key", entry.Name(), std::vector<std::string>(keys.begin(), keys.end())));
    }
}

// A null node takes on the wanted shape; another shape fails. If two nodes share contents,
// use_count is 2 and this one gets its own copy, so the other does not see the change.
Node::Contents& Node::Edit(Shape wanted) {
    if (!IsNull() && shape != wanted) Fail(wanted == Shape::List ? "expected a list" : "expected names with values");
    shape = wanted;
    if (contents.use_count() != 1) contents = std::make_shared<Contents>(contents ? *contents : Contents{});
    return *contents;
}

void Node::Append(Node item) {
    Edit(Shape::List).items.push_back(std::move(item));
}

void Node::Set(std::string_view key, Node value) {
    Node name = Scalar(std::string(key));
    name.Attribute(value);
    Set({std::move(name), std::move(value)});
}

void Node::Set(const Entry& entry) {
    auto& entries = Edit(Shape::Map).entries;
    for (Entry& old : entries) {
        if (old.Name() != entry.Name()) continue;
        // Replaced in place, so the key keeps its position in the map.
        old = entry;
        return;
    }
    entries.push_back(entry);
}

void Node::Remove(std::string_view key) {
    // Looking first avoids copying shared contents, or making a null node a map, when there is
    // nothing to remove.
    if (Find(key)) std::erase_if(Edit(Shape::Map).entries, [key](const Entry& entry) { return entry.Name() == key; });
}

const std::string& Node::File() const {
    static const std::string kNowhere = "(generated)";
    return file ? *file : kNowhere;
}

// Fills in the origin of generated nodes. A node that has a file keeps it, and the walk does not
// go below it.
void Node::Attribute(const Node& source) {
    if (file) return;
    file = source.file;
    line = source.line;
    if (!IsList() && !IsMap()) return;
    Contents& own = Edit(shape);
    for (Node& item : own.items) item.Attribute(source);
    for (Entry& entry : own.entries) {
        entry.Key.Attribute(source);
        entry.Value.Attribute(source);
    }
}

void Node::Fail(std::string_view problem) const {
    throw ContentError(File(), line, problem);
}

// Two maps combine recursively: {a: 1, b: {x: 1, y: 2}} under {b: {x: 5}} gives {a: 1, b: {x: 5,
// y: 2}}. Otherwise `over` replaces `base` whole, so lists are not joined and a null in `over`
// blanks the value.
Node Merge(const Node& base, const Node& over) {
    if (!base.IsMap() || !over.IsMap()) return over;
    Node merged = Node::Map();
    // Done while the map is empty, so that entries keep their own origins.
    merged.Attribute(over);
    for (const Node::Entry& entry : base.Entries()) merged.Set(entry);
    for (const Node::Entry& entry : over.Entries()) {
        const Node* old = base.Find(entry.Name());
        merged.Set({entry.Key, old ? Merge(*old, entry.Value) : entry.Value});
    }
    return merged;
}

std::string ReadFile(const std::filesystem::path& file, std::string_view name) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) throw ContentError(name, "cannot be read: " + error.message());
    std::string bytes(size, '\0');
    // Binary, since translated line ends could make the text shorter than the file's size, and the
    // read would fail.
    std::ifstream stream(file, std::ios::binary);
    if (!stream.read(bytes.data(), static_cast<std::streamsize>(size))) throw ContentError(name, "cannot be read");
    return bytes;
}

}  // namespace engine
