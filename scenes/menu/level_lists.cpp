// The two level tracks: the career list, one button per level of the gameplay scene, in a
// horizontal scroll view, and the cargo list of five. A level button carries a shine; its first
// child is its selection marker, its second its lock.

#include <array>
#include <string_view>

#include "platform/ui/shine_effect.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/menu/menu.h"

namespace furrow::scenes::menu {

namespace {

constexpr int kCargoLevels = 5;

// The array's size comes from the gameplay scene. A title too many fails to compile, but one too
// few leaves an empty title at the end, so a new level needs its line here.
constexpr std::array<std::string_view, kCareerLevelCount> kCareerTitles{
    "1 Plough the field", "2 Sow the wheat",       "3 Start the tubewell",   "4 Buy a harvester",
    "5 Harvest",          "6 To the grain market", "7 Bonus: three seconds",
};

// Builds one entry for either track; the prefix keeps names apart, as in "CareerLevelSelection0"
// and "CargoLevelSelection0".
engine::Button& level_button(Engine& engine, Track& track, Object& parent, std::string_view prefix,
                             std::string_view title, int index) {
    const std::string n = std::to_string(index);
    // Index 0 gets key 1 at x 100, index 6 gets key 7 at x 1060. The key stays a digit up to index
    // 8.
    engine::Button& b = button(engine, std::string(prefix) + "LevelSelection" + n, &parent, std::string(title),
                               static_cast<char>('1' + index), {100.0f + 160.0f * static_cast<float>(index), 300});
    b.object().add_component<engine::ShineEffect>().set_enabled(false);
    // Must come before the lock, since publish_description takes child 0 as the marker. It starts
    // hidden, while the lock starts shown.
    Object& marker = point(engine, std::string(prefix) + "Selected" + n, &b.object(), {}, 0, false);
    marker.add_component<engine::Image>().sprite = "Tick";
    Object& lock = point(engine, std::string(prefix) + "LevelLocks" + n, &b.object(), {});
    lock.add_component<engine::Image>().sprite = "Lock";
    // Button and lock are added together, so one index finds both for the same level.
    track.levels.push_back(&b);
    track.locks.push_back(&lock);
    return b;
}

}  // namespace

// Returns both tracks; the caller hands the panels to Menu_Manager as Modes, career at 0 and cargo
// at 1, matching the mode buttons' indices.
LevelLists build_level_lists(Engine& engine, Object& canvas) {
    LevelLists l;

    engine::Panel& career = panel(engine, "Modes0", &canvas, "Career");
    l.career.panel = &career.object();
    Object& scroller = point(engine, "levelScroller", l.career.panel, {});
    scroller.add_component<engine::RectTransform>().size = {1080, 200};
    l.levelScroller = &scroller.add_component<engine::ScrollView>();
    // Fewer than the seven career levels, so the list has to scroll to show the rest.
    l.levelScroller->visible_items = 4;
    Object& content = point(engine, "CareerLevels", &scroller, {});
    l.levelScroller->content = content;
    for (int i = 0; i < kCareerLevelCount; ++i)
        level_button(engine, l.career, content, "Career", kCareerTitles[static_cast<std::size_t>(i)], i);
    l.career.next = &button(engine, "CareerNextButton", l.career.panel, "Play level", 'p', {560, 560});
    l.career.back = &button(engine, "CareerBack", l.career.panel, "Back", 'k', {100, 640});

    engine::Panel& cargo = panel(engine, "Modes1", &canvas, "Cargo");
    l.cargo.panel = &cargo.object();
    Object& cargo_list = point(engine, "CargoLevels", l.cargo.panel, {});
    for (int i = 0; i < kCargoLevels; ++i)
        level_button(engine, l.cargo, cargo_list, "Cargo", "Cargo " + std::to_string(i + 1), i);
    l.cargo.next = &button(engine, "CargoNextButton", l.cargo.panel, "Play level", 'p', {560, 560});
    // Shares its place with the ordinary play button and starts hidden. Menu_Manager receives
    // both, and this one's click goes through RewardedPlay before the level starts.
    l.CargoLevelAdNext =
        &button(engine, "CargoLevelAdNext", l.cargo.panel, "Watch a video to play", 'v', {560, 560}, false);
    l.cargo.back = &button(engine, "CargoBack", l.cargo.panel, "Back", 'k', {100, 640});
    return l;
}

}  // namespace furrow::scenes::menu
