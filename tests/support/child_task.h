#pragma once
// A piece of a test run in a process of its own, on both builds: for what must not happen in the
// test process itself (a resource limit, a kill, an open that might hang), and for a second process
// on the same files. Natively the test program forks. Node cannot fork, so there the child is a
// second node process running the test program as `PROGRAM --child NAME ...`, which finds the
// piece by its name: a piece is a plain function registered under a name, and it is handed its
// arguments as words.
//
//     const ChildTask kOpen{"store.open", [](ChildIo& io, const Words& words) {
//         io.put(open_the_store(words.at(0)));
//         return 0;  // the child's exit status
//     }};
//     const ChildResult got = run_child(kOpen, {dir.string()});
//
// A test program under node takes its main() from this library (child_task_node.cpp).

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace furrow::test_support {

using Words = std::vector<std::string>;

// The child's side of the conversation.
class ChildIo {
public:
    virtual ~ChildIo() = default;
    // Adds TEXT to what the test reads of the child.
    virtual void put(std::string_view text) = 0;
    // Waits until the test tells the child to go on (RunningChild::tell); false when the test is
    // gone first.
    virtual bool wait_told() = 0;
};

class ChildTask {
public:
    using Body = int (*)(ChildIo& io, const Words& words);
    // Registers BODY under NAME, which no other task of the program has.
    ChildTask(const char* name, Body body);

    const char* name() const { return name_; }
    int run(ChildIo& io, const Words& words) const { return body_(io, words); }
    // The task registered under NAME, or null.
    static const ChildTask* find(std::string_view name);

private:
    const char* name_;
    Body body_;
};

struct ChildLimits {
    // A child still running this long after it started dies of SIGALRM, so a hang fails the test
    // instead of stalling the suite.
    unsigned seconds = 20;
    // The largest size a file the child writes may reach, 0 for no limit: a write past it fails as
    // on a full disk, even for root (SIGXFSZ is ignored).
    std::uintmax_t file_size = 0;
};

// A child started and not waited for yet; killed and waited for when it goes.
class RunningChild {
public:
    RunningChild(const ChildTask& task, const Words& words = {}, ChildLimits limits = {})
        : process_(start(task, words, limits)) {}

    // Its process id, as the child's own process_id() says it.
    pid_t pid() { return process_->pid(); }
    // What the child has put so far, once that is at least BYTES long or the child has ended.
    std::string output(std::size_t bytes) { return process_->output(bytes); }
    // Lets the child's wait_told() return.
    void tell() { process_->tell(); }
    void kill() { process_->kill(); }
    ChildResult wait() { return process_->wait(); }

    // The child as the build starts and watches it (child_task_native.cpp, child_task_node.cpp).
    class Process {
    public:
        virtual ~Process() = default;
        virtual pid_t pid() = 0;
        virtual std::string output(std::size_t bytes) = 0;
        virtual void tell() = 0;
        virtual void kill() = 0;
        virtual ChildResult wait() = 0;
    };

private:
    static std::unique_ptr<Process> start(const ChildTask& task, const Words& words, ChildLimits limits);

    std::unique_ptr<Process> process_;
};

// Runs TASK in a child and waits for it.
ChildResult run_child(const ChildTask& task, const Words& words = {}, ChildLimits limits = {});

}  // namespace furrow::test_support
