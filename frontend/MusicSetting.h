#pragma once
// The music player: loops the current track of its playlist on an audio source of its own, steps
// forward and back through the list with wrap-around, picks a track by level number, and pauses
// and resumes around cutscenes. The playlist and start track are scene data; without a track to
// play the player logs so and stays silent.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

namespace furrow {

class MusicSetting : public engine::Component {
public:
    FURROW_COMPONENT(MusicSetting)

    // The most recently created player.
    static inline engine::Ref<MusicSetting> instance;

    std::vector<engine::ClipAsset> musicTracks;
    engine::Ref<engine::AudioSource> audioSource;  // added on the first frame
    int currentTrackIndex = 0;
    float musicVolume = 0.4f;

    void on_create() override { instance = this; }
    void on_first_frame() override;

    void PlayMusic();
    void PauseMusic();
    void MusicPause_cutscne();
    void MusicPlay_cutscne();
    void NextTrack();
    void PreviousTrack();
    void PlayTrackByLevel(int level);

    // The clip of the current track, or null when the index is outside the playlist.
    const engine::ClipAsset* CurrentTrack() const;

private:
    void PlayTrack();
    void StepTrack(int step);
    // The source, or null (logged) before the first frame has made it.
    engine::AudioSource* Source(const char* what);
};

}  // namespace furrow
