// Engine systems found by their interface, and the service queues' shared count of waiting
// entries, which an idle frame reads instead of every queue.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"

namespace furrow::engine {
namespace {

// Checks that a system added under an interface is found by that interface and ticks once a frame,
// and that a destroyed or cleared service queue leaves the engine's count of waiting entries
// right.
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

TEST(ServiceQueues, EntriesOfAQueueThatGoesAwayDoNotHoldUpTheOthers) {
    Engine engine;
    int delivered = 0;
    // Builds a new callback for each post; it counts through a reference, so delivered has to
    // outlive the queues.
    const auto count = [&] { return Callback::unowned("count", [&] { ++delivered; }); };
    // On the heap, so that it can be destroyed while the engine and the other queue live on.
    auto later = std::make_unique<ServiceQueue>(engine, "later");
    ServiceQueue now(engine, "now");
    later->post(count(), 10);
    later->post(count(), 10);
    now.post(count());
    engine.step(1.0 / 60);
    EXPECT_EQ(delivered, 1);
    // Goes with its two entries still waiting; left in the count, they would make the final 0 a 2.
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
