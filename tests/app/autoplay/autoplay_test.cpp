// `furrow autoplay` as main() runs it: the whole career from the splash through the menu and its
// shop on the real scenes from a fresh data directory, with and without skipping, in slices, and
// the ways a run stops short; and the same bot stepped frame by frame by a caller of its own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/autoplay/autoplay_command.h"
#include "game/GameManager.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"
#include "tests/support/temp_dir.h"

namespace furrow::app::autoplay {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using test_support::TempDir;

struct Outcome {
    int code = -1;
    std::string out;
    std::string err;
    // The bot's "level ..." lines, in order.
    std::vector<std::string> levels;
    // Its "level ..." and "bought ..." lines, in order.
    std::vector<std::string> events;
    std::string stopped;  // the "stopped: ..." line, if any
};

class AutoplayTest : public ::testing::Test {
protected:
    fs::path data() const { return tmp_.path() / "data"; }
    fs::path log_file() const { return tmp_.path() / "engine.log"; }

    Outcome autoplay(std::vector<std::string> extra = {}, BuildListFactory build_list = {}) {
        CommandLine cli;
        add_autoplay_command(cli, std::move(build_list));
        std::vector<std::string> args{"autoplay", "--data", data().string(), "--log", log_file().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::ostringstream out, err;
        Outcome r;
        r.code = cli.run(args, out, err);
        r.out = out.str();
        r.err = err.str();
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("level ", 0) == 0) r.levels.push_back(line);
            if (line.rfind("level ", 0) == 0 || line.rfind("bought ", 0) == 0) r.events.push_back(line);
            if (line.rfind("stopped: ", 0) == 0) r.stopped = line;
        }
        return r;
    }

    // The store as the next launch would read it.
    engine::PrefsStore saved() const {
        engine::Log log;
        auto opened = engine::PrefsStore::open_strict(data(), log);
        if (!opened.store) throw std::runtime_error(opened.error);
        return std::move(*opened.store);
    }

    void seed_store(std::string_view key, std::int32_t value) const {
        engine::Log log;
        fs::create_directories(data());
        engine::PrefsStore store = engine::PrefsStore::open(data(), log);
        store.set_int(key, value);
        ASSERT_TRUE(store.save());
    }

private:
    TempDir tmp_{"furrow-autoplay"};
};

// The coins a finished level pays by the payout rules: a threshold, the harvester purchase or
// the wheat hand-over completes once and the delayed statistics pay again (2000); the
// irrigation cutscene's end, or a skip of a completing cutscene, pays the statistics at once as
// well (3000).
int payout(int level_number, bool completed_by_skip) {
    constexpr int kIrrigationLevel = 3;
    return level_number == kIrrigationLevel || completed_by_skip ? 3000 : 2000;
}

// "level N completed in S s, coins C": N, S and C.
struct Line {
    int number = 0;
    bool completed = false;
    double seconds = 0;
    int coins = 0;
    bool by_skip = false;
};

Line parse(const std::string& text) {
    Line l;
    std::istringstream in(text);
    std::string word, outcome, unit, coins_word;
    in >> word >> l.number >> outcome >> word >> l.seconds >> unit >> coins_word >> l.coins;
    l.completed = outcome == "completed";
    l.by_skip = text.find("(the skip completed it)") != std::string::npos;
    return l;
}

// "bought a tractor for P coins, coins left C": P, or 0 for another line.
int price_of(const std::string& text) {
    std::istringstream in(text);
    std::string bought, a, tractor, for_word;
    int price = 0;
    in >> bought >> a >> tractor >> for_word >> price;
    return bought == "bought" ? price : 0;
}

// Each level's balance is the last one plus what the rules pay for how it finished, less what the
// shop took since. Returns the coins spent.
int expect_rule_payouts(const std::vector<std::string>& events, int start_coins) {
    int coins = start_coins;
    int spent = 0;
    for (const std::string& text : events) {
        if (const int price = price_of(text)) {
            EXPECT_LE(price, coins) << "bought with coins it did not have: " << text;
            coins -= price;
            spent += price;
            continue;
        }
        const Line l = parse(text);
        EXPECT_TRUE(l.completed) << text;
        coins += payout(l.number, l.by_skip);
        EXPECT_EQ(l.coins, coins) << text;
    }
    return spent;
}

TEST_F(AutoplayTest, WholeCareerFromAFreshInstall) {
    const Outcome r = autoplay();
    ASSERT_EQ(r.code, kExitOk) << r.out << r.err;
    ASSERT_EQ(r.levels.size(), 6u) << r.out;
    for (int n = 0; n < 6; ++n) {
        const Line l = parse(r.levels[static_cast<std::size_t>(n)]);
        EXPECT_EQ(l.number, n + 1) << r.levels[static_cast<std::size_t>(n)];
        EXPECT_TRUE(l.completed) << r.levels[static_cast<std::size_t>(n)];
        EXPECT_FALSE(l.by_skip) << "cutscenes are watched by default";
        // Within the level's time limit (the irrigation level has an hour).
        EXPECT_LT(l.seconds, 360) << r.levels[static_cast<std::size_t>(n)];
    }
    const int spent = expect_rule_payouts(r.events, 0);
    EXPECT_THAT(r.out, HasSubstr("career over"));
    EXPECT_TRUE(r.stopped.empty()) << r.stopped;

    // The shop on the way: the second tractor once two levels have paid for it, then the third.
    EXPECT_THAT(r.events, ::testing::Contains("bought a tractor for 3000 coins, coins left 1000")) << r.out;
    const engine::PrefsStore store = saved();
    EXPECT_EQ(store.get_int("CoinStatus"), 2000 + 2000 + 3000 + 2000 + 2000 + 2000 - spent);
    EXPECT_EQ(store.get_int("BlueTractor"), 1);
    EXPECT_EQ(store.get_int("ActiveTractor"), 2) << "it drives the last one it bought";
    EXPECT_EQ(store.get_int("UnlockedCareerLevel"), 6);
    EXPECT_EQ(store.get_int("SelectedCareerLevel"), 6);
}

TEST_F(AutoplayTest, WholeCareerSkippingCutscenes) {
    const Outcome r = autoplay({"--skip-cutscenes"});
    ASSERT_EQ(r.code, kExitOk) << r.out << r.err;
    ASSERT_EQ(r.levels.size(), 6u) << r.out;
    int expected = -expect_rule_payouts(r.events, 0);
    for (const std::string& text : r.levels) {
        const Line l = parse(text);
        expected += payout(l.number, l.by_skip);
    }
    // The wheat hand-over shows the skip button, and skipping it completes the level.
    EXPECT_TRUE(parse(r.levels[5]).by_skip) << r.levels[5];
    const engine::PrefsStore store = saved();
    EXPECT_EQ(store.get_int("CoinStatus"), expected);
    EXPECT_EQ(store.get_int("UnlockedCareerLevel"), 6);
}

TEST_F(AutoplayTest, LevelsAtATimeResumeFromTheSavedProgress) {
    const Outcome first = autoplay({"--levels", "1"});
    ASSERT_EQ(first.code, kExitOk) << first.out << first.err;
    ASSERT_EQ(first.levels.size(), 1u) << first.out;
    EXPECT_THAT(first.levels[0], StartsWith("level 1 completed in "));
    EXPECT_THAT(first.levels[0], HasSubstr(", coins 2000"));
    {
        const engine::PrefsStore store = saved();
        EXPECT_EQ(store.get_int("CoinStatus"), 2000);
        EXPECT_EQ(store.get_int("UnlockedCareerLevel"), 1);
        // It left for the menu, which chose the next level.
        EXPECT_EQ(store.get_int("SelectedCareerLevel"), 1);
    }
    const Outcome second = autoplay({"--levels", "1"});
    ASSERT_EQ(second.code, kExitOk) << second.out << second.err;
    ASSERT_EQ(second.levels.size(), 1u) << second.out;
    EXPECT_THAT(second.levels[0], StartsWith("level 2 completed in "));
    EXPECT_THAT(second.levels[0], HasSubstr(", coins 4000"));
    EXPECT_EQ(saved().get_int("UnlockedCareerLevel"), 2);
}

TEST_F(AutoplayTest, OnIosItAllowsTrackingAtTheGateAndPlaysOn) {
    const Outcome run = autoplay({"--platform", "ios", "--levels", "1", "--skip-cutscenes"});
    ASSERT_EQ(run.code, kExitOk) << run.out << run.err;
    ASSERT_EQ(run.levels.size(), 1u) << run.out;
    EXPECT_THAT(run.levels[0], StartsWith("level 1 completed in "));
    const std::string log = test_support::read_file(log_file());
    EXPECT_THAT(log, HasSubstr("tracking: the player answered AUTHORIZED"));
    EXPECT_THAT(log, HasSubstr("AUTHORIZED Splash Loading"));
}

TEST_F(AutoplayTest, SkippingTheOpeningCutsceneSavesItsLength) {
    const Outcome watched = autoplay({"--levels", "1"});
    ASSERT_EQ(watched.code, kExitOk) << watched.out;
    std::error_code ec;
    fs::remove_all(data(), ec);
    const Outcome skipped = autoplay({"--levels", "1", "--skip-cutscenes"});
    ASSERT_EQ(skipped.code, kExitOk) << skipped.out;
    ASSERT_EQ(watched.levels.size(), 1u);
    ASSERT_EQ(skipped.levels.size(), 1u);
    // The fireworks run 36 s; skipped, the level is played the same way that much sooner.
    EXPECT_NEAR(parse(watched.levels[0]).seconds - parse(skipped.levels[0]).seconds, 36, 0.5)
        << watched.levels[0] << " / " << skipped.levels[0];
    EXPECT_EQ(parse(skipped.levels[0]).coins, 2000);
}

// The level manager's note that a level was left for the menu lasts as long as the process, as
// on a phone; a test that compares two careers launches the game twice in one.
void new_launch() { GameManager::pp = 0; }

// The bot with no loop of its own, stepped one frame at a time by a caller that owns the clock,
// as the page's animation frames step it.
struct Stepped {
    std::string out;
    AutoplayResult result;
    std::vector<Deed::Kind> deeds;  // each kind in the order it first came
};

// A launch from the first scene on a virtual clock, as `furrow autoplay` makes one, whose caller
// steps the frames.
struct Launch {
    explicit Launch(const fs::path& data_dir) : host(options(data_dir, clock)) {}
    static HostOptions options(const fs::path& data_dir, runner::VirtualClock& clock) {
        HostOptions o;
        o.device.data_dir = data_dir;
        o.start_scene = 0;
        o.wall_clock = &clock;
        return o;
    }
    void step() {
        host.engine().step(runner::kFrameSeconds);
        clock.advance_frame();
    }
    runner::VirtualClock clock{std::chrono::system_clock::now()};
    GameHost host;
};

Stepped step_through(const fs::path& data_dir, const AutoplaySettings& settings) {
    Launch launch(data_dir);
    Autoplayer bot(launch.host, settings);
    std::ostringstream out;
    Stepped s;
    while (bot.before_frame(out)) {
        if (std::find(s.deeds.begin(), s.deeds.end(), bot.last_deed().kind) == s.deeds.end())
            s.deeds.push_back(bot.last_deed().kind);
        launch.step();
    }
    EXPECT_FALSE(bot.before_frame(out)) << "a bot that is done stays done";
    for (const std::string& line : closing_lines(bot.result()))
        out << line << '\n';
    launch.host.shutdown();
    s.out = out.str();
    s.result = bot.result();
    return s;
}

TEST_F(AutoplayTest, SteppedByItsCallerItPlaysTheSameCareer) {
    using Kind = Deed::Kind;
    for (const bool skipping : {false, true}) {
        SCOPED_TRACE(skipping ? "skipping cutscenes" : "watching cutscenes");
        std::error_code ec;
        fs::remove_all(data(), ec);
        new_launch();
        const Outcome played = autoplay(skipping ? std::vector<std::string>{"--skip-cutscenes"} : std::vector<std::string>{});
        ASSERT_EQ(played.code, kExitOk) << played.out << played.err;
        const test_support::TempDir other("furrow-autoplay-stepped");
        AutoplaySettings settings;
        settings.skip_cutscenes = skipping;
        new_launch();
        const Stepped stepped = step_through(other.path(), settings);
        EXPECT_EQ(stepped.out, played.out) << "the same lines, every level's time to the frame";
        EXPECT_TRUE(stepped.result.career_over);
        EXPECT_EQ(test_support::read_file(other.path() / "prefs.txt"), test_support::read_file(data() / "prefs.txt"));
        EXPECT_THAT(stepped.deeds, ::testing::IsSupersetOf({Kind::waited, Kind::tapped, Kind::closed_advert, Kind::steered}));
    }
}

// Given up between frames, the bot lets go of the stick, says why, and the game plays on without it.
TEST_F(AutoplayTest, GivenUpBetweenFramesItLetsGoAndTheGamePlaysOn) {
    Launch launch(data());
    GameHost& host = launch.host;
    Autoplayer bot(host, {});
    std::ostringstream out;
    int frames = 0;
    while (bot.before_frame(out) && bot.last_deed().kind != Deed::Kind::steered && ++frames < 60 * 300)
        launch.step();
    ASSERT_EQ(bot.last_deed().kind, Deed::Kind::steered) << out.str();
    EXPECT_THAT(describe(bot.last_deed()), StartsWith("heading for "));
    EXPECT_TRUE(host.input().horizontal() != 0 || host.input().vertical() != 0);

    bot.give_up("the player took over");
    EXPECT_TRUE(bot.done());
    EXPECT_FALSE(bot.before_frame(out));
    EXPECT_EQ(host.input().horizontal(), 0);
    EXPECT_EQ(host.input().vertical(), 0);
    EXPECT_THAT(closing_lines(bot.result()), ElementsAre("stopped: the player took over"));
    EXPECT_GT(bot.result().game_seconds, 0);
    const double before = host.engine().time();
    for (int i = 0; i < 60; ++i)
        host.engine().step(runner::kFrameSeconds);
    EXPECT_NEAR(host.engine().time() - before, 1.0, 1e-6) << "the level's clock runs on";
    host.shutdown();
}

TEST_F(AutoplayTest, ProgressPastTheStoryLeavesNothingToPlay) {
    seed_store("UnlockedCareerLevel", 6);
    const Outcome r = autoplay();
    EXPECT_EQ(r.code, kExitOk) << r.out << r.err;
    EXPECT_TRUE(r.levels.empty()) << r.out;
    EXPECT_THAT(r.out, HasSubstr("nothing to play"));
}

// Scenes at build index 2 in which a level cannot be won. Their objects have names of their own:
// the bot knows them only through what the scene publishes.
class Countdown : public engine::Component {
public:
    FURROW_COMPONENT(Countdown)
    engine::ObjectRef panel;
    void on_update() override {
        if (engine().time() > 2 && panel) panel->set_active(true);
    }
};
FURROW_NO_HANDLERS(Countdown)

scenes::SceneDescription& hud(engine::Engine& engine, bool with_panels) {
    engine::Object& canvas = engine.create_object("Screen");
    auto& published = engine.create_object("Published").add_component<scenes::SceneDescription>();
    published.level_label = &engine.create_object("Heading", &canvas).add_component<engine::Text>("4");
    if (with_panels) {
        published.completed_panel = &engine.create_object("Hooray", &canvas, false);
        published.failed_panel = &engine.create_object("Alas", &canvas, false);
    }
    return published;
}

BuildListFactory only(engine::SceneBuilder build) {
    return [build](const engine::DeviceProfile&) {
        engine::BuildList list;
        list.add_at(2, "Stub", build);
        return list;
    };
}

TEST_F(AutoplayTest, RunsThatStopShort) {
    struct Case {
        const char* what;
        BuildListFactory scene;
        int code;
        std::vector<std::string> levels;
        std::string stopped;
    };
    const Case cases[] = {
        {"the time runs out",
         only([](engine::Engine& e) {
             const scenes::SceneDescription& published = hud(e, true);
             e.create_object("Clock").add_component<Countdown>().panel = published.failed_panel;
         }),
         kExitFailed,
         {"level 4 failed in 2.0 s, coins 0"},
         "stopped: level 4 ran out of time"},
        {"a farmer with nowhere to go",
         only([](engine::Engine& e) {
             hud(e, true);
             e.create_object("Farmer").add_component<engine::WalkingController>();
         }),
         kExitFailed,
         {},
         "stopped: level 4 stuck after 90.0 s: no progress for 90 s; Farmer at (0.0, 0.0) with nothing"},
        {"a scene without the level panels",
         only([](engine::Engine& e) { hud(e, false); }),
         kExitFailed,
         {},
         "stopped: level 4: the scene publishes no completed or failed panel"},
        {"a scene that publishes nothing",
         only([](engine::Engine& e) { e.create_object("Farmer").add_component<engine::WalkingController>(); }),
         kExitFailed,
         {},
         "stopped: the gameplay scene publishes no description to play it by"},
    };
    for (const Case& c : cases) {
        const Outcome r = autoplay({}, c.scene);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.out << r.err;
        EXPECT_EQ(r.levels, c.levels) << c.what;
        EXPECT_THAT(r.stopped, StartsWith(c.stopped)) << c.what;
    }
}

TEST_F(AutoplayTest, BadCommandLinesAndBuildsAreUsageErrors) {
    const Outcome zero = autoplay({"--levels", "0"});
    EXPECT_EQ(zero.code, kExitUsage);
    EXPECT_THAT(zero.err, HasSubstr("--levels: takes a decimal number from 1"));

    const Outcome no_gameplay = autoplay({}, [](const engine::DeviceProfile&) { return engine::BuildList(); });
    EXPECT_EQ(no_gameplay.code, kExitUsage);
    EXPECT_THAT(no_gameplay.err, HasSubstr("the build list holds no scenes"));
    EXPECT_TRUE(!fs::exists(data()) || fs::is_empty(data())) << "a run that cannot start writes nothing";
    EXPECT_FALSE(fs::exists(log_file())) << "not even its log";
}

// Numbers on the command line are plain decimals in range: anything else is a usage error naming
// the option, not a seed or a count quietly read some other way.
TEST_F(AutoplayTest, NumberOptionsTakeOnlyPlainDecimalsInRange) {
    const struct {
        const char* option;
        const char* range;
        std::vector<const char*> refused;
    } options[] = {
        {"--seed",
         "0 to 18446744073709551615",
         {"-1", "", "010", "0x10", "+5", " 5", "5 ", "1e3", "18446744073709551616", "99999999999999999999999"}},
        {"--levels", "1 to 2147483647", {"-1", "0", "", "010", "0x10", "+1", "2147483648", "1.5"}},
        {"--ram-mb", "0 to 2147483647", {"-1", "-0", "", "010", "0x10", " 12", "2147483648", "1.5"}},
        {"--vram-mb", "0 to 2147483647", {"-1", "", "010", "0x10", "2147483648"}},
    };
    for (const auto& o : options) {
        for (const char* form : o.refused) {
            SCOPED_TRACE(std::string(o.option) + " '" + form + "'");
            const Outcome r = autoplay({o.option, form});
            EXPECT_EQ(r.code, kExitUsage);
            EXPECT_THAT(r.err, StartsWith(std::string(o.option) + ": takes a decimal number from " + o.range +
                                          ", got '" + form + "'\n"));
            EXPECT_EQ(r.out, "");
            EXPECT_FALSE(fs::exists(data())) << "nothing was played";
        }
    }
    const Outcome ok = autoplay({"--seed", "18446744073709551615", "--levels", "1"});
    EXPECT_EQ(ok.code, kExitOk) << ok.err;
    EXPECT_EQ(ok.levels.size(), 1u);
}
}  // namespace
}  // namespace furrow::app::autoplay
