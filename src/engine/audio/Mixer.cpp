/*
 * Holds the mixer groups as a tree in a flat vector, where each group has the index of its parent.
 * Groups are only ever appended, so an index from `Find` stays good, and `Gain` multiplies the
 * volumes from a group up to the master.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "engine/core/Math.h"

namespace engine {

Mixer::Mixer() {
    groups.push_back({std::string(kMaster)});
    for (const std::string_view name : {kMusic, kSound, kGame}) Add(std::string(name));
}

int Mixer::Find(std::string_view name) const {
    const auto found = std::ranges::find(groups, name, &MixerGroup::Name);
    return found == groups.end() ? -1 : static_cast<int>(found - groups.begin());
}

MixerGroup& Mixer::Group(std::string_view name) {
    return const_cast<MixerGroup&>(std::as_const(*this).Group(name));
}

const MixerGroup& Mixer::Group(std::string_view name) const {
    const int index = Find(name);
    if (index < 0) throw std::out_of_range(fmt::format("there is no mixer group '{}'", name));
    return groups[index];
}

MixerGroup& Mixer::Add(std::string name, std::string_view parent) {
    if (Find(name) >= 0) throw std::invalid_argument(fmt::format("the mixer group '{}' exists", name));
    const int above = Find(parent);
    if (above < 0) throw std::out_of_range(fmt::format("there is no mixer group '{}'", parent));
    // Growing the vector may move the groups, so a reference from an earlier `Add` or `Group` must
    // not be kept across this.
    return groups.emplace_back(MixerGroup{std::move(name), 1, false, above});
}

float Mixer::Gain(int index) const {
    // `Find` gives -1 for an unknown name, which therefore has a gain of 0 here, where `Group`
    // would throw.
    if (index < 0 || index >= static_cast<int>(groups.size())) return 0;
    float gain = 1;
    // Parents come before their children, so the walk ends.
    for (int at = index; at >= 0; at = groups[at].Parent) {
        if (groups[at].Muted) return 0;
        gain *= Clamp01(groups[at].Volume);
    }
    return gain;
}

}  // namespace engine
