#pragma once
// The curses screen for the lifetime of one object: set up on construction, and the terminal
// given back on destruction however the game ends (a return, an exception unwinding through it).
// SIGINT, SIGTERM and SIGHUP only raise a flag the game loop reads, so those too end through the
// destructor, after the game has shut down and saved.

#include <vector>

#include "app/play/canvas.h"
#include "app/play/keys.h"

namespace furrow::app::play {

class Terminal {
public:
    Terminal();
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Every key waiting, without blocking.
    std::vector<Key> read_keys();
    void draw(const Canvas& canvas);
    int width() const;
    int height() const;

    // The signal that asked the game to stop, or 0.
    static int stop_signal();
};

}  // namespace furrow::app::play
