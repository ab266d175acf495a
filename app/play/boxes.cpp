/*
 * Lays out framed text boxes and small text widgets for a Canvas. draw_box wraps its lines first,
 * sizes the frame from the wrapped result, then centres and draws it; sizes count one column per
 * code point.
 */
#include "app/play/boxes.h"

#include <algorithm>
#include <cmath>

namespace furrow::app::play {

Rect centred(Rect area, int width, int height) {
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

std::string key_label(char key) { return key ? std::string("[") + key + "]" : std::string("[ ]"); }

std::string bar_text(float fill, int width) {
    // Rounds to the nearest cell: a fill of 0.46 at width 10 is 4.6, so 5 marks.
    const int full = std::clamp(static_cast<int>(std::lround(fill * static_cast<float>(width))), 0, width);
    return "[" + std::string(static_cast<std::size_t>(full), '#') +
           std::string(static_cast<std::size_t>(width - full), '.') + "]";
}

Rect draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame, bool exact) {
    // Four columns go to the two edges and a blank beside each: max_width 60 in an area 80 wide
    // leaves 56 for text.
    const int inner = std::max(1, std::min(max_width, area.width) - 4);
    struct Row {
        std::u32string text;
        Style style;
        int indent;
    };
    std::vector<Row> rows;
    int widest = static_cast<int>(decode_utf8(title).size()) + 2;
    for (const Line& l : lines) {
        // Keeps at least one column for text, since wrap returns nothing for a width of zero or
        // less.
        const int indent = std::min(l.indent, inner - 1);
        for (std::u32string& w : wrap(l.text, inner - indent)) {
            widest = std::max(widest, indent + static_cast<int>(w.size()));
            rows.push_back({std::move(w), l.style, indent});
        }
    }
    const Rect box = centred(area, (exact ? inner : std::min(inner, widest)) + 4, static_cast<int>(rows.size()) + 4);
    canvas.box(box, frame);
    if (!title.empty())
        canvas.text(box.x + 2, box.y, " " + title + " ", {.fg = Colour::yellow, .bold = true}, box.width - 4);
    // Rows that do not fit the box's height are dropped from the end.
    for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < box.height - 4; ++i)
        canvas.text(box.x + 2 + rows[i].indent, box.y + 2 + static_cast<int>(i), rows[i].text, rows[i].style,
                    box.width - 4 - rows[i].indent);
    return box;
}

}  // namespace furrow::app::play
