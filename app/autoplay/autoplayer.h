#pragma once
// The career bot: plays the gameplay scene level after level through the inputs a player has —
// the movement axes of the input layer and clicks on active, interactable HUD buttons found by
// object name. It reads only what the screen shows (objects, tags, panels, labels, the progress
// of its own vehicle) and the saved coin balance for its report. One frame is 1/60 s of a virtual
// clock, so a run is the same every time.
//
// Each frame it first reads the level's state, then acts:
//   - the failed panel ends the run; the completed panel is left with the next-level button once
//     its payouts have settled;
//   - a cutscene is watched to its end, or skipped with skipButton when asked to;
//   - on foot it walks into the nearest active boarding zone;
//   - in a vehicle whose engine is off it presses the engine-start button;
//   - driving, it works the field pass by pass while counted markers stand, else drives into the
//     nearest active task zone, else to the active direction marker.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay/field_route.h"
#include "app/game_host.h"
#include "app/runner/runner.h"
#include "app/runner/steering.h"
#include "platform/animation/animation.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/vehicle/vehicle.h"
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
    // The last story level was completed and its next-level button left for the menu.
    bool career_over = false;
    std::string stuck;  // why the bot stopped short, else empty
    double game_seconds = 0;

    bool all_completed() const;
};

// "level 1 completed in 74.3 s, coins 2000"
std::string describe(const LevelReport& level);

class Autoplayer {
public:
    // Story levels, by SelectedCareerLevel; the next-level button after the last leaves for the menu.
    static constexpr int kStoryLevels = 6;
    static constexpr int kGameplayScene = scenes::kGameplayBuildIndex;
    // Payouts reach the completed panel 2.5 s after completion; this leaves room for them.
    static constexpr double kPanelSettleSeconds = 3.0;
    // How long the next-level button may take to lead somewhere (it waits 5 s).
    static constexpr double kLeaveSeconds = 8.0;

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

private:
    enum class Phase { waiting_for_level, playing, completed, leaving, done };

    struct Watched {
        engine::ObjectRef object;
        std::string tag;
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

    void begin_level();
    void frame_decisions(std::ostream& out);
    void play_level();
    void drive(engine::Object& body, engine::VehicleController& vehicle);
    void walk(engine::Object& body);
    bool work_field(engine::Object& body, engine::VehicleController& vehicle);
    void steer_to(engine::Object& body, engine::Vec3 target, std::uint64_t key, float progress_distance,
                  float speed_limit_kmh = 0);
    void hold_still();
    void note_progress();
    void finish_level(std::ostream& out, bool completed);
    void stop(std::string why);
    bool click(std::initializer_list<const char*> names);
    bool active(const engine::ObjectRef& o) const { return o && o->active_in_hierarchy(); }
    engine::Object* nearest(const std::vector<Watched>& candidates, engine::Vec3 from) const;
    engine::Object* active_direction_marker() const;
    void see_markers();
    bool cutscene_playing() const;
    std::string where() const;
    double now() const;
    void step();

    GameHost& host_;
    AutoplaySettings settings_;
    runner::VirtualClock* clock_;
    Stepper stepper_;
    engine::Engine& engine_;
    engine::Input& input_;
    runner::Steering steering_;
    RefusedLoads refused_;
    AutoplayResult result_;
    Phase phase_ = Phase::waiting_for_level;

    // The current level, gathered when its scene loaded.
    std::uint64_t scene_loads_ = 0;
    int refused_at_leave_ = 0;
    LevelReport level_;
    double level_start_ = 0;
    double phase_since_ = 0;
    bool skipped_this_frame_ = false;
    engine::ObjectRef completed_panel_, failed_panel_;
    std::vector<Marker> markers_;
    std::vector<Watched> boarding_zones_, task_zones_, direction_markers_;
    std::vector<engine::Ref<engine::TimelinePlayer>> cutscenes_;
    std::vector<engine::Vec3> standing_;  // centres of the counted markers still standing, this frame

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
};

}  // namespace furrow::app::autoplay
