#include "platform/prefs/durable_storage.h"

// The page's side, in indexeddb_storage.js.
extern "C" {
// A new ticket; the write-back of everything in the mount starts, or follows the one under way.
double furrow_storage_flush();
// 0 pending, 1 done, 2 failed.
int furrow_storage_status(double ticket);
void furrow_storage_error(double ticket, char* text, int size);
}

namespace furrow::engine {

namespace {

class IndexedDbStorage final : public DurableStorage {
public:
    Ticket flush() override { return static_cast<Ticket>(furrow_storage_flush()); }
    Status status(Ticket ticket) const override {
        const int state = furrow_storage_status(static_cast<double>(ticket));
        if (state == 0) return {State::pending, {}};
        if (state == 1) return {State::done, {}};
        char error[256] = {};
        furrow_storage_error(static_cast<double>(ticket), error, sizeof error);
        return {State::failed, error};
    }
};

}  // namespace

std::unique_ptr<DurableStorage> make_indexeddb_storage() { return std::make_unique<IndexedDbStorage>(); }

}  // namespace furrow::engine
