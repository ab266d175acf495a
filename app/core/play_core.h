#pragma once
// The game as a player plays it, whatever draws it. The terminal (app/play) and the browser page
// (app/web) are two views over one PlayCore: it steps the frames, reads the UI and the phone's
// screens after each, takes the player's input, holds the game while the front end asks
// something of its own, keeps the player's messages and records the session. It draws nothing.
//
// Frames: advance() steps frames of `dt`, none while frozen() or once finished(); real_time()
// turns a front end's clock into frames of exactly 1/60 s (fixed_steps.h), so a session is the
// frames its recording replays. After the frames, the UI is read again once: input acts on what
// the player saw.
//
// Input, all recorded as `furrow run` commands (recorder.h), so any session replays natively:
//   key(K)              a terminal's key press: movement taps and auto-repeat (keys.h), buttons by
//                       hotkey, the kept keys. A button that acts while held is held by one press
//                       and let go by the next, or after kHoldSeconds.
//   key_down(K), key_up(K)
//                       a real keyboard: movement keys and the brake are held from down to up, so
//                       steering and throttle are held at once; a held button's key holds it from
//                       down to up; any other key acts on its down, as key() does.
//   stick(x, z)         an analog stick, -1..1 each; steer(x) a wheel, throttle(z) the pedals (a
//   steer(x) throttle(z) negative throttle reverses), brake(on) the brake pedal. Held until set
//   brake(on)           again; added to what the keys hold, the sum kept within -1..1.
//   press(NAME)         a tap on a button, by its object's name.
//   touch_down(NAME), touch_up(NAME, click)
//                       a finger held on a button for as long as it stays down (no kHoldSeconds);
//                       lifted with the click, or without it (the finger slid off, or was lost).
//   answer(WORD)        a phone screen's answer: "close-ad", "consent", "decline", "allow", "deny".
//   release_all()       lets go of everything held (keys, stick, wheel, pedals, fingers; fingers
//                       without a click): for a page sent to the background or fingers lost.
//
// After a button press, the next key down, tap or finger down waits for the game's answer: one
// frame is stepped first (and taken from what real time owes), so it acts on the screen that
// answer drew, as between a terminal's keys (keys()).
//
// Readbacks: applied() is the steering, throttle and brake the last frame played with (on foot the
// walk's two axes); frame_stats() the frames stepped and the simulation's time per frame.
//
// A screen of the front end's own (the terminal's help, look and log view) holds the game while
// it is up: the front end says so with hold_for_view(). Keys go to those screens first
// (FrontEnd::screen_key), and the key map's actions that are the front end's own (help, look,
// journal, log, zoom) go to FrontEnd::own_action. Quitting is asked on the game's own Yes/No
// alert, or on a question of the front end's own (answered by answer_quit()); the game waits
// for either answer. The game's own panels, its menu, shop and adverts keep their timing.

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/fixed_steps.h"
#include "app/core/keys.h"
#include "app/core/messages.h"
#include "app/core/phone_view.h"
#include "app/core/recorder.h"
#include "app/core/ui_view.h"
#include "platform/engine/engine.h"

namespace furrow::engine {
class Input;
}

namespace furrow::app::core {

// What a front end adds to the core: screens of its own over the game, and the actions of the key
// map that are the front end's to carry out.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // A key, offered to the front end's own screens first: true when one took it.
    virtual bool screen_key(Key key) = 0;
    // help, look, journal, log, zoom_in, zoom_out.
    virtual void own_action(ActionKind kind) = 0;
};

// The input the game played a frame with.
struct AppliedInput {
    float steering = 0;  // driving: the steering; on foot: west (-1) to east (+1)
    float throttle = 0;  // driving: the throttle, negative reverses; on foot: south to north
    bool brake = false;
};

// The simulation's cost per frame, measured around each step of the engine.
struct FrameStats {
    std::uint64_t frames = 0;  // frames stepped since the session began
    double last_ms = 0;        // the last frame's
    // Over the latest frames (at most FrameTimes::kWindow of them), their count first.
    std::size_t window = 0;
    double mean_ms = 0, p99_ms = 0, max_ms = 0;
};

// The latest frames' times, kept without allocating from frame to frame.
class FrameTimes {
public:
    static constexpr std::size_t kWindow = 600;  // ten seconds of frames
    void add(double ms);
    FrameStats stats() const;

private:
    std::array<double, kWindow> ms_{};
    std::uint64_t frames_ = 0;
    double last_ = 0;
};

// How quitting is asked.
enum class QuitQuestion {
    game_alert,  // on the game's own Yes/No alert, when it has one; else on the front end's own
    own_screen,  // on the front end's own question, always
};

class PlayCore {
public:
    // A hold button held by a terminal's key stays down this long unless the key comes again first.
    static constexpr double kHoldSeconds = 3.0;

    // The recorder and the front end may be null (no recording; no screens or actions of its
    // own); they must outlive the core.
    explicit PlayCore(engine::Engine& engine, Recorder* recorder = nullptr, FrontEnd* front_end = nullptr);

    // --- Input (see the top of this file).
    void key(Key key);
    // Keys as they came in one turn of a front end's loop. A key after a button press waits for
    // the game to answer it: one frame of `dt` is stepped first, so the key acts on the screen that
    // answer drew. Returns the frames stepped; real_time() takes them from what real time owes.
    int keys(const std::vector<Key>& keys, double dt);
    void key_down(Key key);
    void key_up(Key key);
    void stick(float x, float z);
    void steer(float x);
    void throttle(float z);
    void brake(bool held);
    // "" once done, else why not (the runner's words for the same command).
    std::string press(std::string_view name);
    std::string touch_down(std::string_view name);
    std::string touch_up(std::string_view name, bool click = true);
    std::string answer(std::string_view word);
    void release_all();
    // The phone's home button: the game to the background and back.
    void set_background(bool away);

    // --- Frames.
    // Up to `frames` frames of `dt` each, fewer once frozen() or finished(); then the game is read
    // again once. Returns the frames stepped.
    int advance(double dt, int frames = 1);
    // `seconds` of the front end's real time since its last call: the frames of 1/60 s they owe
    // are stepped (none are owed while frozen). Returns the frames stepped.
    int real_time(double seconds);
    // Reads the UI again without stepping.
    void refresh();
    // Reads the game's news into the player's messages again without stepping: after a save that
    // ends the game, say, whose outcome no frame will tell.
    void read_messages() { messages_.observe(engine_); }

    // --- Quitting.
    void ask_to_quit(QuitQuestion how = QuitQuestion::game_alert);
    // The answer to the front end's own question; nothing when none is asked.
    void answer_quit(bool yes);
    // The player confirmed quitting, or the game asked to quit.
    bool finished() const { return quit_ || engine_.quit_requested(); }
    bool confirming_quit() const { return own_quit_ || quit_alert_up(); }
    // The front end's own question is up: the front end draws it.
    bool asking_own_quit() const { return own_quit_; }

    // --- The front end's own screens.
    // A screen of the front end's own is up (or none is any more); while one is, no frame is
    // stepped, and opening one lets go of the keys held.
    void hold_for_view(bool held);
    // Something holds the game: a screen of the front end's own, or a quit question.
    bool frozen() const { return view_held_ || own_quit_ || quit_alert_up(); }

    // --- Readbacks.
    const UiView& ui() const { return ui_; }
    const PhoneView& phone() const { return phone_; }
    const MoveState& movement() const { return move_; }
    const PlayerLog& messages() const { return messages_; }
    AppliedInput applied() const { return applied_; }
    FrameStats frame_stats() const { return times_.stats(); }
    // The buttons held down now, by a key or a finger, in their captions.
    std::vector<std::string> held_buttons() const;
    // A button was pressed since the last frame.
    bool awaiting_frame() const { return pressed_since_frame_; }
    // The latest short note for the player ("Pressed Ring bell"); empty once it has faded.
    const std::string& message() const { return message_; }

    // The player has agreed to play on a device that keeps nothing: a save that fails is not
    // told on the game's alert (the player's messages still list it).
    void play_without_saving() { without_saving_ = true; }

    // A short note for the player, shown for a while.
    void say(std::string text);
    // A line of the player's message log.
    void note(std::string text, MessageKind kind = MessageKind::note);

private:
    struct HeldButton {
        engine::Ref<engine::Button> button;
        std::string label;
        double left = std::numeric_limits<double>::infinity();
        // The keyboard key holding it, which lets go on its key up; none for a finger or a
        // terminal's key (which lets go on its next press, or after kHoldSeconds).
        Key key = Key::none;
    };

    // A button was pressed since the last frame: one frame is stepped for the game to answer it
    // before the next input acts, as keys() does between a terminal's keys.
    void answer_first();
    void main_key(const Action& action);
    const ButtonView* button_on(char hotkey) const;
    void press_button(char hotkey);
    void press(const ButtonView& view);
    void hold(engine::Button& button, std::string label, Key key);
    void let_go(std::vector<HeldButton>::iterator held, bool click);
    void after_press();
    bool answer_phone_key(PhoneScreen top, Key key);
    void move_focus(int step);
    void apply_focus();
    const ButtonView* focused_view() const;
    bool quit_alert_up() const;
    // The game's alert panel is on screen (it comes with the first scene).
    bool alert_shown() const;
    void tell_failed_saves();
    // How each page the game asked to open went: opened in the browser, or why not, with its address.
    void tell_openings();
    void hint_engine_off();
    // Whether a press of `button` goes into the recording: the answers on the game's alert panel
    // while it asks the front end's question (quitting, a failed save) do not.
    bool records(const engine::Button& button) const;

    engine::Engine& engine_;
    engine::Input* input_ = nullptr;
    Recorder* recorder_;
    FrontEnd* front_end_;
    HotkeyMemory hotkeys_;
    UiView ui_;
    PhoneView phone_;
    MoveState move_;
    float analog_x_ = 0, analog_z_ = 0;
    bool analog_brake_ = false;
    AppliedInput applied_;
    PlayerLog messages_;
    std::vector<HeldButton> held_;
    engine::Ref<engine::Button> focus_;
    // The game's alert panel asks the quit question (or tells of a failed save): its answers are
    // the front end's, not the game's, and no recording holds them.
    bool own_alert_ = false;
    bool quit_alert_ = false;
    bool own_quit_ = false;
    bool view_held_ = false;
    bool without_saving_ = false;
    std::uint64_t saves_failed_ = 0;
    std::size_t openings_told_ = 0;
    bool quit_ = false;
    std::string message_;
    double message_left_ = 0;
    double engine_hint_left_ = 0;
    unsigned frames_ = 0;
    bool pressed_since_frame_ = false;
    FixedSteps steps_;
    double real_seconds_ = 0;
    FrameTimes times_;
};

}  // namespace furrow::app::core
