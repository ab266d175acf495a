// The page's entry points, called by page.js: one game per page, its texts handed out as C
// strings that stay valid until the next call.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "app/web/page.h"
#include "platform/device/url_opener.h"
#include "platform/prefs/durable_storage.h"

namespace {

using furrow::app::web::Page;
using furrow::app::web::PageSetup;
using furrow::app::web::QuitState;

// Where the page mounts its IndexedDB store.
constexpr const char* kDataDir = "/furrow";

EM_JS(void, furrow_console, (int level, const char* text), {
    const line = UTF8ToString(text);
    if (level >= 2) console.error(line);
    else console.warn(line);
});

// The engine's warnings and errors in the browser console; every line is in the page's log view.
class ConsoleLog final : public furrow::engine::LogSink {
public:
    void write(const furrow::engine::LogEntry& entry) override {
        if (entry.level == furrow::engine::LogLevel::info) return;
        furrow_console(entry.level == furrow::engine::LogLevel::error ? 2 : 1, entry.text.c_str());
    }
};

std::unique_ptr<Page> page;
ConsoleLog console_log;
std::string text;

const char* hand_out(std::string value) {
    text = std::move(value);
    return text.c_str();
}

}  // namespace

extern "C" {

// SITE_LOCK: 1 this page holds the site's lock, 0 another tab does, -1 the browser has none.
// "" once the game runs, else why it did not start.
EMSCRIPTEN_KEEPALIVE const char* furrow_page_open(const char* query, int storage_kept, int site_lock) {
    furrow::engine::install_durable_storage(furrow::engine::make_indexeddb_storage());
    PageSetup setup;
    setup.query = query;
    setup.data_dir = kDataDir;
    if (site_lock >= 0) setup.site_lock = site_lock == 1;
    setup.storage_kept = storage_kept != 0;
    setup.log_sinks.push_back(&console_log);
    setup.opener = [](const std::string& url) { return furrow::engine::open_in_new_tab(url); };
    std::string error;
    page = Page::open(setup, error);
    return hand_out(page ? std::string() : error);
}

EMSCRIPTEN_KEEPALIVE int furrow_page_frame(double now_ms) { return page ? page->animation_frame(now_ms) : -1; }

EMSCRIPTEN_KEEPALIVE const char* furrow_page_scene() { return hand_out(page ? page->scene_json() : "null"); }

EMSCRIPTEN_KEEPALIVE const char* furrow_page_press(const char* name) {
    return hand_out(page ? page->press(name) : "the game is not running");
}

EMSCRIPTEN_KEEPALIVE const char* furrow_page_answer(const char* word) {
    return hand_out(page ? page->answer(word) : "the game is not running");
}

EMSCRIPTEN_KEEPALIVE void furrow_page_hidden(int hidden) {
    if (page) page->set_hidden(hidden != 0);
}

// 0 asks, 1 answers yes, 2 answers no.
EMSCRIPTEN_KEEPALIVE void furrow_page_quit(int step) {
    if (!page) return;
    if (step == 0) page->ask_to_quit();
    else page->confirm_quit(step == 1);
}

// NAME: a browser's key name ("ArrowUp", "a", " "); DOWN: 1 down, 0 up. 1 when the game took it.
EMSCRIPTEN_KEEPALIVE int furrow_page_key(const char* name, int down) { return page && page->key(name, down != 0); }

EMSCRIPTEN_KEEPALIVE void furrow_page_stick(double x, double z) {
    if (page) page->stick(static_cast<float>(x), static_cast<float>(z));
}

EMSCRIPTEN_KEEPALIVE void furrow_page_steer(double x) {
    if (page) page->steer(static_cast<float>(x));
}

EMSCRIPTEN_KEEPALIVE void furrow_page_throttle(double z) {
    if (page) page->throttle(static_cast<float>(z));
}

EMSCRIPTEN_KEEPALIVE void furrow_page_brake(int held) {
    if (page) page->brake(held != 0);
}

// PHASE: "down", "up" or "cancel". "" once done, else why not.
EMSCRIPTEN_KEEPALIVE const char* furrow_page_touch(const char* name, const char* phase) {
    return hand_out(page ? page->touch(name, phase) : "the game is not running");
}

EMSCRIPTEN_KEEPALIVE void furrow_page_release_all() {
    if (page) page->release_all();
}

EMSCRIPTEN_KEEPALIVE const char* furrow_page_controls() { return hand_out(page ? page->controls_json() : "null"); }

EMSCRIPTEN_KEEPALIVE const char* furrow_page_frames() { return hand_out(page ? page->frames_json() : "null"); }

EMSCRIPTEN_KEEPALIVE const char* furrow_page_recording() { return hand_out(page ? page->recording() : ""); }

// The engine log's latest lines, a folded run with its count.
EMSCRIPTEN_KEEPALIVE const char* furrow_page_log() {
    std::string out;
    if (page)
        for (const furrow::app::core::PaneLine& line : page->log().lines())
            out += "[" + std::string(furrow::engine::level_tag(line.entry.level)) + "] " + line.entry.text +
                   line.fold_mark() + "\n";
    return hand_out(std::move(out));
}

// The scene and the picture for the page to draw (page.h: view()); the picture's version, which
// the page redraws on.
EMSCRIPTEN_KEEPALIVE double furrow_page_view() { return page ? static_cast<double>(page->view()) : 0; }
EMSCRIPTEN_KEEPALIVE const char* furrow_page_viewed_scene() {
    return page && !page->viewed_scene().empty() ? page->viewed_scene().c_str() : "null";
}
EMSCRIPTEN_KEEPALIVE const char* furrow_page_viewed_picture() {
    return page && !page->viewed_picture().empty() ? page->viewed_picture().c_str() : "null";
}
EMSCRIPTEN_KEEPALIVE const char* furrow_page_whole_picture() { return hand_out(page ? page->whole_picture() : "null"); }

}  // extern "C"
