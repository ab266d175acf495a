#pragma once
// The build list: which scenes the game has, by build index and by name. Each entry is a function
// (in scenes/) that builds the scene's objects.

#include <functional>
#include <optional>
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
    // Returns the new scene's build index.
    int add(std::string name, SceneBuilder build);

    int size() const { return static_cast<int>(scenes_.size()); }
    std::optional<int> index_of(std::string_view name) const;
    const std::string& name_of(int index) const { return scenes_.at(static_cast<std::size_t>(index)).name; }
    const SceneBuilder& builder(int index) const { return scenes_.at(static_cast<std::size_t>(index)).build; }
    bool contains(int index) const { return index >= 0 && index < size(); }

private:
    struct Entry {
        std::string name;
        SceneBuilder build;
    };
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
