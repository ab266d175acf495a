/*
 * Keeps one frame as a flat array of cells, row after row. Drawing ends in put and reading goes
 * through at, and both check the bounds, so shapes and text may hang over the edge without checks
 * of their own. UTF-8 is decoded on the way in and encoded again when a row is read back as text.
 */
#include "app/play/canvas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "platform/ui/text_wrap.h"

namespace furrow::app::play {

namespace {

std::string lower(std::string_view s) {
    std::string out;
    // Dropping separators makes "Dark Green", "dark_green" and "dark-green" all "darkgreen". The
    // cast matters because tolower is undefined for negative char values.
    for (char c : s)
        if (c != ' ' && c != '_' && c != '-') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Colour colour_named(std::string_view name) {
    // Names must be written as lower() leaves them, without capitals or separators, or they can
    // never match.
    static const std::array<std::pair<std::string_view, Colour>, 22> names{{
        {"black", Colour::black},    {"red", Colour::red},         {"darkred", Colour::red},
        {"green", Colour::green},    {"darkgreen", Colour::green}, {"lime", Colour::green},
        {"olive", Colour::green},    {"yellow", Colour::yellow},   {"gold", Colour::yellow},
        {"wheat", Colour::yellow},   {"brown", Colour::yellow},    {"orange", Colour::yellow},
        {"blue", Colour::blue},      {"navy", Colour::blue},       {"magenta", Colour::magenta},
        {"purple", Colour::magenta}, {"pink", Colour::magenta},    {"cyan", Colour::cyan},
        {"water", Colour::cyan},     {"white", Colour::white},     {"grey", Colour::white},
        {"gray", Colour::white},
    }};
    const std::string key = lower(name);
    for (const auto& [n, c] : names)
        if (key == n) return c;
    return Colour::normal;
}

std::vector<std::u32string> wrap(std::string_view text, int width) {
    std::vector<std::u32string> lines;
    // Must come before the cast below, which would turn a negative width into a huge one.
    if (width <= 0) return lines;
    for (const std::string& line : engine::wrap_text(text, static_cast<std::size_t>(width)))
        lines.push_back(decode_utf8(line));
    return lines;
}

// cells_ is sized from the clamped members, so they must stay declared ahead of it. A negative
// size gives an empty grid.
Canvas::Canvas(int width, int height)
    : width_(std::max(0, width)),
      height_(std::max(0, height)),
      cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

void Canvas::put(int x, int y, char32_t ch, Style style) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Row by row: on a grid 80 wide, column 3 of row 2 is cell 2 * 80 + 3 = 163.
    cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = {ch, style};
}

const Cell& Canvas::at(int x, int y) const {
    // Static, so the reference returned for a place outside the grid stays valid.
    static const Cell blank;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return blank;
    return cells_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

int Canvas::text(int x, int y, std::string_view utf8, Style style, int max_width) {
    return text(x, y, decode_utf8(utf8), style, max_width);
}

int Canvas::text(int x, int y, std::u32string_view chars, Style style, int max_width) {
    int n = static_cast<int>(chars.size());
    // Zero writes nothing; a negative limit, the default, leaves only the grid's edge to cut the
    // text.
    if (max_width >= 0) n = std::min(n, max_width);
    for (int i = 0; i < n; ++i) {
        const char32_t c = chars[static_cast<std::size_t>(i)];
        // Control characters would move the terminal's cursor.
        put(x + i, y, c < U' ' ? U' ' : c, style);
    }
    return n;
}

void Canvas::fill(Rect r, char32_t ch, Style style) {
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            put(x, y, ch, style);
}

void Canvas::box(Rect r, Style style) {
    // Anything smaller has no room for four separate corners and draws nothing.
    if (r.width < 2 || r.height < 2) return;
    // Clears what was inside, so a box has to be drawn before its contents.
    fill({r.x + 1, r.y + 1, r.width - 2, r.height - 2});
    const int right = r.x + r.width - 1, bottom = r.y + r.height - 1;
    // The edges stop short of the corners, which are set last; a 2 by 2 box is corners alone.
    for (int x = r.x + 1; x < right; ++x)
        put(x, r.y, U'-', style), put(x, bottom, U'-', style);
    for (int y = r.y + 1; y < bottom; ++y)
        put(r.x, y, U'|', style), put(right, y, U'|', style);
    put(r.x, r.y, U'+', style);
    put(right, r.y, U'+', style);
    put(r.x, bottom, U'+', style);
    put(right, bottom, U'+', style);
}

std::string Canvas::row(int y) const {
    std::u32string line;
    for (int x = 0; x < width_; ++x)
        line += at(x, y).ch;
    // Only the character counts, so a styled blank at the end is dropped as well.
    while (!line.empty() && line.back() == U' ')
        line.pop_back();
    return encode_utf8(line);
}

std::string Canvas::dump() const {
    std::string out;
    for (int y = 0; y < height_; ++y)
        out += row(y) + "\n";
    return out;
}

int Canvas::find_row(std::string_view needle) const {
    for (int y = 0; y < height_; ++y)
        if (row(y).find(needle) != std::string::npos) return y;
    return -1;
}

}  // namespace furrow::app::play
