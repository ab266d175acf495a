#pragma once
// The career bot as the page runs it (`?autoplay`): the bot of `furrow autoplay`, driven one frame
// at a time by the page's own steps, from the saved progress as it stands. It plays through the
// inputs a player has, and they are recorded as a player's (its taps as presses, its answers to
// the phone's screens; its stick and brake go to the play core as a player's would), so a bot's
// visit replays natively as any other. Its lines ("level 1 completed in 147.4 s, coins 2000",
// "stopped: ...") are told as player messages.
//
// While it plays, the page steps `speed` frames for every 1/60 s of real time, as far as it keeps
// up: a slow page plays the bot slower rather than freezing its drawing. A press or an
// answer of the player's takes the game over from it; once it is done, by either way, the page
// plays on by hand at the usual pace.

#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay/autoplayer.h"
#include "app/game_host.h"
#include "app/page_options.h"
#include "app/core/play_core.h"
#include "app/core/recorder.h"

namespace furrow::app::web {

class PageBot {
public:
    // While it plays, an animation frame steps at most this many 1/60 s of real time at its pace
    // and owes nothing past them.
    static constexpr int kMostTicks = 2;

    // Must not outlive the host. Tells the player that the bot plays and how to take over.
    PageBot(GameHost& host, const PageAutoplay& options, core::PlayCore& core);

    // Before each frame the page steps: the bot looks, decides and acts, and what it did is
    // recorded.
    void before_frame(core::PlayCore& core, core::Recorder& recorder);
    // The player acted: the bot stops, saying so, and lets go of the stick.
    void take_over(core::PlayCore& core);
    // The game is shutting down under it.
    void end(core::PlayCore& core);

    bool playing() const { return !bot_.done(); }
    int speed() const { return speed_; }
    // Frames to step for each 1/60 s of real time: the bot's pace while it plays.
    int frames_per_step() const { return playing() ? speed_ : 1; }
    // What it last did besides waiting ("tapped yesButton"); empty before it did anything.
    const std::string& last() const { return last_; }
    // Its lines so far, oldest first.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    void finished(core::PlayCore& core);
    // Moves what the bot printed into its lines and the player's messages.
    void tell(core::PlayCore& core);

    GameHost& host_;
    int speed_;
    autoplay::Autoplayer bot_;
    std::ostringstream out_;
    std::vector<std::string> lines_;
    std::string last_, last_what_;
    autoplay::Deed::Kind last_kind_ = autoplay::Deed::Kind::waited;
};

}  // namespace furrow::app::web
