#include <emscripten/emscripten.h>

#include <string>

#include "platform/device/url_opener.h"

// The opened page gets no handle on this one; window.open answers null with noopener whether or
// not a tab opened, so a blocked one cannot be told from one that opened.
EM_JS(void, furrow_open_tab, (const char* url), { window.open(UTF8ToString(url), '_blank', 'noopener'); });

namespace furrow::engine {

std::string open_in_new_tab(std::string_view url) {
    if (!is_web_address(url)) return "not a web address";
    furrow_open_tab(std::string(url).c_str());
    return {};
}

}  // namespace furrow::engine
