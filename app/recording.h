#pragma once
// A recorded session's first line: what `furrow play --record FILE` started from that is not in
// the saved progress, as `furrow run` options. The runner reads it back, so a recording replays on
// the device it was made on:
//
//     #!furrow run --seed 0 --ram-mb 4096 --vram-mb 1024 --ad-fill 1 ... --start-scene 0
//
// To the script reader it is a comment. It carries the seed, the device profile and the start
// scene; never --data, --log or --country-url, which say where a run keeps its files and which
// lookup service it asks, not what the player's device was.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.h"

namespace furrow::app {

inline constexpr std::string_view kRecordingHeader = "#!furrow run";

std::string recording_header(const CommonOptions& device, std::string_view start_scene);

struct RecordedDevice {
    CommonOptions device;
    std::optional<std::string> start_scene;
};

// The options of a header line; nullopt with `error` set for a header that is not one this
// version writes. A line that does not start with kRecordingHeader is no header: nullopt, no error.
std::optional<RecordedDevice> parse_recording_header(std::string_view line, std::string& error);

// Puts the recorded device's seed and profile in `into`, leaving its files and lookup service.
void apply_recorded_device(const CommonOptions& recorded, CommonOptions& into);

// A script argument: as it is when it needs no quotes, else quoted with \" and \\ escaped.
// Nullopt for text a script cannot hold (a line break, a control byte).
std::optional<std::string> script_word(std::string_view text);

}  // namespace furrow::app
