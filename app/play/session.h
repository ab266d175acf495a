#pragma once
// One game of `furrow play` without the terminal: the play core (app/core/play_core.h) and the
// terminal's view of it, keys in, the screen drawn into a Canvas. The curses loop feeds it; the
// tests drive it directly. The core steps the frames, reads the game and takes the keys; the
// session adds the terminal's own screens and draws.
//
// While a screen of the terminal's own is up (overlay.h: help, look, the full log view; and the
// quit question, whether the core's own or the game's own Yes/No alert asks it) no frame is
// stepped: advance() does nothing, and the loop holds its clock. The game's own panels, its menu,
// shop and adverts keep their timing.
//
// Drawn bottom to top: the status line and the objective line; the map, the side panel and the
// message pane; the cutscene; the topmost game panel; then the phone's own screens (phone_view.h:
// banners, a full-screen advert, the consent forms, the tracking prompt, the home screen), which
// take the keys while they are up; then the terminal's own screens, above everything.

#include <memory>
#include <string>
#include <vector>

#include "app/core/log_pane.h"
#include "app/core/play_core.h"
#include "app/play/canvas.h"
#include "app/play/overlay.h"

namespace furrow::app::play {

// The terminal draws the core's views in the core's words.
using namespace core;

class PlaySession final : private FrontEnd {
public:
    static constexpr double kHoldSeconds = PlayCore::kHoldSeconds;

    // The log pane and the recorder may be null (no pane, no recording); they must outlive the session.
    explicit PlaySession(engine::Engine& engine, const LogPane* log = nullptr, Recorder* recorder = nullptr);

    void key(Key key) { core_.key(key); }
    // Keys as they came in one turn of the loop: see PlayCore::keys.
    int keys(const std::vector<Key>& keys, double dt) { return core_.keys(keys, dt); }
    // Up to `frames` frames of `dt` each, fewer once frozen() or finished(); then the game is read
    // again once (the keys of the next call act on that). Returns the frames stepped.
    int advance(double dt, int frames = 1) { return core_.advance(dt, frames); }
    // Real seconds since the loop's last turn: the frames they owe (PlayCore::real_time).
    int real_time(double seconds) { return core_.real_time(seconds); }
    // Reads the UI again without stepping.
    void refresh() { core_.refresh(); }
    void render(Canvas& canvas) const;

    // The player confirmed quitting, or the game asked to quit.
    bool finished() const { return core_.finished(); }
    // A screen of the terminal's own holds the game.
    bool frozen() const { return core_.frozen(); }
    // A button was pressed since the last frame.
    bool awaiting_frame() const { return core_.awaiting_frame(); }

    const UiView& ui() const { return core_.ui(); }
    const PhoneView& phone() const { return core_.phone(); }
    const MoveState& movement() const { return core_.movement(); }
    const PlayerLog& messages() const { return core_.messages(); }
    bool help_open() const;
    bool confirming_quit() const { return core_.confirming_quit(); }
    float zoom() const { return zoom_; }
    int log_rows() const;
    const std::string& message() const { return core_.message(); }

private:
    // `middle` lies between the objective line and the message pane; the banners sit in
    // `banners` (the map's column in play), the game's screen (`screen`; the map in play) in the
    // rows they leave.
    struct Layout {
        Rect status, objective, middle, map, side, log, banners, screen;
    };
    Layout layout(int width, int height) const;

    bool screen_key(Key key) override;
    void own_action(ActionKind kind) override;
    void open(std::unique_ptr<Overlay> overlay);
    void open_help();
    void open_look();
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

    engine::Engine& engine_;
    PlayCore core_;
    const LogPane* log_;
    std::vector<std::unique_ptr<Overlay>> overlays_;
    float zoom_ = 1.0f;
    int log_mode_ = 1;  // hidden, small, large
    // The last canvas drawn: the look cursor's cells are that map's.
    mutable int last_width_ = 80, last_height_ = 24;
};

}  // namespace furrow::app::play
