// Callback order across frames and scene loads.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

struct Opener : Component {
    FURROW_COMPONENT(Opener)
    Ref<Object> target;
    void on_first_frame() override { target->set_active(true); }
};
FURROW_NO_HANDLERS(Opener)

// Follows a reference nobody wired.
struct Broken : Component {
    FURROW_COMPONENT(Broken)
    Ref<Object> unwired;
    void on_update() override { unwired->set_active(false); }
};
FURROW_NO_HANDLERS(Broken)

// Switches itself off and on again from inside on_enable, once asked to.
struct Flicker : Recorder {
    FURROW_COMPONENT(Flicker)
    using Recorder::Recorder;
    bool flicker_next = false;
    void on_enable() override {
        Recorder::on_enable();
        if (!std::exchange(flicker_next, false)) return;
        set_enabled(false);
        set_enabled(true);
    }
};
FURROW_NO_HANDLERS(Flicker)

// Reparents `who` under `to` from a destroy callback.
struct Mover : Component {
    FURROW_COMPONENT(Mover)
    Ref<Object> who, to;
    void on_destroy() override { who->set_parent(to.get()); }
};
FURROW_NO_HANDLERS(Mover)

// Leaves something behind under its own object as it goes.
struct Dropper : Component {
    FURROW_COMPONENT(Dropper)
    void on_destroy() override { engine().create_object("Straw", &object()); }
};
FURROW_NO_HANDLERS(Dropper)

std::vector<std::string> updates(const Journal& journal) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.ends_with(":update")) out.push_back(line);
    return out;
}

struct World {
    Journal journal;
    Engine engine;
    Ref<Object> farmer, shed, hat, dog;

    World() {
        BuildList list;
        list.add("Farm", [this](Engine& e) {
            Object& f = e.create_object("Farmer");
            f.add_component<Recorder>(journal, "farmer");
            Object& h = e.create_object("Hat", &f);
            h.add_component<EarlyRecorder>(journal, "hat");
            Object& s = e.create_object("Shed", nullptr, /*active=*/false);
            s.add_component<Recorder>(journal, "shed");
            farmer = &f;
            hat = &h;
            shed = &s;
        });
        list.add("Market", [this](Engine& e) { e.create_object("Stall").add_component<Recorder>(journal, "stall"); });
        engine.set_build_list(std::move(list));
        engine.load_scene(0);
    }
};

TEST(Lifecycle, FirstFrameOfASceneRunsEveryPhaseInOrder) {
    World w;
    w.engine.step(kFrame);
    EXPECT_THAT(w.journal,
                ElementsAre("farmer:create", "farmer:enable", "hat:create", "hat:enable",
                            // execution order first, then creation order
                            "hat:first", "farmer:first", "hat:update", "farmer:update", "hat:late", "farmer:late"));
}

TEST(Lifecycle, ObjectBuiltInactiveIsCreatedWhenFirstActivated) {
    World w;
    w.engine.step(kFrame);
    w.journal.clear();
    w.shed->set_active(true);
    EXPECT_THAT(w.journal, ElementsAre("shed:create", "shed:enable"));
    w.journal.clear();
    w.engine.step(kFrame);
    EXPECT_THAT(only(w.journal, "shed"), ElementsAre("shed:first", "shed:physics", "shed:update", "shed:late"));

    w.journal.clear();
    w.shed->set_active(false);
    w.shed->set_active(true);
    EXPECT_THAT(w.journal, ElementsAre("shed:disable", "shed:enable")) << "created and started once only";
}

TEST(Lifecycle, DeactivatingAParentDisablesItsChildren) {
    World w;
    w.engine.step(kFrame);
    w.journal.clear();
    w.farmer->set_active(false);
    EXPECT_THAT(w.journal, ElementsAre("farmer:disable", "hat:disable"));
    EXPECT_FALSE(w.hat->active_in_hierarchy());
    EXPECT_TRUE(w.hat->active_self());
    w.journal.clear();
    w.engine.step(kFrame);
    EXPECT_TRUE(w.journal.empty()) << "inactive objects get no per-frame callbacks";
}

TEST(Lifecycle, DisabledComponentMissesUpdatesButKeepsContacts) {
    World w;
    w.engine.step(kFrame);
    auto* farmer = w.farmer->get_component<Recorder>();
    farmer->set_enabled(false);
    w.journal.clear();
    w.engine.step(kFrame);
    EXPECT_TRUE(only(w.journal, "farmer").empty());
    w.engine.dispatch_contact(*w.farmer, *w.hat, true);
    EXPECT_THAT(only(w.journal, "farmer"), ElementsAre("farmer:enter Hat"));
}

TEST(Lifecycle, SceneLoadTearsDownAllButKeptObjects) {
    World w;
    Object& radio = w.engine.create_object("Radio");
    radio.add_component<Recorder>(w.journal, "radio");
    w.engine.keep_alive(radio);
    w.engine.step(kFrame);
    Ref<Recorder> farmer = w.farmer->get_component<Recorder>();
    ASSERT_TRUE(farmer);

    w.journal.clear();
    ASSERT_TRUE(w.engine.load_scene("Market"));
    EXPECT_TRUE(w.journal.empty()) << "a load waits for the next frame";
    w.engine.step(kFrame);
    EXPECT_THAT(w.journal, ElementsAre(
                               // newest root first, parents disabled before children,
                               // children destroyed before parents
                               "farmer:disable", "hat:disable", "hat:destroy", "farmer:destroy", "stall:create",
                               "stall:enable", "stall:first", "radio:physics", "stall:physics", "radio:update",
                               "stall:update", "radio:late", "stall:late"));
    EXPECT_FALSE(farmer);
    EXPECT_FALSE(w.shed) << "an object never activated is destroyed too";
    EXPECT_EQ(w.engine.active_scene().name, "Market");
    EXPECT_EQ(w.engine.find_objects("Radio").size(), 1u);
}

TEST(Lifecycle, UnknownSceneIsAnErrorAndTheSceneStays) {
    World w;
    CaptureSink log;
    ScopedSink scoped(w.engine.log(), log);
    w.engine.step(kFrame);
    EXPECT_FALSE(w.engine.load_scene(7));
    EXPECT_FALSE(w.engine.load_scene("Moon"));
    w.engine.step(kFrame);
    EXPECT_EQ(w.engine.active_scene().name, "Farm");
    EXPECT_TRUE(w.farmer);
    EXPECT_TRUE(log.contains("Cannot load scene with build index 7"));
    EXPECT_TRUE(log.contains("Cannot load scene 'Moon'"));
}

TEST(Lifecycle, BackgroundLoadHoldsActivationUntilAllowed) {
    World w;
    w.engine.set_async_load_frames(3);
    w.engine.step(kFrame);
    auto load = w.engine.load_scene_async("Market");
    ASSERT_TRUE(load);
    load->allow_activation = false;
    for (int i = 0; i < 10; ++i)
        w.engine.step(kFrame);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->is_done());
    EXPECT_EQ(w.engine.active_scene().name, "Farm");
    load->allow_activation = true;
    w.engine.step(kFrame);
    EXPECT_TRUE(load->is_done());
    EXPECT_EQ(w.engine.active_scene().name, "Market");
}

TEST(Lifecycle, DestroyWaitsForTheEndOfTheFrame) {
    World w;
    w.engine.step(kFrame);
    Ref<Object> hat = w.hat;
    w.engine.destroy(*w.farmer);
    EXPECT_TRUE(hat) << "still there until the frame ends";
    w.journal.clear();
    w.engine.step(kFrame);
    EXPECT_THAT(w.journal,
                ElementsAre("hat:physics", "farmer:physics", "hat:update", "farmer:update", "hat:late", "farmer:late",
                            "farmer:disable", "hat:disable", "hat:destroy", "farmer:destroy"));
    EXPECT_FALSE(hat);
    EXPECT_FALSE(w.farmer);
    EXPECT_TRUE(w.engine.find_objects("Hat").empty());
}

TEST(Lifecycle, DestroyCallbacksCannotMoveObjectsAcrossTheEdgeOfTheDyingTree) {
    Engine e;
    Object& survivor = e.create_object("Survivor");
    Object& orphan = e.create_object("Orphan");
    Object& barn = e.create_object("Barn");
    Object& loft = e.create_object("Loft", &barn);
    auto& escape = loft.add_component<Mover>();
    escape.who = &loft;
    escape.to = &survivor;
    auto& adopt = barn.add_component<Mover>();
    adopt.who = &orphan;
    adopt.to = &barn;
    e.destroy(barn);
    e.step(kFrame);
    EXPECT_TRUE(survivor.children().empty());
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_TRUE(e.find_objects("Loft").empty());
    EXPECT_EQ(e.find_objects("Orphan").size(), 1u);
}

TEST(Lifecycle, ObjectMadeUnderTheDyingTreeByADestroyCallbackGoesToo) {
    Engine e;
    e.create_object("Barn").add_component<Dropper>();
    e.destroy(*e.find_objects("Barn").front());
    e.step(kFrame);
    ASSERT_EQ(e.find_objects("Straw").size(), 1u);
    EXPECT_EQ(e.find_objects("Straw").front()->parent(), nullptr);
    e.step(kFrame);
    EXPECT_TRUE(e.find_objects("Straw").empty());
}

TEST(Lifecycle, ObjectSwitchedOnByAFirstFrameStartsInThatFrame) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    Object& later = e.create_object("Later", nullptr, false);
    later.add_component<Recorder>(journal, "later");
    e.create_object("Opener").add_component<Opener>().target = &later;
    e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("later:create", "later:enable", "later:first", "later:update", "later:late"));
}

TEST(Lifecycle, ReenabledComponentsRunInOrderEvenBehindARemovedLastEntry) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    e.create_object("A").add_component<Recorder>(journal, "a");
    auto& b = e.create_object("B").add_component<Recorder>(journal, "b");
    auto& early = e.create_object("Early").add_component<EarlyRecorder>(journal, "early");
    e.step(kFrame);
    early.set_enabled(false);
    e.step(kFrame);
    // b leaves a hole at the end of the update list; early and b come back behind it.
    b.set_enabled(false);
    early.set_enabled(true);
    b.set_enabled(true);
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(updates(journal), ElementsAre("early:update", "a:update", "b:update"));
}

TEST(Lifecycle, ComponentReenabledInsideItsOwnOnEnableUpdatesOncePerFrame) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    auto& f = e.create_object("F").add_component<Flicker>(journal, "f");
    e.step(kFrame);
    f.set_enabled(false);
    f.flicker_next = true;
    f.set_enabled(true);
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(updates(journal), ElementsAre("f:update"));
}

TEST(Lifecycle, ComponentsWithoutPerFrameCallbacksStayOutOfTheLists) {
    Engine e;
    Object& o = e.create_object("Rock");
    auto& quiet = o.add_component<Quiet>();
    for (int i = 0; i < 3; ++i)
        e.step(kFrame);
    EXPECT_EQ(quiet.first_frames, 1);
}

TEST(Lifecycle, CallbackErrorsAreLoggedAndTheFrameGoesOn) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    CaptureSink log;
    ScopedSink scoped(e.log(), log);
    e.create_object("Broken").add_component<Broken>();
    e.create_object("Fine").add_component<Recorder>(journal, "fine");
    e.step(kFrame);
    EXPECT_TRUE(log.contains("Broken.on_update: unassigned reference"));
    EXPECT_THAT(only(journal, "fine:update"), ElementsAre("fine:update"));
}

TEST(Lifecycle, QuitCallbacksRunOnceOnShutdown) {
    World w;
    w.engine.step(kFrame);
    w.journal.clear();
    w.engine.shutdown();
    w.engine.shutdown();
    EXPECT_THAT(only(w.journal, "farmer"), ElementsAre("farmer:quit", "farmer:disable", "farmer:destroy"));
    EXPECT_TRUE(w.engine.quit_requested());
}

}  // namespace
}  // namespace furrow::engine::testing
