/*
 * Tests the functions that pick menu tracks, plan where a radio station resumes, clamp a start
 * offset and draw a different track. Each case passes in its own inputs, with no world or audio
 * playing. The tests that draw repeatedly start from fixed seeds.
 */
#include <gmock/gmock.h>

#include "engine/core/Random.h"
#include "game/foundation/audio/BackgroundMusic.h"
#include "game/foundation/audio/RadioManager.h"
#include "support/Sounds.h"

namespace game {
namespace {

TEST(MenuTrackTest, NoClipsPlayNothing) {
    engine::Random random;
    EXPECT_FALSE(NextMenuTrack({}, nullptr, random).has_value());
}

TEST(MenuTrackTest, TracksFollowWithoutTheSameTwiceInARow) {
    engine::Random random(7);
    const std::vector<std::shared_ptr<engine::AudioClip>> clips = {support::Tone(200, 0.1f), support::Tone(300, 0.1f),
                                                                   support::Tone(400, 0.1f)};
    const engine::AudioClip* playing = nullptr;
    std::set<size_t> heard;
    for (int i = 0; i < 200; ++i) {
        // The current track goes in as a pointer and the next comes back as an index, so the loop
        // converts between the two. The first pass has no current track to avoid.
        const size_t next = *NextMenuTrack(clips, playing, random);
        ASSERT_NE(clips[next].get(), playing);
        playing = clips[next].get();
        heard.insert(next);
    }
    EXPECT_EQ(heard.size(), 3u);
    EXPECT_EQ(*NextMenuTrack(std::span(clips).first(1), clips[0].get(), random), 0u) << "one track repeats";
}

TEST(RadioTest, AStationResumesWhereItWouldBeHadItPlayedOn) {
    RadioStation station;
    station.StationEnabled = true;
    station.LastTime = 100;
    station.LastClipTime = 20;

    // The station stood at 20 when the clock read 100. At 130 it belongs at 20 + 30 = 50, still
    // inside a track of 200.
    const StationStart soon = PlanStationStart(station, 200, 130);
    EXPECT_TRUE(soon.SameTrack);
    ASSERT_TRUE(soon.Offset.has_value());
    EXPECT_FLOAT_EQ(*soon.Offset, 50);

    // 20 + (290 - 100) = 210 runs past the 200 of the track, so the plan changes track and leaves
    // the offset empty.
    const StationStart late = PlanStationStart(station, 200, 290);
    EXPECT_FALSE(late.SameTrack);
    EXPECT_FALSE(late.Offset.has_value());

    // A station that never played starts in another track, as far in as it would be.
    station.StationEnabled = false;
    const StationStart fresh = PlanStationStart(station, 200, 130);
    EXPECT_FALSE(fresh.SameTrack);
    EXPECT_FLOAT_EQ(*fresh.Offset, 50);
}

TEST(RadioTest, OffsetsKeepClearOfATracksEnd) {
    EXPECT_FLOAT_EQ(ClampOffset(-3, 100), 0);
    // The last usable offset is 1.5 before the end. For a track of length 1 that would be
    // negative, so the result is 0.
    EXPECT_FLOAT_EQ(ClampOffset(99.5f, 100), 98.5f);
    EXPECT_FLOAT_EQ(ClampOffset(5, 1), 0);
}

TEST(RadioTest, ANewTrackIsNeverTheCurrentOne) {
    engine::Random random(3);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        const int track = DrawOtherTrack(4, 2, random);
        ASSERT_NE(track, 2);
        ASSERT_GE(track, 0);
        ASSERT_LT(track, 4);
        drawn.insert(track);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 3}));
    EXPECT_EQ(DrawOtherTrack(1, 0, random), 0);
}

}  // namespace
}  // namespace game
