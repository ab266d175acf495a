/*
 * Turns the play core's reading of the game into characters on a canvas, and carries out the keys
 * and actions that concern only the terminal. The core reaches the session through screen_key and
 * own_action, which pop and push a stack of overlays; the core is told to hold the game for as
 * long as that stack is not empty. Drawing starts from one Layout computed from the canvas size
 * and goes back to front, so later calls paint over earlier ones. The canvas size is remembered at
 * each render, because the look cursor has to rebuild the same map rectangle between renders.
 */
#include "app/play/session.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/play/boxes.h"
#include "app/play/glyphs.h"
#include "app/play/map_view.h"
#include "platform/ads/sandbox_ad_network.h"
#include "scenes/description.h"

namespace furrow::app::play {

namespace {

constexpr float kZoomStep = 1.5f;
// The zoom multiplies the metres per row, so a smaller value shows less ground in more detail.
// Because of the limits, steps do not always undo each other: zooming in from 1 gives 0.67, 0.44,
// 0.30 and then 0.25, and zooming out from there gives 0.375, not 0.30.
constexpr float kMinZoom = 0.25f, kMaxZoom = 8.0f;
// Indexed by log_mode_, whose cycle in own_action is a literal modulo 3: a new size needs both
// changed. The count includes the pane's rule, so 5 rows show four rows of messages.
constexpr int kLogRows[] = {0, 5, 12};

// Strips spaces only, not tabs or line breaks. Text made of spaces alone has no first character to
// start from and gives an empty string, which the status line takes as a field to leave out.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

std::string percent(float fill) { return std::to_string(static_cast<int>(std::lround(fill * 100))) + " %"; }

// Being unavailable wins over being lit: a lit but locked button is dim, not yellow. The reverse
// video of the focus is kept in all three cases, so Tab can be followed across locked buttons too.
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
    // A lone "%" is turned away here, so the number parsed below has at least one digit.
    if (text.size() < 2 || text.back() != '%') return std::nullopt;
    if (!std::all_of(text.begin(), text.end() - 1, [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    // Only the bar is limited: "150%" fills it completely, while the caller still prints the label
    // as the game wrote it.
    return std::clamp(static_cast<float>(std::stoi(text.substr(0, text.size() - 1))) / 100.0f, 0.0f, 1.0f);
}

// Shared by the side panel, the full screen and the game's panels, so that they list things alike:
// labels, then bars, then buttons. Only the bar width differs between callers; wrapping to a width
// is left to them.
std::vector<Line> element_lines(const ElementsView& e, int bar_width) {
    std::vector<Line> lines;
    for (std::size_t i = 0; i < e.labels.size(); ++i) {
        const LabelView& l = e.labels[i];
        // Only the first label of a row is tested for a percentage. A caption followed by "42%" on
        // the same row is joined as plain text below and gets no bar.
        if (const std::optional<float> loaded = percentage(l.text)) {
            lines.push_back({bar_text(*loaded, bar_width) + " " + l.text, {.fg = Colour::green}});
            continue;
        }
        // The inner loop advances i itself, so labels joined here are not listed again: "Coins"
        // and "12" on one row become "Coins  12", and a third label on that row would follow. A
        // label whose row tests false stays on its own line.
        std::string text = l.text;
        // A caption and its figure, placed on one row, read as one line.
        while (i + 1 < e.labels.size() && l.row && e.labels[i + 1].row == l.row)
            text += "  " + e.labels[++i].text;
        lines.push_back({text, {}});
    }
    for (const BarView& b : e.bars)
        lines.push_back({b.name + " " + percent(b.fill) + " " + bar_text(b.fill, bar_width), {.fg = Colour::green}});
    // The gap separates buttons from what stands above them; with nothing above, or no buttons
    // below, it would only waste a row.
    if (!e.buttons.empty() && !lines.empty()) lines.push_back({"", {}});
    // The focus mark stands in the indent the other buttons keep, so the rows stay aligned.
    for (const ButtonView& b : e.buttons)
        lines.push_back({button_line(b), button_style(b), b.focused ? 0 : 2, b.focused});
    return lines;
}

// Counts decoded characters, not bytes, because the widths it is compared with are in canvas
// cells. A glyph of three bytes counts as one column.
int columns(const std::string& text) { return static_cast<int>(decode_utf8(text).size()); }

// Rows the game keeps for itself below banners: fewer, and the banners lie over it.
constexpr int kMinStageRows = 4;

// Used both to place a banner and to reserve rows for it in layout(), so the two agree. A position
// that is neither top nor bottom is centred vertically and reserves no rows.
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
    // A banner half as wide as the phone's screen takes 40 of 80 columns; one a tenth as wide
    // would get 8 and is raised to 12 to leave room for its caption. The inner minimum keeps the
    // lower bound from passing the upper one in an area narrower than 12, which std::clamp does
    // not allow.
    const int w = std::clamp(static_cast<int>(std::lround(static_cast<double>(b.size.width) * area.width /
                                                          engine::SandboxAdNetwork::kScreenWidth)),
                             std::min(12, area.width), area.width);
    // Even the flattest banner gets one row. The maximum on the upper bound keeps the range valid
    // when the area has no height.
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

// The game's timer label shows the last frame's negative remainder once the time is up
// (" -01:-01"); the status line says the time is up.
std::string time_left(const std::string& label) {
    // Any minus sign counts as time run out, wherever it stands in the label, so " -01:-01"
    // becomes "00:00" and " 01:30" becomes "01:30".
    const std::string t = trim(label);
    return t.find('-') == std::string::npos ? t : "00:00";
}

// The status line's fields, most useful first: what a narrow terminal keeps.
struct Field {
    std::string text;
    int rank;  // lower is kept longer
};

}  // namespace

// core_ is declared before log_ and overlays_, so it receives `this` while those are not yet
// constructed. Until its own constructor is done the core may keep the pointer but must not call
// back through it.
PlaySession::PlaySession(engine::Engine& engine, const LogPane* log, Recorder* recorder)
    : engine_(engine), core_(engine, recorder, this), log_(log) {}

// The size the player asked for. On a short terminal layout() may give the pane fewer rows than
// this.
int PlaySession::log_rows() const { return kLogRows[log_mode_]; }

// Searches the whole stack, so help counts as open even when another overlay lies above it.
bool PlaySession::help_open() const {
    return std::any_of(overlays_.begin(), overlays_.end(),
                       [](const auto& o) { return dynamic_cast<const HelpOverlay*>(o.get()) != nullptr; });
}

// Only the topmost overlay sees the key. True means the key was used up here; an overlay that goes
// away with an answer other than `close` yields the same false as having no overlay up, so the key
// still counts as unused.
bool PlaySession::screen_key(Key key) {
    if (overlays_.empty()) return false;
    const OverlayAnswer answer = overlays_.back()->key(key);
    if (answer == OverlayAnswer::keep) return true;
    overlays_.pop_back();
    // Worked out again after the pop: closing one of two overlays must leave the game held for the
    // one that remains.
    core_.hold_for_view(!overlays_.empty());
    return answer == OverlayAnswer::close;
}

void PlaySession::own_action(ActionKind kind) {
    switch (kind) {
        case ActionKind::help: open_help(); break;
        case ActionKind::look: open_look(); break;
        case ActionKind::journal: open(std::make_unique<JournalOverlay>(core_.messages(), log_)); break;
        // Starting from 1, the pane goes small, large, hidden and back to small.
        case ActionKind::log: log_mode_ = (log_mode_ + 1) % 3; break;
        case ActionKind::zoom_in: zoom_ = std::max(kMinZoom, zoom_ / kZoomStep); break;
        case ActionKind::zoom_out: zoom_ = std::min(kMaxZoom, zoom_ * kZoomStep); break;
        default: break;
    }
}

// The one place that adds an overlay, so that the hold is set with it; screen_key lifts the hold
// once the last one has gone. Pushing onto overlays_ directly would leave the game running behind
// the screen.
void PlaySession::open(std::unique_ptr<Overlay> overlay) {
    overlays_.push_back(std::move(overlay));
    core_.hold_for_view(true);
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
    // The buttons are read once, when help opens. The hold set by open() then keeps frames from
    // being stepped, so the keys listed remain those of the game behind it.
    const std::vector<ButtonView>& buttons = ui().key_layer();
    if (!buttons.empty()) lines.push_back({"", {}});
    for (const ButtonView& b : buttons) {
        std::string text = key_label(b.key) + " " + b.label;
        if (b.held)
            text += " (held down by its key; the key again, or " + std::to_string(static_cast<int>(kHoldSeconds)) +
                    " s, lets go)";
        if (b.locked) text += " (locked)";
        lines.push_back({text, button_style(b)});
    }
    // The legend is handed over only while a map is up; elsewhere the help gets an empty one.
    open(std::make_unique<HelpOverlay>(std::move(lines),
                                       ui().map ? map_legend(scenes::published(engine_)) : std::vector<LegendEntry>{}));
}

// Names what one map cell shows, dx columns and dy rows away from the focus at the map's centre of
// reference. One cell can give several lines, and none when nothing is there.
std::vector<Line> PlaySession::describe_cell(int dx, int dy) const {
    std::vector<Line> lines;
    // Rebuilt from the size last rendered, so the rectangle matches the map the player is looking
    // at. Before the first render the members' initial 80 by 24 stands in.
    const Layout l = layout(last_width_, last_height_);
    const MapFocus focus = find_focus(engine_);
    const std::vector<LegendEntry> legend = map_legend(scenes::published(engine_));
    if (dx == 0 && dy == 0 && focus.body) lines.push_back({"you are here", {.bold = true}});
    for (const std::string& glyph : glyphs_at(engine_, focus, zoom_, l.map, dx, dy)) {
        std::string name = "something the legend does not know";
        Style style;
        // One legend entry may list several glyphs, so the test is whether it contains this one.
        // The first entry that does wins, and the order of the legend decides between entries that
        // share a glyph.
        for (const LegendEntry& e : legend)
            if (decode_utf8(e.glyph).find(decode_utf8(glyph)) != std::u32string::npos) {
                name = e.name;
                style = e.style;
                break;
            }
        lines.push_back({glyph + "  " + name, style});
    }
    if (ui().objective && ui().objective->way) {
        // Where the cursor stands, in metres from the player, against the objective's place.
        const float units = std::max(0.05f, focus.units_per_row * zoom_);
        // A column covers half the ground of a row, which makes up for cells being taller than
        // wide, and rows count downwards while z grows upwards. At 2 m per row, dx 4 and dy -3
        // stand for 4 m along x and 6 m along z.
        const float x = focus.position.x + static_cast<float>(dx) * units * 0.5f;
        const float z = focus.position.z - static_cast<float>(dy) * units;
        const engine::Vec3 to = ui().objective->way->to;
        // Half a row's ground is allowed on each axis. Across, that is a whole column: at 2 m per
        // row a column is 1 m wide and the tolerance is 1 m, so the columns beside the mark can
        // name the objective too.
        if (std::fabs(to.x - x) <= units * 0.5f && std::fabs(to.z - z) <= units * 0.5f)
            lines.push_back({"X  your objective: " + ui().objective->text, {.fg = Colour::magenta, .bold = true}});
    }
    return lines;
}

void PlaySession::open_look() {
    if (!ui().map) {
        core_.say("Nothing to look at here");
        return;
    }
    // The callback holds a bare `this`; that works because the session owns the overlay and so
    // outlives it.
    open(std::make_unique<LookOverlay>([this](int dx, int dy) { return describe_cell(dx, dy); }));
}

// Worked through for 80 by 24 with a map, an objective and the small pane: status on row 0,
// objective on row 1, the middle on rows 2 to 18, the pane on rows 19 to 23. The side panel takes
// 26 columns from column 54, and the map's column the 54 to its left.
PlaySession::Layout PlaySession::layout(int w, int h) const {
    Layout l;
    l.status = {0, 0, w, std::min(1, h)};
    const bool objective_row = ui().map && ui().objective && h > 4;
    l.objective = {0, 1, w, objective_row ? 1 : 0};
    const int top = 1 + l.objective.height;
    // The pane gives way first on a short terminal, leaving six rows besides the objective's. With
    // 9 rows and an objective it gets 2 instead of 5, and from 7 rows down it gets none.
    const int log_h = std::min(log_rows(), std::max(0, h - 6 - l.objective.height));
    l.log = {0, h - log_h, w, log_h};
    l.middle = {0, top, w, std::max(0, h - log_h - top)};
    // A third of the width, held between 24 and 40 columns. Below 60 columns the panel takes half
    // instead, since a minimum of 24 could swallow the map.
    const int side_w = w >= 60 ? std::clamp(w / 3, 24, 40) : w / 2;
    l.side = {w - side_w, top, side_w, l.middle.height};
    l.banners = ui().map ? Rect{0, top, w - side_w, l.middle.height} : l.middle;
    // The game keeps clear of the rows the banners take (the map's objective mark on its edge, a
    // panel's title), as long as enough rows are left to it.
    int above = 0, below = 0;
    // The tallest banner at each edge counts, not their sum, because banners anchored to the same
    // edge start from the same row.
    for (const engine::BannerOnScreen& b : phone().banners) {
        const Rect r = banner_rect(b, l.banners);
        if (anchored_top(b.position)) above = std::max(above, r.height);
        if (anchored_bottom(b.position)) below = std::max(below, r.height);
    }
    // With 17 rows, a banner of 3 above and one of 2 below, the game gets 12 rows starting 3
    // further down. With 8 rows and the same banners only 3 would remain, so the stage keeps all 8
    // and the banners cover part of it.
    Rect stage = l.banners;
    if (stage.height - above - below >= kMinStageRows)
        stage = {stage.x, stage.y + above, stage.width, stage.height - above - below};
    l.map = ui().map ? stage : Rect{0, top, 0, l.middle.height};
    l.screen = stage;
    return l;
}

void PlaySession::render(Canvas& canvas) const {
    canvas.fill(canvas.bounds());
    const int w = canvas.width(), h = canvas.height();
    if (w <= 0 || h <= 0) return;
    // Stored only after the check for an empty canvas, so the look cursor keeps the last size at
    // which something was drawn.
    last_width_ = w, last_height_ = h;
    const Layout l = layout(w, h);
    draw_status(canvas, l.status);
    if (l.objective.height > 0) draw_objective(canvas, l.objective);

    std::optional<std::pair<int, int>> cursor;
    // Only the top overlay may put a cursor on the map. It has to be known before the map is
    // drawn, as the map draws it among its marks.
    if (!overlays_.empty()) cursor = overlays_.back()->cursor();
    if (ui().map) {
        MapMarks marks;
        marks.cursor = cursor;
        if (ui().objective && ui().objective->way)
            marks.marks.push_back({ui().objective->way->to, kObjectiveGlyph, {.fg = Colour::magenta, .bold = true}});
        draw_map(engine_, find_focus(engine_), zoom_, canvas, l.map, marks);
        draw_side(canvas, l.side);
    } else {
        draw_screen(canvas, l.screen);
    }
    if (l.log.height > 0) draw_log(canvas, l.log);

    // Panels and cutscenes sit in the middle of the map, clear of the side panel.
    const Rect centre = l.screen;
    if (ui().cutscene) draw_cutscene(canvas, centre);
    if (ui().panel) draw_panel(canvas, centre);
    // Drawn over the area layout() measured the banners in, not over the stage that was shrunk to
    // make room for them; passing the stage would scale and place them differently from the rows
    // reserved.
    draw_banners(canvas, l.banners);
    draw_phone(canvas, l.middle);
    // The terminal's own screens may use everything below the status line.
    const Rect below{0, 1, w, std::max(0, h - 1)};
    for (const auto& overlay : overlays_)
        overlay->draw(canvas, below, l.map);
    if (core_.asking_own_quit()) draw_quit_question(canvas, below);
}

void PlaySession::draw_status(Canvas& canvas, Rect area) const {
    const Style bar{.reverse = true};
    canvas.fill(area, U' ', bar);
    const StatusView& s = ui().status;
    std::vector<Field> fields;
    // The order of these calls is the order on screen, and the rank alone decides what goes first
    // when space is short. Time, PAUSED and WAITING have rank 0 and outlast the rest; the music
    // title, at 9, is dropped first.
    fields.push_back({"Furrow", 6});
    if (!s.scene.empty()) fields.push_back({s.scene, 7});
    if (const std::string level = trim(s.level); !level.empty()) {
        // The game's level label may be the bare number.
        const bool number = std::all_of(level.begin(), level.end(), [](unsigned char c) { return std::isdigit(c); });
        fields.push_back({(number ? "Level " : "") + level, 1});
    }
    if (!trim(s.timer).empty()) fields.push_back({"Time " + time_left(s.timer), 0});
    if (!trim(s.coins).empty()) fields.push_back({"Coins " + trim(s.coins), 5});
    // A speed is present or not as a whole: without one, the engine, heading and steering fields
    // are left out too. The heading is used directly as an index, so it must lie within
    // kHeadingNames.
    if (s.speed_kmh) {
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.0f km/h", static_cast<double>(*s.speed_kmh));
        fields.push_back({speed, 2});
        fields.push_back({s.engine_on ? "Engine on" : "Engine off", 2});
        fields.push_back({std::string("Heading ") + kHeadingNames[s.heading], 4});
        if (!s.steering.empty()) fields.push_back({"Steering: " + s.steering, 8});
    }
    if (core_.movement().brake()) fields.push_back({"BRAKE", 3});
    for (const std::string& held : core_.held_buttons())
        fields.push_back({held + " held", 3});
    if (s.paused) fields.push_back({"PAUSED", 0});
    if (frozen() && !s.paused) fields.push_back({"WAITING", 0});
    if (!s.music.empty()) fields.push_back({"Music: " + s.music, 9});

    // A message takes the place of the key hint, and its length then decides how much room the
    // fields have. The plain hint is 15 columns long, which leaves 64 of 80 for them.
    const std::string hint = message().empty() ? "? help  q quit " : message() + " ";
    const int room = area.width - columns(hint) - 1;
    // Drop the least useful fields until the rest fit beside the hint.
    auto joined = [&] {
        std::string text;
        for (const Field& f : fields)
            text += " " + std::string(text.empty() ? "" : "| ") + f.text;
        return text;
    };
    std::string text = joined();
    // The last field is kept even if it is too long, and is cut at the canvas width instead.
    while (columns(text) > room && fields.size() > 1) {
        // Among equal ranks std::max_element picks the earliest, so the speed goes before the
        // engine state although both have rank 2.
        auto least = std::max_element(fields.begin(), fields.end(),
                                      [](const Field& a, const Field& b) { return a.rank < b.rank; });
        fields.erase(least);
        text = joined();
    }
    // The fields keep the order they were listed in; the hint takes the right-hand end.
    canvas.text(area.x, area.y, text, bar, area.width);
    const int used = columns(text);
    // The hint is set against the right-hand end, but at least one column after the fields. When
    // the last field is too long the hint is pushed right and loses its own end rather than
    // covering the field.
    canvas.text(std::max(used + 1, area.width - columns(hint)), area.y, hint, {.bold = true, .reverse = true});
}

void PlaySession::draw_objective(Canvas& canvas, Rect area) const {
    // Needs an objective to be present. render() ensures this by drawing the row only when
    // layout() gave it a height, which takes both a map and an objective.
    const ObjectiveView& o = *ui().objective;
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
    // The way is measured before the words are drawn. On 60 free columns, a way of 12 leaves 48
    // for the words; if the way alone fills the row, the words get none.
    const int room = std::max(0, area.x + area.width - x - way_w);
    const int words = canvas.text(x, area.y, " " + o.text, {.bold = true}, room);
    if (o.way) canvas.text(x + words, area.y, way, mark, area.x + area.width - x - words);
}

void PlaySession::draw_side(Canvas& canvas, Rect area) const {
    // The rule, a blank column and one column of text are the least that can be drawn.
    if (area.width < 3 || area.height <= 0) return;
    canvas.fill(area);
    for (int y = area.y; y < area.y + area.height; ++y)
        canvas.put(area.x, y, U'|', {.dim = true});
    const int inner = area.width - 2;
    const bool behind = ui().panel.has_value();
    canvas.text(area.x + 2, area.y, behind ? "Game (behind the panel)" : "Game", {.fg = Colour::yellow, .bold = true},
                inner);
    // Sets 22 columns aside for a bar's name and percentage. A panel of 26 columns has 24 inside
    // and falls back to bars of 4; one of 40 has 38 inside and gets bars of 16.
    std::vector<Line> lines = element_lines(ui().hud, std::max(4, inner - 22));
    // The whole style is replaced, which also removes the reverse video of the focus: while a
    // panel is up, nothing here should look selected.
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
    for (const Message& m : core_.messages().lines())
        for (std::u32string& w : wrap(m.text, area.width))
            wrapped.emplace_back(std::move(w), message_style(m.kind));
    // Rows are counted after wrapping, and the newest end of the log is shown. With 9 wrapped rows
    // and room for 4, rows 5 to 8 appear, so a long message may show only its last part.
    const std::size_t shown = std::min(wrapped.size(), static_cast<std::size_t>(std::max(0, rows)));
    for (std::size_t i = 0; i < shown; ++i) {
        const auto& [text, style] = wrapped[wrapped.size() - shown + i];
        canvas.text(area.x, area.y + 1 + static_cast<int>(i), text, style, area.width);
    }
}

void PlaySession::draw_screen(Canvas& canvas, Rect area) const {
    if (area.width <= 0 || area.height <= 0) return;
    std::vector<Line> lines = element_lines(ui().hud, std::max(4, std::min(area.width, 60) - 8));
    if (ui().panel)
        for (Line& l : lines)
            l.style = {.dim = true};
    // Lines are kept to 60 columns however wide the terminal is, and the block is centred
    // vertically: 6 rows in an area of 20 start 7 rows down. Rows beyond the area's height are not
    // given space.
    const Rows rows = wrap_lines(lines, std::min(area.width, 60));
    const int shown = std::min(area.height, static_cast<int>(rows.rows.size()));
    draw_rows(canvas, {area.x, area.y + (area.height - shown) / 2, area.width, shown}, rows, true);
}

void PlaySession::draw_cutscene(Canvas& canvas, Rect area) const {
    const CutsceneView& c = *ui().cutscene;
    std::vector<Line> lines;
    lines.push_back({c.line.empty() ? "..." : c.line, {.bold = true}});
    lines.push_back({"", {}});
    // A cutscene without a length shows a full bar, which also avoids dividing by zero.
    const float done = c.length > 0 ? static_cast<float>(std::clamp(c.time / c.length, 0.0, 1.0)) : 1.0f;
    lines.push_back({bar_text(done, 30), {.fg = Colour::green}});
    bool skip = false;
    for (const ButtonView& b : ui().hud.buttons) {
        // Only buttons that can be pressed by a key right now are offered. If none qualifies, the
        // box says that the cutscene plays to its end.
        if (!b.clickable || !b.key) continue;
        lines.push_back({key_label(b.key) + " " + b.label, button_style(b)});
        skip = true;
    }
    if (!skip) lines.push_back({"(the cutscene plays to its end)", {.dim = true}});
    draw_box(canvas, area, c.title.empty() ? "Cutscene" : c.title, lines, 64, {.fg = Colour::magenta, .bold = true});
}

void PlaySession::draw_panel(Canvas& canvas, Rect area) const {
    const PanelView& p = *ui().panel;
    std::vector<Line> lines = element_lines(p.elements, 20);
    // The game drops its play button while the level chosen is locked: the panel says why.
    if (const std::string why = locked_choice(p.elements.buttons); !why.empty()) {
        lines.push_back({"", {}});
        lines.push_back({why, {.fg = Colour::yellow}});
    }
    if (p.tap) lines.push_back({"(any key closes this)", {.dim = true}});
    // Reached only when the panel has no elements, no locked choice to explain and no tap to close
    // it.
    if (lines.empty()) lines.push_back({"(nothing to press)", {.dim = true}});
    // A message laid out at a width is drawn that wide, its lines wrapped where the game wraps them.
    if (p.width > 0)
        draw_box(canvas, area, p.title, lines, static_cast<int>(p.width) + 4, {.fg = Colour::white, .bold = true},
                 true);
    else
        draw_box(canvas, area, p.title, lines, 60);
}

void PlaySession::draw_banners(Canvas& canvas, Rect area) const {
    for (const engine::BannerOnScreen& b : phone().banners) {
        // The same function and area as in layout(), so each banner covers the rows that were
        // reserved for it.
        const Rect r = banner_rect(b, area);
        const Style style{.fg = Colour::yellow, .bold = true, .reverse = true};
        canvas.fill(r, U' ', style);
        const std::string text = std::string(b.test ? "Test Ad " : "Ad ") + std::to_string(b.size.width) + "x" +
                                 std::to_string(b.size.height);
        // The byte length serves as the width because this text is plain ASCII. "Test Ad 320x50"
        // has 14 characters and starts 15 columns into a banner 45 wide.
        const int len = static_cast<int>(text.size());
        canvas.text(r.x + std::max(0, (r.width - len) / 2), r.y + r.height / 2, text, style, r.width);
    }
}

namespace {

// There is no default case, so a compiler can warn when a format is added without a title; the
// return at the end covers values outside the enumeration.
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
    // Only the topmost of the phone's screens is drawn. The home screen and the advert blank the
    // area first and hide the game, while the prompts for tracking and consent lay a box over it.
    switch (phone().top()) {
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
            const bool options = phone().top() == PhoneScreen::privacy_options;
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
            // Relies on top() naming an advert only while one is present.
            const engine::FullScreenAdOnScreen& ad = *phone().advert;
            canvas.fill(area);
            std::vector<Line> lines{{ad.test ? "Test Ad" : "Ad", {.fg = Colour::yellow, .bold = true}},
                                    {ad.unit_id, {.dim = true}},
                                    {"", {}}};
            if (ad.reward_pending) {
                // Rounded up, so 4.2 seconds read as 5 and the count does not show 0 while some
                // time is still left.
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
