#pragma once
// The saved progress store as an engine service: components reach it through the engine, and it
// is saved when the application quits or goes to the background, as a phone app must be ready to
// be killed at any moment after that. Saves whose write-back finishes frames later (the browser's)
// are settled at the start of each frame until none is left; natively a save is settled as it
// returns, and the frame never looks.

#include <utility>

#include "platform/engine/engine.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::engine {

class PrefsSystem : public EngineSystem {
public:
    explicit PrefsSystem(PrefsStore store) : store_(std::move(store)) {
        store_.on_syncing([this] { wake(SystemHook::frame_start); });
        if (!store_.syncing()) rest(SystemHook::frame_start);
    }
    // The store calls back to this very system.
    PrefsSystem(const PrefsSystem&) = delete;
    PrefsSystem& operator=(const PrefsSystem&) = delete;

    PrefsStore& store() { return store_; }
    const PrefsStore& store() const { return store_; }

    void frame_start() override {
        store_.settle();
        if (!store_.syncing()) rest(SystemHook::frame_start);
    }
    void on_quit() override { store_.save(); }
    void on_background(bool background) override {
        if (background) store_.save();
    }

private:
    PrefsStore store_;
};

// The store of the engine a component runs in.
inline PrefsStore& prefs(Engine& engine) { return engine.system<PrefsSystem>().store(); }

}  // namespace furrow::engine
