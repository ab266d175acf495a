#pragma once
// The headless runner's input scripts: one command per line, read whole before anything runs so a
// mistake on line 40 is reported before line 1 has touched the saved progress.
//
//     # comment; blank lines are ignored
//     wait SECONDS                 frames N
//     press NAME                   call CLASS.HANDLER [INT]
//     set-pref KEY VALUE           expect-pref KEY VALUE
//     expect-scene NAME|INDEX      expect-active NAME         expect-inactive NAME
//     expect-text NAME TEXT        expect-log TEXT            expect-no-log TEXT
//     move X Z SECONDS             goto NAME [SECONDS]
//     network on|off               background                 foreground          quit
//
// Arguments are separated by spaces or tabs. Any argument may be double-quoted, with \" and \\ as
// its only escapes; a quoted VALUE is always text, a quoted scene is always a name. A `#` that
// begins an argument starts a comment to the end of the line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::app::runner {

inline constexpr int kFramesPerSecond = 60;
// Longest wait, move or goto: a day of game time. Beyond that a number is a typo, not a plan.
inline constexpr double kMaxSeconds = 86400;
inline constexpr double kDefaultGotoSeconds = 120;
// Far beyond any script a person writes; what keeps a device or an endless pipe from filling memory.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

enum class CommandKind {
    wait,
    frames,
    press,
    set_pref,
    expect_scene,
    expect_active,
    expect_inactive,
    expect_text,
    expect_pref,
    expect_log,
    expect_no_log,
    call,
    quit,
    move,
    go_to,
    network,
    background,
    foreground,
};

// As written in scripts: "wait", "expect-pref", "goto".
std::string_view command_name(CommandKind kind);

struct Command {
    CommandKind kind = CommandKind::quit;
    int line = 0;
    std::string name;                      // object, pref key, or component class for call
    std::string handler;                   // call
    std::optional<std::int32_t> argument;  // call
    engine::PrefsValue value;              // set-pref, expect-pref
    SceneRef scene;                        // expect-scene
    std::string text;                      // expect-text, expect-log, expect-no-log
    std::int64_t frames = 0;               // wait, frames, move; goto's time limit
    float x = 0, z = 0;                    // move
    bool on = false;                       // network
};

struct Script {
    std::string file;  // as named on the command line, control bytes escaped; messages start with it
    std::vector<Command> commands;
};

struct ParseResult {
    std::optional<Script> script;
    std::string error;  // "FILE:LINE: what is wrong", set when script is empty
};

ParseResult parse_script(std::string_view text, std::string file);

// round(seconds * 60): `wait 1.0` is exactly 60 frames.
std::int64_t seconds_to_frames(double seconds);

}  // namespace furrow::app::runner
