#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/Pose.h"

// Small clips made in code, on a rig of a root, hips, spine, chest and a leg, for the animation tests.
namespace support {

using namespace engine;

/// A clip that walks its root forward by `metres` per loop, turns it by `degrees` per loop, and swings each of its
/// `bones` about x from 0 to `swing` degrees over its length.
inline std::shared_ptr<AnimationClip> MakeClip(std::string name, float length, bool loop, float metres = 0,
                                               float degrees = 0, std::vector<std::string> bones = {},
                                               float swing = 0) {
    auto clip = std::make_shared<AnimationClip>();
    clip->Name = std::move(name);
    clip->Length = length;
    clip->Loop = loop;
    AnimationChannel root{"Clips/metarig",
                          ChannelTarget::Position,
                          Interpolation::Linear,
                          {0, length},
                          {Vec4(0, 0, 0, 0), Vec4(0, 0, metres, 0)}};
    clip->Channels.push_back(root);
    if (degrees != 0) {
        AnimationChannel turn{"Clips/metarig", ChannelTarget::Rotation, Interpolation::Linear, {}, {}};
        for (int i = 0; i <= 4; ++i) {
            const Quat q = Euler(0, degrees * static_cast<float>(i) / 4, 0);
            turn.Times.push_back(length * static_cast<float>(i) / 4);
            turn.Values.emplace_back(q.x, q.y, q.z, q.w);
        }
        clip->Channels.push_back(turn);
    }
    for (const std::string& bone : bones) {
        const Quat end = Euler(swing, 0, 0);
        clip->Channels.push_back({"Clips/metarig/" + bone,
                                  ChannelTarget::Rotation,
                                  Interpolation::Linear,
                                  {0, length},
                                  {Vec4(0, 0, 0, 1), Vec4(end.x, end.y, end.z, end.w)}});
    }
    return clip;
}

inline void AddEvent(AnimationClip& clip, float seconds, std::string call) {
    clip.Events.push_back({seconds, std::move(call), {}});
}

/// metarig, hips, spine, chest (below spine), thigh.
inline Rig MakeRig() {
    Rig rig;
    rig.Root = rig.Add("metarig", {});
    rig.Add("metarig/hips", {{0, 1, 0}});
    rig.Add("metarig/hips/spine", {{0, 0.1f, 0}});
    rig.Add("metarig/hips/spine/chest", {{0, 0.2f, 0}});
    rig.Add("metarig/hips/thigh.R", {{0.1f, -0.05f, 0}});
    return rig;
}

/// Reads a controller from text, finding clips by name in `clips`.
inline std::shared_ptr<AnimatorController> ReadController(
    std::string_view yaml, const std::map<std::string, std::shared_ptr<AnimationClip>>& clips,
    std::string file = "animators/Test.yaml") {
    const AnimatorController::ClipSource source = [&clips](const Node& mention) {
        const auto found = clips.find(mention.Text());
        if (found == clips.end()) mention.Fail("no such clip");
        return found->second;
    };
    return AnimatorController::Read(Node::Parse(yaml, std::move(file)), source);
}

}  // namespace support
