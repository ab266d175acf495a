/*
 * Breaks UTF-8 text into lines by counting cells, without cutting inside a well-formed code point.
 * wrap_text splits at line breaks and hands each paragraph to wrap_paragraph, which takes a run of
 * spaces and the word after it, and decides whether both still fit. Measuring and cutting both
 * step through cell_bytes, so they agree on what a cell is, broken bytes included.
 */
#include "platform/ui/text_wrap.h"

#include <utility>

namespace furrow::engine {

namespace {

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Byte length of the code point starting at text[i].
std::size_t cell_bytes(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t want = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 1;
    std::size_t n = 1;
    while (n < want && i + n < text.size() && continuation(static_cast<unsigned char>(text[i + n])))
        ++n;
    // A sequence cut short counts its lead byte alone: E2 82 followed by "a" gives 1, and 82 then
    // gives 1 too. The result is at least 1, so loops that step by it end.
    return n == want ? n : 1;
}

// Splits `word` so that the first part holds `cells` cells.
std::pair<std::string_view, std::string_view> split_cells(std::string_view word, std::size_t cells) {
    std::size_t i = 0;
    for (std::size_t c = 0; c < cells && i < word.size(); ++c)
        i += cell_bytes(word, i);
    return {word.substr(0, i), word.substr(i)};
}

void wrap_paragraph(std::string_view paragraph, std::size_t width, std::vector<std::string>& lines) {
    std::string line;
    std::size_t line_cells = 0;
    std::size_t i = 0;
    bool first = true;
    while (i < paragraph.size()) {
        std::size_t gap = 0;
        while (i < paragraph.size() && paragraph[i] == ' ')
            ++i, ++gap;
        std::size_t end = i;
        while (end < paragraph.size() && paragraph[end] != ' ')
            ++end;
        std::string_view word = paragraph.substr(i, end - i);
        i = end;
        // Only trailing spaces were left, and they are dropped.
        if (word.empty()) break;
        // The paragraph's indent stays while the first word still fits after it.
        const bool indent = first && gap + text_cells(word) <= width;
        first = false;
        if (line.empty() && !indent) gap = 0;
        std::size_t cells = text_cells(word);
        // With width 5, "ab cdefghij" pushes "ab", then "cdefg", and leaves "hij" on the open
        // line, where a following word can join it.
        while (cells > width) {
            if (!line.empty()) lines.push_back(std::exchange(line, {}));
            const auto [head, rest] = split_cells(word, width);
            lines.emplace_back(head);
            word = rest;
            cells -= width;
            line_cells = 0;
            gap = 0;
        }
        // Width 9 takes "hello big" exactly (5 + 1 + 3); "world" then starts a new line without
        // its gap.
        if (line_cells > 0 && line_cells + gap + cells > width) {
            lines.push_back(std::exchange(line, {}));
            line_cells = 0;
            gap = 0;
        }
        line.append(gap, ' ');
        line += word;
        line_cells += gap + cells;
    }
    // An empty or all-space paragraph still yields one empty line, so blank lines survive.
    if (!line.empty() || lines.empty()) lines.push_back(std::move(line));
}

}  // namespace

std::size_t text_cells(std::string_view text) {
    std::size_t cells = 0;
    for (std::size_t i = 0; i < text.size(); i += cell_bytes(text, i))
        ++cells;
    return cells;
}

std::vector<std::string> wrap_text(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (width == 0) {
            lines.emplace_back(paragraph);
        } else {
            std::vector<std::string> wrapped;
            wrap_paragraph(paragraph, width, wrapped);
            for (std::string& l : wrapped)
                lines.push_back(std::move(l));
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace furrow::engine
