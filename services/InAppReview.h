#pragma once
// The store's rating dialog: its scene objects and sounds, as the scene wires them. The first
// InAppReview is the registered one; a later one destroys its own object. No flow drives the
// dialog: nothing opens it or asks the store for a review.

#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine/engine.h"
#include "platform/engine/fields.h"
#include "platform/ui/ui.h"

namespace furrow {

// The rating dialog's scene objects.
struct ReviewDialogUI {
    engine::ObjectRef reviewDialog;
    engine::Ref<engine::Button> submitButton;
    engine::Ref<engine::Button> laterButton;
    engine::Ref<engine::Text> Title;
    // One per star.
    std::vector<engine::ObjectRef> stars;

    int SelectedStars() const { return _selectedStars; }
    void SetSelectedStars(int count) { _selectedStars = count; }

private:
    int _selectedStars = 0;
};

FURROW_RECORD_FIELDS(ReviewDialogUI, FURROW_FIELD(reviewDialog), FURROW_FIELD(submitButton), FURROW_FIELD(laterButton),
                     FURROW_FIELD(Title), FURROW_FIELD(stars), FURROW_FIELD(SelectedStars))

class InAppReview : public engine::Component {
public:
    FURROW_COMPONENT(InAppReview)

    // The dialog's sounds; not the level's AudioManager.
    struct AudioManager {
        engine::Ref<engine::AudioSource> audioSource;
        engine::ClipAsset sadClip;
        engine::ClipAsset happyClip;
        engine::ClipAsset clickClip;
        engine::ClipAsset openDialogClip;

        // Plays `clip` once over whatever the source plays, when both exist.
        void PlaySound(const engine::ClipAsset& clip) const;
    };

    static inline engine::Ref<InAppReview> Instance;

    ReviewDialogUI ui;
    AudioManager audioManager;

    void on_create() override;
};

FURROW_RECORD_FIELDS(InAppReview::AudioManager, FURROW_FIELD(audioSource), FURROW_FIELD(sadClip),
                     FURROW_FIELD(happyClip), FURROW_FIELD(clickClip), FURROW_FIELD(openDialogClip))

}  // namespace furrow
