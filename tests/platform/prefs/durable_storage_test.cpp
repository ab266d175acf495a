// Saves whose write-back to storage finishes frames later, as in the browser: a save counts once
// it is stored, in order, and a write-back that fails is a failed save the player is told of.

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/prefs/durable_storage.h"
#include "platform/prefs/prefs_store.h"
#include "platform/prefs/prefs_system.h"
#include "tests/support/temp_dir.h"

namespace furrow::engine {
namespace {

// Every write-back waits until the test finishes it.
class HeldStorage final : public DurableStorage {
public:
    Ticket flush() override {
        states_[++last_] = {};
        states_[last_].state = State::pending;
        return last_;
    }
    Status status(Ticket ticket) const override { return states_.at(ticket); }

    void finish(Ticket ticket, std::string error = {}) {
        states_[ticket] = {error.empty() ? State::done : State::failed, std::move(error)};
    }

private:
    Ticket last_ = 0;
    std::map<Ticket, Status> states_;
};

class DeferredSaves : public ::testing::Test {
protected:
    DeferredSaves() {
        auto held = std::make_unique<HeldStorage>();
        storage = held.get();
        install_durable_storage(std::move(held));
        log.add_sink(&captured);
    }
    ~DeferredSaves() override {
        log.remove_sink(&captured);
        install_durable_storage(nullptr);
    }

    test_support::TempDir dir{"furrow-deferred"};
    CaptureSink captured;
    Log log;
    HeldStorage* storage = nullptr;
};

TEST_F(DeferredSaves, ASaveCountsOnceStoredAndWritesMadeMeanwhileStayToBeSaved) {
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 1000);
    ASSERT_TRUE(store.save());
    EXPECT_TRUE(store.syncing());
    EXPECT_TRUE(store.dirty()) << "not stored yet";
    EXPECT_EQ(store.saves(), 0u);

    store.set_int("UnlockedCareerLevel", 1);
    storage->finish(1);
    store.settle();
    EXPECT_FALSE(store.syncing());
    EXPECT_EQ(store.saves(), 1u);
    EXPECT_TRUE(store.dirty()) << "the unlock came after that save";

    ASSERT_TRUE(store.save());
    ASSERT_TRUE(store.save());
    storage->finish(3);
    store.settle();
    EXPECT_EQ(store.saves(), 1u) << "settled in order: the second is still on its way";
    storage->finish(2);
    store.settle();
    EXPECT_EQ(store.saves(), 3u);
    EXPECT_FALSE(store.dirty());
}

TEST_F(DeferredSaves, AFailedWriteBackIsAFailedSaveAndTheNextSaveCanSucceed) {
    PrefsStore store = PrefsStore::open(dir.path(), log);
    store.set_int("CoinStatus", 1000);
    ASSERT_TRUE(store.save());
    storage->finish(1, "IndexedDB did not take it (quota exceeded)");
    store.settle();
    EXPECT_EQ(store.failed_saves(), 1u);
    EXPECT_EQ(store.last_save_error(), "IndexedDB did not take it (quota exceeded)");
    EXPECT_TRUE(store.dirty());
    EXPECT_TRUE(captured.contains("cannot save progress to")) << "logged as any failed save";

    ASSERT_TRUE(store.save());
    storage->finish(2);
    store.settle();
    EXPECT_EQ(store.saves(), 1u);
    EXPECT_FALSE(store.dirty());
}

// The engine settles the store only while a write-back is under way, so each save that starts one
// has to bring the settling back, in the background's save and after frames with nothing to do.
TEST_F(DeferredSaves, TheFramesSettleEveryWriteBackThatASaveStarts) {
    Engine engine;
    PrefsStore& store = engine.add_system<PrefsSystem>(PrefsStore::open(dir.path(), log)).store();
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0 / 60);
    };
    frames(3);
    for (std::uint64_t save = 1; save <= 3; ++save) {
        SCOPED_TRACE(save);
        store.add_int("CoinStatus", 100);
        if (save == 2) {
            engine.set_background(true);
            engine.set_background(false);
        } else {
            ASSERT_TRUE(store.save());
        }
        frames(2);
        EXPECT_TRUE(store.syncing());
        storage->finish(save);
        frames(1);
        EXPECT_FALSE(store.syncing());
        EXPECT_EQ(store.saves(), save);
        EXPECT_FALSE(store.dirty());
        frames(5);
    }
}

}  // namespace
}  // namespace furrow::engine
