/*
 * Fills a YAML template with the fields of a MeleeReach, putting the indent before each line.
 */
#include "support/MeleeYaml.h"

#include <fmt/format.h>

namespace support {

std::string MeleeWithReach(const MeleeReach& reach, int indent) {
    const std::string in(static_cast<size_t>(indent), ' ');
    // Doubled braces print as single ones, so a Weapon of `A: 1` gives `MeleeWeapon: {A: 1}`.
    return fmt::format(
        "{0}components:\n"
        "{0}  MeleeWeapon: {{{1}}}\n"
        "{0}children:\n"
        "{0}  {2}:\n"
        "{0}    position: [{3}, {4}, {5}]\n"
        "{0}    components:\n"
        "{0}      SphereCollider: {{Radius: {6}, IsTrigger: true}}\n"
        "{0}      MeleeDamageTrigger: {{}}\n",
        in, reach.Weapon, reach.Trigger, reach.At.x, reach.At.y, reach.At.z, reach.Radius);
}

}  // namespace support
