#pragma once
// Text measured in cells of a fixed-width font: one code point of UTF-8 is one cell. Shared by
// the rich-text component's line breaking and the front ends that draw it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace furrow::engine {

// Code points in `text`; a broken UTF-8 sequence counts one per byte.
std::size_t text_cells(std::string_view text);

// The lines `text` makes: broken at each '\n', and, with a width, word-wrapped to at most that
// many cells. Spacing inside a line is kept, a paragraph's indent included (as far as it leaves
// room for its first word); spaces where a line breaks are dropped; a word longer than the width
// is cut. Width 0 breaks only at '\n'.
std::vector<std::string> wrap_text(std::string_view text, std::size_t width);

}  // namespace furrow::engine
