#include "platform/device/url_opener.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace furrow::engine {

bool is_web_address(std::string_view url) {
    const bool web = url.starts_with("https://") || url.starts_with("http://");
    if (!web) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

namespace {

// Writes errno to the pipe and leaves: the parent reads why exec failed.
[[noreturn]] void fail_child(int report) {
    const int error = errno;
    [[maybe_unused]] const ssize_t n = ::write(report, &error, sizeof error);
    ::_exit(127);
}

}  // namespace

std::string open_with_desktop(std::string_view url, const char* program) {
    if (!is_web_address(url)) return "not a web address";
    const std::string address(url);
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(address.c_str()), nullptr};

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);

    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return std::string("cannot fork: ") + std::strerror(error);
    }
    if (child == 0) {
        // The middle process leaves at once, so the opener is nobody's child to wait for.
        ::close(report[0]);
        ::setsid();
        const pid_t opener = ::fork();
        if (opener < 0) fail_child(report[1]);
        if (opener > 0) ::_exit(0);
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0) fail_child(report[1]);
        for (int fd = 0; fd <= 2; ++fd)
            if (::dup2(null, fd) < 0) fail_child(report[1]);
        ::execvp(program, argv);
        fail_child(report[1]);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error))
        return std::string("cannot start ") + program + ": " + std::strerror(error);
    return {};
}

}  // namespace furrow::engine
