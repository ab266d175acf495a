// Callback order across frames and scene loads, and tree edits made from callbacks and builders.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "tests/platform/engine/recorder.h"

namespace furrow::engine::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// Steps small worlds frame by frame and compares the callbacks that come out with the exact order
// expected. Recorder components append "label:callback" lines to a Journal, while small component
// types beside them edit the tree, request scenes or throw from inside a callback. World and
// Scenes set up shared scene lists; other tests create their objects directly. Outside a scene
// build, set_active and set_enabled act at once, while destroy and load_scene wait for
// Engine::step. Many tests therefore make an edit, clear the journal, step and read what was
// added.
constexpr double kFrame = 1.0 / 60.0;

struct Opener : Component {
    FURROW_COMPONENT(Opener)
    Ref<Object> target;
    // Runs in the first-frame phase, so the target becomes active when that phase has already
    // begun. The test wires target before stepping; left unset, this would throw as the call in
    // Broken does.
    void on_first_frame() override { target->set_active(true); }
};
FURROW_NO_HANDLERS(Opener)

// Follows a reference nobody wired.
struct Broken : Component {
    FURROW_COMPONENT(Broken)
    Ref<Object> unwired;
    // Following an unassigned Ref throws instead of yielding a null pointer. The engine catches
    // the exception and logs it with the class and callback name.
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
        // The flag is cleared before the toggling because set_enabled(true) calls on_enable again
        // from inside this call. The inner call sees false and returns; with the flag still set it
        // would recurse without end.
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

struct World {
    // Declared before the engine so that it is destroyed after it: members go in reverse order,
    // and recorders still write here while the engine tears down.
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
        // This only queues the load. The builder runs inside the first step, so farmer, hat and
        // shed stay empty until a test has stepped once.
        engine.load_scene(0);
    }
};

TEST(Lifecycle, FirstFrameOfASceneRunsEveryPhaseInOrder) {
    World w;
    // Create and enable come in pairs, farmer before its child hat, while the later phases put hat
    // first because an EarlyRecorder runs earlier. This first step has no physics line; tests that
    // list a later step see physics between the first-frame calls and the updates.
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
    // Activation does the creating itself, outside any frame, so both lines are present before a
    // step. The first-frame call is left to the next step.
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
    // The child's own switch is untouched. Being active in the hierarchy also needs its ancestors
    // on, so switching farmer off is enough to disable hat.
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
    // The contact is delivered by this direct call and not through the per-frame lists, so
    // disabling the component does not stop it. Passing true gives the enter callback, with the
    // other object's name.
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
    // Shed is a newer root than Farmer, but it was not activated, so it has no callbacks to run
    // and leaves no line. Radio precedes stall in the per-frame phases because it was created
    // earlier.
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
    // The list holds indices 0 and 1. A refused load returns false and logs during the call, and
    // it queues nothing, so the next step keeps Farm.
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
    // Ten steps are well past the three the load needs, so the flag alone holds it back. Progress
    // rests at 0.9 meanwhile, and one step after activation is allowed the scene changes.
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
    // Destroying farmer takes its child along. Both get a full last frame in execution order; then
    // disabling goes from parent to child and destruction from child to parent, so a parent's
    // on_destroy runs after its child's.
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
    // Loft's callback runs first, since children are destroyed before parents, and tries to carry
    // a dying object out to a living parent. Barn's callback then tries to bring a living object
    // in. Either move would mix the living tree with the dying one, so both are refused and
    // logged, and Orphan stays a root.
    auto& escape = loft.add_component<Mover>();
    escape.who = &loft;
    escape.to = &survivor;
    auto& adopt = barn.add_component<Mover>();
    adopt.who = &orphan;
    adopt.to = &barn;
    CaptureSink log;
    ScopedSink scoped(e.log(), log);
    e.destroy(barn);
    e.step(kFrame);
    EXPECT_TRUE(survivor.children().empty());
    EXPECT_EQ(orphan.parent(), nullptr);
    EXPECT_TRUE(log.contains("Loft: not moved, it is being destroyed"));
    EXPECT_TRUE(log.contains("Orphan: not moved, Barn is being destroyed"));
    EXPECT_TRUE(e.find_objects("Loft").empty());
    EXPECT_EQ(e.find_objects("Orphan").size(), 1u);
}

TEST(Lifecycle, ObjectMadeUnderTheDyingTreeByADestroyCallbackGoesToo) {
    Engine e;
    e.create_object("Barn").add_component<Dropper>();
    e.destroy(*e.find_objects("Barn").front());
    e.step(kFrame);
    // Straw is made when Barn is already being destroyed, so it outlasts that step as a root
    // without a parent. It goes at the end of the next one.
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
    // Later comes before Opener in creation order, so one pass over a list fixed beforehand could
    // miss it. The engine still has to give it create, enable, first, update and late within this
    // step.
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
    // The two came back behind a, early and then b. Execution order decides first, so early leads
    // although it was created last; creation order then keeps a ahead of b.
    EXPECT_THAT(updates_of(journal), ElementsAre("early:update", "a:update", "b:update"));
}

TEST(Lifecycle, ComponentReenabledInsideItsOwnOnEnableUpdatesOncePerFrame) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    auto& f = e.create_object("F").add_component<Flicker>(journal, "f");
    e.step(kFrame);
    f.set_enabled(false);
    f.flicker_next = true;
    // This call enters on_enable, which clears the flag, disables the component and enables it
    // again, running a second on_enable inside the first. Both calls end with the component
    // enabled, yet it may hold just one place in the update list, or f would update twice a frame.
    f.set_enabled(true);
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(updates_of(journal), ElementsAre("f:update"));
}

// Only physics: one list, and only while running.
struct Drifter : Component {
    FURROW_COMPONENT(Drifter)
    void on_physics_step() override {}
};
FURROW_NO_HANDLERS(Drifter)

TEST(Lifecycle, ListMembershipFollowsTheStateAndTheCallbacksAClassHas) {
    Engine e;
    Object& o = e.create_object("Rock");
    auto& quiet = o.add_component<Quiet>();
    auto& drifter = o.add_component<Drifter>();
    // On an active object the component comes up inside add_component, so it is already enabled
    // and waits in starting for its first frame.
    EXPECT_EQ(quiet.lifecycle(), Lifecycle::starting);
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_EQ(quiet.first_frames, 1);
    EXPECT_EQ(quiet.lifecycle(), Lifecycle::running);
    // Quiet is running but has no update or late callback, so it takes no place in those lists.
    // Drifter has one in the physics list because its class overrides on_physics_step, even with
    // an empty body.
    EXPECT_EQ(e.frame_list_size(kHookUpdate), 0u);
    EXPECT_EQ(e.frame_list_size(kHookLate), 0u);
    EXPECT_EQ(e.frame_list_size(kHookPhysics), 1u);

    drifter.set_enabled(false);
    // The list shrinks inside set_enabled, without a step. Coming back needs both switches:
    // enabled under an inactive object is still idle, and activating the object makes it running
    // at once because its first frame is already behind it.
    EXPECT_EQ(drifter.lifecycle(), Lifecycle::idle);
    EXPECT_EQ(e.frame_list_size(kHookPhysics), 0u);
    o.set_active(false);
    drifter.set_enabled(true);
    EXPECT_EQ(drifter.lifecycle(), Lifecycle::idle) << "enabled, but its object is off";
    o.set_active(true);
    EXPECT_EQ(drifter.lifecycle(), Lifecycle::running);
    EXPECT_EQ(e.frame_list_size(kHookPhysics), 1u);

    Object& later = e.create_object("Later", nullptr, /*active=*/false);
    auto& waiting = later.add_component<Drifter>();
    EXPECT_EQ(waiting.lifecycle(), Lifecycle::attached);
    later.set_active(true);
    later.set_active(false);
    // It goes from attached to created on first activation, and returns to created, not idle,
    // because it had no first frame. It held no place in the physics list, so destroying it below
    // leaves the count at 1, which is drifter's.
    EXPECT_EQ(waiting.lifecycle(), Lifecycle::created) << "switched off before its first frame";
    e.destroy(later);
    e.step(kFrame);
    EXPECT_EQ(e.frame_list_size(kHookPhysics), 1u);
}

TEST(Lifecycle, CallbackErrorsAreLoggedAndTheFrameGoesOn) {
    Journal journal;  // outlives the engine, which records into it while tearing down
    Engine e;
    CaptureSink log;
    ScopedSink scoped(e.log(), log);
    e.create_object("Broken").add_component<Broken>();
    e.create_object("Fine").add_component<Recorder>(journal, "fine");
    e.step(kFrame);
    // The exception ends that one callback, not the frame: the other object still gets its update.
    EXPECT_TRUE(log.contains("Broken.on_update: unassigned reference"));
    EXPECT_THAT(only(journal, "fine:update"), ElementsAre("fine:update"));
}

TEST(Lifecycle, QuitCallbacksRunOnceOnShutdown) {
    World w;
    w.engine.step(kFrame);
    w.journal.clear();
    // Shutdown acts at once, without a step, and puts quit ahead of disable and destroy. The
    // second call adds no lines.
    w.engine.shutdown();
    w.engine.shutdown();
    EXPECT_THAT(only(w.journal, "farmer"), ElementsAre("farmer:quit", "farmer:disable", "farmer:destroy"));
    EXPECT_TRUE(w.engine.quit_requested());
}

// ---------------------------------------------------------------- edits made by callbacks

// Switches its own object on again from on_disable, once.
struct Stubborn : Recorder {
    FURROW_COMPONENT(Stubborn)
    using Recorder::Recorder;
    bool refuse = true;
    void on_disable() override {
        Recorder::on_disable();
        // The flag is spent before the call, so a later deactivation, such as the one at engine
        // teardown, goes through.
        if (std::exchange(refuse, false)) object().set_active(true);
    }
};
FURROW_NO_HANDLERS(Stubborn)

TEST(TreeEdits, AnObjectSwitchedBackOnFromOnDisableEndsActiveWithEveryComponentLive) {
    Journal journal;
    Engine e;
    Object& o = e.create_object("Gate");
    auto& stubborn = o.add_component<Stubborn>(journal, "stubborn");
    auto& plain = o.add_component<Recorder>(journal, "plain");
    Object& child = e.create_object("Latch", &o);
    auto& latch = child.add_component<Recorder>(journal, "latch");
    e.step(kFrame);
    journal.clear();
    // The nested set_active(true) arrives while this call is still switching the object off. The
    // later request wins: both components and the child's must end up live, whether or not they
    // had been disabled yet, and each must update once in the next frame.
    o.set_active(false);
    EXPECT_TRUE(o.active_in_hierarchy());
    EXPECT_TRUE(stubborn.is_active_and_enabled());
    EXPECT_TRUE(plain.is_active_and_enabled());
    EXPECT_TRUE(latch.is_active_and_enabled());
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(updates_of(journal), ElementsAre("stubborn:update", "plain:update", "latch:update"));
}

// Hides its children when enabled; a routine it starts there shows them again as soon as what
// it waits for is ready, at once in its first step when it is ready already.
struct ReadyCheck : Component {
    FURROW_COMPONENT(ReadyCheck)
    bool ready = true;
    void on_enable() override {
        for (Object* child : object().children())
            child->set_active(false);
        // This has to follow the loop above. When ready is true the routine shows the children
        // inside this very call, so hiding them afterwards would leave them switched off with
        // nothing left to show them.
        start_routine("CheckIfRewardReady", check());
    }
    Routine check() {
        // When ready is already true, no wait is reached and the routine finishes in its first
        // step. Otherwise readiness is looked at every two seconds, so a change is noticed at the
        // next check.
        while (!ready)
            co_await wait_real_seconds(2.0);
        for (Object* child : object().children())
            child->set_active(true);
    }
};
FURROW_NO_HANDLERS(ReadyCheck)

TEST(TreeEdits, ChildrenSwitchedOffInOnEnableAndOnInTheFirstStepOfItsRoutineAreLive) {
    for (const bool in_a_scene : {true, false}) {
        Journal journal;
        Engine e;
        Ref<ReadyCheck> check;
        // In a scene load the components come up after the whole tree is built, so on_enable finds
        // Icon and hides it. Run directly, add_component brings ReadyCheck up before Icon exists,
        // and there is nothing to hide yet. The journal must be the same either way.
        auto make = [&](Engine& engine) {
            Object& button = engine.create_object("RewardedBtn");
            check = &button.add_component<ReadyCheck>();
            engine.create_object("Icon", &button).add_component<Recorder>(journal, "icon");
        };
        if (in_a_scene) {
            BuildList list;
            list.add("Shop", make);
            e.set_build_list(std::move(list));
            e.load_scene(0);
        } else {
            make(e);
        }
        e.step(kFrame);
        // The icon was switched off before the walk reached it and on again: it comes up once.
        EXPECT_THAT(journal, ElementsAre("icon:create", "icon:enable", "icon:first", "icon:update", "icon:late"))
            << (in_a_scene ? "built by a scene" : "made outside one");

        // Not ready: hidden until a check finds it ready.
        check->set_enabled(false);
        check->ready = false;
        // Enabling again reruns on_enable, which hides Icon and starts a new routine; with ready
        // false, that routine goes into its wait.
        check->set_enabled(true);
        Object& icon = *e.find_objects("Icon").front();
        EXPECT_FALSE(icon.active_self());
        check->ready = true;
        // 120 steps of 1/60 second make up the 2.0 seconds between two checks, enough for the
        // routine to wake and see ready.
        for (int i = 0; i < 120; ++i)
            e.step(kFrame);
        EXPECT_TRUE(icon.active_in_hierarchy());
        EXPECT_TRUE(icon.get_component<Recorder>()->is_active_and_enabled());
    }
}

// Adds a component to its own object when enabled, once.
struct Summoner : Component {
    FURROW_COMPONENT(Summoner)
    Journal* journal = nullptr;
    void on_enable() override {
        // The lookup keeps a second enabling from adding another Recorder.
        if (!get_component<Recorder>()) object().add_component<Recorder>(*journal, "alert");
    }
};
FURROW_NO_HANDLERS(Summoner)

TEST(TreeEdits, AComponentAddedInOnEnableIsCreatedAndEnabledAtOnce) {
    Journal journal;
    Engine e;
    // Built inactive so that journal can be set first. On an active panel on_enable would run
    // inside add_component, with the pointer still null.
    Object& panel = e.create_object("AlertPanel", nullptr, /*active=*/false);
    panel.add_component<Summoner>().journal = &journal;
    panel.set_active(true);
    // The Recorder is added in the middle of the activation that brings the panel up. It must be
    // created and enabled exactly once, before set_active returns.
    EXPECT_THAT(journal, ElementsAre("alert:create", "alert:enable"));
    e.step(kFrame);
    e.step(kFrame);
    EXPECT_THAT(updates_of(journal), ElementsAre("alert:update", "alert:update")) << "once a frame";
}

// Tries to undo its own destruction.
struct Clinger : Component {
    FURROW_COMPONENT(Clinger)
    void on_destroy() override {
        // The child must still be attached at this point, even though children are destroyed
        // before their parents. The refusal is logged under its name.
        object().find_child("Cellar")->set_active(true);
        engine().keep_alive(object());
    }
};
FURROW_NO_HANDLERS(Clinger)

TEST(TreeEdits, EditsThatCannotBeMadeConsistentAreRefusedWithALine) {
    Engine e;
    CaptureSink log;
    ScopedSink scoped(e.log(), log);
    Object& barn = e.create_object("Barn", nullptr, /*active=*/false);
    Object& loft = e.create_object("Loft", &barn);
    loft.set_parent(&loft);
    barn.set_parent(&loft);
    EXPECT_EQ(barn.parent(), nullptr);
    // One line is for Loft placed under itself, the other for Barn placed under its own child.
    EXPECT_EQ(log.count("it would be its own ancestor"), 2u);
    barn.set_active(true);
    // Cellar starts switched off so that Clinger's set_active(true) asks for a real change.
    e.create_object("Cellar", &barn, /*active=*/false);
    barn.add_component<Clinger>();
    e.destroy(barn);
    e.step(kFrame);
    EXPECT_TRUE(e.find_objects("Barn").empty());
    EXPECT_TRUE(log.contains("Cellar: not switched on, it is being destroyed"));
    EXPECT_TRUE(log.contains("Barn: not kept alive, it is being destroyed"));
}

// ---------------------------------------------------------------- destroying components

TEST(Lifecycle, ADestroyedComponentGoesAtTheEndOfTheFrameAndItsObjectStays) {
    Journal journal;
    Engine e;
    Object& o = e.create_object("Scarecrow");
    o.add_component<Recorder>(journal, "hat");
    auto& coat = o.add_component<Recorder>(journal, "coat");
    e.step(kFrame);
    Ref<Recorder> gone = &coat;
    e.destroy(coat);
    // Marked before its first frame: it never gets one, nor a place in the per-frame lists.
    auto& boots = o.add_component<Recorder>(journal, "boots");
    // The component was created and enabled inside add_component, and the clear below drops those
    // two lines. It is therefore owed disable and destroy, though it gets no first-frame call and
    // no updates.
    e.destroy(boots);
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(only(journal, "coat"),
                ElementsAre("coat:physics", "coat:update", "coat:late", "coat:disable", "coat:destroy"));
    EXPECT_THAT(only(journal, "boots"), ElementsAre("boots:disable", "boots:destroy"));
    EXPECT_FALSE(gone);
    EXPECT_EQ(o.components().size(), 1u);
    journal.clear();
    e.step(kFrame);
    EXPECT_THAT(journal, ElementsAre("hat:physics", "hat:update", "hat:late"));
}

// ---------------------------------------------------------------- edits made while scenes change

// Requests a load from its creation step.
struct Requester : Recorder {
    FURROW_COMPONENT(Requester)
    Requester(Journal& journal, std::string label, std::string next)
        : Recorder(journal, std::move(label)), next_(std::move(next)) {}
    void on_create() override {
        Recorder::on_create();
        // This runs while the engine is still applying the load that made this object. The request
        // is kept for the next frame; acting on it here would tear down a scene that is still
        // coming up.
        engine().load_scene(next_);
    }
    std::string next_;
};
FURROW_NO_HANDLERS(Requester)

// Leaves a new root behind as its scene is torn down.
struct Haunter : Component {
    FURROW_COMPONENT(Haunter)
    Journal* journal = nullptr;
    // A new root appears while the old scene is being removed, so the teardown has to take in
    // objects that did not exist when it began.
    void on_destroy() override { engine().create_object("Ghost").add_component<Recorder>(*journal, "ghost"); }
};
FURROW_NO_HANDLERS(Haunter)

struct Scenes {
    Journal journal;
    Engine engine;
    Ref<Object> radio, lamp;
    Ref<Recorder> fan;

    Scenes() {
        BuildList list;
        list.add("Farm", [this](Engine& e) {
            e.create_object("Barn").add_component<Haunter>().journal = &journal;
            Object& r = e.create_object("Radio");
            r.add_component<Recorder>(journal, "radio");
            e.keep_alive(r);
            radio = &r;
            Object& l = e.create_object("Lamp");
            l.add_component<Recorder>(journal, "lamp");
            fan = &l.add_component<Recorder>(journal, "fan");
            e.keep_alive(l);
            lamp = &l;
        });
        list.add("Market", [this](Engine& e) { e.create_object("Stall").add_component<Recorder>(journal, "stall"); });
        list.add("Fair",
                 [this](Engine& e) { e.create_object("Gate").add_component<Requester>(journal, "gate", "Market"); });
        // Touches what the first scene kept alive.
        list.add("Yard", [this](Engine& e) {
            radio->add_component<Recorder>(journal, "tuner");
            e.create_object("Aerial", radio.get()).add_component<Recorder>(journal, "aerial");
            lamp->set_active(false);
            // The lookup finds the Recorder added first, labelled radio, and not the tuner added
            // above.
            radio->get_component<Recorder>()->set_enabled(false);
        });
        engine.set_build_list(std::move(list));
        engine.load_scene("Farm");
        // Unlike World, this steps once, so Farm is built and the references are set when a test
        // begins. The journal then already holds a frame of lines, which some tests clear.
        engine.step(kFrame);
    }
};

TEST(SceneRules, KeptObjectsTouchedByALaterBuildAreNotFrozen) {
    Scenes s;
    s.journal.clear();
    s.engine.load_scene("Yard");
    s.engine.step(kFrame);
    EXPECT_THAT(only(s.journal, "lamp"), ElementsAre("lamp:disable"));
    EXPECT_THAT(only(s.journal, "fan"), ElementsAre("fan:disable"));
    EXPECT_THAT(only(s.journal, "radio"), ElementsAre("radio:disable"));
    // Tuner and aerial join an object that has been live since Farm. They still need their whole
    // start-up and a full set of calls in the frame that builds Yard, as if they belonged to a new
    // object.
    EXPECT_THAT(only(s.journal, "tuner"), ElementsAre("tuner:create", "tuner:enable", "tuner:first", "tuner:physics",
                                                      "tuner:update", "tuner:late"));
    EXPECT_THAT(only(s.journal, "aerial"), ElementsAre("aerial:create", "aerial:enable", "aerial:first",
                                                       "aerial:physics", "aerial:update", "aerial:late"));
    s.journal.clear();
    s.engine.step(kFrame);
    EXPECT_THAT(updates_of(s.journal), ElementsAre("tuner:update", "aerial:update"));
}

TEST(SceneRules, AnObjectMadeWhileTheSceneIsTornDownGoesWithIt) {
    Scenes s;
    s.engine.load_scene("Market");
    s.engine.step(kFrame);
    // Ghost comes from Barn's on_destroy during this same step and must be gone by its end. Straw,
    // made under a single dying object, is instead given one more step.
    EXPECT_TRUE(s.engine.find_objects("Ghost").empty());
    EXPECT_THAT(only(s.journal, "ghost"), Not(Contains("ghost:update")));
    EXPECT_THAT(s.engine.find_objects("Radio"), Not(IsEmpty())) << "kept objects stay";
}

TEST(SceneRules, ALoadRequestedWhileALoadAppliesWaitsForTheNextFrame) {
    for (const bool background : {false, true}) {
        Scenes s;
        s.journal.clear();
        if (background)
            ASSERT_TRUE(s.engine.load_scene_async("Fair"));
        else
            ASSERT_TRUE(s.engine.load_scene("Fair"));
        // A direct load needs one step and a background load several. The limit of 40 turns a load
        // that does not complete into a failed assertion below instead of an endless loop.
        for (int i = 0; i < 40 && s.engine.active_scene().name != "Fair"; ++i)
            s.engine.step(kFrame);
        ASSERT_EQ(s.engine.active_scene().name, "Fair");
        EXPECT_THAT(only(s.journal, "gate"), ElementsAre("gate:create", "gate:enable", "gate:first", "gate:physics",
                                                         "gate:update", "gate:late"));
        // Gate asked for Market while Fair was being applied. Fair has had its full frame by now,
        // as gate's lines show, and the kept request is applied in this step.
        s.engine.step(kFrame);
        EXPECT_EQ(s.engine.active_scene().name, "Market");
    }
}

TEST(SceneRules, BackgroundLoadsCompleteInTurn) {
    Scenes s;
    s.engine.set_async_load_frames(2);
    auto market = s.engine.load_scene_async("Market");
    auto yard = s.engine.load_scene_async("Yard");
    ASSERT_TRUE(market && yard);
    std::vector<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        s.engine.step(kFrame);
        // A name is recorded only when it differs from the last one, so the result lists scene
        // changes. Three entries in this order mean that Market was active for at least one step
        // before Yard replaced it, and that no earlier scene came back.
        if (seen.empty() || seen.back() != s.engine.active_scene().name) seen.push_back(s.engine.active_scene().name);
    }
    EXPECT_THAT(seen, ElementsAre("Farm", "Market", "Yard"));
    EXPECT_TRUE(market->is_done());
    EXPECT_TRUE(yard->is_done());
    EXPECT_FLOAT_EQ(market->progress(), 1.0f);
}

}  // namespace
}  // namespace furrow::engine::testing
