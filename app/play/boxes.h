#pragma once
// The framed boxes every screen of the terminal draws its words in: a title on the top edge, the
// lines word-wrapped inside, the box centred on the area it belongs to.

#include <string>
#include <vector>

#include "app/play/canvas.h"

namespace furrow::app::play {

struct Line {
    std::string text;
    Style style;
    int indent = 0;  // columns left free before the text, on every row it wraps to
};

// A box of `area`'s middle. With `exact`, the box is exactly max_width wide (as far as the area
// allows), however short its lines: a message box the game laid out at a width. Returns where
// the box went.
Rect draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame = {.fg = Colour::white, .bold = true}, bool exact = false);

Rect centred(Rect area, int width, int height);

// "[k]", or "[ ]" for no key.
std::string key_label(char key);
// "[####......]" for a fill of 0..1.
std::string bar_text(float fill, int width);

}  // namespace furrow::app::play
