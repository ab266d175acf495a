// The play core driven as the browser drives it: keys held from down to up, the analog stick,
// wheel and pedals, fingers held on buttons, release_all, the readbacks, the clock and the front
// end's own quit question; and a session of all of that replayed by `furrow run` to the same store.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "app/core/play_core.h"
#include "app/game_host.h"
#include "app/runner/runner.h"
#include "platform/vehicle/vehicle.h"
#include "tests/app/core/yard.h"
#include "tests/support/temp_dir.h"

namespace furrow::app::core {
namespace {

constexpr double kFrame = FixedSteps::kFrameSeconds;

const BuildListFactory kYard = [](const engine::DeviceProfile&) { return testing::yard_build_list(); };

// The yard on a host of its own, recorded, with its first frame stepped.
struct Yard {
    test_support::TempDir dir{"furrow-core"};
    CommonOptions common = [this] {
        CommonOptions c;
        c.data = dir.path().string();
        return c;
    }();
    std::ostringstream written;
    Recorder recorder{written};
    std::unique_ptr<GameHost> host;
    std::optional<PlayCore> core;

    // STORED, when given, is the store's file as the game finds it.
    explicit Yard(std::optional<std::string_view> stored = std::nullopt) {
        if (stored) test_support::write_file(dir.path() / "prefs.txt", *stored);
        HostSetup setup = host_options(common, kYard);
        setup.options->start_scene = 0;
        host = std::make_unique<GameHost>(std::move(*setup.options));
        recorder.begin(common, "0", host->prefs());
        core.emplace(host->engine(), &recorder);
        run(1);
    }
    void run(int frames) { EXPECT_EQ(core->advance(kFrame, frames), frames); }
    engine::Engine& engine() { return host->engine(); }
    engine::Object& object(const char* name) { return *engine().find_objects(name).at(0); }
    testing::Logbook& book() { return *object("Logbook").get_component<testing::Logbook>(); }
    engine::VehicleController& tractor() { return *object("Tractor").get_component<engine::VehicleController>(); }
    engine::Button& button(const char* name) { return *object(name).get_component<engine::Button>(); }
    int stored(const char* key) { return host->prefs().get_int(key); }
};

// One frame later: what the game played it with.
AppliedInput next_frame(Yard& y) {
    y.run(1);
    return y.core->applied();
}

TEST(PlayCore, KeysHeldDownSteerAndAccelerateAtOnceUntilTheyComeUp) {
    Yard y;
    y.core->key_down(Key::up);
    y.core->key_down(key_of('a'));
    y.run(30);
    AppliedInput in = y.core->applied();
    EXPECT_EQ(in.throttle, 1.0f);
    EXPECT_EQ(in.steering, -1.0f) << "both in one frame, as no terminal can";
    EXPECT_GT(y.tractor().speed_kmh(), 1.0f);
    const float yaw = y.object("Tractor").yaw();
    y.run(30);
    EXPECT_NE(y.object("Tractor").yaw(), yaw) << "it turns as it drives";

    y.core->key_up(key_of('a'));
    y.run(20);
    in = y.core->applied();
    EXPECT_EQ(in.steering, 0.0f);
    EXPECT_EQ(in.throttle, 1.0f) << "up is still down";
    y.core->key_down(Key::space);
    EXPECT_TRUE(next_frame(y).brake);
    y.core->key_up(Key::space);
    EXPECT_FALSE(next_frame(y).brake);
    y.core->key_up(Key::up);
    y.run(20);
    EXPECT_EQ(y.core->applied().throttle, 0.0f);
    const float coasting = y.tractor().speed_kmh();
    y.run(30);
    EXPECT_LT(y.tractor().speed_kmh(), coasting);

    // A panel up: the arrows walk its buttons, and the tractor gets no throttle.
    y.core->key_down(key_of('o'));
    ASSERT_TRUE(y.core->ui().panel);
    EXPECT_EQ(y.core->ui().panel->title, "Shed");
    y.core->key_down(Key::down);
    y.core->key_up(Key::down);
    EXPECT_EQ(next_frame(y).throttle, 0.0f);
    y.core->key_down(Key::enter);
    EXPECT_FALSE(y.object("Shed").active_self()) << "the focus had moved to Close";
    y.core->key_down(Key::up);
    EXPECT_GT(next_frame(y).throttle, 0.0f) << "the way on: the keys drive again";
}

TEST(PlayCore, TheStickTheWheelAndThePedalsAreHeldAndAddToTheKeys) {
    struct Row {
        const char* what;
        void (*set)(PlayCore&);
        AppliedInput applied;
    };
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Row rows[] = {
        {"the wheel", [](PlayCore& c) { c.steer(0.3f); }, {0.3f, 0, false}},
        {"the accelerator", [](PlayCore& c) { c.throttle(0.6f); }, {0.3f, 0.6f, false}},
        {"the brake pedal", [](PlayCore& c) { c.brake(true); }, {0.3f, 0.6f, true}},
        {"the stick", [](PlayCore& c) { c.stick(-0.2f, -0.4f); }, {-0.2f, -0.4f, true}},
        {"past full", [](PlayCore& c) { c.stick(2.0f, -3.0f); }, {1.0f, -1.0f, true}},
        {"not a number", [](PlayCore& c) { c.stick(kNaN, kInf); }, {0, 0, true}},
        {"minus infinity", [](PlayCore& c) { c.throttle(-kInf); }, {0, 0, true}},
        {"let go", [](PlayCore& c) { c.brake(false), c.steer(0.5f), c.throttle(0); }, {0.5f, 0, false}},
    };
    Yard y;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        r.set(*y.core);
        for (int frame = 0; frame < 2; ++frame) {  // held from frame to frame
            const AppliedInput in = next_frame(y);
            EXPECT_EQ(in.steering, r.applied.steering);
            EXPECT_EQ(in.throttle, r.applied.throttle);
            EXPECT_EQ(in.brake, r.applied.brake);
        }
    }
    // A key on top of the wheel: added, and kept within full lock as the key grows.
    y.core->key_down(Key::right);
    EXPECT_EQ(next_frame(y).steering, 0.5f + HeldAxis::kTapValue);
    y.run(20);
    EXPECT_EQ(y.core->applied().steering, 1.0f);
    y.core->key_up(Key::right);
    y.core->steer(0);
    y.run(20);
    EXPECT_EQ(y.core->applied().steering, 0.0f);
}

TEST(PlayCore, AFingerHoldsAButtonForAsLongAsItStaysDown) {
    Yard y;
    EXPECT_EQ(y.core->touch_down("Wheelie"), "");
    EXPECT_TRUE(y.button("Wheelie").held());
    y.run(static_cast<int>((PlayCore::kHoldSeconds + 2) * 60));
    EXPECT_TRUE(y.button("Wheelie").held()) << "no time limit under a finger";
    EXPECT_EQ(y.core->held_buttons(), std::vector<std::string>{"Wheelie"});
    EXPECT_EQ(y.core->touch_down("Wheelie"), "expected button 'Wheelie' free to press, got it held");
    EXPECT_EQ(y.core->touch_up("Wheelie"), "");
    EXPECT_FALSE(y.button("Wheelie").held());
    EXPECT_EQ(y.stored("WheelieClicks"), 1) << "a finger lifted on the button clicks it";
    EXPECT_GT(y.stored("WheelieFrames"), 5 * 60 - 2);
    EXPECT_EQ(y.core->touch_up("Wheelie"), "expected a finger on button 'Wheelie', got none");

    // Slid off the button: released, no click.
    EXPECT_EQ(y.core->touch_down("Wheelie"), "");
    EXPECT_EQ(y.core->touch_up("Wheelie", false), "");
    EXPECT_FALSE(y.button("Wheelie").held());
    EXPECT_EQ(y.book().wheelies, 2);
    EXPECT_EQ(y.stored("WheelieClicks"), 1);

    // Its key on a keyboard holds it from down to up, past the terminal's limit too.
    y.core->key_down(key_of('e'));
    y.run(static_cast<int>((PlayCore::kHoldSeconds + 1) * 60));
    EXPECT_TRUE(y.button("Wheelie").held());
    y.core->key_up(key_of('e'));
    EXPECT_FALSE(y.button("Wheelie").held());
    EXPECT_EQ(y.stored("WheelieClicks"), 2);

    EXPECT_EQ(y.core->touch_down("Nothing"), "expected an object named 'Nothing', got none");
    y.button("Horn").interactable = false;
    EXPECT_EQ(y.core->touch_down("Horn"), "expected button 'Horn' interactable, got not interactable");
    y.button("Horn").interactable = true;
    EXPECT_EQ(y.core->press("Horn"), "");
    EXPECT_EQ(y.stored("Horns"), 1);
}

// The page hidden, or every finger lost: nothing stays held, nothing clicks, and the game plays on.
TEST(PlayCore, ReleaseAllLeavesNothingHeldAndTheGameRunsOn) {
    Yard y;
    y.core->key_down(Key::up);
    y.core->key_down(Key::space);
    y.core->steer(0.7f);
    y.core->brake(true);
    ASSERT_EQ(y.core->touch_down("Wheelie"), "");
    ASSERT_EQ(y.core->touch_down("Horn"), "");
    y.run(30);
    ASSERT_EQ(y.core->applied().throttle, 1.0f);
    ASSERT_EQ(y.core->applied().steering, 0.7f);
    ASSERT_TRUE(y.core->applied().brake);

    y.core->release_all();
    EXPECT_FALSE(y.button("Wheelie").held());
    EXPECT_FALSE(y.button("Horn").held());
    EXPECT_FALSE(y.book().wheelie_up) << "released";
    EXPECT_TRUE(y.core->held_buttons().empty());
    const AppliedInput in = next_frame(y);
    EXPECT_EQ(in.steering, 0.0f);
    EXPECT_EQ(in.throttle, 0.0f);
    EXPECT_FALSE(in.brake);
    EXPECT_EQ(y.stored("WheelieClicks"), 0) << "no finger was lifted on purpose";
    EXPECT_EQ(y.stored("Horns"), 0);
    y.core->key_up(Key::up);
    y.core->key_up(Key::space);

    // The way on: the clock moves, keys and fingers act.
    const std::uint64_t frame = y.engine().frame_count();
    y.run(10);
    EXPECT_EQ(y.engine().frame_count(), frame + 10);
    y.core->key_down(Key::up);
    EXPECT_GT(next_frame(y).throttle, 0.0f);
    y.core->key(key_of('h'));
    EXPECT_EQ(y.stored("Horns"), 1);
    EXPECT_EQ(y.core->touch_down("Wheelie"), "");
    EXPECT_EQ(y.core->touch_up("Wheelie"), "");
    EXPECT_EQ(y.stored("WheelieClicks"), 1);
}

TEST(PlayCore, TheFrontEndsOwnQuitQuestionHoldsTheGameUntilAnswered) {
    Yard y;
    y.core->key_down(Key::up);
    y.core->ask_to_quit(QuitQuestion::own_screen);
    EXPECT_TRUE(y.core->asking_own_quit());
    EXPECT_TRUE(y.core->confirming_quit());
    EXPECT_TRUE(y.core->frozen());
    const std::uint64_t frame = y.engine().frame_count();
    EXPECT_EQ(y.core->advance(kFrame, 5), 0);
    EXPECT_EQ(y.core->real_time(1.0), 0);
    EXPECT_EQ(y.engine().frame_count(), frame);

    y.core->answer_quit(false);
    EXPECT_FALSE(y.core->frozen());
    EXPECT_FALSE(y.core->finished());
    EXPECT_EQ(y.core->real_time(6.5 / 60), 6) << "the time asked is not owed";
    EXPECT_EQ(y.core->applied().throttle, 0.0f) << "asking let go of the keys";
    y.core->key_down(Key::up);
    EXPECT_GT(next_frame(y).throttle, 0.0f) << "and keys act again";

    // Asked, any key but yes plays on; yes (or Enter) quits.
    y.core->ask_to_quit(QuitQuestion::own_screen);
    y.core->key(key_of('h'));
    EXPECT_FALSE(y.core->confirming_quit());
    EXPECT_EQ(y.stored("Horns"), 0) << "the key answered the question, it pressed nothing";
    y.core->ask_to_quit(QuitQuestion::own_screen);
    y.core->key(Key::enter);
    EXPECT_TRUE(y.core->finished());
    EXPECT_EQ(y.core->advance(kFrame), 0);

    // With no alert panel in the scene the game's own alert cannot ask: the core asks itself.
    Yard z;
    z.core->ask_to_quit();
    EXPECT_TRUE(z.core->asking_own_quit());
    z.core->answer_quit(true);
    EXPECT_TRUE(z.core->finished());
}

// A screen of the front end's own holds the game and lets go of the keys.
TEST(PlayCore, TheFrontEndsOwnScreensHoldTheGame) {
    Yard y;
    y.core->key_down(Key::up);
    y.run(10);
    y.core->hold_for_view(true);
    EXPECT_TRUE(y.core->frozen());
    EXPECT_EQ(y.core->real_time(0.5), 0);
    y.core->hold_for_view(false);
    EXPECT_EQ(y.core->real_time(1.0 / 60), 1);
    EXPECT_EQ(y.core->applied().throttle, 0.0f);
}

TEST(PlayCore, RealTimeOwesFramesOfASixtiethAndInputAfterAPressStepsAheadOfIt) {
    Yard y;
    EXPECT_EQ(y.core->real_time(6.5 / 60), 6);
    EXPECT_EQ(y.core->real_time(0.25 / 60), 0);
    EXPECT_EQ(y.core->real_time(0.5 / 60), 1) << "the rest is owed on";
    EXPECT_EQ(y.core->real_time(10.0), 15) << "a stall owes a quarter of a second at most";

    // A key after a press waits a frame for the game's answer; that frame is not owed again.
    EXPECT_EQ(y.core->keys({key_of('h'), key_of('h')}, kFrame), 1);
    EXPECT_EQ(y.stored("Horns"), 2);
    EXPECT_EQ(y.core->real_time(1.5 / 60), 0);
    EXPECT_EQ(y.core->real_time(1.0 / 60), 1);

    // So do a tap after a tap and a key down after a tap, as a page's events come.
    const std::uint64_t frame = y.engine().frame_count();
    EXPECT_EQ(y.core->press("Horn"), "");
    EXPECT_EQ(y.core->press("Horn"), "");
    EXPECT_EQ(y.engine().frame_count(), frame + 1);
    y.core->key_down(key_of('h'));
    EXPECT_EQ(y.engine().frame_count(), frame + 2);
    EXPECT_EQ(y.stored("Horns"), 5);
    EXPECT_EQ(y.core->real_time(1.5 / 60), 0) << "the frames stepped ahead are not owed again";
}

// A store the game cannot read is kept aside, and the player is told so among the messages (the
// log is not theirs to read); the game plays on from defaults and saves to a fresh file.
TEST(PlayCore, SavedProgressThatCannotBeReadIsToldToThePlayer) {
    Yard y("this is not a store\n");
    const auto& lines = y.core->messages().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "Saved progress could not be read: it is kept as prefs.txt.damaged-1 and the game starts afresh.");
    EXPECT_EQ(lines.front().kind, MessageKind::warning);
    EXPECT_EQ(test_support::read_file(y.dir.path() / "prefs.txt.damaged-1"), "this is not a store\n");
    const double before = y.engine().time();
    y.run(30);
    EXPECT_GT(y.engine().time(), before);
    y.host->prefs().set_int("probe", 1);
    ASSERT_TRUE(y.host->prefs().save());
    EXPECT_TRUE(std::filesystem::exists(y.dir.path() / "prefs.txt"));

    Yard sound;  // a store that reads, or none, says nothing
    for (const Message& m : sound.core->messages().lines()) EXPECT_NE(m.kind, MessageKind::warning) << m.text;
}

TEST(FrameTimes, TheLatestFramesMeanP99AndMax) {
    FrameTimes times;
    EXPECT_EQ(times.stats().window, 0u);
    for (int i = 100; i >= 1; --i)
        times.add(i);
    FrameStats s = times.stats();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_EQ(s.window, 100u);
    EXPECT_EQ(s.last_ms, 1.0);
    EXPECT_DOUBLE_EQ(s.mean_ms, 50.5);
    EXPECT_EQ(s.p99_ms, 99.0);
    EXPECT_EQ(s.max_ms, 100.0);

    // The window moves on: the slow frames of long ago are forgotten.
    for (std::size_t i = 0; i < FrameTimes::kWindow; ++i)
        times.add(2.0);
    s = times.stats();
    EXPECT_EQ(s.frames, 100u + FrameTimes::kWindow);
    EXPECT_EQ(s.window, FrameTimes::kWindow);
    EXPECT_EQ(s.max_ms, 2.0);
    EXPECT_EQ(s.p99_ms, 2.0);

    Yard y;
    const std::uint64_t before = y.core->frame_stats().frames;
    y.run(30);
    EXPECT_EQ(y.core->frame_stats().frames, before + 30);
    EXPECT_GE(y.core->frame_stats().max_ms, 0.0);
}

// Everything a browser player does, recorded and played back headless: the same store, byte for byte.
TEST(PlayCore, ARecordingOfHeldKeysAnalogInputAndFingersReplaysToTheSameStore) {
    Yard y;
    y.core->key_down(Key::up);
    y.run(40);
    y.core->key_down(Key::left);
    y.run(25);
    y.core->steer(0.35f);
    y.core->key_up(Key::left);
    y.run(30);
    y.core->throttle(-0.4f);
    y.core->key_up(Key::up);
    y.run(20);
    ASSERT_EQ(y.core->touch_down("Wheelie"), "");
    y.core->stick(0.123456789f, 0.75f);
    y.run(33);
    ASSERT_EQ(y.core->touch_up("Wheelie"), "");
    y.core->brake(true);
    y.run(10);
    ASSERT_EQ(y.core->touch_down("Wheelie"), "");
    y.core->brake(false);
    y.run(7);
    y.core->release_all();
    y.core->key(key_of('h'));
    y.core->key_down(Key::right);
    y.core->key_down(Key::down);
    y.run(45);
    y.core->key_up(Key::down);
    y.core->key_up(Key::right);
    y.core->real_time(0.3);
    y.host->shutdown();
    y.recorder.end();
    const std::string played = test_support::read_file(y.dir.path() / "prefs.txt");
    const std::string script = y.recorder.script();
    EXPECT_NE(y.stored("TractorX"), 0);
    EXPECT_NE(y.stored("TractorYaw"), 0);
    EXPECT_EQ(y.stored("WheelieClicks"), 1);
    EXPECT_EQ(y.stored("Horns"), 1);
    for (const char* line : {"\ntouch Wheelie down\n", "\ntouch Wheelie up\n", "\ntouch Wheelie cancel\n",
                             "\nstick 0.123456791 0.75\n", "\nbrake on\n", "\npress Horn\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " in\n" << script;

    const test_support::TempDir replay("furrow-core-replay");
    test_support::write_file(replay.path() / "yard.furrow", script);
    CommandLine cli;
    runner::add_run_command(cli, kYard);
    std::ostringstream out, err;
    const std::filesystem::path store = replay.path() / "store";
    ASSERT_EQ(cli.run({"run", (replay.path() / "yard.furrow").string(), "--data", store.string()}, out, err), 0)
        << err.str() << script;
    EXPECT_EQ(test_support::read_file(store / "prefs.txt"), played) << script;
}

}  // namespace
}  // namespace furrow::app::core
