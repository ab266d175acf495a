#include "game/Text_Animation.h"

#include <cmath>

namespace furrow {

FURROW_NO_HANDLERS(Text_Animation)

namespace {

// Bytes of the UTF-8 sequence at the start of `rest`, and the UTF-16 units it makes. A stray
// byte (a continuation or invalid lead byte, or a lead byte without its continuations) counts as
// one of each, so damaged text still types out.
struct CharSize {
    std::size_t bytes;
    std::size_t units;
};

CharSize char_size(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest.front());
    CharSize s{1, 1};
    if (lead >= 0xC0 && lead < 0xE0)
        s = {2, 1};
    else if (lead >= 0xE0 && lead < 0xF0)
        s = {3, 1};
    else if (lead >= 0xF0 && lead < 0xF8)
        s = {4, 2};
    if (s.bytes > rest.size()) return {1, 1};
    for (std::size_t i = 1; i < s.bytes; ++i)
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) return {1, 1};
    return s;
}

}  // namespace

std::size_t utf16_length(std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const CharSize s = char_size(text.substr(i));
        i += s.bytes;
        units += s.units;
    }
    return units;
}

std::string_view utf16_prefix(std::string_view text, std::size_t units) {
    std::size_t i = 0;
    std::size_t taken = 0;
    while (i < text.size()) {
        const CharSize s = char_size(text.substr(i));
        if (taken + s.units > units) break;
        i += s.bytes;
        taken += s.units;
    }
    return text.substr(0, i);
}

void Text_Animation::on_first_frame() {
    timeElapsed = 0;
    textComponent->text.clear();
}

void Text_Animation::on_update() {
    const std::size_t length = utf16_length(targetText);
    if (timeElapsed < static_cast<float>(length)) {
        timeElapsed += animationSpeed * static_cast<float>(engine().delta_time());
        const float typed = std::floor(timeElapsed);
        const std::size_t n =
            typed <= 0 ? 0 : (typed >= static_cast<float>(length) ? length : static_cast<std::size_t>(typed));
        // Into the label's own buffer: a new string each frame would allocate.
        textComponent->text.assign(utf16_prefix(targetText, n));
    } else if (textComponent->text != targetText) {
        textComponent->text = targetText;
    }
}

}  // namespace furrow
