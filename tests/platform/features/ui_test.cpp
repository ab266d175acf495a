// Buttons and their event bindings, and how panels stack.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ui.h"

namespace furrow::engine {
namespace {

// Binds buttons to a component's handlers, by name and by member pointer, and clicks, presses and
// taps them to see which handlers run. Counter is the target: its fields record the calls, and its
// handler table decides which members may be bound. Fixture places the button under a HUD object
// and captures the log, where wiring mistakes and dropped targets are reported. The last check
// loads two scenes in turn and reads how their panels stack.
class Counter : public Component {
public:
    FURROW_COMPONENT(Counter)
    int clicks = 0;
    int last = 0;
    void Click() { ++clicks; }
    void Pick(int i) { last = i; }
    // Left out of the handler table below, so that binding it can be shown to fail.
    void Unlisted() {}
    // Rewires the button it is bound to while that button's click runs.
    Button* rewire = nullptr;
    // Empties the very list that is being run, then binds Pick(5) for the next click.
    void Rewire() {
        ++clicks;
        rewire->on_click.clear();
        rewire->on_click.bind<&Counter::Pick>(*this, 5);
    }
};
// Publishes handlers by name. Binding looks members up here, so a new handler that is not added to
// this table cannot be bound.
FURROW_HANDLER_TABLE(Counter, FURROW_HANDLER(Click), FURROW_HANDLER(Pick), FURROW_HANDLER(Rewire))

struct Fixture {
    Engine engine;
    CaptureSink log;
    // Needs the engine's log and the sink, so both have to be declared before it.
    ScopedSink scoped{engine.log(), log};
    Object& hud = engine.create_object("HUD");
    // A child of the HUD, which lets a test switch off the button's parent while the button's own
    // object stays active.
    Object& holder = engine.create_object("Pause", &hud);
    Button& button = holder.add_component<Button>("Pause");
    Counter& counter = engine.create_object("GameManager").add_component<Counter>();
};

TEST(Button, ClickReachesBindingsOnlyWhenActiveAndInteractable) {
    Fixture f;
    ASSERT_TRUE(f.button.on_click.bind(f.counter, "Click"));
    // The argument is fixed when binding, so each click passes the same 2.
    ASSERT_TRUE(f.button.on_click.bind(f.counter, "Pick", 2));
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(f.counter.clicks, 1);
    EXPECT_EQ(f.counter.last, 2);

    f.button.interactable = false;
    EXPECT_FALSE(f.button.click());
    f.button.interactable = true;
    f.hud.set_active(false);
    EXPECT_FALSE(f.button.click()) << "a button under an inactive panel cannot be clicked";
    // Still 1 from the first click: neither refused click reached the binding.
    EXPECT_EQ(f.counter.clicks, 1);
}

TEST(Button, MembersBoundAtCompileTimeKeepTheirHandlerNames) {
    Fixture f;
    ASSERT_TRUE(f.button.on_click.bind<&Counter::Click>(f.counter));
    ASSERT_TRUE(f.button.on_click.bind<&Counter::Pick>(f.counter, 3));
    EXPECT_EQ(f.button.on_click.describe(), (std::vector<std::string>{"Counter.Click", "Counter.Pick(3)"}));
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(f.counter.clicks, 1);
    EXPECT_EQ(f.counter.last, 3);
    // A member scripts could not name is a wiring mistake.
    EXPECT_FALSE(f.button.on_click.bind<&Counter::Unlisted>(f.counter));
    EXPECT_TRUE(f.log.contains("Cannot bind Counter.(member): it is not a published handler"));
}

TEST(Button, AClickListChangedWhileItRunsChangesTheNextClick) {
    Fixture f;
    f.counter.rewire = &f.button;
    // Rewire has to come first, so that the list is already cleared when Click's turn comes.
    f.button.on_click.bind<&Counter::Rewire>(f.counter);
    f.button.on_click.bind<&Counter::Click>(f.counter);
    EXPECT_TRUE(f.button.click());
    // One count from Rewire and one from Click, which still runs although its binding was removed.
    // Pick, bound during this click, has not run yet, so last stays 0.
    EXPECT_EQ(f.counter.clicks, 2) << "this click runs the list it started with";
    EXPECT_EQ(f.counter.last, 0);
    EXPECT_TRUE(f.button.click());
    // Only Pick(5) is bound now, so clicks does not grow and last becomes 5.
    EXPECT_EQ(f.counter.clicks, 2);
    EXPECT_EQ(f.counter.last, 5);
}

TEST(Button, WiringMistakesAreLoggedAndBindNothing) {
    Fixture f;
    EXPECT_FALSE(f.button.on_click.bind(f.counter, "Nope"));
    // Pick takes an int, so binding it without one is refused; Click takes nothing, so the 1 given
    // on the next line is refused too.
    EXPECT_FALSE(f.button.on_click.bind(f.counter, "Pick"));
    EXPECT_FALSE(f.button.on_click.bind(f.counter, "Click", 1));
    EXPECT_TRUE(f.button.on_click.empty());
    EXPECT_TRUE(f.log.contains("Cannot bind Counter.Nope: no such handler"));
    EXPECT_TRUE(f.log.contains("Cannot bind Counter.Pick: it needs an argument"));
    EXPECT_TRUE(f.log.contains("Cannot bind Counter.Click: it takes no argument"));
}

TEST(Button, BindingToADestroyedComponentIsSkipped) {
    Fixture f;
    f.button.on_click.bind(f.counter, "Click");
    int listened = 0;
    f.button.on_click.add_listener([&] { ++listened; });
    f.engine.destroy(f.counter.object());
    f.engine.step(1.0 / 60);
    // The click still counts as handled, and the listener added after the dead binding runs all
    // the same.
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(listened, 1);
    // The binding stays in the list, shown as gone, rather than being removed.
    EXPECT_EQ(f.button.on_click.describe(), std::vector<std::string>{"(gone).Click"});
    EXPECT_TRUE(f.log.contains("Counter.Click: dropped, its target is gone"));
}

TEST(Button, HeldButtonReleasesOnce) {
    Fixture f;
    f.button.on_press.bind(f.counter, "Click");
    f.button.on_release.bind(f.counter, "Pick", 9);
    EXPECT_FALSE(f.button.release()) << "nothing to release before a press";
    EXPECT_TRUE(f.button.press());
    EXPECT_TRUE(f.button.held());
    EXPECT_TRUE(f.button.release());
    // The first release ended the hold, so this one runs no handler; clicks and last below come
    // from one press and one release.
    EXPECT_FALSE(f.button.release());
    EXPECT_EQ(f.counter.clicks, 1);
    EXPECT_EQ(f.counter.last, 9);
}

TEST(Button, TapIsDownUpThenClickAsAFingerMakesIt) {
    Fixture f;
    std::vector<std::string> seen;
    f.button.on_press.add_listener([&] { seen.push_back("down"); });
    f.button.on_release.add_listener([&] { seen.push_back("up"); });
    f.button.on_click.add_listener([&] { seen.push_back("click"); });
    EXPECT_TRUE(f.button.tap());
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up", "click"}));
    EXPECT_FALSE(f.button.held());

    // A press that switches its own button off still gets its release, but no click.
    seen.clear();
    // Added after the listener that records "down", so that record is made before the object is
    // switched off. The earlier listeners stay bound.
    f.button.on_press.add_listener([&] { f.holder.set_active(false); });
    // The tap still returns true, since the press was taken even though no click followed.
    EXPECT_TRUE(f.button.tap());
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(f.button.tap()) << "an inactive button takes no tap";
    EXPECT_FALSE(f.button.lift()) << "nor is there a finger to lift";
}

TEST(Panel, StackBySortOrderThenCreation) {
    Engine engine;
    BuildList list;
    // The first scene keeps an overlay alive; the next scene creates its own panels after it.
    list.add("Boot", [](Engine& e) {
        Object& overlay = e.create_object("Overlay");
        overlay.add_component<Panel>("Advert", Panel::kOverlayOrder);
        // Without this the overlay would go with its scene, and there would be nothing older than
        // the menu to compare.
        e.keep_alive(overlay);
    });
    list.add("Menu", [](Engine& e) {
        Object& menu = e.create_object("MenuPanel");
        menu.add_component<Panel>("Menu");
        // A child of the menu panel with the same default order, so only being created later puts
        // it above its parent.
        e.create_object("Confirm", &menu).add_component<Panel>("Sure?");
        e.create_object("Shop", nullptr, false).add_component<Panel>("Shop");
    });
    engine.set_build_list(std::move(list));
    engine.load_scene(0);
    engine.step(1.0 / 60);
    engine.load_scene(1);
    engine.step(1.0 / 60);

    // Asks the engine afresh at each call, so it reflects the panels active at that moment.
    const auto titles = [&] {
        std::vector<std::string> out;
        for (const Panel* p : panels_bottom_to_top(engine))
            out.push_back(p->title);
        return out;
    };
    EXPECT_EQ(titles(), (std::vector<std::string>{"Menu", "Sure?", "Advert"}))
        << "the kept overlay stays above the panels created after it; an inactive one is not stacked";
    EXPECT_EQ(top_panel(engine)->title, "Advert");

    engine.find_objects("Overlay").front()->set_active(false);
    EXPECT_EQ(top_panel(engine)->title, "Sure?") << "a panel inside another, created after it, is above it";
    // This takes the nested "Sure?" panel with it, leaving no active panel, and top_panel then
    // returns null.
    engine.find_objects("MenuPanel").front()->set_active(false);
    EXPECT_EQ(top_panel(engine), nullptr);
}

}  // namespace
}  // namespace furrow::engine
