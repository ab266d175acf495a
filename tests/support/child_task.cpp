/*
 * Keeps a table of tasks by name, which their constructors fill and find() reads, and runs a task
 * to its end by starting a RunningChild and waiting for it.
 */
#include "tests/support/child_task.h"

#include <map>
#include <stdexcept>

namespace furrow::test_support {

namespace {

std::map<std::string_view, const ChildTask*>& registered() {
    // Built on first use, so a task defined at namespace scope in another file can register before
    // main().
    static std::map<std::string_view, const ChildTask*> tasks;
    return tasks;
}

}  // namespace

ChildTask::ChildTask(const char* name, Body body) : name_(name), body_(body) {
    if (!registered().emplace(name, this).second) throw std::logic_error(std::string("two child tasks named ") + name);
}

const ChildTask* ChildTask::find(std::string_view name) {
    const auto found = registered().find(name);
    return found == registered().end() ? nullptr : found->second;
}

ChildResult run_child(const ChildTask& task, const Words& words, ChildLimits limits) {
    return RunningChild(task, words, limits).wait();
}

}  // namespace furrow::test_support
