#include "platform/prefs/durable_storage.h"

namespace furrow::engine {

namespace {

// The files are durable once written and flushed, which the writers do themselves.
class ImmediateStorage final : public DurableStorage {
public:
    Ticket flush() override { return ++last_; }
    Status status(Ticket) const override { return {}; }

private:
    Ticket last_ = 0;
};

std::unique_ptr<DurableStorage>& installed() {
    static std::unique_ptr<DurableStorage> storage = std::make_unique<ImmediateStorage>();
    return storage;
}

}  // namespace

DurableStorage& durable_storage() { return *installed(); }

void install_durable_storage(std::unique_ptr<DurableStorage> storage) {
    installed() = storage ? std::move(storage) : std::make_unique<ImmediateStorage>();
}

}  // namespace furrow::engine
