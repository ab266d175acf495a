// The headless runner's script reader on any bytes: it must not crash or hang; a rejection names the
// file and line in printable text (a script cannot write to the terminal through it); every command
// it accepts is within the limits the runner relies on.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/runner/script.h"
#include "tests/fuzz/fuzz_check.h"

using furrow::fuzz::check;
namespace runner = furrow::app::runner;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const runner::ParseResult parsed = runner::parse_script(text, "fuzz.furrow");
    if (!parsed.script) {
        check(std::string_view(parsed.error).starts_with("fuzz.furrow:"), "a rejection names the file");
        check(furrow::fuzz::printable(parsed.error), "the message is printable");
        return 0;
    }
    constexpr auto most_frames = static_cast<std::int64_t>(runner::kMaxSeconds) * runner::kFramesPerSecond;
    int last_line = 0;
    for (const runner::Command& c : parsed.script->commands) {
        check(c.line > last_line, "commands come in line order");
        last_line = c.line;
        check(c.frames >= 0 && c.frames <= most_frames, "a wait is within a day");
        check(c.x >= -1 && c.x <= 1 && c.z >= -1 && c.z <= 1, "a move is within the stick's range");
    }
    return 0;
}
