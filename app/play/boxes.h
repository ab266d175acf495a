#pragma once
// The framed boxes every screen of the terminal draws its words in: a title on the top edge, the
// lines word-wrapped inside, the box centred on the area it belongs to.

#include <string>
#include <string_view>
#include <vector>

#include "app/core/keys.h"
#include "app/play/canvas.h"

namespace furrow::app::play {

struct Line {
    std::string text;
    Style style;
    int indent = 0;  // columns left free before the text, on every row it wraps to
    // The line in focus: a list too long for its space scrolls to keep it in view.
    bool focus = false;
};

// Lines word-wrapped to `width` columns, and the rows the line in focus took (-1 without one).
struct Row {
    std::u32string text;
    Style style;
    int indent = 0;
};
struct Rows {
    std::vector<Row> rows;
    int focus_first = -1, focus_last = -1;
};
Rows wrap_lines(const std::vector<Line>& lines, int width);

// The rows of a list that a space of `room` rows shows: all of them when they fit, else a window
// holding the rows in focus (the top of the list without a focus). With `marks_take_rows`, the
// marks saying there is more take a row of the space each, above and below the window where there
// is more; else they go on a frame.
struct Scroll {
    int first = 0, count = 0;
    bool more_above = false, more_below = false;
};
Scroll scroll_to(const Rows& rows, int room, bool marks_take_rows);
// Rows down `area` from its top, scrolled to the rows in focus, the marks taking rows; with
// `centred`, each row in the middle of the area's width.
void draw_rows(Canvas& canvas, Rect area, const Rows& rows, bool centred);
inline constexpr std::string_view kMoreAbove = "\u2191 more", kMoreBelow = "\u2193 more";

// A box of `area`'s middle. With `exact`, the box is exactly max_width wide (as far as the area
// allows), however short its lines: a message box the game laid out at a width. Lines that do
// not fit the area's height scroll to the line in focus, with marks on the frame where there
// are more. Returns where the box went.
Rect draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame = {.fg = Colour::white, .bold = true}, bool exact = false);

Rect centred(Rect area, int width, int height);

using core::key_label;
// "[####......]" for a fill of 0..1.
std::string bar_text(float fill, int width);

}  // namespace furrow::app::play
