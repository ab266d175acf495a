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
        check(c.def != nullptr && c.args.size() <= c.def->args.size(), "a command is a registry entry");
        check(c.line > last_line, "commands come in line order");
        last_line = c.line;
        for (std::size_t i = 0; i < c.args.size(); ++i) {
            const runner::Arg& arg = c.args[i];
            switch (c.def->args[i].kind) {
                case runner::ArgKind::seconds:
                case runner::ArgKind::frames:
                    check(arg.number >= 0 && arg.number <= most_frames, "a wait is within a day");
                    break;
                case runner::ArgKind::count: check(arg.number >= 0, "a count is not negative"); break;
                case runner::ArgKind::axis: check(arg.real >= -1 && arg.real <= 1, "a stick is within range"); break;
                case runner::ArgKind::name:
                case runner::ArgKind::search: check(!arg.text.empty(), "a name is not empty"); break;
                case runner::ArgKind::handler:
                    check(!arg.text.empty() && !arg.member.empty(), "CLASS.HANDLER has both");
                    break;
                default: break;
            }
        }
    }
    return 0;
}
