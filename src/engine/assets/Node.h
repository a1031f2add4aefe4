#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"

namespace engine {

/// A fault in a content file. Its text is "file:line: what is wrong", without the line when that is 0.
class ContentError : public FatalError {
public:
    ContentError(std::string_view file, int line, std::string_view problem);
    ContentError(std::string_view file, std::string_view problem) : ContentError(file, 0, problem) {}
};

/// A piece of a YAML document that knows where it was written. Reading it as something it is not throws a
/// `ContentError` for that place. Copies are cheap: they share their contents until one is changed.
class Node {
public:
    struct Entry;

    Node() = default;
    static Node Scalar(std::string text);
    static Node Number(float value);
    static Node Numbers(std::initializer_list<float> values);
    static Node List(std::vector<Node> items = {});
    static Node Map();

    /// `name` is what errors call the file.
    static Node Parse(std::string_view yaml, std::string name);
    static Node ParseFile(const std::filesystem::path& file, std::string name);

    bool IsNull() const { return shape == Shape::Null; }
    bool IsScalar() const { return shape == Shape::Scalar; }
    bool IsList() const { return shape == Shape::List; }
    bool IsMap() const { return shape == Shape::Map; }

    const std::string& Text() const;
    bool Bool() const;
    int Int() const;
    int64_t Int64() const;
    float Float() const;
    double Double() const;
    /// `[x, y, ...]`, or one number for all.
    Vec2 AsVec2() const;
    Vec3 AsVec3() const;
    Vec4 AsVec4() const;
    /// `[pitch, yaw, roll]` in degrees, or a quaternion `[x, y, z, w]`.
    Quat AsRotation() const;
    /// "#rrggbb", "#rrggbbaa", `[r, g, b]` or `[r, g, b, a]`.
    Color AsColor() const;

    /// A null node reads as an empty list and as an empty map.
    std::span<const Node> Items() const;
    std::span<const Entry> Entries() const;
    /// The value under a key, or null.
    const Node* Find(std::string_view key) const;
    /// The value under a key that must be there.
    const Node& At(std::string_view key) const;
    /// Fails on any other key, naming the nearest.
    void AllowKeys(std::initializer_list<std::string_view> keys) const;

    void Append(Node item);
    /// Replaces the value under the key, or adds it last.
    void Set(std::string_view key, Node value);
    void Set(const Entry& entry);
    void Remove(std::string_view key);

    const std::string& File() const;
    int Line() const { return line; }
    /// Gives this node and all in it that have no place of their own the place of `source`.
    void Attribute(const Node& source);
    [[noreturn]] void Fail(std::string_view problem) const;

private:
    friend class YamlParser;
    enum class Shape : uint8_t { Null, Scalar, List, Map };
    struct Contents;

    Contents& Edit(Shape wanted);
    template <class Number>
    Number ParseNumber(const char* expected) const;
    template <int N>
    Vec<N> AsVector() const;

    Shape shape = Shape::Null;
    int line = 0;
    std::shared_ptr<const std::string> file;
    std::shared_ptr<Contents> contents;
};

struct Node::Entry {
    Node Key;
    Node Value;

    const std::string& Name() const { return Key.Text(); }
};

/// `over` laid on `base`: maps merge key by key, and anything else replaces what was there.
Node Merge(const Node& base, const Node& over);

/// The whole of a file. `name` is what errors call it.
std::string ReadFile(const std::filesystem::path& file, std::string_view name);

}  // namespace engine
