#pragma once

#include "engine/scene/Application.h"

namespace kits {

/// The application's kit of the interface `Interface`: one put in place with `App().SetState<Interface>(...)`, or
/// else the application's own `StandIn`, made on first use.
template <class Interface, class StandIn>
Interface& KitOf() {
    if (Interface* installed = engine::App().FindState<Interface>()) return *installed;
    return engine::App().State<StandIn>();
}

}  // namespace kits
