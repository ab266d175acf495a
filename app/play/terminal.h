#pragma once
// The curses screen for the lifetime of one object. Colour only where the terminal has it and
// NO_COLOR is unset or empty; characters beyond ASCII (the map's arrows) where the locale is
// UTF-8, else ASCII stand-ins. The map stays legible without colour: every kind has its own glyph.
//
// Set up on construction, and the terminal
// given back on destruction however the game ends (a return, an exception unwinding through it).
// A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) gives the terminal back too,
// from the signal handler, before the process dies of it: nothing is saved then, since the state
// that crashed is not worth keeping over the last save. Ctrl-Z (SIGTSTP) is curses' own: it gives
// the terminal back, stops the game, and on SIGCONT takes the terminal again and repaints it; the
// game's clock owes nothing for the time it stood stopped.

#include <chrono>
#include <string>
#include <vector>

#include "app/core/keys.h"
#include "app/play/canvas.h"

namespace furrow::app::play {

using core::Key;

class Terminal {
public:
    // Why the terminal on standard output cannot show the game (its type unknown, or one that
    // cannot move its cursor, as TERM=dumb), or an empty string when it can. Asked before the
    // screen is set up: curses on such a terminal draws nothing, and the player would face a blank
    // screen while the game runs.
    static std::string unusable();

    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Every key waiting, without blocking.
    std::vector<Key> read_keys();
    // Until a key is waiting or `timeout` has passed; a signal (a resize, a stop) ends it too.
    void wait_for_key(std::chrono::milliseconds timeout) const;
    void draw(const Canvas& canvas);
    int width() const;
    int height() const;
};

// For its lifetime, every catchable signal whose default would end the process, apart from the
// crashes (SIGINT from Ctrl-C, SIGQUIT from Ctrl-\, SIGHUP when the terminal closes, SIGTERM, and
// the rest: SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO, the
// real-time signals...), only raises a flag the game loop reads, so the game shuts down, saves and
// gives the terminal back before it exits with 128 + the signal's number. Held from before the
// screen is set up until after the last save, so a second signal cannot cut the save short.
// Before Terminal: curses leaves alone the signals a program already handles.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The last signal that asked the game to stop, or 0.
    static int caught();
};

}  // namespace furrow::app::play
