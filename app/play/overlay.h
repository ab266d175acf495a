#pragma once
// The terminal's own screens above the game: the help with its legend, the look cursor and the
// full log view, and the drawing of the core's own quit question (when the game has no alert panel
// to ask it). While one is up the core steps no frame: the game's clock, cutscenes and adverts
// wait, as they would not for the game's own panels. A new screen is one more Overlay: its keys,
// its drawing, and whether it shows a cursor on the map.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/core/keys.h"
#include "app/core/log_pane.h"
#include "app/core/messages.h"
#include "app/play/boxes.h"
#include "app/play/canvas.h"
#include "app/play/glyphs.h"

namespace furrow::app::play {

using namespace core;

// How the player's log draws a message of each kind.
Style message_style(MessageKind kind);

enum class OverlayAnswer {
    keep,
    close,
    close_and_pass,  // closes, and the key then acts as if the overlay had not been up
};

class Overlay {
public:
    virtual ~Overlay() = default;
    virtual OverlayAnswer key(Key key) = 0;
    // `area` is the screen below the status line; `map` the part of it the map takes (may be empty).
    virtual void draw(Canvas& canvas, Rect area, Rect map) const = 0;
    // The look cursor, in cells from the map's centre.
    virtual std::optional<std::pair<int, int>> cursor() const { return std::nullopt; }
};

// The keys, and the legend beside them when there is a map. On a screen too small for both, or
// too low for every key, Tab turns the pages: the keys (in as many pages as they need), then the
// legend. Any other key closes it; `q` then asks to quit.
class HelpOverlay final : public Overlay {
public:
    HelpOverlay(std::vector<Line> keys, std::vector<LegendEntry> legend)
        : keys_(std::move(keys)), legend_(std::move(legend)) {}
    OverlayAnswer key(Key key) override;
    void draw(Canvas& canvas, Rect area, Rect map) const override;

private:
    std::vector<Line> keys_;
    std::vector<LegendEntry> legend_;
    int page_ = 0;
    // How many pages the last drawing needed: the size of the screen decides it.
    mutable int pages_ = 1;
};

// Every message of the player's log, newest last; Tab shows the engine log instead. The arrows
// scroll; Esc, `j` or `q` closes.
class JournalOverlay final : public Overlay {
public:
    JournalOverlay(const PlayerLog& messages, const LogPane* engine_log)
        : messages_(messages), engine_log_(engine_log) {}
    OverlayAnswer key(Key key) override;
    void draw(Canvas& canvas, Rect area, Rect map) const override;

private:
    const PlayerLog& messages_;
    const LogPane* engine_log_;
    bool engine_ = false;
    int back_ = 0;  // rows scrolled back from the newest
};

// A cursor on the map, moved with the arrows, naming what lies under it; `x`, Esc or Enter leaves.
class LookOverlay final : public Overlay {
public:
    // What lies `dx`, `dy` cells from the map's centre, in words, topmost first.
    using Describe = std::function<std::vector<Line>(int dx, int dy)>;
    explicit LookOverlay(Describe describe) : describe_(std::move(describe)) {}
    OverlayAnswer key(Key key) override;
    void draw(Canvas& canvas, Rect area, Rect map) const override;
    std::optional<std::pair<int, int>> cursor() const override { return std::pair{dx_, dy_}; }

private:
    Describe describe_;
    int dx_ = 0, dy_ = 0;
};

// The core's own quit question, asked when no alert panel lives: `y` or Enter quits, any other
// key plays on.
void draw_quit_question(Canvas& canvas, Rect area);

}  // namespace furrow::app::play
