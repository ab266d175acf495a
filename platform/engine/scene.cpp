/*
 * Stores scene builders by index, where an entry without a builder counts as a gap that lookups
 * skip or refuse.
 */
#include "platform/engine/scene.h"

#include <stdexcept>
#include <string>

namespace furrow::engine {

int BuildList::add(std::string name, SceneBuilder build) {
    scenes_.push_back({std::move(name), std::move(build)});
    return size() - 1;
}

void BuildList::add_at(int index, std::string name, SceneBuilder build) {
    if (index < 0) throw std::out_of_range("build index " + std::to_string(index) + " is negative");
    // Adding at index 4 to a list of 2 makes its size 5 and leaves 2 and 3 as gaps.
    if (index >= size()) scenes_.resize(static_cast<std::size_t>(index) + 1);
    scenes_[static_cast<std::size_t>(index)] = {std::move(name), std::move(build)};
}

// With duplicate names the lowest index wins.
std::optional<int> BuildList::index_of(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i].build && scenes_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::vector<int> BuildList::indices() const {
    std::vector<int> out;
    for (int i = 0; i < size(); ++i)
        if (contains(i)) out.push_back(i);
    return out;
}

// Throws for gaps too. The reference holds only until the list grows.
const BuildList::Entry& BuildList::entry(int index) const {
    if (!contains(index)) throw std::out_of_range("no scene at build index " + std::to_string(index));
    return scenes_[static_cast<std::size_t>(index)];
}

}  // namespace furrow::engine
