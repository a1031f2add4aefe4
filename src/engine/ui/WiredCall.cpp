/*
 * Carries out the calls that content wires to widget events, finding operations by name through
 * reflection. Invoke takes the calls in order and hands each to Call, which finds the target's
 * operation, builds an argument of the type it declares and runs it. The argument comes from the
 * written constant or from the widget's value, converted between number kinds where needed.
 * Failures along this path are thrown as exceptions and become log lines in Invoke, so one bad
 * call does not stop the next.
 */
#include "engine/ui/WiredCall.h"

#include "engine/assets/Reader.h"
#include "engine/core/Fields.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
namespace {

// Bool counts as a number, which lets a toggle drive an integer operation as 1 or 0.
bool IsNumber(Kind kind) {
    return kind == Kind::Bool || kind == Kind::Int || kind == Kind::Int64 || kind == Kind::Float ||
           kind == Kind::Double;
}

double NumberIn(Value value) {
    switch (value.Of->Is) {
        case Kind::Bool: return *static_cast<const bool*>(value.Data) ? 1 : 0;
        case Kind::Int: return *static_cast<const int*>(value.Data);
        // A double holds whole numbers exactly up to 2^53; larger ones may be rounded.
        case Kind::Int64: return static_cast<double>(*static_cast<const int64_t*>(value.Data));
        case Kind::Float: return *static_cast<const float*>(value.Data);
        case Kind::Double: return *static_cast<const double*>(value.Data);
        default: break;
    }
    return 0;
}

// Writes a number in the kind of the destination. The target kind matters: 0.4 becomes true as a
// Bool but 0 as an Int64.
void SetNumber(Value into, double number) {
    switch (into.Of->Is) {
        case Kind::Bool: *static_cast<bool*>(into.Data) = number != 0; break;
        case Kind::Int: *static_cast<int*>(into.Data) = RoundToInt(number); break;
        case Kind::Int64: *static_cast<int64_t*>(into.Data) = std::llround(number); break;
        case Kind::Float: *static_cast<float*>(into.Data) = static_cast<float>(number); break;
        case Kind::Double: *static_cast<double*>(into.Data) = number; break;
        default: break;
    }
}

/// Where the call was written, for its errors.
std::string PlaceOf(const WiredCall& call) {
    const Node& at = call.Constant.Written;
    // Without a line the prefix is empty, and the error is logged without a place.
    if (at.Line() > 0) return fmt::format("{}:{}: ", at.File(), at.Line());
    return {};
}

// Returns an empty operation when nothing matches, which the caller must test. An unknown
// component name throws instead, so the two mistakes get different messages.
BoundOperation FindTarget(const WiredCall& call, Object& target) {
    const Type* wanted = call.Component.empty() ? nullptr : FindType(call.Component);
    if (!call.Component.empty() && !wanted) {
        throw std::invalid_argument(fmt::format("there is no component '{}'", call.Component));
    }
    for (const auto& component : target.Components()) {
        const Value reflected = Reflect(*component);
        // A named component also matches types derived from it. The search goes on past a matching
        // component that lacks the operation.
        if (!reflected || (wanted && !reflected.Of->DerivesFrom(*wanted))) continue;
        if (BoundOperation operation = FindOperation(reflected, call.Operation)) return operation;
    }
    return {};
}

void Call(const WiredCall& call, Value value) {
    if (!call.Target) throw std::invalid_argument(fmt::format("the target of '{}' is gone", call.Operation));
    Object& target = *call.Target;
    // Handled before the component search, because the switch belongs to the object itself. A
    // number passed on switches by being nonzero, so a slider at 0.3 turns the object on.
    const bool ownSwitch = call.Component.empty() && call.Operation == "SetActive";
    if (ownSwitch && call.Argument != WiredArgument::None) {
        bool on = false;
        Value into = ValueOf(on);
        if (call.Argument == WiredArgument::Constant) Reader().Read(call.Constant.Written, into);
        if (call.Argument == WiredArgument::Value && value && IsNumber(value.Of->Is)) SetNumber(into, NumberIn(value));
        target.SetActive(on);
        return;
    }
    const BoundOperation operation = FindTarget(call, target);
    if (!operation) {
        throw std::invalid_argument(fmt::format("'{}' has no operation '{}'", target.Path(), call.Operation));
    }
    const TypeGetter argumentType = operation.Of->ArgumentType;
    // An operation without an argument type is called plainly, even if the call was wired with a
    // constant or a value.
    if (!argumentType || call.Argument == WiredArgument::None) {
        if (argumentType) {
            throw std::invalid_argument(fmt::format("'{}' needs an argument", call.Operation));
        }
        operation();
        return;
    }
    const Type& type = argumentType();
    // Owns the storage that the argument is read into, so it must outlive the call at the end.
    const Boxed argument = Boxed::Default(type);
    const Value into{&type, argument.Data.get()};
    if (call.Argument == WiredArgument::Constant) {
        Reader().Read(call.Constant.Written, into);
    } else if (value && value.Of == &type && type.Assign) {
        type.Assign(into.Data, value.Data);
    } else if (value && IsNumber(value.Of->Is) && IsNumber(type.Is)) {
        SetNumber(into, NumberIn(value));
    } else {
        throw std::invalid_argument(
            fmt::format("'{}' takes a {}, which the widget's value is not", call.Operation, type.Name));
    }
    operation(into.Data);
}

}  // namespace

void WiredCall::Describe(Fields<WiredCall>& fields) {
    fields.Add("Target", &WiredCall::Target);
    fields.Add("Component", &WiredCall::Component);
    fields.Add("Operation", &WiredCall::Operation).Required();
    fields.Add("Argument", &WiredCall::Argument);
    fields.Add("Constant", &WiredCall::Constant);
}

void Invoke(std::span<const WiredCall> calls, Value value) {
    for (const WiredCall& call : calls) {
        try {
            Call(call, value);
        } catch (const FatalError&) {
            throw;
        } catch (const std::exception& error) {
            LogError("{}{}", PlaceOf(call), error.what());
        }
    }
}

}  // namespace engine
