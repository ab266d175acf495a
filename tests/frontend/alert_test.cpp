// The alert panel on a canvas 1000 wide in a cell font of 16 units (so a box of 800 wraps at 50
// characters) and lines 36 high: sizing, the three ways to show, taps, replacement and the single
// live panel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/AlertMessage.h"
#include "frontend_fixture.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer_trigger.h"

namespace furrow::frontend_test {
namespace {

// 120 characters of words of nine letters: 12 words, five to a line of 50.
const std::string kLongMessage = [] {
    // Twelve words and the eleven spaces between them. Five words with their spaces take 49
    // characters, so a sixth does not fit in 50 and the text breaks into lines of 5, 5 and 2
    // words.
    std::string s;
    for (int i = 0; i < 12; ++i)
        s += (i ? " " : "") + std::string("harvested");
    return s;
}();

// Each test starts with one alert panel, built with the splash scene and already past its first
// frame; message, panel and title refer to that panel for the whole test.
class Alert : public FrontendFixture {
protected:
    Alert() {
        Scenes({{"Splash", [this](engine::Engine& e) { Build(e, "Services"); }}, {"Menu", nullptr}});
        Start();
    }
    AlertMessage& alert() { return *message; }
    bool shown() const { return panel->active_self(); }
    bool tap() {
        // Looked up at each tap, because showing an alert can add or remove the component; with
        // none there the tap reports false.
        auto* trigger = panel->get_component<engine::PointerEventTrigger>();
        return trigger && trigger->tap();
    }
    // In the order yes, no, okay, which the ElementsAre lists below rely on.
    std::vector<bool> buttons() const {
        return {message->yesButton->object().active_self(), message->noButton->object().active_self(),
                message->okayButton->object().active_self()};
    }

    // Runs once as the scene's builder and once more, called directly, for the rival panel in the
    // last test; hence the root's name as a parameter.
    void Build(engine::Engine& e, const std::string& root) {
        Object& services = e.create_object(root);
        Object& canvas = e.create_object("canvasRect", &services);
        canvas.add_component<engine::RectTransform>().size = {1000, 600};
        Object& p = e.create_object("alertPanel", &canvas, false);
        Object& box = e.create_object("dialogueBoxRect", &p);
        auto& box_rect = box.add_component<engine::RectTransform>();
        // A size no test expects, so a matching size later must have been set by the alert.
        box_rect.size = {100, 10};
        Object& title_box = e.create_object("TitleBox", &box);
        // Each text stretches with its parent, so widening the box also changes the width at which
        // the message wraps.
        auto text = [&](const std::string& name, Object& parent) -> engine::RichText& {
            Object& o = e.create_object(name, &parent);
            o.add_component<engine::RectTransform>();
            o.add_component<engine::StretchToParent>();
            return o.add_component<engine::RichText>();
        };
        AlertMessage& a = services.add_component<AlertMessage>();
        a.alertPanel = p;
        a.titleText = text("titleText", title_box);
        a.dialogueBoxRect = box_rect;
        a.messageText = text("messageText", box);
        a.yesButton = e.create_object("AlertYes", &box).add_component<engine::Button>();
        a.noButton = e.create_object("AlertNo", &box).add_component<engine::Button>();
        a.okayButton = e.create_object("AlertOk", &box).add_component<engine::Button>();
        a.canvasRect = canvas.get_component<engine::RectTransform>();
        // The first panel built is the one the tests hold. A second Build leaves these references
        // alone, so the last test can tell which panel survived.
        if (!message) {
            message = a;
            panel = p;
            title = title_box;
        }
    }

    Ref<AlertMessage> message;
    Ref<Object> panel, title;
};

TEST_F(Alert, TheBoxIsEightyPercentOfTheCanvasAndAsHighAsTheMessageWrappedThere) {
    EXPECT_FLOAT_EQ(alert().GetCanvasMaxWidth(), 800);
    alert().ShowAlert_Ok("Saved", kLongMessage);
    // The second pass reads the height at the new width: 120 characters make 3 lines at 50.
    EXPECT_EQ(alert().dialogueBoxRect->size, (engine::Vec2{800, 3 * 36}));
    // Build sets neither of these, so both values come from showing the alert.
    EXPECT_TRUE(alert().messageText->word_wrapping);
    EXPECT_EQ(alert().messageText->overflow, engine::TextOverflow::overflow);

    // At 50 percent the box is 500 wide, room for 31 characters: three words take 29, so twelve
    // words make 4 lines of 36.
    alert().paddingPercentageHorizontal = 50;
    alert().ShowAlert_Ok("Saved", kLongMessage);
    EXPECT_EQ(alert().dialogueBoxRect->size, (engine::Vec2{500, 4 * 36})) << "ten a line";
}

// The three kinds run one after another on the same panel, so each also has to replace the buttons
// and the tap handling that the one before it left.
TEST_F(Alert, EachWayShowsItsButtonsAndOnlyTheSelfHidingOneClosesOnATap) {
    int yes = 0, no = 0;
    alert().ShowAlert_YesNo("Quit?", "Your progress is saved.", engine::Callback::unowned("yes", [&] { ++yes; }),
                            engine::Callback::unowned("no", [&] { ++no; }));
    EXPECT_TRUE(shown());
    EXPECT_TRUE(alert().showAlertCalled);
    EXPECT_THAT(buttons(), ::testing::ElementsAre(true, true, false));
    tap();
    EXPECT_TRUE(shown()) << "a tap on a waiting alert does nothing";
    alert().yesButton->click();
    EXPECT_EQ(yes, 1);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(alert().showAlertCalled);

    alert().ShowAlert_Ok("Note", "Saved.");
    EXPECT_THAT(buttons(), ::testing::ElementsAre(false, false, true));
    // A removed trigger can still answer in the frame of its removal, so a frame passes before the
    // tap.
    Step();
    EXPECT_FALSE(tap()) << "its tap-to-close is gone";
    EXPECT_TRUE(shown());
    alert().okayButton->click();
    EXPECT_FALSE(shown());

    alert().ShowAlert_AutoHide("Hint", "Drive to the field.", 2);
    EXPECT_THAT(buttons(), ::testing::ElementsAre(false, false, false));
    EXPECT_FALSE(alert().showAlertCalled);
    EXPECT_TRUE(shown());
    EXPECT_TRUE(tap());
    EXPECT_FALSE(shown()) << "a tap hides a self-hiding alert at once";
    // By now the yes button, the okay button and a tap have each closed an alert, and none of them
    // may run the no action.
    EXPECT_EQ(no, 0);
}

TEST_F(Alert, SelfHidingAlertsCountTheirOwnTime) {
    alert().ShowAlert_AutoHide("", "Zero.", 0);
    EXPECT_FALSE(shown()) << "shown and hidden in the same step";

    // Counted from here, the first alert would end at 1 s and the second ends at 0.5 + 2 = 2.5 s.
    // The check at 2 s lies between the two, and the last check comes one frame after 2.5 s.
    alert().ShowAlert_AutoHide("First", "One second.", 1);
    Step(Frames(0.5));
    alert().ShowAlert_AutoHide("Second", "Two seconds.", 2);
    Step(Frames(1.5));
    EXPECT_TRUE(shown()) << "the first routine was stopped";
    Step(Frames(0.5) + 1);
    EXPECT_FALSE(shown());

    // Scaled time: a paused game holds the alert.
    alert().ShowAlert_AutoHide("Paused", "Held.", 1);
    // Three seconds of frames would be ample for a one-second alert if it counted unscaled time.
    engine.set_time_scale(0);
    Step(Frames(3));
    EXPECT_TRUE(shown());
}

TEST_F(Alert, ReplacementFollowsWhetherTheNewAlertWaits) {
    alert().ShowAlert_AutoHide("Hint", "Soon gone.", 1);
    Step(2);
    alert().ShowAlert_Ok("Error", "The save failed.");
    // Twice the hint's one second, so a hide routine left running would have closed the error by
    // now.
    Step(Frames(2));
    EXPECT_TRUE(shown()) << "a waiting alert stops the self-hiding";
    EXPECT_FALSE(alert().SelfHiding());
    EXPECT_EQ(alert().messageText->text, "The save failed.");

    // A self-hiding alert over a waiting one hides after its own time; its tap works even in the
    // frame the waiting one removed it.
    alert().ShowAlert_Ok("Error", "Again.");
    alert().ShowAlert_AutoHide("Hint", "Over it.", 1);
    Step();
    EXPECT_TRUE(shown());
    EXPECT_FALSE(alert().showAlertCalled);
    EXPECT_TRUE(tap());
    EXPECT_FALSE(shown());
    // The same pair again, this time left to run out instead of being tapped.
    alert().ShowAlert_Ok("Error", "Again.");
    alert().ShowAlert_AutoHide("Hint", "Over it.", 1);
    Step(Frames(1) + 1);
    EXPECT_FALSE(shown());
}

TEST_F(Alert, TitleBoxShowsOnlyWithATitleAndAnEmptyNoActionJustHides) {
    // Both actions are empty callbacks, so the click on the no button below has nothing to call
    // and must still hide the panel.
    alert().ShowAlert_YesNo("", "No title here.", {}, {});
    EXPECT_FALSE(title->active_self());
    EXPECT_EQ(alert().messageText->text, "No title here.");
    alert().noButton->click();
    EXPECT_FALSE(shown());
    alert().ShowAlert_Ok("Title", "Back.");
    EXPECT_TRUE(title->active_self());
}

TEST_F(Alert, TheFirstPanelStaysTheOnlyOne) {
    EXPECT_EQ(AlertMessage::Instance.get(), &alert());
    // The message reference still names the first panel after this, so the checks below compare
    // Instance with the original and not with the newcomer.
    Build(engine, "SecondServices");
    // Built outside a scene load, the second one is created at once and destroys its own object.
    Step();
    EXPECT_TRUE(engine.find_objects("SecondServices").empty());
    EXPECT_EQ(AlertMessage::Instance.get(), &alert());
    alert().ShowAlert_Ok("Still", "here.");
    EXPECT_TRUE(shown());
}

}  // namespace
}  // namespace furrow::frontend_test
