// Material instances, trails and the current camera.

#include <gtest/gtest.h>

#include "platform/render/render.h"

namespace furrow::engine {
namespace {

// Checks three render components through their own state, with nothing drawn. A change to one
// renderer's material must reach neither its neighbour nor the asset both were built from. A trail
// samples its object's position as the engine steps, so the object is moved before each step. The
// current camera is looked up from the engine and changes as camera objects are switched off and
// on.
TEST(Renderer, MaterialsAreThisRenderersOwnCopies) {
    Engine e;
    const MaterialAsset water = make_material("Water", "blue");
    auto& a = e.create_object("A").add_component<Renderer>("~", Vec2{1, 1}, std::vector{water});
    auto& b = e.create_object("B").add_component<Renderer>("~", Vec2{1, 1}, std::vector{water});
    a.materials()[0]->set_texture_offset("_MainTex", {0.5f, 0});
    EXPECT_EQ(a.materials()[0]->texture_offset("_MainTex"), (Vec2{0.5f, 0}));
    EXPECT_EQ(b.materials()[0]->texture_offset("_MainTex"), (Vec2{}));
    EXPECT_EQ(water->texture_offset("_MainTex"), (Vec2{}));
}

TEST(Trail, MarksWhileEmittingAtItsSpacing) {
    Engine e;
    Object& plough = e.create_object("Plough");
    auto& trail = plough.add_component<TrailEffect>();
    e.step(1.0 / 60);
    // Moves a whole unit with emitting still off, so an empty list shows that distance alone
    // leaves no mark.
    plough.set_position({1, 0, 0});
    e.step(1.0 / 60);
    EXPECT_TRUE(trail.points().empty());
    trail.emitting = true;
    // Four steps give three points: 1.2 is only 0.2 past the mark at 1.0 and is skipped, while 1.6
    // and 3.0 are far enough on.
    for (float x : {1.0f, 1.2f, 1.6f, 3.0f}) {
        plough.set_position({x, 0, 0});
        e.step(1.0 / 60);
    }
    ASSERT_EQ(trail.points().size(), 3u);
    EXPECT_EQ(trail.points().back().x, 3.0f);
}

TEST(Camera, TheMostRecentlyEnabledActiveCameraIsShown) {
    Engine e;
    Object& farmer = e.create_object("Farmer");
    auto& walk = e.create_object("TPCCamera").add_component<Camera>();
    walk.follow = &farmer;
    auto& drive = e.create_object("RccCamera").add_component<Camera>();
    EXPECT_EQ(Camera::current(e), &drive);
    drive.object().set_active(false);
    EXPECT_EQ(Camera::current(e), &walk);
    farmer.set_position({4, 0, 2});
    // No step runs after the farmer moves, so the focus must be read from the followed object at
    // the time of the call.
    EXPECT_EQ(walk.focus(), (Vec3{4, 0, 2}));
    drive.object().set_active(true);
    EXPECT_EQ(Camera::current(e), &drive);
}

}  // namespace
}  // namespace furrow::engine
