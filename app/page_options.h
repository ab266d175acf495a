#pragma once
// The browser page's options, from its address's query string: the command line's game options
// without their dashes (`?ram-mb=512&vram-mb=256&ad-fill=0.5&seed=3&platform=ios`, a flag alone or
// with an empty value: `?offline&ads-debug`), read by the same parser with the same strict checks,
// and --start-scene. Values are percent-decoded ('+' is a space). What the page keeps for itself
// is refused: it keeps its progress in the browser (no data=) and its log on the page (no log=).
//
// A bad option is refused whole with one line saying which and why, for the page to show: a page
// never starts on options it did not understand.

#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"

namespace furrow::app {

struct PageOptions {
    CommonOptions common;
    std::optional<std::string> start_scene;
};

struct PageOptionsRead {
    std::optional<PageOptions> options;
    std::string error;  // set when options is empty
};

// QUERY with or without its leading '?'.
PageOptionsRead parse_page_options(std::string_view query);

}  // namespace furrow::app
