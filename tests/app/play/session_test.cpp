// A game of `furrow play` driven key by key, without a terminal.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/play/glyphs.h"
#include "app/play/play_command.h"
#include "app/play/session.h"
#include "platform/ads/sandbox_ad_network.h"
#include "platform/consent/sandbox_consent.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/tracking/tracking.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"
#include "tests/support/temp_dir.h"
#include "tiny_farm.h"

namespace furrow::app::play {
namespace {

// Drives a whole `furrow play` session in memory: keys go in, frames are stepped by hand, and the
// drawn canvas comes back as text to search. Each session test builds a Game, which loads the tiny
// farm and runs one frame; a test then alternates keys with run(), and calls refresh() when it has
// changed the engine directly, so that the session reads the UI again before it draws. PhoneGame
// adds the device, advert, consent and tracking systems to the same engine, whose answers come
// only as frames pass. The last test runs the command line instead and checks the refusals that
// come before a game starts.
constexpr double kFrame = 1.0 / 30;

// The order of the members matters, as they are built from the top and destroyed from the bottom:
// the sink needs both the log and the engine's log, and the session must be gone before the engine
// it plays. A new member that uses the engine belongs below it.
struct Game {
    LogPane log;
    engine::Engine engine;
    engine::ScopedSink sink{engine.log(), log};
    engine::Input& input = engine.add_system<engine::Input>();
    // Optional so that it can be built late: the constructor's body first gives the engine its
    // build list and a loaded scene.
    std::optional<PlaySession> session;

    // Leaves the game one frame in, with the opening cutscene up. The scene is loaded by its build
    // index, 2, the only one in the tiny farm's list.
    Game() {
        engine.set_build_list(testing::tiny_farm_build_list());
        engine.load_scene(2);
        session.emplace(engine, &log);
        session->advance(kFrame);
    }
    // A name the scene lacks throws from at(0) and fails the test there; if several objects share
    // the name, the first is taken.
    engine::Object& object(const char* name) { return *engine.find_objects(name).at(0); }
    testing::Farmhouse& farmhouse() { return *object("Farmhouse").get_component<testing::Farmhouse>(); }
    // Runs no frame, so what a test checks straight after a press has to be done by the key
    // itself. Effects that need the game's clock want a run() or an advance() first.
    void press(char c) { session->key(key_of(c)); }
    // Only whole frames are run, so the time is rounded up: run(0.5) is at least 15 frames of a
    // thirtieth of a second. Checks close to a time limit need a margin of more than one frame.
    void run(double seconds) {
        for (double t = 0; t < seconds; t += kFrame)
            session->advance(kFrame);
    }
    // Draws what the session last read, on a new canvas and without a frame or a refresh, so
    // looking at the screen does not move the game on.
    std::string screen(int w = 100, int h = 30) {
        Canvas c(w, h);
        session->render(c);
        return c.dump();
    }
};

bool has(const std::string& screen, const std::string& text) { return screen.find(text) != std::string::npos; }

// However low the screen, every line of the help is on one of its pages, and Tab comes round to
// the first page again.
TEST(Session, TheHelpPagesHoldEveryLineOnALowScreen) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{120, 40}, Size{80, 24}, Size{80, 14}, Size{50, 12}}) {
        Game g;
        g.press('?');
        std::string seen;
        const std::string first = g.screen(size.width, size.height);
        std::string page = first;
        // One page: Tab, like any key, closes the help.
        for (int turns = 0; turns < 20; ++turns) {
            seen += page;
            // A help that fits on one page offers no Tab, and a Tab sent there would close it,
            // which the help_open() check at the end would catch.
            if (!has(first, " Tab: ")) break;
            g.session->key(Key::tab);
            page = g.screen(size.width, size.height);
            if (page == first) break;
        }
        EXPECT_EQ(page, first) << size.width << "x" << size.height << ": Tab comes round";
        for (const char* line : {"Arrows or WASD", "Space           brake", "q               quit", "[n] Ring bell",
                                 "The map", "your heading"})
            EXPECT_TRUE(has(seen, line)) << line << " at " << size.width << "x" << size.height << "\n" << seen;
        EXPECT_TRUE(g.session->help_open());
    }
}

TEST(Session, HotkeysClickButtonsAndTheScreenShowsIt) {
    Game g;
    std::string s = g.screen();
    EXPECT_TRUE(has(s, "Furrow | TinyFarm | Time 01:30")) << s;
    EXPECT_TRUE(has(s, "[n] Ring bell")) << s;
    EXPECT_TRUE(has(s, "Progress 50 % [")) << s;
    EXPECT_TRUE(has(s, "Ring the bell")) << s;

    g.press('n');
    EXPECT_EQ(g.farmhouse().rings, 1);
    EXPECT_EQ(g.session->message(), "Pressed Ring bell");
    s = g.screen();
    EXPECT_TRUE(has(s, "The bell rang 1 time(s)")) << "the UI is read again right after the click\n" << s;
    EXPECT_FALSE(has(s, "[warning] Bell rang")) << "the pane holds the player's messages\n" << s;
    g.press('j');
    g.session->key(Key::tab);
    EXPECT_TRUE(has(g.screen(), "[warning] Bell rang")) << "the engine log, one key away\n" << g.screen();
    g.session->key(Key::escape);

    g.press('z');
    EXPECT_EQ(g.session->message(), "No button on key 'z'");
    g.press('N');
    EXPECT_EQ(g.farmhouse().rings, 2) << "shift does not hide a key";
    g.run(3);
    EXPECT_EQ(g.session->message(), "") << "messages fade";

    // Set on the component behind the session's back, with no key or frame in between, so
    // refresh() has to read the buttons again before the screen is checked.
    g.object("Bell").get_component<engine::Button>()->interactable = false;
    g.session->refresh();
    EXPECT_TRUE(has(g.screen(), "[n] Ring bell")) << "it keeps its key while it cannot be clicked";
    g.press('n');
    EXPECT_EQ(g.session->message(), "Ring bell cannot be pressed now");
    EXPECT_EQ(g.farmhouse().rings, 2);
}

// Once the time is up the game's label shows the last frame's negative remainder; the status
// line says 00:00, and the label keeps the game's text.
TEST(Session, TheStatusLineShowsNoTimeLeftOnceTheTimeIsUp) {
    Game g;
    auto& timer = *g.object("TimerTxt").get_component<engine::Text>();
    // Written straight into the game's label to stand for a clock that has run below zero. The
    // session may only change what its own status line shows, so the last check compares the label
    // with this same text.
    timer.text = " -01:-01";
    g.session->refresh();
    Canvas c(100, 30);
    g.session->render(c);
    EXPECT_NE(c.row(0).find("| Time 00:00 "), std::string::npos) << c.dump();
    EXPECT_EQ(timer.text, " -01:-01");
}

TEST(Session, CutsceneOverlayAndSkip) {
    Game g;
    std::string s = g.screen();
    EXPECT_TRUE(has(s, " Morning ")) << s;
    EXPECT_TRUE(has(s, "The rooster crows.")) << s;
    EXPECT_TRUE(has(s, "[k] Skip")) << s;
    g.press('k');
    EXPECT_FALSE(g.session->ui().cutscene);
    s = g.screen();
    EXPECT_FALSE(has(s, "Morning")) << s;
}

TEST(Session, PauseThroughTheGamesOwnButtons) {
    Game g;
    // The same key pauses and resumes: it first finds the scene's pause button and then, with the
    // panel up, the panel's resume button. The time scale shows that the game's own handlers ran,
    // not just that a panel was drawn.
    g.press('p');
    EXPECT_EQ(g.engine.time_scale(), 0);
    std::string s = g.screen();
    EXPECT_TRUE(has(s, " Paused ")) << s;
    EXPECT_TRUE(has(s, "Take a breath")) << s;
    EXPECT_TRUE(has(s, "| PAUSED")) << s;
    EXPECT_TRUE(has(s, "Game (behind the panel)")) << s;
    g.press('n');
    EXPECT_EQ(g.farmhouse().rings, 0) << "only the panel's buttons take keys";
    g.press('p');
    EXPECT_EQ(g.engine.time_scale(), 1);
    EXPECT_FALSE(g.session->ui().panel);

    // Scene keys elsewhere: 'p' still finds the pause and the resume button.
    g.object("Pause").get_component<engine::Button>()->hotkey = 'z';
    g.object("Resume").get_component<engine::Button>()->hotkey = 'c';
    g.session->refresh();
    g.press('p');
    EXPECT_EQ(g.engine.time_scale(), 0);
    g.press('p');
    EXPECT_EQ(g.engine.time_scale(), 1);
}

TEST(Session, QuitAsksFirstAndHelpSwallowsItsClosingKey) {
    Game g;
    g.press('q');
    EXPECT_TRUE(g.session->confirming_quit());
    EXPECT_TRUE(has(g.screen(), "Quit Furrow?"));
    g.press('n');
    EXPECT_FALSE(g.session->finished());
    EXPECT_FALSE(g.session->confirming_quit());

    g.press('?');
    const std::string s = g.screen();
    EXPECT_TRUE(has(s, "Furrow - keys")) << s;
    EXPECT_TRUE(has(s, "[n] Ring bell")) << s;
    EXPECT_FALSE(has(s, "Farmhouse.Ring")) << "a player's words, not the handler's name\n" << s;
    g.press('n');
    EXPECT_FALSE(g.session->help_open());
    EXPECT_EQ(g.farmhouse().rings, 0);

    g.press('?');
    g.press('q');
    EXPECT_TRUE(g.session->confirming_quit()) << "q from the help still asks";
    g.press('y');
    EXPECT_TRUE(g.session->finished());

    // A second game, because the first session is finished by now. The same goes for the third one
    // below.
    Game e;
    e.press('q');
    EXPECT_TRUE(has(e.screen(), "[y]/Enter quit")) << e.screen();
    e.session->key(Key::enter);
    EXPECT_TRUE(e.session->finished()) << "Enter confirms, as the question says";

    Game h;
    // Quits from the engine's side, with no key and no question; finished() has to tell it at
    // once, since no frame runs in between.
    h.engine.quit();
    EXPECT_TRUE(h.session->finished()) << "the game's own quit ends the session too";
}

// While a screen of the terminal's own is up no frame runs: the cutscene stands where it was.
// Esc closes it; with nothing up, Esc pauses the game and closes the pause panel again.
TEST(Session, TheTerminalsOwnScreensHoldTheGameAndEscPauses) {
    Game g;
    // Gives -1 when no cutscene is up. Were the cutscene to end or vanish during the test, the
    // later check that its time has grown past `before` would fail instead of passing on a stale
    // value.
    const auto cutscene_time = [&] { return g.session->ui().cutscene ? g.session->ui().cutscene->time : -1.0; };
    // Every key here opens a different screen, and each round ends with Esc and a few frames, so
    // the next one starts from a running game. Time must stand still over half a second of frames
    // and then move within a tenth.
    for (const char key : {'?', 'x', 'j', 'q'}) {
        SCOPED_TRACE(std::string(1, key));
        g.press(key);
        ASSERT_TRUE(g.session->frozen());
        const double before = cutscene_time();
        g.run(0.5);
        EXPECT_EQ(cutscene_time(), before);
        EXPECT_TRUE(has(g.screen(), "| WAITING")) << g.screen();
        g.session->key(Key::escape);
        EXPECT_FALSE(g.session->frozen());
        EXPECT_FALSE(g.session->finished());
        g.run(0.1);
        EXPECT_GT(cutscene_time(), before);
    }
    g.press('x');
    EXPECT_TRUE(has(g.screen(), "you are here")) << "the look cursor starts on the player\n" << g.screen();
    g.session->key(Key::escape);

    // The Esc above only closed the look screen. This one finds nothing of the terminal's open and
    // so reaches the game, where it pauses.
    g.session->key(Key::escape);
    EXPECT_EQ(g.engine.time_scale(), 0) << "Esc pauses";
    EXPECT_TRUE(g.session->ui().status.paused);
    EXPECT_FALSE(g.session->frozen()) << "the game's own pause panel is no screen of the terminal's";
    g.session->key(Key::escape);
    EXPECT_EQ(g.engine.time_scale(), 1) << "and closes the panel on top";
}

TEST(Session, HeldKeysWalkTheFarmerAndLetGo) {
    Game g;
    // A terminal reports presses but no releases, so the session has to guess from the timing of
    // the keys whether one is held. A single press gives the small tap value, repeats in a row
    // raise the axis to 1, and a second without any brings it back to 0.
    g.press('d');
    g.session->advance(kFrame);
    EXPECT_EQ(g.input.horizontal(), HeldAxis::kTapValue) << "a tap: a small step";
    g.run(0.3);
    const float x = g.object("Farmer").position().x;
    EXPECT_GT(x, 0.1f);
    // Ten repeats, one a frame, make about a third of a second of holding: enough to reach the
    // full value and to walk clearly further than the tap did.
    for (int i = 0; i < 10; ++i) {
        g.press('d');  // key repeat
        g.session->advance(kFrame);
    }
    EXPECT_EQ(g.input.horizontal(), 1.0f) << "held: the full walk";
    EXPECT_GT(g.object("Farmer").position().x, x + 0.5f);
    g.run(1.0);
    EXPECT_EQ(g.input.horizontal(), 0.0f);
    const float stopped = g.object("Farmer").position().x;
    g.run(0.5);
    EXPECT_EQ(g.object("Farmer").position().x, stopped);

    g.press('w');
    g.press('?');
    EXPECT_EQ(g.session->movement().z(), 0.0f) << "opening the help lets go of the keys";
}

// A tractor on the tiny farm with its engine running, the farmer out of it.
engine::VehicleController& drive(Game& g) {
    // Skips the opening cutscene, which is up from the first frame.
    g.press('k');
    auto& tractor = g.engine.create_object("Tractor");
    tractor.set_position({-10, 0, 0});
    // The renderer's label is the letter the map draws for the tractor; the driving test looks for
    // this 'T' at the centre.
    tractor.add_component<engine::Renderer>("T", engine::Vec2{2, 3});
    auto& vehicle = tractor.add_component<engine::VehicleController>();
    // With the farmer out of the scene the tractor is what the session follows, for the speed on
    // the status line as well as for the map.
    g.object("Farmer").set_active(false);
    vehicle.start_engine();
    return vehicle;
}

// The keys as a terminal sends them while one is held: its press, the repeat delay, then a repeat
// every frame (the frames here are 33 ms, as fast as repeats come).
void hold(Game& g, Key key, double seconds) {
    g.session->key(key);
    // The silent gap between the press and the first repeat. It comes on top of `seconds`, so
    // hold(g, key, 2.0) keeps the key down for two seconds plus the repeat delay.
    g.run(HeldAxis::kRepeatDelay);
    for (double t = 0; t < seconds; t += kFrame) {
        g.session->key(key);
        g.session->advance(kFrame);
    }
}

TEST(Session, DrivingShowsTheSpeedAndTheMapFollowsTheVehicle) {
    Game g;
    engine::VehicleController& vehicle = drive(g);
    for (int i = 0; i < 20; ++i) {
        g.press('w');
        g.session->advance(kFrame);
    }
    EXPECT_GT(vehicle.speed_kmh(), 1.0f);
    ASSERT_TRUE(g.session->ui().status.speed_kmh);
    Canvas c(100, 30);
    g.session->render(c);
    EXPECT_NE(c.row(0).find(" km/h"), std::string::npos) << c.dump();
    const int map_w = 100 - 33;  // the side panel takes a third
    // The map lies between the status line, one row, and the log pane, five rows: 30 - 1 - 5
    // leaves 24 rows. Its centre is then column 67 / 2 = 33 and row 1 + 12 = 13. A change to the
    // panel's width or to the log's first size moves this cell.
    EXPECT_EQ(c.at(map_w / 2, 1 + (30 - 1 - 5) / 2).ch, U'T') << "the tractor is at the centre\n" << c.dump();

    g.press(' ');
    g.session->advance(kFrame);
    g.session->render(c);
    EXPECT_NE(c.row(0).find("| BRAKE"), std::string::npos);
}

// Degrees the tractor turns while `what` happens.
template <class F>
float turned(engine::Object& body, F&& what) {
    const float before = body.yaw();
    what();
    // The remainder brings the difference into -180 to 180, so crossing north does no harm: from
    // 350 to 10 degrees the difference is -340, which becomes 20. The sign is dropped, so left and
    // right turns compare, but a turn of more than half a circle would read too small, 200 as 160.
    return std::fabs(std::remainder(body.yaw() - before, 360.0f));
}

// A tap of a turn nudges the heading; holding it steers at full lock. Up held meanwhile keeps the
// throttle, though the terminal repeats only the turn.
TEST(Session, ATapOfATurnNudgesAndAHeldOneSteers) {
    Game g;
    engine::VehicleController& vehicle = drive(g);
    engine::Object& body = vehicle.object();
    // Gets the tractor up to speed with the throttle held, so that the turns below are measured on
    // a moving vehicle and a dropped throttle would show as lost speed.
    hold(g, Key::up, 2.0);
    const float speed = vehicle.speed_kmh();
    ASSERT_GT(speed, 15.0f);

    const float tap = turned(body, [&] {
        g.session->key(Key::right);
        // Long enough for the session to see that no repeat follows and for the axis to fall back,
        // so the whole effect of the single press is measured.
        g.run(HeldAxis::kRepeatDelay + HeldAxis::kDecay);
    });
    EXPECT_GE(vehicle.speed_kmh(), speed) << "the throttle stayed on through the tap";

    // Takes the throttle up again before the second measurement, so that both turns are made with
    // Up held.
    hold(g, Key::up, 0.5);
    const float held = turned(body, [&] { hold(g, Key::left, HeldAxis::kRepeatDelay + HeldAxis::kDecay); });
    EXPECT_GT(tap, 1.0f) << "a tap turns";
    // A relation, not a fixed angle, so the steering can be tuned: if the held key turns 40
    // degrees, the tap must stay under 8, and by the check above over 1.
    EXPECT_LT(tap, held / 5) << "a nudge: a fifth of what the key held as long turns";
    hold(g, Key::left, 0.5);
    EXPECT_EQ(g.input.horizontal(), -1.0f);
    EXPECT_EQ(g.input.vertical(), 1.0f) << "up is still held while the turn repeats";

    // Both let go: everything comes back to rest, and the tractor coasts.
    g.run(HeldAxis::kRepeatDelay + HeldAxis::kRepeatGap + HeldAxis::kDecay + 0.1);
    // The run above covers the longest wait for either key, the repeat delay, the gap between
    // repeats and the decay, with a tenth of a second to spare. A shorter one could find an axis
    // still on its way to zero.
    EXPECT_EQ(g.input.horizontal(), 0.0f);
    EXPECT_EQ(g.input.vertical(), 0.0f);
    const float coasting = vehicle.speed_kmh();
    g.run(0.5);
    EXPECT_LT(vehicle.speed_kmh(), coasting);
}

TEST(Session, HoldButtonsPressAndRelease) {
    Game g;
    int pressed = 0, released = 0, clicked = 0;
    auto& hud = g.object("HUD");
    auto& wheelie = g.engine.create_object("Wheelie", &hud).add_component<engine::Button>("Wheelie");
    wheelie.hotkey = 'h';
    wheelie.on_press.add_listener([&] { ++pressed; });
    wheelie.on_release.add_listener([&] { ++released; });
    wheelie.on_click.add_listener([&] { ++clicked; });
    // The button was added after the session last read the scene, so without this the key 'h'
    // would find no button.
    g.session->refresh();
    g.press('h');
    EXPECT_TRUE(wheelie.held());
    g.run(1.0);
    EXPECT_TRUE(wheelie.held()) << "held between the presses, as a finger holds it";
    EXPECT_EQ(clicked, 0) << "a finger's click comes as it lifts";
    EXPECT_TRUE(has(g.screen(), "Wheelie held")) << g.screen();
    // The key works as a switch, as the terminal cannot tell when it is let go: the first press
    // puts the finger down, the second lifts it. That gives one press, one release and one click
    // in all.
    g.press('h');
    EXPECT_FALSE(wheelie.held()) << "the next press lets go";
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(clicked, 1);

    g.press('h');
    // The two checks stand on either side of the limit, a tenth of a second before it and a tenth
    // after. Both margins are several frames wide, so the rounding of run() cannot blur them.
    g.run(PlaySession::kHoldSeconds - 0.1);
    EXPECT_TRUE(wheelie.held());
    g.run(0.2);
    EXPECT_FALSE(wheelie.held()) << "a hold nobody ends ends by itself";
    EXPECT_EQ(released, 2);
    EXPECT_TRUE(has(g.screen(), "Wheelie let go after 3 s")) << "and says so\n" << g.screen();
}

TEST(Session, AnySizeRendersAndTheLogPaneCycles) {
    Game g;
    // The smallest sizes only have to draw without failing. From 40 columns on the time and the
    // quit question must be whole, and from 59 on the game's name as well. The question is opened
    // and refused again in each round, so the game stays in play.
    for (auto [w, h] : {std::pair{1, 1}, {10, 4}, {40, 12}, {59, 20}, {200, 60}}) {
        g.press('q');
        const std::string s = g.screen(w, h);
        // The most useful fields stay as the line narrows: the time first.
        if (w >= 40) {
            EXPECT_NE(s.substr(0, s.find('\n')).find("Time 01:30"), std::string::npos) << w << "x" << h;
        }
        if (w >= 59) {
            EXPECT_EQ(s.substr(0, 7), " Furrow") << w << "x" << h;
        }
        if (w >= 40) {
            EXPECT_TRUE(has(s, "Quit Furrow? Your progress is saved.")) << s;
        }
        g.press('n');
    }
    // The key 'l' steps the pane from its usual 5 rows to 12 and then to none, where its title
    // goes too.
    EXPECT_EQ(g.session->log_rows(), 5);
    g.press('l');
    EXPECT_EQ(g.session->log_rows(), 12);
    g.press('l');
    EXPECT_EQ(g.session->log_rows(), 0);
    EXPECT_FALSE(has(g.screen(), " messages (l: size"));
    const float zoom = g.session->zoom();
    g.press('+');
    EXPECT_LT(g.session->zoom(), zoom);
}

TEST(Session, TheLogPaneFoldsALineRepeatedInARowAndKeepsItsCountInSight) {
    Game g;
    for (int i = 0; i < 240; ++i)
        g.engine.log().info("Current authorization status: NOT_DETERMINED");
    g.engine.log().warning("Current authorization status: NOT_DETERMINED");  // another level: a line of its own
    g.engine.log().info("AUTHORIZED Splash Loading");
    g.engine.log().info("AUTHORIZED Splash Loading");

    const auto& lines = g.log.lines();
    // Keeps size() - 3 from wrapping round below zero. The lines are counted from the end, because
    // the game may have logged some of its own while it started.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 3].repeats, 240u);
    EXPECT_EQ(lines[lines.size() - 2].repeats, 1u);
    EXPECT_EQ(lines.back().repeats, 2u);

    // The engine log is one key away from the player's messages.
    g.press('j');
    g.session->key(Key::tab);
    std::string s = g.screen();
    EXPECT_TRUE(has(s, "[info] Current authorization status: NOT_DETERMINED … ×240 ")) << s;
    EXPECT_TRUE(has(s, "[warning] Current authorization status: NOT_DETERMINED ")) << s;
    EXPECT_TRUE(has(s, "AUTHORIZED Splash Loading … ×2")) << s;
    // With its level and count the line is 58 characters long, so 36 columns must break it. The
    // break may not part the last word from the count: both are looked for as one text.
    s = g.screen(36, 20);
    EXPECT_TRUE(has(s, "NOT_DETERMINED … ×240")) << "a narrow view wraps the line, and the count stays in sight\n" << s;
}

// The tiny farm on an ios phone with the sandbox ad network and consent SDK.
struct PhoneGame : Game {
    // Has to stand above `device`: that member is built from profile(), which reads this
    // directory's path.
    test_support::TempDir dir{"furrow-phone"};
    engine::Device& device = engine.add_system<engine::Device>(profile());
    engine::SandboxAdNetwork& ads = engine.add_system_as<engine::AdNetwork, engine::SandboxAdNetwork>(engine, device);
    engine::SandboxConsent& consent =
        engine.add_system_as<engine::ConsentInformation, engine::SandboxConsent>(engine, device);
    engine::TrackingAuthorization& tracking = engine::install_tracking(engine, device);
    engine::FullScreenAdPtr advert;

    engine::DeviceProfile profile() const {
        engine::DeviceProfile p;
        p.platform = engine::Platform::ios;
        p.data_dir = dir.path();
        return p;
    }
    // Goes the whole way of an advert: the load answers through the callback, which keeps the
    // advert in the member, and only then is it shown. The 1.3 seconds of frames have to cover the
    // network's latency, as the advert is used right after them; the last 0.1 lets the session
    // take it up.
    void show(engine::AdFormat format) {
        ads.set_main_thread_delivery(true);
        ads.load(format, std::string(engine::published_test_ad_unit(format)), {},
                 engine::FullScreenLoadCallback::unowned(
                     "test", [this](engine::FullScreenAdPtr ad, std::optional<engine::LoadAdError>) { advert = ad; }));
        run(1.3);
        advert->show(engine::BasicCallback<engine::Reward>::unowned("test", [](engine::Reward) {}));
        run(0.1);
    }
    // A test banner at `at`, loading: it shows once run on past the network's latency.
    engine::BannerViewPtr banner(engine::AdSize size, engine::AdPosition at) {
        ads.set_main_thread_delivery(true);
        engine::BannerViewPtr view =
            ads.create_banner(std::string(engine::published_test_ad_unit(engine::AdFormat::banner)), size, at);
        view->load({});
        return view;
    }
    void key(Key k) { session->key(k); }
};

TEST(Session, AnAdvertCoversTheGameCountsDownItsRewardAndClosesOnEscape) {
    PhoneGame g;
    g.show(engine::AdFormat::rewarded);
    std::string s = g.screen();
    EXPECT_TRUE(has(s, " Rewarded advert ")) << s;
    EXPECT_TRUE(has(s, "Test Ad")) << s;
    EXPECT_TRUE(has(s, "Reward in 5 s")) << s;
    EXPECT_TRUE(has(s, "[Esc] close (no reward yet)")) << s;
    EXPECT_FALSE(has(s, "[n] Ring bell")) << "the advert covers the game\n" << s;
    g.press('n');
    EXPECT_EQ(g.farmhouse().rings, 0) << "the game's keys do not reach under the advert";
    // Together with the tenth of a second show() ran on, this passes the five seconds of the
    // reward's countdown. Esc was offered before that too, but without the reward.
    g.run(5);
    s = g.screen();
    EXPECT_TRUE(has(s, "Reward earned")) << s;
    g.key(Key::escape);
    EXPECT_FALSE(g.ads.full_screen_ad());
    EXPECT_FALSE(has(g.screen(), "Test Ad"));
}

TEST(Session, BannersSitAtTheirAnchors) {
    PhoneGame g;
    const auto top_left = g.banner(engine::AdSize::banner(), engine::AdPosition::top_left);
    const auto bottom = g.banner(engine::AdSize::leaderboard(), engine::AdPosition::bottom);
    g.run(1.3);
    Canvas c(100, 30);
    g.session->render(c);
    const std::string screen = c.dump();
    std::vector<std::string> rows;
    // The screen is cut into rows so that a caption can be looked for in a band of them. Columns
    // found this way count bytes, not cells, and a glyph outside ASCII counts for several, so the
    // checks below leave room.
    std::istringstream lines(screen);
    for (std::string line; std::getline(lines, line);)
        rows.push_back(line);
    // The row of a banner's caption among rows [from, to), and its column.
    const auto caption = [&](const std::string& text, std::size_t from, std::size_t to) {
        for (std::size_t r = from; r < to && r < rows.size(); ++r)
            if (const std::size_t col = rows[r].find(text); col != std::string::npos) return std::pair{r, col};
        // Both values are npos if the caption is not in the band, so the checks on the row tell a
        // missing banner from a misplaced one.
        return std::pair{std::string::npos, std::string::npos};
    };
    // With the log at 5 rows it starts at row 25, so the bottom banner is looked for in rows 19 to
    // 24, and the top one in rows 1 to 3, just below the status line.
    const auto log_top = static_cast<std::size_t>(30 - g.session->log_rows());
    const auto [top_row, top_col] = caption("Test Ad 320x50", 1, 4);
    EXPECT_NE(top_row, std::string::npos) << "at the top\n" << screen;
    EXPECT_LT(top_col, 10u) << "at the left edge\n" << screen;
    const auto [bottom_row, bottom_col] = caption("Test Ad 728x90", log_top - 6, log_top);
    EXPECT_NE(bottom_row, std::string::npos) << "at the bottom, above the log\n" << screen;
    EXPECT_GT(bottom_col, 10u) << "centred\n" << screen;
    bottom->hide();
    g.session->refresh();
    EXPECT_FALSE(has(g.screen(), "728x90"));
}

// At 80 x 24 in a level, with a banner at the top and one at the bottom of the map: the
// objective line reads whole, and the objective's mark, far to the north, stands on the map's top
// edge below the top banner, not under it.
TEST(Session, BannersLeaveTheObjectiveLineAndTheEdgeMarkInSight) {
    PhoneGame g;
    // Answers the phone's tracking question beforehand, so that its dialog does not lie over the
    // map.
    g.tracking.answer_prompt(true);
    auto& well = g.engine.create_object("Well");
    // Far beyond what the map shows, so the mark has to be held at the edge. Positive z is north,
    // which gives the "N 200 m" expected below.
    well.set_position({0, 0, 200});
    auto& published = *g.object("SceneDescription").get_component<scenes::SceneDescription>();
    // Replaces the scene's whole list, so this is the only objective and exactly one mark may be
    // found.
    published.objectives = {{&g.object("Farmhouse"), &well, "Walk to the well", "", false}};
    const auto top = g.banner(engine::AdSize::banner(), engine::AdPosition::top);
    const auto bottom = g.banner(engine::AdSize::banner(), engine::AdPosition::bottom);
    g.run(1.3);

    Canvas c(80, 24);
    g.session->render(c);
    const std::string screen = c.dump();
    EXPECT_NE(c.row(1).find("Walk to the well  X \u2191 N 200 m"), std::string::npos) << screen;
    const int banner_row = c.find_row("Test Ad 320x50");
    // Rows 0 and 1 belong to the status and objective lines. A banner that is not drawn at all
    // fails here too, since its row is then negative.
    ASSERT_GE(banner_row, 2) << screen;
    // The search starts below the objective line because that line shows the same glyph before its
    // arrow, and it ends each row at the side panel's border, so text in the panel is not taken
    // for a mark.
    std::vector<std::pair<int, int>> marks;  // on the map: below the objective line, left of the side panel
    for (int y = 2; y < 24; ++y)
        for (int x = 0; x < 80 && c.at(x, y).ch != U'|'; ++x)
            if (c.at(x, y).ch == kObjectiveGlyph) marks.emplace_back(x, y);
    ASSERT_EQ(marks.size(), 1u) << screen;
    EXPECT_GT(marks[0].second, banner_row) << "below the top banner\n" << screen;
    // Counts up from the log's title row and leaves room for the bottom banner: with the title on
    // row 19, the mark would have to be on row 16 or higher.
    EXPECT_LT(marks[0].second, c.find_row("messages (l: size") - 2) << "above the bottom one\n" << screen;
    EXPECT_NE(c.row(banner_row).find("Test Ad 320x50"), std::string::npos) << "the banners are still there";
}

TEST(Session, ThePhonesDialogsTakeTheirAnswers) {
    PhoneGame g;
    EXPECT_EQ(g.tracking.status(), engine::TrackingStatus::not_determined);
    g.session->refresh();
    std::string s = g.screen();
    EXPECT_TRUE(has(s, "[y] Allow    [n] Ask App Not to Track")) << s;
    g.press('n');
    EXPECT_EQ(g.tracking.status(), engine::TrackingStatus::denied);

    engine::ConsentRequestParameters parameters;
    // Makes the consent service act as if the phone were in the European Economic Area, where a
    // form is required; otherwise there might be none to show.
    parameters.debug = engine::ConsentDebugSettings{engine::DebugGeography::eea, {}};
    g.consent.update(parameters, engine::FormCallback::unowned("test", [](std::optional<engine::FormError>) {}));
    // The form depends on what the update finds out, so the update gets its frames before the form
    // is asked for.
    g.run(0.3);
    g.consent.load_and_show_form_if_required(
        engine::FormCallback::unowned("test", [](std::optional<engine::FormError>) {}));
    g.run(0.1);
    s = g.screen();
    EXPECT_TRUE(has(s, "[y] Consent    [n] Do not consent")) << s;
    g.press('q');
    EXPECT_TRUE(g.session->confirming_quit()) << "quitting works over the phone's dialogs";
    // The quit question lies on top and takes this key; the form is still there underneath, and
    // the 'y' after it gives consent instead of quitting.
    g.press('n');
    g.press('y');
    EXPECT_EQ(g.consent.consent_status(), engine::ConsentStatus::obtained);
}

// Away, the game's frames stop (its cutscene stands) while the session goes on; back, it runs on.
TEST(Session, TheHomeKeySendsTheGameToTheBackgroundAndBack) {
    PhoneGame g;
    g.tracking.answer_prompt(true);
    const auto cutscene_time = [&] { return g.session->ui().cutscene ? g.session->ui().cutscene->time : -1.0; };
    const double before = cutscene_time();
    g.press('b');
    EXPECT_TRUE(g.engine.in_background());
    EXPECT_TRUE(has(g.screen(), "[b] open Furrow again"));
    // The session is still advanced for a second here; only the game inside it must not move.
    g.run(1);
    EXPECT_EQ(cutscene_time(), before);
    g.press('n');
    EXPECT_EQ(g.farmhouse().rings, 0);
    g.press('b');
    EXPECT_FALSE(g.engine.in_background());
    EXPECT_FALSE(has(g.screen(), "Home screen"));
    g.run(0.5);
    EXPECT_GT(cutscene_time(), before);
    g.press('n');
    EXPECT_EQ(g.farmhouse().rings, 1) << "the game's keys act again";
}

}  // namespace
}  // namespace furrow::app::play

namespace furrow::app::play {
namespace {

// Refusals come before the terminal is touched and before anything is written.
TEST(PlayCommand, RefusesScenesTheBuildListLacks) {
    const test_support::TempDir tmp("furrow-play-cmd");
    const std::filesystem::path& dir = tmp.path();
    // The log would be written inside the data directory, so one check for an empty directory
    // covers both the log and the saved data.
    const std::string log = (dir / "play.log").string();
    struct Row {
        BuildListFactory list;
        std::vector<std::string> args;
        int code;
        std::string error;
    };
    // The command takes a function that makes the build list, so each row can bring its own: the
    // farm with its one scene, or a list with none.
    const BuildListFactory farm = [](const engine::DeviceProfile&) { return testing::tiny_farm_build_list(); };
    const BuildListFactory empty = [](const engine::DeviceProfile&) { return engine::BuildList{}; };
    const Row rows[] = {
        {farm, {"--start-scene", "5"}, kExitUsage, "no scene with build index 5: the build list holds 2 TinyFarm"},
        {farm, {"--start-scene", "Menu"}, kExitUsage, "no scene with 'Menu'"},
        {empty, {}, kExitFailed, "the build list holds no scenes"},
    };
    for (const Row& r : rows) {
        CommandLine cli;
        add_play_command(cli, r.list);
        std::vector<std::string> args{"play", "--data", dir.string(), "--log", log};
        args.insert(args.end(), r.args.begin(), r.args.end());
        std::ostringstream out, err;
        EXPECT_EQ(cli.run(args, out, err), r.code) << err.str();
        EXPECT_NE(err.str().find(r.error), std::string::npos) << err.str();
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << r.error;
    }

    CommandLine cli;
    add_play_command(cli, farm);
    std::ostringstream out, err;
    // An empty path is refused with the whole message compared, and the log named beside it must
    // not be created either.
    EXPECT_EQ(cli.run({"play", "--data", "", "--log", log}, out, err), kExitUsage);
    EXPECT_EQ(err.str(), "furrow play: --data needs a directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

}  // namespace
}  // namespace furrow::app::play
