/*
 * Runs the career bot one frame at a time, recording its taps and answers as commands and handing
 * its stick and brake to the core. What it prints gathers in out_, which tell() empties into its
 * lines and the player's messages. It stops by itself, by take_over() or by end(), and each way
 * goes through finished().
 */
#include "app/web/page_bot.h"

#include <utility>

#include "platform/input/input.h"

namespace furrow::app::web {

namespace {

using autoplay::Deed;

// The speed is left out, as the page applies it by stepping more frames.
autoplay::AutoplaySettings settings_of(const PageAutoplay& options) {
    autoplay::AutoplaySettings settings;
    settings.skip_cutscenes = options.skip_cutscenes;
    settings.max_levels = options.levels;
    return settings;
}

}  // namespace

PageBot::PageBot(GameHost& host, const PageAutoplay& options, core::PlayCore& core)
    : host_(host), speed_(options.speed), bot_(host, settings_of(options)) {
    core.note("The bot plays" + (speed_ > 1 ? " at " + std::to_string(speed_) + " times the pace" : std::string()) +
                 ": press a button or answer a screen to take over");
}

void PageBot::before_frame(core::PlayCore& core, core::Recorder& recorder) {
    if (!playing()) return;
    const bool more = bot_.before_frame(out_);
    const Deed& deed = bot_.last_deed();
    switch (deed.kind) {
        case Deed::Kind::tapped: recorder.command("press", deed.what); break;
        case Deed::Kind::allowed_tracking: recorder.command("tracking allow"); break;
        case Deed::Kind::consented: recorder.command("consent-form consent"); break;
        case Deed::Kind::closed_advert: recorder.command("close-ad"); break;
        // Nothing is written for these: the steering is recorded by the core.
        case Deed::Kind::waited:
        case Deed::Kind::steered: break;
    }
    // The core sets the game's input before each frame, and records it.
    const engine::Input& input = host_.input();
    core.stick(input.horizontal(), input.vertical());
    core.brake(input.brake());
    // The text is built again only for a new deed, and waiting keeps the last one.
    if (deed.kind != Deed::Kind::waited && (deed.kind != last_kind_ || deed.what != last_what_)) {
        last_kind_ = deed.kind;
        last_what_ = deed.what;
        last_ = autoplay::describe(deed);
    }
    tell(core);
    // Comes last, so the final deed is recorded and told before the closing lines.
    if (!more) finished(core);
}

void PageBot::take_over(core::PlayCore& core) {
    if (!playing()) return;
    bot_.give_up("the player took over");
    // Otherwise the bot's last steering would stay held under the player.
    core.stick(0, 0);
    core.brake(false);
    finished(core);
}

void PageBot::end(core::PlayCore& core) {
    if (!playing()) return;
    bot_.give_up("the game quit");
    finished(core);
}

void PageBot::finished(core::PlayCore& core) {
    for (const std::string& line : autoplay::closing_lines(bot_.result()))
        out_ << line << '\n';
    tell(core);
    core.note("The bot is done: play on by hand");
}

void PageBot::tell(core::PlayCore& core) {
    std::string text = out_.str();
    if (text.empty()) return;
    // Emptied first, so no line is told twice.
    out_.str({});
    std::istringstream lines(std::move(text));
    for (std::string line; std::getline(lines, line);) {
        core.note("Bot: " + line);
        lines_.push_back(std::move(line));
    }
}

}  // namespace furrow::app::web
