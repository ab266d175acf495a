// The store hooks: one registered rating dialog, and its sounds.

#include <gtest/gtest.h>

#include "platform/engine/fields.h"
#include "services/InAppReview.h"
#include "tests/services/services_scene.h"

namespace furrow::testing {
namespace {

TEST(InAppReview, ASecondOneDestroysItsOwnObjectAndANewcomerTakesOverFromAGoneOne) {
    ServicesScene f;
    engine::Object& first = f.engine.create_object("Review");
    first.add_component<InAppReview>();
    engine::Object& second = f.engine.create_object("Review copy");
    second.add_component<InAppReview>();
    // This reference notices when its object is gone; a plain one would dangle once the copy has
    // destroyed itself.
    const engine::ObjectRef second_ref(second);
    f.frames(1);
    EXPECT_FALSE(second_ref);
    EXPECT_EQ(InAppReview::Instance.get(), first.get_component<InAppReview>());

    f.engine.destroy(first);
    // The frame lets the destruction finish before the third is created; with the first still
    // registered, the third would count as a copy and be destroyed.
    f.frames(1);
    engine::Object& third = f.engine.create_object("Review again");
    third.add_component<InAppReview>();
    f.frames(1);
    EXPECT_EQ(InAppReview::Instance.get(), third.get_component<InAppReview>());
}

TEST(InAppReview, ItsDialogSoundsPlayOverWhatPlaysWhenSourceAndClipExist) {
    ServicesScene f;
    engine::Object& o = f.engine.create_object("Review");
    InAppReview& review = o.add_component<InAppReview>();
    InAppReview::AudioManager& sounds = review.audioManager;
    // sadClip stays unset, which gives the missing-clip case further down.
    sounds.clickClip = engine::make_clip("click", 0.2);

    sounds.PlaySound(sounds.clickClip);  // no source yet: nothing
    // At 60 seconds long the music is still sounding at the end, so the last source check can show
    // that the click plays beside it.
    auto& source = o.add_component<engine::AudioSource>(engine::make_clip("music", 60), true, true);
    sounds.audioSource = source;
    sounds.PlaySound(sounds.sadClip);  // no clip: nothing
    EXPECT_TRUE(source.sounding_one_shots().empty());
    sounds.PlaySound(sounds.clickClip);
    ASSERT_EQ(source.sounding_one_shots().size(), 1u);
    EXPECT_EQ(source.sounding_one_shots().front()->name, "click");
    EXPECT_EQ(source.sounding()->name, "music");

    review.ui.SetSelectedStars(4);
    // Reading by the path ui.SelectedStars checks the setter and also that the nested field can be
    // reached by name; the number 4 comes back as text.
    EXPECT_EQ(engine::field_text(*engine::read_field(review, "ui.SelectedStars").value), "4");
}

}  // namespace
}  // namespace furrow::testing
