// The key map and the held movement it feeds: a terminal's presses and a keyboard's keys down and up.

#include <gtest/gtest.h>

#include <optional>

#include "app/core/keys.h"

namespace furrow::app::core {
namespace {

// Designated initializers leave the unnamed fields at their defaults, so a move row spells out one
// axis only. Letters appear in both cases, 'w' and 'S', and the last row is a key with no binding,
// which yields a default Action.
TEST(Keys, ActionTable) {
    struct Row {
        Key key;
        Action action;
    };
    const Row rows[] = {
        {Key::up, {.kind = ActionKind::move, .dz = 1}},
        {key_of('w'), {.kind = ActionKind::move, .dz = 1}},
        {Key::down, {.kind = ActionKind::move, .dz = -1}},
        {key_of('S'), {.kind = ActionKind::move, .dz = -1}},
        {Key::left, {.kind = ActionKind::move, .dx = -1}},
        {key_of('a'), {.kind = ActionKind::move, .dx = -1}},
        {Key::right, {.kind = ActionKind::move, .dx = 1}},
        {key_of('d'), {.kind = ActionKind::move, .dx = 1}},
        {Key::space, {.kind = ActionKind::brake}},
        {key_of('?'), {.kind = ActionKind::help}},
        {key_of('q'), {.kind = ActionKind::quit}},
        {key_of('l'), {.kind = ActionKind::log}},
        {key_of('+'), {.kind = ActionKind::zoom_in}},
        {key_of('-'), {.kind = ActionKind::zoom_out}},
        {Key::resize, {.kind = ActionKind::resize}},
        {Key::tab, {.kind = ActionKind::focus_next}},
        {Key::enter, {.kind = ActionKind::activate}},
        {Key::escape, {.kind = ActionKind::back}},
        {key_of('b'), {.kind = ActionKind::background}},
        {key_of('x'), {.kind = ActionKind::look}},
        {key_of('p'), {.kind = ActionKind::button, .hotkey = 'p'}},
        {key_of('7'), {.kind = ActionKind::button, .hotkey = '7'}},
        {static_cast<Key>(1), {}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(action_for(r.key), r.action) << static_cast<int>(r.key);
    // 'n' has no row in the table above, while space and tab are taken by brake and focus_next, so
    // a button may not claim them.
    EXPECT_TRUE(free_for_buttons('n'));
    EXPECT_FALSE(free_for_buttons(' '));
    EXPECT_FALSE(free_for_buttons('\t'));
}

// A key held in a terminal: its press, the repeat delay, then a repeat every 40 ms for `seconds`.
void hold_key(HeldAxis& axis, int direction, double seconds) {
    axis.press(direction);
    axis.advance(HeldAxis::kRepeatDelay);
    // The helper returns 0.04 s after its last press, not right on it. Callers that measure
    // against kRepeatGap have to count that time.
    for (double t = 0; t < seconds; t += 0.04) {
        axis.press(direction);
        axis.advance(0.04);
    }
}

// One axis carries its state through the whole test, so the order of the steps matters: each stage
// starts from the value the stage before left.
TEST(HeldAxis, ATapNudgesThroughTheRepeatDelayAndAHeldKeyGrowsToFull) {
    HeldAxis axis;
    axis.press(1);
    EXPECT_EQ(axis.value(), HeldAxis::kTapValue);
    axis.advance(HeldAxis::kRepeatDelay - 0.01);
    EXPECT_EQ(axis.value(), HeldAxis::kTapValue) << "kept while a repeat may still come";
    EXPECT_FALSE(axis.held());
    // The first 0.01 s uses up the rest of the repeat delay. Full deflection takes kDecay to fall
    // to zero, so a tap's share of it takes kTapValue * kDecay.
    axis.advance(0.01 + HeldAxis::kTapValue * HeldAxis::kDecay);
    EXPECT_EQ(axis.value(), 0.0f) << "then gone";

    axis.press(1);
    axis.advance(0.2);
    axis.press(1);  // a second tap, slower than any repeat: another nudge, no more
    axis.advance(0.2);
    EXPECT_EQ(axis.value(), HeldAxis::kTapValue);

    // The extra 0.1 s is slack over kRamp, since growth is fed in steps of 40 ms; the value stops
    // at exactly 1.
    hold_key(axis, 1, HeldAxis::kRamp + 0.1);
    EXPECT_TRUE(axis.held());
    EXPECT_EQ(axis.value(), 1.0f);
    // With the 0.04 s already passed in hold_key, this ends 0.01 s short of kRepeatGap. The next
    // advance spends that 0.01 s and then half of kDecay, which leaves 0.5.
    axis.advance(HeldAxis::kRepeatGap - 0.05);
    EXPECT_EQ(axis.value(), 1.0f) << "between two repeats";
    axis.advance(0.01 + HeldAxis::kDecay / 2);
    EXPECT_NEAR(axis.value(), 0.5f, 1e-3) << "let go: it decays";
    EXPECT_FALSE(axis.held());
    axis.press(-1);
    EXPECT_EQ(axis.value(), -HeldAxis::kTapValue) << "the other way turns at once";

    // Held, then another key takes the repeats: held through that key's repeat delay.
    hold_key(axis, 1, 0.5);
    // Without the bridge the axis would start to decay after kRepeatGap, because the terminal now
    // repeats the other key only.
    axis.bridge();
    axis.advance(HeldAxis::kRepeatDelay);
    EXPECT_EQ(axis.value(), 1.0f) << "until that key's first repeat";
    axis.advance(HeldAxis::kRepeatGap + HeldAxis::kDecay);
    EXPECT_EQ(axis.value(), 0.0f);
    axis.press(1);
    axis.bridge();
    axis.advance(HeldAxis::kRepeatDelay + HeldAxis::kDecay);
    EXPECT_EQ(axis.value(), 0.0f) << "a tap is not bridged";
}

TEST(MoveState, BrakeAndAxesAreHeldIndependently) {
    MoveState move;
    move.apply(action_for(key_of('d')));
    move.apply(action_for(Key::space));
    EXPECT_EQ(move.x(), HeldAxis::kTapValue);
    EXPECT_EQ(move.z(), 0.0f);
    EXPECT_TRUE(move.brake());
    // A terminal sends no key up, so what apply() started ends by time alone. One second outlasts
    // the brake's hold as well as the tap's delay and decay.
    move.advance(1.0);
    EXPECT_FALSE(move.brake());
    EXPECT_EQ(move.x(), 0.0f);
}

// A name of one printable ASCII character maps to that character's key with its case kept. The tab
// character itself gives nothing, though the name "Tab" does, and neither do multi-byte names or
// unlisted words.
TEST(Keys, ABrowsersKeyNames) {
    struct Row {
        const char* name;
        std::optional<Key> key;
    };
    const Row rows[] = {
        {"ArrowUp", Key::up},    {"ArrowLeft", Key::left}, {"ArrowRight", Key::right}, {"ArrowDown", Key::down},
        {"Enter", Key::enter},   {"Escape", Key::escape},  {"Tab", Key::tab},          {" ", Key::space},
        {"a", key_of('a')},      {"Q", key_of('Q')},       {"?", key_of('?')},         {"+", key_of('+')},
        {"Shift", std::nullopt}, {"F5", std::nullopt},     {"", std::nullopt},         {"\xc3\xa9", std::nullopt},
        {"\t", std::nullopt},    {"\x7f", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(key_named(r.name), r.key) << "'" << r.name << "'";
}

// Frames of 1/60 s, as the game steps them.
void run(HeldAxis& axis, double seconds) {
    // Whole frames are stepped until the time is covered, so a run can overshoot: 0.04 s plays
    // three frames, 0.05 s in all.
    for (double t = 0; t < seconds; t += 1.0 / 60)
        axis.advance(1.0 / 60);
}

TEST(HeldAxis, AKeyDownIsHeldUntilItsKeyUpThenDecays) {
    HeldAxis axis;
    axis.hold(1);
    EXPECT_EQ(axis.value(), HeldAxis::kTapValue) << "down: a tap's deflection at once";
    // Unlike press(), which counts as held only once repeats arrive, hold() counts at once.
    EXPECT_TRUE(axis.held());
    run(axis, HeldAxis::kRamp + 0.05);
    EXPECT_EQ(axis.value(), 1.0f) << "grown to full";
    run(axis, 3.0);
    EXPECT_EQ(axis.value(), 1.0f) << "for as long as the key is down: no repeats needed";
    // Holds are not counted either: after this second one, a single let_go(1) still ends the hold.
    axis.hold(1);
    EXPECT_EQ(axis.value(), 1.0f) << "the keyboard's own repeat changes nothing";
    axis.let_go(1);
    EXPECT_FALSE(axis.held());
    axis.advance(1.0 / 60);
    // A key up is certain, so there is no repeat gap to wait out: the very first frame already
    // takes 1/60 s of decay off the full value.
    EXPECT_NEAR(axis.value(), 1.0f - 1.0f / 60 / HeldAxis::kDecay, 1e-4) << "up: it decays";
    run(axis, HeldAxis::kDecay);
    EXPECT_EQ(axis.value(), 0.0f);

    // A quick tap of a real key: down and up within a few frames is a small nudge.
    axis.hold(-1);
    run(axis, 0.04);
    axis.let_go(-1);
    EXPECT_LT(axis.value(), -HeldAxis::kTapValue);
    EXPECT_GT(axis.value(), -0.5f);
    run(axis, HeldAxis::kDecay);
    EXPECT_EQ(axis.value(), 0.0f);

    axis.let_go(1);
    axis.let_go(0);
    EXPECT_EQ(axis.value(), 0.0f) << "a key up of a key that is not down does nothing";
}

// The axis remembers both directions as down. Whenever the steering changes hands it starts again
// from kTapValue and ramps, even for a key that had already grown to full.
TEST(HeldAxis, OfTwoOppositeKeysDownTheLaterSteersAndTheOtherAgainOnceItIsUp) {
    HeldAxis axis;
    axis.hold(1);
    run(axis, 0.5);
    axis.hold(-1);
    EXPECT_EQ(axis.value(), -HeldAxis::kTapValue) << "the later key turns at once";
    run(axis, 0.5);
    EXPECT_EQ(axis.value(), -1.0f);
    axis.let_go(-1);
    EXPECT_EQ(axis.value(), HeldAxis::kTapValue) << "the key still down steers again";
    run(axis, 0.5);
    EXPECT_EQ(axis.value(), 1.0f);

    // Key 1 is still down here at full value, so this checks the other order of release: the
    // overruled key comes up first, and the steering one keeps its value.
    axis.hold(-1);
    axis.let_go(1);
    EXPECT_EQ(axis.value(), -HeldAxis::kTapValue) << "the earlier key up changes nothing";
    // release() drops the value and the remembered keys together, with no decay. If a key stayed
    // remembered, the frames run below would grow the axis again.
    axis.release();
    EXPECT_EQ(axis.value(), 0.0f);
    EXPECT_FALSE(axis.held());
    axis.let_go(-1);
    run(axis, 0.5);
    EXPECT_EQ(axis.value(), 0.0f) << "released: its key up finds nothing held";
}

// A keyboard player accelerates and steers at once, and brakes while both are down.
TEST(MoveState, KeysDownAreHeldTogetherUntilEachComesUp) {
    MoveState move;
    move.hold(action_for(Key::up));
    move.hold(action_for(key_of('a')));
    move.hold(action_for(Key::space));
    // Sixty frames make one second, the same span after which the brake of a terminal press has
    // run out in the test above.
    for (int i = 0; i < 60; ++i)
        move.advance(1.0 / 60);
    EXPECT_EQ(move.z(), 1.0f);
    EXPECT_EQ(move.x(), -1.0f);
    EXPECT_TRUE(move.brake()) << "held past a terminal's brake hold";
    // The brake is on or off, so it ends with the key up itself, before any advance(); the
    // steering below needs frames to decay from -1 to 0.
    move.let_go(action_for(Key::space));
    EXPECT_FALSE(move.brake());
    move.let_go(action_for(key_of('a')));
    for (int i = 0; i < 30; ++i)
        move.advance(1.0 / 60);
    EXPECT_EQ(move.x(), 0.0f);
    EXPECT_EQ(move.z(), 1.0f) << "up is still down";
    // Up has been down since the start, so release() has both a full axis and a held brake to
    // clear in one call.
    move.hold(action_for(Key::space));
    move.release();
    EXPECT_FALSE(move.brake());
    EXPECT_EQ(move.z(), 0.0f) << "released at once, keys down or not";
}

}  // namespace
}  // namespace furrow::app::core
