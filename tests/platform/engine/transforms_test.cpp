// World transforms are kept between reads: every way a transform changes must reach the object
// and everything under it, whichever of them was read last.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {
namespace {

// Compares the world transforms that objects keep with ones worked out anew from their local
// values. Each case builds its own Trees, reads every world transform so that there is something
// stale to find, makes one change, and lets expect_fresh hold each object against fresh(). The
// read has to come before the change: without it nothing would be kept yet, and a change that
// failed to reach the subtree would go unnoticed. The last test covers a change of parent, where
// the world place must stay put.
struct World {
    Vec3 position;
    float yaw;
};

// Worked out from the local transforms up the chain each time, keeping nothing.
World fresh(const Object& o) {
    if (!o.parent()) return {o.local_position(), o.local_yaw()};
    const World p = fresh(*o.parent());
    // The offset is turned by the parent's yaw before the parent's position is added, and the yaws
    // add up along the chain: Yard at 20 and Barn at 55 locally put Barn at 75 in the world.
    return {p.position + rotate_yaw(o.local_position(), p.yaw), wrap_degrees(p.yaw + o.local_yaw())};
}

// Two trees: Yard > Barn > Loft > Hook with Shed beside Barn, and Field > Gate.
struct Trees {
    Engine engine;
    // The engine is declared above these references because their initialisers call it, and
    // members are initialised in declaration order.
    Object& yard = engine.create_object("Yard");
    Object& barn = engine.create_object("Barn", &yard);
    Object& loft = engine.create_object("Loft", &barn);
    Object& hook = engine.create_object("Hook", &loft);
    Object& shed = engine.create_object("Shed", &yard);
    Object& field = engine.create_object("Field");
    Object& gate = engine.create_object("Gate", &field);
    // Parents stand before their children. Only objects listed here are read beforehand and
    // checked afterwards.
    std::vector<Object*> all{&yard, &barn, &loft, &hook, &shed, &field, &gate};

    Trees() {
        float yaw = 20;
        Vec3 at{1, 0, 2};
        // Each object gets a different place and a yaw that is not zero, from 20 for Yard to 230
        // for Gate, so a parent's turn shows in its children's positions.
        for (Object* o : all) {
            o->set_local_position(at);
            o->set_local_yaw(yaw);
            at = at + Vec3{1.5f, 0.25f, -0.5f};
            yaw += 35;
        }
    }
    // Reads every world transform, so that each is kept when the change comes.
    void read_all() const {
        for (const Object* o : all) {
            (void)o->position();
            (void)o->forward();
        }
    }
};

// Turns its object a little each frame, as a steering wheel would.
struct Turner : Component {
    FURROW_COMPONENT(Turner)
    void on_update() override { object().set_local_yaw(object().local_yaw() + 30); }
};
FURROW_NO_HANDLERS(Turner)

void expect_fresh(const Trees& t) {
    for (const Object* o : t.all) {
        SCOPED_TRACE(o->name());
        // Calls only local getters and parent(), so the expected value does not rest on the kept
        // ones under test.
        const World w = fresh(*o);
        EXPECT_EQ(o->position(), w.position);
        EXPECT_EQ(o->yaw(), w.yaw);
        EXPECT_EQ(o->forward(), rotate_yaw({0, 0, 1}, w.yaw));
        const Vec3 p{0.5f, 0, -2};
        EXPECT_EQ(o->to_world(p), w.position + rotate_yaw(p, w.yaw));
    }
}

TEST(Transforms, EveryChangeReachesTheObjectAndItsSubtree) {
    struct Case {
        const char* what;
        std::function<void(Trees&)> change;
    };
    const Case cases[] = {
        {"root moved",
         [](Trees& t) {
             t.yard.set_local_position({-4, 0, 9});
         }},
        {"root turned", [](Trees& t) { t.yard.set_local_yaw(-120); }},
        {"middle moved in world terms",
         [](Trees& t) {
             t.barn.set_position({10, 1, -3});
         }},
        {"middle turned in world terms", [](Trees& t) { t.barn.set_yaw(75); }},
        {"middle placed and turned",
         [](Trees& t) {
             t.loft.set_position_and_yaw({3, 0, 3}, 190);
         }},
        {"leaf moved",
         [](Trees& t) {
             t.hook.set_local_position({0, 2, 0});
         }},
        {"middle under another tree", [](Trees& t) { t.barn.set_parent(&t.gate); }},
        {"middle made a root", [](Trees& t) { t.loft.set_parent(nullptr); }},
        {"other tree under the leaf", [](Trees& t) { t.field.set_parent(&t.hook); }},
        {"moved, then read, then its parent moved",
         [](Trees& t) {
             // By the time Barn moves, Loft's own change has been read and settled, so Loft has to
             // go stale a second time.
             t.loft.set_local_yaw(10);
             t.read_all();
             t.barn.set_local_position({0, 0, 7});
         }},
        {"parent moved twice with the subtree read between",
         [](Trees& t) {
             // Only Hook is read between the turns, so the second turn meets some objects that
             // were read since the first and others, such as Shed, that were not.
             t.yard.set_local_yaw(90);
             (void)t.hook.position();
             t.yard.set_local_yaw(-90);
         }},
        {"child made under a parent moved since its last read",
         [](Trees& t) {
             t.shed.set_local_yaw(45);
             Object& peg = t.engine.create_object("Peg", &t.shed);
             peg.set_local_position({1, 0, 1});
             // Adding the new child to the list brings it under expect_fresh.
             t.all.push_back(&peg);
         }},
        {"turned by a component in its frames",
         [](Trees& t) {
             t.barn.add_component<Turner>();
             t.engine.step(1.0 / 60);
             t.engine.step(1.0 / 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trees t;
        t.read_all();
        c.change(t);
        expect_fresh(t);
    }
}

TEST(Transforms, ReparentingKeepsTheWorldPlaceAndTheSubtreeFollowsTheNewParentAfter) {
    Trees t;
    t.read_all();
    const Vec3 hook_before = t.hook.position();
    const float hook_yaw = t.hook.yaw();
    t.loft.set_parent(&t.gate);
    EXPECT_NEAR(t.hook.position().x, hook_before.x, 1e-4f);
    EXPECT_NEAR(t.hook.position().z, hook_before.z, 1e-4f);
    EXPECT_NEAR(t.hook.yaw(), hook_yaw, 1e-3f);
    // Field started at x 8.5, so everything now under it shifts by 41.5 along x.
    t.field.set_local_position({50, 0, 50});
    expect_fresh(t);
    EXPECT_GT(t.hook.position().x, 40) << "the hook went with its new tree";
}

}  // namespace
}  // namespace furrow::engine
