#pragma once
// The game as the browser page plays it, apart from the page itself (page.js draws and clicks):
// started from the query string's options (page_options.h) on the data directory the page has
// mounted, stepped from the page's animation frames in fixed 1/60 s steps (fixed_steps.h), read
// as JSON, and played through its buttons, which tap as the runner's `press` does. The session is
// recorded as `furrow play --record` records one, so a game played in the browser replays
// natively to the same saved progress.
//
// scene_json() is what the bot and the terminal read: the scene, the pause and background state,
// the status fields and the coins, the objective, the labels, bars and buttons outside any panel,
// the topmost panel with its own (a button: its object's name, which press() takes, its caption,
// whether it can be pressed now), the cutscene, the panels the splash's services lay over every
// scene, the phone's own screens with the answers they take, the saves and whether the last one
// is stored, the latest player messages and where quitting stands.
//
// With `?autoplay` the career bot plays first (page_bot.h), at its own pace; scene_json()'s "bot"
// says whether it plays and what it last did.
//
// Quitting is the page's own: ask_to_quit() holds the game (no frame runs, as under the
// terminal's quit question) until confirm_quit() answers; yes shuts the game down, which saves,
// and the quit is done once that save is stored.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/fixed_steps.h"
#include "app/game_host.h"
#include "app/play/log_pane.h"
#include "app/play/messages.h"
#include "app/play/recorder.h"
#include "app/play/ui_view.h"

namespace furrow::app::web {

class PageBot;

struct PageSetup {
    std::string query;  // the address's query string
    std::string data_dir;
    // Whether this page holds the site's lock: nullopt when the browser has no such lock.
    std::optional<bool> site_lock;
    // The browser keeps nothing: saves last only as long as the page.
    bool storage_kept = true;
    // Extra sinks for the engine log (the browser console); not owned.
    std::vector<engine::LogSink*> log_sinks;
    // Opens the menu's external pages (a new tab); none: they are only logged.
    std::function<std::string(const std::string& url)> opener;
};

enum class QuitState { playing, asking, saving, done };

class Page {
public:
    // The game, or null and `error` saying why it did not start: an option it does not take,
    // another tab playing on the same progress, a start scene that does not exist.
    static std::unique_ptr<Page> open(const PageSetup& setup, std::string& error);
    ~Page();

    // An animation frame at NOW milliseconds of the page's clock: the frames due since the last.
    void animation_frame(double now_ms);
    // Exactly one frame of 1/60 s, as an animation frame that owed one: for tests.
    void step();

    std::string scene_json();
    // "" once pressed, else why not (the message the runner's press gives).
    std::string press(std::string_view name);
    // A phone screen's answer: "close-ad", "consent" or "decline", "allow" or "deny".
    std::string answer(std::string_view word);
    void set_hidden(bool hidden);

    void ask_to_quit();
    void confirm_quit(bool yes);
    QuitState quit_state() const { return quit_; }

    std::string recording() const { return recorder_.script(); }
    const play::LogPane& log() const { return log_pane_; }
    GameHost& host() { return *host_; }

private:
    Page() = default;
    void read();
    void shut_down();
    // A press or an answer of the player's acted.
    void player_acted();

    std::unique_ptr<GameHost> host_;
    play::LogPane log_pane_;
    std::ostream discarded_{nullptr};
    play::Recorder recorder_{discarded_};
    play::PlayerLog messages_;
    play::HotkeyMemory hotkeys_;
    play::UiView ui_;
    FixedSteps steps_;
    std::optional<double> last_ms_;
    double real_seconds_ = 0;
    QuitState quit_ = QuitState::playing;
    bool storage_kept_ = true;
    std::string start_note_;
    std::unique_ptr<PageBot> bot_;  // after the host: it goes first
};

}  // namespace furrow::app::web
