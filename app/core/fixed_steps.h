#pragma once
// Real time turned into frames of exactly 1/60 s, as many as have come due since the last look,
// so a session plays the frames its recording replays: the play core's real_time() steps the
// game through one of these for the terminal's loop and the page's animation frames alike.
//
//     steps.add(seconds_since_last_look, held);
//     while (!held && steps.take()) session.advance(FixedSteps::kFrameSeconds);
//
// or, stepping what is due at once and counting what was stepped:
//
//     steps.stepped(session.advance(FixedSteps::kFrameSeconds, steps.due()));
//
// While the front end holds the game (a screen of its own is up), real time owes it nothing. A
// stall (a suspended terminal, a hidden tab, a slow save) owes at most kMaxOwedSeconds, never a
// burst of catching-up frames.

#include <algorithm>

namespace furrow::app::core {

class FixedSteps {
public:
    static constexpr double kFrameSeconds = 1.0 / 60;
    static constexpr double kMaxOwedSeconds = 0.25;

    void add(double seconds, bool held) {
        if (!held && seconds > 0) owed_ = std::min(owed_ + seconds, kMaxOwedSeconds);
    }
    // One frame is due: true, and it is counted as stepped.
    bool take() {
        if (owed_ < kFrameSeconds) return false;
        owed_ -= kFrameSeconds;
        return true;
    }
    // The frames due now, all of them.
    int due() const { return owed_ < kFrameSeconds ? 0 : static_cast<int>(owed_ / kFrameSeconds); }
    // Frames stepped, due or not: one stepped ahead of real time (a key waiting for the game's
    // answer to the key before it) is taken from what the next looks owe.
    void stepped(int frames) { owed_ -= frames * kFrameSeconds; }
    double owed() const { return owed_; }

private:
    double owed_ = 0;
};

}  // namespace furrow::app::core
