#pragma once
// The game as the browser page plays it, apart from the page itself (page.js draws and clicks):
// started from the query string's options (page_options.h) on the data directory the page has
// mounted, and played through the play core (app/core/play_core.h), as the terminal plays it:
// stepped from the page's animation frames in fixed 1/60 s steps, read as JSON, played through
// its buttons (which tap as the runner's `press` does), its keys, its sticks, wheel and pedals and
// the fingers held on its buttons. The session is recorded as `furrow play --record` records one,
// so a game played in the browser replays natively to the same saved progress.
//
// scene_json() is what the bot and the terminal read: the scene, the pause and background state,
// the status fields and the coins, the objective, the labels, bars and buttons outside any panel,
// the topmost panel with its own (a button: its object's name, which press() takes, its caption,
// whether it can be pressed now, whether Enter presses it), the cutscene, the panels the splash's
// services lay over every scene, the phone's own screens with the answers they take and the key
// that gives each, the saves and whether the last one is stored, the latest player messages, the
// short note for the player (`note`), the buttons held down (`held`) and where quitting stands.
//
// With `?autoplay` the career bot plays first (page_bot.h), at its own pace, until it is done or
// the player takes over by any input of their own; scene_json()'s "bot" says whether it plays and
// what it last did.
//
// Quitting is the page's own: ask_to_quit() holds the game (no frame runs, as under the
// terminal's quit question) until confirm_quit() answers; yes shuts the game down, which saves,
// and the quit is done once that save is stored. The q key asks on the game's own Yes/No alert,
// as the terminal's does, and its Yes ends the game the same way.
//
// Input (the core's, see play_core.h): key(NAME, down) takes a browser's key name ("ArrowUp",
// "a", " ") going down or up, and says whether the game has a use for it; stick(), steer(),
// throttle() and brake() hold the analog controls; touch(NAME, phase) holds a finger on a button
// ("down"), lifts it ("up", which clicks) or loses it ("cancel": slid off the button, no click);
// release_all() lets go of everything, as hiding the page does. controls_json() reads back the
// steering, throttle and brake the last frame played with; frames_json() the frame statistics.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/core/log_pane.h"
#include "app/core/play_core.h"
#include "app/core/recorder.h"
#include "app/game_host.h"
#include "app/web/picture.h"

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
    // Returns the frames stepped, or -1 when the game takes no frames now (a question holds it,
    // it is quitting or has ended), so the page knows when what it draws answers the last input.
    int animation_frame(double now_ms);
    // Exactly one frame of 1/60 s, as an animation frame that owed one: for tests.
    void step();

    std::string scene_json();
    // "" once pressed, else why not (the message the runner's press gives).
    std::string press(std::string_view name);
    // A phone screen's answer: "close-ad", "consent" or "decline", "allow" or "deny".
    std::string answer(std::string_view word);
    void set_hidden(bool hidden);
    // A key the game has a use for: true, and it went down or came up.
    bool key(std::string_view name, bool down);
    void stick(float x, float z);
    void steer(float x);
    void throttle(float z);
    void brake(bool held);
    // "" once done, else why not. PHASE: "down", "up" or "cancel".
    std::string touch(std::string_view name, std::string_view phase);
    void release_all();
    std::string controls_json() const;
    std::string frames_json() const;

    void ask_to_quit();
    void confirm_quit(bool yes);
    QuitState quit_state() const;

    // What the page draws, read after its frames: the scene (scene_json() without its clock) and
    // the picture (picture.h). Both are built again only when something they show may have
    // changed (the UI read, the phone's screens, the saves, the messages, the picture's sources),
    // so an idle page serialises nothing. Returns the picture's version, which moves only when
    // what they say changed.
    std::uint64_t view();
    const std::string& viewed_scene() const { return viewed_scene_; }
    const std::string& viewed_picture() const { return viewed_picture_; }
    // Every trail's marks from its first, the page's own picture left as it stands.
    std::string whole_picture();
    // How often view() built the scene and the picture: for tests.
    std::uint64_t views_built() const { return views_built_; }

    std::string recording() const { return recorder_.script(); }
    const core::LogPane& log() const { return log_pane_; }
    GameHost& host() { return *host_; }
    // What the player can read and press now, with each button's key.
    const core::UiView& ui() const { return core_->ui(); }

private:
    Page() = default;
    // After frames or an answer: a game that asked to quit is shut down.
    void settle_quit();
    void shut_down();
    // Why input is refused now, or "" while the game plays.
    std::string not_playing() const;
    // What scene_json() shows but the clock, in a form compared without serialising it.
    // The UI read is compared apart from these (viewed_ui_).
    struct SceneMarks {
        core::PhoneScreen screen = core::PhoneScreen::none;
        bool advert = false;
        std::vector<std::tuple<int, bool, int>> banners;  // serial, visible, position
        std::array<bool, 3> overlays{};
        std::tuple<bool, bool, std::uint64_t, std::uint64_t> save;
        std::size_t messages = 0;
        std::string last_message, note;
        std::size_t held = 0;
        QuitState quit = QuitState::playing;
        bool background = false;
        std::tuple<bool, std::string, std::size_t> bot;  // playing, what it last did, its lines
        std::uint64_t picture_sources = 0;
        friend bool operator==(const SceneMarks&, const SceneMarks&) = default;
    };
    SceneMarks scene_marks();
    // Input of the player's own: a bot still playing stops.
    void player_acted();

    std::unique_ptr<GameHost> host_;
    core::LogPane log_pane_;
    std::ostream discarded_{nullptr};
    core::Recorder recorder_{discarded_};
    std::unique_ptr<core::PlayCore> core_;
    std::unique_ptr<PageBot> bot_;  // after the host and the core: it goes first
    // While the bot plays, its pace: ticks of 1/60 s of real time, each `speed` frames.
    core::FixedSteps bot_steps_;
    std::optional<double> last_ms_;
    // Playing, asking (the core's own question is up) or saving and done once shut down.
    QuitState quit_ = QuitState::playing;
    PictureExport picture_;
    std::optional<SceneMarks> viewed_marks_;
    core::UiView viewed_ui_;
    std::string viewed_scene_, viewed_picture_;
    std::uint64_t views_built_ = 0;
};

}  // namespace furrow::app::web
