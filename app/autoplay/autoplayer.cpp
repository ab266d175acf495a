#include "app/autoplay/autoplayer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string_view>

#include "game/PrefsKeys.h"
#include "platform/animation/animation.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs_system.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/vehicle/vehicle.h"

namespace furrow::app::autoplay {

using engine::Object;
using engine::Vec3;

namespace {

// Tags and names the gameplay scene gives its markers, zones and HUD.
constexpr std::array<std::string_view, 3> kCountedTags{"PloughProgressTrig", "WheatSead", "Harvest"};
constexpr std::array<std::string_view, 5> kBoardingTags{"PickTractor", "TractorPickTrig", "Tubewell", "PicktractorL4",
                                                        "PicktractorL6"};
constexpr std::array<std::string_view, 2> kTaskTags{"BuyHarvester", "Wheatcollection"};
constexpr std::array<std::string_view, 5> kDirectionNames{"L1Directon", "L2Directon", "L3Direction", "L4Directon",
                                                          "L6Directon"};

// The implement's class: the volume that carries it is the one that counts markers.
constexpr std::string_view kCounterClass = "ProgressImage";

// Driving a pass: how far ahead on the line the bot aims, and the speed that keeps the
// implement on its row.
constexpr float kLookAhead = 6.0f;
constexpr float kPassSpeedKmh = 30.0f;
// A distance to the target has to shrink by this much to count as progress.
constexpr float kProgressMetres = 1.0f;
// Steering keys of field passes, apart from the objects' sequence numbers.
constexpr std::uint64_t kPassKey = std::uint64_t{1} << 62;

template <std::size_t N>
bool one_of(const std::string& value, const std::array<std::string_view, N>& set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

std::string fixed(double value, int decimals) {
    std::ostringstream out;
    out.precision(decimals);
    out << std::fixed << value;
    return out.str();
}

float flat_distance(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, 0, a.z - b.z}.flat_length(); }

float along(Vec3 v, Vec3 direction) { return v.x * direction.x + v.z * direction.z; }

// The active volume under the vehicle that counts markers: the implement (plough, seeder) or
// the vehicle itself (the harvester).
engine::TriggerVolume* counting_volume(const Object& body) {
    for (auto* volume : body.get_components_in_children<engine::TriggerVolume>()) {
        if (!volume->is_active_and_enabled()) continue;
        for (const auto& c : volume->object().components())
            if (c->type_name() == kCounterClass) return volume;
    }
    return nullptr;
}

int parse_int(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr != text.data() ? value : 0;
}

}  // namespace

bool AutoplayResult::all_completed() const {
    if (!stuck.empty()) return false;
    return std::all_of(levels.begin(), levels.end(), [](const LevelReport& l) { return l.completed; });
}

std::string describe(const LevelReport& level) {
    std::string line = "level " + std::to_string(level.number) + (level.completed ? " completed" : " failed") + " in " +
                       fixed(level.seconds, 1) + " s, coins " + std::to_string(level.coins);
    if (level.completed_by_skip) line += " (the skip completed it)";
    return line;
}

void Autoplayer::RefusedLoads::write(const engine::LogEntry& entry) {
    if (entry.level == engine::LogLevel::error && entry.text.rfind("Cannot load scene", 0) == 0) ++count;
}

Autoplayer::Autoplayer(GameHost& host, AutoplaySettings settings, runner::VirtualClock* clock)
    : host_(host),
      settings_(settings),
      clock_(clock),
      engine_(host.engine()),
      input_(host.input()),
      scene_loads_(host.engine().scene_loads()) {}

double Autoplayer::now() const { return engine_.time(); }

void Autoplayer::step() {
    if (stepper_)
        stepper_(engine_, runner::kFrameSeconds);
    else
        engine_.step(runner::kFrameSeconds);
    if (clock_) clock_->advance_frame();
}

AutoplayResult Autoplayer::play(std::ostream& out) {
    const engine::ScopedSink watch(engine_.log(), refused_);
    const double started = now();
    phase_since_ = started;
    while (phase_ != Phase::done) {
        frame_decisions(out);
        if (phase_ == Phase::done) break;
        step();
        if (engine_.quit_requested()) stop("the game quit");
    }
    hold_still();
    result_.game_seconds = now() - started;
    return result_;
}

void Autoplayer::stop(std::string why) {
    if (phase_ == Phase::done) return;
    result_.stuck = std::move(why);
    phase_ = Phase::done;
}

void Autoplayer::frame_decisions(std::ostream& out) {
    const bool loaded = engine_.scene_loads() != scene_loads_ && !engine_.scene_load_pending();
    switch (phase_) {
        case Phase::waiting_for_level:
            if (loaded && engine_.active_scene().index == kGameplayScene) {
                begin_level();
            } else if (now() - phase_since_ > kLeaveSeconds) {
                stop("the gameplay scene (build index " + std::to_string(kGameplayScene) + ") did not load");
            }
            return;
        case Phase::playing:
            if (active(failed_panel_)) {
                finish_level(out, false);
                stop("level " + std::to_string(level_.number) + " ran out of time: " + where());
                return;
            }
            if (active(completed_panel_)) {
                hold_still();
                level_.completed = true;
                level_.completed_by_skip = skipped_this_frame_;
                level_.seconds = now() - level_start_;
                phase_ = Phase::completed;
                phase_since_ = now();
                return;
            }
            skipped_this_frame_ = false;
            play_level();
            if (now() - last_progress_ > settings_.stuck_seconds)
                stop("level " + std::to_string(level_.number) + " stuck after " + fixed(now() - level_start_, 1) +
                     " s: no progress for " + fixed(settings_.stuck_seconds, 0) + " s; " + where());
            return;
        case Phase::completed:
            hold_still();
            if (active(failed_panel_)) {
                stop("level " + std::to_string(level_.number) + " showed the failed panel after completing");
                return;
            }
            if (now() - phase_since_ < kPanelSettleSeconds) return;
            finish_level(out, true);
            scene_loads_ = engine_.scene_loads();
            refused_at_leave_ = refused_.count;
            if (!click({"NextButton", "next"})) {
                stop("level " + std::to_string(level_.number) +
                     ": the completed panel's next-level button is not clickable");
                return;
            }
            phase_ = Phase::leaving;
            phase_since_ = now();
            return;
        case Phase::leaving:
            hold_still();
            if (refused_.count > refused_at_leave_ || (loaded && engine_.active_scene().index != kGameplayScene)) {
                // The next-level button of the last story level leads to the menu.
                if (level_.number >= kStoryLevels) {
                    result_.career_over = true;
                    phase_ = Phase::done;
                } else {
                    stop("level " + std::to_string(level_.number) + ": the next level did not load");
                }
                return;
            }
            if (loaded) {
                const bool budget_spent =
                    settings_.max_levels && static_cast<int>(result_.levels.size()) >= *settings_.max_levels;
                if (budget_spent)
                    phase_ = Phase::done;
                else
                    begin_level();
                return;
            }
            if (now() - phase_since_ > kLeaveSeconds)
                stop("level " + std::to_string(level_.number) + ": the next-level button led nowhere in " +
                     fixed(kLeaveSeconds, 0) + " s");
            return;
        case Phase::done: return;
    }
}

void Autoplayer::begin_level() {
    scene_loads_ = engine_.scene_loads();
    level_ = {};
    level_start_ = now();
    last_progress_ = now();
    phase_ = Phase::playing;
    phase_since_ = now();
    pass_.reset();
    on_line_ = false;
    target_key_ = 0;
    body_ = {};
    steering_.reset();
    markers_.clear();
    boarding_zones_.clear();
    task_zones_.clear();
    direction_markers_.clear();
    cutscenes_.clear();
    standing_.clear();
    completed_panel_ = {};
    failed_panel_ = {};

    for (const auto& owned : engine_.objects()) {
        Object& o = *owned;
        if (o.destroy_pending()) continue;
        const std::string& tag = o.tag();
        // Markers stand still: where they are is read once.
        if (auto* volume = o.get_component<engine::TriggerVolume>(); volume && one_of(tag, kCountedTags))
            markers_.push_back({volume, o.to_world(volume->centre), volume->size.x});
        if (one_of(tag, kBoardingTags)) boarding_zones_.push_back({&o, tag});
        if (one_of(tag, kTaskTags)) task_zones_.push_back({&o, tag});
        if (one_of(o.name(), kDirectionNames)) direction_markers_.push_back({&o, o.name()});
        // A cutscene with its own camera takes the screen: the player watches it.
        if (auto* timeline = o.get_component<engine::TimelinePlayer>(); timeline && o.get_component<engine::Camera>())
            cutscenes_.emplace_back(timeline);
        if (o.name() == "CompletedPanel") completed_panel_ = &o;
        if (o.name() == "FailedPanel") failed_panel_ = &o;
        if (o.name() == "LevelTxt")
            if (const auto* label = o.get_component<engine::Text>()) level_.number = parse_int(label->text);
    }
    if (level_.number == 0) level_.number = host_.prefs().get_int(prefs_keys::LevelStatus);
    if (!completed_panel_ || !failed_panel_) {
        stop("level " + std::to_string(level_.number) + ": the scene has no CompletedPanel or FailedPanel");
        return;
    }
    if (level_.number > kStoryLevels) {
        // The saved progress is past the story: nothing is left to play.
        result_.career_over = true;
        phase_ = Phase::done;
    }
}

void Autoplayer::finish_level(std::ostream& out, bool completed) {
    level_.completed = completed;
    if (!completed) level_.seconds = now() - level_start_;
    level_.coins = host_.prefs().get_int(prefs_keys::CoinStatus);
    result_.levels.push_back(level_);
    out << describe(level_) << '\n' << std::flush;
}

bool Autoplayer::click(std::initializer_list<const char*> names) {
    for (const char* name : names)
        for (Object* o : engine_.find_objects(name)) {
            auto* button = o->get_component<engine::Button>();
            if (button && button->clickable()) return button->click();
        }
    return false;
}

void Autoplayer::hold_still() { input_.set_move(0, 0); }

bool Autoplayer::cutscene_playing() const {
    return std::any_of(cutscenes_.begin(), cutscenes_.end(), [](const auto& t) { return t && t->playing(); });
}

void Autoplayer::see_markers() {
    standing_.clear();
    for (const Marker& m : markers_)
        if (m.volume && m.volume->is_active_and_enabled()) standing_.push_back(m.centre);
}

Object* Autoplayer::nearest(const std::vector<Watched>& candidates, Vec3 from) const {
    Object* best = nullptr;
    float best_distance = 0;
    for (const Watched& c : candidates) {
        if (!active(c.object)) continue;
        const float d = flat_distance(runner::aim_point(*c.object), from);
        if (!best || d < best_distance) {
            best = c.object.get();
            best_distance = d;
        }
    }
    return best;
}

Object* Autoplayer::active_direction_marker() const {
    for (const Watched& m : direction_markers_)
        if (active(m.object)) return m.object.get();
    return nullptr;
}

void Autoplayer::note_progress() {
    // Anything the player would see change: a marker counted, a zone used, a new body or engine
    // state, a cutscene starting or ending.
    std::uint64_t s = standing_.size();
    const auto count_active = [this](const std::vector<Watched>& list) {
        return static_cast<std::uint64_t>(
            std::count_if(list.begin(), list.end(), [this](const Watched& w) { return active(w.object); }));
    };
    s = s * 31 + count_active(boarding_zones_);
    s = s * 31 + count_active(task_zones_);
    s = s * 31 + count_active(direction_markers_);
    s = s * 31 + (cutscene_playing() ? 1 : 0);
    Object* body = engine::player_body(engine_);
    s = s * 1000003 + (body ? body->sequence() : 0);
    if (body)
        if (const auto* v = body->get_component<engine::VehicleController>()) s = s * 3 + (v->engine_running() ? 1 : 2);
    if (s != signature_) {
        signature_ = s;
        last_progress_ = now();
    }
}

void Autoplayer::play_level() {
    see_markers();
    note_progress();
    // Skipping is the player's choice; a cutscene that hides the skip button is watched anyway.
    if (settings_.skip_cutscenes && click({"skipButton"})) {
        skipped_this_frame_ = true;
        hold_still();
        return;
    }
    Object* body = engine::player_body(engine_);
    if (!body || cutscene_playing()) {
        hold_still();
        return;
    }
    if (body != body_.get()) {
        // Boarding swaps the farmer for a vehicle: a new journey.
        body_ = body;
        steering_.reset();
        target_key_ = 0;
        pass_.reset();
    }
    if (auto* vehicle = body->get_component<engine::VehicleController>(); vehicle && vehicle->is_active_and_enabled())
        drive(*body, *vehicle);
    else
        walk(*body);
}

void Autoplayer::walk(Object& body) {
    const Object* marker = active_direction_marker();
    Object* zone = nearest(boarding_zones_, marker ? marker->position() : body.position());
    if (!zone) {
        target_name_.clear();
        hold_still();
        return;
    }
    target_name_ = zone->name();
    const Vec3 aim = runner::aim_point(*zone);
    steer_to(body, aim, zone->sequence(), flat_distance(aim, body.position()));
}

void Autoplayer::drive(Object& body, engine::VehicleController& vehicle) {
    if (!vehicle.engine_running()) {
        hold_still();
        target_name_ = "the engine-start button";
        click({"EngineStart", "RccStartButton"});
        return;
    }
    if (work_field(body, vehicle)) return;
    Object* marker = active_direction_marker();
    Object* target = nearest(task_zones_, marker ? marker->position() : body.position());
    if (!target) target = marker;
    if (!target) {
        target_name_.clear();
        hold_still();
        return;
    }
    target_name_ = target->name();
    const Vec3 aim = runner::aim_point(*target);
    steer_to(body, aim, target->sequence(), flat_distance(aim, body.position()));
}

bool Autoplayer::work_field(Object& body, engine::VehicleController& vehicle) {
    const std::vector<Vec3>& markers = standing_;
    if (markers.empty()) {
        pass_.reset();
        return false;
    }
    // The implement is looked up again only when it changes (boarding, a hitched implement).
    const auto carried = [&body](const Object& o) { return &o == &body || o.is_descendant_of(body); };
    if (!counter_ || !counter_->is_active_and_enabled() || !carried(counter_->object()))
        counter_ = counting_volume(body);
    const engine::TriggerVolume* counter = counter_.get();
    if (!counter) {
        pass_.reset();
        return false;
    }
    Implement implement;
    implement.width = counter->size.x;
    implement.turn_radius = vehicle.wheelbase / std::tan(engine::radians(std::max(5.0f, vehicle.max_steer_angle)));
    for (const Marker& m : markers_)
        if (m.volume && m.volume->is_active_and_enabled()) {
            implement.marker_size = m.size;
            break;
        }

    const Vec3 at = body.position();
    const Vec3 forward = body.forward();
    const Vec3 counter_at = counter->object().to_world(counter->centre);
    // How far the counting volume trails the vehicle's origin; the harvester's is under it.
    const float trail = std::max(0.0f, along(at - counter_at, forward));
    const float clear = trail + counter->size.z / 2 + implement.marker_size / 2 + 1.0f;

    const auto pass_finished = [&](const Pass& p) {
        const float d = static_cast<float>(p.direction);
        if (d * (at.z - p.z_last()) >= clear) return true;
        // Under way, with nothing left in its lane ahead of the implement: an earlier sweep took
        // it all. (While still coming round to its start, everything lies behind the implement.)
        if (!on_line_) return false;
        const float lane = implement.width / 2 + implement.marker_size / 2;
        for (const Vec3& m : markers)
            if (std::abs(m.x - p.x) < lane && d * (m.z - counter_at.z) > -implement.marker_size) return false;
        return true;
    };
    if (pass_ && pass_finished(*pass_)) pass_.reset();
    if (!pass_) {
        pass_ = next_pass(markers, implement, at, body.yaw());
        if (!pass_) return false;
        on_line_ = false;
        ++pass_serial_;
        target_name_ =
            "the field pass at x " + fixed(pass_->x, 1) + (pass_->direction > 0 ? " northward" : " southward");
    }

    const Pass& p = *pass_;
    const float d = static_cast<float>(p.direction);
    const float s = d * (at.z - p.z_first());
    const Vec3 end{p.x, 0, p.z_last() + d * clear};
    if (!on_line_) {
        // Well short of the pass the line itself brings the vehicle in; nearer, it first backs
        // off to a point far enough out to run in straight.
        if (s < -(kLeadIn + 2)) {
            on_line_ = true;
        } else {
            const Vec3 start{p.x, 0, p.z_first() - d * (kLeadIn + 6)};
            if (flat_distance(start, at) < 3) {
                on_line_ = true;
            } else {
                steer_to(body, start, kPassKey + 2 * pass_serial_,
                         flat_distance(start, at) + flat_distance(start, end));
                return true;
            }
        }
    }
    const Vec3 carrot{p.x, 0, at.z + d * kLookAhead};
    steer_to(body, carrot, kPassKey + 2 * pass_serial_ + 1, flat_distance(end, at), kPassSpeedKmh);
    return true;
}

void Autoplayer::steer_to(Object& body, Vec3 target, std::uint64_t key, float progress_distance,
                          float speed_limit_kmh) {
    if (key != target_key_) {
        target_key_ = key;
        steering_.reset();
        best_distance_ = std::numeric_limits<float>::max();
    }
    last_distance_ = progress_distance;
    if (progress_distance < best_distance_ - kProgressMetres) {
        best_distance_ = progress_distance;
        last_progress_ = now();
    }
    runner::SteerCommand command = steering_.steer(body, target);
    if (speed_limit_kmh > 0 && command.z > 0)
        if (const auto* v = body.get_component<engine::VehicleController>(); v && v->speed_kmh() > speed_limit_kmh)
            command.z = 0;
    input_.set_move(command.x, command.z);
}

std::string Autoplayer::where() const {
    Object* body = engine::player_body(engine_);
    if (!body) return "nobody under the player's control";
    const Vec3 p = body->position();
    std::string text = runner::object_path(*body) + " at (" + fixed(p.x, 1) + ", " + fixed(p.z, 1) + ")";
    if (target_name_.empty()) return text + " with nothing active to head for";
    text += " heading for " + target_name_;
    if (target_key_) text += ", " + fixed(last_distance_, 1) + " m to go";
    const std::size_t standing = standing_.size();
    if (standing) text += ", " + std::to_string(standing) + " markers standing";
    return text;
}

}  // namespace furrow::app::autoplay
