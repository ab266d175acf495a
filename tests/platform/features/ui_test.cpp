// Buttons and their event bindings.

#include <gtest/gtest.h>

#include "platform/ui/ui.h"

namespace furrow::engine {
namespace {

class Counter : public Component {
public:
    FURROW_COMPONENT(Counter)
    int clicks = 0;
    int last = 0;
    void Click() { ++clicks; }
    void Pick(int i) { last = i; }
    void Unlisted() {}
    // Rewires the button it is bound to while that button's click runs.
    Button* rewire = nullptr;
    void Rewire() {
        ++clicks;
        rewire->on_click.clear();
        rewire->on_click.bind<&Counter::Pick>(*this, 5);
    }
};
FURROW_HANDLER_TABLE(Counter, FURROW_HANDLER(Click), FURROW_HANDLER(Pick), FURROW_HANDLER(Rewire))

struct Fixture {
    Engine engine;
    CaptureSink log;
    ScopedSink scoped{engine.log(), log};
    Object& hud = engine.create_object("HUD");
    Object& holder = engine.create_object("Pause", &hud);
    Button& button = holder.add_component<Button>("Pause");
    Counter& counter = engine.create_object("GameManager").add_component<Counter>();
};

TEST(Button, ClickReachesBindingsOnlyWhenActiveAndInteractable) {
    Fixture f;
    ASSERT_TRUE(f.button.on_click.bind(f.counter, "Click"));
    ASSERT_TRUE(f.button.on_click.bind(f.counter, "Pick", 2));
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(f.counter.clicks, 1);
    EXPECT_EQ(f.counter.last, 2);

    f.button.interactable = false;
    EXPECT_FALSE(f.button.click());
    f.button.interactable = true;
    f.hud.set_active(false);
    EXPECT_FALSE(f.button.click()) << "a button under an inactive panel cannot be clicked";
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
    f.button.on_click.bind<&Counter::Rewire>(f.counter);
    f.button.on_click.bind<&Counter::Click>(f.counter);
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(f.counter.clicks, 2) << "this click runs the list it started with";
    EXPECT_EQ(f.counter.last, 0);
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(f.counter.clicks, 2);
    EXPECT_EQ(f.counter.last, 5);
}

TEST(Button, WiringMistakesAreLoggedAndBindNothing) {
    Fixture f;
    EXPECT_FALSE(f.button.on_click.bind(f.counter, "Nope"));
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
    EXPECT_TRUE(f.button.click());
    EXPECT_EQ(listened, 1);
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
    EXPECT_FALSE(f.button.release());
    EXPECT_EQ(f.counter.clicks, 1);
    EXPECT_EQ(f.counter.last, 9);
}

}  // namespace
}  // namespace furrow::engine
