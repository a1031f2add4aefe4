#pragma once

#include <span>
#include <string>

#include "engine/assets/Node.h"
#include "engine/core/Ref.h"
#include "engine/core/Type.h"

namespace engine {

class Component;
class Object;
class Reader;
template <class T>
class Fields;

enum class WiredArgument {
    None,      ///< the operation takes nothing
    Constant,  ///< the call's `Constant`, read as the operation's argument
    Value,     ///< the widget's value: a slider's number, a toggle's state, a drop-down's choice
};

/// A constant as content wrote it, read into whatever the operation takes when the call is made.
struct WiredConstant {
    Node Written;

    static WiredConstant Read(const Node& node) { return {node}; }
};

/// One call that a designer wires to a widget's event: an operation by name, of a component of an object.
///     OnClick:
///       - {Target: ../../Panel, Operation: SetActive, Argument: Constant, Constant: false}
///       - {Target: /Game/Hud, Component: Hud, Operation: ShowMap}
/// Without a `Component`, the first component that has the operation takes it; "SetActive" with no component is
/// the object's own switch.
struct WiredCall {
    Ref<Object> Target;
    std::string Component;
    std::string Operation;
    WiredArgument Argument = WiredArgument::None;
    WiredConstant Constant;

    static void Describe(Fields<WiredCall>& fields);
};

/// Makes the calls in order. `value` is the widget's value, for the calls that pass it on. A call that cannot be
/// made logs an error that names the content and its line, and the others are made all the same.
void Invoke(std::span<const WiredCall> calls, Value value = {});

}  // namespace engine
