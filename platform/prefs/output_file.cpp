/*
 * Collects stream output in a 4096-byte buffer and writes it to a descriptor when the buffer
 * fills, on a flush, or on closing. While no file is open the stream is kept bad, so text sent to
 * it goes nowhere; open clears that state once a descriptor is attached.
 */
#include "platform/prefs/output_file.h"

#include <unistd.h>

#include <string_view>

#include "platform/prefs/atomic_file.h"

namespace furrow::engine {

bool OutputFile::Buffer::drain() {
    // The view outlives setp, which moves pointers and not bytes. Text that fails to write is
    // dropped, not tried again.
    const std::string_view pending(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(space_, space_ + sizeof space_);
    return fd_ >= 0 && write_all(fd_, pending) == 0;
}

OutputFile::Buffer::int_type OutputFile::Buffer::overflow(int_type ch) {
    if (!drain()) return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

int OutputFile::Buffer::sync() { return drain() ? 0 : -1; }

bool OutputFile::Buffer::release() {
    if (fd_ < 0) return true;
    const bool drained = drain();
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return drained && closed;
}

OutputFile::OutputFile() : std::ostream(nullptr) {
    rdbuf(&buffer_);
    // rdbuf clears the state, so the bad bit has to be set after it.
    setstate(std::ios::badbit);
}

OutputFile::OutputFile(const std::filesystem::path& path, WriteMode mode) : OutputFile() { open(path, mode); }

OutputFile::~OutputFile() { buffer_.release(); }

bool OutputFile::open(const std::filesystem::path& path, WriteMode mode) {
    close();
    const OpenedForWriting opened = open_for_writing(path, mode);
    error_ = opened.error;
    if (opened.fd < 0) return false;
    buffer_.attach(opened.fd);
    clear();
    return true;
}

void OutputFile::close() {
    if (!buffer_.release() && error_.empty()) error_ = "the last lines could not be written";
    setstate(std::ios::badbit);
}

}  // namespace furrow::engine
