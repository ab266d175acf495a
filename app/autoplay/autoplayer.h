#pragma once
// The career bot: from the first scene, through the menu, plays the gameplay scene level after
// level through the inputs a player has — the movement axes of the input layer and taps on
// active, interactable buttons. What it knows of a scene is what the scene publishes
// (scenes/description.h: the menu's way to a level and its shop; the level panels and label, the
// skip, engine-start, next-level and menu buttons, the zones, beacons and counted markers) and what
// the screen shows (which of those are up, the labels' texts, the cutscene playing, its own
// vehicle); the saved coin balance is read for its report. One frame is 1/60 s of a virtual clock,
// so a run is the same every time.
//
// The phone's screens and the panels the services lay over every scene come first, whatever the
// bot was doing, as they do for a player: it allows tracking when the phone asks (the ios
// profile), consents on a consent form, says yes to the cookie question, plays on when told the
// device is offline, waits out an advert's countdown, watches a rewarded advert until its reward
// and closes every full-screen advert after a second on screen. Time that stands still for
// kFrozenSeconds of real time with nothing to answer ends the run. While the application is in
// the background it does nothing, and that time does not count.
//
// The bot owns no clock: before_frame() looks, decides and sets the inputs for one frame, and
// whoever steps the engine calls it before every frame (play() below, a page's animation frames),
// so a career is the same frames however it is driven.
//
// Before the menu it waits out the splash. In the menu it accepts the privacy notice, opens the
// shop and buys the first tractor on from the one on display that its coins reach (and drives
// it), then opens the career list and plays the level the menu chose, the furthest one open; a
// choice past the story ends the career.
//
// Each frame of a level it reads the screen, decides, then acts:
//   - the failed panel ends the run; the completed panel is left for the menu once its payouts
//     have settled (with the next-level button when the scene publishes no menu button);
//   - a cutscene is watched to its end, or skipped with the skip button when asked to;
//   - on foot it walks into the nearest active boarding zone;
//   - in a vehicle whose engine is off it taps the engine-start button;
//   - driving, it works the field pass by pass while counted markers stand, else drives into the
//     nearest active task zone, else to the active direction marker.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/autoplay/field_route.h"
#include "app/game_host.h"
#include "app/runner/runner.h"
#include "app/runner/steering.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"
#include "scenes/description.h"
#include "scenes/gameplay/gameplay_scene.h"

namespace furrow::app::autoplay {

struct AutoplaySettings {
    bool skip_cutscenes = false;
    // Stop once this many levels were played; empty: the whole career.
    std::optional<int> max_levels;
    // Game seconds without progress after which the bot gives up.
    double stuck_seconds = 90;
};

struct LevelReport {
    int number = 0;  // as the level label shows it, from 1
    bool completed = false;
    double seconds = 0;  // game time from the level's start to its completed or failed panel
    std::int32_t coins = 0;
    // The completed panel came up with a skip press: the skip itself completed the level.
    bool completed_by_skip = false;
};

struct AutoplayResult {
    std::vector<LevelReport> levels;
    // The last story level was completed, or the menu chose a level past the story.
    bool career_over = false;
    std::string stuck;  // why the bot stopped short, else empty
    double game_seconds = 0;

    bool all_completed() const;
};

// "level 1 completed in 74.3 s, coins 2000"
std::string describe(const LevelReport& level);

// The lines that close a run: where it stopped short, or that the career is over.
std::vector<std::string> closing_lines(const AutoplayResult& result);

// What the bot did before a frame, through the inputs a player has, besides the stick it sets
// every frame: for a front end to show and to record as a player's input.
struct Deed {
    enum class Kind { waited, tapped, allowed_tracking, consented, closed_advert, steered };
    Kind kind = Kind::waited;
    // tapped: the button's object name; steered: what it heads for. Valid until the next frame.
    std::string_view what;
};

// "tapped PlayButton", "heading for BoardingZone"
std::string describe(const Deed& deed);

class Autoplayer {
public:
    static constexpr int kGameplayScene = scenes::kGameplayBuildIndex;
    // How long the first scenes (the splash) may take to lead to a menu or a level.
    static constexpr double kStartSeconds = 15.0;
    // Payouts reach the completed panel 2.5 s after completion; this leaves room for them.
    static constexpr double kPanelSettleSeconds = 3.0;
    // How long the next-level button may take to lead somewhere (it waits 5 s).
    static constexpr double kLeaveSeconds = 8.0;
    // How long a player looks at an advert before closing it, and how long the game may stand
    // still (time scale 0) with nothing the bot can answer, in real seconds.
    static constexpr double kAdvertSeconds = 1.0;
    static constexpr double kFrozenSeconds = 60.0;

    // `clock`, when given, is the host's wall clock and moves on with every frame.
    Autoplayer(GameHost& host, AutoplaySettings settings, runner::VirtualClock* clock = nullptr);
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Steps the engine by one frame of `dt`; by default engine().step(dt). A benchmark wraps it to
    // time the frames.
    using Stepper = std::function<void(engine::Engine&, double dt)>;
    void set_stepper(Stepper stepper) { stepper_ = std::move(stepper); }

    // Plays until the career is over, the level budget is spent, a level fails or the bot is
    // stuck, printing one line per level to `out` as it finishes. Does not shut the host down.
    AutoplayResult play(std::ostream& out);

    // One frame of play() for a caller that steps the engine itself, one frame of 1/60 s after
    // each call that returned true:
    //
    //     while (bot.before_frame(out)) host.engine().step(1.0 / 60);
    //
    // Reads the screen, answers or decides, and sets the inputs for the coming frame. False once
    // the bot is done (then the stick is let go, result() is final and further calls do nothing).
    bool before_frame(std::ostream& out);
    // Ends the run between frames, as a stop of its own would, `why` its stopped line.
    void give_up(std::string why);
    bool done() const { return finished_; }
    const AutoplayResult& result() const { return result_; }
    const Deed& last_deed() const { return deed_; }

private:
    enum class Phase { starting, menu, waiting_for_level, playing, completed, leaving, done };

    // One visit to the menu: what the bot has done there so far.
    struct MenuVisit {
        bool shop_opened = false, shop_done = false, bought = false;
        std::size_t browsed = 0;
        bool mode_tapped = false, level_tapped = false;
    };

    struct Marker {
        engine::Ref<engine::TriggerVolume> volume;
        engine::Vec3 centre;
        float size = 1;  // across a row
    };

    // Watches the log for a scene load that the build list refused.
    class RefusedLoads : public engine::LogSink {
    public:
        void write(const engine::LogEntry& entry) override;
        int count = 0;
    };

    // What the player sees this frame, read before anything is decided.
    struct Screen {
        bool loaded = false;  // a scene load finished since the level began
        int scene = -1;       // the active scene's build index
        bool failed = false, completed = false;
        bool cutscene = false;
        engine::Object* body = nullptr;                // under the player's control
        engine::VehicleController* vehicle = nullptr;  // the body's, when it drives
        engine::Object* direction_marker = nullptr;    // the beacon that is up
        std::vector<engine::Vec3> standing;            // centres of the counted markers still standing
        float standing_size = 1;                       // across a row, of the first of them
        // The engine's lifecycle count when `standing` was read: no marker can have fallen or
        // come back while it stays the same.
        std::optional<std::uint64_t> standing_read_at;
    };

    // What to do with the inputs this frame.
    struct Move {
        enum class Kind { hold_still, tap, steer };
        Kind kind = Kind::hold_still;
        engine::Button* button = nullptr;  // tap
        engine::Vec3 target;               // steer: the point to head for
        std::uint64_t key = 0;             // steer: what it heads for; a new key is a new journey
        float progress_distance = 0;       // steer: what must shrink for the journey to count as progress
        float speed_limit_kmh = 0;         // steer: 0 for none

        static Move still() { return {}; }
        static Move tap(engine::Button& b) {
            Move m;
            m.kind = Kind::tap;
            m.button = &b;
            return m;
        }
        static Move steer(engine::Vec3 target, std::uint64_t key, float progress_distance, float limit = 0) {
            Move m;
            m.kind = Kind::steer;
            m.target = target;
            m.key = key;
            m.progress_distance = progress_distance;
            m.speed_limit_kmh = limit;
            return m;
        }
    };

    // Where the field pass stands relative to the vehicle and its implement.
    struct FieldGeometry {
        Implement implement;
        engine::Vec3 at;          // the vehicle
        engine::Vec3 counter_at;  // the volume that counts markers
        float clear = 0;          // how far past the last marker the pass runs so the implement clears it
    };

    // --- read ---
    // Into the screen kept from the last frame, whose lists keep their room.
    void read_screen(Screen& s) const;
    void begin_level();

    // --- decide ---
    // The phone's screens and the services' panels, answered first; empty when none is up.
    std::optional<Move> answer_overlays();
    Move decide(const Screen& screen, std::ostream& out);
    Move await_start();
    void enter_menu(const scenes::SceneDescription& menu);
    Move in_menu(std::ostream& out);
    std::optional<Move> shopping(const scenes::SceneDescription& menu, std::ostream& out);
    int chosen_level(const scenes::SceneDescription& menu) const;
    Move await_level(const Screen& screen);
    Move in_level(const Screen& screen, std::ostream& out);
    Move on_completed_panel(const Screen& screen, std::ostream& out);
    Move await_next_level(const Screen& screen);
    Move play_level(const Screen& screen);
    Move walk(const Screen& screen);
    Move drive(const Screen& screen);
    std::optional<Move> work_field(const Screen& screen);
    // `marker_size`: the first standing marker's, across a row.
    FieldGeometry field_geometry(const engine::Object& body, const engine::VehicleController& vehicle,
                                 const engine::TriggerVolume& counter, float marker_size) const;
    bool pass_finished(const Pass& pass, const FieldGeometry& g, const std::vector<engine::Vec3>& standing) const;
    Move follow_pass(const FieldGeometry& g);
    void note_progress(const Screen& screen);
    void finish_level(std::ostream& out, bool completed);
    void stop(std::string why);
    engine::Button* tappable(const engine::Ref<engine::Button>& button) const;
    engine::Object* nearest(const std::vector<engine::ObjectRef>& candidates, engine::Vec3 from) const;

    // --- act ---
    void act(const Move& move, const Screen& screen);
    void steer(engine::Object& body, const Move& move);
    void hold_still();

    bool active(const engine::ObjectRef& o) const { return o && o->active_in_hierarchy(); }
    std::string where() const;
    double now() const;
    void step();
    void finish();

    GameHost& host_;
    AutoplaySettings settings_;
    runner::VirtualClock* clock_;
    Stepper stepper_;
    engine::Engine& engine_;
    engine::Input& input_;
    runner::Steering steering_;
    RefusedLoads refused_;
    // Watching the log from the first frame until the bot is done; the bot must not outlive the host.
    std::optional<engine::ScopedSink> watch_;
    std::optional<double> started_;  // game time of the first frame
    bool finished_ = false;
    Deed deed_;
    AutoplayResult result_;
    Phase phase_ = Phase::starting;
    engine::Ref<const scenes::SceneDescription> menu_;
    MenuVisit visit_;

    // The current level, gathered from the scene's description when its scene loaded.
    std::uint64_t scene_loads_ = 0;
    int refused_at_leave_ = 0;
    LevelReport level_;
    double level_start_ = 0;
    double phase_since_ = 0;
    bool skipped_this_frame_ = false;
    int story_levels_ = 0;  // 0: the scene tells no story end
    engine::ObjectRef completed_panel_, failed_panel_;
    engine::Ref<engine::Button> skip_button_, engine_start_button_, next_level_button_, menu_button_;
    std::vector<Marker> markers_;
    Screen screen_;
    std::vector<engine::ObjectRef> boarding_zones_, task_zones_, direction_markers_;
    std::vector<engine::Ref<engine::TriggerVolume>> counters_;
    std::vector<engine::Ref<engine::TimelinePlayer>> cutscenes_;
    std::size_t standing_ = 0;  // counted markers standing, last frame, for the report

    // Field work.
    std::optional<Pass> pass_;
    engine::Ref<engine::TriggerVolume> counter_;  // the volume that counts markers
    bool on_line_ = false;
    std::uint64_t pass_serial_ = 0;

    // What the bot is heading for and how close it got, for the stuck check.
    std::uint64_t target_key_ = 0;  // 0: none
    std::string target_name_;
    float best_distance_ = std::numeric_limits<float>::max();
    float last_distance_ = 0;
    std::uint64_t signature_ = 0;
    double last_progress_ = 0;
    engine::ObjectRef body_;
    // Real time when the game last ran (time scale above 0) or the bot last answered something.
    double running_at_ = 0;
};

}  // namespace furrow::app::autoplay
