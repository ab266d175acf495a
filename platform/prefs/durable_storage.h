#pragma once
// Whether what the data directory's files hold has reached storage that outlives the program.
//
// Natively it has by the time a save returns: the save flushed the file and its directory. In the
// browser the data directory is a copy in memory of an IndexedDB store that the page writes back
// asynchronously, so a save is done only once that write-back has finished, frames later, and a
// write-back that fails is a failed save. The store asks here after each save and settles its
// saves in order (prefs_store.h).
//
// The process has one: the immediate one, unless a front end installed another before its first
// store opened (the page installs the IndexedDB one).

#include <cstdint>
#include <memory>
#include <string>

namespace furrow::engine {

class DurableStorage {
public:
    using Ticket = std::uint64_t;
    enum class State { pending, done, failed };
    struct Status {
        State state = State::done;
        std::string error;  // why it failed
    };

    virtual ~DurableStorage() = default;
    // Starts making everything written so far durable.
    virtual Ticket flush() = 0;
    virtual Status status(Ticket ticket) const = 0;
};

DurableStorage& durable_storage();
// Null puts the immediate one back.
void install_durable_storage(std::unique_ptr<DurableStorage> storage);

// The browser's, over IndexedDB; only the WebAssembly build has it.
std::unique_ptr<DurableStorage> make_indexeddb_storage();

}  // namespace furrow::engine
