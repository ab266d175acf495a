// The keys the game's scenes ask for: every button of every scene (the splash's services, the
// menu with its ad test pages, every level of the farm) asks for a key the terminal leaves to
// buttons, or for none, and no two buttons of one panel ask for the same one. A key the terminal
// keeps would be replaced by a picked one, which moves with the buttons around it.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/core/keys.h"
#include "platform/ui/ui.h"
#include "tests/support/hosted_game.h"

namespace furrow::app::core {
namespace {

// The panel a button belongs to, active or not; null for the screen outside every panel.
const engine::Object* panel_of(const engine::Object& o) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p->get_component<engine::Panel>()) return p;
    return nullptr;
}

TEST(SceneKeys, EveryButtonAsksForAFreeKeyOfItsOwnOnItsPanel) {
    for (const int scene : {0, 1, 2}) {
        SCOPED_TRACE("build index " + std::to_string(scene));
        test_support::HostedGame game(scene, [](engine::DeviceProfile& d) { d.ads_debug = true; });
        game.step();
        std::map<std::pair<const engine::Object*, char>, std::string> asked;
        int buttons = 0;
        for (engine::Button* b : game.engine().find_components<engine::Button>(true)) {
            ++buttons;
            if (!b->hotkey) continue;
            const std::string name = b->object().name();
            EXPECT_TRUE(free_for_buttons(b->hotkey))
                << name << " asks for '" << b->hotkey << "', a key the terminal keeps";
            const auto [at, fresh] = asked.emplace(std::pair{panel_of(b->object()), b->hotkey}, name);
            EXPECT_TRUE(fresh) << name << " and " << at->second << " both ask for '" << b->hotkey << "'";
        }
        EXPECT_GT(buttons, 5);
    }
}

}  // namespace
}  // namespace furrow::app::core
