// Weak references, global instances and the handler tables.

#include <gtest/gtest.h>

#include <type_traits>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Manager : public Component {
public:
    FURROW_COMPONENT(Manager)
    static inline Ref<Manager> instance;
    void on_first_frame() override {
        if (!instance) instance = this;
    }
};
FURROW_NO_HANDLERS(Manager)

TEST(Handles, ReadAbsentAfterDestructionEvenWhenTheSlotIsReused) {
    Engine e;
    Object& first = e.create_object("First");
    Ref<Object> ref = &first;
    Ref<Recorder> comp;
    Journal journal;
    comp = &first.add_component<Recorder>(journal, "r");
    e.destroy(first);
    e.step(kFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(comp);
    EXPECT_TRUE(ref.assigned());
    EXPECT_THROW((void)ref->name(), MissingReference);

    Object& second = e.create_object("Second");
    EXPECT_FALSE(ref) << "a new object in the old slot is not the old one";
    EXPECT_TRUE(Ref<Object>(&second));
}

// One handle type per kind of target: an object's handle where a component's belongs does not compile.
static_assert(!std::is_convertible_v<Handle<Object>, Handle<Component>>);
static_assert(!std::is_convertible_v<Handle<Component>, Handle<Object>>);
static_assert(std::is_same_v<decltype(Ref<Recorder>().handle()), Handle<Component>>);
static_assert(std::is_same_v<decltype(Ref<Object>().handle()), Handle<Object>>);

TEST(Handles, ObjectsAndComponentsHaveTablesOfTheirOwn) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    Object& o = e.create_object("Barn");
    auto& r = o.add_component<Recorder>(journal, "r");
    EXPECT_EQ(o.handle().get(), &o);
    EXPECT_EQ(r.handle().get(), &r);
    // The same numbers in the other table name something else, or nothing.
    EXPECT_NE(static_cast<void*>(Handle<Component>{o.handle().index, o.handle().generation}.get()),
              static_cast<void*>(&o));
    EXPECT_EQ(Handle<Component>::from_key(r.handle().key()), r.handle());
}

TEST(Handles, GlobalInstanceIsTakenOverAfterASceneReload) {
    Engine e;
    BuildList list;
    list.add("Level", [](Engine& engine) { engine.create_object("GameManager").add_component<Manager>(); });
    e.set_build_list(std::move(list));
    e.load_scene(0);
    e.step(kFrame);
    Manager* first = Manager::instance.get();
    ASSERT_NE(first, nullptr);
    e.load_scene(0);
    e.step(kFrame);
    ASSERT_TRUE(Manager::instance);
    EXPECT_EQ(Manager::instance->object().name(), "GameManager");
    EXPECT_EQ(e.find_components<Manager>().size(), 1u);
}

TEST(Handlers, CallByNameWithAndWithoutArgument) {
    // The journal outlives the engine: the recorder writes to it while the engine tears down.
    Journal journal;
    Engine e;
    CaptureSink log;
    ScopedSink scoped(e.log(), log);
    auto& r = e.create_object("R").add_component<Recorder>(journal, "r");
    EXPECT_TRUE(r.call("Ping"));
    EXPECT_TRUE(r.call("Set", 3));
    EXPECT_FALSE(r.call("Missing"));
    EXPECT_EQ(journal.back(), "r:Set 3");
    EXPECT_TRUE(log.contains("Recorder has no handler Missing"));
    EXPECT_EQ(Recorder::handler_table().size(), 2u);
    EXPECT_TRUE(Recorder::handler_table().find("Set")->takes_int);
    EXPECT_EQ(e.find_component_by_class("Recorder"), &r);
}

}  // namespace
}  // namespace furrow::engine::testing
