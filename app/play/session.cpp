#include "app/play/session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/play/boxes.h"
#include "app/play/glyphs.h"
#include "app/play/map_view.h"
#include "frontend/AlertMessage.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_system.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"

namespace furrow::app::play {

namespace {

constexpr double kMessageSeconds = 2.5;
constexpr double kEngineHintSeconds = 4.0;
constexpr float kZoomStep = 1.5f;
constexpr float kMinZoom = 0.25f, kMaxZoom = 8.0f;
constexpr int kLogRows[] = {0, 5, 12};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string percent(float fill) { return std::to_string(static_cast<int>(std::lround(fill * 100))) + " %"; }

Style button_style(const ButtonView& b) {
    if (!b.clickable || b.locked) return {.dim = true, .reverse = b.focused};
    if (b.lit) return {.fg = Colour::yellow, .bold = true, .reverse = b.focused};
    return {.fg = Colour::cyan, .bold = true, .reverse = b.focused};
}

// "> [1] 1 Plough the field (locked)": the focus, the key, the caption and what the menu marks.
std::string button_line(const ButtonView& b) {
    std::string text = std::string(b.focused ? "> " : "") + (b.lit ? "*" : "") + key_label(b.key) + " " + b.label;
    if (b.held) text += " (hold)";
    if (b.chosen) text += " (selected)";
    if (b.locked) text += " (locked)";
    return text;
}

// A label that reads "42%" is a loading percentage: drawn with its bar.
std::optional<float> percentage(const std::string& text) {
    if (text.size() < 2 || text.back() != '%') return std::nullopt;
    if (!std::all_of(text.begin(), text.end() - 1, [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    return std::clamp(static_cast<float>(std::stoi(text.substr(0, text.size() - 1))) / 100.0f, 0.0f, 1.0f);
}

std::vector<Line> element_lines(const ElementsView& e, int bar_width) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
        const LabelView& l = e.labels[i];
        if (const std::optional<float> loaded = percentage(l.text)) {
            lines.push_back({bar_text(*loaded, bar_width) + " " + l.text, {.fg = Colour::green}});
            continue;
        }
        std::string text = l.text;
        // A caption and its figure, placed on one row, read as one line.
        while (i + 1 < e.labels.size() && l.row && e.labels[i + 1].row == l.row)
            text += "  " + e.labels[++i].text;
        lines.push_back({text, {}});
    }
    for (const BarView& b : e.bars)
        lines.push_back({b.name + " " + percent(b.fill) + " " + bar_text(b.fill, bar_width), {.fg = Colour::green}});
    if (!e.buttons.empty() && !lines.empty()) lines.push_back({"", {}});
    // The focus mark stands in the indent the other buttons keep, so the rows stay aligned.
    for (const ButtonView& b : e.buttons)
        lines.push_back({button_line(b), button_style(b), b.focused ? 0 : 2, b.focused});
    return lines;
}

int columns(const std::string& text) { return static_cast<int>(decode_utf8(text).size()); }

// Rows the game keeps for itself below banners: fewer, and the banners lie over it.
constexpr int kMinStageRows = 4;

bool anchored_top(engine::AdPosition p) {
    return p == engine::AdPosition::top || p == engine::AdPosition::top_left || p == engine::AdPosition::top_right;
}
bool anchored_bottom(engine::AdPosition p) {
    return p == engine::AdPosition::bottom || p == engine::AdPosition::bottom_left ||
           p == engine::AdPosition::bottom_right;
}

// Where a banner sits in `area`: sized as on the phone's screen, at the edge or corner it is
// anchored to.
Rect banner_rect(const engine::BannerOnScreen& b, Rect area) {
    using engine::AdPosition;
    const int w = std::clamp(static_cast<int>(std::lround(static_cast<double>(b.size.width) * area.width /
                                                          engine::SandboxAdNetwork::kScreenWidth)),
                             std::min(12, area.width), area.width);
    const int h = std::clamp(static_cast<int>(std::lround(static_cast<double>(b.size.height) * area.height /
                                                          engine::SandboxAdNetwork::kScreenHeight)),
                             1, std::max(1, area.height));
    const bool left = b.position == AdPosition::top_left || b.position == AdPosition::bottom_left;
    const bool right = b.position == AdPosition::top_right || b.position == AdPosition::bottom_right;
    const int x = left ? area.x : right ? area.x + area.width - w : area.x + (area.width - w) / 2;
    const int y = anchored_top(b.position)      ? area.y
                  : anchored_bottom(b.position) ? area.y + area.height - h
                                                : area.y + (area.height - h) / 2;
    return {x, y, w, h};
}

// Why the choice made on a panel cannot be played: a level chosen (lit, or marked as the one
// chosen) that is locked. Empty when there is none.
std::string locked_choice(const std::vector<ButtonView>& buttons) {
    for (const ButtonView& b : buttons) {
        if (!b.locked || !(b.lit || b.chosen)) continue;
        if (b.career_level > 0)
            return "Level " + std::to_string(b.career_level + 1) + " is locked: finish level " +
                   std::to_string(b.career_level) + " to open it.";
        return b.label + " is locked.";
    }
    return {};
}

// The game's timer label shows the last frame's negative remainder once the time is up
// (" -01:-01"); the status line says the time is up.
std::string time_left(const std::string& label) {
    const std::string t = trim(label);
    return t.find('-') == std::string::npos ? t : "00:00";
}

// The status line's fields, most useful first: what a narrow terminal keeps.
struct Field {
    std::string text;
    int rank;  // lower is kept longer
};

}  // namespace

PlaySession::PlaySession(engine::Engine& engine, const LogPane* log, Recorder* recorder)
    : engine_(engine), input_(engine.find_system<engine::Input>()), log_(log), recorder_(recorder) {
    // Pages asked for before the session began are not news to the player.
    if (const auto* device = engine.find_system<engine::Device>()) openings_told_ = device->openings().size();
    refresh();
    messages_.observe(engine_);
}

int PlaySession::log_rows() const { return kLogRows[log_mode_]; }

bool PlaySession::help_open() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const auto& o) { return dynamic_cast<const HelpOverlay*>(o.get()) != nullptr; });
}

bool PlaySession::confirming_quit() const {
    return quit_alert_up() || std::any_of(overlays_.begin(), overlays_.end(), [](const auto& o) {
               return dynamic_cast<const QuitOverlay*>(o.get()) != nullptr;
           });
}

bool PlaySession::quit_alert_up() const { return quit_alert_ && alert_shown(); }

void PlaySession::say(std::string text) {
    message_ = std::move(text);
    message_left_ = kMessageSeconds;
}

bool PlaySession::alert_shown() const {
    // The panel, not the component: the component stays live with its object after No.
    const AlertMessage* alert = AlertMessage::Instance.get();
    return alert && alert->alertPanel && alert->alertPanel->active_in_hierarchy();
}

void PlaySession::open(std::unique_ptr<Overlay> overlay) {
    move_.release();
    overlays_.push_back(std::move(overlay));
}

void PlaySession::open_help() {
    std::vector<Line> lines{
        {"Arrows or WASD  walk; in a vehicle up/down drive, left/right steer", {}},
        {"                a tap nudges; a key held down goes to full", {}},
        {"Space           brake", {}},
        {"Esc             pause the game; close the panel on top", {}},
        {"x               look: a cursor names what is on the map", {}},
        {"+ / -           zoom the map in / out", {}},
        {"l               message pane: small, large, hidden", {}},
        {"j               every message, and the engine log", {}},
        {"Tab, Enter      the next button (>); press the one in focus", {}},
        {"b               the game to the background and back", {}},
        {"y / n, Esc      answer the phone's dialogs, close an advert", {}},
        {"?               this help (Tab: its pages; other keys close it)", {}},
        {"q               quit (asks first; progress is saved)", {}},
        {"The game waits while this help, the look cursor, the log view or the quit question is up.", {.dim = true}},
    };
    const std::vector<ButtonView>& buttons = ui_.key_layer();
    if (!buttons.empty()) lines.push_back({"", {}});
    for (const ButtonView& b : buttons) {
        std::string text = key_label(b.key) + " " + b.label;
        if (b.held)
            text += " (held down by its key; the key again, or " + std::to_string(static_cast<int>(kHoldSeconds)) +
                    " s, lets go)";
        if (b.locked) text += " (locked)";
        lines.push_back({text, button_style(b)});
    }
    open(std::make_unique<HelpOverlay>(std::move(lines),
                                       ui_.map ? map_legend(scenes::published(engine_)) : std::vector<LegendEntry>{}));
}

std::vector<Line> PlaySession::describe_cell(int dx, int dy) const {
    std::vector<Line> lines;
    const Layout l = layout(last_width_, last_height_);
    const MapFocus focus = find_focus(engine_);
    const std::vector<LegendEntry> legend = map_legend(scenes::published(engine_));
    if (dx == 0 && dy == 0 && focus.body) lines.push_back({"you are here", {.bold = true}});
    for (const std::string& glyph : glyphs_at(engine_, focus, zoom_, l.map, dx, dy)) {
        std::string name = "something the legend does not know";
        Style style;
        for (const LegendEntry& e : legend)
            if (decode_utf8(e.glyph).find(decode_utf8(glyph)) != std::u32string::npos) {
                name = e.name;
                style = e.style;
                break;
            }
        lines.push_back({glyph + "  " + name, style});
    }
    if (ui_.objective && ui_.objective->way) {
        // Where the cursor stands, in metres from the player, against the objective's place.
        const float units = std::max(0.05f, focus.units_per_row * zoom_);
        const float x = focus.position.x + static_cast<float>(dx) * units * 0.5f;
        const float z = focus.position.z - static_cast<float>(dy) * units;
        const engine::Vec3 to = ui_.objective->way->to;
        if (std::fabs(to.x - x) <= units * 0.5f && std::fabs(to.z - z) <= units * 0.5f)
            lines.push_back({"X  your objective: " + ui_.objective->text, {.fg = Colour::magenta, .bold = true}});
    }
    return lines;
}

void PlaySession::open_look() {
    if (!ui_.map) {
        say("Nothing to look at here");
        return;
    }
    open(std::make_unique<LookOverlay>([this](int dx, int dy) { return describe_cell(dx, dy); }));
}

void PlaySession::key(Key key) {
    if (key == Key::resize || key == Key::none) return;
    if (!overlays_.empty()) {
        const OverlayAnswer answer = overlays_.back()->key(key);
        if (answer == OverlayAnswer::keep) return;
        overlays_.pop_back();
        if (answer == OverlayAnswer::close) return;
    }
    const Action action = action_for(key);
    // The phone's home button works over every screen of the game's and the phone's.
    if (action.kind == ActionKind::background) {
        const bool back = !engine_.in_background();
        engine_.set_background(back);
        if (recorder_) recorder_->command(back ? "background" : "foreground");
        move_.release();
        refresh();
        return;
    }
    if (const PhoneScreen top = phone_.top(); top != PhoneScreen::none) {
        move_.release();
        if (action.kind == ActionKind::quit) {
            ask_to_quit();
        } else if (action.kind == ActionKind::help) {
            open_help();
        } else if (action.kind == ActionKind::journal) {
            open(std::make_unique<JournalOverlay>(messages_, log_));
        } else if (const char c = key_char(key); answer_phone(engine_, top, c, key == Key::escape)) {
            if (recorder_) {
                const bool yes = c == 'y' || c == 'Y';
                if (top == PhoneScreen::tracking) recorder_->command(yes ? "tracking allow" : "tracking deny");
                if (top == PhoneScreen::consent_form || top == PhoneScreen::privacy_options)
                    recorder_->command(yes ? "consent-form consent" : "consent-form decline");
                if (top == PhoneScreen::advert) recorder_->command("close-ad");
            }
            refresh();
        }
        return;
    }
    // A self-hiding message of the game's closes on a tap anywhere: any key is that tap.
    if (ui_.panel && ui_.panel->tap) {
        if (engine::PointerEventTrigger* tap = ui_.panel->tap.get()) tap->tap();
        refresh();
        return;
    }
    main_key(action);
}

void PlaySession::main_key(const Action& action) {
    switch (action.kind) {
        case ActionKind::move:
            // On a panel the arrows walk the buttons; the game behind it does not move.
            if (ui_.panel) {
                move_focus(action.dx > 0 || action.dz < 0 ? 1 : -1);
                break;
            }
            hint_engine_off();
            [[fallthrough]];
        case ActionKind::brake: move_.apply(action); break;
        case ActionKind::help: open_help(); break;
        case ActionKind::quit: ask_to_quit(); break;
        case ActionKind::log: log_mode_ = (log_mode_ + 1) % 3; break;
        case ActionKind::journal: open(std::make_unique<JournalOverlay>(messages_, log_)); break;
        case ActionKind::look: open_look(); break;
        case ActionKind::zoom_in: zoom_ = std::max(kMinZoom, zoom_ / kZoomStep); break;
        case ActionKind::zoom_out: zoom_ = std::min(kMaxZoom, zoom_ * kZoomStep); break;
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
                        press(b);
                        break;
                    }
            break;
        case ActionKind::background:
        case ActionKind::none:
        case ActionKind::resize: break;
    }
}

void PlaySession::hint_engine_off() {
    engine::Object* body = engine::player_body(engine_);
    auto* vehicle = body ? body->get_component<engine::VehicleController>() : nullptr;
    if (!vehicle || vehicle->engine_running() || engine_hint_left_ > 0) return;
    const ButtonView* start = ui_.button_with_role(ButtonRole::engine_start);
    say(start && start->key ? std::string("The engine is off: ") + key_label(start->key) + " " + start->label
                            : std::string("The engine is off"));
    engine_hint_left_ = kEngineHintSeconds;
}

void PlaySession::ask_to_quit() {
    move_.release();
    AlertMessage* alert = AlertMessage::Instance.get();
    if (!alert) {
        open(std::make_unique<QuitOverlay>([this] { quit_ = true; }));
        return;
    }
    // The game's own Yes/No message; the game waits behind it, as behind the terminal's own screens.
    alert->ShowAlert_YesNo("Quit Furrow?", "Your progress is saved.",
                           engine::Callback::unowned("quit Furrow", [this] { quit_ = true; }), {});
    own_alert_ = quit_alert_ = true;
    refresh();
}

void PlaySession::press_button(char hotkey) {
    const ButtonView* view = ui_.button_for(hotkey);
    // Caps lock or shift should not hide a picked key.
    if (!view && std::isupper(static_cast<unsigned char>(hotkey)))
        view = ui_.button_for(static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey))));
    // 'p' pauses and resumes whatever keys the scene gave its pause and resume buttons.
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::resume);
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::pause);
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

void PlaySession::press(const ButtonView& view) {
    engine::Button* button = view.button.get();
    if (!button) return;
    const std::string label = view.label;
    const std::string name = button->object().name();
    const bool recorded = recorder_ && !own_alert_;
    if (view.held) {
        auto it =
            std::find_if(held_.begin(), held_.end(), [&](const HeldButton& h) { return h.button.get() == button; });
        // Held down by one press of its key, let go by the next, as a finger would hold it.
        if (it == held_.end()) {
            if (button->press()) {
                held_.push_back({button, label, kHoldSeconds});
                if (recorded) recorder_->command("touch", name, "down");
                say(label + " held: " + key_label(view.key) + " again lets go");
            }
        } else {
            held_.erase(it);
            if (recorded) recorder_->command("touch", name, "up");
            button->lift();
            say(label + " let go");
        }
    } else if (button->tap()) {
        if (recorded) recorder_->command("press", name);
        say("Pressed " + label);
    }
    pressed_since_frame_ = true;
    // The click may have opened a panel or ended a cutscene: the next key must see that.
    refresh();
    if (const std::string why = locked_choice(ui_.key_layer()); !why.empty()) say(why);
    tell_openings();
}

void PlaySession::tell_openings() {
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

const ButtonView* PlaySession::focused_view() const {
    for (const ButtonView& b : ui_.key_layer())
        if (b.focused) return &b;
    return nullptr;
}
void PlaySession::move_focus(int step) {
    std::vector<ButtonView>& layer = ui_.key_layer();
    std::vector<std::size_t> usable;
    std::size_t at = layer.size();
    for (std::size_t i = 0; i < layer.size(); ++i) {
        if (!layer[i].clickable) continue;
        if (layer[i].focused) at = usable.size();
        usable.push_back(i);
    }
    if (usable.empty()) return;
    const auto n = static_cast<std::ptrdiff_t>(usable.size());
    const std::ptrdiff_t next =
        at == layer.size() ? (step > 0 ? 0 : n - 1) : ((static_cast<std::ptrdiff_t>(at) + step) % n + n) % n;
    focus_ = layer[usable[static_cast<std::size_t>(next)]].button;
    apply_focus();
}

void PlaySession::apply_focus() {
    std::vector<ButtonView>& layer = ui_.key_layer();
    ButtonView* found = nullptr;
    for (ButtonView& b : layer) {
        b.focused = false;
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
    focus_ = found ? found->button : engine::Ref<engine::Button>();
    if (found) found->focused = true;
}

void PlaySession::tell_failed_saves() {
    const auto* prefs = engine_.find_system<engine::PrefsSystem>();
    if (!prefs) return;
    const engine::PrefsStore& store = prefs->store();
    if (store.failed_saves() <= saves_failed_) return;
    saves_failed_ = store.failed_saves();
    const std::string why = "Furrow could not save your progress: " + store.last_save_error() +
                            ". It tries again at the next save, and when you quit.";
    if (AlertMessage* alert = AlertMessage::Instance.get()) {
        alert->ShowAlert_Ok("Progress not saved", why);
        own_alert_ = true;
        quit_alert_ = false;
    } else {
        say("Progress not saved");
    }
}

int PlaySession::keys(const std::vector<Key>& keys, double dt) {
    int stepped = 0;
    for (Key k : keys) {
        if (pressed_since_frame_) stepped += advance(dt);
        key(k);
    }
    return stepped;
}

int PlaySession::advance(double dt, int frames) {
    int stepped = 0;
    for (; stepped < frames && !frozen() && !finished(); ++stepped) {
        if (input_) {
            input_->set_move(move_.x(), move_.z());
            input_->set_brake(move_.brake());
        }
        if (recorder_) recorder_->input(move_.x(), move_.z(), move_.brake());
        engine_.step(dt);
        if (recorder_) recorder_->frame();
        move_.advance(dt);
        for (HeldButton& h : held_) {
            h.left -= dt;
            if (h.left > 0) continue;
            if (engine::Button* b = h.button.get(); b && b->held()) {
                if (recorder_) recorder_->command("touch", b->object().name(), "up");
                b->lift();
                messages_.add(h.label + " let go after " + std::to_string(static_cast<int>(kHoldSeconds)) + " s");
                say(h.label + " let go");
            }
        }
        std::erase_if(held_, [](const HeldButton& h) { return h.left <= 0 || !h.button; });
        if (message_left_ > 0 && (message_left_ -= dt) <= 0) message_.clear();
        if (engine_hint_left_ > 0) engine_hint_left_ -= dt;
        if (++frames_ % 120 == 0) hotkeys_.prune();
    }
    if (stepped == 0) return 0;
    pressed_since_frame_ = false;
    tell_failed_saves();
    tell_openings();
    messages_.observe(engine_);
    refresh();
    return stepped;
}

void PlaySession::refresh() {
    ui_ = read_ui(engine_, hotkeys_);
    phone_ = read_phone(engine_);
    if (!alert_shown()) own_alert_ = quit_alert_ = false;
    apply_focus();
}

PlaySession::Layout PlaySession::layout(int w, int h) const {
    Layout l;
    l.status = {0, 0, w, std::min(1, h)};
    const bool objective_row = ui_.map && ui_.objective && h > 4;
    l.objective = {0, 1, w, objective_row ? 1 : 0};
    const int top = 1 + l.objective.height;
    const int log_h = std::min(log_rows(), std::max(0, h - 6 - l.objective.height));
    l.log = {0, h - log_h, w, log_h};
    l.middle = {0, top, w, std::max(0, h - log_h - top)};
    const int side_w = w >= 60 ? std::clamp(w / 3, 24, 40) : w / 2;
    l.side = {w - side_w, top, side_w, l.middle.height};
    l.banners = ui_.map ? Rect{0, top, w - side_w, l.middle.height} : l.middle;
    // The game keeps clear of the rows the banners take (the map's objective mark on its edge, a
    // panel's title), as long as enough rows are left to it.
    int above = 0, below = 0;
    for (const engine::BannerOnScreen& b : phone_.banners) {
        const Rect r = banner_rect(b, l.banners);
        if (anchored_top(b.position)) above = std::max(above, r.height);
        if (anchored_bottom(b.position)) below = std::max(below, r.height);
    }
    Rect stage = l.banners;
    if (stage.height - above - below >= kMinStageRows)
        stage = {stage.x, stage.y + above, stage.width, stage.height - above - below};
    l.map = ui_.map ? stage : Rect{0, top, 0, l.middle.height};
    l.screen = stage;
    return l;
}

void PlaySession::render(Canvas& canvas) const {
    canvas.fill(canvas.bounds());
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0) return;
    last_width_ = w, last_height_ = h;
    const Layout l = layout(w, h);
    draw_status(canvas, l.status);
    if (l.objective.height > 0) draw_objective(canvas, l.objective);

    std::optional<std::pair<int, int>> cursor;
    if (!overlays_.empty()) cursor = overlays_.back()->cursor();
    if (ui_.map) {
        MapMarks marks;
        marks.cursor = cursor;
        if (ui_.objective && ui_.objective->way)
            marks.marks.push_back({ui_.objective->way->to, kObjectiveGlyph, {.fg = Colour::magenta, .bold = true}});
        draw_map(engine_, find_focus(engine_), zoom_, canvas, l.map, marks);
        draw_side(canvas, l.side);
    } else {
        draw_screen(canvas, l.screen);
    }
    if (l.log.height > 0) draw_log(canvas, l.log);

    // Panels and cutscenes sit in the middle of the map, clear of the side panel.
    const Rect centre = l.screen;
    if (ui_.cutscene) draw_cutscene(canvas, centre);
    if (ui_.panel) draw_panel(canvas, centre);
    draw_banners(canvas, l.banners);
    draw_phone(canvas, l.middle);
    // The terminal's own screens may use everything below the status line.
    const Rect below{0, 1, w, std::max(0, h - 1)};
    for (const auto& overlay : overlays_)
        overlay->draw(canvas, below, l.map);
}

void PlaySession::draw_status(Canvas& canvas, Rect area) const {
    const Style bar{.reverse = true};
    canvas.fill(area, U' ', bar);
    const StatusView& s = ui_.status;
    std::vector<Field> fields;
    fields.push_back({"Furrow", 6});
    if (!s.scene.empty()) fields.push_back({s.scene, 7});
    if (const std::string level = trim(s.level); !level.empty()) {
        // The game's level label may be the bare number.
        const bool number = std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); });
        fields.push_back({(number ? "Level " : "") + level, 1});
    }
    if (!trim(s.timer).empty()) fields.push_back({"Time " + time_left(s.timer), 0});
    if (!trim(s.coins).empty()) fields.push_back({"Coins " + trim(s.coins), 5});
    if (s.speed_kmh) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.0f km/h", static_cast<double>(*s.speed_kmh));
        fields.push_back({speed, 2});
        fields.push_back({s.engine_on ? "Engine on" : "Engine off", 2});
        fields.push_back({std::string("Heading ") + kHeadingNames[s.heading], 4});
        if (!s.steering.empty()) fields.push_back({"Steering: " + s.steering, 8});
    }
    if (move_.brake()) fields.push_back({"BRAKE", 3});
    for (const HeldButton& held : held_)
        fields.push_back({held.label + " held", 3});
    if (s.paused) fields.push_back({"PAUSED", 0});
    if (frozen() && !s.paused) fields.push_back({"WAITING", 0});
    if (!s.music.empty()) fields.push_back({"Music: " + s.music, 9});

    const std::string hint = message_.empty() ? "? help  q quit " : message_ + " ";
    const int room = area.width - columns(hint) - 1;
    // Drop the least useful fields until the rest fit beside the hint.
    auto joined = [&] {
        std::string text;
        for (const Field& f : fields)
            text += " " + std::string(text.empty() ? "" : "| ") + f.text;
        return text;
    };
    std::string text = joined();
    while (columns(text) > room && fields.size() > 1) {
        auto least = std::max_element(fields.begin(), fields.end(),
                                      [](const Field& a, const Field& b) { return a.rank < b.rank; });
        fields.erase(least);
        text = joined();
    }
    // The fields keep the order they were listed in; the hint takes the right-hand end.
    canvas.text(area.x, area.y, text, bar, area.width);
    const int used = columns(text);
    canvas.text(std::max(used + 1, area.width - columns(hint)), area.y, hint, {.bold = true, .reverse = true});
}

void PlaySession::draw_objective(Canvas& canvas, Rect area) const {
    const ObjectiveView& o = *ui_.objective;
    canvas.fill(area);
    int x = area.x;
    const Style mark{.fg = Colour::magenta, .bold = true};
    if (o.home) {
        x += canvas.text(x, area.y, " Outside the farm: " + o.home_name + " " + way_text(*o.home) + " ", mark,
                         area.width);
        if (!o.text.empty()) x += canvas.text(x, area.y, "| ", {.dim = true}, area.x + area.width - x);
    }
    if (o.text.empty()) return;
    const std::string way =
        o.way ? "  " + encode_utf8(std::u32string(1, kObjectiveGlyph)) + " " + way_text(*o.way) : std::string();
    // The way stays on screen; the words give way to it on a narrow terminal.
    const int way_w = columns(way);
    const int room = std::max(0, area.x + area.width - x - way_w);
    const int words = canvas.text(x, area.y, " " + o.text, {.bold = true}, room);
    if (o.way) canvas.text(x + words, area.y, way, mark, area.x + area.width - x - words);
}

void PlaySession::draw_side(Canvas& canvas, Rect area) const {
    if (area.width < 3 || area.height <= 0) return;
    canvas.fill(area);
    for (int y = area.y; y < area.y + area.height; ++y)
        canvas.put(area.x, y, U'|', {.dim = true});
    const int inner = area.width - 2;
    const bool behind = ui_.panel.has_value();
    canvas.text(area.x + 2, area.y, behind ? "Game (behind the panel)" : "Game", {.fg = Colour::yellow, .bold = true},
                inner);
    std::vector<Line> lines = element_lines(ui_.hud, std::max(4, inner - 22));
    if (behind)
        for (Line& l : lines)
            l.style = {.dim = true};
    if (lines.empty()) lines.push_back({"(nothing to press)", {.dim = true}});
    draw_rows(canvas, {area.x + 2, area.y + 1, inner, area.height - 1}, wrap_lines(lines, inner), false);
}

void PlaySession::draw_log(Canvas& canvas, Rect area) const {
    canvas.fill(area);
    const Style rule{.dim = true};
    for (int x = area.x; x < area.x + area.width; ++x)
        canvas.put(x, area.y, U'-', rule);
    canvas.text(area.x + 2, area.y, " messages (l: size, j: all and the engine log) ", rule);
    const int rows = area.height - 1;
    std::vector<std::pair<std::u32string, Style>> wrapped;
    for (const Message& m : messages_.lines())
        for (std::u32string& w : wrap(m.text, area.width))
            wrapped.emplace_back(std::move(w), message_style(m.kind));
    const std::size_t shown = std::min(wrapped.size(), static_cast<std::size_t>(std::max(0, rows)));
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& [text, style] = wrapped[wrapped.size() - shown + i];
        canvas.text(area.x, area.y + 1 + static_cast<int>(i), text, style, area.width);
    }
}

void PlaySession::draw_screen(Canvas& canvas, Rect area) const {
    if (area.width <= 0 || area.height <= 0) return;
    std::vector<Line> lines = element_lines(ui_.hud, std::max(4, std::min(area.width, 60) - 8));
    if (ui_.panel)
        for (Line& l : lines)
            l.style = {.dim = true};
    const Rows rows = wrap_lines(lines, std::min(area.width, 60));
    const int shown = std::min(area.height, static_cast<int>(rows.rows.size()));
    draw_rows(canvas, {area.x, area.y + (area.height - shown) / 2, area.width, shown}, rows, true);
}

void PlaySession::draw_cutscene(Canvas& canvas, Rect area) const {
    const CutsceneView& c = *ui_.cutscene;
    std::vector<Line> lines;
    lines.push_back({c.line.empty() ? "..." : c.line, {.bold = true}});
    lines.push_back({"", {}});
    const float done = c.length > 0 ? static_cast<float>(std::clamp(c.time / c.length, 0.0, 1.0)) : 1.0f;
    lines.push_back({bar_text(done, 30), {.fg = Colour::green}});
    bool skip = false;
    for (const ButtonView& b : ui_.hud.buttons) {
        if (!b.clickable || !b.key) continue;
        lines.push_back({key_label(b.key) + " " + b.label, button_style(b)});
        skip = true;
    }
    if (!skip) lines.push_back({"(the cutscene plays to its end)", {.dim = true}});
    draw_box(canvas, area, c.title.empty() ? "Cutscene" : c.title, lines, 64, {.fg = Colour::magenta, .bold = true});
}

void PlaySession::draw_panel(Canvas& canvas, Rect area) const {
    const PanelView& p = *ui_.panel;
    std::vector<Line> lines = element_lines(p.elements, 20);
    // The game drops its play button while the level chosen is locked: the panel says why.
    if (const std::string why = locked_choice(p.elements.buttons); !why.empty()) {
        lines.push_back({"", {}});
        lines.push_back({why, {.fg = Colour::yellow}});
    }
    if (p.tap) lines.push_back({"(any key closes this)", {.dim = true}});
    if (lines.empty()) lines.push_back({"(nothing to press)", {.dim = true}});
    // A message laid out at a width is drawn that wide, its lines wrapped where the game wraps them.
    if (p.width > 0)
        draw_box(canvas, area, p.title, lines, static_cast<int>(p.width) + 4, {.fg = Colour::white, .bold = true},
                 true);
    else
        draw_box(canvas, area, p.title, lines, 60);
}

void PlaySession::draw_banners(Canvas& canvas, Rect area) const {
    for (const engine::BannerOnScreen& b : phone_.banners) {
        const Rect r = banner_rect(b, area);
        const Style style{.fg = Colour::yellow, .bold = true, .reverse = true};
        canvas.fill(r, U' ', style);
        const std::string text = std::string(b.test ? "Test Ad " : "Ad ") + std::to_string(b.size.width) + "x" +
                                 std::to_string(b.size.height);
        const int len = static_cast<int>(text.size());
        canvas.text(r.x + std::max(0, (r.width - len) / 2), r.y + r.height / 2, text, style, r.width);
    }
}

namespace {

std::string_view advert_title(engine::AdFormat format) {
    switch (format) {
        case engine::AdFormat::interstitial: return "Interstitial advert";
        case engine::AdFormat::rewarded: return "Rewarded advert";
        case engine::AdFormat::rewarded_interstitial: return "Rewarded interstitial advert";
        case engine::AdFormat::app_open: return "App-open advert";
        case engine::AdFormat::banner: return "Banner";
    }
    return "Advert";
}

}  // namespace

void PlaySession::draw_phone(Canvas& canvas, Rect area) const {
    const Style keys{.bold = true};
    switch (phone_.top()) {
        case PhoneScreen::none: return;
        case PhoneScreen::background:
            canvas.fill(area);
            draw_box(canvas, area, "Home screen",
                     {{"Furrow is in the background; the phone shows its home screen.", {}},
                      {"", {}},
                      {"[b] open Furrow again", keys}},
                     60, {.fg = Colour::blue, .bold = true});
            return;
        case PhoneScreen::tracking:
            draw_box(canvas, area, "Allow \"Furrow\" to track your activity?",
                     {{"Allow Furrow to track your activity across other companies' apps and websites? Your data "
                       "will be used to show you adverts that suit you.",
                       {}},
                      {"", {}},
                      {"[y] Allow    [n] Ask App Not to Track", keys}},
                     60, {.fg = Colour::blue, .bold = true});
            return;
        case PhoneScreen::consent_form:
        case PhoneScreen::privacy_options: {
            const bool options = phone_.top() == PhoneScreen::privacy_options;
            draw_box(canvas, area, options ? "Privacy options" : "Furrow asks for your consent",
                     {{"Furrow and its partners would like to use your personal data to show you personalised "
                       "adverts and to measure how they do.",
                       {}},
                      {options ? "You may change the choice you made before."
                               : "You can change your choice at "
                                 "any time in the privacy options.",
                       {.dim = true}},
                      {"", {}},
                      {"[y] Consent    [n] Do not consent", keys}},
                     64, {.fg = Colour::blue, .bold = true});
            return;
        }
        case PhoneScreen::advert: {
            const engine::FullScreenAdOnScreen& ad = *phone_.advert;
            canvas.fill(area);
            std::vector<Line> lines{{ad.test ? "Test Ad" : "Ad", {.fg = Colour::yellow, .bold = true}},
                                    {ad.unit_id, {.dim = true}},
                                    {"", {}}};
            if (ad.reward_pending) {
                const int left = static_cast<int>(std::ceil(ad.seconds_to_reward));
                lines.push_back({"Reward in " + std::to_string(left) + " s", {.fg = Colour::green}});
            } else if (ad.rewarded) {
                lines.push_back({"Reward earned", {.fg = Colour::green, .bold = true}});
            }
            lines.push_back({ad.reward_pending ? "[Esc] close (no reward yet)" : "[Esc] close", keys});
            draw_box(canvas, area, std::string(advert_title(ad.format)), lines, 56,
                     {.fg = Colour::yellow, .bold = true});
            return;
        }
    }
}

}  // namespace furrow::app::play
