#include "platform/engine/log.h"

#include <algorithm>
#include <ostream>

#include "platform/engine/escape.h"

namespace furrow::engine {

std::string_view level_tag(LogLevel level) {
    switch (level) {
        case LogLevel::info: return "info";
        case LogLevel::warning: return "warning";
        case LogLevel::error: return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    // A line nobody reads is not built: logging costs a frame nothing then.
    if (sinks_.empty()) return;
    const LogEntry entry{level, std::string(text)};
    // A sink may remove itself while writing; walk a copy of the list.
    const auto sinks = sinks_;
    for (LogSink* sink : sinks)
        sink->write(entry);
}

void Log::add_sink(LogSink* sink) {
    if (std::find(sinks_.begin(), sinks_.end(), sink) == sinks_.end()) sinks_.push_back(sink);
}

void Log::remove_sink(LogSink* sink) { std::erase(sinks_, sink); }

bool CaptureSink::contains(std::string_view text) const { return count(text) > 0; }

std::size_t CaptureSink::count(std::string_view text) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; }));
}

std::vector<std::string> CaptureSink::texts() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_)
        out.push_back(e.text);
    return out;
}

void StreamSink::write(const LogEntry& entry) {
    // Log lines carry names and values from scripts and saved files; printed raw, those could drive
    // the terminal.
    out_ << '[' << level_tag(entry.level) << "] " << escape_text(entry.text) << std::endl;
}

}  // namespace furrow::engine
