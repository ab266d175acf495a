#pragma once
// Audio: clips, sources and the global volume. Headless there is no sound card; sources keep
// their play state and position so front ends and tests can tell what would be heard.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

struct AudioClip {
    std::string name;
    double length = 1.0;  // seconds
};

using ClipAsset = std::shared_ptr<const AudioClip>;

inline ClipAsset make_clip(std::string name, double length) {
    return std::make_shared<AudioClip>(AudioClip{std::move(name), length});
}

class AudioSource : public Component {
public:
    FURROW_COMPONENT(AudioSource)
    AudioSource() = default;
    AudioSource(ClipAsset c, bool looping, bool on_enable)
        : loop(looping), play_on_enable(on_enable), clip_(std::move(c)) {}

    bool loop = false;
    bool play_on_enable = false;
    float volume = 1.0f;

    const ClipAsset& clip() const { return clip_; }
    // Setting a clip stops whatever the source was playing.
    void set_clip(ClipAsset clip);
    void play();
    void pause();
    void unpause();
    void stop();
    bool is_playing() const { return playing_ && !paused_ && is_active_and_enabled(); }
    bool is_paused() const { return paused_; }
    double time() const { return time_; }
    // The clip that sounds now, or null.
    const AudioClip* sounding() const { return is_playing() ? clip_.get() : nullptr; }
    int plays() const { return plays_; }

    // Plays `clip` once over whatever the source plays, leaving its own clip and state alone: a
    // click over the music. Nothing sounds on a source that is not active and enabled, or for a
    // null clip; returns whether it sounded.
    bool play_one_shot(const ClipAsset& clip);
    // The one-shot clips still sounding, oldest first. Pausing the source holds them; stopping
    // or disabling it cuts them off.
    std::vector<const AudioClip*> sounding_one_shots() const;

    void on_enable() override;
    void on_disable() override;
    void on_update() override;

private:
    ClipAsset clip_;
    bool playing_ = false;
    bool paused_ = false;
    double time_ = 0;
    int plays_ = 0;
    struct OneShot {
        ClipAsset clip;
        double time = 0;
    };
    std::vector<OneShot> one_shots_;
};

// The listener: one volume for everything, and a pause that holds every source.
class AudioSystem : public EngineSystem {
public:
    float volume = 1.0f;
    bool paused = false;
};

}  // namespace furrow::engine
