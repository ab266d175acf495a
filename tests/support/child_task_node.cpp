// Children as second node processes, and the main() of a test program under node.
//
// The child is started through a shell in the background, since node runs its own children's
// events only between calls into the program: the shell writes the child's pid, waits for it and
// writes its exit status into a folder of the child's own, where the child's output goes too. The
// test polls those files.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <iterator>

#include "platform/prefs/atomic_file.h"
#include "platform/prefs/file_rules.h"
#include "tests/support/child_task.h"

// In node_calls.js.
extern "C" {
int furrow_test_shell(const char* const* words, int count);
int furrow_test_self(char* text, int size);
void furrow_test_sleep(int ms);
void furrow_test_kill(int pid, int signal);
int furrow_test_alive(int pid);
}

namespace furrow::test_support {

namespace fs = std::filesystem;

namespace {

// From the child's folder: the shell's pid and status files, the child's output, the test's word.
constexpr const char* kPid = "pid";
constexpr const char* kStatus = "status";
constexpr const char* kOut = "out";
constexpr const char* kTold = "told";
constexpr const char* kErrors = "stderr";

constexpr int kPollMilliseconds = 5;

// Runs the child in the background; its status is 128 + the signal that ended it.
constexpr const char* kStart = R"(d=$1 size=$2
shift 2
(
    [ "$size" = 0 ] || set -- prlimit --fsize="$size" "$@"
    "$@" </dev/null >"$d/stdout" 2>"$d/stderr" &
    child=$!
    echo "$child" >"$d/pid.new" && mv "$d/pid.new" "$d/pid"
    wait "$child"
    echo $? >"$d/status.new" && mv "$d/status.new" "$d/status"
) </dev/null >/dev/null 2>&1 &
)";

std::string read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool present(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

Words self() {
    char text[4096];
    const int size = furrow_test_self(text, sizeof text);
    Words words;
    for (int at = 0; at < size;) {
        words.emplace_back(text + at);
        at += static_cast<int>(words.back().size()) + 1;
    }
    return words;
}

class FileIo final : public ChildIo {
public:
    FileIo(fs::path dir, pid_t test) : dir_(std::move(dir)), test_(test) {}
    void put(std::string_view text) override {
        const int out = ::open((dir_ / kOut).c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (out < 0) return;
        engine::write_all(out, text);
        ::close(out);
    }
    bool wait_told() override {
        while (!present(dir_ / kTold)) {
            if (!furrow_test_alive(test_)) return false;
            furrow_test_sleep(kPollMilliseconds);
        }
        return true;
    }

private:
    fs::path dir_;
    pid_t test_;
};

}  // namespace

class NodeChild final : public RunningChild::Process {
public:
    NodeChild(const ChildTask& task, const Words& words, ChildLimits limits)
        : deadline_(Clock::now() + std::chrono::seconds(limits.seconds)) {
        std::string pattern = (fs::temp_directory_path() / "furrow-child-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        Words command = {"-c", kStart, "sh", dir_.string(), std::to_string(limits.file_size)};
        for (std::string& word : self())
            command.push_back(std::move(word));
        command.insert(command.end(), {"--child", task.name(), dir_.string(), std::to_string(engine::process_id())});
        command.insert(command.end(), words.begin(), words.end());
        std::vector<const char*> argv;
        for (const std::string& word : command)
            argv.push_back(word.c_str());
        started_ = furrow_test_shell(argv.data(), static_cast<int>(argv.size())) == 0;
    }
    ~NodeChild() override {
        if (started_ && !waited_) {
            kill();
            wait();
        }
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    pid_t pid() override {
        while (started_ && pid_ <= 0) {
            if (present(dir_ / kPid)) {
                pid_ = std::atoi(read_whole(dir_ / kPid).c_str());
            } else if (!poll()) {
                break;
            }
        }
        return pid_;
    }

    std::string output(std::size_t bytes) override {
        while (started_ && read_whole(dir_ / kOut).size() < bytes && !present(dir_ / kStatus) && poll()) {
        }
        return read_whole(dir_ / kOut);
    }

    void tell() override {
        if (started_) std::ofstream(dir_ / kTold) << "go on\n";
    }

    void kill() override {
        if (pid() > 0 && !waited_) furrow_test_kill(pid_, 9);
    }

    ChildResult wait() override {
        ChildResult result;
        if (!started_ || waited_) return result;
        while (!present(dir_ / kStatus)) {
            if (!poll()) {
                // Past its time, as the native child's alarm would end it.
                if (pid() > 0) furrow_test_kill(pid_, SIGALRM);
                furrow_test_sleep(kPollMilliseconds);
            }
        }
        waited_ = true;
        const int status = std::atoi(read_whole(dir_ / kStatus).c_str());
        result.exited = status < 128;
        result.code = result.exited ? status : -1;
        result.signal = result.exited ? 0 : status - 128;
        result.output = read_whole(dir_ / kOut);
        // What the child printed, with the test's own output, for a failure's story.
        std::cerr << read_whole(dir_ / "stdout") << read_whole(dir_ / kErrors);
        return result;
    }

private:
    using Clock = std::chrono::steady_clock;

    // Waits a moment; false once the child's time is up.
    bool poll() {
        if (Clock::now() >= deadline_) return false;
        furrow_test_sleep(kPollMilliseconds);
        return true;
    }

    Clock::time_point deadline_;
    fs::path dir_;
    bool started_ = false;
    bool waited_ = false;
    pid_t pid_ = 0;
};

std::unique_ptr<RunningChild::Process> RunningChild::start(const ChildTask& task, const Words& words,
                                                           ChildLimits limits) {
    return std::make_unique<NodeChild>(task, words, limits);
}

}  // namespace furrow::test_support

namespace {

// PROGRAM --child NAME DIR TEST_PID WORD...
int run_as_child(int argc, char** argv) {
    using namespace furrow::test_support;
    const ChildTask* task = argc >= 5 ? ChildTask::find(argv[2]) : nullptr;
    if (!task) {
        std::cerr << "no child task " << (argc >= 3 ? argv[2] : "named") << "\n";
        return 125;
    }
    FileIo io(argv[3], static_cast<pid_t>(std::atoi(argv[4])));
    return task->run(io, Words(argv + 5, argv + argc));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string_view(argv[1]) == "--child") return run_as_child(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
