#include "app/play/session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "app/play/map_view.h"
#include "platform/input/input.h"

namespace furrow::app::play {

namespace {

constexpr double kMessageSeconds = 2.5;
constexpr float kZoomStep = 1.5f;
constexpr float kMinZoom = 0.25f, kMaxZoom = 8.0f;
constexpr int kLogRows[] = {0, 5, 12};

struct Line {
    std::string text;
    Style style;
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
    if (!b.clickable) return {.dim = true};
    return {.fg = Colour::cyan, .bold = true};
}

std::vector<Line> element_lines(const ElementsView& e, int bar_width) {
    std::vector<Line> lines;
    for (const LabelView& l : e.labels)
        lines.push_back({l.text, {}});
    for (const BarView& b : e.bars)
        lines.push_back({b.name + " " + bar_text(b.fill, bar_width) + " " + percent(b.fill), {.fg = Colour::green}});
    if (!e.buttons.empty() && !lines.empty()) lines.push_back({"", {}});
    for (const ButtonView& b : e.buttons)
        lines.push_back({key_label(b.key) + " " + b.label + (b.held ? " (hold)" : ""), button_style(b)});
    return lines;
}

Rect centred(Rect area, int width, int height) {
    width = std::min(width, area.width);
    height = std::min(height, area.height);
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// A framed box in the middle of `area`: the title on its top edge, the lines word-wrapped inside.
void draw_box(Canvas& canvas, Rect area, const std::string& title, const std::vector<Line>& lines, int max_width,
              Style frame = {.fg = Colour::white, .bold = true}) {
    const int inner = std::max(1, std::min(max_width, area.width) - 4);
    std::vector<std::pair<std::u32string, Style>> rows;
    int widest = static_cast<int>(decode_utf8(title).size()) + 2;
    for (const Line& l : lines) {
        for (std::u32string& w : wrap(l.text, inner)) {
            widest = std::max(widest, static_cast<int>(w.size()));
            rows.emplace_back(std::move(w), l.style);
        }
    }
    const Rect box = centred(area, std::min(inner, widest) + 4, static_cast<int>(rows.size()) + 4);
    canvas.box(box, frame);
    if (!title.empty())
        canvas.text(box.x + 2, box.y, " " + title + " ", {.fg = Colour::yellow, .bold = true}, box.width - 4);
    for (std::size_t i = 0; i < rows.size() && static_cast<int>(i) < box.height - 4; ++i)
        canvas.text(box.x + 2, box.y + 2 + static_cast<int>(i), rows[i].first, rows[i].second, box.width - 4);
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
        if (action_for(key).kind == ActionKind::quit) confirm_quit_ = true;
        return;
    }
    const Action action = action_for(key);
    switch (action.kind) {
        case ActionKind::move:
        case ActionKind::brake: move_.apply(action); break;
        case ActionKind::help:
            help_ = true;
            move_.release();
            break;
        case ActionKind::quit:
            confirm_quit_ = true;
            move_.release();
            break;
        case ActionKind::log:
            if (log_) log_mode_ = (log_mode_ + 1) % 3;
            break;
        case ActionKind::zoom_in: zoom_ = std::max(kMinZoom, zoom_ / kZoomStep); break;
        case ActionKind::zoom_out: zoom_ = std::min(kMaxZoom, zoom_ * kZoomStep); break;
        case ActionKind::button: press_button(action.hotkey); break;
        // Kept from the buttons for menus, dialogs and the map's cursor; this screen gives them no
        // action.
        case ActionKind::focus_next:
        case ActionKind::activate:
        case ActionKind::back:
        case ActionKind::background:
        case ActionKind::look:
        case ActionKind::none:
        case ActionKind::resize: break;
    }
}

void PlaySession::press_button(char hotkey) {
    const ButtonView* view = ui_.button_for(hotkey);
    // Caps lock or shift should not hide a picked key.
    if (!view && std::isupper(static_cast<unsigned char>(hotkey)))
        view = ui_.button_for(static_cast<char>(std::tolower(static_cast<unsigned char>(hotkey))));
    // 'p' pauses and resumes whatever keys the scene gave its pause and resume buttons.
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::resume);
    if (!view && hotkey == 'p') view = ui_.button_with_role(ButtonRole::pause);
    engine::Button* button = view ? view->button.get() : nullptr;
    if (!button) {
        say(std::string("No button on key '") + hotkey + "'");
        return;
    }
    const std::string label = view->label;
    if (view->held) {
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
    refresh();
}

void PlaySession::refresh() { ui_ = read_ui(engine_, hotkeys_); }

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

    draw_map(engine_, find_focus(engine_), zoom_, canvas, map);
    draw_side(canvas, {w - side_w, 1, side_w, middle.height});
    if (log_h > 0) draw_log(canvas, {0, log_top, w, log_h});

    if (ui_.cutscene) draw_cutscene(canvas, middle);
    if (ui_.panel) draw_panel(canvas, middle);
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
        const engine::LogEntry& e = lines[lines.size() - shown + i];
        Style style;
        if (e.level == engine::LogLevel::warning) style.fg = Colour::yellow;
        if (e.level == engine::LogLevel::error) style.fg = Colour::red;
        std::string text =
            e.level == engine::LogLevel::info ? e.text : "[" + std::string(engine::level_tag(e.level)) + "] " + e.text;
        canvas.text(area.x, area.y + 1 + static_cast<int>(i), text, style, area.width);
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
    if (lines.empty()) lines.push_back({"(nothing to press)", {.dim = true}});
    draw_box(canvas, area, p.title, lines, 60);
}

void PlaySession::draw_help(Canvas& canvas, Rect area) const {
    std::vector<Line> lines{
        {"Arrows or WASD  walk; in a vehicle up/down drive, left/right steer", {}},
        {"Space           brake", {}},
        {"+ / -           zoom the map in / out", {}},
        {"l               log pane: small, large, hidden", {}},
        {"?               this help; any key closes it", {}},
        {"q               quit (asks first; progress is saved)", {}},
        {"Other keys press the buttons shown with them.", {.dim = true}},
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
