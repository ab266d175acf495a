// Tasks: the first end counts, and an operation that goes away unfinished fails what waits on it.

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "platform/engine/task.h"

namespace furrow::engine {
namespace {

// Takes tasks to their end through their sources: the first of succeed and fail wins, and losing
// the source, by destruction or replacement, fails a task that is still running.
TEST(Task, EndsOnceAndFailsWhenItsSourceGoesAwayUnfinished) {
    // Optional, so that the source can be destroyed at a chosen point while its task lives on.
    std::optional<TaskSource> source(std::in_place);
    const Task task = source->task();
    EXPECT_EQ(task.state(), TaskState::running);
    source->succeed();
    source->fail();
    EXPECT_TRUE(task.succeeded()) << "the first end counts";
    source.reset();
    EXPECT_TRUE(task.succeeded()) << "an ended task outlives its source as it ended";

    std::optional<TaskSource> dropped(std::in_place);
    const Task waiting = dropped->task();
    dropped.reset();
    EXPECT_TRUE(waiting.failed());

    TaskSource first;
    const Task replaced = first.task();
    first = TaskSource();
    EXPECT_TRUE(replaced.failed()) << "a source replaced unfinished fails its task";
    // The source now stands for the new task, which is still running.
    EXPECT_FALSE(first.task().done());

    EXPECT_TRUE(Task::finished().succeeded());
    EXPECT_TRUE(Task().done());
}

}  // namespace
}  // namespace furrow::engine
