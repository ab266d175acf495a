#pragma once
// Text as code points: the front ends count and draw it a code point a cell.

#include <string>
#include <string_view>

namespace furrow::app::core {

// Decodes UTF-8 into code points; a broken sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view text);
std::string encode_utf8(std::u32string_view text);

}  // namespace furrow::app::core
