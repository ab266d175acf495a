#include "app/web/page_bot.h"

#include <utility>

#include "platform/input/input.h"

namespace furrow::app::web {

namespace {

using autoplay::Deed;

autoplay::AutoplaySettings settings_of(const PageAutoplay& options) {
    autoplay::AutoplaySettings settings;
    settings.skip_cutscenes = options.skip_cutscenes;
    settings.max_levels = options.levels;
    return settings;
}

}  // namespace

PageBot::PageBot(GameHost& host, const PageAutoplay& options, play::PlayerLog& messages)
    : host_(host), speed_(options.speed), bot_(host, settings_of(options)) {
    messages.add("The bot plays" + (speed_ > 1 ? " at " + std::to_string(speed_) + " times the pace" : std::string()) +
                 ": press a button or answer a screen to take over");
}

void PageBot::before_frame(play::Recorder& recorder, play::PlayerLog& messages) {
    if (!playing()) return;
    const bool more = bot_.before_frame(out_);
    const Deed& deed = bot_.last_deed();
    switch (deed.kind) {
        case Deed::Kind::tapped: recorder.command("press", deed.what); break;
        case Deed::Kind::allowed_tracking: recorder.command("tracking allow"); break;
        case Deed::Kind::consented: recorder.command("consent-form consent"); break;
        case Deed::Kind::closed_advert: recorder.command("close-ad"); break;
        case Deed::Kind::waited:
        case Deed::Kind::steered: break;
    }
    const engine::Input& input = host_.input();
    recorder.input(input.horizontal(), input.vertical(), input.brake());
    if (deed.kind != Deed::Kind::waited && (deed.kind != last_kind_ || deed.what != last_what_)) {
        last_kind_ = deed.kind;
        last_what_ = deed.what;
        last_ = autoplay::describe(deed);
    }
    tell(messages);
    if (!more) finished(messages);
}

void PageBot::take_over(play::Recorder& recorder, play::PlayerLog& messages) {
    if (!playing()) return;
    bot_.give_up("the player took over");
    const engine::Input& input = host_.input();
    recorder.input(input.horizontal(), input.vertical(), input.brake());
    finished(messages);
}

void PageBot::end(play::PlayerLog& messages) {
    if (!playing()) return;
    bot_.give_up("the game quit");
    finished(messages);
}

void PageBot::finished(play::PlayerLog& messages) {
    for (const std::string& line : autoplay::closing_lines(bot_.result()))
        out_ << line << '\n';
    tell(messages);
    messages.add("The bot is done: play on by hand");
}

void PageBot::tell(play::PlayerLog& messages) {
    std::string text = out_.str();
    if (text.empty()) return;
    out_.str({});
    std::istringstream lines(std::move(text));
    for (std::string line; std::getline(lines, line);) {
        messages.add("Bot: " + line);
        lines_.push_back(std::move(line));
    }
}

}  // namespace furrow::app::web
