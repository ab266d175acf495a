#pragma once
// Text from a file, a script or a player, made safe to show: control bytes become \n \t \r or \xHH,
// so the text cannot move the cursor, clear or retitle the terminal it is printed on, nor split one
// line in two. Well-formed UTF-8 passes unchanged, but for the C1 controls (U+0080 to U+009F);
// those, and every byte that is not part of a well-formed sequence (a lone 0x9b is a control
// sequence introducer to an 8-bit terminal), become \xHH.

#include <string>
#include <string_view>

namespace furrow::engine {

// With QUOTE, backslashes and that quote are escaped too, so the text reads back unambiguously
// between such quotes; without it only control bytes are.
std::string escape_text(std::string_view text, char quote = '\0');

}  // namespace furrow::engine
