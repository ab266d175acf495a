// The level's audio: the manager with its one-shot source, the looping music, the effects source
// and the ambient chatter of the farm hands that plays between cutscenes.

#include "game/AudioManager.h"
#include "platform/audio/audio.h"
#include "scenes/gameplay/farm.h"

namespace furrow::scenes::farm {

Sound build_sound(Engine& engine) {
    Sound s;
    Object& root = point(engine, "Audio", nullptr, {});

    Object& manager = point(engine, "AudioManager", &root, {});
    manager.add_component<engine::AudioSource>();
    auto& audio = manager.add_component<AudioManager>();
    audio.hornSound = engine::make_clip("Horn", 1.2);
    audio.wheelingSound = engine::make_clip("Wheelie", 2.0);
    audio.LevelCompleteSound = engine::make_clip("LevelComplete", 3.5);
    s.audio_manager = &manager;

    s.LoopAudioSource = &point(engine, "LoopAudioSource", &root, {})
                             .add_component<engine::AudioSource>(engine::make_clip("FarmTune", 95), true, true);
    s.SfxAudioSource = &point(engine, "SfxAudioSource", &root, {})
                            .add_component<engine::AudioSource>(engine::make_clip("Birdsong", 30), true, true);
    // The director switches the holder on with the sound after each cutscene.
    Object& holder = point(engine, "FarmHands", &root, {}, 0, false);
    s.gymGuysSound = &point(engine, "gymGuysSound", &holder, {})
                          .add_component<engine::AudioSource>(engine::make_clip("FarmHandsChatter", 20), true, false);

    audio.LoopAudioSource = s.LoopAudioSource;
    audio.SfxAudioSource = s.SfxAudioSource;
    audio.gymGuysSound = s.gymGuysSound;
    return s;
}

}  // namespace furrow::scenes::farm
