// Destroying one component: it goes at the end of the frame, with its disable and destroy
// callbacks, its routines and per-frame calls end, and its object and the other components stay.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

using ::testing::ElementsAre;

// Checks that destroying one component is a request settled at the end of the frame, separately
// from the object that carries it. Recorder components write their callbacks into a shared
// Journal, and the tests step the engine and compare what was written. Waiter covers a component
// that owns a running routine, and the last case destroys a component and its object in the same
// frame.
constexpr double kFrame = 1.0 / 60.0;

TEST(DestroyComponent, GoesAtTheEndOfTheFrameAndLeavesItsObject) {
    Journal journal;
    Engine engine;
    Object& o = engine.create_object("Holder");
    auto& gone = o.add_component<Recorder>(journal, "gone");
    auto& kept = o.add_component<EarlyRecorder>(journal, "kept");
    engine.step(kFrame);
    const Ref<Recorder> ref(gone);
    journal.clear();

    engine.destroy(gone);
    engine.destroy(gone);  // twice is once
    EXPECT_TRUE(gone.destroy_pending());
    EXPECT_EQ(o.get_component<Recorder>(), &gone) << "still found until the frame ends";
    engine.step(kFrame);
    // The request was made before this step, yet the component still gets one full frame of calls
    // ahead of disable and destroy.
    EXPECT_THAT(only(journal, "gone"),
                ElementsAre("gone:physics", "gone:update", "gone:late", "gone:disable", "gone:destroy"));
    EXPECT_FALSE(ref);
    // EarlyRecorder also answers to a lookup for Recorder, so kept is found once gone has left.
    EXPECT_EQ(o.get_component<Recorder>(), &kept) << "the other component stays";
    EXPECT_EQ(o.components().size(), 1u);

    journal.clear();
    engine.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("kept:physics", "kept:update", "kept:late"));
}

struct Waiter : Component {
    FURROW_COMPONENT(Waiter)
    int steps = 0;
    void Start() {
        start_routine("wait", [](Waiter& self) -> Routine {
            for (;;) {
                ++self.steps;
                co_await next_frame();
            }
        }(*this));
    }
};
FURROW_NO_HANDLERS(Waiter)

TEST(DestroyComponent, EndsItsRoutinesAndSkipsOneWhoseObjectWentToo) {
    Engine engine;
    Object& o = engine.create_object("Holder");
    auto& waiter = o.add_component<Waiter>();
    // The routine runs up to its first co_await inside this call: steps is 1 here and 2 after one
    // frame.
    waiter.Start();
    engine.step(kFrame);
    EXPECT_EQ(waiter.steps, 2);
    engine.destroy(waiter);
    engine.step(kFrame);
    EXPECT_EQ(engine.routines().running_count(), 0u);

    Journal journal;
    Object& doomed = engine.create_object("Doomed");
    auto& r = doomed.add_component<Recorder>(journal, "r");
    engine.destroy(r);
    engine.destroy(doomed);
    engine.step(kFrame);
    EXPECT_EQ(only(journal, "r:destroy").size(), 1u) << "destroyed once, with its object";
    EXPECT_TRUE(engine.find_objects("Doomed").empty());
}

}  // namespace
}  // namespace furrow::engine::testing
