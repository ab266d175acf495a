#include "app/play/session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/play/map_view.h"
#include "frontend/AlertMessage.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_system.h"

namespace furrow::app::play {

namespace {

constexpr double kMessageSeconds = 2.5;
constexpr float kZoomStep = 1.5f;
constexpr float kMinZoom = 0.25f, kMaxZoom = 8.0f;
constexpr int kLogRows[] = {0, 5, 12};

struct Line {
    std::string text;
    Style style;
    int indent = 0;  // columns left free before the text, on every row it wraps to
};

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string key_label(char key) { return key ? std::string("[") + key + "]" : std::string("[ ]"); }

std::string bar_text(float fill, int width) {
    const int full = static_cast<int>(std::lround(fill * static_cast<float>(width)));
    return "[" + std::string(static_cast<std::size_t>(full), '#') +
           std::string(static_cast<std::size_t>(width - full), '.') + "]";
}

std::string percent(float fill) { return std::to_string(static_cast<int>(std::lround(fill * 100))) + "%"; }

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
        lines.push_back({b.name + " " + bar_text(b.fill, bar_width) + " " + percent(b.fill), {.fg = Colour::green}});
    if (!e.buttons.empty() && !lines.empty()) lines.push_back({"", {}});
    // The focus mark stands in the indent the other buttons keep, so the rows stay aligned.
    for (const ButtonView& b : e.buttons)
        lines.push_back({button_line(b), button_style(b), b.focused ? 0 : 2});
    return lines;
}

Rect centred(Rect area, int width, int height) {
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// A framed box in the middle of `area`: the title on its top edge, the lines word-wrapped inside.
// With `exact`, the box is exactly max_width wide (as far as the area allows), however short its
// lines: a message box the game laid out at a width.
void draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame = {.fg = Colour::white, .bold = true}, bool exact = false) {
    const int inner = std::max(1, std::min(max_width, area.width) - 4);
    struct Row {
        std::u32string text;
        Style style;
        int indent;
    };
    std::vector<Row> rows;
    int widest = static_cast<int>(decode_utf8(title).size()) + 2;
    for (const Line& l : lines) {
        const int indent = std::min(l.indent, inner - 1);
        for (std::u32string& w : wrap(l.text, inner - indent)) {
            widest = std::max(widest, indent + static_cast<int>(w.size()));
            rows.push_back({std::move(w), l.style, indent});
        }
    }
    const Rect box = centred(area, (exact ? inner : std::min(inner, widest)) + 4, static_cast<int>(rows.size()) + 4);
    canvas.box(box, frame);
    if (!title.empty())
        canvas.text(box.x + 2, box.y, " " + title + " ", {.fg = Colour::yellow, .bold = true}, box.width - 4);
    for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < box.height - 4; ++i)
        canvas.text(box.x + 2 + rows[i].indent, box.y + 2 + static_cast<int>(i), rows[i].text, rows[i].style,
                    box.width - 4 - rows[i].indent);
}

}  // namespace

PlaySession::PlaySession(engine::Engine& engine, const LogPane* log)
    : engine_(engine), input_(engine.find_system<engine::Input>()), log_(log) {
    refresh();
}

int PlaySession::log_rows() const { return log_ ? kLogRows[log_mode_] : 0; }

void PlaySession::say(std::string text) {
    message_ = std::move(text);
    message_left_ = kMessageSeconds;
}

AlertMessage* PlaySession::alerts() const {
    AlertMessage* alert = AlertMessage::Instance.get();
    return alert && alert->is_active_and_enabled() ? alert : nullptr;
}

void PlaySession::key(Key key) {
    if (key == Key::resize || key == Key::none) return;
    if (confirm_quit_) {
        const char c = key_char(key);
        confirm_quit_ = false;
        if (c == 'y' || c == 'Y' || key == Key::enter) quit_ = true;
        return;
    }
    if (help_) {
        help_ = false;
        if (action_for(key).kind == ActionKind::quit) ask_to_quit();
        return;
    }
    const Action action = action_for(key);
    // The phone's home button works over every screen of the game's and the phone's.
    if (action.kind == ActionKind::background) {
        engine_.set_background(!engine_.in_background());
        move_.release();
        refresh();
        return;
    }
    if (const PhoneScreen top = phone_.top(); top != PhoneScreen::none) {
        move_.release();
        if (action.kind == ActionKind::quit) {
            confirm_quit_ = true;
        } else if (action.kind == ActionKind::help) {
            help_ = true;
        } else if (answer_phone(engine_, top, key_char(key), key == Key::escape)) {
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
    switch (action.kind) {
        case ActionKind::move:
            // On a panel the arrows walk the buttons; the game behind it does not move.
            if (ui_.panel) {
                move_focus(action.dx > 0 || action.dz < 0 ? 1 : -1);
                break;
            }
            [[fallthrough]];
        case ActionKind::brake: move_.apply(action); break;
        case ActionKind::help:
            help_ = true;
            move_.release();
            break;
        case ActionKind::quit: ask_to_quit(); break;
        case ActionKind::log:
            if (log_) log_mode_ = (log_mode_ + 1) % 3;
            break;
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
            if (const ButtonView* back = ui_.button_with_role(ButtonRole::back)) press(*back);
            break;
        // Kept from the buttons for the map's cursor and the application's life; this screen gives
        // them no action.
        case ActionKind::background:
        case ActionKind::look:
        case ActionKind::none:
        case ActionKind::resize: break;
    }
}

void PlaySession::ask_to_quit() {
    move_.release();
    AlertMessage* alert = alerts();
    if (!alert) {
        confirm_quit_ = true;
        return;
    }
    // The game's own Yes/No message; the game goes on behind it, as behind any of its panels.
    alert->ShowAlert_YesNo("Quit Furrow?", "Your progress is saved.",
                           engine::Callback::unowned("quit Furrow", [this] { quit_ = true; }), {});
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
        say(std::string("No button on key '") + hotkey + "'");
        return;
    }
    press(*view);
}

void PlaySession::press(const ButtonView& view) {
    engine::Button* button = view.button.get();
    if (!button) return;
    const std::string label = view.label;
    if (view.held) {
        auto it =
            std::find_if(held_.begin(), held_.end(), [&](const HeldButton& h) { return h.button.get() == button; });
        // Held down as a finger would be, until the key stops repeating: then up, and the click.
        if (it == held_.end()) {
            if (button->press()) held_.push_back({button, HeldAxis::kFirstHold});
        } else {
            it->left = std::max(it->left, HeldAxis::kRepeatHold);
        }
    } else if (button->tap()) {
        say("Pressed " + label);
    }
    // The click may have opened a panel or ended a cutscene: the next key must see that.
    refresh();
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
    if (AlertMessage* alert = alerts())
        alert->ShowAlert_Ok("Progress not saved", why);
    else
        say("Progress not saved");
}

void PlaySession::advance(double dt) {
    if (input_) {
        input_->set_move(move_.x(), move_.z());
        input_->set_brake(move_.brake());
    }
    engine_.step(dt);
    move_.advance(dt);
    for (HeldButton& h : held_) {
        h.left -= dt;
        if (h.left <= 0)
            if (engine::Button* b = h.button.get()) b->lift();
    }
    std::erase_if(held_, [](const HeldButton& h) { return h.left <= 0 || !h.button; });
    if (message_left_ > 0 && (message_left_ -= dt) <= 0) message_.clear();
    if (++frames_ % 120 == 0) hotkeys_.prune();
    tell_failed_saves();
    refresh();
}

void PlaySession::refresh() {
    ui_ = read_ui(engine_, hotkeys_);
    phone_ = read_phone(engine_);
    apply_focus();
}

void PlaySession::render(Canvas& canvas) const {
    canvas.fill(canvas.bounds());
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0) return;
    draw_status(canvas);

    const int log_h = std::min(log_rows(), std::max(0, h - 6));
    const int log_top = h - log_h;
    const int side_w = w >= 60 ? std::clamp(w / 3, 24, 40) : w / 2;
    const Rect middle{0, 1, w, std::max(0, log_top - 1)};
    const Rect map{0, 1, w - side_w, middle.height};

    if (ui_.map) {
        draw_map(engine_, find_focus(engine_), zoom_, canvas, map);
        draw_side(canvas, {w - side_w, 1, side_w, middle.height});
    } else {
        draw_screen(canvas, middle);
    }
    if (log_h > 0) draw_log(canvas, {0, log_top, w, log_h});

    if (ui_.cutscene) draw_cutscene(canvas, middle);
    if (ui_.panel) draw_panel(canvas, middle);
    draw_banners(canvas, map);
    draw_phone(canvas, middle);
    if (help_) draw_help(canvas, middle);
    if (confirm_quit_) draw_quit(canvas, middle);
}

void PlaySession::draw_status(Canvas& canvas) const {
    const Style bar{.reverse = true};
    canvas.fill({0, 0, canvas.width(), 1}, U' ', bar);
    const StatusView& s = ui_.status;
    std::string text = " Furrow";
    if (!s.scene.empty()) text += " | " + s.scene;
    if (const std::string level = trim(s.level); !level.empty()) {
        // The game's level label may be the bare number.
        const bool number = std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); });
        text += (number ? " | Level " : " | ") + level;
    }
    if (!trim(s.timer).empty()) text += " | Time " + trim(s.timer);
    if (!trim(s.coins).empty()) text += " | Coins " + trim(s.coins);
    if (s.speed_kmh) {
        char speed[32];
        std::snprintf(speed, sizeof speed, " | %.0f km/h", static_cast<double>(*s.speed_kmh));
        text += speed;
    }
    if (move_.brake()) text += " | BRAKE";
    if (s.paused) text += " | PAUSED";
    if (!s.music.empty()) text += " | Music: " + s.music;
    canvas.text(0, 0, text, bar);
    const std::string hint = message_.empty() ? "? help  q quit " : message_ + " ";
    const int hint_w = static_cast<int>(decode_utf8(hint).size());
    const int used = static_cast<int>(decode_utf8(text).size());
    canvas.text(std::max(used + 1, canvas.width() - hint_w), 0, hint, {.bold = true, .reverse = true});
}

void PlaySession::draw_side(Canvas& canvas, Rect area) const {
    if (area.width < 3 || area.height <= 0) return;
    canvas.fill(area);
    for (int y = area.y; y < area.y + area.height; ++y)
        canvas.put(area.x, y, U'|', {.dim = true});
    const int inner = area.width - 2;
    int y = area.y;
    auto line = [&](const std::string& text, Style style) {
        for (const std::u32string& w : wrap(text, inner)) {
            if (y >= area.y + area.height) return;
            canvas.text(area.x + 2, y++, w, style, inner);
        }
    };
    const bool behind = ui_.panel.has_value();
    line(behind ? "Game (behind the panel)" : "Game", {.fg = Colour::yellow, .bold = true});
    for (const Line& l : element_lines(ui_.hud, std::max(4, inner - 18)))
        line(l.text, behind ? Style{.dim = true} : l.style);
    if (ui_.hud.labels.empty() && ui_.hud.bars.empty() && ui_.hud.buttons.empty())
        line("(nothing to press)", {.dim = true});
}

// A scene with nothing to follow on a map (the splash, the menu): its labels and buttons in the
// middle of the screen.
void PlaySession::draw_screen(Canvas& canvas, Rect area) const {
    if (area.width <= 0 || area.height <= 0) return;
    const bool behind = ui_.panel.has_value();
    const int inner = std::min(area.width, 60);
    std::vector<std::pair<std::u32string, Style>> rows;
    for (const Line& l : element_lines(ui_.hud, std::max(4, inner - 8)))
        for (std::u32string& w : wrap(l.text, inner - l.indent))
            rows.emplace_back(std::u32string(static_cast<std::size_t>(l.indent), U' ') + w,
                              behind ? Style{.dim = true} : l.style);
    int y = area.y + std::max(0, (area.height - static_cast<int>(rows.size())) / 2);
    for (const auto& [text, style] : rows) {
        if (y >= area.y + area.height) break;
        const int x = area.x + std::max(0, (area.width - static_cast<int>(text.size())) / 2);
        canvas.text(x, y++, text, style, area.width);
    }
}

void PlaySession::draw_log(Canvas& canvas, Rect area) const {
    canvas.fill(area);
    const Style rule{.dim = true};
    for (int x = area.x; x < area.x + area.width; ++x)
        canvas.put(x, area.y, U'-', rule);
    canvas.text(area.x + 2, area.y, " log (l: size) ", rule);
    if (!log_) return;
    const auto& lines = log_->lines();
    const int rows = area.height - 1;
    const std::size_t shown = std::min(lines.size(), static_cast<std::size_t>(std::max(0, rows)));
    for (std::size_t i = 0; i < shown; ++i) {
        const PaneLine& line = lines[lines.size() - shown + i];
        const engine::LogEntry& e = line.entry;
        Style style;
        if (e.level == engine::LogLevel::warning) style.fg = Colour::yellow;
        if (e.level == engine::LogLevel::error) style.fg = Colour::red;
        const std::string tag =
            e.level == engine::LogLevel::info ? std::string() : "[" + std::string(engine::level_tag(e.level)) + "] ";
        // A long line gives way to its count, which stays in sight.
        const std::string mark = line.fold_mark();
        const int y = area.y + 1 + static_cast<int>(i);
        const int mark_width = static_cast<int>(decode_utf8(mark).size());
        const int x = area.x + canvas.text(area.x, y, tag + e.text, style, std::max(0, area.width - mark_width));
        canvas.text(x, y, mark, style, area.x + area.width - x);
    }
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
    using engine::AdPosition;
    for (const engine::BannerOnScreen& b : phone_.banners) {
        const int w = std::clamp(static_cast<int>(std::lround(static_cast<double>(b.size.width) * area.width /
                                                              engine::SandboxAdNetwork::kScreenWidth)),
                                 std::min(12, area.width), area.width);
        const int h = std::clamp(static_cast<int>(std::lround(static_cast<double>(b.size.height) * area.height /
                                                              engine::SandboxAdNetwork::kScreenHeight)),
                                 1, std::max(1, area.height));
        const bool top =
            b.position == AdPosition::top || b.position == AdPosition::top_left || b.position == AdPosition::top_right;
        const bool bottom = b.position == AdPosition::bottom || b.position == AdPosition::bottom_left ||
                            b.position == AdPosition::bottom_right;
        const bool left = b.position == AdPosition::top_left || b.position == AdPosition::bottom_left;
        const bool right = b.position == AdPosition::top_right || b.position == AdPosition::bottom_right;
        const int x = left ? area.x : right ? area.x + area.width - w : area.x + (area.width - w) / 2;
        const int y = top ? area.y : bottom ? area.y + area.height - h : area.y + (area.height - h) / 2;
        const Style style{.fg = Colour::yellow, .bold = true, .reverse = true};
        canvas.fill({x, y, w, h}, U' ', style);
        const std::string text = std::string(b.test ? "Test Ad " : "Ad ") + std::to_string(b.size.width) + "x" +
                                 std::to_string(b.size.height);
        const int len = static_cast<int>(text.size());
        canvas.text(x + std::max(0, (w - len) / 2), y + h / 2, text, style, w);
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

void PlaySession::draw_help(Canvas& canvas, Rect area) const {
    std::vector<Line> lines{
        {"Arrows or WASD  walk; in a vehicle up/down drive, left/right steer", {}},
        {"Space           brake", {}},
        {"+ / -           zoom the map in / out", {}},
        {"l               log pane: small, large, hidden", {}},
        {"Tab, Enter      move to the next button, press the one in focus (>)", {}},
        {"Arrows on a menu move between its buttons; Esc goes back", {}},
        {"b               the game to the background and back", {}},
        {"y / n, Esc      answer the phone's dialogs, close an advert", {}},
        {"?               this help; any key closes it", {}},
        {"q               quit (asks first; progress is saved)", {}},
        {"Other keys press the buttons shown with them; * marks the choice.", {.dim = true}},
    };
    const std::vector<ButtonView>& buttons = ui_.panel ? ui_.panel->elements.buttons : ui_.hud.buttons;
    if (!buttons.empty()) lines.push_back({"", {}});
    for (const ButtonView& b : buttons) {
        std::string text = key_label(b.key) + " " + b.label;
        for (std::size_t i = 0; i < b.actions.size(); ++i)
            text += (i ? ", " : " -> ") + b.actions[i];
        lines.push_back({text, button_style(b)});
    }
    draw_box(canvas, area, "Furrow - keys", lines, 76);
}

void PlaySession::draw_quit(Canvas& canvas, Rect area) const {
    draw_box(canvas, area, "Quit",
             {{"Quit Furrow? Your progress is saved.", {}},
              {"", {}},
              {"[y]/Enter quit    other keys: keep playing", {.bold = true}}},
             50, {.fg = Colour::red, .bold = true});
}

}  // namespace furrow::app::play
