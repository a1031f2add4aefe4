#pragma once

#include "game/foundation/Instances.h"

namespace game {

/// Makes `self` the registered `T`, in place of any earlier one: for screens of which the newest one counts.
template <class T>
void BecomeInstance(T& self) {
    if (T* earlier = Instances::Find<T>(); earlier && earlier != &self) Instances::Unregister(*earlier);
    Instances::Register(self);
}

}  // namespace game
