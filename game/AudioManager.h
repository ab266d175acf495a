#pragma once
// The level's audio: the looping and effects sources other components pause, stop or mute through
// the global instance, and the one-shot effects (horn, wheelie, level complete) played on the
// manager's own source. The instance is claimed at the first frame, so it runs before any user.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"

namespace furrow {

class AudioManager : public engine::Component {
public:
    FURROW_COMPONENT(AudioManager)
    static constexpr int execution_order = -200;

    engine::ClipAsset hornSound;
    engine::ClipAsset wheelingSound;
    engine::ClipAsset LevelCompleteSound;
    engine::Ref<engine::AudioSource> LoopAudioSource;
    engine::Ref<engine::AudioSource> SfxAudioSource;
    // Ambient source started after cutscenes and around boarding; its parent goes on with it.
    engine::Ref<engine::AudioSource> gymGuysSound;
    // The source on this object; set at the first frame.
    engine::Ref<engine::AudioSource> MainAudioSource;
    // Not used.
    std::vector<engine::ClipAsset> LevelMusics;

    static inline engine::Ref<AudioManager> Instance;

    void on_first_frame() override;

    void HornSound();
    void WheelingSound();
    void LevelCompletedSound();
    void levelMusic(int Index);
    void loopAudioSourceMute();
    void loopAudioSourceUnMute();
    void SFXAudioSourceMute();
    void SFxAudioSourceUnMute();

private:
    void PlayOneShot(const engine::ClipAsset& clip, const char* what);
};

}  // namespace furrow
