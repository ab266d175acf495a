// The character grid, the map and the UI read from the engine.

#include <gtest/gtest.h>

#include "app/core/keys.h"
#include "app/core/ui_view.h"
#include "app/play/canvas.h"
#include "app/play/glyphs.h"
#include "app/play/map_view.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "scenes/description.h"
#include "tiny_farm.h"

namespace furrow::app::play {
namespace {

using namespace core;

using engine::Vec3;

TEST(Canvas, WrapDecodeAndClip) {
    // wrap returns UTF-32 lines, so they are encoded back to UTF-8 to compare with plain literals.
    const auto w = [](std::string_view s, int width) {
        std::vector<std::string> out;
        for (const auto& l : wrap(s, width))
            out.push_back(encode_utf8(l));
        return out;
    };
    // Both halves are exactly nine columns, so a line that just fills the width must not be broken
    // early.
    EXPECT_EQ(w("the quick brown fox", 9), (std::vector<std::string>{"the quick", "brown fox"}));
    // A word longer than the width is cut at the width: ten letters at four columns give 4, 4 and
    // 2.
    EXPECT_EQ(w("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
    EXPECT_EQ(w("a\nb", 5), (std::vector<std::string>{"a", "b"}));
    // Spacing inside a line stays, a paragraph's indent too; spaces where a line breaks go.
    EXPECT_EQ(w("  k   key  kept", 8), (std::vector<std::string>{"  k", "key", "kept"}));
    // "k   key" takes 7 of the 8 columns; "kept" no longer fits, so the line breaks there and the
    // two spaces before it are dropped.
    EXPECT_EQ(w("k   key  kept", 8), (std::vector<std::string>{"k   key", "kept"}));
    EXPECT_EQ(w("        indented", 10), (std::vector<std::string>{"indented"})) << "an indent that leaves no room";
    EXPECT_TRUE(wrap("x", 0).empty());

    // The last byte opens a two-byte sequence that the string ends inside, so it becomes U+FFFD
    // instead of being dropped or read past.
    EXPECT_EQ(decode_utf8("\xC3\xA9t\xC3"), (std::u32string{U'\u00E9', U't', U'\uFFFD'}));
    // A three-byte sequence cut after two bytes gives one replacement per byte, not one for the
    // whole sequence.
    EXPECT_EQ(decode_utf8("\xE2\x96"), (std::u32string{U'\uFFFD', U'\uFFFD'}));
    EXPECT_EQ(encode_utf8(decode_utf8("Gr\xC3\xBC\xC3\x9F \xE2\x96\x92")), "Gr\xC3\xBC\xC3\x9F \xE2\x96\x92");

    Canvas c(6, 3);
    EXPECT_EQ(c.text(3, 0, "abcdef"), 6) << "counts what it tried; the grid clips";
    EXPECT_EQ(c.row(0), "   abc");
    // Text starting left of the grid loses only its clipped part: x falls at column -1, y at 0,
    // the tab at 1 and z at 2. row() leaves out the trailing blanks.
    c.text(-1, 1, "xy\tz");
    EXPECT_EQ(c.row(1), "y z") << "a tab would move the cursor: blanked";
    // The last argument limits the width, so two of the five letters are drawn although the grid
    // has room for them.
    c.text(0, 2, "hello", {}, 2);
    EXPECT_EQ(c.row(2), "he");
    // The box covers the whole grid and blanks its inside as well: the z left at column 2 of the
    // middle row is gone from the dump.
    c.box({0, 0, 6, 3});
    EXPECT_EQ(c.dump(), "+----+\n|    |\n+----+\n");
    // Reading outside the grid gives a blank cell, so callers need no bounds check of their own.
    EXPECT_EQ(c.at(9, 9).ch, U' ');
}

TEST(Canvas, ColourNames) {
    // Names match whatever their case, with a space or an underscore after "dark". Shades fold
    // into the nearest terminal colour, and an unknown or empty name falls back to normal.
    const std::pair<const char*, Colour> rows[] = {{"green", Colour::green},       {"Dark Green", Colour::green},
                                                   {"brown", Colour::yellow},      {"grey", Colour::white},
                                                   {"dark_red", Colour::red},      {"water", Colour::cyan},
                                                   {"chartreuse", Colour::normal}, {"", Colour::normal}};
    for (const auto& [name, colour] : rows)
        EXPECT_EQ(colour_named(name), colour) << name;
}

// Holds an engine with the tiny farm loaded and one frame already run. Input is added by a member
// initializer, so it must stay declared after the engine it refers to; it is in place before the
// constructor body loads the scene.
struct Farm {
    engine::Engine engine;
    engine::Input& input = engine.add_system<engine::Input>();
    Farm() {
        engine.set_build_list(testing::tiny_farm_build_list());
        engine.load_scene(2);
        engine.step(1.0 / 60);
    }
    // at(0) throws when the name is not found, so a misspelt name fails the test at once. Inactive
    // objects are found too, which lets a test switch the pause panel on. With several objects of
    // one name the first is taken.
    engine::Object& object(const char* name) { return *engine.find_objects(name).at(0); }
    // The object must hold a T: the component pointer is dereferenced unchecked.
    template <class T>
    T& get(const char* name) {
        return *object(name).get_component<T>();
    }

    // Finds the focus and draws on a new canvas at each call, so a test can change the scene and
    // compare with an earlier map. Both sides are odd, which gives the map a true centre cell.
    Canvas map(float zoom = 1.0f) {
        Canvas c(61, 21);
        draw_map(engine, find_focus(engine), zoom, c, c.bounds());
        return c;
    }
};

// The 61 x 21 map centres on (30, 10); a row is 1 m, a column 0.5 m.
TEST(Map, FootprintsLayersAndThePlayer) {
    Farm f;
    EXPECT_EQ(find_focus(f.engine).source, "player");
    Canvas c = f.map();
    EXPECT_EQ(c.at(30, 10).ch, U'F');
    EXPECT_TRUE(c.at(30, 10).style.reverse && c.at(30, 10).style.bold) << "the player stands out";
    EXPECT_EQ(c.at(30, 8).ch, kHeadingGlyphs[0]) << "the heading marker sits ahead of the farmer";
    // The field is 7 x 3 m around (8, 6).
    EXPECT_EQ(c.at(40, 4).ch, U'=');
    EXPECT_EQ(c.at(40, 4).style.fg, Colour::yellow);
    // With the farmer at the origin, column 52 is x = (52 - 30) * 0.5 = 11 and row 3 is z = 10 - 3
    // = 7. The field spans x 4.5 to 11.5 and z 4.5 to 7.5, so this cell is near its far corner.
    EXPECT_EQ(c.at(52, 3).ch, U'=');
    // These three cells lie just outside the field: x = 4 to its left, then z = 3 below it and z =
    // 9 above it, both at its middle column.
    EXPECT_EQ(c.at(38, 4).ch, U',');
    EXPECT_EQ(c.at(46, 7).ch, U',');
    EXPECT_EQ(c.at(46, 1).ch, U',');

    // A quarter turn swaps the sides: the field now spans x 6.5 to 9.5 and z 2.5 to 9.5. That
    // takes in (46, 7), at x = 8 and z = 3, and leaves out (40, 4), at x = 5.
    f.object("Field").set_yaw(90);
    c = f.map();
    EXPECT_EQ(c.at(46, 7).ch, U'=') << "turned, the field is 3 m wide and 7 m deep";
    EXPECT_EQ(c.at(40, 4).ch, U',');

    f.object("Field").set_yaw(0);
    f.get<engine::Renderer>("Field").layer = -2;
    EXPECT_EQ(f.map().at(40, 4).ch, U',') << "below the ground layer it is hidden";
}

TEST(Map, ZoomInactiveObjectsAndWorldLabels) {
    Farm f;
    // At zoom 2 a column is 1 m, so (38, 7) is x = 8, z = 6, the field's centre. At zoom 1 the
    // same cell is x = 4, z = 3, on bare ground.
    EXPECT_EQ(f.map(2.0f).at(38, 7).ch, U'=') << "two metres a row: the field's centre moves in";

    auto& stall = f.engine.create_object("Stall");
    stall.set_position({0, 0, -4});
    stall.add_component<engine::Text>("Stall", true);
    Canvas c = f.map();
    // The stall is 4 m below the focus, so its label is on row 10 + 4 = 14. Five letters centred
    // on column 30 fill columns 28 to 32.
    EXPECT_EQ(c.row(14).substr(28, 5), "Stall");

    f.object("Field").set_active(false);
    EXPECT_EQ(f.map().at(46, 4).ch, U',');

    // Without the farmer the camera's own place is the focus.
    f.object("Farmer").set_active(false);
    // The camera is put over the field's centre, so the map's centre cell must now show the field.
    f.object("Camera").set_position({8, 0, 6});
    f.object("Field").set_active(true);
    const MapFocus focus = find_focus(f.engine);
    EXPECT_EQ(focus.source, "camera");
    EXPECT_EQ(focus.body, nullptr);
    EXPECT_EQ(f.map().at(30, 10).ch, U'=');
}

TEST(Map, DegenerateAreasDrawNothingOutside) {
    Farm f;
    Canvas c(10, 4);
    // The area is x, y, width, height: columns 2 to 4 of rows 1 and 2. The checks below read the
    // rows above and below it and the cells just left and right of it.
    draw_map(f.engine, find_focus(f.engine), 1.0f, c, {2, 1, 3, 2});
    EXPECT_EQ(c.row(0), "");
    EXPECT_EQ(c.row(3), "");
    EXPECT_EQ(c.at(1, 1).ch, U' ');
    EXPECT_EQ(c.at(5, 1).ch, U' ');
    // An empty area has nothing to assert; the call just has to return.
    draw_map(f.engine, find_focus(f.engine), 1.0f, c, {0, 0, 0, 0});
}

// Returns the first button with this label, or null. The pointer leads into the vector passed in,
// so it may be used on a temporary view only within the same expression.
const ButtonView* named(const std::vector<ButtonView>& buttons, const std::string& label) {
    for (const ButtonView& b : buttons)
        if (b.label == label) return &b;
    return nullptr;
}

TEST(Ui, LabelsBarsButtonsStatusAndCutscene) {
    Farm f;
    // The memory is passed to each read_ui call of a test, which is how a button keeps its key
    // from one reading to the next.
    HotkeyMemory keys;
    UiView ui = read_ui(f.engine, keys);
    EXPECT_EQ(ui.status.scene, testing::kTinyFarm);
    EXPECT_EQ(ui.status.timer, " 01:30");
    EXPECT_FALSE(ui.status.paused);
    ASSERT_EQ(ui.hud.labels.size(), 1u) << "the timer belongs to the status line";
    EXPECT_EQ(ui.hud.labels[0].text, "Ring the bell");
    ASSERT_EQ(ui.hud.bars.size(), 1u);
    EXPECT_EQ(ui.hud.bars[0].fill, 0.5f);
    // The bell, pause and skip buttons. Resume is not among them while its panel is inactive.
    ASSERT_EQ(ui.hud.buttons.size(), 3u);
    EXPECT_EQ(named(ui.hud.buttons, "Ring bell")->key, 'n') << "the scene's own hotkey";
    EXPECT_EQ(named(ui.hud.buttons, "Pause")->key, 'p');
    EXPECT_EQ(named(ui.hud.buttons, "Skip")->key, 'k');
    // button_for points at the view's own element, so the two addresses can be compared while ui
    // lives.
    EXPECT_EQ(ui.button_for('n'), named(ui.hud.buttons, "Ring bell"));
    EXPECT_FALSE(ui.panel);
    ASSERT_TRUE(ui.cutscene);
    EXPECT_EQ(ui.cutscene->title, "Morning");
    EXPECT_EQ(ui.cutscene->line, "The rooster crows.");

    // 96 frames are 1.6 s, enough to bring up the second line. The 120 after that add 2 s and
    // carry the cutscene past its end.
    for (int i = 0; i < 96; ++i)
        f.engine.step(1.0 / 60);
    EXPECT_EQ(read_ui(f.engine, keys).cutscene->line, "Time to work.");
    for (int i = 0; i < 120; ++i)
        f.engine.step(1.0 / 60);
    EXPECT_FALSE(read_ui(f.engine, keys).cutscene) << "a finished cutscene holds its frame, no overlay";
}

TEST(Ui, HotkeysAvoidFrontEndKeysAndStayPut) {
    Farm f;
    HotkeyMemory keys;
    f.get<engine::Button>("Bell").hotkey = 'w';
    f.get<engine::Button>("Skip").interactable = false;
    auto& hud = f.object("HUD");
    // Go is created before Gate, so it has first claim on 'g', the letter both labels begin with.
    auto& go = f.engine.create_object("Go", &hud).add_component<engine::Button>("Go");
    f.engine.create_object("Gate", &hud).add_component<engine::Button>("Gate");
    // Whether Go can be clicked (a video whose advert has loaded, or not) changes no key.
    for (const bool clickable : {false, true}) {
        go.interactable = clickable;
        UiView ui = read_ui(f.engine, keys);
        EXPECT_EQ(named(ui.hud.buttons, "Ring bell")->key, 'r') << "'w' walks; the label gives the key";
        EXPECT_EQ(named(ui.hud.buttons, "Skip")->key, 'k') << "a button that cannot be clicked keeps its key";
        EXPECT_FALSE(named(ui.hud.buttons, "Skip")->clickable);
        EXPECT_EQ(ui.button_for('k'), nullptr) << "which presses nothing meanwhile";
        EXPECT_EQ(named(ui.hud.buttons, "Go")->key, 'g');
        EXPECT_EQ(named(ui.hud.buttons, "Gate")->key, 't') << "'g' is taken and 'a' walks";
    }
    UiView ui;

    f.object("Go").set_active(false);
    // 'g' is free again now, and a fresh allocation would give it to Gate. Reading with the same
    // memory must leave Gate on 't'.
    ui = read_ui(f.engine, keys);
    EXPECT_EQ(named(ui.hud.buttons, "Gate")->key, 't') << "a key does not move to another button";
    EXPECT_EQ(ui.button_for('g'), nullptr);
}

TEST(Ui, KeptKeysAreNeverButtonHotkeys) {
    Farm f;
    HotkeyMemory keys;
    auto& bell = f.get<engine::Button>("Bell");
    for (const KeptKey& kept : kept_keys()) {
        const char c = key_char(kept.key);
        // A kept key without a character of its own cannot be asked for as a hotkey, so it is
        // passed over.
        if (!c) continue;
        SCOPED_TRACE(std::string("the scene asks for '") + c + "'");
        EXPECT_FALSE(free_for_buttons(c));
        bell.hotkey = c;
        const char given = named(read_ui(f.engine, keys).hud.buttons, "Ring bell")->key;
        EXPECT_NE(given, 0);
        EXPECT_NE(given, c);
        // The key handed out must also come back from the key table as a button press, or the
        // button would show a key that does something else.
        EXPECT_EQ(action_for(key_of(given)).kind, ActionKind::button);
    }
}

TEST(Ui, StatusLineAndPauseAreWhatTheScenePublishes) {
    Farm f;
    HotkeyMemory keys;
    f.engine.set_time_scale(0);
    EXPECT_FALSE(read_ui(f.engine, keys).status.paused) << "time standing still is not the player's pause";
    // The panel is switched on directly, with no pause button pressed: the published panel's
    // active state is what decides.
    f.object("PausePanel").set_active(true);
    EXPECT_TRUE(read_ui(f.engine, keys).status.paused);
    f.object("PausePanel").set_active(false);

    // Whatever its name, the published label is the status line's; the old one is just a label.
    auto& description = f.get<scenes::SceneDescription>("SceneDescription");
    auto& clock = f.engine.create_object("Clock", &f.object("HUD")).add_component<engine::Text>(" 00:10");
    description.timer_label = &clock;
    // Three labels now exist. Clock and Hint are published, so the status line takes both and only
    // the old timer is left to the HUD.
    description.coins_label = &f.get<engine::Text>("Hint");
    const UiView ui = read_ui(f.engine, keys);
    EXPECT_EQ(ui.status.timer, " 00:10");
    EXPECT_EQ(ui.status.coins, "Ring the bell");
    ASSERT_EQ(ui.hud.labels.size(), 1u);
    EXPECT_EQ(ui.hud.labels[0].text, " 01:30");

    f.object("SceneDescription").set_active(false);
    EXPECT_EQ(read_ui(f.engine, keys).status.timer, "") << "a scene that publishes nothing has no status labels";
}

TEST(Ui, AKeptOverlayStaysOnTopOfPanelsCreatedAfterIt) {
    Farm f;
    HotkeyMemory keys;
    auto& overlay = f.engine.create_object("AdOverlay");
    // Among panels of equal order the one created last is on top, so the overlay needs its higher
    // order to stay above a pause panel built after it.
    overlay.add_component<engine::Panel>("Advert", engine::Panel::kOverlayOrder);
    f.engine.create_object("CloseAd", &overlay).add_component<engine::Button>("Close").hotkey = 'c';
    f.engine.keep_alive(overlay);
    // The next scene's panels are created after the overlay.
    f.engine.load_scene(2);
    f.engine.step(1.0 / 60);
    f.object("PausePanel").set_active(true);

    UiView ui = read_ui(f.engine, keys);
    ASSERT_TRUE(ui.panel);
    EXPECT_EQ(ui.panel->title, "Advert");
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(ui.button_for('c'), nullptr);
    EXPECT_EQ(ui.button_for('c')->label, "Close") << "the overlay takes the keys";
    EXPECT_EQ(ui.button_for('p'), nullptr) << "the pause panel beneath it does not";

    overlay.set_active(false);
    ui = read_ui(f.engine, keys);
    EXPECT_EQ(ui.panel->title, "Paused");
}

TEST(Ui, AnActivePanelTakesTheKeys) {
    Farm f;
    HotkeyMemory keys;
    // Clicks the button instead of switching the panel on, so the way from the button's handler to
    // the published panel is tested as well.
    ASSERT_TRUE(f.get<engine::Button>("Pause").click());
    UiView ui = read_ui(f.engine, keys);
    EXPECT_TRUE(ui.status.paused);
    ASSERT_TRUE(ui.panel);
    EXPECT_EQ(ui.panel->title, "Paused");
    ASSERT_EQ(ui.panel->elements.labels.size(), 1u);
    EXPECT_EQ(ui.panel->elements.labels[0].text, "Take a breath");
    ASSERT_EQ(ui.panel->elements.buttons.size(), 1u);
    EXPECT_EQ(ui.panel->elements.buttons[0].key, 'p') << "resume sits where pause was";
    EXPECT_EQ(ui.button_for('n'), nullptr) << "the game's buttons are behind the panel";
    // The HUD's buttons are still read and can be shown behind the panel; they just get no keys.
    EXPECT_NE(named(ui.hud.buttons, "Ring bell"), nullptr);

    auto& inner = f.engine.create_object("Confirm", &f.object("PausePanel"));
    // A panel inside a panel. Its parent stays active, yet the view must hold the inner one's
    // elements alone.
    inner.add_component<engine::Panel>();
    f.engine.create_object("Sure", &inner).add_component<engine::Button>("Sure");
    ui = read_ui(f.engine, keys);
    EXPECT_EQ(ui.panel->title, "Confirm") << "the panel created last is on top; no title: its name";
    ASSERT_EQ(ui.panel->elements.buttons.size(), 1u);
    EXPECT_EQ(ui.panel->elements.buttons[0].label, "Sure");
    EXPECT_TRUE(ui.panel->elements.labels.empty()) << "the panel beneath is hidden";
}

}  // namespace
}  // namespace furrow::app::play
