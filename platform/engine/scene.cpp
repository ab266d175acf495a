#include "platform/engine/scene.h"

namespace furrow::engine {

int BuildList::add(std::string name, SceneBuilder build) {
    scenes_.push_back({std::move(name), std::move(build)});
    return size() - 1;
}

std::optional<int> BuildList::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

}  // namespace furrow::engine
