#pragma once
// The headless runner's input scripts: one command per line, read whole before anything runs so a
// mistake on line 40 is reported before line 1 has touched the saved progress. Which commands
// there are and what arguments each takes is the registry's (commands.h); this reads the lines.
//
//     # comment; blank lines are ignored
//     wait 1.0
//     press skipButton
//     expect-text TimerTxt " 05:59"
//
// Arguments are separated by spaces or tabs. Any argument may be double-quoted, with \" and \\ as
// its only escapes; a quoted VALUE is always text, a quoted scene is always a name. A `#` that
// begins an argument starts a comment to the end of the line. A first line starting "#!furrow run"
// is a recording's header (app/recording.h), read for the device it names.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/recording.h"
#include "app/runner/commands.h"

namespace furrow::app::runner {

// Far beyond any script a person writes; what keeps a device or an endless pipe from filling memory.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

struct Script {
    std::string file;  // as named on the command line, control bytes escaped; messages start with it
    std::vector<Command> commands;
    // A recording's first line (app/recording.h): the device it was made on.
    std::optional<RecordedDevice> recorded;
};

struct ParseResult {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: what is wrong", set when script is empty
};

ParseResult parse_script(std::string_view text, std::string file);

}  // namespace furrow::app::runner
