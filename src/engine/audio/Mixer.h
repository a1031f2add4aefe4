#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A volume that a set of sounds shares, such as the music or the sounds of the world.
struct MixerGroup {
    std::string Name;
    float Volume = 1;  ///< 0 to 1
    bool Muted = false;
    int Parent = -1;  ///< the group this one is part of; -1 for the master
};

/// The groups that every sound goes through: its own, then the group that holds that one, up to the master.
/// A group's gain is the product of the volumes on that way, and nothing while any of them is muted, so the game
/// can silence the world in a pause and leave the music playing.
class Mixer {
public:
    static constexpr std::string_view kMaster = "Master";
    static constexpr std::string_view kMusic = "Music";
    static constexpr std::string_view kSound = "Sound";  ///< the interface and general sounds
    static constexpr std::string_view kGame = "Game";    ///< the sounds of the game world

    /// The master with music, sound and game below it.
    Mixer();

    /// A group by name; a `std::out_of_range` when there is none.
    MixerGroup& Group(std::string_view name);
    const MixerGroup& Group(std::string_view name) const;
    /// -1 when there is none.
    int Find(std::string_view name) const;
    /// A new group below `parent`; a name that is taken is a `std::invalid_argument`.
    MixerGroup& Add(std::string name, std::string_view parent = kMaster);

    /// The effective volume of the group at `index`, 0 to 1.
    float Gain(int index) const;
    float Gain(std::string_view name) const { return Gain(Find(name)); }

private:
    std::vector<MixerGroup> groups;  ///< the master first
};

}  // namespace engine
