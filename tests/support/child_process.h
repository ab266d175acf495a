#pragma once
// A piece of a test run in a forked child: for what must not happen in the test process itself (a
// resource limit, a kill, a read that might hang), and for a second process on the same files.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace furrow::test_support {

struct ChildResult {
    bool exited = false;  // else killed by `signal`
    int code = -1;
    int signal = 0;
    std::string output;  // what the child wrote to its output descriptor

    bool ok() const { return exited && code == 0; }
    std::string describe() const {
        return exited ? "exit " + std::to_string(code) + ", output: " + output
                      : "killed by signal " + std::to_string(signal) + (signal == SIGALRM ? " (it hung)" : "");
    }
};

// Runs BODY(out_fd) in a child and waits for it; the child exits with BODY's result. A child still
// running after SECONDS dies of SIGALRM, so a hang fails the test instead of stalling the suite.
inline ChildResult run_child(const std::function<int(int out_fd)>& body, unsigned seconds = 20) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        ::alarm(seconds);
        const int code = body(pipe_fds[1]);
        ::close(pipe_fds[1]);
        ::_exit(code);
    }
    ::close(pipe_fds[1]);
    ChildResult result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(got));
    ::close(pipe_fds[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return result;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

// Writes TEXT to FD whole; for a child's report.
inline void put(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return;
        done += static_cast<std::size_t>(wrote);
    }
}

}  // namespace furrow::test_support
