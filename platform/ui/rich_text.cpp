#include "platform/ui/rich_text.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/ui/layout.h"
#include "platform/ui/text_wrap.h"

namespace furrow::engine {

FURROW_NO_HANDLERS(RichText)

namespace {

// Length of the tag at text[i] ('<'), or 0 when what follows is no tag: "<" then an optional "/",
// a name of letters (or "#" and a colour), an optional "=value", and ">".
std::size_t tag_length(std::string_view text, std::size_t i) {
    std::size_t j = i + 1;
    if (j < text.size() && text[j] == '/') ++j;
    const std::size_t name = j;
    if (j < text.size() && text[j] == '#') ++j;
    while (j < text.size() && (std::isalpha(static_cast<unsigned char>(text[j])) || text[j] == '-'))
        ++j;
    if (j == name) return 0;
    if (j < text.size() && text[j] == '=')
        while (j < text.size() && text[j] != '>' && text[j] != '<' && text[j] != '\n')
            ++j;
    return j < text.size() && text[j] == '>' ? j + 1 - i : 0;
}

void drop_last_cell(std::string& s) {
    while (!s.empty()) {
        const auto byte = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((byte & 0xC0) != 0x80) break;
    }
}

bool is_line_break_tag(std::string_view tag) { return tag == "<br>" || tag == "<br/>"; }

}  // namespace

std::string RichText::plain_text() const {
    if (!rich_text) return text;
    const std::string_view in = text;
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        const std::size_t tag = in[i] == '<' ? tag_length(in, i) : 0;
        if (tag == 0) {
            out += in[i++];
            continue;
        }
        if (is_line_break_tag(in.substr(i, tag))) out += '\n';
        i += tag;
    }
    return out;
}

std::size_t RichText::wrap_columns() const {
    const float width = layout_size(object()).x;
    if (!word_wrapping || width <= 0 || cell_width <= 0) return 0;
    // A box narrower than one cell still holds one character a line.
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(width / cell_width)));
}

std::vector<std::string> RichText::lines() const {
    const std::string shown = plain_text();
    if (shown.empty()) return {};
    return wrap_text(shown, wrap_columns());
}

std::vector<std::string> RichText::visible_lines() const {
    std::vector<std::string> all = lines();
    if (overflow == TextOverflow::overflow || line_height <= 0) return all;
    const float height = layout_size(object()).y;
    const auto fit = static_cast<std::size_t>(std::max(0.0f, std::floor(height / line_height)));
    if (all.size() <= fit) return all;
    all.resize(fit);
    if (overflow == TextOverflow::ellipsis && !all.empty()) {
        std::string& last = all.back();
        const std::size_t columns = wrap_columns();
        // Room for the ellipsis: the last character goes when the line is full.
        if (columns > 0 && text_cells(last) >= columns) drop_last_cell(last);
        last += "\u2026";
    }
    return all;
}

float RichText::preferred_height() const { return static_cast<float>(lines().size()) * line_height; }

}  // namespace furrow::engine
