// Routines, delayed calls and the fixed physics step, under time scale 1 and 0, and time that is
// not a number.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

using ::testing::ElementsAre;

// Steps an engine by hand in frames of 1/60 s and reads journals whose lines carry the frame
// count, so a wait in seconds becomes an exact frame number. Rig does the common setup and leaves
// the engine at frame 1, so a wait of s seconds started there should end in frame 1 + 60 s. The
// components write through a journal pointer without checking it, so it must be set before a
// routine or delayed call runs. Later tests build their own engine for clean-up, destruction,
// times that are not a number, and the background.
constexpr double kFrame = 1.0 / 60.0;

class Clockwork : public Component {
public:
    FURROW_COMPONENT(Clockwork)
    Journal* journal = nullptr;
    int physics_steps = 0;

    void on_physics_step() override { ++physics_steps; }

    // The arguments are taken by value, so they live in the coroutine's frame across the wait. The
    // first line is written as the routine is started, the second in the frame where the wait
    // ends.
    Routine counting(double seconds, bool scaled) {
        journal->push_back("begin " + std::to_string(engine().frame_count()));
        co_await (scaled ? wait_seconds(seconds) : wait_real_seconds(seconds));
        journal->push_back("end " + std::to_string(engine().frame_count()));
    }
    // Has no end of its own: it runs until it is stopped by name or its object or component goes
    // away.
    Routine every_frame() {
        for (;;) {
            journal->push_back("tick " + std::to_string(engine().frame_count()));
            co_await next_frame();
        }
    }
    // Hands a short wait to a new routine from inside its own step, then waits long, then frames.
    Routine relay() {
        co_await wait_real_seconds(0.5);
        journal->push_back("relay " + std::to_string(engine().frame_count()));
        // The new routine is started while the scheduler is stepping this one. Its wait of two
        // frames is much nearer than the 5 s wait that follows, so it must be taken into account
        // although this routine goes on to sleep for long.
        start_routine("handed", counting(2 * kFrame, false));
        co_await wait_seconds(5);
        journal->push_back("awake " + std::to_string(engine().frame_count()));
        for (int i = 0; i < 2; ++i) {
            co_await next_frame();
            journal->push_back("tick " + std::to_string(engine().frame_count()));
        }
    }
    // Touches nothing of its component after the shutdown, which destroys it.
    Routine quitting() {
        journal->push_back("quit");
        engine().shutdown();
        co_await next_frame();
    }
    void Boarding() { journal->push_back("Boarding " + std::to_string(engine().frame_count())); }
    void Again() {
        journal->push_back("Again");
        // The cancel has to come first: after invoke it would remove the new call too, as it goes
        // by name. It also runs while the call named Again is itself being carried out, which must
        // not disturb the others due in the same frame.
        cancel_invoke("Again");
        invoke("Again", 1.0);
    }
    void Echo() {
        journal->push_back("Echo " + std::to_string(engine().frame_count()));
        // A zero-second call made from a delayed call has to wait for the next frame; run in the
        // same one, it would reschedule itself without end.
        invoke("Echo", 0);
    }
};
FURROW_HANDLER_TABLE(Clockwork, FURROW_HANDLER(Boarding), FURROW_HANDLER(Again), FURROW_HANDLER(Echo))

struct Rig {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine engine;
    Object* object = nullptr;
    Clockwork* clock = nullptr;
    Rig() {
        object = &engine.create_object("Clock");
        clock = &object->add_component<Clockwork>();
        clock->journal = &journal;
        // This step takes the component through its first frame and uses up 1/60 s, less than one
        // physics step of 0.02 s.
        engine.step(kFrame);  // frame 1: first frame done
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(kFrame);
    }
};

// One row of the table: the time scale, whether the wait counts scaled or real time, and whether
// it is over after one second of real frames.
struct ScaleCase {
    double scale;
    bool scaled_wait;
    bool finishes;
};

class RoutineUnderScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RoutineUnderScale, WaitsInItsOwnTime) {
    const auto [scale, scaled_wait, finishes] = GetParam();
    Rig rig;
    // The scale is set before the routine starts, so the whole wait runs under it. At scale 0 a
    // scaled wait makes no progress, while a real one ends as usual.
    rig.engine.set_time_scale(scale);
    rig.clock->start_routine("counting", rig.clock->counting(1.0, scaled_wait));
    EXPECT_THAT(rig.journal, ElementsAre("begin 1")) << "the first step runs at once";
    // Started in frame 1, the wait is one frame short after 59 more. The 60th frame must end it,
    // even though sixty additions of a rounded 1/60 need not give exactly 1.
    rig.frames(59);
    EXPECT_THAT(rig.journal, ElementsAre("begin 1"));
    rig.frames(1);
    if (finishes)
        EXPECT_THAT(rig.journal, ElementsAre("begin 1", "end 61")) << "1 s is exactly 60 frames";
    else
        EXPECT_THAT(rig.journal, ElementsAre("begin 1"));
}

INSTANTIATE_TEST_SUITE_P(Scales, RoutineUnderScale,
                         ::testing::Values(ScaleCase{1.0, true, true}, ScaleCase{0.0, true, false},
                                           ScaleCase{1.0, false, true}, ScaleCase{0.0, false, true}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, and must
                             // differ within the suite, so the scale is written as 0 or 1:
                             // ScaledWaitAtScale0, for example.
                             return std::string(info.param.scaled_wait ? "Scaled" : "Unscaled") + "WaitAtScale" +
                                    (info.param.scale == 0 ? "0" : "1");
                         });

TEST(Routines, FrameWaitResumesOnceAFrameAndStopsByName) {
    Rig rig;
    // The first tick is written at the start, in frame 1, and one follows in each of the two
    // frames after it. The two frames after the stop add nothing.
    rig.clock->start_routine("every_frame", rig.clock->every_frame());
    rig.frames(2);
    rig.clock->stop_routine("every_frame");
    rig.frames(2);
    EXPECT_THAT(rig.journal, ElementsAre("tick 1", "tick 2", "tick 3"));
    EXPECT_EQ(rig.engine.routines().running_count(), 0u);
}

// While every routine waits, a frame skips the walk until the nearest wait can end, so a nearer
// wait must count however it comes: started between frames, started by another routine's step
// (into the slot of one that ended), or a frame's wait after a long one.
TEST(Routines, ANearerWaitCountsHoweverItComes) {
    // The expected frames follow from 60 frames to the second. "long" ends at 1 + 600 = 601; from
    // frame 30, "short" ends at 30 + 15 = 45 and "relay" wakes at 30 + 30 = 60. The routine it
    // hands over ends at 60 + 2 = 62, and its own 5 s wait at 60 + 300 = 360, after which it ticks
    // frame by frame.
    Rig rig;  // frame 1
    rig.clock->start_routine("long", rig.clock->counting(10.0, false));
    rig.frames(29);
    rig.clock->start_routine("short", rig.clock->counting(0.25, true));
    rig.clock->start_routine("relay", rig.clock->relay());
    rig.frames(600);
    EXPECT_THAT(rig.journal, ElementsAre("begin 1", "begin 30", "end 45", "relay 60", "begin 60", "end 62", "awake 360",
                                         "tick 361", "tick 362", "end 601"));
}

TEST(Routines, EndWithTheirObjectButNotWithTheComponent) {
    Rig rig;
    rig.clock->start_routine("every_frame", rig.clock->every_frame());
    rig.clock->set_enabled(false);
    rig.frames(1);
    EXPECT_THAT(rig.journal, ElementsAre("tick 1", "tick 2")) << "disabling alone does not stop it";
    // Deactivating the object ends its routines for good; activating it again does not bring them
    // back, so the next two frames add no tick.
    rig.object->set_active(false);
    rig.object->set_active(true);
    rig.frames(2);
    EXPECT_THAT(rig.journal, ElementsAre("tick 1", "tick 2"));

    rig.clock->start_routine("every_frame", rig.clock->every_frame());
    // Destroying the object ends the routine as well, here checked by the running count and not by
    // the journal, which has gained the new routine's first tick.
    rig.engine.destroy(*rig.object);
    rig.frames(2);
    EXPECT_EQ(rig.engine.routines().running_count(), 0u);
}

// Starts a routine from its first update.
struct Starter : Component {
    FURROW_COMPONENT(Starter)
    Journal* journal = nullptr;
    void on_update() override {
        // The flag is set in the same expression that tests it, so later updates start no second
        // routine. The first step runs inside start_routine, during the update.
        if (!std::exchange(started, true)) start_routine("ticking", ticking());
    }
    Routine ticking() {
        for (;;) {
            journal->push_back("tick " + std::to_string(engine().frame_count()));
            co_await next_frame();
        }
    }
    bool started = false;
};
FURROW_NO_HANDLERS(Starter)

TEST(Routines, OneStartedFromAnUpdateStepsOnceInItsFirstFrame) {
    Journal journal;
    Engine e;
    e.create_object("Starter").add_component<Starter>().journal = &journal;
    // The tick comes from the start itself; the routines phase later in this frame must not resume
    // the routine, whose wait is for the next frame. Otherwise the journal would hold "tick 1"
    // twice.
    e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("tick 1")) << "the routines phase comes after the updates";
    e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("tick 1", "tick 2"));
}

TEST(Routines, ShutdownFromInsideARoutineEndsIt) {
    Rig rig;
    // As the first step runs inside start_routine, the engine is shut down before this call
    // returns. The object and its component are destroyed by then, so the checks below go through
    // the engine and the journal and leave rig.clock alone.
    rig.clock->start_routine("quitting", rig.clock->quitting());
    EXPECT_THAT(rig.journal, ElementsAre("quit"));
    EXPECT_EQ(rig.engine.routines().running_count(), 0u);
    EXPECT_TRUE(rig.engine.objects().empty());
}

TEST(Routines, InactiveObjectCannotStartOne) {
    Rig rig;
    rig.object->set_active(false);
    // The coroutine is created before start_routine can refuse it, so its body must not begin on
    // creation: an empty journal shows that not even the first step ran.
    rig.clock->start_routine("every_frame", rig.clock->every_frame());
    EXPECT_TRUE(rig.journal.empty());
}

TEST(DelayedCalls, RunAfterScaledSecondsAndHoldWhilePaused) {
    for (const double scale : {1.0, 0.0}) {
        Rig rig;
        rig.engine.set_time_scale(scale);
        // 4.4 s is 264 frames, so the call is due in frame 265; the 263 frames below stop one
        // short of it.
        rig.clock->invoke("Boarding", 4.4);
        EXPECT_TRUE(rig.clock->is_invoking("Boarding"));
        rig.frames(263);
        EXPECT_TRUE(rig.journal.empty());
        rig.frames(1);
        if (scale == 1.0) {
            EXPECT_THAT(rig.journal, ElementsAre("Boarding 265")) << "4.4 s after frame 1";
            EXPECT_FALSE(rig.clock->is_invoking("Boarding"));
        } else {
            EXPECT_TRUE(rig.journal.empty());
            rig.engine.set_time_scale(1.0);
            // The paused run stands at frame 265 with the full 4.4 s still to go, as no scaled
            // time has passed. Another 264 frames bring it to 529.
            rig.frames(264);
            EXPECT_THAT(rig.journal, ElementsAre("Boarding 529"));
        }
    }
}

TEST(DelayedCalls, SurviveDeactivationAndDisablingButNotCancelOrDestroy) {
    Rig rig;
    rig.clock->invoke("Boarding", 0.5);
    // Neither the disabled component nor the inactive object holds the call back: 0.5 s is 30
    // frames, and it runs in frame 31.
    rig.clock->set_enabled(false);
    rig.object->set_active(false);
    rig.frames(30);
    EXPECT_THAT(rig.journal, ElementsAre("Boarding 31"));

    rig.clock->invoke("Boarding", 0.5);
    rig.clock->invoke("Boarding", 0.6);
    // One cancel removes both calls of that name. The 60 frames that follow reach well past 0.6 s,
    // or 36 frames, so a call left behind would show.
    rig.clock->cancel_invoke("Boarding");
    EXPECT_FALSE(rig.clock->is_invoking("Boarding"));
    rig.frames(60);
    EXPECT_EQ(rig.journal.size(), 1u);

    rig.object->set_active(true);
    rig.clock->invoke("Boarding", 0.5);
    // The call is pending when its object is destroyed, and must go with it: the journal keeps its
    // single line from the first part.
    rig.engine.destroy(*rig.object);
    rig.frames(60);
    EXPECT_EQ(rig.journal.size(), 1u);
}

TEST(DelayedCalls, EqualDueTimesKeepScheduleOrderAndSelfCancelIsSafe) {
    Rig rig;
    // Both calls fall due in frame 31 and run in the order they were scheduled. Again cancels its
    // own name while running and schedules itself 1 s later, for frame 91, and Boarding must still
    // get its turn.
    rig.clock->invoke("Again", 0.5);
    rig.clock->invoke("Boarding", 0.5);
    rig.frames(30);
    EXPECT_THAT(rig.journal, ElementsAre("Again", "Boarding 31"));
    rig.frames(60);
    EXPECT_THAT(rig.journal, ElementsAre("Again", "Boarding 31", "Again"));
    EXPECT_TRUE(rig.clock->is_invoking("Again"));
}

TEST(DelayedCalls, AZeroSecondCallReschedulingItselfRunsOnceAFrame) {
    Rig rig;
    rig.clock->invoke("Echo", 0);
    // The call made in frame 1 runs in frame 2, and each run schedules the next, giving one line
    // for each of the three frames.
    rig.frames(3);
    EXPECT_THAT(rig.journal, ElementsAre("Echo 2", "Echo 3", "Echo 4"));
}

TEST(DelayedCalls, TakeAnyCallbackAndCancelByNameWhateverTheBinding) {
    Rig rig;
    CaptureSink log;
    ScopedSink scoped(rig.engine.log(), log);
    Object& other = rig.engine.create_object("Other");
    auto& stranger = other.add_component<Clockwork>();
    stranger.journal = &rig.journal;
    rig.clock->invoke(Callback::to<&Clockwork::Boarding>(*rig.clock), 0.5);
    // This call is scheduled through rig.clock but runs on the component of another object.
    // Cancelling through rig.clock finds it all the same, since the match is on the handler's
    // name.
    rig.clock->invoke(Callback::to<&Clockwork::Boarding>(stranger), 0.5);
    // The name differs from Boarding, so this call outlives the cancel below and is the only one
    // to write a line.
    rig.clock->invoke(Callback::owned_by(*rig.clock, "Clock's note", [&] { rig.journal.push_back("note"); }), 0.5);
    EXPECT_TRUE(rig.clock->is_invoking("Boarding"));
    rig.clock->cancel_invoke("Boarding");
    EXPECT_FALSE(rig.clock->is_invoking("Boarding")) << "both Boarding calls, on either target";
    rig.clock->invoke(Callback::to<&Clockwork::Boarding>(stranger), 0.5);
    // The target goes away while the call waits, and the scheduler that holds it belongs to a live
    // component. When its turn comes it must be dropped with a log line, and leave nothing in the
    // queue.
    rig.engine.destroy(other);
    rig.frames(30);
    EXPECT_THAT(rig.journal, ElementsAre("note"));
    EXPECT_TRUE(log.contains("Clockwork.Boarding: dropped, its target is gone"));
    EXPECT_EQ(rig.engine.delayed_calls().queued(), 0u);
}

TEST(DelayedCalls, UnknownHandlerIsLoggedNotScheduled) {
    Rig rig;
    CaptureSink log;
    ScopedSink scoped(rig.engine.log(), log);
    // Nope is not in the component's handler table. The name is looked up when the call is made,
    // so the failure is logged at once and not a second later.
    rig.clock->invoke("Nope", 1.0);
    EXPECT_FALSE(rig.clock->is_invoking("Nope"));
    EXPECT_TRUE(log.contains("cannot schedule Nope"));
}

TEST(Physics, FixedStepFollowsScaledTime) {
    Rig rig;
    // The steps are counted as a difference, so those of the Rig's own frame do not matter. Sixty
    // frames make 1 s, and 1 s holds 50 steps of 0.02 s; at scale 0 the count stands still.
    const int before = rig.clock->physics_steps;
    rig.frames(60);
    EXPECT_EQ(rig.clock->physics_steps - before, 50);
    rig.engine.set_time_scale(0.0);
    rig.frames(60);
    EXPECT_EQ(rig.clock->physics_steps - before, 50);
}

// Routines that change the scheduler from their clean-up, and routines on another component.

struct Tidy;

// Starts another routine of its component when the routine that holds it ends.
struct StartsOnCleanup {
    Tidy* owner;
    // Only declared here, because the body calls members of Tidy, which is not yet a complete
    // type.
    ~StartsOnCleanup();
};

struct Tidy : Component {
    FURROW_COMPONENT(Tidy)
    Journal* journal = nullptr;
    Routine holding() {
        // The guard lives in the coroutine's frame. The loop never ends by itself, so the guard's
        // destructor runs when the scheduler destroys that frame, in the middle of stopping the
        // routine.
        StartsOnCleanup guard{this};
        for (;;) {
            journal->push_back("holding");
            co_await next_frame();
        }
    }
    Routine after() {
        for (;;) {
            journal->push_back("after");
            co_await next_frame();
        }
    }
};
FURROW_NO_HANDLERS(Tidy)

StartsOnCleanup::~StartsOnCleanup() { owner->start_routine("after", owner->after()); }

TEST(RoutineRules, ARoutineStartedByAnotherOnesCleanUpRunsAndTheStoppedOneStaysStopped) {
    Journal journal;
    Engine e;
    auto& tidy = e.create_object("Tidy").add_component<Tidy>();
    tidy.journal = &journal;
    tidy.start_routine("holding", tidy.holding());
    // Stopping "holding" destroys its frame, and the guard then starts "after", which writes its
    // first line before stop_routine returns. The scheduler is thus entered again during its own
    // clean-up and must lose neither the stop nor the new routine; the two steps below add two
    // more "after" lines and no "holding".
    tidy.stop_routine("holding");
    EXPECT_THAT(journal, ElementsAre("holding", "after"));
    EXPECT_EQ(e.routines().running_count(), 1u);
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("holding", "after", "after", "after"));
}

// Runs a member coroutine of another component.
struct Borrower : Component {
    FURROW_COMPONENT(Borrower)
};
FURROW_NO_HANDLERS(Borrower)

struct Lender : Component {
    FURROW_COMPONENT(Lender)
    Journal* journal = nullptr;
    std::string label = "lender";
    Routine counting() {
        for (;;) {
            journal->push_back(label);
            co_await next_frame();
        }
    }
};
FURROW_NO_HANDLERS(Lender)

TEST(RoutineRules, AMemberCoroutineEndsWithItsComponentWhoeverStartedIt) {
    Journal journal;
    Engine e;
    auto& borrower = e.create_object("Borrower").add_component<Borrower>();
    auto& lender = e.create_object("Lender").add_component<Lender>();
    lender.journal = &journal;
    // The routine is started through borrower but its body reads lender's members, so it has to
    // end with lender, although borrower lives on.
    borrower.start_routine("counting", lender.counting());
    // Not a member, but handed the component: it runs on it all the same.
    borrower.start_routine("poking", [](int, Lender* l) -> Routine {
        // The component comes in as a parameter, which is copied into the coroutine's frame. A
        // capture would belong to the temporary lambda and be gone at the next resume.
        for (;;) {
            l->journal->push_back("poke");
            co_await next_frame();
        }
    }(0, &lender));
    e.step(kFrame);
    // Two routines each wrote one line at the start and one in the step. The step after destroy
    // adds two more, making 6, and the last step none.
    EXPECT_EQ(journal.size(), 4u);
    e.destroy(lender.object());
    e.step(kFrame);  // the routines step once more, then their component goes
    e.step(kFrame);
    EXPECT_EQ(journal.size(), 6u);
    EXPECT_EQ(e.routines().running_count(), 0u);
}

// A component being destroyed starts a routine from its on_destroy: on itself (destroyed alone,
// its object lives on), or handing its member coroutine to a live component (its object dying).
// Either would resume into a component that is gone; both are refused with a line, unrun.
struct LastWords : Lender {
    FURROW_COMPONENT(LastWords)
    Ref<Borrower> heir;
    void on_destroy() override {
        // The reference is empty unless the test sets it, and then the routine is started on the
        // dying component itself. In both branches the coroutine is counting() of this component,
        // so its body would read members that are about to go.
        if (Borrower* b = heir.get())
            b->start_routine("counting", counting());
        else
            start_routine("counting", counting());
    }
};
FURROW_NO_HANDLERS(LastWords)

TEST(RoutineRules, NoRoutineStartsOnAComponentBeingDestroyed) {
    struct Case {
        const char* name;
        bool hands_to_heir;
        bool whole_object;
    };
    // The cases cross who starts the routine with how the component dies, alone or with its
    // object. The outcome must be the same in all four.
    for (const Case c :
         {Case{"on itself, destroyed alone", false, false}, Case{"on itself, with its object", false, true},
          Case{"handed to a live component", true, true}, Case{"handed on, destroyed alone", true, false}}) {
        SCOPED_TRACE(c.name);
        Journal journal;
        CaptureSink log;
        Engine e;
        e.log().add_sink(&log);
        auto& heir = e.create_object("Heir").add_component<Borrower>();
        Object& o = e.create_object("Dying");
        auto& dying = o.add_component<LastWords>();
        dying.journal = &journal;
        dying.label = "last words";
        if (c.hands_to_heir) dying.heir = heir;
        e.step(kFrame);
        if (c.whole_object)
            e.destroy(o);
        else
            e.destroy(dying);
        // The first step leaves time for the destruction and its on_destroy to take place; the
        // second would resume a routine that had been let in by mistake.
        e.step(kFrame);
        e.step(kFrame);
        EXPECT_TRUE(journal.empty()) << "not a step ran";
        EXPECT_EQ(e.routines().running_count(), 0u);
        // The line names the component whose coroutine it is, LastWords, even when the heir was
        // asked to start it.
        EXPECT_TRUE(log.contains("routine counting not started: LastWords is being destroyed"));
        e.log().remove_sink(&log);
    }
}

// Time that is not a number, and zero-second calls beside calls due now.

struct Clock : Component {
    FURROW_COMPONENT(Clock)
    Journal* journal = nullptr;
    int physics_steps = 0;
    void on_physics_step() override { ++physics_steps; }
    Routine waiting(double seconds) {
        co_await wait_seconds(seconds);
        journal->push_back("waited " + std::to_string(engine().frame_count()));
    }
    void Due() { journal->push_back("Due " + std::to_string(engine().frame_count())); }
};
FURROW_HANDLER_TABLE(Clock, FURROW_HANDLER(Due))

TEST(TimeRules, NotANumberNeverStopsTime) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bad value enters once as the time scale and once as the length of a frame. After it, a
    // one-second wait and a one-second call must still end on time.
    for (const bool bad_scale : {true, false}) {
        Journal journal;
        Engine e;
        CaptureSink log;
        ScopedSink scoped(e.log(), log);
        auto& clock = e.create_object("Clock").add_component<Clock>();
        clock.journal = &journal;
        e.step(kFrame);  // frame 1
        if (bad_scale) {
            e.set_time_scale(nan);
            EXPECT_EQ(e.time_scale(), 1.0) << "refused";
        } else {
            // A NaN added to the clock would stay there, and since comparisons with NaN are false,
            // no later wait could be found to be over. The frame is still counted, but adds no
            // time.
            e.step(nan);  // frame 2: no time passes
        }
        clock.start_routine("waiting", clock.waiting(1.0));
        clock.invoke("Due", 1.0);
        for (int i = 0; i < 60; ++i)
            e.step(kFrame);
        // The frame is read from the engine because the two runs differ by one: 61 with the bad
        // scale, 62 with the bad frame time. The routine's line comes before the delayed call's,
        // as the routines are stepped first.
        const std::string frame = std::to_string(e.frame_count());
        EXPECT_THAT(journal, ElementsAre("waited " + frame, "Due " + frame)) << (bad_scale ? "scale" : "frame time");
        EXPECT_TRUE(std::isfinite(e.time()));
        EXPECT_GE(clock.physics_steps, 50);
        EXPECT_FALSE(log.entries().empty()) << "the bad value is reported";
    }
}

// A call due through the time slack alone must not wait behind a zero-second call scheduled in
// the same frame, whose own turn is the next frame.
struct Nudger : Component {
    FURROW_COMPONENT(Nudger)
    Journal* journal = nullptr;
    std::uint64_t nudge_at = 0;
    void on_update() override {
        // Updates come before the delayed calls of the same frame, so Nudge joins the queue in the
        // very frame in which Due is to run.
        if (engine().frame_count() == nudge_at) invoke("Nudge", 0);
    }
    void Nudge() { journal->push_back("Nudge " + std::to_string(engine().frame_count())); }
    void Due() { journal->push_back("Due " + std::to_string(engine().frame_count())); }
};
FURROW_HANDLER_TABLE(Nudger, FURROW_HANDLER(Nudge), FURROW_HANDLER(Due))

class DelayedCallBesideAZeroSecondOne : public ::testing::TestWithParam<double> {};

TEST_P(DelayedCallBesideAZeroSecondOne, RunsInTheFrameItIsDue) {
    const double delay = GetParam();
    Journal journal;
    Engine e;
    auto& n = e.create_object("Nudger").add_component<Nudger>();
    n.journal = &journal;
    e.step(kFrame);  // frame 1
    n.invoke("Due", delay);
    // Rounding is needed because a delay such as 4.4 has no exact binary form, and cutting off the
    // product could lose a frame. For 4.4 s this gives 1 + 264 = 265.
    const auto due_frame = 1 + static_cast<std::uint64_t>(std::llround(delay * 60));
    n.nudge_at = due_frame;
    // Starting from frame 1, this many steps end one frame past the due frame, for 4.4 s in frame
    // 266, which is where Nudge must run.
    for (std::uint64_t i = 0; i < due_frame; ++i)
        e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("Due " + std::to_string(due_frame), "Nudge " + std::to_string(due_frame + 1)));
}

INSTANTIATE_TEST_SUITE_P(GameDelays, DelayedCallBesideAZeroSecondOne, ::testing::Values(4.4, 0.5, 2.2, 7.0, 25.0, 32.7),
                         [](const auto& info) {
                             std::string name = std::to_string(info.param);
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             // Trailing zeros are cut off so that the name stays short: 4.4 is
                             // printed as 4.400000 and becomes After4_4. The underscore in place
                             // of the point stops the cut before the whole part, so 25.0 becomes
                             // After25_.
                             return "After" + name.substr(0, name.find_last_not_of('0') + 1);
                         });

}  // namespace
}  // namespace furrow::engine::testing

namespace furrow::engine::testing {
namespace {

// A phone app's view of leaving and coming back: it asks a service for something as it goes
// (as the ad manager asks for an advert to show on return), and counts its frames.
struct Traveller : Component {
    FURROW_COMPONENT(Traveller)
    Journal* journal = nullptr;
    ServiceQueue* service = nullptr;
    int updates = 0, late_updates = 0;
    void on_update() override { ++updates; }
    void on_late_update() override { ++late_updates; }
    void on_background() override {
        note("background");
        // An unowned callback is not tied to a component, and it captures this, so the traveller
        // has to be alive when the answer comes. In the test it is, since its object stays until
        // the Rig is torn down.
        service->post(Callback::unowned("answer",
                                        [this] {
                                            note("answer");
                                            start_routine("settling", settling());
                                        }),
                      1.0);
    }
    void on_foreground() override { note("foreground"); }
    Routine settling() {
        note("settling");
        // The routine writes its first line in the background, when the answer starts it, but is
        // resumed only by a game frame, however long ago its 0.1 s ran out.
        co_await wait_real_seconds(0.1);
        note("settled");
    }
    void note(const std::string& what) { journal->push_back(what + " " + std::to_string(engine().frame_count())); }
};
FURROW_NO_HANDLERS(Traveller)

struct Ticks final : EngineSystem {
    // One counter for the hook that runs in the background too and one for the hook that needs a
    // game frame, so the two kinds of step can be told apart.
    int real_time = 0, frames = 0;
    void real_time_start() override { ++real_time; }
    void frame_start() override { ++frames; }
};

// Two seconds in the background: the notification goes out at once, the service answers on real
// time before the player is back, waits in real seconds count the time away, and nothing of the
// game's frame runs (no update, physics step, routine or delayed call; scaled time stands) until
// the foreground; then the game runs on from where it stood.
TEST(Background, NoGameFrameRunsWhileRealTimeRunsOn) {
    Rig rig;  // frame 1
    // Declared after the Rig, the queue is destroyed before the engine it was made with.
    ServiceQueue service(rig.engine, "phone");
    auto& ticks = rig.engine.add_system<Ticks>();
    auto& traveller = rig.object->add_component<Traveller>();
    traveller.journal = &rig.journal;
    traveller.service = &service;
    rig.clock->start_routine("real", rig.clock->counting(1.0, false));
    rig.clock->start_routine("scaled", rig.clock->counting(0.5, true));
    rig.clock->invoke("Boarding", 0.5);
    // Physics steps and scaled time are noted before leaving, because both must come back
    // unchanged after 120 background frames.
    const int physics = rig.clock->physics_steps;
    const double scaled = rig.engine.time();

    // The notification is sent inside this call, hence its stamp of frame 1. The service's answer
    // is due 1 s later, in frame 61.
    rig.engine.set_background(true);
    rig.frames(120);  // frames 2 to 121
    // The real one-second wait also ran out in frame 61, and the settling wait of 6 frames in
    // frame 67, yet no "end" or "settled" appears, as routines are not stepped in the background.
    EXPECT_THAT(rig.journal, ElementsAre("begin 1", "begin 1", "background 1", "answer 61", "settling 61"));
    EXPECT_EQ(traveller.updates + traveller.late_updates, 0);
    EXPECT_EQ(rig.clock->physics_steps, physics);
    EXPECT_EQ(rig.engine.time(), scaled);
    EXPECT_NEAR(rig.engine.unscaled_time(), 121 * kFrame, 1e-9);
    EXPECT_EQ(rig.engine.frame_count(), 121u);
    EXPECT_EQ(ticks.real_time, 120);
    EXPECT_EQ(ticks.frames, 0);

    rig.journal.clear();
    rig.engine.set_background(false);
    rig.frames(1);  // frame 122: the real-time waits are over, the scaled ones still wait
    EXPECT_THAT(rig.journal, ElementsAre("foreground 121", "end 122", "settled 122"));
    EXPECT_EQ(traveller.updates, 1);
    EXPECT_EQ(ticks.frames, 1);
    rig.journal.clear();
    // Frame 122 was the first of the 30 game frames that 0.5 s of scaled time takes, so 29 more
    // reach frame 151. The 120 frames away count for neither the scaled wait nor the delayed call.
    rig.frames(29);  // 30 game frames after frame 1: half a second of scaled time
    EXPECT_THAT(rig.journal, ElementsAre("end 151", "Boarding 151"));
    EXPECT_GT(rig.clock->physics_steps, physics);
    // One update from frame 122 and 29 from the frames after it; none were made up for the time
    // away.
    EXPECT_EQ(traveller.updates, 30);
}

}  // namespace
}  // namespace furrow::engine::testing
