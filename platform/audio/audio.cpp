/*
 * Tracks what a source would be heard playing: one main clip with a position, plus one-shots that
 * each keep their own time. The frame update advances both together, and pausing holds both.
 */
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
    // Pausing a silent source does nothing, so a one-shot started later is not held.
    if (playing_ || !one_shots_.empty()) paused_ = true;
}

void AudioSource::unpause() { paused_ = false; }

void AudioSource::stop() {
    playing_ = false;
    paused_ = false;
    time_ = 0;
    one_shots_.clear();
}

bool AudioSource::play_one_shot(const ClipAsset& clip) {
    if (!clip || !is_active_and_enabled()) return false;
    one_shots_.push_back({clip, 0});
    return true;
}

std::vector<const AudioClip*> AudioSource::sounding_one_shots() const {
    std::vector<const AudioClip*> out;
    if (paused_ || !is_active_and_enabled()) return out;
    for (const OneShot& shot : one_shots_)
        out.push_back(shot.clip.get());
    return out;
}

void AudioSource::on_enable() {
    if (play_on_enable) play();
}

void AudioSource::on_disable() { stop(); }

void AudioSource::on_update() {
    if (paused_ || (!playing_ && one_shots_.empty())) return;
    if (const auto* listener = engine().find_system<AudioSystem>(); listener && listener->paused) return;
    // Sound runs on real time: pausing the game does not hold music.
    const double dt = engine().unscaled_delta_time();
    // Advances each one-shot and removes it in the same pass once its length is reached.
    std::erase_if(one_shots_, [dt](OneShot& shot) { return (shot.time += dt) >= shot.clip->length; });
    if (!playing_ || !clip_) return;
    time_ += dt;
    if (time_ >= clip_->length) {
        // Subtracting whole lengths keeps the overshoot: length 2 at time 5.5 continues from 1.5.
        // A clip of zero length must not enter the loop, which would never end.
        if (loop && clip_->length > 0)
            while (time_ >= clip_->length)
                time_ -= clip_->length;
        else
            stop();
    }
}

}  // namespace furrow::engine
