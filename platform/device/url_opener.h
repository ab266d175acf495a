#pragma once
// Opening an external address. On a desktop: the address goes to the desktop's opener (xdg-open)
// as one argument of an argument vector, never through a shell, so nothing in it is ever read as
// a command. The opener runs detached with no terminal: its input and output go to /dev/null and
// the game does not wait for the browser.

#include <string>
#include <string_view>

namespace furrow::engine {

// Only web pages are opened: "http://" or "https://" and then no spaces or control bytes. An
// address starting with '-' would be read as an option by the opener.
bool is_web_address(std::string_view url);

// Starts `program` (looked up on PATH) with the address as its only argument. Returns an empty
// string once the program runs, else why it could not be started.
std::string open_with_desktop(std::string_view url, const char* program = "xdg-open");

// In the browser: a new tab, opened with noopener so that the page opened cannot reach back into
// the game's. Only the WebAssembly build has it (url_opener_browser.cpp).
std::string open_in_new_tab(std::string_view url);

}  // namespace furrow::engine
