#pragma once
// `furrow play --record FILE` and the page's recording: the session as a `furrow run` script that
// replays to the same saved progress, so a player's bug report is a script. It holds what the
// session started from (the header line of app/recording.h, then the store as set-pref lines) and
// every input in its frame: the stick and the brake as they change (whatever held them: keys, a
// stick, a wheel, pedals), presses and buttons held by a key or a finger, the phone's dialogs and
// adverts answered, background and foreground, the country lookup's answer, and the wall clock
// where it ran on without frames (while a screen of the front end's own held the game).
//
// Frames are written as `frames N` between the inputs; each line goes out flushed, so a game that
// crashes leaves its recording up to the last input (less the lookup's answer, put in at the end).

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "platform/prefs/prefs_store.h"
#include "platform/web/web_client.h"

namespace furrow::app::core {

class Recorder {
public:
    explicit Recorder(std::ostream& out) : out_(out) {}

    void begin(const CommonOptions& device, std::string_view start_scene, const engine::PrefsStore& store);
    // Before each frame: the stick and the brake that frame plays with.
    void input(float x, float z, bool brake);
    // One frame of 1/60 s was stepped.
    void frame();
    // A command between two frames, as written: "press Pause".
    void command(const std::string& line);
    // A command naming a button or object; skipped, with a comment, when no script could name it.
    void command(std::string_view name, std::string_view object, std::string_view rest = {});
    // Real seconds since begin(): where they ran ahead of the frames by a second or more, the
    // recording moves its clock on.
    void wall_time(double seconds);
    // The country lookup's answer, as the service gave it ("fail" for none). The replay hands it
    // out when the game asks, so script() puts it before the first frame.
    void country_answer(std::string answer);
    // Takes the answer to every request for `url` from the engine's web client as it is delivered,
    // until end().
    void listen_to_country_lookup(engine::Engine& engine, std::string url);
    void end();
    // The whole recording, the lookup's answer in its place: what the file holds once the session ends.
    std::string script() const;

    std::uint64_t frames() const { return frames_; }

private:
    void flush_frames();

    void write(const std::string& line);

    std::ostream& out_;
    engine::WebClient* web_ = nullptr;
    std::string head_, body_;
    std::optional<std::string> country_;
    std::uint64_t frames_ = 0, pending_ = 0;
    double clock_moved_ = 0;
    float x_ = 0, z_ = 0;
    bool brake_ = false;
    bool head_done_ = false;
};

}  // namespace furrow::app::core
