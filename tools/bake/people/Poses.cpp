/*
 * Reads hand-keyed poses and clips, and turns a clip into evenly spaced samples. ReadPoses gathers
 * the named poses first, as the keys that ReadPoseClip reads may start from them. MakePoseClip
 * then asks PoseAt for the body at each sample. PoseAt lays each key out as one row of numbers,
 * curves the rows and turns the result back into a pose that has a turn for every bone.
 */
#include "bake/people/Poses.h"

#include <cmath>

#include "bake/people/Skeleton.h"
#include "engine/core/Names.h"

namespace bake {
namespace {

using engine::Node;

constexpr float kSamplesPerSecond = 30;
/// The numbers of a pose in one row, so that all of them follow the same curve.
constexpr int kTurnValues = 3 * kBoneCount, kLiftValue = kTurnValues, kRootValue = kLiftValue + 1,
              kYawValue = kRootValue + 3, kValues = kYawValue + 1;

using Row = std::array<float, kValues>;

// Three angles for each bone come first, then lift, root and yaw: axis 1 of bone 3 is at 3 * 3 + 1
// = 10. Bones the pose leaves out keep 0, which is rest.
Row ToRow(const KeyPose& pose) {
    Row row{};
    for (const auto& [bone, turn] : pose.Turns)
        for (int axis = 0; axis < 3; ++axis) row[3 * bone + axis] = turn[axis];
    row[kLiftValue] = pose.Lift;
    for (int axis = 0; axis < 3; ++axis) row[kRootValue + axis] = pose.Root[axis];
    row[kYawValue] = pose.Yaw;
    return row;
}

// Fills in a turn for every bone, also those at rest; MakePoseClip counts on that when it looks
// each one up with `at`.
KeyPose FromRow(const Row& row, float time) {
    KeyPose pose{.Time = time, .Lift = row[kLiftValue], .Yaw = row[kYawValue]};
    for (int bone = 0; bone < kBoneCount; ++bone)
        pose.Turns[bone] = {row[3 * bone], row[3 * bone + 1], row[3 * bone + 2]};
    pose.Root = {row[kRootValue], row[kRootValue + 1], row[kRootValue + 2]};
    return pose;
}

// The names to suggest when a bone is unknown: each bone's own, and for a pair also the bare name
// that ReadTurn takes for both sides.
std::vector<std::string> BoneNames() {
    std::vector<std::string> names;
    for (int bone = 0; bone < kBoneCount; ++bone) {
        names.push_back(BoneName(bone));
        const size_t dot = names.back().find('.');
        if (dot != std::string::npos && names.back().ends_with(".R")) names.push_back(names.back().substr(0, dot));
    }
    return names;
}

/// A key is a map of bones and of `lift`, `root` and `yaw`, laid over the pose it names with `from`.
KeyPose ReadPose(const Node& source, const NamedPoses& named) {
    KeyPose pose;
    if (const Node* from = source.Find("from")) {
        const auto found = named.find(from->Text());
        if (found == named.end()) {
            std::vector<std::string> names;
            for (const auto& [name, unused] : named) names.push_back(name);
            // Fail has to leave the function here, since `found` is the end of the map.
            from->Fail(engine::UnknownName("pose", from->Text(), names));
        }
        pose = found->second;
    }
    for (const Node::Entry& entry : source.Entries()) {
        const std::string& key = entry.Name();
        // `from` is dealt with above, and `at` belongs to ReadPoseClip, which sets the time
        // itself.
        if (key == "at" || key == "from") continue;
        if (key == "lift") {
            pose.Lift = entry.Value.Float();
        } else if (key == "root") {
            pose.Root = entry.Value.AsVec3();
        } else if (key == "yaw") {
            pose.Yaw = entry.Value.Float();
        } else {
            // Replaces the turn taken over from the named pose and does not add to it.
            for (const auto& [bone, turn] : ReadTurn(entry.Key, entry.Value)) pose.Turns[bone] = turn;
        }
    }
    return pose;
}

engine::AnimationEvent ReadEvent(const Node& source, float seconds) {
    source.AllowKeys({"at", "call", "with"});
    engine::AnimationEvent event{source.At("at").Float(), source.At("call").Text()};
    // Both ends count as within the clip, so an event may fall at 0 or at the last moment.
    if (event.Time < 0 || event.Time > seconds) source.At("at").Fail("an event must fall within the clip");
    if (const Node* with = source.Find("with")) {
        const std::string& text = with->Text();
        char* end = nullptr;
        const float number = std::strtof(text.c_str(), &end);
        // The text decides the type: `true` becomes a bool, `1.5` a number, and `1.5s` stays text
        // because strtof stops before its end.
        if (text == "true" || text == "false")
            event.With = text == "true";
        else if (!text.empty() && end == text.c_str() + text.size())
            event.With = number;
        else
            event.With = text;
    }
    return event;
}

}  // namespace

PoseClip ReadPoseClip(const std::string& name, const Node& source, const NamedPoses& named) {
    source.AllowKeys({"seconds", "loop", "travel", "keys", "events"});
    PoseClip clip{.Name = name, .Seconds = source.At("seconds").Float()};
    if (clip.Seconds <= 0) source.At("seconds").Fail("a clip must last longer than 0 seconds");
    if (const Node* loop = source.Find("loop")) clip.Loop = loop->Bool();
    if (const Node* travel = source.Find("travel")) {
        // A one-off clip moves its root by its keys alone, and PoseAt reads Travel only for a
        // loop.
        if (!clip.Loop) travel->Fail("only a looping clip travels; a one-off clip ends at its last key's root");
        clip.Travel = travel->AsVec3();
    }
    for (const Node& key : source.At("keys").Items()) {
        KeyPose& pose = clip.Keys.emplace_back(ReadPose(key, named));
        pose.Time = key.At("at").Float();
        // The first key may be at 0, while a later one must come after the key before it: 0, 0.5,
        // 0.5 is refused, because PoseAt divides by the time between neighbours.
        const float earliest = clip.Keys.size() == 1 ? 0 : clip.Keys[clip.Keys.size() - 2].Time;
        if (pose.Time < earliest || pose.Time > clip.Seconds || (clip.Keys.size() > 1 && pose.Time == earliest))
            key.At("at").Fail("keys must come in order of time, within the clip");
    }
    if (clip.Keys.empty() || clip.Keys.front().Time != 0) source.At("keys").Fail("the first key must be at 0");
    for (const Node& event : source.Find("events") ? source.At("events").Items() : std::span<const Node>())
        clip.Events.push_back(ReadEvent(event, clip.Seconds));
    // Stable, so that events at the same moment stay in the order of the file.
    std::stable_sort(clip.Events.begin(), clip.Events.end(), [](auto& a, auto& b) { return a.Time < b.Time; });
    return clip;
}

std::vector<std::pair<int, Vec3>> ReadTurn(const Node& name, const Node& turn) {
    const Vec3 angles = turn.AsVec3();
    // A bare name matches the right bone and sets both sides: `thigh` at (10, 5, 3) gives the left
    // thigh (10, -5, -3), as a mirror across x keeps pitch and flips yaw and roll.
    for (int bone = 0; bone < kBoneCount; ++bone) {
        const std::string full = BoneName(bone);
        if (full == name.Text()) return {{bone, angles}};
        if (full == name.Text() + ".R") {
            const int left = bone + kLeftSide;
            return {{bone, angles}, {left, {angles.x, -angles.y, -angles.z}}};
        }
    }
    std::vector<std::string> valid = BoneNames();
    for (const char* key : {"at", "from", "lift", "root", "yaw"}) valid.emplace_back(key);
    name.Fail(engine::UnknownName("bone", name.Text(), valid));
}

KeyPose PoseAt(const PoseClip& clip, float time) {
    const std::vector<KeyPose>& keys = clip.Keys;
    const int count = static_cast<int>(keys.size());
    // A lone key holds throughout. The lookups below reach up to two keys past the segment's start
    // and need at least two keys.
    if (count == 1) return FromRow(ToRow(keys[0]), time);
    // The keys, with the first again one period on when the clip loops.
    const auto timeOf = [&](int i) {
        if (i < 0) return clip.Loop ? keys[count + i].Time - clip.Seconds : keys[0].Time;
        if (i >= count) return clip.Loop ? keys[i - count].Time + clip.Seconds : keys[count - 1].Time;
        return keys[i].Time;
    };
    // Past either end of a loop the root is moved by a whole Travel, so that its path runs on
    // evenly through the seam instead of jumping back.
    const auto rowOf = [&](int i) {
        if (!clip.Loop) return ToRow(keys[std::clamp(i, 0, count - 1)]);
        Row row = ToRow(keys[(i + count) % count]);
        const float periods = i < 0 ? -1.F : i >= count ? 1.F : 0.F;
        for (int axis = 0; axis < 3; ++axis) row[kRootValue + axis] += periods * clip.Travel[axis];
        return row;
    };
    // A loop has one segment more, from its last key to the first one a period on. With keys at 0
    // and 0.4 in a clip of 1 second, time 0.7 is halfway between 0.4 and 1.
    const int last = clip.Loop ? count : count - 1;
    int segment = 0;
    while (segment + 1 < last && timeOf(segment + 1) <= time) ++segment;
    const float t0 = timeOf(segment), t1 = timeOf(segment + 1);
    // After its last key a one-off clip holds that pose.
    if (!clip.Loop && time >= t1) return FromRow(rowOf(count - 1), time);
    const float span = t1 - t0, s = engine::Clamp01((time - t0) / span);
    const Row p0 = rowOf(segment), p1 = rowOf(segment + 1), before = rowOf(segment - 1), after = rowOf(segment + 2);
    // A one-off clip starts and ends at rest: its end keys get no slope.
    const bool firstEnd = !clip.Loop && segment == 0, lastEnd = !clip.Loop && segment + 1 == count - 1;
    const float tb = timeOf(segment - 1), ta = timeOf(segment + 2);
    // The cubic Hermite weights: h00 and h01 for the two keys, h10 and h11 for their slopes.
    const float h00 = 2 * s * s * s - 3 * s * s + 1, h10 = s * s * s - 2 * s * s + s, h01 = -2 * s * s * s + 3 * s * s,
                h11 = s * s * s - s * s;
    Row row{};
    for (int v = 0; v < kValues; ++v) {
        // The slope at a key runs from the key before it to the one after, times `span` because
        // `s` goes from 0 to 1. Angles are plain numbers here: from 350 to 10 degrees the bone
        // turns back through 180.
        const float m0 = firstEnd ? 0 : (p1[v] - before[v]) / (t1 - tb) * span;
        const float m1 = lastEnd ? 0 : (after[v] - p0[v]) / (ta - t0) * span;
        row[v] = h00 * p0[v] + h10 * m0 + h01 * p1[v] + h11 * m1;
    }
    return FromRow(row, time);
}

Clip MakePoseClip(const PoseClip& source) {
    Clip clip{.Name = source.Name, .Seconds = source.Seconds, .Loop = source.Loop, .Events = source.Events};
    for (int bone = 0; bone < kBoneCount; ++bone) clip.Tracks.push_back({BoneName(bone), {}, {}});
    // Follows the bones' tracks, so a track's index is its bone. The reference holds only as long
    // as no further track is added.
    Track& root = clip.Tracks.emplace_back(Track{"metarig", {}, {}});
    // Rounded up, so samples are at most 1/30 s apart, with one more for the end: 0.25 s gives 8 +
    // 1 = 9 samples. At least 2 keeps the division below from being by 0.
    const int samples = std::max(2, static_cast<int>(std::ceil(source.Seconds * kSamplesPerSecond)) + 1);
    for (int i = 0; i < samples; ++i) {
        const KeyPose pose = PoseAt(source, source.Seconds * static_cast<float>(i) / static_cast<float>(samples - 1));
        for (int bone = 0; bone < kBoneCount; ++bone)
            clip.Tracks[bone].Rotations.push_back(engine::Euler(pose.Turns.at(bone)));
        // The track takes the place of the node's own position, so it has to include the rest
        // height.
        clip.Tracks[Hips].Positions.push_back(RestPosition(Hips) + engine::kUp * pose.Lift);
        root.Positions.push_back(pose.Root);
        root.Rotations.push_back(engine::Euler(0, pose.Yaw, 0));
    }
    return clip;
}

NamedPoses ReadPoses(const Node& poses) {
    NamedPoses named;
    // The right side is evaluated first, so a pose that names itself in `from` is reported as
    // unknown.
    for (const Node::Entry& entry : poses.Entries()) named[entry.Name()] = ReadPose(entry.Value, named);
    return named;
}

}  // namespace bake
