// The UI pieces the front end's screens are made of: word wrapping in cells, rich text with its
// overflow modes and preferred height at a stretched width, scroll views, pointer triggers and
// the shine effect.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/ui/layout.h"
#include "platform/ui/pointer_trigger.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/shine_effect.h"
#include "platform/ui/text_wrap.h"

namespace furrow::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Exercises the UI pieces one at a time on small object trees, reading results straight from the
// components. The text checks work in whole cells: a box's width less its margins, divided by the
// cell width, gives the columns that wrapping uses, and the line height turns lines into a
// preferred height. The scroll view, pointer trigger and shine checks set up their own engines,
// and only the shine needs frames stepped.
constexpr double kFrame = 1.0 / 60.0;

TEST(WrapText, BreaksAtWordsAndLineBreaksAndCutsLongWords) {
    struct Case {
        const char* text;
        std::size_t width;
        std::vector<std::string> lines;
    };
    // Widths count cells and a line may fill its width exactly: "plough the" is 10 cells and fits
    // in 10, while adding "north" would make 16. The nine letters of "harvester" are cut at 4 into
    // 4, 4 and 1.
    const Case cases[] = {
        {"plough the north field", 10, {"plough the", "north", "field"}},
        {"plough  the", 20, {"plough  the"}},                    // spacing inside a line stays
        {"harvester", 4, {"harv", "este", "r"}},                 // a long word is cut
        {"one\ntwo three", 5, {"one", "two", "three"}},          // line breaks hold
        {"one\n\ntwo", 5, {"one", "", "two"}},                   // an empty line stays a line
        {"a long line", 0, {"a long line"}},                     // no width: only line breaks
        {"s\u00e4en s\u00e4en", 4, {"s\u00e4en", "s\u00e4en"}},  // a character is one cell, not its bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.text << " at " << c.width;
    // The word takes 5 bytes in UTF-8 but 4 cells, so counting bytes would break it at width 4.
    EXPECT_EQ(text_cells("s\u00e4en"), 4u);
}

// Builds a text inside a box with round numbers, so expected columns and heights can be worked out
// by hand. The box's rectangle is kept in box_rect so that a test can resize it after the text
// exists.
class Texts : public ::testing::Test {
protected:
    // A box of `width` x `height` with a text stretched inside it, 10 units free on each side.
    RichText& Boxed(float width, float height, std::string text) {
        Object& box = engine.create_object("Box");
        box_rect = &box.add_component<RectTransform>();
        box_rect->size = {width, height};
        Object& o = engine.create_object("Text", &box);
        o.add_component<RectTransform>();
        auto& stretch = o.add_component<StretchToParent>();
        // With cells 10 wide, these margins cost two columns: a box 120 wide leaves 100, which is
        // 10 columns.
        stretch.left = stretch.right = 10;
        auto& t = o.add_component<RichText>(std::move(text));
        t.cell_width = 10;
        t.line_height = 20;
        return t;
    }
    Engine engine;
    RectTransform* box_rect = nullptr;
};

TEST_F(Texts, MarkupIsNotShownAndALineBreakTagBreaks) {
    // The last "<" opens no tag and must survive as text, while the br tag becomes a line break
    // and the other tags vanish.
    RichText& t = Boxed(200, 100, "<b>Level</b> <color=#ffcc00>complete</color>!<br>Next: <size=24>2</size> a<3");
    EXPECT_EQ(t.plain_text(), "Level complete!\nNext: 2 a<3");
    t.rich_text = false;
    EXPECT_EQ(t.plain_text(), t.text);
}

TEST_F(Texts, PreferredHeightFollowsTheWidthOfTheBoxItStretchesIn) {
    RichText& t = Boxed(120, 40, "sow the wheat before the rain comes");
    // 35 characters stay on one line although the box has room for only 10 columns.
    EXPECT_EQ(t.lines(), std::vector<std::string>{"sow the wheat before the rain comes"}) << "wrapping is off";
    EXPECT_FLOAT_EQ(t.preferred_height(), 20);
    t.word_wrapping = true;
    // 120 less 20 of margins: 10 cells.
    EXPECT_EQ(t.wrap_columns(), 10u);
    // "sow the wheat" would need 13 cells and "wheat before" 12, so both break; "before the" and
    // "rain comes" fill their 10 exactly.
    EXPECT_THAT(t.lines(), ElementsAre("sow the", "wheat", "before the", "rain comes"));
    // Four lines of 20 units, which is more than the box's own height of 40: the preferred height
    // is not limited by the box.
    EXPECT_FLOAT_EQ(t.preferred_height(), 80);
    // 300 less 20 leaves 28 columns. "sow the wheat before the" takes 24 and adding "rain" would
    // take 29, so there are two lines, 40 units high.
    box_rect->size.x = 300;
    EXPECT_FLOAT_EQ(t.preferred_height(), 40) << "read at the box's size now";
    t.text.clear();
    // An empty text counts as no lines, not as one blank line.
    EXPECT_FLOAT_EQ(t.preferred_height(), 0);
}

TEST_F(Texts, OverflowModesCutWhatRunsPastTheBox) {
    // A height of 40 at 20 a line leaves room for two of the four wrapped lines.
    RichText& t = Boxed(120, 40, "sow the wheat before the rain comes");
    t.word_wrapping = true;
    EXPECT_EQ(t.visible_lines().size(), 4u) << "overflow shows every line";
    t.overflow = TextOverflow::truncate;
    EXPECT_THAT(t.visible_lines(), ElementsAre("sow the", "wheat"));
    t.overflow = TextOverflow::ellipsis;
    // "wheat" takes 5 of 10 columns, so the ellipsis is added without dropping a letter.
    EXPECT_THAT(t.visible_lines(), ElementsAre("sow the", "wheat\u2026"));
    t.text = "ploughing ploughed";
    // Both lines fit the box, so nothing is cut and no ellipsis appears even in this mode.
    EXPECT_THAT(t.visible_lines(), ElementsAre("ploughing", "ploughed"));
    t.text = "harvesters harvesting wheat";
    // "harvesting" already fills all 10 columns, so its last letter gives way to the ellipsis and
    // the line stays 10 cells wide.
    EXPECT_THAT(t.visible_lines(), ElementsAre("harvesters", "harvestin\u2026")) << "a full line makes room";
}

TEST(ScrollView, PositionHoldsAtTheEndsAndPicksTheFirstItemInView) {
    Engine engine;
    Object& list = engine.create_object("List");
    auto& view = list.add_component<ScrollView>();
    Object& content = engine.create_object("Content", &list);
    view.content = content;
    view.visible_items = 3;
    for (int i = 0; i < 7; ++i)
        engine.create_object("Item" + std::to_string(i), &content, i != 6);
    EXPECT_EQ(view.items().size(), 6u) << "inactive items are not in the list";
    // Six active items with three in view leave three places to scroll, so the first item is the
    // position times 3, rounded: 0.327 gives 0.98 and so 1, and 0.5 gives 1.5 and so 2. The values
    // below 0 and above 1 are held at the ends.
    const std::pair<float, std::size_t> cases[] = {{-0.1635f, 0}, {0, 0}, {0.327f, 1}, {0.5f, 2}, {1, 3}, {1.1445f, 3}};
    for (const auto& [position, first] : cases) {
        view.set_horizontal_normalized_position(position);
        EXPECT_GE(view.horizontal_normalized_position(), 0.0f);
        EXPECT_LE(view.horizontal_normalized_position(), 1.0f);
        EXPECT_EQ(view.first_visible(), first) << position;
    }
}

// Records the handlers in the order they run, so a single list shows both the order and the number
// of calls.
struct Tally : Component {
    FURROW_COMPONENT(Tally)
    std::vector<std::string> heard;
    void Down() { heard.push_back("down"); }
    void Up() { heard.push_back("up"); }
    void Click() { heard.push_back("click"); }
};
FURROW_NO_HANDLERS(Tally)

TEST(PointerEventTrigger, ATapRunsDownUpAndClickEntriesWhileShown) {
    Engine engine;
    Object& backdrop = engine.create_object("Backdrop");
    auto& tally = engine.create_object("Tally").add_component<Tally>();
    auto& trigger = backdrop.add_component<PointerEventTrigger>();
    // The entries are added out of order on purpose: a tap runs them by event, down, up, then
    // click, and not by their place in the list. Both click entries run.
    trigger.entries.push_back({PointerEvent::click, Callback::to<&Tally::Click>(tally)});
    trigger.entries.push_back({PointerEvent::up, Callback::to<&Tally::Up>(tally)});
    trigger.entries.push_back({PointerEvent::down, Callback::to<&Tally::Down>(tally)});
    trigger.entries.push_back({PointerEvent::click, Callback::to<&Tally::Click>(tally)});
    EXPECT_TRUE(trigger.handles(PointerEvent::click));
    EXPECT_TRUE(trigger.tap());
    EXPECT_THAT(tally.heard, ElementsAre("down", "up", "click", "click"));

    backdrop.set_active(false);
    EXPECT_FALSE(trigger.tap());
    backdrop.set_active(true);
    trigger.entries.clear();
    // What the trigger handles follows its entries as they are now, so clearing the list takes
    // effect at once.
    EXPECT_FALSE(trigger.handles(PointerEvent::click));
}

TEST(ShineEffect, SweepsOnRealTimeWhileEnabled) {
    Engine engine;
    auto& shine = engine.create_object("Button").add_component<ShineEffect>();
    shine.duration = 1;
    shine.loop_delay = 1;
    engine.set_time_scale(0);
    engine.step(kFrame);
    for (int i = 0; i < 30; ++i)
        engine.step(kFrame);
    // 30 frames are half of the 1 s sweep. The tolerance of 0.02 is a little over one frame, about
    // 0.017, which leaves room for the extra step before the loop.
    EXPECT_NEAR(shine.location(), 0.5, 0.02) << "a paused game does not stop it";
    // Now about 1.25 s in: past the 1 s sweep and inside the 1 s delay, where the location is
    // negative.
    for (int i = 0; i < 45; ++i)
        engine.step(kFrame);
    EXPECT_LT(shine.location(), 0) << "between sweeps";
    shine.set_enabled(false);
    EXPECT_FALSE(shine.shining());
    shine.set_enabled(true);
    // No frame runs after enabling, so the reset from the middle of the delay to 0 happens in
    // set_enabled.
    EXPECT_FLOAT_EQ(shine.location(), 0) << "a new sweep starts when it is enabled";
}

}  // namespace
}  // namespace furrow::engine
