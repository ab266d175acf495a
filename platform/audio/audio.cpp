#include "platform/audio/audio.h"

namespace furrow::engine {

FURROW_NO_HANDLERS(AudioSource)

void AudioSource::set_clip(ClipAsset clip) {
    stop();
    clip_ = std::move(clip);
}

void AudioSource::play() {
    playing_ = clip_ != nullptr;
    paused_ = false;
    time_ = 0;
    if (playing_) ++plays_;
}

void AudioSource::pause() {
    if (playing_) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
}

void AudioSource::on_enable() {
    if (play_on_enable) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_update() {
    if (!playing_ || paused_ || !clip_) return;
    if (const auto* listener = engine().find_system<AudioSystem>(); listener && listener->paused) return;
    // Sound runs on real time: pausing the game does not hold music.
    time_ += engine().unscaled_delta_time();
    if (time_ >= clip_->length) {
        if (loop && clip_->length > 0)
            while (time_ >= clip_->length)
                time_ -= clip_->length;
        else
            stop();
    }
}

}  // namespace furrow::engine
