// The picture the page draws the farm from: kinds found by the legend's glyphs, a trail's marks
// sent once, a version that stands still while nothing changes, and the scene's clock left out
// of what counts as a change.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/web/picture.h"
#include "platform/render/render.h"
#include "scenes/description.h"

namespace furrow::app::web {
namespace {

using nlohmann::json;

class PictureTest : public ::testing::Test {
protected:
    PictureTest() {
        auto& d = engine.create_object("Description").add_component<scenes::SceneDescription>();
        d.legend = {{".", "green", "grass"}, {"T", "", "tractor"}};
        engine.create_object("Grass").add_component<engine::Renderer>(".", engine::Vec2{10, 8});
        tractor = &engine.create_object("Tractor");
        tractor->add_component<engine::Renderer>("T", engine::Vec2{2.5f, 4}, std::vector{engine::make_material("paint", "red")});
        tractor->set_position({3, 0, -2});
        engine.create_object("Crate").add_component<engine::Renderer>("?");
        trail = &tractor->add_component<engine::TrailEffect>();
        trail->min_spacing = 0.5f;
        engine.step(1.0 / 60);
    }
    json picture(const std::string& key = "", bool whole = false) {
        return json::parse(exporter.picture(engine, ui, key, whole));
    }
    // Drives the tractor north with its plough down, one mark per step.
    void plough(int steps) {
        trail->emitting = true;
        for (int i = 0; i < steps; ++i) {
            tractor->set_position(tractor->position() + engine::Vec3{0, 0, 1});
            engine.step(1.0 / 60);
        }
        trail->emitting = false;
    }

    engine::Engine engine;
    engine::Object* tractor = nullptr;
    engine::TrailEffect* trail = nullptr;
    core::UiView ui;
    PictureExport exporter;
};

TEST_F(PictureTest, EachThingNamesItsKindByTheLegendsGlyph) {
    const json p = picture();
    ASSERT_EQ(p["things"].size(), 3u);
    // [kind, x, z, yaw, width, depth, layer, colour, playing, flags]
    EXPECT_EQ(p["things"][0][0], 0);
    EXPECT_EQ(p["things"][1], json::parse(R"([1, 3.0, -2.0, 0.0, 2.5, 4.0, 0, "red", false, 0])"));
    EXPECT_EQ(p["things"][2][0], -1) << "a glyph the legend does not have";
    EXPECT_EQ(p["legend"][1]["name"], "tractor");
}

TEST_F(PictureTest, ATrailsMarksAreSentOnceAndWholeOnRequest) {
    plough(4);
    json p = picture();
    ASSERT_EQ(p["trails"].size(), 1u);
    EXPECT_EQ(p["trails"][0]["from"], 0);
    const std::size_t first = p["trails"][0]["points"].size();
    EXPECT_EQ(first, trail->points().size() * 2);

    p = picture();
    EXPECT_EQ(p["trails"][0]["from"], trail->points().size());
    EXPECT_TRUE(p["trails"][0]["points"].empty()) << "marks already sent went again";

    plough(2);
    const std::size_t sent = trail->points().size();
    p = picture("", true);
    EXPECT_EQ(p["trails"][0]["from"], 0);
    EXPECT_EQ(p["trails"][0]["points"].size(), sent * 2);
    // The whole picture for a tool leaves the page's own where it was: the new marks still come.
    p = picture();
    EXPECT_EQ(p["trails"][0]["points"].size(), (sent * 2) - first);
}

TEST_F(PictureTest, TheVersionMovesOnlyWhenThePictureOrTheSceneDoes) {
    const auto version = [&](const std::string& key) { return picture(key)["version"].get<std::uint64_t>(); };
    const std::uint64_t v = version("menu");
    engine.step(1.0 / 60);
    EXPECT_EQ(version("menu"), v) << "nothing changed";
    tractor->set_position({3, 0, 0});
    EXPECT_GT(version("menu"), v);
    const std::uint64_t moved = exporter.version();
    EXPECT_GT(version("menu, a button pressed"), moved);
}

TEST(WithoutClock, DropsTheFrameAndTheTimeButNotTheCutscenesTime) {
    const std::string scene =
        R"({"coins":0,"cutscene":{"line":"Dawn","time":1.5},"frame":120,"labels":[],"status":{"timer":"06:00"},"time":2.0})";
    EXPECT_EQ(without_clock(scene), R"({"coins":0,"cutscene":{"line":"Dawn","time":1.5},"labels":[],"status":{"timer":"06:00"}})");
    EXPECT_EQ(without_clock("null"), "null");
}

}  // namespace
}  // namespace furrow::app::web
