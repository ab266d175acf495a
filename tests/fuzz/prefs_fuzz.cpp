// The saved progress reader on any bytes: it must not crash, hang or read out of bounds; a rejection
// names a line and says why in printable text; whatever it accepts, the writer writes back to text
// that reads as the same values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/prefs_format.h"
#include "tests/fuzz/fuzz_check.h"

using furrow::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const furrow::engine::PrefsParse parsed = furrow::engine::parse_prefs(text);
    if (parsed.line != 0) {
        check(parsed.values.empty(), "a rejected file yields no values");
        check(!parsed.error.empty(), "a rejection says why");
        check(furrow::fuzz::printable(parsed.error), "the reason is printable");
        return 0;
    }
    check(parsed.error.empty(), "an accepted file has no error");
    const std::string written = furrow::engine::format_prefs(parsed.values);
    const furrow::engine::PrefsParse again = furrow::engine::parse_prefs(written);
    check(again.line == 0, "what the writer writes reads back");
    check(again.values == parsed.values, "and holds the same values");
    check(furrow::engine::format_prefs(again.values) == written, "and writes the same bytes again");
    return 0;
}
