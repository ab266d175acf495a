#pragma once
// One game of `furrow play` without the terminal: keys in, frames stepped, the screen drawn into a
// Canvas. The curses loop feeds it; the tests drive it directly.
//
// Per frame: keys (each may click a button at once), then the held movement goes to the input
// layer, the engine steps and held keys decay; after the frames a loop owes, the UI is read again
// for the next keys and the next drawing. Keys act on what the player saw: the UI read at the end
// of the frames before them.
//
// While a screen of the terminal's own is up (overlay.h: help, look, the full log view, the quit
// question, whether the terminal's or the game's own Yes/No alert asks it) no frame is stepped:
// advance() does nothing, and the loop holds its clock. The game's own panels, its menu, shop and
// adverts keep their timing.
//
// Drawn bottom to top: the status line and the objective line; the map, the side panel and the
// message pane; the cutscene; the topmost game panel; then the phone's own screens (phone_view.h:
// banners, a full-screen advert, the consent forms, the tracking prompt, the home screen), which
// take the keys while they are up; then the terminal's own screens, above everything.

#include <memory>
#include <string>
#include <vector>

#include "app/play/canvas.h"
#include "app/play/keys.h"
#include "app/play/log_pane.h"
#include "app/play/messages.h"
#include "app/play/overlay.h"
#include "app/play/phone_view.h"
#include "app/play/recorder.h"
#include "app/play/ui_view.h"
#include "platform/engine/engine.h"

namespace furrow::engine {
class Input;
}

namespace furrow {
class AlertMessage;
}

namespace furrow::app::play {

class PlaySession {
public:
    // A hold button stays down this long after its key unless the key comes again first.
    static constexpr double kHoldSeconds = 3.0;

    // The log pane and the recorder may be null (no pane, no recording); they must outlive the session.
    explicit PlaySession(engine::Engine& engine, const LogPane* log = nullptr, Recorder* recorder = nullptr);

    void key(Key key);
    // Keys as they came in one turn of the loop. A key after a button press waits for the game to
    // answer it: one frame of `dt` is stepped first, so the key acts on the screen that answer drew
    // (a shop opened by one key shows its tractor before the next key browses it). Returns the
    // frames stepped, which the loop owes real time.
    int keys(const std::vector<Key>& keys, double dt);
    // Up to `frames` frames of `dt` each, fewer once frozen() or finished(); then the game is read
    // again once (the keys of the next call act on that). Returns the frames stepped.
    int advance(double dt, int frames = 1);
    // Reads the UI again without stepping.
    void refresh();
    void render(Canvas& canvas) const;

    // The player confirmed quitting, or the game asked to quit.
    bool finished() const { return quit_ || engine_.quit_requested(); }
    // A screen of the terminal's own holds the game.
    bool frozen() const { return !overlays_.empty() || quit_alert_up(); }

    // A button was pressed since the last frame.
    bool awaiting_frame() const { return pressed_since_frame_; }

    const UiView& ui() const { return ui_; }
    const PhoneView& phone() const { return phone_; }
    const MoveState& movement() const { return move_; }
    const PlayerLog& messages() const { return messages_; }
    bool help_open() const;
    bool confirming_quit() const;
    float zoom() const { return zoom_; }
    int log_rows() const;
    const std::string& message() const { return message_; }

private:
    // `middle` lies between the objective line and the message pane; the banners sit in
    // `banners` (the map's column in play), the game's screen (`screen`; the map in play) in the
    // rows they leave.
    struct Layout {
        Rect status, objective, middle, map, side, log, banners, screen;
    };
    Layout layout(int width, int height) const;

    void open(std::unique_ptr<Overlay> overlay);
    void open_help();
    void open_look();
    void main_key(const Action& action);
    void press_button(char hotkey);
    void press(const ButtonView& view);
    void move_focus(int step);
    void apply_focus();
    const ButtonView* focused_view() const;
    void ask_to_quit();
    bool quit_alert_up() const;
    void tell_failed_saves();
    // How each page the game asked to open went: opened in the browser, or why not, with its address.
    void tell_openings();
    void hint_engine_off();
    // The game's alert panel is on screen (it comes with the first scene).
    bool alert_shown() const;
    void say(std::string text);
    std::vector<Line> describe_cell(int dx, int dy) const;

    void draw_status(Canvas& canvas, Rect area) const;
    void draw_objective(Canvas& canvas, Rect area) const;
    void draw_side(Canvas& canvas, Rect area) const;
    void draw_screen(Canvas& canvas, Rect area) const;
    void draw_log(Canvas& canvas, Rect area) const;
    void draw_cutscene(Canvas& canvas, Rect area) const;
    void draw_panel(Canvas& canvas, Rect area) const;
    void draw_banners(Canvas& canvas, Rect area) const;
    void draw_phone(Canvas& canvas, Rect area) const;

    struct HeldButton {
        engine::Ref<engine::Button> button;
        std::string label;
        double left = 0;
    };

    engine::Engine& engine_;
    engine::Input* input_ = nullptr;
    const LogPane* log_;
    Recorder* recorder_;
    HotkeyMemory hotkeys_;
    UiView ui_;
    PhoneView phone_;
    MoveState move_;
    PlayerLog messages_;
    std::vector<HeldButton> held_;
    std::vector<std::unique_ptr<Overlay>> overlays_;
    engine::Ref<engine::Button> focus_;
    // The game's alert panel asks the quit question (or tells of a failed save): its answers are
    // the front end's, not the game's, and no recording holds them.
    bool own_alert_ = false;
    bool quit_alert_ = false;
    std::uint64_t saves_failed_ = 0;
    std::size_t openings_told_ = 0;
    bool quit_ = false;
    float zoom_ = 1.0f;
    int log_mode_ = 1;  // hidden, small, large
    std::string message_;
    double message_left_ = 0;
    double engine_hint_left_ = 0;
    unsigned frames_ = 0;
    bool pressed_since_frame_ = false;
    // The last canvas drawn: the look cursor's cells are that map's.
    mutable int last_width_ = 80, last_height_ = 24;
};

}  // namespace furrow::app::play
