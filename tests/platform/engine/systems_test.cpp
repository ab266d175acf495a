// Engine systems found by their interface, their per-frame hooks rested and woken, and the
// service queues' shared count of waiting entries, which an idle frame reads instead of every queue.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {
namespace {

// Steps an engine by hand and checks which system hooks ran, in what order, and how many service
// entries are left. A system added under an interface is looked up through that interface and
// counts its frame starts. Sleeper systems write each hook call into a shared journal, so resting
// and waking show up as missing or returning lines. The last test posts to two queues of one
// engine and destroys one of them while it still holds entries.
class Clockwork : public EngineSystem {
public:
    virtual int ticks() const = 0;
};

class CountingClockwork final : public Clockwork {
public:
    void frame_start() override { ++ticks_; }
    int ticks() const override { return ticks_; }

private:
    int ticks_ = 0;
};

TEST(EngineSystems, AnInterfaceFindsTheSystemBehindIt) {
    Engine engine;
    CountingClockwork& added = engine.add_system_as<Clockwork, CountingClockwork>();
    EXPECT_EQ(&engine.system<Clockwork>(), &added);
    EXPECT_EQ(engine.find_system<CountingClockwork>(), nullptr) << "found only as what it was added as";
    engine.step(1.0 / 60);
    engine.step(1.0 / 60);
    EXPECT_EQ(engine.system<Clockwork>().ticks(), 2);
}

// Notes each hook it is called for; rests a hook when told to, from inside it.
class Sleeper final : public EngineSystem {
public:
    Sleeper(std::vector<std::string>& journal, std::string name, bool rests_at_once = false)
        : journal_(journal), name_(std::move(name)) {
        // Resting from the constructor works before the system has seen a single frame: the first
        // test of resting expects no "c start" even in the first step.
        if (rests_at_once) rest(SystemHook::frame_start);
    }
    void real_time_start() override { called(SystemHook::real_time_start, "real"); }
    void frame_start() override { called(SystemHook::frame_start, "start"); }
    void physics_step(double) override { called(SystemHook::physics_step, "physics"); }
    void frame_end() override { called(SystemHook::frame_end, "end"); }

    void wake_all() {
        for (const SystemHook hook : kHooks)
            wake(hook);
    }
    void rest_all() {
        for (const SystemHook hook : kHooks)
            rest(hook);
    }
    void wake_up(SystemHook hook) { wake(hook); }
    // The next call of each hook rests it.
    bool drowsy = false;

    static constexpr SystemHook kHooks[] = {SystemHook::real_time_start, SystemHook::frame_start,
                                            SystemHook::physics_step, SystemHook::frame_end};

private:
    // The line is written before the hook rests, so the call that puts it to rest still appears in
    // the journal.
    void called(SystemHook hook, const char* what) {
        journal_.push_back(name_ + " " + what);
        if (drowsy) rest(hook);
    }
    std::vector<std::string>& journal_;
    std::string name_;
};

// A frame of 0.02 s holds one physics step.
constexpr double kStep = Engine::kFixedDeltaTime;

TEST(EngineSystems, ARestingHookIsSkippedUntilWokenAndComesBackInTheOrderOfAdding) {
    Engine engine;
    std::vector<std::string> journal;
    auto& a = engine.add_system<Sleeper>(journal, "a");
    auto& b = engine.add_system<Sleeper>(journal, "b");
    auto& c = engine.add_system<Sleeper>(journal, "c", true);
    engine.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a real", "b real", "c real", "a start", "b start", "a physics",
                                                 "b physics", "c physics", "a end", "b end", "c end"}))
        << "c rested its frame start as it was made";

    // Rested from inside the hook: called this once, then not again.
    journal.clear();
    // The first step calls a's four hooks and each rests itself on the way; the second step
    // therefore holds only b and c, seven lines, with c's frame start still resting from its
    // construction.
    a.drowsy = true;
    engine.step(kStep);
    engine.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a real", "b real", "c real", "a start", "b start", "a physics",
                                                 "b physics", "c physics", "a end", "b end", "c end", "b real",
                                                 "c real", "b start", "b physics", "c physics", "b end", "c end"}));
    EXPECT_TRUE(a.resting(SystemHook::frame_end));

    // Woken out of order between frames: called from the next frame, in the order of adding.
    journal.clear();
    a.drowsy = false;
    // The wake calls come in the order c, b, a, yet the journal must read a, b, c: a woken hook
    // returns to its place by order of adding and not to the end of the list. Waking c's three
    // hooks that never rested is not needed.
    b.rest_all();
    c.wake_up(SystemHook::frame_start);
    b.wake_all();
    a.wake_all();
    engine.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a real", "b real", "c real", "a start", "b start", "c start",
                                                 "a physics", "b physics", "c physics", "a end", "b end", "c end"}));
}

TEST(EngineSystems, AHookWokenInTheBackgroundFollowsRealTimeThere) {
    Engine engine;
    std::vector<std::string> journal;
    auto& a = engine.add_system<Sleeper>(journal, "a");
    // With the four hooks at rest, neither the ordinary step nor the one in the background may
    // write a line.
    a.rest_all();
    engine.step(kStep);
    engine.set_background(true);
    engine.step(kStep);
    EXPECT_TRUE(journal.empty());
    // Both hooks are woken in the background, but only the real-time one has a phase there. The
    // frame start stays awake without being called, and runs in the first step after the return.
    a.wake_up(SystemHook::real_time_start);
    a.wake_up(SystemHook::frame_start);
    engine.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a real"})) << "no game frame in the background";
    engine.set_background(false);
    journal.clear();
    engine.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"a real", "a start"}));
}

TEST(ServiceQueues, EntriesOfAQueueThatGoesAwayDoNotHoldUpTheOthers) {
    Engine engine;
    int delivered = 0;
    const auto count = [&] { return Callback::unowned("count", [&] { ++delivered; }); };
    auto later = std::make_unique<ServiceQueue>(engine, "later");
    ServiceQueue now(engine, "now");
    // These two entries are due in 10 s, far past the two short steps below, so they are still
    // waiting when their queue is destroyed.
    later->post(count(), 10);
    later->post(count(), 10);
    now.post(count());
    engine.step(1.0 / 60);
    EXPECT_EQ(delivered, 1);
    // The destroyed queue must take its two entries out of the shared count, and clear() its one:
    // the count goes 2, 0, 1, 0, 1, and 0 after the step. A count left too high fails the last
    // check; one that fell too low could make the step pass over the live entry, leaving delivered
    // at 1.
    later.reset();
    now.post(count());
    now.clear();
    now.post(count());
    engine.step(1.0 / 60);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(engine.service_entries(), 0u);
}

}  // namespace
}  // namespace furrow::engine
