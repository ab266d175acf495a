#include "services/InAppReview.h"

namespace furrow {

FURROW_NO_HANDLERS(InAppReview)
FURROW_FIELD_TABLE(InAppReview, FURROW_FIELD(ui), FURROW_FIELD(audioManager))

void InAppReview::AudioManager::PlaySound(const engine::ClipAsset& clip) const {
    if (audioSource && clip) audioSource->play_one_shot(clip);
}

void InAppReview::on_create() {
    if (Instance) {
        engine().destroy(object());
        return;
    }
    Instance = this;
}

}  // namespace furrow
