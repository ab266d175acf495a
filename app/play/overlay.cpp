/*
 * Runs the help, journal and look screens and draws the quit question. Each key method answers
 * whether its screen stays, closes, or closes and hands the key on; each draw lays its screen out
 * afresh from the given area. Between the two they keep only a page, a scroll distance or a cursor
 * offset. Because wrapping depends on the area, draw settles what key cannot know: the help's page
 * count, which key then uses, and the far limit of the journal's scroll.
 */
#include "app/play/overlay.h"

#include <algorithm>

namespace furrow::app::play {

// A note takes the default style, as would a kind not listed here.
Style message_style(MessageKind kind) {
    switch (kind) {
        case MessageKind::story: return {.fg = Colour::magenta};
        case MessageKind::gain: return {.fg = Colour::green, .bold = true};
        case MessageKind::warning: return {.fg = Colour::red, .bold = true};
        case MessageKind::note: break;
    }
    return {};
}

// Tab turns pages only if the last drawing needed several; with one page it closes the help like
// another key.
OverlayAnswer HelpOverlay::key(Key key) {
    if (key == Key::tab && pages_ > 1) {
        page_ = (page_ + 1) % pages_;
        return OverlayAnswer::keep;
    }
    return action_for(key).kind == ActionKind::quit ? OverlayAnswer::close_and_pass : OverlayAnswer::close;
}

void HelpOverlay::draw(Canvas& canvas, Rect area, Rect) const {
    constexpr int kKeysWidth = 66, kGap = 3;
    // Four rows go to the border and the blank line inside it, at top and bottom.
    const int rows_room = std::max(1, area.height - 4);
    int entry_w = 0;
    for (const LegendEntry& e : legend_)
        entry_w = std::max(entry_w, static_cast<int>(decode_utf8(e.glyph).size() + decode_utf8(e.name).size()) + 1);
    // The legend in as many columns as the height asks for, under its heading.
    const int legend_rows = std::max(1, rows_room - 1);
    // Division rounded up: 30 entries at 12 rows give 41 / 12 = 3 columns.
    const int legend_cols = legend_.empty() ? 0 : (static_cast<int>(legend_.size()) + legend_rows - 1) / legend_rows;
    const int legend_w = legend_cols * entry_w + std::max(0, legend_cols - 1) * kGap;
    const int keys_w = std::min(kKeysWidth, area.width - 4);
    // On 120 columns the keys take 66 and the gap 3, so a legend up to 47 wide fits beside them; a
    // wider one becomes a page of its own.
    const bool side_by_side = legend_.empty() || keys_w + kGap + legend_w <= area.width - 4;

    std::vector<std::pair<std::u32string, Style>> left;
    for (const Line& l : keys_)
        for (std::u32string& w : wrap(l.text, keys_w - l.indent))
            left.emplace_back(std::u32string(static_cast<std::size_t>(l.indent), U' ') + w, l.style);
    const int key_pages = std::max(1, (static_cast<int>(left.size()) + rows_room - 1) / rows_room);
    // key wraps page_ by this count, so it is stored even though draw is const. A resize may leave
    // page_ beyond the new count, which the remainder below brings back in range.
    pages_ = key_pages + (side_by_side ? 0 : 1);
    const int page = page_ % pages_;
    const bool show_keys = page < key_pages;
    const bool show_legend = !legend_.empty() && (side_by_side || page == key_pages);
    const auto keys_from = static_cast<std::size_t>(std::min(page, key_pages - 1) * rows_room);
    const std::size_t keys_to = std::min(left.size(), keys_from + static_cast<std::size_t>(rows_room));

    const int per_col = std::min(legend_rows, static_cast<int>(legend_.size()));
    const int inner = (show_keys ? keys_w : 0) + (show_keys && show_legend ? kGap : 0) +
                      (show_legend ? std::min(legend_w, area.width - 4) : 0);
    const int rows = std::max(show_keys ? static_cast<int>(keys_to - keys_from) : 0, show_legend ? per_col + 1 : 0);
    const Rect box = centred(area, inner + 4, rows + 4);
    canvas.box(box, {.fg = Colour::white, .bold = true});
    canvas.text(box.x + 2, box.y, " Furrow - keys and map ", {.fg = Colour::yellow, .bold = true}, box.width - 4);
    if (pages_ > 1) {
        const int next = (page + 1) % pages_;
        const char* what = next == 0          ? " Tab: the keys "
                           : next < key_pages ? " Tab: more keys "
                                              : " Tab: the map's legend ";
        canvas.text(box.x + 2, box.y + box.height - 1, what, {.bold = true}, box.width - 4);
    }
    const int bottom = box.y + box.height - 2;
    int y = box.y + 2;
    if (show_keys)
        for (std::size_t i = keys_from; i < keys_to && y < bottom; ++i)
            canvas.text(box.x + 2, y++, left[i].first, left[i].second, keys_w);
    if (!show_legend) return;
    const int x0 = box.x + 2 + (show_keys ? keys_w + kGap : 0);
    canvas.text(x0, box.y + 2, "The map", {.bold = true});
    for (std::size_t i = 0; i < legend_.size(); ++i) {
        // Filled downwards, then across: with 12 rows, entry 13 goes to column 1, row 1. Entries
        // that would start outside the box are skipped.
        const int col = static_cast<int>(i) / legend_rows, row = static_cast<int>(i) % legend_rows;
        const int x = x0 + col * (entry_w + kGap), yy = box.y + 3 + row;
        if (yy >= bottom || x >= box.x + box.width - 2) continue;
        const LegendEntry& e = legend_[i];
        const int w = canvas.text(x, yy, e.glyph, e.style);
        canvas.text(x + w + 1, yy, e.name, {}, std::min(entry_w - w - 1, box.x + box.width - 2 - (x + w + 1)));
    }
}

OverlayAnswer JournalOverlay::key(Key key) {
    const Action a = action_for(key);
    if (key == Key::tab) {
        // Without an engine log the flag stays false, so Tab only returns to the newest messages.
        // The scroll restarts because a distance in one list means nothing in the other.
        engine_ = !engine_ && engine_log_;
        back_ = 0;
        return OverlayAnswer::keep;
    }
    if (a.kind == ActionKind::move && a.dz != 0) {
        // Positive dz goes back to older rows. Only the newest end is limited here; the oldest
        // depends on wrapping and is limited in draw.
        back_ = std::max(0, back_ + a.dz);
        return OverlayAnswer::keep;
    }
    if (key == Key::escape || a.kind == ActionKind::journal || a.kind == ActionKind::quit || key == Key::enter)
        return OverlayAnswer::close;
    return OverlayAnswer::keep;
}

void JournalOverlay::draw(Canvas& canvas, Rect area, Rect) const {
    const Rect box = area;
    if (box.width < 8 || box.height < 5) return;
    canvas.box(box, {.fg = Colour::white, .bold = true});
    const std::string title = engine_ ? " Engine log (Tab: messages) " : " Messages (Tab: engine log) ";
    canvas.text(box.x + 2, box.y, title, {.fg = Colour::yellow, .bold = true}, box.width - 4);
    const int inner = box.width - 4;
    std::vector<std::pair<std::u32string, Style>> rows;
    if (engine_ && engine_log_) {
        for (const PaneLine& line : engine_log_->lines()) {
            const engine::LogEntry& e = line.entry;
            Style style;
            if (e.level == engine::LogLevel::warning) style.fg = Colour::yellow;
            if (e.level == engine::LogLevel::error) style.fg = Colour::red;
            const std::string text = "[" + std::string(engine::level_tag(e.level)) + "] " + e.text + line.fold_mark();
            for (std::u32string& w : wrap(text, inner))
                rows.emplace_back(std::move(w), style);
        }
    } else {
        for (const Message& m : messages_.lines())
            for (std::u32string& w : wrap(m.text, inner))
                rows.emplace_back(std::move(w), message_style(m.kind));
    }
    const int height = box.height - 3;
    // One past the lowest row shown, held so that a full page remains when there are enough rows.
    // With 100 rows and a height of 20, back_ 30 shows rows 50 to 69, and back_ 95 counts as 80
    // and shows 0 to 19.
    const int last = std::max(
        0, static_cast<int>(rows.size()) - std::min(back_, std::max(0, static_cast<int>(rows.size()) - height)));
    const int first = std::max(0, last - height);
    int y = box.y + 1;
    for (int i = first; i < last; ++i)
        canvas.text(box.x + 2, y++, rows[static_cast<std::size_t>(i)].first, rows[static_cast<std::size_t>(i)].second,
                    inner);
    if (rows.empty()) canvas.text(box.x + 2, y, "(nothing yet)", {.dim = true});
    canvas.text(box.x + 2, box.y + box.height - 1, " Up/Down scroll  Esc close ", {.dim = true}, inner);
}

OverlayAnswer LookOverlay::key(Key key) {
    const Action a = action_for(key);
    if (a.kind == ActionKind::move) {
        dx_ += a.dx;
        // Screen rows count downwards while dz grows upwards, hence the minus.
        dy_ -= a.dz;
        return OverlayAnswer::keep;
    }
    if (a.kind == ActionKind::look || key == Key::escape || key == Key::enter) return OverlayAnswer::close;
    if (a.kind == ActionKind::quit || a.kind == ActionKind::help) return OverlayAnswer::close_and_pass;
    return OverlayAnswer::keep;
}

void LookOverlay::draw(Canvas& canvas, Rect area, Rect map) const {
    // Asked anew at each drawing, so the words follow the cursor. describe_ must hold a callable,
    // as calling an empty std::function throws.
    std::vector<Line> lines = describe_(dx_, dy_);
    if (lines.empty()) lines.push_back({"nothing but open country", {.dim = true}});
    lines.push_back({"", {}});
    lines.push_back({"Arrows move the cursor; x or Esc ends looking", {.dim = true}});
    const Rect where = map.width > 0 ? map : area;
    // Along the map's bottom, clear of the cursor in its middle.
    const int height = static_cast<int>(lines.size()) + 4;
    draw_box(
        canvas,
        {where.x, where.y + where.height - std::min(height, where.height), where.width, std::min(height, where.height)},
        "Look", lines, 60, {.fg = Colour::cyan, .bold = true});
}

// Only draws: it reads no key and keeps no state, so acting on the keys it names is up to the
// caller.
void draw_quit_question(Canvas& canvas, Rect area) {
    draw_box(canvas, area, "Quit",
             {{"Quit Furrow? Your progress is saved.", {}},
              {"", {}},
              {"[y]/Enter quit    other keys: keep playing", {.bold = true}}},
             50, {.fg = Colour::red, .bold = true});
}

}  // namespace furrow::app::play
