// The services in the game's scenes: the analytics start-up on the splash's services object, the
// tracking gate and the permission step of the ios profile, through the build list, the host and
// the headless runner from a fresh data directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/runner/runner.h"
#include "frontend/AlertMessage.h"
#include "platform/tracking/tracking.h"
#include "scenes/build_list.h"
#include "services/AttPermissionRequest.h"
#include "services/FirebaseAnalyticsHandler.h"
#include "services/FirebaseInitializer.h"
#include "tests/services/services_scene.h"
#include "tests/support/hosted_game.h"
#include "tests/support/temp_dir.h"

namespace furrow::testing {
namespace {

namespace fs = std::filesystem;

// The lines of `file` that hold `text`; none when it does not exist.
std::size_t lines_holding(const fs::path& file, std::string_view text) {
    std::istringstream lines(fs::exists(file) ? test_support::read_file(file) : std::string());
    std::size_t n = 0;
    // A line counts once however often it holds the text, so with one record to a line the result
    // is a number of records.
    for (std::string line; std::getline(lines, line);)
        n += line.find(text) != std::string::npos;
    return n;
}

// One script of scripts/ played by `furrow run` with the game's own build list, from a fresh
// data directory.
struct ScriptRun {
    // The whole run happens in the constructor and in this process, so a built ScriptRun already
    // holds the exit code, both streams and the files the run left behind.
    ScriptRun(const std::string& script, std::vector<std::string> options = {}) {
        // Without the variable the script is looked for under the working directory, so the tests
        // then have to be started from the source root.
        const char* source = std::getenv("FURROW_SOURCE_DIR");
        const fs::path file = fs::path(source ? source : ".") / "tests/services/scripts" / script;
        std::vector<std::string> args{"run", file.string(), "--data", data.path().string()};
        args.insert(args.end(), options.begin(), options.end());
        app::CommandLine cli;
        app::runner::add_run_command(cli);
        std::ostringstream out_stream, err_stream;
        code = cli.run(args, out_stream, err_stream);
        out = out_stream.str();
        err = err_stream.str();
    }
    fs::path file(std::string_view name) const { return data.path() / name; }

    // Being a member, the directory is made before the constructor body passes its path on. It
    // belongs to the run, so its files are read while the ScriptRun is in scope.
    test_support::TempDir data{"furrow-services"};
    int code = -1;
    std::string out, err;
};

TEST(ServicesInTheGame, AFreshRunStartsAnalyticsOnceAndRecordsOneAppOpen) {
    const ScriptRun run("phone_start.furrow");
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    const fs::path events = run.file("analytics.jsonl");
    EXPECT_EQ(lines_holding(events, "\"name\":\"app_open\""), 1u);
    // Both counts come from the same file, so the number of adverts may vary: with two
    // ad_impression records the file must hold three named records, the third being the app_open
    // counted above.
    EXPECT_EQ(lines_holding(events, "\"name\""), 1u + lines_holding(events, "\"name\":\"ad_impression\""))
        << "besides the start-up advert's payment, nothing else";
}

TEST(ServicesInTheGame, AnUnavailableSdkLogsTheErrorAndRecordsNothing) {
    const ScriptRun run("analytics_unavailable.furrow", {"--analytics-unavailable"});
    ASSERT_EQ(run.code, 0) << run.err << run.out;
    // Absence is checked directly because lines_holding gives 0 both for a missing file and for
    // one without a match.
    EXPECT_FALSE(fs::exists(run.file("analytics.jsonl")));
}

TEST(ServicesInTheGame, OnIosTheAnswerToThePromptOpensTheSplashOnce) {
    struct Case {
        std::string script;
        std::string kept;
    };
    // Each answer gets a ScriptRun of its own and so a new data directory; an answer kept by the
    // first run would otherwise still be there in the second.
    for (const Case& c : {Case{"ios_allow.furrow", "AUTHORIZED"}, Case{"ios_deny.furrow", "DENIED"}}) {
        SCOPED_TRACE(c.script);
        const ScriptRun run(c.script, {"--platform", "ios"});
        ASSERT_EQ(run.code, 0) << run.err << run.out;
        EXPECT_EQ(lines_holding(run.file("tracking.json"), c.kept), 1u) << "asked once per install";
        EXPECT_EQ(lines_holding(run.file("analytics.jsonl"), "\"name\":\"app_open\""), 1u);
    }
}

TEST(ServicesInTheGame, TheBuildListPutsTheGateFirstWhereThePlayerIsAsked) {
    struct Case {
        engine::Platform platform;
        std::vector<std::string> scenes;  // by build index
    };
    // Menu and Gameplay keep indices 1 and 2 on both platforms; on ios the gate takes index 0 and
    // the splash moves to 3.
    const Case cases[] = {
        {engine::Platform::android, {"Splash", "Menu", "Gameplay"}},
        {engine::Platform::ios, {"TrackingGate", "Menu", "Gameplay", "Splash"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::platform_name(c.platform)));
        engine::DeviceProfile profile;
        profile.platform = c.platform;
        const engine::BuildList list = scenes::make_build_list(profile);
        std::vector<std::string> names;
        for (const int index : list.indices())
            names.push_back(list.name_of(index));
        EXPECT_EQ(list.indices().size(), c.scenes.size());
        EXPECT_EQ(names, c.scenes);
        // The names alone would not show a hole: indices 0, 1, 2 and 4 would give the same four
        // names, but their last index is 4 and not 3.
        EXPECT_EQ(list.indices().back(), static_cast<int>(c.scenes.size()) - 1) << "no gaps";
    }
}

TEST(ServicesInTheGame, ASplashLoadedAgainKeepsTheFirstServices) {
    test_support::HostedGame game(0);
    game.step();
    game.click("yesButton");  // the cookie question holds the splash
    game.step(300);
    ASSERT_EQ(game.engine().active_scene().name, "Menu");
    FirebaseInitializer* initializer = FirebaseInitializer::Instance.get();
    FirebaseAnalyticsHandler* handler = FirebaseAnalyticsHandler::Instance.get();
    AlertMessage* alert = AlertMessage::Instance.get();
    ASSERT_TRUE(initializer && handler && alert);
    ASSERT_TRUE(handler->isInitialized);

    const std::uint64_t loads = game.engine().scene_loads();
    game.engine().load_scene("Splash");
    // No click this time: the second splash has to reach the menu unaided within these 300 frames,
    // or 5 seconds.
    game.step(300);
    EXPECT_EQ(game.engine().scene_loads(), loads + 2) << "the splash, then the menu again";
    EXPECT_EQ(game.engine().active_scene().name, "Menu");
    EXPECT_EQ(game.engine().find_objects("Services").size(), 1u) << "the copy removed itself";
    EXPECT_EQ(FirebaseInitializer::Instance.get(), initializer);
    EXPECT_EQ(FirebaseAnalyticsHandler::Instance.get(), handler);
    EXPECT_EQ(AlertMessage::Instance.get(), alert);
    // The file covers both passes through the splash, so a second start-up of analytics would show
    // here as a second record.
    EXPECT_EQ(lines_holding(game.engine().system<engine::Device>().data_dir() / "analytics.jsonl", "app_open"), 1u);
}

TEST(ServicesInTheGame, OnIosThePermissionStepEndsOnTheSplashsFirstFrameAfterAnAnswer) {
    for (const engine::Platform platform : {engine::Platform::ios, engine::Platform::android}) {
        SCOPED_TRACE(std::string(engine::platform_name(platform)));
        test_support::HostedGame game(0, [platform](engine::DeviceProfile& p) { p.platform = platform; });
        // Kept alive, as the ad manager beside the permission step is.
        engine::Object& listener = game.engine().create_object("AdsListener");
        game.engine().keep_alive(listener);
        Subscriber& heard = listener.add_component<Subscriber>();
        AttPermissionRequest::OnAttCompleted.connect<&Subscriber::Heard>(heard);

        game.step(30);
        auto& tracking = game.engine().system<engine::TrackingAuthorization>();
        EXPECT_EQ(tracking.answer_prompt(true), platform == engine::Platform::ios) << "only ios asks";
        // Five frames are enough for the gate to see the answer and for the splash to be built in
        // frame 32, so its button exists when it is clicked after frame 35.
        game.step(5);
        game.click("yesButton");  // the cookie question on the splash
        // Ten seconds, far past the three-second time-out, so a step that raised the event again
        // when its time ran out would be heard twice.
        game.step(600);
        EXPECT_EQ(game.engine().active_scene().name, "Menu");
        const bool ios = platform == engine::Platform::ios;
        EXPECT_EQ(game.named("Services").get_component<AttPermissionRequest>() != nullptr, ios);
        ASSERT_EQ(heard.heard_at.size(), ios ? 1u : 0u);
        // Were the time-out what completed it, the event would come about 180 frames later, near
        // frame 212.
        if (ios) {
            // Answered in frame 30; the gate opens the splash in 31, which is built in 32.
            EXPECT_EQ(heard.heard_at.front(), 32u) << "completed at once, not by the time-out";
        }
    }
}

}  // namespace
}  // namespace furrow::testing
