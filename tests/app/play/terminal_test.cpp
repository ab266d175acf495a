// The terminal game in a real terminal: tmux runs it, capture-pane reads the screen.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"

namespace {

std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 4096> buf;
        for (std::size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;)
            out.append(buf.data(), n);
        pclose(p);
    }
    return out;
}

// The game as a player starts it, but with its country lookup pointed at a closed local port:
// the lookup fails at once, as it does offline, and no test reaches the internet.
std::string furrow_play() { return quote(FURROW_BINARY) + " play --country-url http://127.0.0.1:9/country"; }

bool have_tmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

// One tmux server of our own, so nothing of the user's sessions is touched.
class Tmux {
public:
    explicit Tmux(const std::string& command, int width = 100, int height = 32) {
        socket_ = "furrow-play-test-" + std::to_string(getpid()) + "-" + std::to_string(++count_);
        // The shell reports the exit status and the terminal modes once the game is gone. Its trap
        // keeps it alive through a Ctrl-C or Ctrl-\ meant for the game, which still gets the
        // default handling a trap with a command leaves to children.
        const std::string script = "trap : INT QUIT; " + command +
                                   "; echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -xE -e '-?icanon' -e '-?echo';"
                                   " sleep 600";
        run("new-session -d -x " + std::to_string(width) + " -y " + std::to_string(height) + " -s play " +
            quote("sh -c " + quote(script)));
    }
    ~Tmux() { run("kill-server"); }

    std::string run(const std::string& args) const {
        return output_of("tmux -L " + socket_ + " " + args + " 2>/dev/null");
    }
    std::string screen() const { return run("capture-pane -p -t play"); }
    // With the escape sequences of colours and attributes.
    std::string screen_with_escapes() const { return run("capture-pane -e -p -t play"); }
    void keys(const std::string& keys) const { run("send-keys -t play " + keys); }

    // Polls until the screen holds `text`; on timeout the test fails with the whole screen.
    bool wait_for(const std::string& text, double seconds = 15) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string s;
        while (std::chrono::steady_clock::now() < end) {
            s = screen();
            if (s.find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << s;
        return false;
    }
    // Quits through the quit question, answered yes; true once the game has exited with 0.
    bool quit() const {
        keys("q");
        if (!wait_for("Quit Furrow?")) return false;
        keys("y");
        return wait_for("EXIT=0");
    }
    // Sends `keys` every fifth of a second until the screen holds `text`.
    bool keep_sending(const std::string& keys, const std::string& text, double seconds = 15) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::string s;
        while (std::chrono::steady_clock::now() < end) {
            s = screen();
            if (s.find(text) != std::string::npos) return true;
            this->keys(keys);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        ADD_FAILURE() << "the screen never showed \"" << text << "\":\n" << s;
        return false;
    }
    // The status line's time left, "05:43", or "" without one.
    std::string time_left() const {
        const std::string s = screen();
        const std::size_t at = s.find("Time ");
        return at == std::string::npos || at > s.find('\n') ? std::string() : s.substr(at + 5, 5);
    }
    // The game's process: the only child of the pane's shell.
    pid_t game_pid() const {
        const std::string shell = run("display -p -t play '#{pane_pid}'");
        return static_cast<pid_t>(std::atoi(output_of("pgrep -P " + std::to_string(std::atoi(shell.c_str()))).c_str()));
    }
    // Normal mode again: the primary screen and a line-editing terminal that echoes.
    void expect_restored() const {
        const std::string s = screen();
        EXPECT_NE(s.find("\nicanon\n"), std::string::npos) << s;
        EXPECT_NE(s.find("\necho\n"), std::string::npos) << s;
        EXPECT_EQ(run("display -p -t play '#{alternate_on}'"), "0\n");
    }

private:
    std::string socket_;
    static inline int count_ = 0;
};

// A first start, as a player meets it: the cookie question answered yes, the start-up advert
// closed, and the menu's privacy notice on screen.
bool past_the_splash(const Tmux& tmux) {
    if (!tmux.wait_for("[y] Yes, allow cookies")) return false;
    tmux.keys("y");
    if (!tmux.wait_for("App-open advert")) return false;
    tmux.keys("Escape");
    return tmux.wait_for("Before you play");
}

TEST(PlayInTmux, TinyFarmKeysQuitAndSignal) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir data("furrow-play-e2e");
    const std::string command = quote(FURROW_PLAY_FIXTURE) + " play --data " + quote(data.path().string()) + " --log " +
                                quote((data.path() / "play.log").string());
    {
        Tmux tmux(command);
        ASSERT_TRUE(tmux.wait_for("Furrow | TinyFarm"));
        ASSERT_TRUE(tmux.wait_for("[k] Skip"));
        tmux.keys("k");
        tmux.keys("n");
        ASSERT_TRUE(tmux.wait_for("The bell rang 1 time(s)"));
        tmux.keys("j");
        tmux.keys("Tab");
        EXPECT_TRUE(tmux.wait_for("[warning] Bell rang")) << "the engine log, in the full log view";
        tmux.keys("Escape");
        ASSERT_TRUE(tmux.quit());
        tmux.expect_restored();
    }
    EXPECT_NE(output_of("cat " + quote((data.path() / "play.log").string())).find("Bell rang"), std::string::npos)
        << "--log keeps every line";
    {
        Tmux tmux(command);
        ASSERT_TRUE(tmux.wait_for("Furrow | TinyFarm"));
        const pid_t pid = tmux.game_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, SIGTERM), 0);
        ASSERT_TRUE(tmux.wait_for("EXIT=143"));
        tmux.expect_restored();
    }
}

std::string prefs_of(const furrow::test_support::TempDir& data) {
    return furrow::test_support::read_file(data.path() / "prefs.txt");
}

struct StopCase {
    const char* name;
    std::string keys;  // what the player types, or empty to send SIG from outside
    int sig;
    bool saves;
};

// Every stop a terminal can send ends the game through its save; a crash only gives the terminal
// back and keeps the last save.
TEST(PlayInTmux, StopSignalsSaveAndEveryEndRestoresTheTerminal) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const StopCase cases[] = {
        {"Ctrl-C", "C-c", SIGINT, true},  {"Ctrl-\\", "'C-\\'", SIGQUIT, true},       {"hang-up", "", SIGHUP, true},
        {"terminate", "", SIGTERM, true}, {"segmentation fault", "", SIGSEGV, false}, {"abort", "", SIGABRT, false},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        const furrow::test_support::TempDir data("furrow-play-e2e");
        Tmux tmux(quote(FURROW_PLAY_FIXTURE) + " play --data " + quote(data.path().string()));
        ASSERT_TRUE(tmux.wait_for("[k] Skip"));
        tmux.keys("k");
        tmux.keys("n");
        ASSERT_TRUE(tmux.wait_for("The bell rang 1 time(s)"));
        if (!c.keys.empty()) {
            tmux.keys(c.keys);
        } else {
            const pid_t pid = tmux.game_pid();
            ASSERT_GT(pid, 0);
            ASSERT_EQ(kill(pid, c.sig), 0);
        }
        ASSERT_TRUE(tmux.wait_for("EXIT=" + std::to_string(128 + c.sig)));
        tmux.expect_restored();
        if (c.saves)
            EXPECT_NE(prefs_of(data).find("int \"BellRings\" 1\n"), std::string::npos) << prefs_of(data);
        else
            EXPECT_EQ(prefs_of(data).find("BellRings"), std::string::npos) << prefs_of(data);
    }
}

// A second game on the same saved progress is refused before its screen is set up, naming the
// first; so is a data directory that could not keep any progress.
TEST(PlayInTmux, SecondGameAndUnusableDirectoryAreRefusedBeforePlay) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir data("furrow-play-e2e");
    const std::string command = quote(FURROW_PLAY_FIXTURE) + " play --data " + quote(data.path().string());
    Tmux first(command);
    ASSERT_TRUE(first.wait_for("Furrow | TinyFarm"));
    const pid_t pid = first.game_pid();
    {
        // A refused game leaves the recording it was asked to write as it was.
        const std::filesystem::path recording = data.path() / "earlier.furrow";
        furrow::test_support::write_file(recording, "frames 1\n");
        // Wide, so the refusal's line with the data directory's path is not wrapped mid-pid.
        Tmux second(command + " --record " + quote(recording.string()), 240, 24);
        ASSERT_TRUE(second.wait_for("EXIT=1"));
        EXPECT_TRUE(second.wait_for("is in use by process " + std::to_string(pid)));
        second.expect_restored();
        EXPECT_EQ(furrow::test_support::read_file(recording), "frames 1\n");
    }
    first.keys("q");
    first.keys("y");
    ASSERT_TRUE(first.wait_for("EXIT=0"));

    furrow::test_support::write_file(data.path() / "file", "not a directory");
    Tmux unusable(quote(FURROW_PLAY_FIXTURE) + " play --data " + quote((data.path() / "file" / "furrow").string()));
    ASSERT_TRUE(unusable.wait_for("EXIT=1"));
    EXPECT_TRUE(unusable.wait_for("is a regular file, not a directory; nothing was played"));
    unusable.expect_restored();
}

// The game from a fresh install, with the keyboard only: the cookie question, the start-up
// advert, the splash, the privacy notice, the career list, a level; the help; quitting through the
// game's own Yes/No alert.
TEST(PlayInTmux, TheGameFromTheSplashToALevel) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir data("furrow-play-e2e");
    const std::string command = furrow_play() + " --data " + quote(data.path().string());
    Tmux tmux(command);
    ASSERT_TRUE(tmux.wait_for("Furrow | Splash"));
    ASSERT_TRUE(past_the_splash(tmux));
    tmux.keys("Down");
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("[p] Play"));
    tmux.keys("p");
    ASSERT_TRUE(tmux.wait_for("1 Plough the field (selected)"));
    EXPECT_TRUE(tmux.wait_for("2 Sow the wheat (locked)"));
    tmux.keys("1");
    tmux.keys("p");
    ASSERT_TRUE(tmux.wait_for("Loading the farm"));
    ASSERT_TRUE(tmux.wait_for("Furrow | Gameplay | Level 1", 20));
    // The game's pause button: the key reaches the game, which stops its clock.
    ASSERT_TRUE(tmux.wait_for("[p] Pause"));
    tmux.keys("p");
    EXPECT_TRUE(tmux.wait_for("| PAUSED"));
    tmux.keys("p");
    tmux.keys("'?'");
    ASSERT_TRUE(tmux.wait_for("Furrow - keys"));
    tmux.keys("Escape");
    tmux.keys("q");
    ASSERT_TRUE(tmux.wait_for("Quit Furrow?"));
    ASSERT_TRUE(tmux.wait_for("[n] No"));
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("EXIT=0"));
    tmux.expect_restored();
}

// The SGR sequences that set a colour on a screen captured with its escapes (tmux writes the
// default colours, 39 and 49, wherever attributes change: those set none).
std::vector<std::string> colour_sequences(const std::string& screen) {
    std::vector<std::string> found;
    static const std::regex sgr("\x1b\\[([0-9;]*)m");
    for (auto it = std::sregex_iterator(screen.begin(), screen.end(), sgr); it != std::sregex_iterator(); ++it) {
        std::stringstream params((*it)[1].str());
        for (std::string p; std::getline(params, p, ';');) {
            const int n = p.empty() ? 0 : std::atoi(p.c_str());
            if ((n >= 30 && n <= 48 && n != 39) || (n >= 90 && n <= 107)) found.push_back(it->str().substr(1));
        }
    }
    return found;
}

// Level 1 as a new player meets it: the objective line says what to do and which way, and it
// changes as the level goes on; the help holds the clock; NO_COLOR sends no colour at all.
TEST(PlayInTmux, LevelOneTellsWhereToGoAndTheHelpHoldsTheClock) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir data("furrow-play-e2e");
    Tmux tmux(furrow_play() + " --start-scene 2 --data " + quote(data.path().string()), 80, 24);
    ASSERT_TRUE(tmux.wait_for("The season begins"));
    EXPECT_FALSE(colour_sequences(tmux.screen_with_escapes()).empty()) << "colour where the terminal has it";
    tmux.keys("k");
    ASSERT_TRUE(tmux.wait_for("Walk to the tractor in the farmyard"));
    EXPECT_TRUE(tmux.wait_for("X \u2191 N 3 m")) << "the way to the boarding spot";
    ASSERT_TRUE(tmux.keep_sending("Up", "The plough is being hitched on"));
    ASSERT_TRUE(tmux.wait_for("Plough the north field"));
    EXPECT_TRUE(tmux.wait_for("X \u2191 N 24 m")) << "the way from the plough to the nearest furrow mark";
    tmux.keys("Up");
    EXPECT_TRUE(tmux.wait_for("The engine is off: [e] Start engine"));
    tmux.keys("e");
    ASSERT_TRUE(tmux.wait_for("Engine on"));
    ASSERT_TRUE(tmux.keep_sending("Up", "N 1"));
    tmux.keys("Space");

    // The clock stands while the help is up, and runs again once it is closed.
    tmux.keys("'?'");
    ASSERT_TRUE(tmux.wait_for("Furrow - keys and map"));
    const std::string held = tmux.time_left();
    ASSERT_FALSE(held.empty()) << tmux.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_EQ(tmux.time_left(), held) << tmux.screen();
    tmux.keys("Escape");
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    EXPECT_NE(tmux.time_left(), held) << tmux.screen();
    tmux.keys("q");
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("EXIT=0"));

    Tmux plain("NO_COLOR=1 " + furrow_play() + " --start-scene 2 --data " + quote(data.path().string()), 80, 24);
    ASSERT_TRUE(plain.wait_for("The season begins"));
    plain.keys("'?'");
    ASSERT_TRUE(plain.wait_for("Tab: the map's legend")) << "at 80 columns the legend is a page of its own";
    plain.keys("Tab");
    ASSERT_TRUE(plain.wait_for("The map"));
    const std::string escaped = plain.screen_with_escapes();
    EXPECT_EQ(colour_sequences(escaped), std::vector<std::string>{}) << escaped;
    plain.keys("Escape");
    plain.keys("q");
    plain.keys("y");
    ASSERT_TRUE(plain.wait_for("EXIT=0"));
}

// A session recorded from the splash through the shop into level 1 replays headless to the same
// saved progress, byte for byte.
TEST(PlayInTmux, ARecordedSessionReplaysToTheSameStore) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir played("furrow-play-e2e"), replayed("furrow-play-e2e");
    const std::string recording = (played.path() / "session.furrow").string();
    Tmux tmux(
        furrow_play() + " --data " + quote(played.path().string()) + " --record " + quote(recording) + " --seed 7", 120,
        40);
    ASSERT_TRUE(past_the_splash(tmux));
    tmux.keys("e");
    ASSERT_TRUE(tmux.wait_for("[t] Tractor shop"));
    tmux.keys("t");
    ASSERT_TRUE(tmux.wait_for("[.] Next tractor"));
    tmux.keys(".");
    ASSERT_TRUE(tmux.wait_for("Blue Workhorse"));
    tmux.keys(",");
    ASSERT_TRUE(tmux.wait_for("Red Farmhand"));
    tmux.keys("e");
    tmux.keys("k");
    ASSERT_TRUE(tmux.wait_for("[p] Play"));
    tmux.keys("p");
    ASSERT_TRUE(tmux.wait_for("1 Plough the field (selected)"));
    tmux.keys("p");
    ASSERT_TRUE(tmux.wait_for("The season begins", 20));
    tmux.keys("k");
    ASSERT_TRUE(tmux.keep_sending("Up", "Plough the north field"));
    tmux.keys("e");
    ASSERT_TRUE(tmux.wait_for("Engine on"));
    tmux.keys("g");
    ASSERT_TRUE(tmux.wait_for("Wheelie held"));
    ASSERT_TRUE(tmux.keep_sending("Up", "N 1"));
    tmux.keys("g");
    tmux.keys("Space");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.keys("'?'");
    ASSERT_TRUE(tmux.wait_for("Furrow - keys and map"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    tmux.keys("Escape");
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("| PAUSED"));
    tmux.keys("c");
    ASSERT_TRUE(tmux.quit());

    const std::string script = furrow::test_support::read_file(recording);
    for (const char* line :
         {"#!furrow run --seed 7 ", "\npress yesButton\n", "\nclose-ad\n", "\npress PrivacyAccept\n",
          "\ntouch Wheeling down\n", "\ntouch Wheeling up\n", "\nbrake on\n", "\nstick 0 1\n", "\nclock +", "\nquit\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
    const std::string replay = quote(FURROW_BINARY) + " run " + quote(recording) + " --data " +
                               quote(replayed.path().string()) + " >/dev/null 2>&1; echo $?";
    EXPECT_EQ(output_of(replay), "0\n");
    EXPECT_EQ(prefs_of(replayed), prefs_of(played));
    EXPECT_NE(prefs_of(played).find("\"SkipTimeline\""), std::string::npos) << prefs_of(played);
}

// The ios profile: the phone's tracking prompt over the gate scene, whose status line the log
// pane folds into one counted line; the player's answer leads on to the splash and the menu.
TEST(PlayInTmux, TheIosGateAsksForTrackingAndTheAnswerOpensTheSplash) {
    if (!have_tmux()) GTEST_SKIP() << "tmux is not installed";
    const furrow::test_support::TempDir data("furrow-play-ios");
    const std::string command = furrow_play() + " --platform ios --data " + quote(data.path().string());
    Tmux tmux(command);
    ASSERT_TRUE(tmux.wait_for("Furrow | TrackingGate"));
    ASSERT_TRUE(tmux.wait_for("to track your activity?"));
    // The engine log, one key away, folds the line logged every frame into one with its count.
    tmux.keys("j");
    tmux.keys("Tab");
    ASSERT_TRUE(tmux.wait_for("Current authorization status: NOT_DETERMINED \u2026 \u00d7"));
    tmux.keys("Escape");
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("Furrow | Splash"));
    ASSERT_TRUE(tmux.wait_for("[y] Yes, allow cookies"));
    tmux.keys("y");
    ASSERT_TRUE(tmux.wait_for("Before you play"));
    ASSERT_TRUE(tmux.quit());
}

}  // namespace
