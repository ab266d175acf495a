// The scene chain before the menu: the splash's held-back background load, the timed splash, the
// immediate loader, the keep-alive object and the loading percentage.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "frontend/CircularLoading.h"
#include "frontend/KeepAlive.h"
#include "frontend/SceneLoad.h"
#include "frontend/SplashseenChange.h"
#include "frontend/splash.h"
#include "frontend_fixture.h"

namespace furrow::frontend_test {
namespace {

// Adds nothing to the fixture; each test lists its own scenes, with the splash at index 0 and the
// menu as an empty scene to arrive in.
class Boot : public FrontendFixture {};

TEST_F(Boot, SplashHoldsTheLoadedSceneForThreeTenthsOfASecondAfterNinetyPercent) {
    constexpr int kLoadFrames = 20;
    // A fixed load length makes the frame on which the menu appears computable.
    engine.set_async_load_frames(kLoadFrames);
    Scenes({{"Splash", [](engine::Engine& e) { e.create_object("splash").add_component<splash>().sceneName = "Menu"; }},
            {"Menu", nullptr}});
    Start();
    // The load starts in the first frame and climbs to 0.9 over the next kLoadFrames frames.
    int frames = 1;
    // The expected total is 1 + 20 + 18 + 1 = 40 frames; the limit of 200 ends the loop if the
    // menu does not come.
    while (scene() == "Splash" && frames < 200) {
        Step();
        ++frames;
    }
    EXPECT_EQ(scene(), "Menu");
    // 0.9 is read in frame 1 + kLoadFrames; 0.3 s (18 frames) later activation is allowed, and the
    // next frame replaces the splash.
    EXPECT_EQ(frames, 1 + kLoadFrames + Frames(0.3) + 1);
}

TEST_F(Boot, SplashThatNamesNoSceneStays) {
    Scenes(
        {{"Splash", [](engine::Engine& e) { e.create_object("splash").add_component<splash>().sceneName = "Nowhere"; }},
         {"Menu", nullptr}});
    Start();
    // 300 frames, far more than the splash of the test above needs to reach its menu.
    Step(Frames(5));
    EXPECT_EQ(scene(), "Splash");
    EXPECT_TRUE(logs.contains("Cannot load scene 'Nowhere'"));
}

TEST_F(Boot, TimedSplashReachesTheMenuAfterThreeScaledSeconds) {
    struct Case {
        double time_scale;
        double wait;
        const char* scene;
    };
    // Three seconds are 180 frames. 2.98 s rounds to 179 and 3.02 s to 181, one on each side; at
    // scale 0 even 1800 frames must not move the timer.
    const Case cases[] = {{1, 2.98, "Splash"}, {1, 3.02, "Menu"}, {0, 30, "Splash"}};
    Scenes({{"Splash", [](engine::Engine& e) { e.create_object("timer").add_component<SplashseenChange>(); }},
            {"Menu", nullptr}});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.time_scale << ", " << c.wait << " s");
        engine.set_time_scale(c.time_scale);
        // Loads the splash afresh, so each case begins with a new timer, whichever scene the last
        // one ended in.
        Start();
        Step(Frames(c.wait));
        EXPECT_EQ(scene(), c.scene);
    }
}

TEST_F(Boot, SceneLoadPassesStraightThroughAndTheKeptObjectSurvives) {
    Scenes({{"Splash",
             [](engine::Engine& e) {
                 e.create_object("Services").add_component<KeepAlive>();
                 // The control for the kept object: it has no KeepAlive and must go with the
                 // scene.
                 e.create_object("SplashOnly");
                 e.create_object("loader").add_component<SceneLoad>();
             }},
            {"Menu", nullptr}});
    Start();
    // The loader asks for the menu in the splash's first frame, and the change shows after the
    // next one.
    Step();
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(engine.find_objects("Services").size(), 1u);
    EXPECT_TRUE(engine.find_objects("SplashOnly").empty());
    // Loaded again, the splash is built and left at once.
    engine.load_scene(0);
    Step();
    EXPECT_EQ(scene(), "Splash");
    Step();
    EXPECT_EQ(scene(), "Menu");
    EXPECT_EQ(builds["Splash"], 2);
}

class Percentage : public FrontendFixture {
protected:
    // Every text the label shows, frame by frame, until the run has logged its end.
    std::vector<std::string> Run(bool with_label, int max_frames = 400) {
        Scenes({{"Splash", [this, with_label](engine::Engine& e) {
                     auto& loading = e.create_object("CircularLoading").add_component<CircularLoading>();
                     if (with_label)
                         loading.percentText = label = e.create_object("percentText").add_component<engine::Text>();
                 }}});
        Start();
        std::vector<std::string> shown;
        for (int frame = 1; frame <= max_frames; ++frame) {
            // Repeated texts are stored once, except 100%, which is stored for each frame it
            // shows. A final 100% that stood for two frames would therefore push 101% out of the
            // last place but one.
            if (label && (shown.empty() || shown.back() != label->text || label->text == "100%"))
                shown.push_back(label->text);
            // Counted before the check for the end, so the total includes the frame that logs it.
            ++frames_run;
            if (logs.contains("Loading Complete!")) break;
            Step();
        }
        return shown;
    }
    Ref<engine::Text> label;
    int frames_run = 0;
};

TEST_F(Percentage, CountsFromOnePercentPastOneHundredOnceToOneHundred) {
    const std::vector<std::string> shown = Run(true);
    ASSERT_FALSE(shown.empty());
    // One frame of a three-second run is 100 / 180 = 0.56 percent, which rounds up to 1.
    EXPECT_EQ(shown.front(), "1%") << "the first frame's time is counted before it is shown";
    EXPECT_EQ(shown.back(), "100%");
    int above = 0;
    for (const std::string& text : shown)
        if (std::stoi(text) > 100) ++above;
    EXPECT_EQ(above, 1) << testing::PrintToString(shown);
    EXPECT_EQ(shown[shown.size() - 2], "101%");
    EXPECT_NEAR(frames_run, 182, 1) << "about three seconds of frames";
    EXPECT_EQ(logs.count("Loading Complete!"), 1u);
}

// The label reference stays empty here, so Run collects no texts and the log line alone ends it;
// the length must match the run with a label.
TEST_F(Percentage, WithoutALabelItStillLogsTheEnd) {
    Run(false);
    EXPECT_EQ(logs.count("Loading Complete!"), 1u);
    EXPECT_NEAR(frames_run, 182, 1);
}

TEST(PercentLabel, RoundsHalvesToTheEvenNeighbour) {
    struct Case {
        float elapsed;
        const char* label;
    };
    // With a total of 100 the elapsed value is itself the percentage. The halves 0.5 and 2.5 go
    // down to 0 and 2, while 1.5 and 3.5 go up to 2 and 4. The last case shows that the label is
    // not capped at 100, which is how a run can show 101%.
    const Case cases[] = {{0.5f, "0%"}, {0.75f, "1%"}, {1.5f, "2%"}, {2.5f, "2%"}, {3.5f, "4%"}, {100.6f, "101%"}};
    for (const Case& c : cases)
        EXPECT_EQ(CircularLoading::PercentLabel(c.elapsed, 100), c.label) << c.elapsed;
}

}  // namespace
}  // namespace furrow::frontend_test
