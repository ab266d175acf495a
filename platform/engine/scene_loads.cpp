// Scene loads: requests are recorded when made and applied at the start of a later frame, at most
// one per frame; background loads progress and activate one after another.

#include <algorithm>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/engine_busy.h"

namespace furrow::engine {

bool Engine::validate_scene(int index, std::string_view what) {
    if (build_list_.contains(index)) return true;
    log_.error("Cannot load scene " + std::string(what) + ": it is not in the build list");
    return false;
}

bool Engine::load_scene(int build_index) {
    if (!validate_scene(build_index, "with build index " + std::to_string(build_index))) return false;
    pending_load_ = build_index;
    return true;
}

bool Engine::load_scene(std::string_view name) {
    const auto index = build_list_.index_of(name);
    if (!index) return validate_scene(-1, "'" + std::string(name) + "'");
    pending_load_ = *index;
    return true;
}

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(int build_index) {
    if (!validate_scene(build_index, "with build index " + std::to_string(build_index))) return nullptr;
    background_loads_.push_back(std::shared_ptr<AsyncSceneLoad>(new AsyncSceneLoad(build_index)));
    return background_loads_.back();
}

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(std::string_view name) {
    const auto index = build_list_.index_of(name);
    if (!index) {
        validate_scene(-1, "'" + std::string(name) + "'");
        return nullptr;
    }
    return load_scene_async(*index);
}

void Engine::scene_load_phase() {
    advance_background_loads();
    // A plain load goes first; a background load that is ready and allowed waits for a frame
    // without one. Whatever this load's callbacks request waits for the next frame.
    if (pending_load_ >= 0) {
        apply_scene_load(std::exchange(pending_load_, -1));
        return;
    }
    if (background_loads_.empty()) return;
    AsyncSceneLoad& head = *background_loads_.front();
    if (head.progress_ < 0.9f || !head.allow_activation) return;
    const std::shared_ptr<AsyncSceneLoad> load = background_loads_.front();
    background_loads_.erase(background_loads_.begin());
    apply_scene_load(load->index_);
    load->progress_ = 1.0f;
    load->done_ = true;
}

void Engine::advance_background_loads() {
    // Only the oldest loads; the others wait their turn at 0.
    if (background_loads_.empty()) return;
    AsyncSceneLoad& head = *background_loads_.front();
    if (head.progress_ < 0.9f)
        head.progress_ = std::min(0.9f, head.progress_ + 0.9f / static_cast<float>(async_load_frames_));
}

void Engine::apply_scene_load(int index) {
    Busy busy(*this);
    for (auto& [key, system] : systems_)
        system->scene_unloading();
    tear_down(false);
    active_scene_ = {index, build_list_.name_of(index)};
    ++scene_loads_;
    build_scene(index);
    for (auto& [key, system] : systems_)
        system->scene_loaded();
}

void Engine::build_scene(int index) {
    const std::size_t first_new = objects_.size();
    build_entries_.clear();
    building_ = true;
    try {
        build_list_.builder(index)(*this);
    } catch (const std::exception& ex) {
        log_.error("Scene " + active_scene_.name + " failed to build: " + ex.what());
    }
    building_ = false;
    bring_up_build(first_new);
}

void Engine::bring_up_build(std::size_t first_new_object) {
    // The build's objects take part in walks from now on; then creation and enable callbacks
    // for what was made, in creation order, parents before children.
    for (std::size_t i = first_new_object; i < objects_.size(); ++i)
        objects_[i]->in_build_ = false;
    for (const BuildEntry& entry : std::exchange(build_entries_, {})) {
        if (Object* o = entry.object.get()) {
            if (live_here(*o)) activate_tree(*o);
        } else if (Component* c = entry.component.get()) {
            bring_up(*c);
        }
    }
}

}  // namespace furrow::engine
