/*
 * Lays out text in rows and draws it on a canvas, either bare or in a frame. Lines are first
 * wrapped into rows that remember where the focus fell; scroll_to then picks the window of rows
 * that fits, and the drawing functions put out that window and its marks. Widths count one column
 * for each code point.
 */
#include "app/play/boxes.h"

#include <algorithm>
#include <cmath>

namespace furrow::app::play {

Rect centred(Rect area, int width, int height) {
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    // An odd spare column or row ends up right or below: a width of 5 in 10 starts at 2 and leaves
    // 3.
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

std::string bar_text(float fill, int width) {
    // Rounded to the nearest cell, halves up: 0.5 of 5 gives "[###..]". The clamp keeps a fill
    // outside 0..1 within the brackets.
    const int full = std::clamp(static_cast<int>(std::lround(fill * static_cast<float>(width))), 0, width);
    return "[" + std::string(static_cast<std::size_t>(full), '#') +
           std::string(static_cast<std::size_t>(width - full), '.') + "]";
}

Rows wrap_lines(const std::vector<Line>& lines, int width) {
    Rows out;
    for (const Line& l : lines) {
        // Leaves at least one column for text, however deep the indent, as long as width is
        // positive.
        const int indent = std::clamp(l.indent, 0, std::max(0, width - 1));
        if (l.focus && out.focus_first < 0) out.focus_first = static_cast<int>(out.rows.size());
        for (std::u32string& w : wrap(l.text, width - indent))
            out.rows.push_back({std::move(w), l.style, indent});
        if (l.focus && out.focus_last < 0) out.focus_last = static_cast<int>(out.rows.size()) - 1;
    }
    return out;
}

Scroll scroll_to(const Rows& list, int room, bool marks_take_rows) {
    const int rows = static_cast<int>(list.rows.size());
    room = std::max(0, room);
    if (rows <= room) return {0, rows, false, false};
    // The window of `count` rows nearest the top that holds the focus.
    const auto window = [&](int count) {
        count = std::clamp(count, 1, rows);
        int first = 0;
        // Puts the last focused row at the bottom, but never scrolls past the first one. With 20
        // rows and a count of 5, a focus on 9 to 10 shows 6 to 10; a focus on 4 to 12 is too tall
        // and shows 4 to 8.
        if (list.focus_first >= 0) first = std::min(std::max(0, list.focus_last - count + 1), list.focus_first);
        return Scroll{std::clamp(first, 0, rows - count), count};
    };
    // Tries first with only the lower mark. For 10 rows in a room of 5 and the focus on row 9,
    // four rows would start at 6, so an upper mark is needed too; three rows start at 7 and reach
    // the end, so the lower mark goes and the result is rows 6 to 9 under one mark.
    Scroll s = window(marks_take_rows ? room - 1 : room);
    if (marks_take_rows && s.first > 0) {
        // Marks above and below, unless the window reaches the end.
        s = window(room - 2);
        if (s.first + s.count >= rows) s = {rows - std::max(1, room - 1), std::max(1, room - 1)};
    }
    s.more_above = s.first > 0;
    s.more_below = s.first + s.count < rows;
    return s;
}

void draw_rows(Canvas& canvas, Rect area, const Rows& rows, bool centred) {
    if (area.width <= 0 || area.height <= 0) return;
    const Scroll scroll = scroll_to(rows, area.height, true);
    int y = area.y;
    const auto line = [&](std::u32string_view text, Style style, int indent) {
        const int w = indent + static_cast<int>(text.size());
        // The indent counts towards the width being centred, and the text is cut at the area's
        // right edge.
        const int x = area.x + (centred ? std::max(0, (area.width - w) / 2) : 0) + indent;
        canvas.text(x, y++, text, style, area.x + area.width - x);
    };
    const Style mark{.bold = true};
    if (scroll.more_above) line(decode_utf8(kMoreAbove), mark, 0);
    for (int i = 0; i < scroll.count; ++i) {
        const Row& row = rows.rows[static_cast<std::size_t>(scroll.first + i)];
        line(row.text, row.style, row.indent);
    }
    if (scroll.more_below) line(decode_utf8(kMoreBelow), mark, 0);
}

Rect draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame, bool exact) {
    // The 4 columns are the two frame edges and a blank beside each.
    const int inner = std::max(1, std::min(max_width, area.width) - 4);
    const Rows list = wrap_lines(lines, inner);
    // The title is drawn with a space on either side, so it needs two columns more than its text.
    int widest = static_cast<int>(decode_utf8(title).size()) + 2;
    for (const Row& r : list.rows)
        widest = std::max(widest, r.indent + static_cast<int>(r.text.size()));
    const int n = static_cast<int>(list.rows.size());
    // A blank row inside the frame above and below, unless the area is too low for it.
    const int pad = n + 4 <= area.height ? 1 : 0;
    const Rect box = centred(area, (exact ? inner : std::min(inner, widest)) + 4, n + 2 + 2 * pad);
    canvas.box(box, frame);
    if (!title.empty())
        canvas.text(box.x + 2, box.y, " " + title + " ", {.fg = Colour::yellow, .bold = true}, box.width - 4);
    // Padding is added only when every row fits, so a box scrolls only without it: 20 rows in an
    // area 10 high show 8.
    const Scroll scroll = scroll_to(list, box.height - 2 - 2 * pad, false);
    for (int i = 0; i < scroll.count; ++i) {
        const Row& row = list.rows[static_cast<std::size_t>(scroll.first + i)];
        canvas.text(box.x + 2 + row.indent, box.y + 1 + pad + i, row.text, row.style, box.width - 4 - row.indent);
    }
    const auto mark = [&](int y, std::string_view text) {
        const int w = static_cast<int>(decode_utf8(text).size()) + 2;
        // Ends two columns short of the right edge's outer side, which leaves one dash and the
        // corner visible.
        canvas.text(box.x + box.width - 2 - w, y, " " + std::string(text) + " ", {.bold = true}, w);
    };
    if (scroll.more_above) mark(box.y, kMoreAbove);
    if (scroll.more_below) mark(box.y + box.height - 1, kMoreBelow);
    return box;
}

}  // namespace furrow::app::play
