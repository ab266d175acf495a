#pragma once
// The log pane's memory: the latest engine log lines, and optionally every line to a file.
//
// The pane folds a run of identical lines (same level, same text) into one line with a count, as
// log viewers do, so a line logged every frame ("Current authorization status: ...") does not
// push everything else out of sight. Only the pane folds: the file, the runner's output and its
// log checks see every line.

#include <cstddef>
#include <deque>
#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/output_file.h"

namespace furrow::app::core {

// One line of the pane: an entry and how many times in a row it was logged.
struct PaneLine {
    engine::LogEntry entry;
    std::size_t repeats = 1;

    // " … ×N" when the entry came N > 1 times in a row, else empty: what the pane shows after it.
    std::string fold_mark() const;
};

class LogPane : public engine::LogSink {
public:
    // Lines kept, a folded run counting as one.
    static constexpr std::size_t kKeep = 200;

    void write(const engine::LogEntry& entry) override;
    const std::deque<PaneLine>& lines() const { return lines_; }

private:
    std::deque<PaneLine> lines_;
};

// Every line, flushed, to a file (--log FILE), so a crashed or killed game leaves its log behind.
class FileLog : public engine::LogSink {
public:
    explicit FileLog(const std::string& path);
    bool ok() const { return out_.is_open(); }
    // Why the file cannot be written, when not ok().
    const std::string& error() const { return out_.error(); }
    void write(const engine::LogEntry& entry) override { sink_.write(entry); }

private:
    engine::OutputFile out_;
    engine::StreamSink sink_{out_};
};

}  // namespace furrow::app::core
