#pragma once

#include "engine/input/Bindings.h"

namespace engine {

class Node;

/// The table of keys and mouse motions that write the virtual buttons and axes:
///     Buttons: {Jump: [Space]}
///     Axes: {Vertical: {Negative: [S, Down], Positive: [W, Up]}, Horizontal_R: {Mouse: X, Scale: 1}}
/// An unknown key or part names the nearest valid one.
Bindings ReadBindings(const Node& file);

}  // namespace engine
