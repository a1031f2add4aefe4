#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace support {

/// A melee weapon whose blow lands through a trigger sphere before its holder.
struct MeleeReach {
    std::string_view Weapon;  ///< the `MeleeWeapon`'s fields, as the inside of a flow map
    std::string_view Trigger = "Knuckles";
    engine::Vec3 At{0, 1, 1};
    float Radius = 0.5f;
};

/// The weapon's `components` and its trigger among its `children`, as YAML whose every line is indented by `indent`
/// spaces: a template file's whole text at 0, or an object's keys where it stands in a scene.
std::string MeleeWithReach(const MeleeReach& reach, int indent = 0);

}  // namespace support
