// Children forked from the test program.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/child_task.h"

namespace furrow::test_support {

namespace {

class PipeIo final : public ChildIo {
public:
    PipeIo(int out, int told) : out_(out), told_(told) {}
    void put(std::string_view text) override { test_support::put(out_, std::string(text)); }
    bool wait_told() override {
        char byte = 0;
        // Reads 0 bytes, hence false, once no process holds the pipe's write end.
        return ::read(told_, &byte, 1) == 1;
    }

private:
    int out_, told_;
};

}  // namespace

class ForkedChild final : public RunningChild::Process {
public:
    ForkedChild(const ChildTask& task, const Words& words, ChildLimits limits) {
        int out[2], told[2];
        if (::pipe(out) != 0) return;
        if (::pipe(told) != 0) {
            ::close(out[0]);
            ::close(out[1]);
            // pid_ stays -1, so wait() gives a default result, whose ok() is false.
            return;
        }
        pid_ = ::fork();
        // The child drops the test's ends; its own copy of told[1] would keep wait_told() from
        // ever seeing the pipe close.
        if (pid_ == 0) {
            ::close(out[0]);
            ::close(told[1]);
            ::alarm(limits.seconds);
            // Set after the fork, so the limit binds the child and not the test process.
            if (limits.file_size != 0) {
                ::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{limits.file_size, limits.file_size};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            PipeIo io(out[1], told[0]);
            ::_exit(task.run(io, words));
        }
        ::close(out[1]);
        ::close(told[0]);
        out_ = out[0];
        told_ = told[1];
    }
    ~ForkedChild() override {
        // Killed first, because wait() reads until the output closes, and a child still in
        // wait_told() would hold it up.
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        close_pipes();
    }

    pid_t pid() override { return pid_; }

    std::string output(std::size_t bytes) override {
        char buffer[4096];
        // got_ keeps all that was read, so each call returns the output from its start, perhaps
        // longer than BYTES.
        while (out_ >= 0 && got_.size() < bytes) {
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got_.append(buffer, static_cast<std::size_t>(n));
        }
        return got_;
    }

    void tell() override {
        if (told_ >= 0 && ::write(told_, "x", 1) != 1) {
            ::close(told_);
            told_ = -1;
        }
    }

    void kill() override {
        // Once waited for, the pid may belong to another process.
        if (pid_ > 0 && !waited_) ::kill(pid_, SIGKILL);
    }

    ChildResult wait() override {
        ChildResult result;
        if (pid_ <= 0 || waited_) return result;
        // No output reaches this size, so it reads to the end of the pipe. Doing so before
        // waitpid() keeps a child from blocking on a full pipe while the test waits for its exit.
        result.output = output(static_cast<std::size_t>(-1));
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        waited_ = true;
        close_pipes();
        // A task returning 3 gives exited true, code 3, signal 0; one ended by kill() gives exited
        // false, code -1, signal 9.
        result.exited = WIFEXITED(status);
        result.code = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        return result;
    }

private:
    void close_pipes() {
        // The -1 keeps the destructor's second call from closing a descriptor number reused since
        // wait().
        for (int* fd : {&out_, &told_}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }

    pid_t pid_ = -1;
    int out_ = -1, told_ = -1;
    bool waited_ = false;
    std::string got_;
};

std::unique_ptr<RunningChild::Process> RunningChild::start(const ChildTask& task, const Words& words,
                                                           ChildLimits limits) {
    return std::make_unique<ForkedChild>(task, words, limits);
}

}  // namespace furrow::test_support
