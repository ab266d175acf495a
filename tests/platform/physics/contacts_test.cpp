// Trigger contacts: who hears enter and leave, in what order, and what the broad phase finds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/physics/physics.h"

namespace furrow::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;
using Journal = std::vector<std::string>;

// Writes each callback as the hearer's name, the event and the other's name, so "Field enter
// Plough" is Field hearing about Plough. The logs in a scene share one journal by reference, so
// its order is the order of the calls across objects, which the tests compare exactly.
struct ContactLog : Component {
    FURROW_COMPONENT(ContactLog)
    explicit ContactLog(Journal& j) : journal(j) {}
    void on_contact_enter(Object& other) override { journal.push_back(object().name() + " enter " + other.name()); }
    void on_contact_leave(Object& other) override { journal.push_back(object().name() + " leave " + other.name()); }
    Journal& journal;
};
FURROW_NO_HANDLERS(ContactLog)

struct Farm {
    Engine engine;
    // Built from engine, so it has to stay declared after it.
    PhysicsWorld& world = engine.add_system<PhysicsWorld>(engine);
    Journal journal;

    void step() { engine.step(Engine::kFixedDeltaTime); }

    // Makes a box volume centred on its object, with no Body, so it counts as static until it is
    // parented under one. The size is the full width: the default 2 reaches 1 unit to each side.
    Object& zone(std::string name, Vec3 at, Vec3 size = {2, 2, 2}) {
        Object& o = engine.create_object(std::move(name));
        o.set_position(at);
        o.add_component<TriggerVolume>(size);
        o.add_component<ContactLog>(journal);
        return o;
    }
    // A body with a sphere volume on a child, as a tractor carries its plough.
    Object& tractor(std::string name, Vec3 at, std::string child = "Plough") {
        Object& t = engine.create_object(std::move(name));
        t.set_position(at);
        t.add_component<Body>();
        // The tractor's own object has no volume. What this log hears comes through the Body,
        // which is told of contacts made by the volumes below it.
        t.add_component<ContactLog>(journal);
        // The child gets no position of its own, so its sphere sits at the tractor's origin and a
        // test places the plough by placing the tractor.
        Object& c = engine.create_object(std::move(child), &t);
        c.add_component<TriggerVolume>(0.5f);
        c.add_component<ContactLog>(journal);
        return t;
    }
};

// One contact gives three calls: one to the object of each volume, and one to the object whose
// Body carries the moving volume.
TEST(Contacts, EnterAndLeaveReachBothSidesAndTheBodyIncludingDisabledComponents) {
    Farm f;
    Object& field = f.zone("Field", {0, 0, 0});
    // A disabled log still has to hear both events; only the volume's own state decides whether
    // there is a contact.
    field.get_component<ContactLog>()->set_enabled(false);
    // The sphere ends at x -4.5 and the box starts at -1, so the first step finds nothing.
    Object& tractor = f.tractor("Tractor", {-5, 0, 0});
    f.step();
    EXPECT_THAT(f.journal, IsEmpty());

    tractor.set_position({0, 0, 0});
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Field enter Plough", "Plough enter Field", "Tractor enter Field"));
    f.journal.clear();
    f.step();
    EXPECT_THAT(f.journal, IsEmpty()) << "a lasting overlap is entered once";

    // The sphere must get more than 1.5 units from the centre to clear the box (1 + 0.5). At 300
    // units a second one step is enough, so the leave is due at the very next step.
    tractor.get_component<Body>()->velocity = {300, 0, 0};
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Field leave Plough", "Plough leave Field", "Tractor leave Field"));
}

TEST(Contacts, InactiveObjectHasNoContactsUntilActivated) {
    Farm f;
    Object& field = f.zone("Field", {0, 0, 0});
    // Switched off before the first step, so the volume has never been in a contact, although the
    // tractor stands right inside it.
    field.set_active(false);
    f.tractor("Tractor", {0, 0, 0});
    f.step();
    f.step();
    EXPECT_THAT(f.journal, IsEmpty());
    // Nothing moves here: activation alone has to bring the enter.
    field.set_active(true);
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Field enter Plough", "Plough enter Field", "Tractor enter Field"));
}

TEST(Contacts, SwitchingAVolumeOffLeavesAtTheNextStep) {
    struct Case {
        const char* what;
        void (*switch_off)(Object& field);
        // Who still hears the leave depends on the way of switching off. With only the volume
        // disabled, Field's log is still on an active object and hears it; with the object
        // deactivated only the tractor's side does; with the object destroyed neither side is
        // told.
        Journal expected;
    };
    const Case cases[] = {
        {"volume disabled",
         [](Object& o) { o.get_component<TriggerVolume>()->set_enabled(false); },
         {"Field leave Plough", "Plough leave Field", "Tractor leave Field"}},
        {"object deactivated", [](Object& o) { o.set_active(false); }, {"Plough leave Field", "Tractor leave Field"}},
        {"object destroyed", [](Object& o) { o.engine().destroy(o); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Farm f;
        Object& field = f.zone("Field", {0, 0, 0});
        Object& tractor = f.tractor("Tractor", {0, 0, 0});
        f.step();
        // Drops the enters, so that the journal holds just what the switching off causes.
        f.journal.clear();
        c.switch_off(field);
        f.step();  // a destroyed object goes at the end of this frame
        f.step();
        EXPECT_EQ(f.journal, c.expected);
        EXPECT_EQ(f.world.stats().overlaps, 0u);
        // The query is asked from the plough's side, which stays active in each case and must not
        // keep a stale partner.
        EXPECT_THAT(f.world.overlapping(*tractor.child(0)->get_component<TriggerVolume>()), IsEmpty());
        // One more step shows that the leave is not told twice.
        f.journal.clear();
        f.step();
        EXPECT_THAT(f.journal, IsEmpty());
    }
}

// Switched off and on again between two steps, a volume leaves its old contacts and enters them
// anew, in that order, whichever slot its new registration gets: it ends inside, as touching()
// says. A slot freed earlier (a volume removed before) is the one a new registration reuses.
TEST(Contacts, AVolumeSwitchedOffAndOnBetweenStepsLeavesFirstAndEndsInside) {
    struct Case {
        const char* what;
        void (*off_and_on)(Object& field);
    };
    const Case cases[] = {
        {"volume disabled and enabled",
         [](Object& o) {
             o.get_component<TriggerVolume>()->set_enabled(false);
             o.get_component<TriggerVolume>()->set_enabled(true);
         }},
        {"object deactivated and activated",
         [](Object& o) {
             o.set_active(false);
             o.set_active(true);
         }},
    };
    for (const bool lower_slot_free : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (lower_slot_free ? ", a lower slot free" : ""));
            Farm f;
            // Created first, so its volume registers before the others, and far enough away to
            // touch nothing. Disabling it later frees a slot lower than Field's.
            Object& early = f.zone("Early", {50, 0, 50});
            Object& tractor = f.tractor("Tractor", {0, 0, 0});
            Object& field = f.zone("Field", {0, 0, 0});
            f.step();
            if (lower_slot_free) {
                early.get_component<TriggerVolume>()->set_enabled(false);
                f.step();
                f.step();
            }
            f.journal.clear();
            // Both changes fall between two steps, so the world meets them together and must not
            // take the volume for one that simply stayed inside.
            c.off_and_on(field);
            f.step();
            // Has to be an ASSERT: the slices below take begin() + 3, which would run past the end
            // of a shorter journal.
            ASSERT_EQ(f.journal.size(), 6u) << ::testing::PrintToString(f.journal);
            // Within each half the order is left open, as it may depend on the slot the volume
            // gets. What is fixed is that the three leaves come before the three enters.
            EXPECT_THAT(Journal(f.journal.begin(), f.journal.begin() + 3),
                        UnorderedElementsAre("Field leave Plough", "Plough leave Field", "Tractor leave Field"));
            EXPECT_THAT(Journal(f.journal.begin() + 3, f.journal.end()),
                        UnorderedElementsAre("Field enter Plough", "Plough enter Field", "Tractor enter Field"));
            // The tractor has no volume itself, so touching() has to count the one on its child.
            EXPECT_TRUE(f.world.touching(tractor, field));
            EXPECT_EQ(f.world.stats().overlaps, 1u);
            f.journal.clear();
            f.step();
            EXPECT_THAT(f.journal, IsEmpty()) << "inside, and it stays so";
        }
    }
}

TEST(Contacts, ADeactivatedBodyLeavesTheStaticSideADestroyedOneIsDropped) {
    Farm f;
    f.zone("Field", {0, 0, 0});
    Object& tractor = f.tractor("Tractor", {0, 0, 0});
    f.step();
    f.journal.clear();
    // Deactivating the tractor takes its child with it, so the logs of both fall silent and only
    // Field is left to hear the leave.
    tractor.set_active(false);
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Field leave Plough"));
    f.journal.clear();
    tractor.set_active(true);
    // Enters the contact again, so that the destruction has a live contact to drop.
    f.step();
    f.engine.destroy(tractor);
    f.journal.clear();
    f.step();
    // The second step is needed because a destroyed object goes only at the end of the frame.
    f.step();
    EXPECT_THAT(f.journal, IsEmpty()) << "the departed object no longer exists";
    EXPECT_EQ(f.world.stats().overlaps, 0u);
}

TEST(Contacts, VolumesOfOneBodyNeverMeetButTwoBodiesDo) {
    Farm f;
    Object& a = f.tractor("A", {0, 0, 0}, "PloughA");
    // Hitch carries no log, so it never speaks for itself, but the others can still name it.
    Object& second = f.engine.create_object("Hitch", &a);
    second.add_component<TriggerVolume>(1.0f);
    f.step();
    EXPECT_THAT(f.journal, IsEmpty());
    // At 0.8 apart the two ploughs touch (0.5 + 0.5) and so do Hitch and PloughB (1.0 + 0.5). The
    // first pair gives four calls and the second three, Hitch being silent. A hears PloughB twice,
    // because a body is told once for each pair of volumes, not once for each object.
    f.tractor("B", {0.8f, 0, 0}, "PloughB");
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("PloughA enter PloughB", "A enter PloughB", "PloughB enter PloughA",
                                       "B enter PloughA", "A enter PloughB", "PloughB enter Hitch", "B enter Hitch"));
}

TEST(Contacts, TeleportedStaticVolumeIsFoundWhereItNowIs) {
    Farm f;
    Object& zone = f.zone("Zone", {100, 0, 100});
    f.tractor("Tractor", {0, 0, 0});
    // Lets the world take in the zone at its first place, so that the move has to update what is
    // already registered.
    f.step();
    EXPECT_THAT(f.journal, IsEmpty());
    // The box now spans x -0.5 to 1.5, around the plough at 0.
    zone.set_position({0.5f, 0, 0});
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Zone enter Plough", "Plough enter Zone", "Tractor enter Zone"));
    f.journal.clear();
    zone.set_position({-100, 0, 0});
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Zone leave Plough", "Plough leave Zone", "Tractor leave Zone"));
}

TEST(Contacts, ReparentingUnderABodyMakesAVolumeMove) {
    Farm f;
    Object& tractor = f.tractor("Tractor", {0, 0, 0});
    Object& seeder = f.zone("Seeder", {0, 0, 10});
    f.zone("Field", {0, 0, 30}, {4, 4, 4});
    f.step();
    // Seeder keeps its offset of 10 from the tractor, so moving the tractor to z 20 puts it at z
    // 30, in the middle of Field. The plough at z 20 stays clear of Field, which starts at 28.
    // While Seeder was static it could not have met Field at all.
    seeder.set_parent(&tractor);
    tractor.set_position({0, 0, 20});
    f.step();
    EXPECT_THAT(f.journal, ElementsAre("Seeder enter Field", "Tractor enter Field", "Field enter Seeder"));
}

// What the world reports against what the shapes say now: every pair of volumes that touch, one
// of them moving with a body and not both with the same one, and no other pair.
struct Overlaps {
    std::vector<std::string> reported, expected;
};

Overlaps overlaps_of(const PhysicsWorld& world, const std::vector<Object*>& holders) {
    Overlaps o;
    for (const Object* a : holders) {
        const auto* va = a->get_component<TriggerVolume>();
        // Each contact shows up twice, as "a|b" from one holder and "b|a" from the other, so a
        // partner missing on one side alone is noticed too.
        for (const Object* other : world.overlapping(*va))
            o.reported.push_back(a->name() + "|" + other->name());
        for (const Object* b : holders) {
            const auto* vb = b->get_component<TriggerVolume>();
            // Only inactive objects are skipped here. For a volume that is merely disabled,
            // touching() has to say no.
            if (a == b || !a->active_in_hierarchy() || !b->active_in_hierarchy()) continue;
            const Body* body_a = va->body();
            const Body* body_b = vb->body();
            if (!body_a && !body_b) continue;
            if (body_a == body_b) continue;
            if (world.touching(*a, *b)) o.expected.push_back(a->name() + "|" + b->name());
        }
    }
    // Sorted because the world's order of partners need not be the order of holders; only the sets
    // are compared.
    std::sort(o.reported.begin(), o.reported.end());
    std::sort(o.expected.begin(), o.expected.end());
    return o;
}

// Only a body coming or going, or a change of parent, moves a volume between static and moving;
// after each of them, and each way a volume moves, the contacts are what the shapes say.
struct Yard {
    Farm f;
    Object& tractor = f.tractor("Tractor", {0, 0, 0});
    Object& plough = *tractor.child(0);
    Object& cart = f.tractor("Cart", {40, 0, 0}, "Crate");
    Object& gate = f.zone("Gate", {20, 0, 0});
    Object& pump = f.engine.create_object("Pump");
    Object& well = f.zone("Well", {0, 0, 31}, {1, 1, 1});
    // The objects that hold volumes, which is why tractor, cart and pump are absent. It is built
    // from the members above and must come after them.
    std::vector<Object*> holders{&plough, cart.child(0), &gate, &well};

    Yard() {
        // The pump is placed before the well is put under it. The well keeps its place at z 31,
        // which makes it 1 unit ahead of the pump, and later cases count on that offset.
        pump.set_position({0, 0, 30});
        well.set_parent(&pump);
    }
};

// One yard goes through the whole table, so each case starts where the one before it ended.
// Moving, adding or removing a case changes the meaning of those after it.
TEST(Contacts, EveryChangeOfPlaceBodyOrParentGivesTheContactsTheShapesSay) {
    struct Case {
        const char* what;
        void (*change)(Yard& y);
        // Each pair is written one way only; the loop below adds its mirror.
        std::vector<std::pair<const char*, const char*>> contacts;  // after three steps
    };
    const Case cases[] = {
        {"a body teleported onto a static volume",
         [](Yard& y) {
             y.tractor.set_position({20, 0, 0});
         },
         {{"Gate", "Plough"}}},
        {"the static volume disabled", [](Yard& y) { y.gate.get_component<TriggerVolume>()->set_enabled(false); }, {}},
        {"and enabled again",
         [](Yard& y) { y.gate.get_component<TriggerVolume>()->set_enabled(true); },
         {{"Gate", "Plough"}}},
        {"its object switched off", [](Yard& y) { y.gate.set_active(false); }, {}},
        {"and on again", [](Yard& y) { y.gate.set_active(true); }, {{"Gate", "Plough"}}},
        {"the parent of a static volume teleported",
         [](Yard& y) {
             // The well is 1 ahead of the pump in z, so it lands at {20, 0, 0}, on the plough. The
             // half turn in the next case swings it to z -2, where its near face at -1.5 is out of
             // the plough's reach at -0.5.
             y.pump.set_position({20, 0, -1});
         },
         {{"Gate", "Plough"}, {"Well", "Plough"}}},
        {"the parent of a static volume turned", [](Yard& y) { y.pump.set_yaw(180); }, {{"Gate", "Plough"}}},
        {"a body disabled and its object moved by code onto another body",
         [](Yard& y) {
             // Crate still moves with the cart's body, so the pair counts even with the plough's
             // own body off.
             y.tractor.get_component<Body>()->set_enabled(false);
             y.tractor.set_position({40, 0, 0});
         },
         {{"Crate", "Plough"}}},
        {"the body enabled again and driven off",
         [](Yard& y) {
             y.tractor.get_component<Body>()->set_enabled(true);
             y.tractor.get_component<Body>()->velocity = {0, 0, 100};
         },
         {}},
        {"a volume taken off its body onto a static volume, static beside it",
         [](Yard& y) {
             y.tractor.get_component<Body>()->velocity = {};
             y.tractor.set_position({20, 0, 0});
             // Plough and Gate now overlap, but neither has a body, so there is no contact to
             // report. Putting Gate under the cart in the next case is enough to bring it, without
             // any movement.
             y.plough.set_parent(nullptr);
         },
         {}},
        {"a static volume put under another body", [](Yard& y) { y.gate.set_parent(&y.cart); }, {{"Gate", "Plough"}}},
        {"a body added to a static volume's object, which drives off",
         [](Yard& y) {
             y.plough.add_component<Body>().velocity = {0, 0, 100};
         },
         {}},
        {"that body stopped and put on another body's volume",
         [](Yard& y) {
             y.plough.get_component<Body>()->velocity = {};
             y.plough.set_position({40, 0, 0});
         },
         {{"Crate", "Plough"}}},
        {"the other body destroyed and its object moved by code",
         [](Yard& y) {
             // Only the Body component is destroyed; the cart's object stays and still carries
             // Crate and Gate. Moving it by 20 takes Gate from x 20 to 40, onto the plough, and
             // Crate away to 60.
             y.f.engine.destroy(*y.cart.get_component<Body>());
             y.cart.set_position({60, 0, 0});
         },
         {{"Gate", "Plough"}}},
        {"a volume added under a moving body",
         [](Yard& y) {
             // Hitch shares the plough's body, so the two never meet each other, though both meet
             // Gate.
             Object& hitch = y.f.engine.create_object("Hitch", &y.plough);
             hitch.add_component<TriggerVolume>(3.0f);
             // Without this the world would report Gate with Hitch while the expected list, built
             // from holders, would lack the pair.
             y.holders.push_back(&hitch);
         },
         {{"Gate", "Hitch"}, {"Gate", "Plough"}}},
    };
    Yard y;
    y.f.step();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(y);
        Overlaps o;
        for (int step = 0; step < 3; ++step) {
            y.f.step();
            o = overlaps_of(y.f.world, y.holders);
            // Checked after each of the three steps, so a contact that is right only after a delay
            // fails as well.
            EXPECT_EQ(o.reported, o.expected) << "step " << step;
        }
        std::vector<std::string> contacts;
        for (const auto& [a, b] : c.contacts) {
            contacts.push_back(std::string(a) + "|" + b);
            contacts.push_back(std::string(b) + "|" + a);
        }
        std::sort(contacts.begin(), contacts.end());
        // o holds the last step's result. Comparing it with the table catches what the check above
        // cannot: the world and touching() being wrong in the same way.
        EXPECT_EQ(o.reported, contacts);
    }
}

// Shapes meeting, touching counting as meeting.
TEST(Contacts, ShapeOverlapTable) {
    struct Shape {
        bool sphere;
        Vec3 size_or_radius;  // box size, or radius in x
        Vec3 at;
        float yaw;
    };
    struct Case {
        const char* what;
        Shape a, b;
        bool touching;
    };
    // Several cases have overlapping bounds but shapes that are apart. The sphere at {1.8, 0, 1.8}
    // is about 1.13 from the box corner at {1, 0, 1}, more than its radius 1. The boxes turned by
    // 45 degrees are about 3.25 apart along the diagonal, where each reaches only 1. In the other
    // direction, a turned box of width 2 has its corner at about 1.41 and meets a sphere that
    // starts at 1.35.
    const Case cases[] = {
        {"sphere touches box face", {false, {2, 2, 2}, {}, 0}, {true, {1, 0, 0}, {2, 0, 0}, 0}, true},
        {"sphere off box face", {false, {2, 2, 2}, {}, 0}, {true, {1, 0, 0}, {2.01f, 0, 0}, 0}, false},
        {"sphere near box corner, boxes of bounds meet",
         {false, {2, 2, 2}, {}, 0},
         {true, {1, 0, 0}, {1.8f, 0, 1.8f}, 0},
         false},
        {"turned box reaches the sphere with its corner",
         {false, {2, 2, 2}, {}, 45},
         {true, {0.2f, 0, 0}, {1.55f, 0, 0}, 0},
         true},
        {"sphere above box", {false, {2, 2, 2}, {}, 0}, {true, {0.5f, 0, 0}, {0, 1.6f, 0}, 0}, false},
        {"spheres touch", {true, {1, 0, 0}, {}, 0}, {true, {1, 0, 0}, {0, 0, 2}, 0}, true},
        {"spheres apart", {true, {1, 0, 0}, {}, 0}, {true, {1, 0, 0}, {0, 0, 2.01f}, 0}, false},
        {"long box turned across another", {false, {8, 1, 1}, {}, 90}, {false, {1, 1, 1}, {0, 0, 3.9f}, 0}, true},
        {"long box not turned", {false, {8, 1, 1}, {}, 0}, {false, {1, 1, 1}, {0, 0, 3.9f}, 0}, false},
        {"turned boxes corner gap", {false, {2, 2, 2}, {}, 45}, {false, {2, 2, 2}, {2.3f, 0, 2.3f}, 45}, false},
        {"boxes stacked apart", {false, {2, 2, 2}, {}, 0}, {false, {2, 2, 2}, {0, 2.1f, 0}, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Farm f;
        auto make = [&](const Shape& s, const char* name) -> Object& {
            Object& o = f.engine.create_object(name);
            o.set_position_and_yaw(s.at, s.yaw);
            // The argument's type picks the shape: a float makes a sphere, a Vec3 a box.
            if (s.sphere)
                o.add_component<TriggerVolume>(s.size_or_radius.x);
            else
                o.add_component<TriggerVolume>(s.size_or_radius);
            return o;
        };
        Object& a = make(c.a, "A");
        Object& b = make(c.b, "B");
        // Asked before any step and with both sides static, so touching() answers from the shapes
        // alone.
        EXPECT_EQ(f.world.touching(a, b), c.touching);
        // The same answer from a step, with one side moving.
        b.add_component<Body>();
        f.step();
        EXPECT_EQ(f.world.stats().overlaps, c.touching ? 1u : 0u);
    }
}

TEST(Contacts, GridFindsWhatBruteForceFindsInTheSameOrderWithFarFewerTests) {
    auto run = [](bool brute) {
        Farm f;
        f.world.set_brute_force(brute);
        // 1600 boxes 1.5 wide, set 3 apart, so there are gaps between them and the tractors both
        // enter and leave as they drive.
        for (int i = 0; i < 40; ++i)
            for (int j = 0; j < 40; ++j)
                f.zone("Z" + std::to_string(i) + "_" + std::to_string(j), {i * 3.0f, 0, j * 3.0f}, {1.5f, 1, 1.5f});
        for (int k = 0; k < 5; ++k) {
            Object& t = f.tractor("T" + std::to_string(k), {k * 7.0f, 0, 0}, "P" + std::to_string(k));
            // Each tractor gets a speed and heading of its own, so they cross the rows at
            // different times.
            t.get_component<Body>()->velocity = {1.5f + k, 0, 4.0f + k};
        }
        std::uint64_t tests = 0;
        for (int s = 0; s < 200; ++s) {
            f.step();
            tests += f.world.stats().narrow_tests;
        }
        return std::pair{f.journal, tests};
    };
    const auto [grid, grid_tests] = run(false);
    const auto [brute, brute_tests] = run(true);
    // Guards the comparison below, which two empty journals would pass.
    EXPECT_GT(grid.size(), 100u);
    // Compares the entries in order too: the grid may save work but must not change who is told
    // first.
    EXPECT_EQ(grid, brute);
    // The grid must need less than a fiftieth of the tests: if it made 1,000, brute force would
    // have to make more than 50,000.
    EXPECT_LT(grid_tests * 50, brute_tests);
}

}  // namespace
}  // namespace furrow::engine
