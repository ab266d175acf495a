#pragma once
// The engine log: one place every line goes through, fanned out to sinks. Tests capture it, the
// headless runner prints it, the terminal front end keeps the latest lines in a pane. A line
// written while no sink is attached goes nowhere and costs no allocation.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace furrow::engine {

enum class LogLevel { info, warning, error };

std::string_view level_tag(LogLevel level);

struct LogEntry {
    LogLevel level = LogLevel::info;
    std::string text;
};

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

class Log {
public:
    void info(std::string_view text) { write(LogLevel::info, text); }
    void warning(std::string_view text) { write(LogLevel::warning, text); }
    void error(std::string_view text) { write(LogLevel::error, text); }
    void write(LogLevel level, std::string_view text);

    // Sinks are not owned; a sink must be removed before it dies.
    void add_sink(LogSink* sink);
    void remove_sink(LogSink* sink);

private:
    std::vector<LogSink*> sinks_;
};

// Keeps every entry in memory; what tests and the runner's log expectations read.
class CaptureSink : public LogSink {
public:
    void write(const LogEntry& entry) override { entries_.push_back(entry); }
    const std::vector<LogEntry>& entries() const { return entries_; }
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    std::vector<std::string> texts() const;
    void clear() { entries_.clear(); }

private:
    std::vector<LogEntry> entries_;
};

// Writes "[level] text" lines to a stream, flushing each so a killed run loses nothing. Control bytes
// in the text are escaped (escape.h): one entry is always one line.
class StreamSink : public LogSink {
public:
    explicit StreamSink(std::ostream& out) : out_(out) {}
    void write(const LogEntry& entry) override;

private:
    std::ostream& out_;
};

// Adds a sink for the lifetime of a scope.
class ScopedSink {
public:
    ScopedSink(Log& log, LogSink& sink) : log_(log), sink_(sink) { log_.add_sink(&sink_); }
    ~ScopedSink() { log_.remove_sink(&sink_); }
    ScopedSink(const ScopedSink&) = delete;
    ScopedSink& operator=(const ScopedSink&) = delete;

private:
    Log& log_;
    LogSink& sink_;
};

}  // namespace furrow::engine
