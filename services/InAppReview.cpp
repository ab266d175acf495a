/*
 * Claims the single instance at creation and plays dialog sounds, skipping them silently when the
 * audio source or the clip is not set.
 */
#include "services/InAppReview.h"

#include "services/instance_policy.h"

namespace furrow {

FURROW_NO_HANDLERS(InAppReview)
FURROW_FIELD_TABLE(InAppReview, FURROW_FIELD(ui), FURROW_FIELD(audioManager))

void InAppReview::AudioManager::PlaySound(const engine::ClipAsset& clip) const {
    if (audioSource && clip) audioSource->play_one_shot(clip);
}

void InAppReview::on_create() { engine::claim_single_instance(*this, Instance, kFirstServiceInCharge); }

}  // namespace furrow
