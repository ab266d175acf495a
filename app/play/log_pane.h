#pragma once
// The log pane's memory: the latest engine log lines, and optionally every line to a file.

#include <cstddef>
#include <deque>
#include <fstream>
#include <string>

#include "platform/engine/log.h"

namespace furrow::app::play {

class LogPane : public engine::LogSink {
public:
    static constexpr std::size_t kKeep = 200;

    void write(const engine::LogEntry& entry) override;
    const std::deque<engine::LogEntry>& lines() const { return lines_; }

private:
    std::deque<engine::LogEntry> lines_;
};

// Every line, flushed, to a file (--log FILE), so a crashed or killed game leaves its log behind.
class FileLog : public engine::LogSink {
public:
    explicit FileLog(const std::string& path);
    bool ok() const { return static_cast<bool>(out_); }
    void write(const engine::LogEntry& entry) override { sink_.write(entry); }

private:
    std::ofstream out_;
    engine::StreamSink sink_{out_};
};

}  // namespace furrow::app::play
