/*
 * Plays a playlist through one looping audio source that the first frame creates. The track
 * methods move currentTrackIndex and load that clip, while the play and pause methods act on
 * whatever clip is loaded. Before the first frame Source returns null with a warning and the call
 * is skipped, but an index already moved is kept, so the first frame starts with that track.
 */
#include "frontend/MusicSetting.h"

#include <string>

#include "game/stored_index.h"

namespace furrow {

FURROW_HANDLER_TABLE(MusicSetting, FURROW_HANDLER(PlayMusic), FURROW_HANDLER(PauseMusic),
                     FURROW_HANDLER(MusicPause_cutscne), FURROW_HANDLER(MusicPlay_cutscne), FURROW_HANDLER(NextTrack),
                     FURROW_HANDLER(PreviousTrack), FURROW_HANDLER(PlayTrackByLevel))

const engine::ClipAsset* MusicSetting::CurrentTrack() const {
    if (!in_list(currentTrackIndex, musicTracks.size())) return nullptr;
    return &musicTracks[static_cast<std::size_t>(currentTrackIndex)];
}

engine::AudioSource* MusicSetting::Source(const char* what) {
    if (!audioSource) log().warning(std::string("MusicSetting: no audio source yet; ") + what + " skipped");
    return audioSource.get();
}

void MusicSetting::on_first_frame() {
    engine::AudioSource& source = object().add_component<engine::AudioSource>();
    audioSource = source;
    if (const engine::ClipAsset* track = CurrentTrack()) {
        source.set_clip(*track);
        source.play();
    } else {
        log().warning("MusicSetting: no track " + std::to_string(currentTrackIndex) + " in a playlist of " +
                      std::to_string(musicTracks.size()));
    }
    // The track repeats, so the playlist moves on only when one of the track methods is called.
    source.loop = true;
    source.volume = musicVolume;
}

void MusicSetting::PlayTrack() {
    engine::AudioSource* source = Source("PlayTrack");
    const engine::ClipAsset* track = CurrentTrack();
    if (!source || !track) return;
    source->set_clip(*track);
    source->play();
    source->volume = musicVolume;
}

void MusicSetting::StepTrack(int step) {
    const int n = static_cast<int>(musicTracks.size());
    if (n == 0) return;
    // A start track the scene set outside the list steps from the first one.
    const int from = in_list(currentTrackIndex, musicTracks.size()) ? currentTrackIndex : 0;
    // Adding n keeps the remainder from going negative: with 3 tracks, stepping back from 0 gives
    // (0 - 1 + 3) % 3 = 2, and stepping on from 2 gives 0.
    currentTrackIndex = (from + step + n) % n;
    PlayTrack();
}

void MusicSetting::NextTrack() { StepTrack(1); }

void MusicSetting::PreviousTrack() { StepTrack(-1); }

// With 5 tracks, level 3 gives index 2 and level 9 gives 0. Testing level >= 1 first also keeps
// level - 1 from overflowing at the lowest int.
void MusicSetting::PlayTrackByLevel(int level) {
    if (musicTracks.empty()) return;
    // Level 1 plays the first track; a level outside the list plays the first one too.
    const int i = level >= 1 && in_list(level - 1, musicTracks.size()) ? level - 1 : 0;
    currentTrackIndex = i;
    engine::AudioSource* source = Source("PlayTrackByLevel");
    if (!source) return;
    source->set_clip(musicTracks[static_cast<std::size_t>(i)]);
    source->volume = musicVolume;
    source->play();
}

void MusicSetting::PlayMusic() {
    engine::AudioSource* source = Source("PlayMusic");
    // A track that is already playing is left alone; the cutscene pair below calls pause and play
    // without looking.
    if (source && !source->is_playing()) source->play();
}

void MusicSetting::PauseMusic() {
    engine::AudioSource* source = Source("PauseMusic");
    if (source && source->is_playing()) source->pause();
}

void MusicSetting::MusicPause_cutscne() {
    if (engine::AudioSource* source = Source("MusicPause_cutscne")) source->pause();
}

void MusicSetting::MusicPlay_cutscne() {
    if (engine::AudioSource* source = Source("MusicPlay_cutscne")) source->play();
}

}  // namespace furrow
