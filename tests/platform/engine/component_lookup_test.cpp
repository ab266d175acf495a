// Finding components by class: the class a component was added as, a class it derives from, and
// misses, each asked more than once since the answers are remembered per class.

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/engine.h"

namespace furrow::engine {
namespace {

struct Implement : Component {
    FURROW_COMPONENT(Implement)
};
// Plough and Sprayer are siblings under Implement: each matches a lookup for Implement, and
// neither matches a lookup for the other.
struct Plough : Implement {
    FURROW_COMPONENT(Plough)
};
struct Sprayer : Implement {
    FURROW_COMPONENT(Sprayer)
};
struct Lamp : Component {
    FURROW_COMPONENT(Lamp)
};
// Being final, it can have no subclasses, so only a component of exactly this class can match.
struct Seal final : Component {
    FURROW_COMPONENT(Seal)
};
FURROW_NO_HANDLERS(Implement)
FURROW_NO_HANDLERS(Plough)
FURROW_NO_HANDLERS(Sprayer)
FURROW_NO_HANDLERS(Lamp)
FURROW_NO_HANDLERS(Seal)

TEST(ComponentLookup, TheFirstComponentThatIsOfTheClassInTheOrderOfAdding) {
    Engine e;
    Object& lamp_first = e.create_object("LampFirst");
    Lamp& lamp = lamp_first.add_component<Lamp>();
    // Added after the lamp, so a lookup for Implement has to pass over a component that does not
    // match before it finds this one.
    Plough& plough = lamp_first.add_component<Plough>();
    Object& mixed = e.create_object("Mixed");
    Sprayer& sprayer = mixed.add_component<Sprayer>();
    Implement& implement = mixed.add_component<Implement>();
    Seal& seal = mixed.add_component<Seal>();
    Object& bare = e.create_object("Bare");
    bare.add_component<Lamp>();

    // The second round repeats every question, misses included, so a wrongly remembered answer
    // shows up under "asked again".
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first asked" : "asked again");
        EXPECT_EQ(lamp_first.get_component<Implement>(), &plough) << "through a subclass";
        EXPECT_EQ(lamp_first.get_component<const Implement>(), &plough);
        EXPECT_EQ(mixed.get_component<Implement>(), &sprayer) << "a subclass added first comes first";
        EXPECT_EQ(mixed.get_component<Plough>(), nullptr) << "a sibling class is no match";
        EXPECT_EQ(mixed.get_component<Sprayer>(), &sprayer);
        EXPECT_EQ(bare.get_component<Implement>(), nullptr);
        // Every component is a Component, so the first one added is the answer.
        EXPECT_EQ(lamp_first.get_component<Component>(), &lamp);
        EXPECT_EQ(mixed.get_component<Seal>(), &seal);
        EXPECT_EQ(lamp_first.get_component<Seal>(), nullptr);
        EXPECT_EQ(component_cast<Implement>(static_cast<Component*>(&implement)), &implement);
        EXPECT_EQ(component_cast<Implement>(nullptr), nullptr);
    }
    // Across objects the order is that of creating the objects, and within an object that of
    // adding: the plough from the first, then the sprayer and the implement from the second.
    EXPECT_EQ(e.find_components<Implement>(), (std::vector<Implement*>{&plough, &sprayer, &implement}));
}

TEST(ComponentLookup, AComponentNeverAddedToAnObjectIsStillCastByItsClass) {
    // Plain locals that never went through add_component, so the cast has to learn the class from
    // the component itself.
    Plough loose;
    Seal sealed;
    EXPECT_EQ(component_cast<Implement>(&loose), &loose);
    EXPECT_EQ(component_cast<Lamp>(&loose), nullptr);
    EXPECT_EQ(component_cast<Seal>(&sealed), &sealed);
}

}  // namespace
}  // namespace furrow::engine
