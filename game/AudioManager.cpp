/*
 * Plays the horn, wheelie and level-complete clips through one source, so a later effect takes
 * over from an earlier one. The looping and effects sources are separate references that other
 * components silence through the handlers here.
 */
#include "game/AudioManager.h"

#include <string>

namespace furrow {

FURROW_HANDLER_TABLE(AudioManager, FURROW_HANDLER(HornSound), FURROW_HANDLER(WheelingSound),
                     FURROW_HANDLER(LevelCompletedSound), FURROW_HANDLER(levelMusic),
                     FURROW_HANDLER(loopAudioSourceMute), FURROW_HANDLER(loopAudioSourceUnMute),
                     FURROW_HANDLER(SFXAudioSourceMute), FURROW_HANDLER(SFxAudioSourceUnMute))

void AudioManager::on_first_frame() {
    engine::claim_single_instance(*this, Instance, engine::kClaimWhenAbsent);
    MainAudioSource = get_component<engine::AudioSource>();
}

// Before the first frame, or with no source on the object, this only warns. `what` serves the log
// alone.
void AudioManager::PlayOneShot(const engine::ClipAsset& clip, const char* what) {
    if (!MainAudioSource) {
        log().warning(std::string("AudioManager: no audio source on ") + object().name() + " to play " + what);
        return;
    }
    MainAudioSource->set_clip(clip);
    MainAudioSource->play();
}

void AudioManager::HornSound() { PlayOneShot(hornSound, "hornSound"); }

void AudioManager::WheelingSound() { PlayOneShot(wheelingSound, "wheelingSound"); }

void AudioManager::LevelCompletedSound() {
    PlayOneShot(LevelCompleteSound, "LevelCompleteSound");
    // PlayOneShot leaves the loop flag as it finds it, so it is cleared here to make the clip end.
    if (MainAudioSource) MainAudioSource->loop = false;
}

void AudioManager::levelMusic(int /*Index*/) {}

// Pausing keeps the playback position for unpause, whereas the effects source is muted by
// disabling it.
void AudioManager::loopAudioSourceMute() { LoopAudioSource->pause(); }

void AudioManager::loopAudioSourceUnMute() { LoopAudioSource->unpause(); }

void AudioManager::SFXAudioSourceMute() { SfxAudioSource->set_enabled(false); }

void AudioManager::SFxAudioSourceUnMute() { SfxAudioSource->set_enabled(true); }

}  // namespace furrow
