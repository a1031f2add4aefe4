/*
 * Reads a bindings table from YAML nodes into a Bindings value. ReadBindings walks the two
 * sections and leaves key lists and mouse axes to the two helpers, which fail on the very node
 * that holds an unknown name, so that the error can point at it.
 */
#include "engine/runtime/BindingsFile.h"

#include <fmt/format.h>

#include "engine/assets/Node.h"
#include "engine/core/Names.h"
#include "engine/input/Key.h"

namespace engine {
namespace {

std::vector<Key> ReadKeys(const Node& list) {
    std::vector<Key> keys;
    for (const Node& item : list.Items()) {
        const std::optional<Key> key = KeyNamed(item.Text());
        if (!key) {
            std::vector<std::string> names;
            // The full list of names is put together only for the error message.
            for (size_t i = 0; i < kKeyCount; ++i) names.emplace_back(KeyName(static_cast<Key>(i)));
            item.Fail(UnknownName("key", item.Text(), names));
        }
        keys.push_back(*key);
    }
    return keys;
}

MouseAxis ReadMouseAxis(const Node& node) {
    static const std::pair<const char*, MouseAxis> kAxes[] = {
        {"X", MouseAxis::X}, {"Y", MouseAxis::Y}, {"Wheel", MouseAxis::Wheel}};
    std::vector<std::string> names;
    for (const auto& [name, axis] : kAxes) {
        // Names gather as the loop goes, so the list is complete just when none has matched and
        // the error needs it.
        if (node.Text() == name) return axis;
        names.emplace_back(name);
    }
    node.Fail(UnknownName("mouse axis", node.Text(), names));
}

}  // namespace

Bindings ReadBindings(const Node& file) {
    file.AllowKeys({"Buttons", "Axes"});
    Bindings bindings;
    // Both sections may be left out; their lists then stay as a new Bindings has them.
    if (const Node* buttons = file.Find("Buttons")) {
        for (const Node::Entry& entry : buttons->Entries()) {
            bindings.Buttons.push_back({entry.Name(), ReadKeys(entry.Value)});
        }
    }
    if (const Node* axes = file.Find("Axes")) {
        for (const Node::Entry& entry : axes->Entries()) {
            const Node& axis = entry.Value;
            axis.AllowKeys({"Negative", "Positive", "Mouse", "Scale"});
            // Parts not given keep the defaults of AxisBinding: {Mouse: X, Scale: 1} sets Mouse
            // and MouseScale and leaves both key lists alone.
            AxisBinding binding{entry.Name()};
            if (const Node* keys = axis.Find("Negative")) binding.Negative = ReadKeys(*keys);
            if (const Node* keys = axis.Find("Positive")) binding.Positive = ReadKeys(*keys);
            if (const Node* mouse = axis.Find("Mouse")) binding.Mouse = ReadMouseAxis(*mouse);
            if (const Node* scale = axis.Find("Scale")) binding.MouseScale = scale->Float();
            bindings.Axes.push_back(std::move(binding));
        }
    }
    return bindings;
}

}  // namespace engine
