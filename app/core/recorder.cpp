/*
 * Turns a play session into script text, sending each line to the stream and keeping a copy in
 * memory. begin() must come first: it writes the header and the stored values, then switches the
 * copy from head_ to body_. After that frame() only counts, and the count goes out as one frames
 * line when the next command is written, so inputs keep their place between frames. script() joins
 * the two halves with the lookup's answer between them.
 */
#include "app/core/recorder.h"

#include <cmath>
#include <cstdio>
#include <variant>

#include "app/recording.h"
#include "app/runner/commands.h"

namespace furrow::app::core {

namespace {

// Exactly the float again when read back.
std::string axis(float v) {
    char text[32];
    // Nine significant digits tell any two floats apart: 0.1f is written as 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

}  // namespace

void Recorder::write(const std::string& line) {
    (head_done_ ? body_ : head_) += line + "\n";
    out_ << line << '\n';
    out_.flush();
}

void Recorder::begin(const CommonOptions& device, std::string_view start_scene, const engine::PrefsStore& store) {
    write(recording_header(device, start_scene));
    write("# Recorded by furrow play. Replay it on fresh saved progress: furrow run FILE --data DIR");
    for (const engine::PrefsEntry& e : store.entries()) {
        const std::optional<std::string> key = script_word(e.key);
        std::string value;
        if (const auto* number = std::get_if<std::int32_t>(&e.value)) {
            value = std::to_string(*number);
        } else if (const std::optional<std::string> text = script_word(std::get<std::string>(e.value))) {
            // Text is always quoted, so "7" stays text.
            value = text->front() == '"' ? *text : "\"" + *text + "\"";
        }
        if (!key || value.empty()) {
            write("# a stored value no script can hold was left out");
            continue;
        }
        write("set-pref " + *key + " " + value);
    }
    head_done_ = true;
}

void Recorder::flush_frames() {
    if (pending_ == 0) return;
    const std::uint64_t n = pending_;
    pending_ = 0;
    write("frames " + std::to_string(n));
}

// The last values start at zero and off, so a session that begins with the controls at rest writes
// no line for them.
void Recorder::input(float x, float z, bool brake) {
    if (x != x_ || z != z_) {
        x_ = x, z_ = z;
        command("stick " + axis(x) + " " + axis(z));
    }
    if (brake != brake_) {
        brake_ = brake;
        command(std::string("brake ") + (brake ? "on" : "off"));
    }
}

void Recorder::frame() {
    ++frames_;
    ++pending_;
}

void Recorder::command(const std::string& line) {
    // Frames already stepped must go out first, or the command would replay before them.
    flush_frames();
    write(line);
}

void Recorder::country_answer(std::string answer) { country_ = std::move(answer); }

std::string Recorder::script() const {
    if (!country_) return head_ + body_;
    return head_ + "country-answer " + *country_ + "\n" + body_;
}

void Recorder::command(std::string_view name, std::string_view object, std::string_view rest) {
    const std::optional<std::string> word = script_word(object);
    if (!word) {
        command("# " + std::string(name) + " on an object whose name no script can hold");
        return;
    }
    command(std::string(name) + " " + *word + (rest.empty() ? "" : " " + std::string(rest)));
}

void Recorder::wall_time(double seconds) {
    const double ahead = seconds - static_cast<double>(frames_) / runner::kFramesPerSecond - clock_moved_;
    if (ahead < 1.0) return;
    // Rounded down to the three decimals printed below, so clock_moved_ adds up the written steps
    // and the remainder stays for a later call. At 60 frames a second, 600 frames and 12.5 s put
    // the clock 2.5 ahead and write clock +2.500.
    const double step = std::floor(ahead * 1000) / 1000;
    char text[48];
    std::snprintf(text, sizeof text, "clock +%.3f", step);
    command(text);
    clock_moved_ += step;
}

void Recorder::listen_to_country_lookup(engine::Engine& engine, std::string url) {
    web_ = engine.find_system<engine::WebClient>();
    if (!web_) return;
    // The replay answers the lookup the way the real service answered it (at once, not after the
    // service's delay: a player who answered the cookie question before it came replays with the
    // country already known).
    web_->watch_answers([this, url = std::move(url)](const std::string& asked, const engine::WebResponse& r) {
        if (asked != url) return;
        // A script holds no line break: the service's closing one is left off.
        std::string text = r.body;
        if (!text.empty() && text.back() == '\n') text.pop_back();
        const std::optional<std::string> body = script_word(text);
        // A failed response, or a body that script_word cannot hold, is recorded as fail.
        country_answer(r.ok() && body ? *body : std::string("fail"));
    });
}

void Recorder::end() {
    command("quit");
    // The watcher holds this recorder's address, so it has to be removed before the recorder is
    // destroyed.
    if (web_) web_->watch_answers({});
    web_ = nullptr;
}

}  // namespace furrow::app::core
