#pragma once
// The build list: which scenes the game has, by build index and by name. Each entry is a function
// (in scenes/) that builds the scene's objects.

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace furrow::engine {

class Engine;

using SceneBuilder = std::function<void(Engine&)>;

struct SceneInfo {
    int index = -1;
    std::string name;
};

class BuildList {
public:
    // Appends at the next free index; returns the new scene's build index.
    int add(std::string name, SceneBuilder build);
    // Puts a scene at a fixed build index; indices below it may stay empty (a build that leaves out
    // a scene keeps the others' indices). Replaces what was there.
    void add_at(int index, std::string name, SceneBuilder build);

    // One past the highest build index in use.
    int size() const { return static_cast<int>(scenes_.size()); }
    std::optional<int> index_of(std::string_view name) const;
    const std::string& name_of(int index) const { return entry(index).name; }
    const SceneBuilder& builder(int index) const { return entry(index).build; }
    bool contains(int index) const {
        return index >= 0 && index < size() && scenes_[static_cast<std::size_t>(index)].build != nullptr;
    }
    // The build indices that hold a scene, in order.
    std::vector<int> indices() const;

private:
    struct Entry {
        std::string name;
        SceneBuilder build;
    };
    const Entry& entry(int index) const;
    std::vector<Entry> scenes_;
};

// A background scene load. Progress climbs to 0.9 while the scene loads and stays there until
// activation is allowed; the scene then replaces the current one at the start of the next frame.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool is_done() const { return done_; }
    bool allow_activation = true;
    int build_index() const { return index_; }

private:
    friend class Engine;
    explicit AsyncSceneLoad(int index) : index_(index) {}
    int index_;
    float progress_ = 0;
    bool done_ = false;
};

}  // namespace furrow::engine
