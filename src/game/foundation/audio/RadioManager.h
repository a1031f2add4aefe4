#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/DataAsset.h"

namespace engine {
struct AudioClip;
class AudioSource;
class Image;
class Random;
class Sprite;
class Text;
}  // namespace engine

namespace game {

/// A station of the car radio, with where it was when the player left it.
struct RadioStation {
    std::string Name;
    std::shared_ptr<engine::Sprite> LogoSprite;
    std::vector<std::shared_ptr<engine::AudioClip>> AudioClips;
    std::vector<std::string> Licenses;  ///< for the credits
    int CurrentClipIndex = 0;
    bool StationEnabled = false;  ///< has played before
    float LastTime = 0;           ///< game time when it was left
    float LastClipTime = 0;       ///< where its track was then

    static void Describe(engine::Fields<RadioStation>& fields);
};

/// The radio's stations.
class MusicList : public engine::Data<MusicList> {
public:
    std::vector<RadioStation> m_Details;

    static void Describe(engine::Fields<MusicList>& fields);
};

/// How a station starts again: the track it played, or another, and where in it.
struct StationStart {
    bool SameTrack = false;
    /// Where the station would be had it played on; none when its track would have ended.
    std::optional<float> Offset;
};

/// Seconds kept clear of a track's end when starting in it.
inline constexpr float kClipOffset = 1.5f;

/// Whether a station left at `lastTime`, `lastClipTime` into a track of `trackLength` seconds, would still be in
/// that track at game time `now`, and where.
StationStart PlanStationStart(const RadioStation& station, float trackLength, double now);
/// An offset kept within [0, length - 1.5].
float ClampOffset(float offset, float length);
/// A random track other than `current`; 0 with a single track.
int DrawOtherTrack(int count, int current, engine::Random& random);

/// The car radio: stations with their own tracks, switched with the "Radio" axis, each resuming where it would be
/// had it played on. It plays through the music's source.
class RadioManager : public engine::Component {
public:
    engine::Ref<engine::Object> RadioPanel;
    engine::Ref<engine::Image> RadioLogoImage;
    engine::Ref<engine::Text> RadioNameText;
    std::shared_ptr<MusicList> m_Stations;
    bool BlockRadio = false;

    static constexpr float ClipOffset = kClipOffset;

    static void Describe(engine::Fields<RadioManager>& fields);

    static RadioManager* Instance();

    /// Ignored while blocked: shows the panel and plays a random station.
    void EnableRadio();
    void DisableRadio();
    void NextStation();
    void PrevStation();

    bool IsPlaying() const { return isPlay; }
    int CurrentStation() const { return currentRadioIndex; }

private:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;
    void OnStep() override;

    RadioStation* Station();
    void EnableStation(int index);
    void LeaveStation();
    void PlayTrack(RadioStation& station, int track, float offset);

    engine::Ref<engine::AudioSource> audioSource;
    int currentRadioIndex = 0;
    bool isPlay = false;
    float prevRadioInput = 0;
};

}  // namespace game
