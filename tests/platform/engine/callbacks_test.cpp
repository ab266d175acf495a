// Callbacks that outlive their targets, signals that change while they emit, and the services
// phase of the frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

// Every handler writes one line prefixed with the label, so a test can tell from the journal which
// listener ran, with what argument and in what order. The journal pointer starts null and is
// dereferenced without a check, so a listener has to come from Fixture::listener() before anything
// calls it.
struct Listener : Component {
    FURROW_COMPONENT(Listener)
    Journal* journal = nullptr;
    std::string label;
    void Heard() { journal->push_back(label + ":heard"); }
    void Count(int n) { journal->push_back(label + ":count " + std::to_string(n)); }
    void Got(std::string text, int n) { journal->push_back(label + ":got " + text + " " + std::to_string(n)); }
};
// Got is left out of the table, so it can be bound through its member pointer but has no published
// name to report.
FURROW_HANDLER_TABLE(Listener, FURROW_HANDLER(Heard), FURROW_HANDLER(Count))

struct Fixture : ::testing::Test {
    // Before the engine: its teardown still writes to both.
    CaptureSink log;
    Journal journal;
    Engine engine;
    Fixture() { engine.log().add_sink(&log); }
    ~Fixture() override { engine.log().remove_sink(&log); }

    // Each call puts its listener on an object of its own, so destroying a.object() in a test
    // removes that one listener and leaves the others running.
    Listener& listener(const std::string& label) {
        auto& l = engine.create_object(label).add_component<Listener>();
        l.journal = &journal;
        l.label = label;
        return l;
    }
};

using CallbackTest = Fixture;

TEST_F(CallbackTest, BindsMembersAndHandlersAndNamesThem) {
    Listener& a = listener("a");
    const Callback heard = Callback::to<&Listener::Heard>(a);
    const Callback count = Callback::to<&Listener::Count>(a, 3);
    const Callback by_name = Callback::handler(a, "Count", 4);
    // Unlike the three bindings above, which fix their argument at binding time, this one leaves
    // both open and takes them at the call.
    const BasicCallback<std::string, int> got = BasicCallback<std::string, int>::to<&Listener::Got>(a);
    EXPECT_TRUE(heard());
    EXPECT_TRUE(count());
    EXPECT_TRUE(by_name());
    EXPECT_TRUE(got("seed", 7));
    EXPECT_THAT(journal, ElementsAre("a:heard", "a:count 3", "a:count 4", "a:got seed 7"));
    EXPECT_EQ(heard.description(), "Listener.Heard");
    EXPECT_EQ(count.description(), "Listener.Count(3)");
    // The class is still named, but with no table entry for Got the member itself shows only as a
    // placeholder.
    EXPECT_EQ(got.description(), "Listener.(member)");
}

TEST_F(CallbackTest, WiringMistakesBindNothing) {
    Listener& a = listener("a");
    // The three mistakes are an unknown name, an argument for a handler that takes none, and a
    // missing argument. Each gives back a callback that tests false, with the reason in the log
    // and no exception.
    EXPECT_FALSE(Callback::handler(a, "Nope"));
    EXPECT_FALSE(Callback::handler(a, "Heard", 1));
    EXPECT_FALSE(Callback::handler(a, "Count"));
    EXPECT_TRUE(log.contains("Cannot bind Listener.Nope: no such handler"));
    EXPECT_TRUE(log.contains("Cannot bind Listener.Heard: it takes no argument"));
    EXPECT_TRUE(log.contains("Cannot bind Listener.Count: it needs an argument"));
}

TEST_F(CallbackTest, AGoneTargetIsDroppedWithALine) {
    Listener& a = listener("a");
    bool ran = false;
    const Callback heard = Callback::to<&Listener::Heard>(a);
    const Callback owned = Callback::owned_by(a, "shop reward", [&] { ran = true; });
    engine.destroy(a.object());
    engine.step(kFrame);
    // Two separate questions: the bool conversion says something was once bound and stays true,
    // while live() says whether the target still exists.
    EXPECT_TRUE(static_cast<bool>(heard));
    EXPECT_FALSE(heard.live());
    EXPECT_FALSE(heard());
    EXPECT_FALSE(owned());
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log.contains("Listener.Heard: dropped, its target is gone"));
    EXPECT_TRUE(log.contains("shop reward: dropped, its target is gone"));
    // An empty callback can be called too; it runs nothing and reports false.
    EXPECT_FALSE(Callback{}());
}

TEST_F(CallbackTest, ArgumentsFixedLaterKeepTheTarget) {
    Listener& a = listener("a");
    const auto got = BasicCallback<std::string, int>::to<&Listener::Got>(a);
    // with() fixes both arguments and yields a callback that takes none. It stays tied to the
    // listener, so the call after the destruction returns false and the journal keeps just the
    // first delivery.
    const Callback later = got.with("loaded", 2);
    EXPECT_TRUE(later());
    engine.destroy(a.object());
    engine.step(kFrame);
    EXPECT_FALSE(later());
    EXPECT_THAT(journal, ElementsAre("a:got loaded 2"));
}

// What a callback keeps apart from its target runs only once the target is gone, with the call's
// arguments (also when they were fixed later, as a service delivers them), and fails alone.
TEST_F(CallbackTest, AKeptPartRunsInsteadOfTheDropOnceTheTargetIsGone) {
    Listener& a = listener("a");
    std::vector<std::string> kept;
    const Callback heard =
        Callback::to<&Listener::Heard>(a).keeping("1000 coins", [&] { kept.push_back("1000 coins"); });
    const Callback later =
        BasicCallback<std::string, int>::to<&Listener::Got>(a)
            .keeping("the unlock", [&](std::string text, int n) { kept.push_back(text + " " + std::to_string(n)); })
            .with("tractor", 1);
    // This one is not called while the target lives, since its kept part throws and is meant to
    // run only after the destruction.
    const Callback failing = Callback::to<&Listener::Heard>(a).keeping(
        "an interstitial", [] { throw MissingReference("no ad controller"); });
    EXPECT_EQ(heard.kept_description(), "1000 coins");
    EXPECT_TRUE(heard());
    EXPECT_TRUE(later());
    EXPECT_THAT(journal, ElementsAre("a:heard", "a:got tractor 1"));
    EXPECT_TRUE(kept.empty()) << "the target did all the work";

    engine.destroy(a.object());
    engine.step(kFrame);
    EXPECT_TRUE(heard());
    EXPECT_TRUE(later());
    // True means that something was run, not that it succeeded: the exception is caught inside the
    // call and ends up as the "(kept part)" log line.
    EXPECT_TRUE(failing()) << "the kept part was run";
    EXPECT_THAT(kept, ElementsAre("1000 coins", "tractor 1"));
    EXPECT_EQ(journal.size(), 2u) << "nothing reached the gone target";
    EXPECT_TRUE(log.contains("Listener.Heard: its target is gone; kept 1000 coins"));
    EXPECT_TRUE(log.contains("Listener.(member): its target is gone; kept the unlock"));
    EXPECT_TRUE(log.contains("Listener.Heard (kept part): no ad controller"));
    // A kept part replaces the drop, so the usual line about a dropped call must not appear beside
    // it.
    EXPECT_FALSE(log.contains("dropped, its target is gone"));
}

TEST_F(CallbackTest, AThrowingCallbackFailsOnlyItself) {
    Listener& a = listener("a");
    const Callback bad = Callback::owned_by(a, "Listener.Boom", [] { throw MissingReference("unassigned reference"); });
    // The exception does not leave the call. The result is still true because the body was
    // started, and the log line carries the failure under the callback's description.
    EXPECT_TRUE(bad());
    EXPECT_TRUE(log.contains("Listener.Boom: unassigned reference"));
}

using SignalTest = Fixture;

TEST_F(SignalTest, EmitsOverASnapshot) {
    Signal<> shown;
    Listener& a = listener("a");
    Listener& b = listener("b");
    Listener& c = listener("c");
    // Declared ahead of the lambda that captures it by reference and filled in once b is
    // connected, so by the time of the emission it refers to b's connection.
    Connection cb;
    // a disconnects b and connects c while it runs: this emission still reaches b, not c.
    shown.connect(Callback::owned_by(a, "a", [&] {
        journal.push_back("a:heard");
        cb.disconnect();
        shown.connect<&Listener::Heard>(c);
    }));
    cb = shown.connect<&Listener::Heard>(b);
    shown.emit();
    EXPECT_THAT(journal, ElementsAre("a:heard", "b:heard"));
    journal.clear();
    // Clears a's lambda as well as the connection to c made during the emission. Otherwise the
    // next emission would run the lambda again and c would be connected twice.
    shown.disconnect_all();
    shown.connect<&Listener::Heard>(c);
    shown.emit();
    EXPECT_THAT(journal, ElementsAre("c:heard"));
}

TEST_F(SignalTest, DeadListenersAreSkippedSilently) {
    Signal<int> counted;
    Listener& a = listener("a");
    Listener& b = listener("b");
    counted.connect<&Listener::Count>(a);
    counted.connect<&Listener::Count>(b);
    engine.destroy(a.object());
    engine.step(kFrame);
    // A listener whose target is gone no longer counts towards the size, even though nobody
    // disconnected it.
    EXPECT_EQ(counted.size(), 1u);
    counted.emit(5);
    EXPECT_THAT(journal, ElementsAre("b:count 5"));
    // Calling a callback directly logs a drop when its target is gone; a signal passes over such a
    // listener without a line.
    EXPECT_FALSE(log.contains("dropped"));
}

TEST_F(SignalTest, DisconnectByTargetAndMemberRemovesTheLatestOne) {
    Signal<> ev;
    Listener& a = listener("a");
    ev.connect<&Listener::Heard>(a);
    ev.connect<&Listener::Heard>(a);
    // Connecting the same member twice makes two connections, and each disconnect removes one. The
    // emission after the first removal therefore journals one line, the second removal still
    // succeeds, and the third finds nothing and returns false.
    EXPECT_TRUE(ev.disconnect<&Listener::Heard>(a));
    ev.emit();
    EXPECT_THAT(journal, ElementsAre("a:heard"));
    EXPECT_TRUE(ev.disconnect<&Listener::Heard>(a));
    EXPECT_FALSE(ev.disconnect<&Listener::Heard>(a));
    EXPECT_TRUE(ev.empty());
}

TEST_F(SignalTest, ScopedConnectionsReleaseAndOutliveTheSignal) {
    Listener& a = listener("a");
    // Declared outside the block so that it is still alive after the signal is destroyed.
    ScopedConnection outlives;
    {
        Signal<> ev;
        {
            ScopedConnection held = ev.connect<&Listener::Heard>(a);
            EXPECT_TRUE(held.connected());
            ev.emit();
        }
        // The scoped connection ended with the inner block, so this emission reaches nobody and
        // the journal stays at one line.
        ev.emit();
        outlives = ev.connect<&Listener::Heard>(a);
    }
    EXPECT_FALSE(outlives.connected());
    // Disconnecting after the signal is gone must do nothing, and so must the destructor that
    // follows.
    outlives.disconnect();
    EXPECT_THAT(journal, ElementsAre("a:heard"));
}

using ServiceQueueTest = Fixture;

TEST_F(ServiceQueueTest, DeliversAfterUpdatesBeforeRoutinesInPostingOrder) {
    ServiceQueue queue(engine, "ads");
    auto& rec = engine.create_object("r").add_component<Recorder>(journal, "r");
    engine.step(kFrame);  // create, enable, first frame
    // Drops the lines from start-up, so the list checked below covers a single frame.
    journal.clear();
    Listener& a = listener("a");
    queue.post(Callback::to<&Listener::Count>(a, 1));
    queue.post(Callback::to<&Listener::Count>(a, 2));
    // The journal is passed as a parameter and not captured: the closure is a temporary that dies
    // at the end of this statement, while the coroutine resumes a frame later and may use only
    // what its own frame holds.
    rec.start_routine("after", [](Journal& j) -> Routine {
        co_await next_frame();
        j.push_back("routine");
    }(journal));
    EXPECT_TRUE(journal.empty()) << "nothing is delivered in the frame it was posted";
    engine.step(kFrame);
    // The routine waited one frame, so it resumes in the same step that delivers the posts. That
    // puts all phases in one list: physics, update, deliveries in posting order, routines, late
    // update.
    EXPECT_THAT(journal, ElementsAre("r:physics", "r:update", "a:count 1", "a:count 2", "routine", "r:late"));
    EXPECT_EQ(queue.pending(), 0u);
}

TEST_F(ServiceQueueTest, LatencyIsRealTimeAndAGoneTargetIsDropped) {
    ServiceQueue queue(engine, "web");
    Listener& a = listener("a");
    Listener& b = listener("b");
    // Game time stands still from here on, so the delays below can run out only if they are
    // measured in real time.
    engine.set_time_scale(0);
    queue.post(Callback::to<&Listener::Count>(a, 1), 0.5);
    queue.post(Callback::to<&Listener::Count>(b, 2), 0.1);
    engine.destroy(b.object());
    // At 60 frames a second 0.5 s is 30 frames, so after 29 the first post is still waiting. The
    // second, due after 0.1 s or 6 frames, has come up by then and found its target gone.
    for (int i = 0; i < 29; ++i)
        engine.step(kFrame);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.contains("Listener.Count(2): dropped, its target is gone"));
    engine.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("a:count 1"));
}

TEST_F(ServiceQueueTest, ExternalReadinessAndPostsFromADelivery) {
    ServiceQueue queue(engine, "prompt");
    Listener& a = listener("a");
    bool answered = false;
    // The condition decides when this is delivered, not a delay: two frames pass with no answer,
    // and the first step after the flag turns true delivers it.
    queue.post_when([&] { return answered; }, Callback::owned_by(a, "answer", [&] {
                        journal.push_back("answer");
                        queue.post(Callback::to<&Listener::Heard>(a));
                    }));
    engine.step(kFrame);
    engine.step(kFrame);
    EXPECT_TRUE(journal.empty());
    answered = true;
    engine.step(kFrame);
    // The post made inside the delivery is not run in the same frame; it waits for the next step,
    // so a delivery that posts again cannot keep one frame going forever.
    EXPECT_THAT(journal, ElementsAre("answer"));
    engine.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("answer", "a:heard"));
}

}  // namespace
}  // namespace furrow::engine::testing
