#pragma once
// One game of `furrow play` without the terminal: keys in, frames stepped, the screen drawn into a
// Canvas. The curses loop feeds it; the tests drive it directly.
//
// Per frame: keys (each may click a button at once), then the held movement goes to the input
// layer, the engine steps, held keys decay, and the UI is read again for the next keys and the
// next drawing. Keys act on what the player saw: the UI read at the end of the previous frame.
//
// Drawn bottom to top: the map, the side panel and the log; the cutscene; the topmost game panel;
// then the phone's own screens (phone_view.h: banners, a full-screen advert, the consent forms,
// the tracking prompt, the home screen), which take the keys while they are up; then help and the
// quit question, which the front end keeps above everything.

#include <string>
#include <vector>

#include "app/play/canvas.h"
#include "app/play/keys.h"
#include "app/play/log_pane.h"
#include "app/play/phone_view.h"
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
    // The log pane may be null (no pane); it must outlive the session.
    explicit PlaySession(engine::Engine& engine, const LogPane* log = nullptr);

    void key(Key key);
    void advance(double dt);
    // Reads the UI again without stepping.
    void refresh();
    void render(Canvas& canvas) const;

    // The player confirmed quitting, or the game asked to quit.
    bool finished() const { return quit_ || engine_.quit_requested(); }

    const UiView& ui() const { return ui_; }
    const PhoneView& phone() const { return phone_; }
    const MoveState& movement() const { return move_; }
    bool help_open() const { return help_; }
    bool confirming_quit() const { return confirm_quit_; }
    float zoom() const { return zoom_; }
    int log_rows() const;
    const std::string& message() const { return message_; }

private:
    void press_button(char hotkey);
    void press(const ButtonView& view);
    void move_focus(int step);
    void apply_focus();
    const ButtonView* focused_view() const;
    void ask_to_quit();
    void tell_failed_saves();
    // The game's alert panel, when one lives (it comes with the first scene).
    AlertMessage* alerts() const;
    void say(std::string text);

    void draw_status(Canvas& canvas) const;
    void draw_side(Canvas& canvas, Rect area) const;
    void draw_screen(Canvas& canvas, Rect area) const;
    void draw_log(Canvas& canvas, Rect area) const;
    void draw_cutscene(Canvas& canvas, Rect area) const;
    void draw_panel(Canvas& canvas, Rect area) const;
    void draw_banners(Canvas& canvas, Rect area) const;
    void draw_phone(Canvas& canvas, Rect area) const;
    void draw_help(Canvas& canvas, Rect area) const;
    void draw_quit(Canvas& canvas, Rect area) const;

    struct HeldButton {
        engine::Ref<engine::Button> button;
        double left = 0;
    };

    engine::Engine& engine_;
    engine::Input* input_ = nullptr;
    const LogPane* log_;
    HotkeyMemory hotkeys_;
    UiView ui_;
    PhoneView phone_;
    MoveState move_;
    std::vector<HeldButton> held_;
    engine::Ref<engine::Button> focus_;
    std::uint64_t saves_failed_ = 0;
    bool help_ = false;
    bool confirm_quit_ = false;
    bool quit_ = false;
    float zoom_ = 1.0f;
    int log_mode_ = 1;  // hidden, small, large
    std::string message_;
    double message_left_ = 0;
    unsigned frames_ = 0;
};

}  // namespace furrow::app::play
