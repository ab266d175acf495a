#pragma once
// The headless runner's commands, in one registry: each entry is a command's name, the shape of
// its arguments, its help line, whether it advances time, and its action. The script reader checks
// every line against the shapes before anything runs; `furrow run --help` lists the entries; the
// runner calls the action between two frames.
//
// Adding a command is one entry in the table of commands.cpp:
//
//     {"brake", {{"on|off", ArgKind::choice}}, "holds the brake on or lets it go", kBetweenFrames,
//      [](ScriptRunner& run, const Command& c) {
//          run.host().input().set_brake(c.text(0) == "on");
//          return ok();
//      }},
//
// An action reads its arguments already checked and converted (seconds as frames, a scene as a
// build index or name), reaches the game through ScriptRunner (the host, the log window, frames),
// and answers with an Outcome: ok(), fail("expected ..., got ...") or quit(). Only an action whose
// entry says kAdvancesTime may run frames (ScriptRunner refuses the others). The README's command
// list names every entry, and a test holds it to the table. A new kind of argument is a member of
// ArgKind here and its check in read_arg (script.cpp), where the messages for malformed ones live.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_host.h"
#include "app/in_quotes.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::app::runner {

class ScriptRunner;

inline constexpr int kFramesPerSecond = 60;
// Longest wait, move, hold or goto: a day of game time. Beyond that a number is a typo, not a plan.
inline constexpr double kMaxSeconds = 86400;
// Longest step of the wall clock: a year, enough for any expiry the game knows.
inline constexpr double kMaxClockSeconds = 366 * 86400.0;

// The kinds of argument a command can take, each checked and converted when the script is read.
enum class ArgKind {
    seconds,     // 0 to a day, a decimal number: number() is frames, round(SECONDS x 60)
    frames,      // N: whole frames, 0 to a day's worth
    count,       // N: a whole number from 0
    axis,        // -1 to 1: real()
    name,        // a non-empty word: an object's name, a key
    text,        // any text, the empty text too
    search,      // non-empty text to look for
    integer,     // a 32-bit integer: number()
    pref_value,  // an integer unless quoted: value()
    scene,       // a build index, or a name (always a name when quoted): scene()
    handler,     // CLASS.HANDLER: text() is the class, member() the handler
    field,       // CLASS.PATH (FIELD, FIELD[INDEX], RECORD.FIELD): text() is the class, member() the path
    clock_step,  // +SECONDS, up to a year: number() is whole milliseconds
    choice,      // one of the words its label lists ("on|off"): text()
};

struct ArgDef {
    std::string_view label;  // as the usage and the messages show it: "SECONDS", "on|off"
    ArgKind kind;
    bool optional = false;  // only the last arguments may be
};

// One argument as read from the script.
struct Arg {
    std::string text;  // as written, unquoted
    bool quoted = false;
    std::int64_t number = 0;  // seconds and frames as frames, count, integer
    float real = 0;           // axis
    engine::PrefsValue value;
    SceneRef scene;
    std::string member;  // handler
};

struct CommandDef;

struct Command {
    const CommandDef* def = nullptr;
    int line = 0;
    std::vector<Arg> args;

    std::string_view name() const;
    bool has(std::size_t i) const { return i < args.size(); }
    const std::string& text(std::size_t i) const { return args.at(i).text; }
    std::int64_t number(std::size_t i) const { return args.at(i).number; }
};

enum class Status { next, failed, quit };
struct Outcome {
    Status status = Status::next;
    std::string message;  // for failed: "expected ..., got ..."
};
inline Outcome ok() { return {}; }
inline Outcome fail(std::string message) { return {Status::failed, std::move(message)}; }
inline Outcome quit() { return {Status::quit, {}}; }

using Action = Outcome (*)(ScriptRunner& run, const Command& command);

inline constexpr bool kAdvancesTime = true;
inline constexpr bool kBetweenFrames = false;

struct CommandDef {
    std::string_view name;
    std::vector<ArgDef> args;
    std::string_view help;  // one line for --help, lower case, no full stop
    bool advances_time = false;
    Action run = nullptr;

    // "NAME [SECONDS]"; empty for no arguments.
    std::string usage() const;
};

// Every command, in the order --help lists them.
const std::vector<CommandDef>& commands();
const CommandDef* find_command(std::string_view name);

// round(seconds * 60): `wait 1.0` is exactly 60 frames.
std::int64_t seconds_to_frames(double seconds);

// Messages quote a name or a word from the script with in_quotes (app/in_quotes.h): escaped.

}  // namespace furrow::app::runner
