#pragma once
// The browser page's options, from its address's query string: the command line's game options
// without their dashes (`?ram-mb=512&vram-mb=256&ad-fill=0.5&seed=3&platform=ios`, a flag alone or
// with an empty value: `?offline&ads-debug`), read by the same parser with the same strict checks,
// and --start-scene. Values are percent-decoded ('+' is a space). What the page keeps for itself
// is refused: it keeps its progress in the browser (no data=) and its log on the page (no log=).
//
// `?autoplay` lets the career bot play from the saved progress, with `furrow autoplay`'s
// `levels=N` and `skip-cutscenes`, and `speed=N`: N frames for every 1/60 s of real time. Those
// three are refused without autoplay rather than ignored.
//
// A bad option is refused whole with one line saying which and why, for the page to show: a page
// never starts on options it did not understand.

#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace furrow::app {

// A game minute to a real second: the career's longest level in under three seconds, past which
// the page's own frames rather than the option would set the pace.
inline constexpr int kMostBotSpeed = 60;

struct PageAutoplay {
    int speed = 1;
    std::optional<int> levels;
    bool skip_cutscenes = false;
};

struct PageOptions {
    CommonOptions common;
    std::optional<std::string> start_scene;
    std::optional<PageAutoplay> autoplay;
};

struct PageOptionsRead {
    std::optional<PageOptions> options;
    std::string error;  // set when options is empty
};

// QUERY with or without its leading '?'.
PageOptionsRead parse_page_options(std::string_view query);

}  // namespace furrow::app
