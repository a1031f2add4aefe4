/*
 * Runs a radio whose stations seem to play on while another is heard. EnableRadio picks a station
 * at random, and the axis read in OnFrame moves to the next or previous one. A switch first notes
 * the time and track position in LeaveStation, then EnableStation asks PlanStationStart where to
 * come in, and PlayTrack starts the source. OnStep starts another track when one has ended. The
 * positions live in the RadioStation entries of m_Stations, and the audio source is borrowed from
 * BackgroundMusic.
 */
#include "game/foundation/audio/RadioManager.h"

#include <algorithm>

#include "engine/assets/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/Application.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/foundation/Instances.h"
#include "game/foundation/audio/BackgroundMusic.h"
#include "game/ui/feed/InGameLogManager.h"

namespace game {
namespace {

constexpr const char* kRadioAxis = "Radio";

// A length of 0 stands for a bad index or an empty slot; PlanStationStart then finds no time left,
// and another track is drawn.
float LengthOf(const RadioStation& station, int track) {
    if (track < 0 || track >= static_cast<int>(station.AudioClips.size())) return 0;
    const auto& clip = station.AudioClips[track];
    return clip ? clip->Length() : 0;
}

}  // namespace

REGISTER_TYPE(MusicList);
REGISTER_TYPE(RadioManager);

void RadioStation::Describe(engine::Fields<RadioStation>& fields) {
    fields.Add("Name", &RadioStation::Name);
    fields.Add("LogoSprite", &RadioStation::LogoSprite);
    fields.Add("AudioClips", &RadioStation::AudioClips);
    fields.Add("Licenses", &RadioStation::Licenses);
}

void MusicList::Describe(engine::Fields<MusicList>& fields) {
    fields.Add("m_Details", &MusicList::m_Details);
}

// Left at time 100, 50 seconds into a 200 second track, and back at 160: away is 60, and 61.5 is
// less than 150, so the offset is 110. Back at 250, 151.5 is not less, and no offset is set. A
// station that has not played yet may get an offset too, but SameTrack stays false and
// EnableStation uses it in another track.
StationStart PlanStationStart(const RadioStation& station, float trackLength, double now) {
    const auto away = static_cast<float>(now - station.LastTime);
    StationStart start;
    if (away + kClipOffset < trackLength - station.LastClipTime) {
        start.Offset = away + station.LastClipTime;
        start.SameTrack = station.StationEnabled;
    }
    return start;
}

// With length 60, an offset of 59.2 becomes 58.5. The inner max keeps the upper bound at 0 for
// tracks shorter than 1.5 seconds, since std::clamp needs its bounds in order.
float ClampOffset(float offset, float length) {
    return std::clamp(offset, 0.0f, std::max(0.0f, length - kClipOffset));
}

int DrawOtherTrack(int count, int current, engine::Random& random) {
    if (count <= 1) return 0;
    // Draw among the others, so that the current one never comes again.
    const int drawn = random.Range(0, count - 1);
    // With 4 tracks and current 1, draws of 0, 1 and 2 give 0, 2 and 3.
    return drawn >= current ? drawn + 1 : drawn;
}

void RadioManager::Describe(engine::Fields<RadioManager>& fields) {
    fields.Add("RadioPanel", &RadioManager::RadioPanel);
    fields.Add("RadioLogoImage", &RadioManager::RadioLogoImage);
    fields.Add("RadioNameText", &RadioManager::RadioNameText);
    fields.Add("m_Stations", &RadioManager::m_Stations);
    fields.Add("BlockRadio", &RadioManager::BlockRadio);
    fields.Operation("EnableRadio", &RadioManager::EnableRadio);
    fields.Operation("DisableRadio", &RadioManager::DisableRadio);
    fields.Operation("NextStation", &RadioManager::NextStation);
    fields.Operation("PrevStation", &RadioManager::PrevStation);
}

RadioManager* RadioManager::Instance() {
    return Instances::Find<RadioManager>();
}

void RadioManager::OnCreate() {
    Instances::Register(*this);
}

void RadioManager::OnDestroy() {
    Instances::Unregister(*this);
}

RadioStation* RadioManager::Station() {
    if (!m_Stations || currentRadioIndex < 0 || currentRadioIndex >= static_cast<int>(m_Stations->m_Details.size()))
        return nullptr;
    return &m_Stations->m_Details[currentRadioIndex];
}

void RadioManager::EnableRadio() {
    if (BlockRadio) return;
    if (RadioPanel) RadioPanel->SetActive(true);
    isPlay = true;
    if (BackgroundMusic* music = BackgroundMusic::Instance()) audioSource = music->GetAudioSource();
    const int count = m_Stations ? static_cast<int>(m_Stations->m_Details.size()) : 0;
    if (count == 0) return;
    EnableStation(engine::App().Random().Range(0, count));
}

void RadioManager::DisableRadio() {
    // The source is shared with the background music, so a radio that is off must not stop it.
    if (!isPlay) return;
    if (RadioPanel) RadioPanel->SetActive(false);
    isPlay = false;
    if (audioSource && audioSource->IsPlaying()) audioSource->Stop();
}

void RadioManager::EnableStation(int index) {
    currentRadioIndex = index;
    RadioStation* station = Station();
    if (!station) return;
    if (RadioLogoImage) RadioLogoImage->Sprite = station->LogoSprite;
    if (RadioNameText) RadioNameText->SetContent(station->Name);
    // The feed names the station as it comes on.
    if (InGameLogManager::Exists()) {
        InGameLogManager::Instance().RegisterNewMessage(MessageType::RadioName, station->Name);
    }
    if (!audioSource) return;
    const int count = static_cast<int>(station->AudioClips.size());
    if (count == 0) {
        audioSource->Stop();
        return;
    }
    const double now = World().Time().Now();
    const StationStart start = PlanStationStart(*station, LengthOf(*station, station->CurrentClipIndex), now);
    if (start.SameTrack) {
        PlayTrack(*station, station->CurrentClipIndex, *start.Offset);
    } else {
        const int track = DrawOtherTrack(count, station->CurrentClipIndex, engine::App().Random());
        const float length = LengthOf(*station, track);
        // For a track under 1.5 seconds the upper bound is negative; PlayTrack then clamps the
        // offset to 0.
        const float offset = start.Offset ? *start.Offset : engine::App().Random().Range(0.0f, length - kClipOffset);
        PlayTrack(*station, track, offset);
    }
    station->StationEnabled = true;
}

void RadioManager::PlayTrack(RadioStation& station, int track, float offset) {
    station.CurrentClipIndex = track;
    audioSource->Clip = station.AudioClips[track];
    // OnStep notices a track's end by the source having stopped, which a looping source would not
    // do.
    audioSource->Loop = false;
    audioSource->SetTime(ClampOffset(offset, LengthOf(station, track)));
    audioSource->Play();
}

// Has to run before EnableStation changes currentRadioIndex and the source's clip and time.
void RadioManager::LeaveStation() {
    RadioStation* station = Station();
    if (!station) return;
    station->LastTime = static_cast<float>(World().Time().Now());
    if (audioSource) station->LastClipTime = audioSource->Time();
}

void RadioManager::NextStation() {
    const int count = m_Stations ? static_cast<int>(m_Stations->m_Details.size()) : 0;
    if (count == 0) return;
    LeaveStation();
    EnableStation((currentRadioIndex + 1) % count);
}

void RadioManager::PrevStation() {
    const int count = m_Stations ? static_cast<int>(m_Stations->m_Details.size()) : 0;
    if (count == 0) return;
    LeaveStation();
    // Adding count keeps the remainder from going negative: from station 0 of 3, 2 % 3 gives 2.
    EnableStation((currentRadioIndex + count - 1) % count);
}

void RadioManager::OnFrame() {
    if (!isPlay) return;
    const float input = engine::App().Input().GetAxis(kRadioAxis);
    // Switches on release, so a held axis moves one station only: inputs 0, 1, 1, 0 call
    // NextStation once, on the last frame.
    if (input == 0 && prevRadioInput > 0) NextStation();
    if (input == 0 && prevRadioInput < 0) PrevStation();
    prevRadioInput = input;
}

void RadioManager::OnStep() {
    if (!isPlay || !audioSource || audioSource->IsPlaying()) return;
    RadioStation* station = Station();
    if (!station || station->AudioClips.empty()) return;
    const int count = static_cast<int>(station->AudioClips.size());
    // A station with a single track gets 0 back and so repeats it.
    const int track = DrawOtherTrack(count, station->CurrentClipIndex, engine::App().Random());
    PlayTrack(*station, track, 0);
}

}  // namespace game
