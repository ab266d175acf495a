#pragma once
// Text from a file, a script or a player, made safe to show: control bytes become \n \t \r or \xHH,
// so the text cannot move the cursor, clear or retitle the terminal it is printed on, nor split one
// line in two. Bytes from 0x80 up (UTF-8) pass unchanged.

#include <string>
#include <string_view>

namespace furrow::engine {

// With QUOTE, backslashes and that quote are escaped too, so the text reads back unambiguously
// between such quotes; without it only control bytes are.
std::string escape_text(std::string_view text, char quote = '\0');

}  // namespace furrow::engine
