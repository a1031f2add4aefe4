#pragma once

#include <string>
#include <string_view>

namespace game {

/// The hero as an object of a test scene, at its simplest: tagged Player, a 75 kg body in a 1.8 m capsule, the motor
/// and the Player with `player` as its fields. `more` follows as further components, each a line indented by six.
inline std::string HeroObject(std::string_view player = "Faction: Player", std::string_view more = {}) {
    std::string text = R"(  Hero:
    tag: Player
    components:
      Rigidbody: {Mass: 75}
      CapsuleCollider: {Radius: 0.3, Height: 1.8}
      AnimationController: {}
      Player: {)";
    text.append(player).append("}\n").append(more);
    return text;
}

}  // namespace game
