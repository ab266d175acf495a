// Single live instances: who is in charge, what becomes of a duplicate, and what survives a load.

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
using ::testing::ElementsAreArray;

// Lets two or more components claim one static instance slot in on_create and reads from a journal
// what the policy does to the later claimant. The slot and the policy are static, hence shared by
// the tests: a test resets Instance and sets policy before it creates a Controller. The
// parameterised test puts two claimants on two objects in one frame; the last one follows the
// claim across scene loads and the death of its holder.
constexpr double kFrame = 1.0 / 60.0;

class Controller : public Component {
public:
    FURROW_COMPONENT(Controller)
    static inline Ref<Controller> Instance;
    // Read in on_create, so a test sets it before adding the component.
    static inline SingleInstance policy;

    // Keeps a reference to the journal, which has to outlive the component, its "destroy" line
    // included.
    Controller(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void on_create() override {
        note("create");
        // A false result ends creation here, so a missing "rest" line shows a duplicate that was
        // told to stop. "create" is noted before the claim and appears either way.
        if (!claim_single_instance(*this, Instance, policy)) return;
        note("rest");
    }
    void on_first_frame() override { note("first"); }
    void on_update() override { note("update"); }
    void on_destroy() override { note("destroy"); }

private:
    void note(const std::string& what) { journal_.push_back(label_ + ":" + what); }
    Journal& journal_;
    std::string label_;
};
FURROW_NO_HANDLERS(Controller)

using Duplicate = SingleInstance::Duplicate;

struct DuplicateCase {
    const char* name;
    SingleInstance policy;
    std::vector<std::string> second;  // what the duplicate's component hears over one frame
    bool component_stays, object_stays;
};

class ADuplicate : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(ADuplicate, FollowsItsClassPolicy) {
    const DuplicateCase& c = GetParam();
    // Declared before the engine and so destroyed after it: components can still write during
    // teardown.
    Journal journal;
    Engine e;
    Controller::Instance.reset();
    Controller::policy = c.policy;
    Object& a = e.create_object("A");
    auto& first = a.add_component<Controller>(journal, "first");
    Object& b = e.create_object("B");
    // Held as a Ref because the component may be gone after the step. A Ref to something destroyed
    // tests false, where a plain reference would dangle.
    Ref<Controller> second = &b.add_component<Controller>(journal, "second");
    Ref<Object> b_object = &b;
    // A bystander on the same object: when the policy takes the object, this one goes too, without
    // a first frame.
    b.add_component<Recorder>(journal, "companion");
    e.step(kFrame);
    EXPECT_EQ(Controller::Instance.get(), &first);
    // Lines are matched by how they start, so "second:first" does not count as one of "first".
    EXPECT_THAT(only(journal, "first"), ElementsAre("first:create", "first:rest", "first:first", "first:update"));
    EXPECT_THAT(only(journal, "second"), ElementsAreArray(c.second));
    EXPECT_EQ(static_cast<bool>(second), c.component_stays);
    EXPECT_EQ(static_cast<bool>(b_object), c.object_stays);
    if (!c.object_stays) {
        EXPECT_THAT(only(journal, "companion"),
                    ElementsAre("companion:create", "companion:enable", "companion:disable", "companion:destroy"))
            << "marked with its object before its first frame";
    }
}

// In the written-out policies a "rest" line goes with the second member being true: DestroysItself
// has it although its third member is false.
INSTANTIATE_TEST_SUITE_P(
    Policies, ADuplicate,
    ::testing::Values(
        DuplicateCase{
            "Stays", kClaimWhenAbsent, {"second:create", "second:rest", "second:first", "second:update"}, true, true},
        DuplicateCase{"DestroysItself",
                      {Duplicate::destroys_itself, true, false},
                      {"second:create", "second:rest", "second:destroy"},
                      false,
                      true},
        // The ad controller's way: its remaining creation steps still run.
        DuplicateCase{"DestroysItsObjectAndGoesOn",
                      {Duplicate::destroys_object, true, true},
                      {"second:create", "second:rest", "second:destroy"},
                      false,
                      false},
        // "Destroy this object and stop".
        DuplicateCase{"DestroysItsObjectAndStops",
                      {Duplicate::destroys_object, false, false},
                      {"second:create", "second:destroy"},
                      false,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstance, ARootInstanceSurvivesLoadsAndANewcomerTakesOverOnlyOnceItIsGone) {
    Journal journal;
    Engine e;
    Controller::Instance.reset();
    Controller::policy = {Duplicate::destroys_object, true, true};
    BuildList list;
    list.add("Boot", [&](Engine& engine) { engine.create_object("Ads").add_component<Controller>(journal, "boot"); });
    list.add("Menu", [&](Engine& engine) {
        engine.create_object("Ads").add_component<Controller>(journal, "menu");
        // Not a root: claims, but goes with its scene.
        Object& canvas = engine.create_object("Canvas");
        // Built after the root "Ads", so it finds the slot taken: by "boot" on the first load, by
        // "menu" on the second.
        engine.create_object("Ads", &canvas).add_component<Controller>(journal, "nested");
    });
    e.set_build_list(std::move(list));
    e.load_scene("Boot");
    e.step(kFrame);
    Controller* boot = Controller::Instance.get();
    ASSERT_NE(boot, nullptr);
    e.load_scene("Menu");
    e.step(kFrame);
    EXPECT_EQ(Controller::Instance.get(), boot) << "kept alive, still in charge";
    EXPECT_EQ(e.find_objects("Ads").size(), 1u) << "both newcomers destroyed their objects";

    // Destroying the holder empties the slot without a reset by the test, which lets the next
    // "menu" claim it.
    e.destroy(boot->object());
    e.step(kFrame);
    e.load_scene("Menu");
    e.step(kFrame);
    ASSERT_TRUE(Controller::Instance);
    // Tells "menu" from "nested", whose parent is the canvas.
    EXPECT_EQ(Controller::Instance->object().parent(), nullptr);
    EXPECT_TRUE(Controller::Instance->object().keep_alive());
    // Two components share this label: the first three lines are the duplicate of the first load,
    // the last four the instance of the second.
    EXPECT_THAT(only(journal, "menu"), ElementsAre("menu:create", "menu:rest", "menu:destroy", "menu:create",
                                                   "menu:rest", "menu:first", "menu:update"));
}

}  // namespace
}  // namespace furrow::engine::testing
