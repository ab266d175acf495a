/*
 * Turns a player's keys, touches and analog input into clicks on the game's buttons and movement
 * for its frames. Input methods either act on a button at once or leave state behind (keys, stick,
 * held buttons) that advance() merges, records and hands to the engine for each frame. A button
 * press sets pressed_since_frame_, and the next input that needs the game's answer steps one frame
 * before it acts. The screen is kept as a snapshot in ui_ and phone_, so whatever changes the game
 * calls refresh() before more input is judged. The quit and save alerts borrow the game's own
 * panel, and flags beside it decide whether frames stop and whether its answers are recorded.
 */
#include "app/core/play_core.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>

#include "app/runner/runner.h"
#include "frontend/AlertMessage.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_system.h"
#include "platform/ui/pointer_trigger.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::core {

namespace {

// Both times count down by dt inside advance(), so they run on stepped frames and not on the wall
// clock: while the game is frozen a note stays up.
constexpr double kMessageSeconds = 2.5;
constexpr double kEngineHintSeconds = 4.0;

// A page's numbers come from outside: what is not a number is no deflection.
float axis(float value) { return std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f; }

// The steady clock does not jump when the system time is set, so the difference of two readings is
// a true duration.
double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

// A ring: the slot is the count before this frame modulo kWindow, so frame 601 (frames_ is 600)
// overwrites slot 0, the oldest time.
void FrameTimes::add(double ms) {
    ms_[frames_ % kWindow] = ms;
    ++frames_;
    last_ = ms;
}

// Until the ring is full, just its first frames_ slots hold times, so the copy is sorted and
// summed over that prefix; the zeros behind it would pull the mean down. Sorting a copy leaves the
// ring's order alone.
FrameStats FrameTimes::stats() const {
    FrameStats s;
    s.frames = frames_;
    s.last_ms = last_;
    s.window = static_cast<std::size_t>(std::min<std::uint64_t>(frames_, kWindow));
    // With no frames yet the mean would divide by zero and rank - 1 would wrap around below zero.
    if (s.window == 0) return s;
    std::array<double, kWindow> sorted = ms_;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(s.window));
    double sum = 0;
    for (std::size_t i = 0; i < s.window; ++i)
        sum += sorted[i];
    s.mean_ms = sum / static_cast<double>(s.window);
    // The nearest rank: the time 99 frames in 100 stay within.
    const auto rank = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(s.window)));
    // Ranks count from 1, hence the - 1. A full window of 600 gives rank 594 and sorted[593]; a
    // window of 10 gives ceil(9.9) = 10, which is the maximum; a window of 1 gives rank 1.
    s.p99_ms = sorted[rank - 1];
    s.max_ms = sorted[s.window - 1];
    return s;
}

PlayCore::PlayCore(engine::Engine& engine, Recorder* recorder, FrontEnd* front_end)
    : engine_(engine), input_(engine.find_system<engine::Input>()), recorder_(recorder), front_end_(front_end) {
    // Pages asked for before the session began are not news to the player.
    if (const auto* device = engine.find_system<engine::Device>()) openings_told_ = device->openings().size();
    // The first snapshot is taken here, so input that comes before the first frame already has
    // buttons to act on.
    refresh();
    messages_.observe(engine_);
}

// There is one note at a time: a new one replaces the old and starts its time afresh. Lines that
// must last go to messages_ instead.
void PlayCore::say(std::string text) {
    message_ = std::move(text);
    message_left_ = kMessageSeconds;
}

void PlayCore::note(std::string text, MessageKind kind) { messages_.add(std::move(text), kind); }

std::vector<std::string> PlayCore::held_buttons() const {
    std::vector<std::string> labels;
    for (const HeldButton& h : held_)
        if (h.button) labels.push_back(h.label);
    return labels;
}

bool PlayCore::alert_shown() const {
    // The panel, not the component: the component stays live with its object after No.
    const AlertMessage* alert = AlertMessage::Instance.get();
    return alert && alert->alertPanel && alert->alertPanel->active_in_hierarchy();
}

// The flag alone is not enough: it is cleared in refresh() and tell_failed_saves(), while the
// panel may close before either runs. Asking the panel too unfreezes the game as soon as it is
// hidden.
bool PlayCore::quit_alert_up() const { return quit_alert_ && alert_shown(); }

// True also promises that recorder_ is not null, which callers rely on. While the front end's
// question is on the alert, a button is left out if the panel is the button's object or one of its
// ancestors; buttons elsewhere are still recorded.
bool PlayCore::records(const engine::Button& button) const {
    if (!recorder_) return false;
    if (!own_alert_) return true;
    const AlertMessage* alert = AlertMessage::Instance.get();
    const engine::Object* panel = alert ? alert->alertPanel.get() : nullptr;
    for (const engine::Object* o = &button.object(); o; o = o->parent())
        if (o == panel) return false;
    return true;
}

// Just the movement keys are let go. Stick values and held buttons stay as they are, and a held
// button's time stands still because advance() steps nothing while view_held_ is set.
void PlayCore::hold_for_view(bool held) {
    if (held) move_.release();
    view_held_ = held;
}

// The order of the tests is the order of the layers over the game, topmost first: the own quit
// question, the front end's screens, the phone's screens, a self-hiding message, then the game.
// Each layer that takes the key returns, so one key acts on one layer.
void PlayCore::key(Key key) {
    if (key == Key::resize || key == Key::none) return;
    // The front end's own quit question takes every key: yes quits, anything else plays on.
    if (own_quit_) {
        const char c = key_char(key);
        answer_quit(c == 'y' || c == 'Y' || key == Key::enter);
        return;
    }
    if (front_end_ && front_end_->screen_key(key)) return;
    const Action action = action_for(key);
    // The phone's home button works over every screen of the game's and the phone's.
    if (action.kind == ActionKind::background) {
        set_background(!engine_.in_background());
        return;
    }
    // A key that neither answers the phone's screen nor asks for quit, help or the journal is
    // dropped here, so it cannot reach the game underneath.
    if (const PhoneScreen top = phone_.top(); top != PhoneScreen::none) {
        move_.release();
        if (action.kind == ActionKind::quit) {
            ask_to_quit();
        } else if (action.kind == ActionKind::help || action.kind == ActionKind::journal) {
            if (front_end_) front_end_->own_action(action.kind);
        } else if (answer_phone_key(top, key)) {
            refresh();
            messages_.observe(engine_);
        }
        return;
    }
    // A self-hiding message of the game's closes on a tap anywhere: any key is that tap.
    if (ui_.panel && ui_.panel->tap) {
        // Unlike a button press, this tap leaves pressed_since_frame_ alone, so the next key does
        // not step a frame first.
        if (engine::PointerEventTrigger* tap = ui_.panel->tap.get()) tap->tap();
        refresh();
        return;
    }
    main_key(action);
}

void PlayCore::main_key(const Action& action) {
    switch (action.kind) {
        case ActionKind::move:
            // On a panel the arrows walk the buttons; the game behind it does not move.
            if (ui_.panel) {
                // dx above 0 or dz below 0 goes to the next button, and the opposite directions to
                // the previous one.
                move_focus(action.dx > 0 || action.dz < 0 ? 1 : -1);
                break;
            }
            // Asked for movement alone: the brake enters at its own case below and gives no hint.
            hint_engine_off();
            [[fallthrough]];
        case ActionKind::brake: move_.apply(action); break;
        case ActionKind::quit: ask_to_quit(); break;
        case ActionKind::help:
        case ActionKind::log:
        case ActionKind::journal:
        case ActionKind::look:
        case ActionKind::zoom_in:
        case ActionKind::zoom_out:
            if (front_end_) front_end_->own_action(action.kind);
            break;
        case ActionKind::button: press_button(action.hotkey); break;
        case ActionKind::focus_next: move_focus(1); break;
        case ActionKind::activate:
            if (const ButtonView* focused = focused_view())
                press(*focused);
            else
                say("No button in focus: Tab moves to one");
            break;
        case ActionKind::back:
            // Esc closes the panel on top; with none, it pauses the game, as a phone's back key.
            if (const ButtonView* back = ui_.button_with_role(ButtonRole::back))
                press(*back);
            else if (const ButtonView* resume = ui_.panel ? ui_.button_with_role(ButtonRole::resume) : nullptr)
                press(*resume);
            else if (const ButtonView* pause = ui_.panel ? nullptr : ui_.button_with_role(ButtonRole::pause))
                press(*pause);
            else if (quit_alert_up())
                for (const ButtonView& b : ui_.key_layer())
                    if (b.clickable && (b.key == 'n' || b.label == "No")) {
                        // press() can end in refresh(), which replaces ui_ and with it the list
                        // being walked, so the loop must stop right after it.
                        press(b);
                        break;
                    }
            break;
        case ActionKind::background:
        case ActionKind::none:
        case ActionKind::resize: break;
    }
}

// The flag is tested before each key, so with three keys of which the first presses a button, one
// frame comes before the second. A press by the last key leaves the flag set for the next input or
// frame. While the game is frozen advance() returns 0, and the key acts at once on the screen
// already read.
int PlayCore::keys(const std::vector<Key>& keys, double dt) {
    int stepped = 0;
    for (Key k : keys) {
        if (pressed_since_frame_) stepped += advance(dt);
        key(k);
    }
    steps_.stepped(stepped);
    return stepped;
}

// The frame is taken off what real time owes, so pressing quickly does not make the game run
// faster than the clock.
void PlayCore::answer_first() {
    if (pressed_since_frame_) steps_.stepped(advance(FixedSteps::kFrameSeconds));
}

// answer_first() must come before the tests below, since the frame it steps may open a panel or a
// phone screen and so change where the key belongs.
void PlayCore::key_down(Key key) {
    answer_first();
    const Action action = action_for(key);
    // Keys are held just when no layer that key() serves first lies over the game; otherwise the
    // key goes to key() as a single press.
    const bool to_game = !frozen() && phone_.top() == PhoneScreen::none && !(ui_.panel && ui_.panel->tap);
    if (to_game && (action.kind == ActionKind::brake || (action.kind == ActionKind::move && !ui_.panel))) {
        if (action.kind == ActionKind::move) hint_engine_off();
        move_.hold(action);
        return;
    }
    if (to_game && action.kind == ActionKind::button)
        if (const ButtonView* view = button_on(action.hotkey); view && view->held && view->button) {
            // A keyboard repeats key down while a key is held. The repeat must end here: passed on
            // to key(), it would reach press(), which takes a second press as letting go.
            const auto it = std::find_if(held_.begin(), held_.end(),
                                         [&](const HeldButton& h) { return h.button == view->button; });
            if (it == held_.end()) hold(*view->button.get(), view->label, key);
            return;
        }
    // The parameter hides the method of the same name, so this-> is needed to call it.
    this->key(key);
}

// No test for panels, phone screens or a frozen game: a key that went down before one appeared
// must still be let go, or it would stay held behind it.
void PlayCore::key_up(Key key) {
    const Action action = action_for(key);
    if (action.kind == ActionKind::move || action.kind == ActionKind::brake) {
        move_.let_go(action);
        return;
    }
    // Found by the key stored when the hold began, not by asking ui_ for the hotkey, since the
    // buttons on screen may have changed meanwhile.
    const auto it = std::find_if(held_.begin(), held_.end(), [&](const HeldButton& h) { return h.key == key; });
    if (it != held_.end()) let_go(it, true);
}

// Sets the same two values as steer() and throttle(), so whichever call came last on an axis
// counts; they are not added to each other.
void PlayCore::stick(float x, float z) {
    analog_x_ = axis(x);
    analog_z_ = axis(z);
}

void PlayCore::steer(float x) { analog_x_ = axis(x); }

void PlayCore::throttle(float z) { analog_z_ = axis(z); }

void PlayCore::brake(bool held) { analog_brake_ = held; }

// let_go() erases its entry before it looks at the button, so the loop ends even when a button no
// longer exists. The iterator is taken anew each round because the erase invalidates the old one.
void PlayCore::release_all() {
    move_.release();
    analog_x_ = analog_z_ = 0;
    analog_brake_ = false;
    // No click: nobody lifted a finger on purpose.
    while (!held_.empty())
        let_go(held_.begin(), false);
}

// The early return keeps repeated calls from recording a command that changes nothing.
void PlayCore::set_background(bool away) {
    if (engine_.in_background() == away) return;
    engine_.set_background(away);
    if (recorder_) recorder_->command(away ? "background" : "foreground");
    move_.release();
    refresh();
    messages_.observe(engine_);
}

std::string PlayCore::press(std::string_view name) {
    answer_first();
    // The phone's own screens lie over the game and take the taps, as they take the keys.
    if (const PhoneScreen top = phone_.top(); top != PhoneScreen::none)
        return "the phone shows " + std::string(screen_name(top)) + " over the game: answer it first";
    const runner::TouchableButton touchable = runner::touchable_button(engine_, name);
    if (touchable.button) {
        engine::Button& button = *touchable.button;
        // Asked before the tap, so the answer rests on the alert as the player saw it and not on
        // what the click made of it.
        const bool record = records(button);
        if (button.tap()) {
            if (record) recorder_->command("press", button.object().name());
            say("Pressed " + (button.label.empty() ? button.object().name() : button.label));
        }
        // Runs even when tap() returns false: the screen is read again and the next input still
        // waits for a frame.
        after_press();
        return {};
    }
    // A self-hiding message closes on a tap anywhere, as under any key.
    if (ui_.panel && ui_.panel->tap) {
        if (engine::PointerEventTrigger* tap = ui_.panel->tap.get(); tap && tap->object().name() == name) {
            tap->tap();
            refresh();
            return {};
        }
    }
    return touchable.error;
}

std::string PlayCore::touch_down(std::string_view name) {
    answer_first();
    if (const PhoneScreen top = phone_.top(); top != PhoneScreen::none)
        return "the phone shows " + std::string(screen_name(top)) + " over the game: answer it first";
    const runner::TouchableButton touchable = runner::touchable_button(engine_, name);
    if (!touchable.button) return touchable.error;
    engine::Button& button = *touchable.button;
    // A button may already be held by a key or another finger. Refusing here keeps one button from
    // having two entries in held_.
    if (button.held()) return "expected button '" + std::string(name) + "' free to press, got it held";
    // Key::none marks a hold that no keyboard key owns, so touch_up() ends it by the button's
    // name.
    hold(button, button.label.empty() ? button.object().name() : button.label, Key::none);
    return {};
}

// Neither the phone's screen nor touchable_button() is asked: a finger must be able to lift
// whatever has come to lie over the button since it went down.
std::string PlayCore::touch_up(std::string_view name, bool click) {
    const runner::NamedObject found = runner::find_named_object(engine_, name);
    engine::Button* button = found.object ? found.object->get_component<engine::Button>() : nullptr;
    // The test of button matters: without it a name that has no button would give null, and null
    // would match an entry whose button is gone.
    const auto it = std::find_if(held_.begin(), held_.end(),
                                 [&](const HeldButton& h) { return button && h.button.get() == button; });
    if (it == held_.end()) return "expected a finger on button '" + std::string(name) + "', got none";
    let_go(it, click);
    return {};
}

void PlayCore::hold(engine::Button& button, std::string label, Key key) {
    const bool record = records(button);
    if (!button.press()) return;
    if (record) recorder_->command("touch", button.object().name(), "down");
    // Infinity stays infinity when advance() takes dt off it, so this hold has no time limit.
    held_.push_back({&button, std::move(label), std::numeric_limits<double>::infinity(), key});
    after_press();
}

void PlayCore::let_go(std::vector<HeldButton>::iterator held, bool click) {
    // Copied first, because the erase below ends the entry that held points to.
    const engine::Ref<engine::Button> button = held->button;
    held_.erase(held);
    // The button may be gone or already up. Its entry is dropped either way, with nothing clicked
    // or recorded.
    if (!button || !button->held()) return;
    if (records(*button)) recorder_->command("touch", button->object().name(), click ? "up" : "cancel");
    // lift() is the release with a click and release() the one without, matching the "up" and
    // "cancel" recorded above.
    click ? button->lift() : button->release();
    after_press();
}

std::string PlayCore::answer(std::string_view word) {
    const PhoneScreen top = phone_.top();
    // The entry must match both the screen and the word, so a word that belongs to another screen
    // gets the error at the end. An entry with key 0 is the one that Escape gives, hence the last
    // argument.
    for (const PhoneAnswer& a : phone_answers()) {
        if (a.screen != top || a.word != word) continue;
        if (!answer_phone(engine_, top, a.key, a.key == 0)) return "the phone's screen did not take it";
        if (recorder_) recorder_->command(std::string(a.recorded));
        refresh();
        messages_.observe(engine_);
        return {};
    }
    return "the phone shows " + std::string(screen_name(top)) + ", which takes no " + std::string(word);
}

bool PlayCore::answer_phone_key(PhoneScreen top, Key key) {
    // Lowered so that caps lock does not matter. The cast to unsigned char is required, as
    // tolower() is undefined for other negative values.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(key_char(key))));
    for (const PhoneAnswer& a : phone_answers()) {
        // An entry with key 'a' would be taken by 'a' and 'A'; an entry with key 0 is taken by
        // Escape alone.
        if (a.screen != top || (a.key ? a.key != c : key != Key::escape)) continue;
        if (!answer_phone(engine_, top, key_char(key), key == Key::escape)) return false;
        if (recorder_) recorder_->command(std::string(a.recorded));
        return true;
    }
    return false;
}

void PlayCore::hint_engine_off() {
    engine::Object* body = engine::player_body(engine_);
    auto* vehicle = body ? body->get_component<engine::VehicleController>() : nullptr;
    // No vehicle on the player's body means no engine to speak of. The time left stops
    // auto-repeated movement keys from renewing the note at each repeat.
    if (!vehicle || vehicle->engine_running() || engine_hint_left_ > 0) return;
    const ButtonView* start = ui_.button_with_role(ButtonRole::engine_start);
    say(start && start->key ? std::string("The engine is off: ") + key_label(start->key) + " " + start->label
                            : std::string("The engine is off"));
    // The note fades after 2.5 s and the hint may return after 4 s, which leaves 1.5 s of quiet
    // between two hints.
    engine_hint_left_ = kEngineHintSeconds;
}

void PlayCore::ask_to_quit(QuitQuestion how) {
    move_.release();
    // alert stays null both when the front end's own question was asked for and when the game has
    // no alert yet; both cases end in own_quit_.
    AlertMessage* alert = how == QuitQuestion::game_alert ? AlertMessage::Instance.get() : nullptr;
    if (!alert) {
        own_quit_ = true;
        return;
    }
    // The game's own Yes/No message; the game waits behind it, as behind the front end's own screens.
    alert->ShowAlert_YesNo("Quit Furrow?", "Your progress is saved.",
                           engine::Callback::unowned("quit Furrow", [this] { quit_ = true; }), {});
    // own_alert_ keeps the answers out of the recording and quit_alert_ freezes the game. The
    // alert must be shown before the refresh() below, which clears both flags when no panel is up.
    own_alert_ = quit_alert_ = true;
    refresh();
}

void PlayCore::answer_quit(bool yes) {
    if (!own_quit_) return;
    own_quit_ = false;
    if (yes) quit_ = true;
}

// The exact key is tried first, so a button on 'B' wins over one on 'b'; with 'b' alone on screen,
// 'B' finds that one.
const ButtonView* PlayCore::button_on(char hotkey) const {
    const ButtonView* view = ui_.button_for(hotkey);
    // Caps lock or shift should not hide a picked key.
    if (!view && std::isupper(static_cast<unsigned char>(hotkey)))
        view = ui_.button_for(static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey))));
    // 'p' pauses and resumes whatever keys the scene gave its pause and resume buttons.
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::resume);
    // Tried after resume, so where both are offered 'p' resumes.
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::pause);
    return view;
}

void PlayCore::press_button(char hotkey) {
    const ButtonView* view = button_on(hotkey);
    if (!view || !view->button) {
        // A button shown with that key that cannot be clicked now (a video waiting for its advert).
        const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey)));
        const std::vector<ButtonView>& layer = ui_.key_layer();
        const auto shown = std::find_if(layer.begin(), layer.end(),
                                        [&](const ButtonView& b) { return b.key == hotkey || b.key == lower; });
        say(shown != layer.end() ? shown->label + " cannot be pressed now"
                                 : std::string("No button on key '") + hotkey + "'");
        return;
    }
    press(*view);
}

void PlayCore::press(const ButtonView& view) {
    engine::Button* button = view.button.get();
    if (!button) return;
    const std::string label = view.label;
    if (view.held) {
        auto it =
            std::find_if(held_.begin(), held_.end(), [&](const HeldButton& h) { return h.button.get() == button; });
        // Held down by one press of its key, let go by the next, as a finger would hold it.
        if (it == held_.end()) {
            const bool record = records(*button);
            if (button->press()) {
                // No key is given, so key_up() does not end this hold: the same button pressed
                // again does, or advance() once kHoldSeconds have run out.
                held_.push_back({button, label, kHoldSeconds});
                if (record) recorder_->command("touch", button->object().name(), "down");
                say(label + " held: " + key_label(view.key) + " again lets go");
            }
        } else {
            // Erased before the lift, so advance() cannot find the entry later and let go a second
            // time.
            held_.erase(it);
            if (records(*button)) recorder_->command("touch", button->object().name(), "up");
            button->lift();
            say(label + " let go");
        }
    } else {
        const bool record = records(*button);
        if (button->tap()) {
            if (record) recorder_->command("press", button->object().name());
            say("Pressed " + label);
        }
    }
    // view may point into ui_, which the refresh in here replaces, so nothing may read it after
    // this call.
    after_press();
}

void PlayCore::after_press() {
    pressed_since_frame_ = true;
    // The click may have opened a panel or ended a cutscene: the next input must see that. What it
    // did (a save, coins) is told at once, not with the next frame.
    refresh();
    messages_.observe(engine_);
    // Comes after the caller's "Pressed ..." note and replaces it, so the player reads why the
    // choice is locked.
    if (const std::string why = locked_choice(ui_.key_layer()); !why.empty()) say(why);
    tell_openings();
}

// openings_told_ is the index of the first page not yet told. With 3 pages and 2 told, just index
// 2 is reported and the count becomes 3, so calls after a press and after a frame do not repeat a
// page.
void PlayCore::tell_openings() {
    const auto* device = engine_.find_system<engine::Device>();
    if (!device) return;
    const std::vector<engine::Device::Opening>& all = device->openings();
    for (; openings_told_ < all.size(); ++openings_told_) {
        const engine::Device::Opening& o = all[openings_told_];
        if (o.error.empty()) {
            messages_.add("Opened " + o.url + " in your browser");
            say("Opened " + o.url);
        } else {
            messages_.add("Could not open " + o.url + " (" + o.error + "): open the address in a browser yourself",
                          MessageKind::warning);
            say("Could not open " + o.url);
        }
    }
}

const ButtonView* PlayCore::focused_view() const {
    for (const ButtonView& b : ui_.key_layer())
        if (b.focused) return &b;
    return nullptr;
}

void PlayCore::move_focus(int step) {
    std::vector<ButtonView>& layer = ui_.key_layer();
    std::vector<std::size_t> usable;
    // The list's size stands for no button in focus. It cannot be mistaken for a real position,
    // since positions in usable are smaller.
    std::size_t at = layer.size();
    for (std::size_t i = 0; i < layer.size(); ++i) {
        if (!layer[i].clickable) continue;
        if (layer[i].focused) at = usable.size();
        usable.push_back(i);
    }
    if (usable.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(usable.size());
    // Wraps at both ends. With 4 usable buttons, stepping -1 from 0 gives (-1 % 4 + 4) % 4 = 3,
    // and +1 from 3 gives 0. With no focus yet, +1 starts at the first and -1 at the last. The
    // arithmetic is signed because the sum can be negative.
    const std::ptrdiff_t next =
        at == layer.size() ? (step > 0 ? 0 : n - 1) : ((static_cast<std::ptrdiff_t>(at) + step) % n + n) % n;
    // Kept as the button and not as an index, because refresh() builds the list anew and positions
    // may shift.
    focus_ = layer[usable[static_cast<std::size_t>(next)]].button;
    apply_focus();
}

void PlayCore::apply_focus() {
    std::vector<ButtonView>& layer = ui_.key_layer();
    ButtonView* found = nullptr;
    for (ButtonView& b : layer) {
        b.focused = false;
        // The test of focus_ keeps an empty focus from matching a view that has no button either.
        if (!found && b.clickable && focus_ && b.button == focus_) found = &b;
    }
    // A panel always has a button in focus, the first one until the player moves it; the game's
    // own buttons get one only once Tab asks for it.
    if (!found && ui_.panel)
        for (ButtonView& b : layer)
            if (b.clickable) {
                found = &b;
                break;
            }
    // A focused button that has gone or cannot be clicked is forgotten here, so it does not take
    // the focus back when it returns.
    focus_ = found ? found->button : engine::Ref<engine::Button>();
    if (found) found->focused = true;
}

void PlayCore::tell_failed_saves() {
    const auto* prefs = engine_.find_system<engine::PrefsSystem>();
    if (!prefs) return;
    const engine::PrefsStore& store = prefs->store();
    // Compares counts, so several failures since the last look give one alert: from 1 told to 3
    // failed, the player is asked once and 3 is remembered.
    if (store.failed_saves() <= saves_failed_) return;
    saves_failed_ = store.failed_saves();
    // The player chose to play without saving: the message log keeps the failures, no alert
    // interrupts the game for each.
    if (without_saving_) return;
    const std::string why = "Furrow could not save your progress: " + store.last_save_error() +
                            ". It tries again at the next save, and when you quit.";
    if (AlertMessage* alert = AlertMessage::Instance.get()) {
        alert->ShowAlert_Ok("Progress not saved", why);
        own_alert_ = true;
        // This alert reuses the panel of the quit question. Left set, the flag would make frozen()
        // stop the game behind a mere notice.
        quit_alert_ = false;
    } else {
        say("Progress not saved");
    }
}

int PlayCore::advance(double dt, int frames) {
    int stepped = 0;
    // Tested before each frame, since a frame may itself end the game: asked for 3, with the game
    // quitting in the second, it returns 2.
    for (; stepped < frames && !frozen() && !finished(); ++stepped) {
        // Keys and stick are added and then clamped, so a key at 1 and a stick at 0.5 give 1,
        // while 1 and -0.5 give 0.5.
        applied_ = {axis(move_.x() + analog_x_), axis(move_.z() + analog_z_), move_.brake() || analog_brake_};
        if (input_) {
            input_->set_move(applied_.steering, applied_.throttle);
            input_->set_brake(applied_.brake);
        }
        // Input is recorded before the step and the frame after it, so a replay sets the same
        // values before it steps.
        if (recorder_) recorder_->input(applied_.steering, applied_.throttle, applied_.brake);
        const double began = now_ms();
        engine_.step(dt);
        times_.add(now_ms() - began);
        if (recorder_) recorder_->frame();
        move_.advance(dt);
        for (HeldButton& h : held_) {
            // A terminal's hold starts at 3 s, about 180 frames of 1/60 s; finger and keyboard
            // holds start at infinity and do not run out.
            h.left -= dt;
            if (h.left > 0) continue;
            if (engine::Button* b = h.button.get(); b && b->held()) {
                if (recorder_) recorder_->command("touch", b->object().name(), "up");
                b->lift();
                messages_.add(h.label + " let go after " + std::to_string(static_cast<int>(kHoldSeconds)) + " s");
                say(h.label + " let go");
            }
        }
        // Done after the loop, as erasing inside it would upset the walk. Entries whose button is
        // gone leave too, whatever time they had left.
        std::erase_if(held_, [](const HeldButton& h) { return h.left <= 0 || !h.button; });
        if (message_left_ > 0 && (message_left_ -= dt) <= 0) message_.clear();
        if (engine_hint_left_ > 0) engine_hint_left_ -= dt;
        if (++frames_ % 120 == 0) hotkeys_.prune();
    }
    // With nothing stepped the game has not answered, so pressed_since_frame_ must stay set.
    if (stepped == 0) return 0;
    pressed_since_frame_ = false;
    // May open the alert, so it runs before the refresh() below, which then shows the alert's
    // buttons to the next input.
    tell_failed_saves();
    tell_openings();
    messages_.observe(engine_);
    refresh();
    return stepped;
}

int PlayCore::real_time(double seconds) {
    // Counts time spent frozen as well, unlike the frames owed. A zero or negative span adds
    // nothing.
    if (seconds > 0) real_seconds_ += seconds;
    steps_.add(seconds, frozen());
    const int stepped = advance(FixedSteps::kFrameSeconds, steps_.due());
    // Reports the frames really stepped, which can be fewer than were due when the game froze or
    // finished on the way.
    steps_.stepped(stepped);
    if (recorder_) recorder_->wall_time(real_seconds_);
    return stepped;
}

void PlayCore::refresh() {
    ui_ = read_ui(engine_, hotkeys_);
    phone_ = read_phone(engine_);
    // Once the panel is down its next use may be the game's own question, whose answers belong in
    // the recording.
    if (!alert_shown()) own_alert_ = quit_alert_ = false;
    // Must follow read_ui(), since it marks the focus in the list that was just built.
    apply_focus();
}

}  // namespace furrow::app::core
