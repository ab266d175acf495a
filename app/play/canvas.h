#pragma once
// A character grid with colours: what one frame of the terminal game looks like. The view code
// draws into it and the tests read it; the curses layer only copies it to the screen.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/utf8.h"

namespace furrow::app::play {

using core::decode_utf8;
using core::encode_utf8;

enum class Colour : std::uint8_t { normal, black, red, green, yellow, blue, magenta, cyan, white };
inline constexpr int kColourCount = 9;

// A material's colour name ("green", "dark green", "brown", "grey") to the terminal's palette;
// an unknown name draws in the terminal's normal colour.
Colour colour_named(std::string_view name);

struct Style {
    Colour fg = Colour::normal;
    bool bold = false;
    bool dim = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const Style&, const Style&) = default;
};

struct Cell {
    char32_t ch = U' ';
    Style style;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Word-wraps text to lines of at most `width` code points; words longer than that are cut.
std::vector<std::u32string> wrap(std::string_view text, int width);

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(int cx, int cy) const { return cx >= x && cy >= y && cx < x + width && cy < y + height; }
};

class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    Rect bounds() const { return {0, 0, width_, height_}; }

    // Outside the grid: ignored on write, a blank cell on read.
    void put(int x, int y, char32_t ch, Style style = {});
    const Cell& at(int x, int y) const;
    // Writes from x, clipped to `max_width` columns (and the grid); returns the columns written.
    int text(int x, int y, std::string_view utf8, Style style = {}, int max_width = -1);
    int text(int x, int y, std::u32string_view chars, Style style = {}, int max_width = -1);
    void fill(Rect r, char32_t ch = U' ', Style style = {});
    // A frame around r, its inside cleared.
    void box(Rect r, Style style = {});

    // One row as UTF-8, trailing blanks dropped: for tests and the end-to-end check.
    std::string row(int y) const;
    // Every row, each ending in a newline.
    std::string dump() const;
    // The first row holding `needle`, or -1.
    int find_row(std::string_view needle) const;

    friend bool operator==(const Canvas&, const Canvas&) = default;

private:
    int width_, height_;
    std::vector<Cell> cells_;
};

}  // namespace furrow::app::play
