/*
 * Starts the game from the page's query string, runs it from animation frames, passes the player's
 * input to the play core and writes its state as JSON. open() builds the host, then the recorder,
 * the core and last the bot, each needing those before it. Presses, answers, keys and new touches
 * are refused unless the game is playing; accepted ones first stop a bot, then reach the core.
 * quit_ only moves forward, from playing to saving to done, and settle_quit() is the one way into
 * shut_down(). view() rebuilds the scene and the picture only when the marks or the UI read differ
 * from the last ones.
 */
#include "app/web/page.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>

#include "app/page_options.h"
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

// With no default label a compiler can warn when a new state has no name here; the last return is
// for a value outside the four.
std::string_view quit_name(QuitState state) {
    switch (state) {
        case QuitState::playing: return "playing";
        case QuitState::asking: return "asking";
        case QuitState::saving: return "saving";
        case QuitState::done: return "done";
    }
    return "playing";
}

json buttons_json(const std::vector<core::ButtonView>& buttons) {
    json out = json::array();
    for (const core::ButtonView& b : buttons) {
        const engine::Button* button = b.button.get();
        // A reference that comes back null is left out, so the array can be shorter than the list
        // it is built from.
        if (!button) continue;
        out.push_back({{"name", button->object().name()},
                       {"caption", b.label},
                       {"pressable", b.clickable},
                       {"held", b.held},
                       {"locked", b.locked},
                       {"chosen", b.chosen},
                       {"lit", b.lit},
                       {"focused", b.focused}});
    }
    return out;
}

// Adds to the object it is given and hands it back, so the same code fills the top level of the
// scene and a panel's own object, keeping the keys already there.
json elements_json(const core::ElementsView& elements, json into) {
    into["labels"] = json::array();
    for (const core::LabelView& l : elements.labels)
        into["labels"].push_back({{"name", l.name}, {"text", l.text}});
    into["bars"] = json::array();
    for (const core::BarView& b : elements.bars)
        into["bars"].push_back({{"name", b.name}, {"fill", b.fill}});
    into["buttons"] = buttons_json(elements.buttons);
    return into;
}

// Both arguments are evaluated before the call, so the caller must pass a value that can be read
// even when it is absent, as value_or(0.0f) does for the speed.
json nullable(bool present, json value) { return present ? std::move(value) : json(nullptr); }

// The coin label as a number when it shows a whole one.
json coins_of(const std::string& label) {
    // from_chars skips no leading blanks, hence the trimming: " 2000 " gives 2000.
    std::string_view text = label;
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long long coins = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), coins);
    // The number must use up the whole text: "1,250" stops at the comma and gives null, as do an
    // empty label and a number too large for long long.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return nullptr;
    return coins;
}

}  // namespace

// Every null return sets the error first; on success it is left as it was. The options and the
// site's lock are checked before anything touches the saved progress.
std::unique_ptr<Page> Page::open(const PageSetup& setup, std::string& error) {
    const PageOptionsRead read = parse_page_options(setup.query);
    if (!read.options) {
        error = "the address asks for an option the game does not take: " + read.error;
        return nullptr;
    }
    // Three cases: false refuses here, true plays, and nullopt (no such lock in the browser) plays
    // with a warning posted once the core exists.
    if (setup.site_lock && !*setup.site_lock) {
        error = "another tab of this site is playing Furrow on this browser's saved progress: play there, or close "
                "it and reload this page (nothing was played here)";
        return nullptr;
    }
    // A copy, so the data directory and country address set here reach both the host's options and
    // the recording.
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
    // A scene named in the query wins, else the first index of the build list. With an empty list
    // the host's own default stands, and resolving it below decides whether the game can start.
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

    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<Page> page(new Page);
    options.log_sinks.push_back(&page->log_pane_);
    options.log_sinks.insert(options.log_sinks.end(), setup.log_sinks.begin(), setup.log_sinks.end());
    try {
        // The options are moved away here, so later code uses the common options and the resolved
        // index kept beside them. Only a HostError becomes a message; another exception passes to
        // the caller.
        page->host_ = std::make_unique<GameHost>(std::move(options));
    } catch (const HostError& e) {
        error = e.what();
        return nullptr;
    }
    GameHost& game = *page->host_;
    game.device().opener = setup.opener;
    // Records the resolved index rather than the query's text, so a start scene picked by default
    // is written down like one that was asked for.
    page->recorder_.begin(common, std::to_string(start.index), game.prefs());
    page->recorder_.listen_to_country_lookup(game.engine(), game.device().country_lookup_url());
    page->core_ = std::make_unique<core::PlayCore>(game.engine(), &page->recorder_);
    if (!setup.storage_kept) {
        page->core_->play_without_saving();
        page->core_->note("Playing without saving: this browser keeps nothing once the page closes",
                          core::MessageKind::warning);
    }
    // A lock held by another tab was refused above, so an unset one is the only case left here.
    if (!setup.site_lock)
        page->core_->note("This browser cannot keep a second tab off this saved progress", core::MessageKind::warning);
    // Comes last because the bot's constructor already posts a note through the core.
    if (read.options->autoplay) page->bot_ = std::make_unique<PageBot>(game, *read.options->autoplay, *page->core_);
    return page;
}

// Defined here, where PageBot is a complete type: the header only declares it, and the unique_ptr
// to it needs the full type to delete it.
Page::~Page() = default;

// Asking is never stored in quit_: it is read from the core each time, so it ends by itself when
// the question goes away.
QuitState Page::quit_state() const {
    if (quit_ == QuitState::playing && core_->asking_own_quit()) return QuitState::asking;
    return quit_;
}

std::string Page::not_playing() const {
    const QuitState state = quit_state();
    if (state == QuitState::playing) return {};
    return "the game is not playing: it is " + std::string(quit_name(state));
}

// shut_down() moves quit_ off playing, so however many callers settle after an input or a frame,
// the game is shut down once.
void Page::settle_quit() {
    if (quit_ == QuitState::playing && core_->finished()) shut_down();
}

void Page::step() {
    if (quit_ != QuitState::playing) return;
    // The bot decides before the core advances, so what it holds is what this very frame plays
    // with.
    if (bot_) bot_->before_frame(*core_, recorder_);
    core_->advance(core::FixedSteps::kFrameSeconds);
    settle_quit();
}

void Page::player_acted() {
    if (bot_) bot_->take_over(*core_);
}

int Page::animation_frame(double now_ms) {
    // The first call has nothing to measure from and counts as 0 s, as does a clock that went
    // back. Calls at 1000 and 1016 ms give 0.016 s.
    const double elapsed = last_ms_ ? std::max(0.0, now_ms - *last_ms_) / 1000 : 0.0;
    last_ms_ = now_ms;
    // After shut_down() only this poll can turn saving into done, so the page must keep calling
    // while a save is being stored, although the answer is -1.
    if (quit_ == QuitState::saving) {
        host_->prefs().settle();
        if (!host_->prefs().syncing()) quit_ = QuitState::done;
        core_->read_messages();
    }
    if (quit_ != QuitState::playing) return -1;
    int stepped = 0;
    if (!bot_ || !bot_->playing()) {
        stepped = core_->real_time(elapsed);
        settle_quit();
    } else {
        // The bot's pace. A page slower than it plays it slower, rather than in bursts that stall it.
        bot_steps_.add(elapsed, core_->frozen());
        // At speed 4 and two ticks this steps at most 8 frames. The pace is read again on every
        // turn, so when the bot finishes midway it falls to 1 and the inner loop ends early; a
        // quit or a question stops it too.
        for (int ticks = 0; ticks < PageBot::kMostTicks && bot_steps_.take(); ++ticks)
            for (int i = 0; i < bot_->frames_per_step() && quit_ == QuitState::playing && !core_->frozen(); ++i) {
                step();
                ++stepped;
            }
        // Writes off what is still due, so a slow frame leaves no debt. In 100 ms about six ticks
        // pass, but at most two are played.
        bot_steps_.stepped(bot_steps_.due());
    }
    // 0 means the game runs but no frame was due yet, as on a display faster than 60 Hz. If frames
    // were stepped their count is returned even when the last one ended the game; the next call
    // then says -1.
    if (stepped == 0 && (quit_ != QuitState::playing || core_->frozen() || core_->finished())) return -1;
    return stepped;
}

// The state is checked before the bot is stopped, so a press refused for quitting leaves the bot
// alone, while one the core turns down has already taken the game over. A press may end the game,
// hence the settling.
std::string Page::press(std::string_view name) {
    if (std::string why = not_playing(); !why.empty()) return why;
    player_acted();
    std::string why = core_->press(name);
    settle_quit();
    return why;
}

std::string Page::answer(std::string_view word) {
    if (std::string why = not_playing(); !why.empty()) return why;
    player_acted();
    return core_->answer(word);
}

void Page::set_hidden(bool hidden) {
    // Tests quit_ and not quit_state(), so hiding the page still counts while a quit question is
    // up. Repeating the same state does nothing.
    if (quit_ != QuitState::playing || host_->engine().in_background() == hidden) return;
    // A hidden page hears no key up and no finger lifted: nothing stays held while it is away.
    if (hidden) core_->release_all();
    core_->set_background(hidden);
}

bool Page::key(std::string_view name, bool down) {
    const std::optional<core::Key> key = core::key_named(name);
    if (!key || !not_playing().empty()) return false;
    // Only a key going down takes over from the bot; one coming up does not.
    if (down) player_acted();
    down ? core_->key_down(*key) : core_->key_up(*key);
    settle_quit();
    return true;
}

// A stick at rest is no sign of the player, so (0, 0) does not stop the bot, which sets the stick
// again before its next frame. The wheel, pedals and brake follow the same rule.
void Page::stick(float x, float z) {
    if (x != 0 || z != 0) player_acted();
    core_->stick(x, z);
}
void Page::steer(float x) {
    if (x != 0) player_acted();
    core_->steer(x);
}
void Page::throttle(float z) {
    if (z != 0) player_acted();
    core_->throttle(z);
}
void Page::brake(bool held) {
    if (held) player_acted();
    core_->brake(held);
}
void Page::release_all() { core_->release_all(); }

std::string Page::touch(std::string_view name, std::string_view phase) {
    if (phase != "down" && phase != "up" && phase != "cancel")
        return "expected down, up or cancel, got '" + std::string(phase) + "'";
    // A finger may come up after the game stopped playing: it lets go all the same.
    if (phase != "down") {
        // The flag tells a lift from a loss: "up" passes true and clicks, "cancel" passes false. A
        // click may have ended the game, so it is settled before returning.
        std::string why = core_->touch_up(name, phase == "up");
        settle_quit();
        return why;
    }
    if (std::string why = not_playing(); !why.empty()) return why;
    player_acted();
    return core_->touch_down(name);
}

std::string Page::controls_json() const {
    const core::AppliedInput applied = core_->applied();
    return json{{"steering", applied.steering}, {"throttle", applied.throttle}, {"brake", applied.brake}}.dump();
}

std::string Page::frames_json() const {
    const core::FrameStats stats = core_->frame_stats();
    return json{{"frames", stats.frames},   {"last_ms", stats.last_ms}, {"window", stats.window},
                {"mean_ms", stats.mean_ms}, {"p99_ms", stats.p99_ms},   {"max_ms", stats.max_ms}}
        .dump();
}

void Page::ask_to_quit() {
    if (quit_ == QuitState::playing) core_->ask_to_quit(core::QuitQuestion::own_screen);
}

void Page::confirm_quit(bool yes) {
    // An answer with no question up, such as a second click on Yes, is ignored.
    if (quit_state() != QuitState::asking) return;
    core_->answer_quit(yes);
    // Settled at once, since the question holds the game and no frame would come to do it.
    settle_quit();
}

// The order matters: the bot tells its closing lines while the game still stands, the fingers come
// up while the recorder still listens, and the recording ends only after the host has shut down. A
// store with nothing left to sync goes straight to done; otherwise animation_frame() waits for it.
void Page::shut_down() {
    if (bot_) bot_->end(*core_);
    // Every finger comes up before the game ends, so the recording lets go of what it held.
    core_->release_all();
    host_->shutdown();
    recorder_.end();
    quit_ = QuitState::saving;
    host_->prefs().settle();
    if (!host_->prefs().syncing()) quit_ = QuitState::done;
    core_->read_messages();
}

// Must cover whatever scene_json() shows beyond the clock and the UI read. A field added there and
// not here would stay stale in view() until something else changed.
Page::SceneMarks Page::scene_marks() {
    engine::Engine& engine = host_->engine();
    SceneMarks m;
    const core::PhoneView phone = core::read_phone(engine);
    m.screen = phone.top();
    m.advert = phone.advert.has_value();
    for (const engine::BannerOnScreen& b : phone.banners)
        m.banners.emplace_back(b.serial, b.visible, static_cast<int>(b.position));
    if (const scenes::OverlayDescription* overlays = scenes::published_overlays(engine)) {
        const auto up = [](const engine::ObjectRef& o) { return o && o->active_in_hierarchy(); };
        m.overlays = {up(overlays->cookie_question), up(overlays->no_internet), up(overlays->advert_countdown)};
    }
    engine::PrefsStore& store = host_->prefs();
    m.save = {store.dirty(), store.syncing(), store.saves(), store.failed_saves()};
    const auto& lines = core_->messages().lines();
    // The count and the last text go together, so a new last line is noticed even if the number of
    // lines stays the same.
    m.messages = lines.size();
    if (!lines.empty()) m.last_message = lines.back().text;
    m.note = core_->message();
    m.held = core_->held_buttons().size();
    m.quit = quit_state();
    m.background = engine.in_background();
    if (bot_) m.bot = {bot_->playing(), bot_->last(), bot_->lines().size()};
    m.picture_sources = picture_.sources(engine, core_->ui());
    return m;
}

// With no change since the last call this costs one set of marks and two comparisons. The first
// call finds no marks and always builds.
std::uint64_t Page::view() {
    SceneMarks marks = scene_marks();
    // An advert on screen counts its seconds down: it changes every frame. The UI is compared where
    // it stands and copied only when it changed, as it holds every caption on the screen.
    if (viewed_marks_ && *viewed_marks_ == marks && !marks.advert && viewed_ui_ == core_->ui()) return picture_.version();
    viewed_ui_ = core_->ui();
    viewed_scene_ = scene_json();
    // The clock moves with every frame, so the picture gets the scene without it; otherwise each
    // rebuilt scene would look like a change.
    viewed_picture_ = picture_.picture(host_->engine(), core_->ui(), without_clock(viewed_scene_));
    viewed_marks_ = std::move(marks);
    ++views_built_;
    return picture_.version();
}

std::string Page::whole_picture() {
    // Drawn from a copy that is thrown away, so the page's own picture keeps its place and its
    // version.
    PictureExport whole = picture_;
    return whole.picture(host_->engine(), core_->ui(), {}, true);
}

// The objective, panel, cutscene, advert and bot are null when absent rather than left out, so a
// reader finds the same keys in every scene.
std::string Page::scene_json() {
    engine::Engine& engine = host_->engine();
    const core::UiView& ui_ = core_->ui();
    const core::StatusView& s = ui_.status;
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
    // The label's text stays in the status as shown; this is the same label as a number, or null
    // when it does not read as one.
    out["coins"] = coins_of(s.coins);
    if (ui_.objective) {
        const core::ObjectiveView& o = *ui_.objective;
        out["objective"] = {{"text", o.text},
                            {"progress", o.progress},
                            {"way", o.way ? json(core::way_text(*o.way)) : json(nullptr)},
                            {"home", o.home ? json(core::way_text(*o.home)) : json(nullptr)}};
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
    // Null when no overlays are published; the three flags below then read false.
    const scenes::OverlayDescription* overlays = scenes::published_overlays(engine);
    const auto up = [](const engine::ObjectRef& o) { return o && o->active_in_hierarchy(); };
    out["overlays"] = {{"cookie_question", overlays && up(overlays->cookie_question)},
                       {"no_internet", overlays && up(overlays->no_internet)},
                       {"advert_countdown", overlays && up(overlays->advert_countdown)}};

    const core::PhoneView phone = core::read_phone(engine);
    json answers = json::array();
    json answer_keys = json::object();
    // Only the answers of the topmost phone screen are listed. An answer with no key character is
    // given by Esc.
    for (const core::PhoneAnswer& a : core::phone_answers())
        if (a.screen == phone.top()) {
            answers.push_back(a.word);
            answer_keys[std::string(a.word)] = a.key ? std::string(1, a.key) : std::string("Esc");
        }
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
    out["phone"] = {{"screen", core::screen_name(phone.top())},
                    {"answers", answers},
                    {"answer_keys", answer_keys},
                    {"advert", advert},
                    {"banners", banners}};

    engine::PrefsStore& store = host_->prefs();
    out["save"] = {{"synced", !store.dirty() && !store.syncing()},
                   {"syncing", store.syncing()},
                   {"saves", store.saves()},
                   {"failed", store.failed_saves()},
                   {"error", store.last_save_error()}};
    json messages = json::array();
    const auto& lines = core_->messages().lines();
    // With 11 lines this starts at index 3 and shows 3 to 10. The test keeps the unsigned
    // subtraction from wrapping when there are fewer than eight.
    for (std::size_t i = lines.size() > kMessagesShown ? lines.size() - kMessagesShown : 0; i < lines.size(); ++i)
        messages.push_back(lines[i].text);
    out["messages"] = messages;
    out["note"] = core_->message();
    out["held"] = core_->held_buttons();
    out["bot"] = bot_ ? json{{"playing", bot_->playing()},
                             {"speed", bot_->speed()},
                             {"last", bot_->last()},
                             {"lines", bot_->lines()}}
                      : json(nullptr);
    out["quit"] = quit_name(quit_state());
    // Bytes a browser would refuse to decode are shown as the replacement character.
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace furrow::app::web
