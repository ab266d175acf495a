#pragma once
// A file written as the game goes (the log, a recording, the analytics lines): a stream over a file
// opened by the rules of file_rules.h. Nothing is written until the stream is flushed or its buffer
// fills; a write that fails leaves the stream bad.
//
//     OutputFile log(path, WriteMode::truncate);
//     if (!log.is_open()) report(log.error());   // "cannot write PATH: it is a FIFO, not a regular file"

#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "platform/prefs/file_rules.h"

namespace furrow::engine {

class OutputFile : public std::ostream {
public:
    OutputFile();
    OutputFile(const std::filesystem::path& path, WriteMode mode);
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Closes what was open first. False, with error() set, when PATH cannot be written.
    bool open(const std::filesystem::path& path, WriteMode mode);
    // Flushes and closes; the stream is bad afterwards.
    void close();
    bool is_open() const { return buffer_.fd() >= 0; }
    const std::string& error() const { return error_; }

private:
    class Buffer : public std::streambuf {
    public:
        Buffer() { setp(space_, space_ + sizeof space_); }
        int fd() const { return fd_; }
        void attach(int fd) { fd_ = fd; }
        // Flushes and lets the descriptor go; false when the flush or the close failed.
        bool release();

    protected:
        int_type overflow(int_type ch) override;
        int sync() override;

    private:
        bool drain();
        int fd_ = -1;
        char space_[4096];
    };

    Buffer buffer_;
    std::string error_;
};

}  // namespace furrow::engine
