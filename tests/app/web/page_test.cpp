// The game as the browser page plays it, natively: from a fresh install through the cookie
// question and the start-up advert to the menu's coin video, the page's JSON along the way, the
// quit screen, and the page's recording replayed by the runner to the same saved progress; the
// bot playing level 1 in the page, its pace, and the player taking over from it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/runner/runner.h"
#include "app/web/page.h"
#include "game/GameManager.h"
#include "platform/web/web_client.h"
#include "tests/support/temp_dir.h"

namespace furrow::app::web {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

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

    const auto [recording, played] = quit(page);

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

TEST_F(PageTest, PressAndAnswerSayWhyNot) {
    std::unique_ptr<Page> page = open();
    EXPECT_EQ(page->press("NoSuchButton"), "expected an object named 'NoSuchButton', got none");
    EXPECT_EQ(page->answer("allow"), "the phone shows none, which takes no allow");
}

}  // namespace
}  // namespace furrow::app::web
