#pragma once
// Rich text: a label whose markup tags (<b>, <i>, <color=#c00>, <size=24>, ...) style it rather
// than show, with word wrapping, an overflow mode and a preferred height. It is set in a
// fixed-width cell font: every character is `cell_width` canvas units wide and every line
// `line_height` tall, so the lines a front end draws are the lines measured here. Lines wrap at
// the object's laid-out width (layout.h); without a width they break only at line breaks.

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {

enum class TextOverflow {
    overflow,  // every line shows, running past the box's bottom
    ellipsis,  // lines past the box are cut, the last one shown ends in "…"
    truncate,  // lines past the box are cut
};

class RichText : public Component {
public:
    FURROW_COMPONENT(RichText)
    RichText() = default;
    explicit RichText(std::string initial) : text(std::move(initial)) {}

    std::string text;
    bool rich_text = true;  // tags are markup; off: shown as typed
    bool word_wrapping = false;
    TextOverflow overflow = TextOverflow::overflow;
    float cell_width = 16;
    float line_height = 36;

    // The text as shown: markup removed, "<br>" a line break.
    std::string plain_text() const;
    // Columns of the laid-out width; 0 when there is no width to wrap at.
    std::size_t wrap_columns() const;
    // Every line the text makes at the current width; none for empty text.
    std::vector<std::string> lines() const;
    // The lines inside the box's height, after the overflow mode.
    std::vector<std::string> visible_lines() const;
    // Height all lines take: lines() x line_height.
    float preferred_height() const;
};

}  // namespace furrow::engine
