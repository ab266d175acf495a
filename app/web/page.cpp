#include "app/web/page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "app/page_options.h"
#include "app/play/phone_view.h"
#include "app/runner/runner.h"
#include "app/web/page_bot.h"
#include "platform/ads/ad_network.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/pointer_trigger.h"
#include "platform/ui/ui.h"
#include "scenes/build_list.h"
#include "scenes/description.h"

namespace furrow::app::web {

namespace {

using nlohmann::json;

// The player messages scene_json() carries: the latest, oldest first.
constexpr std::size_t kMessagesShown = 8;

std::string_view screen_name(play::PhoneScreen screen) {
    switch (screen) {
        case play::PhoneScreen::none: return "none";
        case play::PhoneScreen::background: return "background";
        case play::PhoneScreen::tracking: return "tracking";
        case play::PhoneScreen::consent_form: return "consent_form";
        case play::PhoneScreen::privacy_options: return "privacy_options";
        case play::PhoneScreen::advert: return "advert";
    }
    return "none";
}

std::string_view quit_name(QuitState state) {
    switch (state) {
        case QuitState::playing: return "playing";
        case QuitState::asking: return "asking";
        case QuitState::saving: return "saving";
        case QuitState::done: return "done";
    }
    return "playing";
}

// Each phone screen's answers: the word the page gives, the key the terminal's player presses for
// it, and the line a recording holds.
struct PhoneAnswer {
    play::PhoneScreen screen;
    std::string_view word;
    char key;
    std::string_view recorded;
};
constexpr PhoneAnswer kPhoneAnswers[] = {
    {play::PhoneScreen::advert, "close-ad", 0, "close-ad"},
    {play::PhoneScreen::consent_form, "consent", 'y', "consent-form consent"},
    {play::PhoneScreen::consent_form, "decline", 'n', "consent-form decline"},
    {play::PhoneScreen::privacy_options, "consent", 'y', "consent-form consent"},
    {play::PhoneScreen::privacy_options, "decline", 'n', "consent-form decline"},
    {play::PhoneScreen::tracking, "allow", 'y', "tracking allow"},
    {play::PhoneScreen::tracking, "deny", 'n', "tracking deny"},
};

json buttons_json(const std::vector<play::ButtonView>& buttons) {
    json out = json::array();
    for (const play::ButtonView& b : buttons) {
        const engine::Button* button = b.button.get();
        if (!button) continue;
        out.push_back({{"name", button->object().name()},
                       {"caption", b.label},
                       {"pressable", b.clickable},
                       {"held", b.held},
                       {"locked", b.locked},
                       {"chosen", b.chosen},
                       {"lit", b.lit}});
    }
    return out;
}

json elements_json(const play::ElementsView& elements, json into) {
    into["labels"] = json::array();
    for (const play::LabelView& l : elements.labels)
        into["labels"].push_back({{"name", l.name}, {"text", l.text}});
    into["bars"] = json::array();
    for (const play::BarView& b : elements.bars)
        into["bars"].push_back({{"name", b.name}, {"fill", b.fill}});
    into["buttons"] = buttons_json(elements.buttons);
    return into;
}

json nullable(bool present, json value) { return present ? std::move(value) : json(nullptr); }

// The coin label as a number when it shows a whole one.
json coins_of(const std::string& label) {
    std::string_view text = label;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long long coins = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), coins);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return nullptr;
    return coins;
}

}  // namespace

std::unique_ptr<Page> Page::open(const PageSetup& setup, std::string& error) {
    const PageOptionsRead read = parse_page_options(setup.query);
    if (!read.options) {
        error = "the address asks for an option the game does not take: " + read.error;
        return nullptr;
    }
    if (setup.site_lock && !*setup.site_lock) {
        error = "another tab of this site is playing Furrow on this browser's saved progress: play there, or close "
                "it and reload this page (nothing was played here)";
        return nullptr;
    }
    CommonOptions common = read.options->common;
    common.data = setup.data_dir;
    // A player plays here: the lookup asks the real service unless told otherwise.
    if (!common.country_url) common.country_url = std::string(engine::kPublicCountryUrl);
    HostSetup host = host_options(common, [](const engine::DeviceProfile& d) { return scenes::make_build_list(d); });
    if (!host.options) {
        error = host.error;
        return nullptr;
    }
    HostOptions& options = *host.options;
    if (read.options->start_scene) {
        options.start_scene = parse_scene_ref(*read.options->start_scene);
    } else if (const std::vector<int> indices = options.build_list->indices(); !indices.empty()) {
        options.start_scene = indices.front();
    }
    const StartScene start = resolve_start_scene(*options.build_list, options.start_scene);
    if (start.index < 0) {
        error = start.error;
        return nullptr;
    }

    std::unique_ptr<Page> page(new Page);
    options.log_sinks.push_back(&page->log_pane_);
    options.log_sinks.insert(options.log_sinks.end(), setup.log_sinks.begin(), setup.log_sinks.end());
    try {
        page->host_ = std::make_unique<GameHost>(std::move(options));
    } catch (const HostError& e) {
        error = e.what();
        return nullptr;
    }
    GameHost& game = *page->host_;
    game.device().opener = setup.opener;
    page->recorder_.begin(common, std::to_string(start.index), game.prefs());
    page->recorder_.listen_to_country_lookup(game.engine(), game.device().country_lookup_url());
    if (!setup.storage_kept)
        page->messages_.add("Playing without saving: this browser keeps nothing once the page closes",
                            play::MessageKind::warning);
    if (!setup.site_lock)
        page->messages_.add("This browser cannot keep a second tab off this saved progress", play::MessageKind::warning);
    if (read.options->autoplay) page->bot_ = std::make_unique<PageBot>(game, *read.options->autoplay, page->messages_);
    page->read();
    return page;
}

Page::~Page() = default;

void Page::read() {
    ui_ = play::read_ui(host_->engine(), hotkeys_);
    messages_.observe(host_->engine());
}

void Page::step() {
    if (quit_ != QuitState::playing) return;
    if (bot_) bot_->before_frame(recorder_, messages_);
    host_->engine().step(FixedSteps::kFrameSeconds);
    recorder_.frame();
    read();
    if (host_->engine().quit_requested()) shut_down();
}

void Page::animation_frame(double now_ms) {
    const double elapsed = last_ms_ ? std::max(0.0, now_ms - *last_ms_) / 1000 : 0.0;
    last_ms_ = now_ms;
    real_seconds_ += elapsed;
    if (quit_ == QuitState::saving) {
        host_->prefs().settle();
        if (!host_->prefs().syncing()) quit_ = QuitState::done;
        messages_.observe(host_->engine());
    }
    if (quit_ == QuitState::saving || quit_ == QuitState::done) return;
    steps_.add(elapsed, quit_ == QuitState::asking);
    for (int ticks = 1; quit_ == QuitState::playing && steps_.take(); ++ticks) {
        const bool paced = bot_ && bot_->playing();
        for (int i = 0; i < (bot_ ? bot_->frames_per_step() : 1) && quit_ == QuitState::playing; ++i)
            step();
        // A page slower than the bot's pace plays it slower rather than in bursts that stall it.
        if (paced && ticks == PageBot::kMostTicks) steps_.stepped(steps_.due());
    }
    if (quit_ == QuitState::playing || quit_ == QuitState::asking) recorder_.wall_time(real_seconds_);
}

std::string Page::press(std::string_view name) {
    if (quit_ != QuitState::playing) return "the game is not playing: it is " + std::string(quit_name(quit_));
    engine::Engine& engine = host_->engine();
    // The phone's own screens lie over the game and take the taps, as they take the terminal's keys.
    if (const play::PhoneScreen top = play::read_phone(engine).top(); top != play::PhoneScreen::none)
        return "the phone shows " + std::string(screen_name(top)) + " over the game: answer it first";
    const runner::TouchableButton touchable = runner::touchable_button(engine, name);
    if (touchable.button) {
        touchable.button->tap();
        recorder_.command("press", touchable.button->object().name());
        player_acted();
        read();
        return {};
    }
    // A self-hiding message closes on a tap anywhere, as under the terminal's any key.
    if (ui_.panel && ui_.panel->tap) {
        if (engine::PointerEventTrigger* tap = ui_.panel->tap.get(); tap && tap->object().name() == name) {
            tap->tap();
            player_acted();
            read();
            return {};
        }
    }
    return touchable.error;
}

std::string Page::answer(std::string_view word) {
    if (quit_ != QuitState::playing) return "the game is not playing: it is " + std::string(quit_name(quit_));
    engine::Engine& engine = host_->engine();
    const play::PhoneScreen top = play::read_phone(engine).top();
    for (const PhoneAnswer& a : kPhoneAnswers) {
        if (a.screen != top || a.word != word) continue;
        if (!play::answer_phone(engine, top, a.key, a.key == 0)) return "the phone's screen did not take it";
        recorder_.command(std::string(a.recorded));
        player_acted();
        read();
        return {};
    }
    return "the phone shows " + std::string(screen_name(top)) + ", which takes no " + std::string(word);
}

void Page::set_hidden(bool hidden) {
    engine::Engine& engine = host_->engine();
    if (quit_ == QuitState::saving || quit_ == QuitState::done || engine.in_background() == hidden) return;
    engine.set_background(hidden);
    recorder_.command(hidden ? "background" : "foreground");
    read();
}

void Page::ask_to_quit() {
    if (quit_ == QuitState::playing) quit_ = QuitState::asking;
}

void Page::confirm_quit(bool yes) {
    if (quit_ != QuitState::asking) return;
    quit_ = QuitState::playing;
    if (yes) shut_down();
}

void Page::player_acted() {
    if (bot_) bot_->take_over(recorder_, messages_);
}

void Page::shut_down() {
    if (bot_) bot_->end(messages_);
    host_->shutdown();
    recorder_.end();
    quit_ = QuitState::saving;
    host_->prefs().settle();
    if (!host_->prefs().syncing()) quit_ = QuitState::done;
    messages_.observe(host_->engine());
}

std::string Page::scene_json() {
    engine::Engine& engine = host_->engine();
    const play::StatusView& s = ui_.status;
    json out;
    out["scene"] = s.scene;
    out["frame"] = engine.frame_count();
    out["time"] = engine.unscaled_time();
    out["paused"] = s.paused;
    out["background"] = engine.in_background();
    out["status"] = {{"level", s.level},
                     {"timer", s.timer},
                     {"coins", s.coins},
                     {"speed_kmh", nullable(s.speed_kmh.has_value(), s.speed_kmh.value_or(0.0f))},
                     {"engine_on", s.engine_on},
                     {"steering", s.steering},
                     {"music", s.music}};
    out["coins"] = coins_of(s.coins);
    if (ui_.objective) {
        const play::ObjectiveView& o = *ui_.objective;
        out["objective"] = {{"text", o.text},
                            {"progress", o.progress},
                            {"way", o.way ? json(play::way_text(*o.way)) : json(nullptr)},
                            {"home", o.home ? json(play::way_text(*o.home)) : json(nullptr)}};
    } else {
        out["objective"] = nullptr;
    }
    out = elements_json(ui_.hud, std::move(out));
    if (ui_.panel) {
        const engine::PointerEventTrigger* tap = ui_.panel->tap.get();
        out["panel"] = elements_json(ui_.panel->elements,
                                     {{"title", ui_.panel->title},
                                      {"tap", tap ? json(tap->object().name()) : json(nullptr)}});
    } else {
        out["panel"] = nullptr;
    }
    if (ui_.cutscene) {
        out["cutscene"] = {{"title", ui_.cutscene->title},
                           {"line", ui_.cutscene->line},
                           {"time", ui_.cutscene->time},
                           {"length", ui_.cutscene->length}};
    } else {
        out["cutscene"] = nullptr;
    }
    const scenes::OverlayDescription* overlays = scenes::published_overlays(engine);
    const auto up = [](const engine::ObjectRef& o) { return o && o->active_in_hierarchy(); };
    out["overlays"] = {{"cookie_question", overlays && up(overlays->cookie_question)},
                       {"no_internet", overlays && up(overlays->no_internet)},
                       {"advert_countdown", overlays && up(overlays->advert_countdown)}};

    const play::PhoneView phone = play::read_phone(engine);
    json answers = json::array();
    for (const PhoneAnswer& a : kPhoneAnswers)
        if (a.screen == phone.top()) answers.push_back(a.word);
    json advert = nullptr;
    if (phone.advert) {
        const engine::FullScreenAdOnScreen& ad = *phone.advert;
        advert = {{"format", engine::ad_format_name(ad.format)},
                  {"test", ad.test},
                  {"seconds_on_screen", ad.seconds_on_screen},
                  {"reward_pending", ad.reward_pending},
                  {"seconds_to_reward", ad.seconds_to_reward},
                  {"rewarded", ad.rewarded}};
    }
    json banners = json::array();
    for (const engine::BannerOnScreen& b : phone.banners)
        banners.push_back({{"position", engine::ad_position_name(b.position)},
                           {"width", b.size.width},
                           {"height", b.size.height},
                           {"test", b.test}});
    out["phone"] = {{"screen", screen_name(phone.top())}, {"answers", answers}, {"advert", advert}, {"banners", banners}};

    engine::PrefsStore& store = host_->prefs();
    out["save"] = {{"synced", !store.dirty() && !store.syncing()},
                   {"syncing", store.syncing()},
                   {"saves", store.saves()},
                   {"failed", store.failed_saves()},
                   {"error", store.last_save_error()}};
    json messages = json::array();
    const auto& lines = messages_.lines();
    for (std::size_t i = lines.size() > kMessagesShown ? lines.size() - kMessagesShown : 0; i < lines.size(); ++i)
        messages.push_back(lines[i].text);
    out["messages"] = messages;
    out["bot"] = bot_ ? json{{"playing", bot_->playing()},
                             {"speed", bot_->speed()},
                             {"last", bot_->last()},
                             {"lines", bot_->lines()}}
                      : json(nullptr);
    out["quit"] = quit_name(quit_);
    // Bytes a browser would refuse to decode are shown as the replacement character.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace furrow::app::web
