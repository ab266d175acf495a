// The game as the browser page plays it, natively: from a fresh install through the cookie
// question and the start-up advert to the menu's coin video, the page's JSON along the way, the
// quit screen, and the page's recording replayed by the runner to the same saved progress; the
// bot playing level 1 in the page, its pace, and the player taking over from it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/runner/runner.h"
#include "app/web/page.h"
#include "platform/prefs/prefs_store.h"
#include "game/GameManager.h"
#include "platform/web/web_client.h"
#include "tests/support/temp_dir.h"

namespace furrow::app::web {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::Not;

// No lookup ever leaves the machine: nothing listens on the discard port.
constexpr const char* kQuery = "?seed=3&country-url=http%3A%2F%2F127.0.0.1%3A9%2Fcountry";

// The level manager's note that a level was left for the menu lasts as long as the process, as
// on a phone; these tests launch the game more than once in one.
void new_launch() { GameManager::pp = 0; }

class PageTest : public ::testing::Test {
protected:
    PageTest() { new_launch(); }

    std::unique_ptr<Page> open(const std::string& query = kQuery, std::optional<bool> lock = true) {
        std::string error;
        std::unique_ptr<Page> page = Page::open({query, data.path().string(), lock, true, {}, {}}, error);
        EXPECT_TRUE(page) << error;
        return page;
    }
    // Steps frames until the scene's JSON satisfies `done`; the test fails after `most` frames.
    static json until(Page& page, const std::function<bool(const json&)>& done, int most = 60 * 30,
                      int line = __builtin_LINE()) {
        json scene = json::parse(page.scene_json());
        for (int i = 0; i < most && !done(scene); ++i) {
            page.step();
            scene = json::parse(page.scene_json());
        }
        EXPECT_TRUE(done(scene)) << "waited from line " << line << ":\n" << scene.dump(2);
        return scene;
    }
    static bool has_button(const json& scene, const std::string& name) {
        const auto in = [&](const json& buttons) {
            for (const json& b : buttons)
                if (b["name"] == name && b["pressable"] == true) return true;
            return false;
        };
        return in(scene["buttons"]) || (!scene["panel"].is_null() && in(scene["panel"]["buttons"]));
    }
    // From the splash through the cookie question and the start-up advert to the menu.
    static json to_the_menu(Page& page) {
        until(page, [](const json& s) { return s["overlays"]["cookie_question"] == true; });
        EXPECT_EQ(page.press("yesButton"), "");
        until(page, [](const json& s) { return s["phone"]["screen"] == "advert"; });
        EXPECT_EQ(page.answer("close-ad"), "");
        return until(page, [](const json& s) { return has_button(s, "PrivacyAccept"); });
    }

    // What a visit left once the player quit it, yes to the question.
    struct Visit {
        std::string recording, prefs;
    };
    Visit quit(std::unique_ptr<Page>& page) {
        page->ask_to_quit();
        page->confirm_quit(true);
        EXPECT_EQ(page->quit_state(), QuitState::done);
        Visit visit{page->recording(), test_support::read_file(data.path() / "prefs.txt")};
        page.reset();
        return visit;
    }
    // The saved progress RECORDING leaves when `furrow run` replays it on a fresh store.
    static std::string replayed(const std::string& recording) {
        const test_support::TempDir dir("furrow-page-replay");
        const std::filesystem::path script = dir.path() / "page.furrow";
        test_support::write_file(script, recording);
        new_launch();
        CommandLine cli;
        runner::add_run_command(cli);
        std::ostringstream out, err;
        const std::filesystem::path store = dir.path() / "store";
        EXPECT_EQ(cli.run({"run", script.string(), "--data", store.string()}, out, err), 0) << err.str();
        return test_support::read_file(store / "prefs.txt");
    }

    test_support::TempDir data{"furrow-page"};
};

TEST_F(PageTest, TheMenusCoinVideoPaysAThousandCoinsKeptForTheNextVisit) {
    std::unique_ptr<Page> page = open();
    to_the_menu(*page);
    EXPECT_EQ(page->press("PrivacyAccept"), "");
    json scene = until(*page, [](const json& s) { return has_button(s, "WatchVideoForCoinsmain"); });
    EXPECT_EQ(scene["scene"], "Menu");
    EXPECT_EQ(scene["coins"], 0);

    EXPECT_EQ(page->press("WatchVideoForCoinsmain"), "");
    scene = until(*page, [](const json& s) { return s["phone"]["screen"] == "advert"; });
    EXPECT_EQ(scene["phone"]["advert"]["format"], "rewarded");
    EXPECT_EQ(scene["phone"]["answers"], json::array({"close-ad"}));
    EXPECT_EQ(page->press("WatchVideoForCoinsmain"), "the phone shows advert over the game: answer it first");
    scene = until(*page, [](const json& s) { return s["phone"]["advert"]["rewarded"] == true; });
    EXPECT_EQ(page->answer("close-ad"), "");
    scene = until(*page, [](const json& s) { return s["coins"] == 1000 && s["save"]["synced"] == true; });
    EXPECT_GE(scene["save"]["saves"].get<int>(), 1);

    // The way on: the menu runs again and takes its buttons.
    const std::uint64_t frame = scene["frame"];
    page->step();
    EXPECT_GT(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), frame);
    EXPECT_EQ(page->answer("close-ad"), "the phone shows none, which takes no close-ad");

    const auto saves_told = [&] {
        const json messages = json::parse(page->scene_json())["messages"];
        return std::count(messages.begin(), messages.end(), "Progress saved.");
    };
    const auto told = saves_told();
    page->ask_to_quit();
    page->confirm_quit(true);
    EXPECT_EQ(page->quit_state(), QuitState::done);
    EXPECT_GT(saves_told(), told) << "the last save is told too";
    const std::string recording = page->recording();
    const std::string played = test_support::read_file(data.path() / "prefs.txt");
    page.reset();

    // The recording replays headless to the saved progress the visit left, byte for byte.
    EXPECT_EQ(replayed(recording), played) << recording;

    // The next visit: the coins are there and the cookie question is not asked again.
    std::unique_ptr<Page> again = open();
    scene = until(*again, [](const json& s) { return s["phone"]["screen"] == "advert"; });
    EXPECT_EQ(scene["overlays"]["cookie_question"], false);
    EXPECT_EQ(again->answer("close-ad"), "");
    until(*again, [](const json& s) { return has_button(s, "PrivacyAccept"); });
    EXPECT_EQ(again->press("PrivacyAccept"), "");
    until(*again, [](const json& s) { return s["coins"] == 1000; });
    EXPECT_THAT(recording, HasSubstr("\npress WatchVideoForCoinsmain\n"));
    EXPECT_THAT(recording, HasSubstr("\nclose-ad\n"));
}

TEST_F(PageTest, AnIdleMenuBuildsNoViewUntilSomethingOnItChanges) {
    std::unique_ptr<Page> page = open();
    to_the_menu(*page);
    EXPECT_EQ(page->press("PrivacyAccept"), "");
    until(*page, [](const json& s) { return has_button(s, "ShopButton"); });
    // Settled: the notes have faded and the menu's music plays on.
    for (int i = 0; i < 60 * 5; ++i) {
        page->step();
        page->view();
    }
    const std::uint64_t version = page->view(), built = page->views_built();
    const auto frame = json::parse(page->scene_json())["frame"].get<std::uint64_t>();
    for (int i = 0; i < 60 * 5; ++i) {
        page->step();
        EXPECT_EQ(page->view(), version);
    }
    EXPECT_EQ(page->views_built(), built);
    EXPECT_GT(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), frame + 60 * 4) << "the game steps on";

    // The way on: a press opens the shop, and the next view says so.
    EXPECT_EQ(page->press("ShopButton"), "");
    page->step();
    EXPECT_NE(page->view(), version);
    EXPECT_GT(page->views_built(), built);
    EXPECT_THAT(page->viewed_scene(), HasSubstr("ShopBack"));
    EXPECT_THAT(page->viewed_picture(), HasSubstr("\"version\":" + std::to_string(page->view())));
}

// The bot's visit: level 1 played in the page's own frames, told as messages, recorded as a
// player's inputs, and the page handed back to the player. The lookup is answered on the machine
// at once, as a replay answers it, so both play the same frames.
TEST_F(PageTest, TheBotPlaysLevelOneAndHandsThePageBack) {
    std::unique_ptr<Page> page = open(std::string(kQuery) + "&autoplay&levels=1");
    page->host().engine().system<engine::WebClient>().serve_locally(
        "http://127.0.0.1:9/country",
        [](const std::string&) { return engine::WebResponse{engine::WebResult::success, 200, "DE\n", {}}; });
    json scene = json::parse(page->scene_json());
    EXPECT_EQ(scene["bot"]["playing"], true);
    EXPECT_EQ(scene["bot"]["speed"], 1);
    scene = until(*page, [](const json& s) { return s["bot"]["last"] != ""; });
    EXPECT_EQ(scene["bot"]["last"], "tapped yesButton") << "the cookie question comes first";
    scene = until(*page, [](const json& s) { return s["bot"]["playing"] == false; }, 60 * 400);
    ASSERT_EQ(scene["bot"]["lines"].size(), 1u) << scene["bot"].dump();
    const std::string line = scene["bot"]["lines"][0];
    EXPECT_THAT(line, ::testing::StartsWith("level 1 completed in "));
    EXPECT_THAT(line, ::testing::EndsWith(", coins 2000"));
    EXPECT_EQ(scene["coins"], 2000);
    EXPECT_EQ(scene["scene"], "Menu") << "it stops where the command line's bot stops";
    const std::vector<std::string> messages = scene["messages"];
    EXPECT_THAT(messages, ::testing::Contains("Bot: " + line));
    EXPECT_EQ(messages.back(), "The bot is done: play on by hand");

    // The way on: by hand, at a player's pace, the menu takes the player's buttons.
    scene = until(*page, [](const json& s) { return has_button(s, "ShopButton"); });
    EXPECT_EQ(page->press("ShopButton"), "");
    const std::uint64_t frame = scene["frame"];
    page->animation_frame(0);
    page->animation_frame(100);
    EXPECT_EQ(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), frame + 6);

    const auto [recording, played] = quit(page);
    for (const char* input : {"\npress yesButton\n", "\nclose-ad\n", "\nstick ", "\npress completedMenu\n",
                              "\npress ShopButton\n"})
        EXPECT_NE(recording.find(input), std::string::npos) << "no" << input << "in the recording";
    EXPECT_THAT(played, HasSubstr("\"CoinStatus\" 2000"));

    // Played by the bot or by hand, the visit is a player's: its recording replays to the same store.
    EXPECT_EQ(replayed(recording), played);
}

TEST_F(PageTest, TheBotsPaceAndThePlayerTakingOver) {
    std::unique_ptr<Page> page = open(std::string(kQuery) + "&autoplay&speed=5");
    page->animation_frame(0);
    page->animation_frame(34);
    EXPECT_EQ(json::parse(page->scene_json())["frame"], 2 * 5) << "five frames for each 1/60 s";
    // Behind by six sixtieths, the page steps two of them at the bot's pace and owes no more.
    page->animation_frame(134);
    EXPECT_EQ(json::parse(page->scene_json())["frame"], 4 * 5);
    page->animation_frame(151);
    EXPECT_EQ(json::parse(page->scene_json())["frame"], 5 * 5);
    json scene = until(*page, [](const json& s) { return s["phone"]["screen"] == "advert"; });
    EXPECT_EQ(scene["bot"]["last"], "tapped yesButton");
    const std::uint64_t frame = scene["frame"];

    // Held by the quit question, the bot does nothing either.
    page->ask_to_quit();
    page->animation_frame(184);
    scene = json::parse(page->scene_json());
    EXPECT_EQ(scene["frame"], frame);
    EXPECT_EQ(scene["phone"]["screen"], "advert");
    page->confirm_quit(false);

    // The player's answer is the player's: the bot stops, and the pace is a player's again.
    ASSERT_EQ(page->answer("close-ad"), "");
    scene = json::parse(page->scene_json());
    EXPECT_EQ(scene["bot"]["playing"], false);
    EXPECT_EQ(scene["bot"]["lines"], json::array({"stopped: the player took over"}));
    EXPECT_EQ(scene["phone"]["screen"], "none");
    page->animation_frame(284);
    EXPECT_EQ(json::parse(page->scene_json())["frame"], frame + 6);
    until(*page, [](const json& s) { return has_button(s, "PrivacyAccept"); });
    EXPECT_EQ(page->press("PrivacyAccept"), "");
    scene = until(*page, [](const json& s) { return has_button(s, "ShopButton"); });
    EXPECT_EQ(scene["bot"]["lines"].size(), 1u);
}

// A tab hidden for longer than the bot waits on a game that stands still: it taps nothing while
// away, counts none of it against the game, and plays on once the tab is back.
TEST_F(PageTest, TheBotWaitsOutAHiddenTab) {
    std::unique_ptr<Page> page = open(std::string(kQuery) + "&autoplay");
    json scene = until(*page, [](const json& s) { return s["phone"]["screen"] == "advert"; });
    page->set_hidden(true);
    const std::string last = scene["bot"]["last"];
    for (int i = 0; i < 60 * 90; ++i)
        page->step();
    scene = json::parse(page->scene_json());
    EXPECT_EQ(scene["phone"]["screen"], "background");
    EXPECT_EQ(scene["bot"]["playing"], true) << scene["bot"].dump();
    EXPECT_EQ(scene["bot"]["last"], last);
    page->set_hidden(false);
    scene = until(*page, [](const json& s) { return has_button(s, "ShopButton") || s["bot"]["playing"] == false; });
    EXPECT_EQ(scene["bot"]["playing"], true) << scene["bot"].dump();
    EXPECT_EQ(scene["bot"]["lines"], json::array());
}

TEST_F(PageTest, TheQuitQuestionHoldsTheGameUntilAnsweredAndNoPlaysOn) {
    std::unique_ptr<Page> page = open();
    page->animation_frame(0);
    page->animation_frame(500);
    const std::uint64_t before = json::parse(page->scene_json())["frame"];
    EXPECT_GT(before, 0u);
    page->ask_to_quit();
    EXPECT_EQ(json::parse(page->scene_json())["quit"], "asking");
    page->animation_frame(1000);
    EXPECT_EQ(json::parse(page->scene_json())["frame"], before) << "no frame while the question is up";
    EXPECT_THAT(page->press("yesButton"), HasSubstr("not playing"));
    page->confirm_quit(false);
    page->animation_frame(1100);
    EXPECT_GT(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), before);
    EXPECT_EQ(json::parse(page->scene_json())["quit"], "playing");
}

TEST_F(PageTest, AnotherTabOrABadOptionIsRefusedBeforeAnythingIsWritten) {
    std::string error;
    EXPECT_FALSE(Page::open({kQuery, data.path().string(), false, true, {}, {}}, error));
    EXPECT_THAT(error, HasSubstr("another tab of this site is playing Furrow"));
    EXPECT_FALSE(Page::open({"?ram-mb=-5", data.path().string(), true, true, {}, {}}, error));
    EXPECT_THAT(error, HasSubstr("ram-mb="));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "prefs.txt"));
    EXPECT_FALSE(std::filesystem::exists(data.path() / "prefs.lock"));
}

// The page's keys, stick and fingers reach the game through the play core; hiding the page lets
// go of all of them, and shown again the game runs and takes them.
TEST_F(PageTest, KeysSticksAndFingersReachTheGameAndHidingThePageLetsGoOfThem) {
    std::unique_ptr<Page> page = open();
    to_the_menu(*page);
    const auto controls = [&] { return json::parse(page->controls_json()); };

    // A panel is up (the privacy notice): the arrows walk its buttons; the space bar and the
    // stick still hold.
    EXPECT_TRUE(page->key("ArrowRight", true));
    EXPECT_FALSE(page->key("Shift", true)) << "a key the game has no use for is the browser's";
    EXPECT_TRUE(page->key(" ", true));
    page->stick(0.5f, -0.25f);
    page->step();
    EXPECT_EQ(controls(), json::parse(R"({"steering": 0.5, "throttle": -0.25, "brake": true})"));

    EXPECT_EQ(page->touch("PrivacyAccept", "sideways"), "expected down, up or cancel, got 'sideways'");
    EXPECT_EQ(page->touch("PrivacyAccept", "down"), "");
    EXPECT_EQ(page->touch("PrivacyAccept", "cancel"), "");
    page->step();
    EXPECT_TRUE(has_button(json::parse(page->scene_json()), "PrivacyAccept")) << "slid off: no click";
    EXPECT_EQ(page->touch("PrivacyAccept", "down"), "");
    page->set_hidden(true);
    EXPECT_EQ(page->touch("PrivacyAccept", "up"), "expected a finger on button 'PrivacyAccept', got none")
        << "hidden, the finger was let go";
    page->set_hidden(false);
    page->step();
    EXPECT_EQ(controls(), json::parse(R"({"steering": 0.0, "throttle": 0.0, "brake": false})"));
    EXPECT_TRUE(has_button(json::parse(page->scene_json()), "PrivacyAccept")) << "and it did not click";

    // The way on: frames run, keys and fingers act.
    const std::uint64_t frame = json::parse(page->scene_json())["frame"];
    page->step();
    EXPECT_GT(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), frame);
    EXPECT_TRUE(page->key(" ", true));
    page->step();
    EXPECT_EQ(controls()["brake"], true);
    EXPECT_TRUE(page->key(" ", false));
    EXPECT_EQ(page->touch("PrivacyAccept", "down"), "");
    EXPECT_EQ(page->touch("PrivacyAccept", "up"), "");
    until(*page, [](const json& s) { return has_button(s, "WatchVideoForCoinsmain"); });

    const json frames = json::parse(page->frames_json());
    const auto stepped = frames["frames"].get<std::uint64_t>();
    EXPECT_GT(stepped, 0u);
    EXPECT_EQ(frames["window"].get<std::uint64_t>(), std::min<std::uint64_t>(stepped, 600));
    EXPECT_GE(frames["p99_ms"].get<double>(), 0.0);
    EXPECT_GE(frames["max_ms"].get<double>(), frames["p99_ms"].get<double>());

    // While the quit question is up no input reaches the game; a finger may still come up.
    EXPECT_EQ(page->touch("WatchVideoForCoinsmain", "down"), "");
    page->ask_to_quit();
    EXPECT_FALSE(page->key(" ", true));
    EXPECT_EQ(page->touch("WatchVideoForCoinsmain", "cancel"), "");
    EXPECT_THAT(page->touch("WatchVideoForCoinsmain", "down"), HasSubstr("not playing: it is asking"));
    page->confirm_quit(false);
    EXPECT_TRUE(page->key(" ", true));
}

// In a level no panel is up: the arrow keys held down drive, steering and throttle in one frame.
TEST_F(PageTest, HeldArrowKeysDriveInALevel) {
    std::unique_ptr<Page> page = open(std::string(kQuery) + "&start-scene=2");
    until(*page, [](const json& s) { return s["panel"].is_null() && s["phone"]["screen"] == "none"; });
    EXPECT_TRUE(page->key("ArrowUp", true));
    EXPECT_TRUE(page->key("ArrowLeft", true));
    for (int i = 0; i < 30; ++i)
        page->step();
    const json controls = json::parse(page->controls_json());
    EXPECT_EQ(controls["throttle"], 1.0);
    EXPECT_EQ(controls["steering"], -1.0);
}

// The q key asks on the game's own Yes/No alert, as in the terminal: the game waits; No plays on,
// Yes quits and saves. Neither answer goes into the recording.
TEST_F(PageTest, TheQuitKeyAsksOnTheGamesAlert) {
    std::unique_ptr<Page> page = open();
    to_the_menu(*page);
    for (const char* answer : {"AlertNo", "AlertYes"}) {
        SCOPED_TRACE(answer);
        EXPECT_TRUE(page->key("q", true));
        EXPECT_TRUE(page->key("q", false));
        json scene = json::parse(page->scene_json());
        ASSERT_FALSE(scene["panel"].is_null());
        EXPECT_THAT(scene["panel"].dump(), HasSubstr("Quit Furrow?"));
        const std::uint64_t frame = scene["frame"];
        page->step();
        EXPECT_EQ(json::parse(page->scene_json())["frame"], frame) << "the game waits for the answer";
        EXPECT_EQ(page->press(answer), "");
        page->step();
        if (std::string_view(answer) == "AlertNo") {
            EXPECT_GT(json::parse(page->scene_json())["frame"].get<std::uint64_t>(), frame) << "it runs again";
        }
    }
    EXPECT_EQ(page->quit_state(), QuitState::done);
    EXPECT_THAT(page->recording(), Not(HasSubstr("Alert")));
}

// A press that saves says so in the messages at once, not a frame later, as a page's tests and
// its player read the scene straight after.
TEST_F(PageTest, WhatAPressDidIsInTheMessagesAtOnce) {
    std::unique_ptr<Page> page = open();
    until(*page, [](const json& s) { return s["overlays"]["cookie_question"] == true; });
    EXPECT_EQ(page->press("yesButton"), "");
    const json scene = json::parse(page->scene_json());
    ASSERT_GE(scene["save"]["saves"].get<int>(), 1);
    const json& messages = scene["messages"];
    EXPECT_NE(std::find(messages.begin(), messages.end(), "Progress saved."), messages.end()) << messages.dump();
}

// A save that fails is told on the game's OK alert, as natively; a player who chose to play
// without saving finds it in the messages only, and no alert stops the game each time.
TEST_F(PageTest, AFailedSaveIsAnAlertUnlessThePlayerChoseToPlayWithoutSaving) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "storage kept" : "without saving");
        const test_support::TempDir dir("furrow-page-unsaved");
        std::string error;
        std::unique_ptr<Page> page = Page::open({kQuery, dir.path().string(), true, kept, {}, {}}, error);
        ASSERT_TRUE(page) << error;
        to_the_menu(*page);
        std::filesystem::remove_all(dir.path());
        test_support::write_file(dir.path(), "a file where the data directory was");
        engine::PrefsStore& store = page->host().prefs();
        store.set_int("CoinStatus", 5);
        EXPECT_FALSE(store.save());
        page->step();
        const json scene = json::parse(page->scene_json());
        EXPECT_EQ(scene["panel"].dump().find("Furrow could not save your progress") != std::string::npos, kept)
            << scene["panel"].dump();
        const json& messages = scene["messages"];
        EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const json& m) {
            return m.get<std::string>().starts_with("Progress not saved: ");
        })) << messages.dump();
        std::filesystem::remove(dir.path());
    }
}

TEST_F(PageTest, PressAndAnswerSayWhyNot) {
    std::unique_ptr<Page> page = open();
    EXPECT_EQ(page->press("NoSuchButton"), "expected an object named 'NoSuchButton', got none");
    EXPECT_EQ(page->answer("allow"), "the phone shows none, which takes no allow");
}

}  // namespace
}  // namespace furrow::app::web
