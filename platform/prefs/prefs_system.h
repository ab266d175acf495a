#pragma once
// The saved progress store as an engine service: components reach it through the engine, and it
// is saved when the application quits or goes to the background, as a phone app must be ready to
// be killed at any moment after that.

#include <utility>

#include "platform/engine/engine.h"
#include "platform/prefs/prefs_store.h"

namespace furrow::engine {

class PrefsSystem : public EngineSystem {
public:
    explicit PrefsSystem(PrefsStore store) : store_(std::move(store)) {}

    PrefsStore& store() { return store_; }
    const PrefsStore& store() const { return store_; }

    void frame_start() override { store_.settle(); }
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
